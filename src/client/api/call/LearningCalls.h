#pragma once

#include "client/api/call/AbstractGetList.h"
#include "client/model/FlashcardAnswer.h"

#include <QDateTime>
#include <QList>

// Learning: the day's, all and difficult flashcards of a folder, single flashcards, and the
// answers given.

namespace client {

// The flashcards due today in a folder, one answer per flashcard.
class GetFlashcardsForToday final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    Q_INVOKABLE GetFlashcardsForToday() : GetFlashcardsForToday(0) {}
    explicit GetFlashcardsForToday(quint32 folderId, quint32 limit = 50, quint32 offset = 0,
                                   QString resultEventType = QStringLiteral("getFlashcardsForToday"),
                                   QString imageSize = {});

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    QString m_imageSize;
};

// Every flashcard of a folder. limit and offset stay 0 and are not sent; a picture size is sent
// only when one was set.
class GetAllFlashcards final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    Q_INVOKABLE GetAllFlashcards() : GetAllFlashcards(0) {}
    explicit GetAllFlashcards(quint32 folderId);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    QString m_imageSize;
};

// Sends nothing: the API has no operation for it, so it never answers. It must not be called in
// a counted mode (POSTPONABLE, REQUIRED), which no reply would ever count down.
class AddFlashcardsForToday final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 count READ count WRITE setCount)
public:
    Q_INVOKABLE AddFlashcardsForToday() : AddFlashcardsForToday(0) {}
    explicit AddFlashcardsForToday(quint32 folderId, quint32 count = 0);

    quint32 count() const { return m_count; }
    void setCount(quint32 count) { m_count = count; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    quint32 m_count;
};

class GetDifficultFlashcards final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
public:
    Q_INVOKABLE GetDifficultFlashcards() : GetDifficultFlashcards(0) {}
    explicit GetDifficultFlashcards(quint32 folderId);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
};

class ResetDifficultFlashcards final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
public:
    Q_INVOKABLE ResetDifficultFlashcards() : ResetDifficultFlashcards(0) {}
    explicit ResetDifficultFlashcards(quint32 folderId);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
};

class GetFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
public:
    Q_INVOKABLE GetFlashcard() : GetFlashcard(0) {}
    explicit GetFlashcard(quint32 id);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
};

// One answer to one flashcard. The answer sent is made from the properties when the call is sent;
// without answerDate it is the moment of sending.
class RespondToFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(quint32 learnAnswer READ learnAnswer WRITE setLearnAnswer)
    Q_PROPERTY(QString learnMode READ learnMode WRITE setLearnMode)
    Q_PROPERTY(quint32 thinking READ thinking WRITE setThinking)
    Q_PROPERTY(QDateTime answerDate READ answerDate WRITE setAnswerDate)
    Q_PROPERTY(client::FlashcardAnswer flashcardAnswer READ flashcardAnswer)
public:
    Q_INVOKABLE RespondToFlashcard() : RespondToFlashcard(0) {}
    explicit RespondToFlashcard(quint32 id, quint32 learnAnswer = 0, QString learnMode = {}, quint32 thinking = 0,
                                QDateTime answerDate = {});

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }
    // A LearnAnswer code.
    quint32 learnAnswer() const { return m_learnAnswer; }
    void setLearnAnswer(quint32 learnAnswer) { m_learnAnswer = learnAnswer; }
    // A LearnMode code.
    QString learnMode() const { return m_learnMode; }
    void setLearnMode(const QString& learnMode) { m_learnMode = learnMode; }
    // Milliseconds.
    quint32 thinking() const { return m_thinking; }
    void setThinking(quint32 thinking) { m_thinking = thinking; }
    QDateTime answerDate() const { return m_answerDate; }
    void setAnswerDate(const QDateTime& answerDate) { m_answerDate = answerDate; }

    // A new answer of the five values on every read.
    FlashcardAnswer flashcardAnswer() const;

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
    quint32 m_learnAnswer;
    QString m_learnMode;
    quint32 m_thinking;
    QDateTime m_answerDate;
};

// The queued answers in one request. The reply names the payloads of the answers the service
// took, each with a status text.
class RespondToFlashcardsBatch : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE RespondToFlashcardsBatch() : RespondToFlashcardsBatch(QList<FlashcardAnswer>()) {}
    explicit RespondToFlashcardsBatch(QList<FlashcardAnswer> answers);

protected:
    // The answers as they are now, in their order, in a list of their own.
    void doCall(MiraboApi& api) override;

private:
    QList<FlashcardAnswer> m_answers;
};

} // namespace client
