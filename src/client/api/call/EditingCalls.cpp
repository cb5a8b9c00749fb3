/*
 * Carries out the changes to lessons and flashcards, one API method per command. The two commands
 * that add something read the answer as an Id, and the others read an EmptyObject. EditSet,
 * EditFlashcard and UpdateFlashcardsOrder share NullEvent, so the event class alone does not tell
 * a listener which of them has finished.
 */
#include "client/api/call/EditingCalls.h"

#include "client/api/MiraboApi.h"
#include "client/event/AddEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/model/SmallResults.h"

namespace client {

AddSet::AddSet(QString name, QString qLang, QString aLang, bool isPrivate, QVariant questions)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddEditSetEvent>()), m_name(std::move(name)),
      m_qLang(std::move(qLang)), m_aLang(std::move(aLang)), m_isPrivate(isPrivate), m_questions(std::move(questions)) {}

// The API wants the private flag before the languages, the constructor after them. Both languages
// are strings, so exchanging them would still compile.
void AddSet::doCall(MiraboApi& api) { api.addSet(responder(), m_name, m_isPrivate, m_qLang, m_aLang, m_questions); }

EditSet::EditSet(qint32 id, QString name, QString qLang, QString aLang, bool isPrivate, QVariant questions)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<NullEvent>()), m_id(id),
      m_name(std::move(name)), m_qLang(std::move(qLang)), m_aLang(std::move(aLang)), m_isPrivate(isPrivate),
      m_questions(std::move(questions)) {}

void EditSet::doCall(MiraboApi& api) {
    // The id is signed in this class but unsigned in the API. Values from 0 up pass unchanged,
    // while a negative one wraps: -1 arrives as 4294967295.
    api.editSet(responder(), quint32(m_id), m_name, m_isPrivate, m_qLang, m_aLang, m_questions);
}

DeleteSet::DeleteSet(quint32 id)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<DeleteSetEvent>()), m_id(id) {}

void DeleteSet::doCall(MiraboApi& api) { api.deleteSet(responder(), m_id); }

// The lesson's id goes into m_id, which in EditFlashcard holds the flashcard's own id.
AddFlashcard::AddFlashcard(quint32 setId, QString qText, QString aText, QString qImage)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddEditFlashcardEvent>()), m_id(setId),
      m_qText(std::move(qText)), m_aText(std::move(aText)), m_qImage(std::move(qImage)) {}

// Question text, answer text and picture link are all strings, so only their order here keeps them
// apart.
void AddFlashcard::doCall(MiraboApi& api) { api.addFlashcard(responder(), m_id, m_qText, m_aText, m_qImage); }

EditFlashcard::EditFlashcard(quint32 id, QString qText, QString aText, QString qImage)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<NullEvent>()), m_id(id),
      m_qText(std::move(qText)), m_aText(std::move(aText)), m_qImage(std::move(qImage)) {}

void EditFlashcard::doCall(MiraboApi& api) { api.editFlashcard(responder(), m_id, m_qText, m_aText, m_qImage); }

DeleteFlashcard::DeleteFlashcard(quint32 id)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<DeleteFlashcardEvent>()), m_id(id) {}

void DeleteFlashcard::doCall(MiraboApi& api) { api.deleteFlashcard(responder(), m_id); }

UpdateFlashcardsOrder::UpdateFlashcardsOrder(QVariantList order)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<NullEvent>()), m_order(std::move(order)) {}

// The list is passed on as it was given, without sorting or removal of duplicates.
void UpdateFlashcardsOrder::doCall(MiraboApi& api) { api.updateFlashcardsOrder(responder(), m_order); }

} // namespace client
