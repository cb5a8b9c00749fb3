#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace client {

// Facts about one side of a flashcard.
struct Meta {
    Q_GADGET
    Q_PROPERTY(QString lang MEMBER lang)
public:
    QString lang;

    bool operator==(const Meta&) const = default;
};

// One side of a flashcard. The service sends its texts XML-escaped; the setters of text and
// examples decode them (see decodeXmlText). A stored copy (the response cache) is written and read
// through the stand-ins below, so a text is decoded once, when it arrives, and never again.
struct Question {
    Q_GADGET
    Q_CLASSINFO("store:text", "storedText")
    Q_CLASSINFO("store:examples", "storedExamples")
    Q_CLASSINFO("store:smallImage", "storedSmallImage")
    Q_PROPERTY(QString audio MEMBER audio)
    Q_PROPERTY(QString audioText MEMBER audioText)
    Q_PROPERTY(client::Meta meta MEMBER meta)
    Q_PROPERTY(bool doneToday MEMBER doneToday)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString smallImage MEMBER m_smallImage READ smallImage)  // written as it comes
    Q_PROPERTY(QStringList examples READ examples WRITE setExamples)
    Q_PROPERTY(QString storedText READ text WRITE setStoredText STORED false)
    Q_PROPERTY(QStringList storedExamples READ examples WRITE setStoredExamples STORED false)
    Q_PROPERTY(QString storedSmallImage READ storedSmallImage WRITE setSmallImage STORED false)
public:
    QString audio;     // recording with its example
    QString audioText; // recording of the text alone
    Meta meta;
    bool doneToday = false;
    QString link;
    QString hint;
    QString image;

    const QString& text() const { return m_text; }
    // An absent value stores the empty text.
    void setText(const QString& value);

    // Falls back to image while its own value is absent or empty.
    QString smallImage() const { return m_smallImage.isEmpty() ? image : m_smallImage; }
    void setSmallImage(const QString& value) { m_smallImage = value; }

    const QStringList& examples() const { return m_examples; }
    // Decodes every element on its own: one that cannot be read keeps its value.
    void setExamples(const QStringList& values);

    // The values as held, without decoding or fallback.
    void setStoredText(const QString& value) { m_text = value; }
    void setStoredExamples(const QStringList& values) { m_examples = values; }
    const QString& storedSmallImage() const { return m_smallImage; }

    bool operator==(const Question&) const = default;

private:
    QString m_text;
    QString m_smallImage;
    QStringList m_examples;
};

struct Flashcard {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(client::Question question MEMBER question)
    Q_PROPERTY(client::Question answer MEMBER answer)
    Q_PROPERTY(QString from MEMBER from)
public:
    Flashcard() = default;
    Flashcard(quint32 id, Question question = {}, Question answer = {}, QString from = {})
        : id(id), question(std::move(question)), answer(std::move(answer)), from(std::move(from)) {}

    quint32 id = 0;
    Question question;
    Question answer; // the first of the answer sides the service sends
    QString from;    // name of the lesson the flashcard comes from

    bool operator==(const Flashcard&) const = default;
};

// Reads a text of the service as XML content, with no DTD and no external entities: character
// data comes back with the predefined entities and character references decoded and trimmed; a
// single element gives its character data, or its markup when it holds elements; a value that is
// not well-formed (a stray "<", an undeclared entity, text beside an element) stays as it came.
QString decodeXmlText(const QString& value);

} // namespace client
