// Lesson editing and its helpers: lessons and flashcards made, changed, reordered and deleted,
// suggestions, speech to text and text recognition jobs, with the faults of bad input.
#include "ServiceProcess.h"

#include <QtTest>

#include <cmath>
#include <thread>

using namespace servicetest;

namespace {

// The conversion goes by length and not up to a zero byte, which matters because the WAVE and JPEG
// data contain zeros.
std::string base64(const std::string &bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Writes the low byte first, as WAVE files require: 8000 is 0x1F40 and becomes 0x40, 0x1F.
// Negative samples work too, since masking keeps their two's complement bytes: -2 becomes 0xFE,
// 0xFF.
void put16(std::string &s, int v) { s.push_back(static_cast<char>(v & 0xff)); s.push_back(static_cast<char>(v >> 8 & 0xff)); }
void put32(std::string &s, std::uint32_t v) { put16(s, static_cast<int>(v & 0xffff)); put16(s, static_cast<int>(v >> 16)); }

// A WAVE file with tone bursts of the given lengths (ms) separated by 400 ms of silence.
std::string wave(const std::vector<int> &burstsMs, int rate = 8000, int bits = 16, int channels = 1) {
  // The samples are always written as 16-bit mono; `bits` and `channels` change only the header,
  // which is enough for the rows that expect a refusal. At the default rate a 300 ms burst is 2400
  // samples and each pause 3200, so wave({300, 400}) holds 12000 samples, or 24000 bytes. Every
  // burst is followed by a pause, the last one included.
  std::string data;
  for (int ms : burstsMs) {
    for (int i = 0; i < rate * ms / 1000; ++i)
      put16(data, static_cast<int>(6000 * std::sin(i * 0.3)));
    for (int i = 0; i < rate * 400 / 1000; ++i)
      put16(data, 0);
  }
  std::string f = "RIFF";
  // The size leaves out the first 8 bytes of the file. The 36 are "WAVE" (4), the format chunk
  // with its header (24) and the header of the data chunk (8).
  put32(f, static_cast<std::uint32_t>(36 + data.size()));
  f += "WAVEfmt ";
  put32(f, 16);
  put16(f, 1);
  put16(f, channels);
  put32(f, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per sample frame: 8000 * 1 * 16 / 8 = 16000 and 1 * 16 / 8 = 2
  // for the defaults.
  put32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
  put16(f, channels * bits / 8);
  put16(f, bits);
  f += "data";
  put32(f, static_cast<std::uint32_t>(data.size()));
  return f + data;
}

// The smallest JPEG structure the service checks, with an optional comment segment.
std::string jpeg(const std::string &comment) {
  std::string f = "\xFF\xD8";
  if (!comment.empty()) {
    f += "\xFF\xFE";
    // The length of a segment includes its own two bytes, so the comment "x" is announced as 3. It
    // is written high byte first, the opposite of put16, and has to fit in 16 bits.
    std::size_t length = comment.size() + 2;
    f.push_back(static_cast<char>(length >> 8));
    f.push_back(static_cast<char>(length & 0xff));
    f += comment;
  }
  // The lengths are given explicitly because the literals contain zero bytes, at which a plain
  // conversion from a C string would stop.
  f += std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
  f += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  f += std::string("\x12\x34\xFF\xD9", 4);
  return f;
}

} // namespace

// The tests share one service and two users: `token` belongs to demo, who owns the lessons made
// here, and `other` to a second user who must not be able to change them. Many tests leave their
// lessons behind, so a test should work on ids it has just created and not on totals, unless its
// place in the order guarantees them.
class TestServiceEditing : public QObject {
  Q_OBJECT
  std::unique_ptr<ServiceProcess> service;
  std::unique_ptr<ApiClient> api;
  std::string token, other;

  // The status is not looked at: a refused call hands back the error object instead of a lesson.
  // Tests that care about the refusal call the API directly.
  Json lesson(std::int64_t id, const std::string &t) { return api->get("/api/sets/" + std::to_string(id), {}, t).json(); }
  // Gives the question texts in the order the service lists the flashcards, which is what the
  // reorder test compares.
  std::vector<std::string> questions(std::int64_t id) {
    std::vector<std::string> out;
    Json l = lesson(id, token);
    for (const auto &f : l["flashcards"])
      out.push_back(f["question"]["text"]);
    return out;
  }
  // `questionsJson` must already be JSON: a dictated text goes in as Json("cat").dump(), quotes
  // included. When it is empty the parameter is left out and the lesson starts without flashcards.
  // A refused call has no id to convert, so it throws here and the test fails at once.
  std::int64_t newLesson(const std::string &questionsJson = "") {
    httplib::Params p{{"name", "Mine"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}};
    if (!questionsJson.empty())
      p.emplace("questions", questionsJson);
    return api->post("/api/sets", p, token).json()["id"];
  }

private slots:
  void initTestCase() {
    service = std::make_unique<ServiceProcess>();
    api = std::make_unique<ApiClient>(*service);
    token = api->signIn("demo", service->demoPassword());
    api->post("/api/users", {{"username", "other"}, {"email", "o@example.org"}, {"password", "secret1"},
                             {"newsletter", "false"}, {"acceptTerms", "true"}, {"version", "x"}});
    other = api->signIn("other", "secret1");
    // The registration reply is not checked; this sign-in stands for it. When initTestCase fails,
    // Qt Test runs none of the tests, so they can rely on both tokens.
    QVERIFY(!token.empty() && !other.empty());
  }
  void cleanupTestCase() {
    api.reset();
    service.reset();
  }

  void lessonFromDictatedText() {
    // The comma and the full stop separate three pieces. "cat" has no answer of its own and gets
    // "kot" from the dictionary, while "pencil - ołówek" brings its own answer after the dash.
    std::int64_t id = newLesson(Json("cat, dog. pencil - ołówek").dump());
    Json l = lesson(id, token);
    QCOMPARE(l["flashcards"].size(), std::size_t(3));
    QCOMPARE(l["flashcards"][0]["answers"][0]["text"].get<std::string>(), std::string("kot"));
    QCOMPARE(l["flashcards"][2]["answers"][0]["text"].get<std::string>(), std::string("ołówek"));
    QCOMPARE(l["private"].get<bool>(), false);
    // It lands in the own-lessons folder.
    Json page = api->get("/api/folders", {}, token).json();
    // This total is exact and belongs to an account that later tests add lessons to, so this test
    // has to stay ahead of them.
    for (const auto &f : page["items"])
      if (f["type"] == "mySets")
        QCOMPARE(f["all"].get<int>(), 12);
  }

  // A dictated text is words joined by blanks: one flashcard per word, each with the dictionary's
  // translation ("?" without one); the dictionary's phrases of several words stay whole.
  void dictatedWordsBecomeOneFlashcardEach_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards"); // "question=answer"
    QTest::newRow("three words") << "trzy cztery pięć" << QStringList{"trzy=three", "cztery=four", "pięć=five"};
    // The two blanks before "kot" are deliberate: they must not produce an empty flashcard in
    // between.
    QTest::newRow("a phrase and a word") << "dzień dobry  kot" << QStringList{"dzień dobry=good morning", "kot=cat"};
    // A word the dictionary does not know still gets its flashcard, with "?" as the answer.
    QTest::newRow("an unknown word") << "kot xyzzy" << QStringList{"kot=cat", "xyzzy=?"};
    QTest::newRow("pieces keep their rules") << "kot pies, dom - house"
                                             << QStringList{"kot=cat", "pies=dog", "dom=house"};
  }
  void dictatedWordsBecomeOneFlashcardEach() {
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    // Spelled out because newLesson() asks from English to Polish, and these texts are Polish.
    httplib::Params p{{"name", "Dictated"}, {"private", "0"}, {"q_lang", "pl"}, {"a_lang", "en"},
                      {"questions", Json(text.toStdString()).dump()}};
    Reply made = api->post("/api/sets", p, token);
    QVERIFY2(made.status == 200, made.body.c_str());
    std::int64_t id = made.json()["id"];
    const Json dictated = lesson(id, token);
    QStringList got;
    for (const auto &f : dictated["flashcards"])
      got << QString::fromStdString(f["question"]["text"].get<std::string>() + "=" +
                                    f["answers"][0]["text"].get<std::string>());
    QCOMPARE(got, cards);
    // Each row removes its lesson again, so the table does not fill the shared account.
    api->post("/api/sets/" + std::to_string(id) + "/delete", {}, token);
  }

  // Each row breaks one parameter and keeps the others valid, so the field named in the reply can
  // only come from that one. "[1,2]" parses as JSON but holds numbers where texts are expected,
  // which must be refused just like text that does not parse.
  void lessonFaults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qLang");
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("field");
    QTest::newRow("no name") << "" << "en" << "" << "name";
    QTest::newRow("blank name") << "   " << "en" << "" << "name";
    QTest::newRow("unknown language") << "x" << "xx" << "" << "q_lang";
    QTest::newRow("questions not JSON") << "x" << "en" << "[cat" << "questions";
    QTest::newRow("questions of numbers") << "x" << "en" << "[1,2]" << "questions";
  }
  void lessonFaults() {
    QFETCH(QString, name);
    QFETCH(QString, qLang);
    QFETCH(QString, questions);
    QFETCH(QString, field);
    httplib::Params p{{"name", name.toStdString()}, {"private", "1"}, {"q_lang", qLang.toStdString()}, {"a_lang", "pl"}};
    // Without questions the parameter is left out altogether, since an empty string is not JSON
    // and could be faulted in its own right.
    if (!questions.isEmpty())
      p.emplace("questions", questions.toStdString());
    Reply reply = api->post("/api/sets", p, token);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.json()["error"].get<std::string>(), std::string("validation_error"));
    QVERIFY(reply.json()["error_data"].contains(field.toStdString()));
  }

  // One lesson goes through its whole life here, and each step builds on the state left by the one
  // before: the flashcard is added, then the lesson changed, then the flashcard changed and
  // deleted, and at last the lesson itself.
  void editLessonAndItsFlashcards() {
    std::int64_t id = newLesson();
    std::string path = "/api/sets/" + std::to_string(id);
    Reply added = api->post(path + "/flashcards", {{"q_text", "a & b < c"}, {"a_text", "x"},
                                                   {"q_image", service->base() + "/files/img/360/cat.png"}}, token);
    QCOMPARE(added.status, 200);
    std::string card = std::to_string(added.json()["id"].get<int>());
    Json side = lesson(id, token)["flashcards"][0]["question"];
    // Text comes back escaped for HTML, so a client must not escape it a second time.
    QCOMPARE(side["text"].get<std::string>(), std::string("a &amp; b &lt; c"));
    QVERIFY(side["image"].get<std::string>().find("/cat.png") != std::string::npos);

    // Parameters that are not sent keep their value, as the name "Mine" does. `questions` adds to
    // the lesson and does not replace its content: one flashcard before, two after.
    QCOMPARE(api->post(path + "/put", {{"private", "1"}, {"questions", Json::array({"bird"}).dump()}}, token).status, 204);
    Json l = lesson(id, token);
    QCOMPARE(l["private"].get<bool>(), true);
    QCOMPARE(l["name"].get<std::string>(), std::string("Mine"));
    QCOMPARE(l["flashcards"].size(), std::size_t(2));

    // An empty q_image removes the picture, whereas leaving the parameter out would keep it. The
    // question text is not sent, and must come back as before: escaped once, not turned into
    // "&amp;amp;" by the rewrite.
    QCOMPARE(api->post("/api/flashcards/" + card + "/put", {{"a_text", "y"}, {"q_image", ""}}, token).status, 204);
    l = lesson(id, token);
    QCOMPARE(l["flashcards"][0]["answers"][0]["text"].get<std::string>(), std::string("y"));
    QCOMPARE(l["flashcards"][0]["question"]["text"].get<std::string>(), std::string("a &amp; b &lt; c"));
    QCOMPARE(l["flashcards"][0]["question"]["image"].get<std::string>(), std::string(""));

    // Only pictures the service itself offers are accepted. The four cases are a foreign host, a
    // path that climbs out of the image folder, a file URL, and a well-formed path to a picture
    // that does not exist.
    for (const char *bad : {"https://elsewhere.example/x.png", "/files/img/90/../../../etc/passwd.png", "file:///etc/passwd",
                            "/files/img/90/unknown.png"}) {
      Reply r = api->post("/api/flashcards/" + card + "/put", {{"q_image", bad}}, token);
      QCOMPARE(r.status, 400);
      QVERIFY(r.json()["error_data"].contains("q_image"));
    }
    // A blank question is refused, although leaving q_text out is fine, as shown above.
    QCOMPARE(api->post("/api/flashcards/" + card + "/put", {{"q_text", " "}}, token).status, 400);

    QCOMPARE(api->post("/api/flashcards/" + card + "/delete", {}, token).status, 204);
    QCOMPARE(lesson(id, token)["flashcards"].size(), std::size_t(1));
    QCOMPARE(api->post(path + "/delete", {}, token).status, 204);
    QCOMPARE(api->get(path, {}, token).status, 404);
  }

  // Tries each way of changing a lesson and its flashcards with the second user's token. All of
  // them must answer 403, and the owner then reads the lesson back to make sure that no refused
  // call had an effect. An id that does not exist answers 404 instead.
  void anotherUsersLessonIsNotTouched() {
    std::int64_t id = newLesson(Json("cat").dump());
    std::string path = "/api/sets/" + std::to_string(id);
    std::string card = std::to_string(lesson(id, token)["flashcards"][0]["id"].get<int>());
    QCOMPARE(api->post(path + "/put", {{"name", "Mine now"}}, other).status, 403);
    QCOMPARE(api->post(path + "/delete", {}, other).status, 403);
    QCOMPARE(api->post(path + "/flashcards", {{"q_text", "q"}, {"a_text", "a"}}, other).status, 403);
    QCOMPARE(api->post("/api/flashcards/" + card + "/put", {{"q_text", "x"}}, other).status, 403);
    QCOMPARE(api->post("/api/flashcards/" + card + "/delete", {}, other).status, 403);
    QCOMPARE(api->post("/api/flashcards/order/put", {{"order", "[" + card + "]"}}, other).status, 403);
    Json l = lesson(id, token);
    QCOMPARE(l["name"].get<std::string>(), std::string("Mine"));
    QCOMPARE(l["flashcards"].size(), std::size_t(1));
    QCOMPARE(api->post("/api/sets/99999/put", {{"name", "x"}}, token).status, 404);
  }

  void reorder_data() {
    // Positions of the moved flashcard and its neighbours in the new order, as the list sends them.
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QStringList>("expected");
    // Start: a b c d e
    QTest::newRow("d to the top") << QList<int>{3, 0} << QStringList{"d", "a", "b", "c", "e"};
    // Positions 3, 4, 0 stand for d, e, a: a is placed behind e, while b and c are not sent and
    // keep their places in front, which gives b c d e a.
    QTest::newRow("a to the last place") << QList<int>{3, 4, 0} << QStringList{"b", "c", "d", "e", "a"};
    QTest::newRow("e between a and b") << QList<int>{0, 4, 1} << QStringList{"a", "e", "b", "c", "d"};
    QTest::newRow("a between c and d") << QList<int>{2, 0, 3} << QStringList{"b", "c", "a", "d", "e"};
  }
  void reorder() {
    QFETCH(QList<int>, sent);
    QFETCH(QStringList, expected);
    // Every row starts from a new lesson, so the positions always refer to a b c d e.
    std::int64_t id = newLesson();
    std::vector<std::int64_t> ids;
    for (const char *q : {"a", "b", "c", "d", "e"})
      ids.push_back(api->post("/api/sets/" + std::to_string(id) + "/flashcards", {{"q_text", q}, {"a_text", "x"}}, token).json()["id"]);
    std::string order = "[";
    // Turns positions into the ids the service gave out. If the five ids were 10 to 14, sending
    // {3, 0} would give "[13,10]"; the comma is added only once something follows the bracket.
    for (int i : sent)
      order += (order.size() > 1 ? "," : "") + std::to_string(ids[static_cast<std::size_t>(i)]);
    order += "]";
    QCOMPARE(api->post("/api/flashcards/order/put", {{"order", order}}, token).status, 204);
    QStringList got;
    for (const auto &q : questions(id))
      got << QString::fromStdString(q);
    QCOMPARE(got, expected);
  }

  // Anything but a non-empty array of distinct positive ids is a fault of the request and answers
  // 400. A well-formed list with an id nobody has answers 404.
  void reorderFaults() {
    for (const char *bad : {"5,3", "[]", "[a]", "[-1]", "[1,1]", "{}"}) {
      Reply r = api->post("/api/flashcards/order/put", {{"order", bad}}, token);
      QCOMPARE(r.status, 400);
    }
    QCOMPARE(api->post("/api/flashcards/order/put", {{"order", "[999999]"}}, token).status, 404);
  }

  void suggestions() {
    Json t = api->get("/api/enrich/translate", {{"text", "Kot"}, {"lang", "pl"}, {"to_lang", "es"}, {"limit", "3"}}, token).json();
    QCOMPARE(t, Json::array({Json{{"text", "gato"}, {"counter", 1}}}));
    // A word without a translation is not an error: the reply is an empty list.
    QCOMPARE(api->get("/api/enrich/translate", {{"text", "qqq"}, {"lang", "pl"}, {"to_lang", "es"}}, token).json(), Json::array());
    Json c = api->get("/api/enrich/complete", {{"text", "ch"}, {"lang", "en"}, {"limit", "3"}}, token).json();
    QCOMPARE(c.size(), std::size_t(2)); // chair, cheese
    // Two words in two languages are searched in one call, and each brings one picture, so two
    // come back although up to 7 were allowed. The size asked for shows up in the path of the
    // picture.
    Json images = api->get("/api/enrich/images", {{"text", "cat"}, {"lang", "en"}, {"limit", "7"}, {"imageSize", "360"},
                                                  {"text2", "pies"}, {"lang2", "pl"}}, token).json();
    QCOMPARE(images.size(), std::size_t(2));
    QVERIFY(images[0]["image"].get<std::string>().find("/files/img/360/cat.png") != std::string::npos);
    // The service returns full addresses but the client takes paths, so the base is cut off the
    // front. Fetching the second picture proves that a suggested address really leads somewhere.
    QCOMPARE(api->get(images[1]["image"].get<std::string>().substr(service->base().size()), {}, token).status, 200);
    Json mp3 = api->get("/api/enrich/mp3Urls", {{"text", "gato"}, {"lang", "es"}}, token).json();
    QVERIFY(mp3.is_array());
    QCOMPARE(api->get("/api/enrich/translate", {{"lang", "pl"}}, token).status, 400);
    // A language that looks like a path must be refused as bad input.
    QCOMPARE(api->get("/api/enrich/complete", {{"text", "x"}, {"lang", "../etc"}}, token).status, 400);
  }

  void speechToText_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pieces");
    QTest::newRow("two words") << QByteArray::fromStdString(wave({300, 400})) << 2;
    // With no bursts the file is a valid header followed by no samples, which must give an empty
    // list and not an error.
    QTest::newRow("silence") << QByteArray::fromStdString(wave({})) << 0;
  }
  void speechToText() {
    QFETCH(QByteArray, file);
    QFETCH(int, pieces);
    Reply reply = api->post("/api/enrich/speechToText", {{"content", base64(file.toStdString())}, {"lang", "pl"}, {"format", "wav"}}, token);
    QCOMPARE(reply.status, 200);
    Json json = reply.json();
    QCOMPARE(static_cast<int>(json.size()), pieces);
    // Which words were heard is left open; each piece only needs some text and a confidence above
    // zero.
    for (const auto &piece : json) {
      QVERIFY(!piece["utterance"].get<std::string>().empty());
      QVERIFY(piece["confidence"].get<double>() > 0);
    }
  }

  // The wave rows change one property each, so a refusal points to that property. The file that is
  // cut short keeps its 44-byte header and 16 bytes of sound, while the header still announces
  // 11200 bytes. In the last row the content is fine and only the declared format is wrong, so the
  // fault must name `format`.
  void speechToTextFaults_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("field");
    QTest::newRow("not base64") << "@@@@" << "wav" << "content";
    QTest::newRow("not a wave") << QString::fromStdString(base64("hello world!")) << "wav" << "content";
    QTest::newRow("stereo") << QString::fromStdString(base64(wave({300}, 8000, 16, 2))) << "wav" << "content";
    QTest::newRow("16 kHz") << QString::fromStdString(base64(wave({300}, 16000))) << "wav" << "content";
    QTest::newRow("8-bit") << QString::fromStdString(base64(wave({300}, 8000, 8))) << "wav" << "content";
    QTest::newRow("cut short") << QString::fromStdString(base64(wave({300}).substr(0, 60))) << "wav" << "content";
    QTest::newRow("mp3") << QString::fromStdString(base64(wave({300}))) << "mp3" << "format";
  }
  void speechToTextFaults() {
    QFETCH(QString, content);
    QFETCH(QString, format);
    QFETCH(QString, field);
    Reply reply = api->post("/api/enrich/speechToText", {{"content", content.toStdString()}, {"lang", "pl"}, {"format", format.toStdString()}}, token);
    QCOMPARE(reply.status, 400);
    QVERIFY(reply.json()["error_data"].contains(field.toStdString()));
  }

  void textRecognitionJob() {
    // The text to be recognised travels in the comment segment of the picture. Its two lines have
    // the form "question - answer" and must become two flashcards.
    Reply start = api->post("/api/enrich/ocr", {{"content", base64(jpeg("dom - house\nkot - cat\n"))}, {"q_lang", "pl"},
                                                {"a_lang", "en"}, {"private", "true"}, {"format", "jpg"}, {"name", "Photo"}}, token);
    QCOMPARE(start.status, 200);
    Json job = start.json();
    QCOMPARE(job["status"].get<std::string>(), std::string("running"));
    QVERIFY(job["delay"].get<int>() > 0);
    std::string path = "/api/enrich/ocr/" + std::to_string(job["id"].get<int>());
    // Another user's job answers 404, as if it did not exist, while another user's lesson answers
    // 403.
    QCOMPARE(api->get(path, {}, other).status, 404);
    // Waits as long as the service asks between two polls and gives up after 20, so a job that
    // never finishes fails the comparison below instead of hanging the run.
    for (int polls = 0; job["status"] == "running" && polls < 20; ++polls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(job["delay"].get<int>()));
      job = api->get(path, {}, token).json();
    }
    QCOMPARE(job["status"].get<std::string>(), std::string("success"));
    QCOMPARE(job["set"]["name"].get<std::string>(), std::string("Photo"));
    QCOMPARE(job["set"]["private"].get<bool>(), true);
    Json l = lesson(job["set"]["id"], token);
    QCOMPARE(l["flashcards"].size(), std::size_t(2));
    QCOMPARE(l["flashcards"][1]["answers"][0]["text"].get<std::string>(), std::string("cat"));
    // Polled again, the same lesson; no second one is made.
    QCOMPARE(api->get(path, {}, token).json()["set"]["id"], job["set"]["id"]);
  }

  void textRecognitionFaults() {
    // The second case ends inside the structure: the start and the comment "x" take 7 bytes, so
    // only 3 bytes of the next segment are left. The third is not base64 at all.
    for (const std::string &bad : {base64("not a jpeg"), base64(jpeg("x").substr(0, 10)), std::string("***")}) {
      Reply r = api->post("/api/enrich/ocr", {{"content", bad}, {"q_lang", "pl"}, {"a_lang", "en"}, {"private", "false"},
                                              {"format", "jpg"}, {"name", "P"}}, token);
      QCOMPARE(r.status, 400);
      QVERIFY(r.json()["error_data"].contains("content"));
    }
    QCOMPARE(api->post("/api/enrich/ocr", {{"content", base64(jpeg("x"))}, {"q_lang", "pl"}, {"a_lang", "en"},
                                           {"private", "false"}, {"format", "png"}, {"name", "P"}}, token).status, 400);
  }

  void malformedRequestsGetAClearError() {
    // A body over the bound, and a form body without a content type.
    Reply big = api->send("POST", "/api/sets", clientHeaders(token), std::string(9 * 1024 * 1024, 'a'), "application/x-www-form-urlencoded");
    // The service may answer, or close the connection while the body of 9437184 bytes is still
    // being sent. In that case no reply arrives and the status is 0, which is accepted as well.
    QVERIFY(big.status == 413 || big.status == 400 || big.status == 0);
    // The same kind of form body without a declared type is still read as a form, and the lesson
    // is made.
    Reply bare = api->send("POST", "/api/sets", clientHeaders(token), "name=Bare&private=0&q_lang=en&a_lang=pl");
    QCOMPARE(bare.status, 200);
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the name must be refused before it is
    // stored.
    Reply badUtf8 = api->post("/api/sets", {{"name", "\xff\xfe"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}}, token);
    QCOMPARE(badUtf8.status, 400);
    // Numbers out of range or not numbers at all answer 400; the id 0 counts as malformed and not
    // as a lesson that is missing.
    QCOMPARE(api->get("/api/folders", {{"limit", "-1"}}, token).status, 400);
    QCOMPARE(api->get("/api/sets/1", {{"imageSize", "big"}}, token).status, 400);
    QCOMPARE(api->get("/api/sets/0", {}, token).status, 400);
  }
};

QTEST_GUILESS_MAIN(TestServiceEditing)
#include "tst_service_editing.moc"
