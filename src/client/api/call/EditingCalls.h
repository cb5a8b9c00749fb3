/*
 * Declares the commands that add, change, delete and reorder lessons and flashcards. Apart from
 * AddSet, which takes its values in the constructor, they expose their fields as properties, so an
 * instance made by the invokable default constructor can be filled by name afterwards. The setters
 * only store; nothing reaches the API until doCall runs and reads the fields.
 */
#pragma once

#include "client/api/JsonCommand.h"

#include <QVariant>
#include <QVariantList>

// Lesson editing: lessons and their flashcards.

namespace client {

// A new lesson; questions, when given, are its first flashcards (sent as JSON).
class AddSet final : public JsonCommand {
    Q_OBJECT
public:
    // Name and languages have no defaults, so three null strings are passed to reach the other
    // constructor; the lesson is then not private and has no questions.
    Q_INVOKABLE AddSet() : AddSet(QString(), QString(), QString()) {}
    AddSet(QString name, QString qLang, QString aLang, bool isPrivate = false, QVariant questions = {});

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_name;
    QString m_qLang;
    QString m_aLang;
    bool m_isPrivate;
    // An invalid QVariant, the default, means that no questions were given. The type does not fix
    // the form of the questions, and doCall hands them over untouched.
    QVariant m_questions;
};

// A changed lesson header, or flashcards dictated into a lesson (name and languages absent).
class EditSet final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(qint32 id READ id WRITE setId)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(bool isPrivate READ isPrivate WRITE setIsPrivate)
    Q_PROPERTY(QString qLang READ qLang WRITE setQLang)
    Q_PROPERTY(QString aLang READ aLang WRITE setALang)
    Q_PROPERTY(QVariant questions READ questions WRITE setQuestions)
public:
    // The strings start null and the questions invalid, so a caller sets only the parts that the
    // edit concerns, besides the id.
    Q_INVOKABLE EditSet() : EditSet(0, QString(), QString(), QString()) {}
    EditSet(qint32 id, QString name, QString qLang, QString aLang, bool isPrivate = false, QVariant questions = {});

    // Signed, unlike the ids of the other editing calls; doCall converts it to quint32.
    qint32 id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool isPrivate() const { return m_isPrivate; }
    void setIsPrivate(bool isPrivate) { m_isPrivate = isPrivate; }
    QString qLang() const { return m_qLang; }
    void setQLang(const QString& qLang) { m_qLang = qLang; }
    QString aLang() const { return m_aLang; }
    void setALang(const QString& aLang) { m_aLang = aLang; }
    QVariant questions() const { return m_questions; }
    void setQuestions(const QVariant& questions) { m_questions = questions; }

protected:
    void doCall(MiraboApi& api) override;

private:
    qint32 m_id;
    QString m_name;
    QString m_qLang;
    QString m_aLang;
    // A bool has no state for "unchanged": doCall passes false unless the flag was set, so an edit
    // of a private lesson has to set it again.
    bool m_isPrivate;
    QVariant m_questions;
};

// Deletes the lesson with this id. The answer is read as an EmptyObject, so the id has to be taken
// from the command, not from the result.
class DeleteSet final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
public:
    // Starts with id 0, to be replaced through setId() before the command is run.
    Q_INVOKABLE DeleteSet() : DeleteSet(0) {}
    explicit DeleteSet(quint32 id);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
};

// A new flashcard in the lesson id with the question's picture link. Every property is written back
// when a queued flashcard is read from the stored queue, the picture link too.
class AddFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(QString qText READ qText WRITE setQText)
    Q_PROPERTY(QString aText READ aText WRITE setAText)
    Q_PROPERTY(QString qImage READ qImage WRITE setQImage)
public:
    Q_INVOKABLE AddFlashcard() : AddFlashcard(0, QString(), QString()) {}
    // The parameter setId is the lesson's id and has nothing to do with the setter of the same
    // name below.
    AddFlashcard(quint32 setId, QString qText, QString aText, QString qImage = {});

    // The lesson's id.
    quint32 id() const { return m_id; }
    // Chooses the lesson that receives the card. The card's own id does not exist yet; it comes
    // back as the Id in the answer.
    void setId(quint32 id) { m_id = id; }
    QString qText() const { return m_qText; }
    void setQText(const QString& qText) { m_qText = qText; }
    QString aText() const { return m_aText; }
    void setAText(const QString& aText) { m_aText = aText; }
    QString qImage() const { return m_qImage; }
    void setQImage(const QString& qImage) { m_qImage = qImage; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
    QString m_qText;
    QString m_aText;
    QString m_qImage;
};

// A changed flashcard: an absent text is left as it is, an empty picture link removes the picture.
class EditFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(QString qText READ qText WRITE setQText)
    Q_PROPERTY(QString aText READ aText WRITE setAText)
    Q_PROPERTY(QString qImage READ qImage WRITE setQImage)
public:
    // QString() is null, which differs from an empty text: isEmpty() is true for both, and only
    // isNull() tells an absent text from one that was emptied.
    Q_INVOKABLE EditFlashcard() : EditFlashcard(0, QString(), QString()) {}
    EditFlashcard(quint32 id, QString qText, QString aText, QString qImage = {});

    quint32 id() const { return m_id; }
    // Names the flashcard itself here, not the lesson it belongs to.
    void setId(quint32 id) { m_id = id; }
    QString qText() const { return m_qText; }
    void setQText(const QString& qText) { m_qText = qText; }
    QString aText() const { return m_aText; }
    void setAText(const QString& aText) { m_aText = aText; }
    QString qImage() const { return m_qImage; }
    void setQImage(const QString& qImage) { m_qImage = qImage; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
    QString m_qText;
    QString m_aText;
    QString m_qImage;
};

// Deletes one flashcard by its own id; the lesson is not needed. DeleteFlashcardEvent reports the
// outcome.
class DeleteFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
public:
    Q_INVOKABLE DeleteFlashcard() : DeleteFlashcard(0) {}
    explicit DeleteFlashcard(quint32 id);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
};

// The ids of a moved flashcard and its neighbours, in their new order.
class UpdateFlashcardsOrder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QVariantList order READ order WRITE setOrder)
public:
    // Spelling out the type QVariantList() selects the constructor below; the order stays empty
    // until setOrder() is called.
    Q_INVOKABLE UpdateFlashcardsOrder() : UpdateFlashcardsOrder(QVariantList()) {}
    explicit UpdateFlashcardsOrder(QVariantList order);

    QVariantList order() const { return m_order; }
    // Replaces the whole list; it does not append to the earlier order.
    void setOrder(const QVariantList& order) { m_order = order; }

protected:
    void doCall(MiraboApi& api) override;

private:
    // The position in the list carries the meaning: if card 12 is moved between 7 and 9, the list
    // is 7, 12, 9.
    QVariantList m_order;
};

} // namespace client
