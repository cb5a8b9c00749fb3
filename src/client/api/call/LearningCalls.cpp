/*
 * Implements the commands that fetch flashcards and report answers. A constructor tells the base
 * class which type the reply is decoded into and which event class delivers it, and for flashcard
 * replies also the JSONUtil helpers that prepare the JSON. When a call is sent, doCall hands
 * responder() and the current parameters to the matching MiraboApi method, and the reply comes
 * back through that responder. Parameters are read at that moment, so changes made after
 * construction still count.
 */
#include "client/api/call/LearningCalls.h"

#include "client/api/MiraboApi.h"
#include "client/api/internal/JSONUtil.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/event/ResultEvents.h"
#include "client/model/Flashcard.h"
#include "client/model/ResultLists.h"
#include "client/model/SmallResults.h"

namespace client {

GetFlashcardsForToday::GetFlashcardsForToday(quint32 folderId, quint32 limit, quint32 offset,
                                             QString resultEventType, QString imageSize)
    : AbstractGetList(QMetaType::fromType<Flashcards>(), resultEventClass<GetFlashcardsForTodayEvent>(), limit,
                      offset, JSONUtil::ONE_ANSWER_FLASHCARDS(), JSONUtil::NEW_TRANSFORMER(),
                      std::move(resultEventType)),
      m_folderId(folderId), m_imageSize(std::move(imageSize)) {}

void GetFlashcardsForToday::doCall(MiraboApi& api) {
    api.getFlashcardsForToday(responder(), m_folderId, limit(), offset(), m_imageSize);
}

// Passes 0 for limit and offset, and doCall leaves both out. The picture size is no constructor
// argument: m_imageSize starts as a null string and changes only through its setter. The event
// type is fixed, while GetFlashcardsForToday lets the caller choose one.
GetAllFlashcards::GetAllFlashcards(quint32 folderId)
    : AbstractGetList(QMetaType::fromType<Flashcards>(), resultEventClass<GetAllFlashcardsEvent>(), 0, 0,
                      JSONUtil::ONE_ANSWER_FLASHCARDS(), JSONUtil::NEW_TRANSFORMER(),
                      GetAllFlashcardsEvent::GET_ALL_FLASHCARDS),
      m_folderId(folderId) {}

void GetAllFlashcards::doCall(MiraboApi& api) { api.getAllFlashcards(responder(), m_folderId, m_imageSize); }

AddFlashcardsForToday::AddFlashcardsForToday(quint32 folderId, quint32 count)
    : JsonCommand(QMetaType::fromType<Count>(), resultEventClass<AddFlashcardsForTodayEvent>()),
      m_folderId(folderId), m_count(count) {}

void AddFlashcardsForToday::doCall(MiraboApi&) {}

GetDifficultFlashcards::GetDifficultFlashcards(quint32 folderId)
    : JsonCommand(QMetaType::fromType<Flashcards>(), resultEventClass<GetDifficultFlashcardsEvent>(),
                  JSONUtil::ONE_ANSWER_FLASHCARDS(), JSONUtil::NEW_TRANSFORMER()),
      m_folderId(folderId) {}

void GetDifficultFlashcards::doCall(MiraboApi& api) { api.getDifficultFlashcards(responder(), m_folderId); }

ResetDifficultFlashcards::ResetDifficultFlashcards(quint32 folderId)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<ResetDifficultFlashcardsEvent>()),
      m_folderId(folderId) {}

void ResetDifficultFlashcards::doCall(MiraboApi& api) { api.resetDifficultFlashcards(responder(), m_folderId); }

// The reply is a single Flashcard, so it needs the singular ONE_ANSWER_FLASHCARD; the list
// commands above pair Flashcards with the plural form.
GetFlashcard::GetFlashcard(quint32 id)
    : JsonCommand(QMetaType::fromType<Flashcard>(), resultEventClass<GetFlashcardEvent>(),
                  JSONUtil::ONE_ANSWER_FLASHCARD(), JSONUtil::NEW_TRANSFORMER()),
      m_id(id) {}

void GetFlashcard::doCall(MiraboApi& api) { api.getFlashcard(responder(), m_id); }

// The reply is kept as a plain QVariant, with no model type of its own.
RespondToFlashcard::RespondToFlashcard(quint32 id, quint32 learnAnswer, QString learnMode, quint32 thinking,
                                       QDateTime answerDate)
    : JsonCommand(QMetaType::fromType<QVariant>(), resultEventClass<RespondToFlashcardEvent>()), m_id(id),
      m_learnAnswer(learnAnswer), m_learnMode(std::move(learnMode)), m_thinking(thinking),
      m_answerDate(std::move(answerDate)) {}

FlashcardAnswer RespondToFlashcard::flashcardAnswer() const {
    // The order has to match the FlashcardAnswer constructor; id, answer and thinking time are all
    // quint32, so a swap would compile. RespondToFlashcard(12, 1) followed by setThinking(800)
    // gives id 12, answer 1, an empty mode, 800 ms and a null date.
    return FlashcardAnswer(m_id, m_learnAnswer, m_learnMode, m_thinking, m_answerDate);
}

void RespondToFlashcard::doCall(MiraboApi& api) { api.respondToFlashcard(responder(), flashcardAnswer()); }

RespondToFlashcardsBatch::RespondToFlashcardsBatch(QList<FlashcardAnswer> answers)
    : JsonCommand(QMetaType::fromType<QVariant>(), resultEventClass<RespondToFlashcardsBatchEvent>()),
      m_answers(std::move(answers)) {}

void RespondToFlashcardsBatch::doCall(MiraboApi& api) {
    // m_answers is only read, so the command still holds its answers after sending. Three queued
    // answers reserve three places and are appended in queue order.
    QList<FlashcardAnswer> answers;
    answers.reserve(m_answers.size());
    for (const FlashcardAnswer& answer : m_answers)
        answers.append(answer);
    api.respondToFlashcardsBatch(responder(), answers);
}

} // namespace client
