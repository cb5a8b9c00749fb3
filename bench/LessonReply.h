#pragma once

// A lesson reply as the service writes it, for the benchmarks that decode or cache one.

#include <QByteArray>

namespace benchdata {

// One side of a flashcard as the service writes it: recordings, a picture as a map of the two
// sizes asked for (list size first), one example; now and then a text with an entity.
inline void appendSide(QByteArray& out, const QByteArray& id, const char* lang, const char* text,
                       const char* example, bool withEntity) {
    out += R"({"text":")";
    out += text;
    out += ' ';
    out += id;
    if (withEntity)
        out += " &amp; co";
    out += R"(","audio":"https://m.example.org/a/)" + id + lang + R"(.mp3","meta":{"lang":")" + lang +
           R"("},"doneToday":false,"image":{"90":"https://m.example.org/i/)" + id + lang +
           R"(_90.jpg","720":"https://m.example.org/i/)" + id + lang + R"(_720.jpg"},"examples":[")" +
           example + R"("]})";
}

inline QByteArray lessonReply(int flashcards) {
    QByteArray out;
    out.reserve(flashcards * 560 + 2048);
    out += R"({"id":4711,"name":"Zwierz\u0119ta domowe","desc":"Lekcja o zwierz\u0119tach w domu",)"
           R"("author":{"id":12,"name":"anna","create":"2011-03-04 10:11:12","lastvisit":"2013-01-02 03:04:05","rank":3},)"
           R"("owner":{"id":12,"name":"anna","create":"2011-03-04 10:11:12","lastvisit":"2013-01-02 03:04:05","rank":3},)"
           R"("private":false,"restricted":false,"create_time":"2012-05-06 07:08:09","update_time":"2013-05-06 07:08:09",)"
           R"("flashcards_count":)";
    out += QByteArray::number(flashcards);
    out += R"(,"q_lang":"pl","q_label":"polski","a_lang":"en","a_label":"angielski","approved":true,)"
           R"("has_sound":true,"has_images":true,"has_examples":true,"url":"https://example.org/set/4711",)"
           R"("image":"https://img.example.org/s/4711.png","fromPackage":0,"remaining":120,"hard":4,"flashcards":[)";
    for (int i = 0; i < flashcards; ++i) {
        const QByteArray id = QByteArray::number(100000 + i);
        if (i)
            out += ',';
        out += R"({"id":)" + id + R"(,"new":)" + (i % 3 ? "false" : "true") + R"(,"question":)";
        appendSide(out, id, "pl", "kot", "Kot \\u015bpi na kanapie.", i % 20 == 0);
        out += R"(,"answers":[)";
        appendSide(out, id, "en", "cat", "The cat sleeps on the sofa.", i % 20 == 10);
        out += R"(,{"text":"kitty","meta":{"lang":"en"}}],"from":"Zwierz\u0119ta"})";
    }
    out += R"(],"tags":[{"id":1,"count":10,"desc":"animals","name":"zwierz\u0119ta"},{"id":2,"count":3,"desc":"home","name":"dom"}]})";
    return out;
}

} // namespace benchdata
