/*
 * Builds the editing calls and passes them on. Each constructor tells JsonCommand which record the
 * reply is decoded into and which event class reports it, and keeps the request values. doCall
 * later hands responder() and those values to the matching MiraboApi method.
 */
#include "client/api/call/SuggestionCalls.h"

#include "client/api/MiraboApi.h"
#include "client/event/ResultEvents.h"
#include "client/model/Language.h"
#include "client/model/Suggestions.h"

namespace client {

GetLanguages::GetLanguages(QString imageSize)
    : JsonCommand(QMetaType::fromType<Language>(), resultEventClass<GetLanguagesEvent>()),
      m_imageSize(std::move(imageSize)) {}

void GetLanguages::doCall(MiraboApi& api) { api.getLanguages(responder(), m_imageSize); }

// The limit arrives unsigned but is kept as qint32, the type it is passed on with; a value above
// 2147483647 would turn negative in the cast.
EnrichComplete::EnrichComplete(QString text, QString lang, quint32 limit)
    : JsonCommand(QMetaType::fromType<EnrichedText>(), resultEventClass<EnrichCompleteEvent>()),
      m_text(std::move(text)), m_lang(std::move(lang)), m_limit(qint32(limit)) {}

void EnrichComplete::doCall(MiraboApi& api) { api.enrichComplete(responder(), m_text, m_lang, m_limit); }

EnrichTranslate::EnrichTranslate(QString text, QString lang, QString toLang, quint32 limit)
    : JsonCommand(QMetaType::fromType<EnrichedText>(), resultEventClass<EnrichTranslateEvent>()),
      m_text(std::move(text)), m_lang(std::move(lang)), m_toLang(std::move(toLang)), m_limit(qint32(limit)) {}

void EnrichTranslate::doCall(MiraboApi& api) { api.enrichTranslate(responder(), m_text, m_lang, m_toLang, m_limit); }

EnrichImages::EnrichImages(QString text, QString lang, QString imageSize, QString text2, QString lang2)
    : JsonCommand(QMetaType::fromType<ImageUrl>(), resultEventClass<EnrichImagesEvent>()), m_text(std::move(text)),
      m_lang(std::move(lang)), m_imageSize(std::move(imageSize)), m_text2(std::move(text2)),
      m_lang2(std::move(lang2)) {}

void EnrichImages::doCall(MiraboApi& api) {
    // The API takes the second text before the limit and the picture size, unlike the constructor.
    // Most arguments are strings, so a swapped pair would still compile.
    api.enrichImages(responder(), m_text, m_lang, m_text2, m_lang2, LIMIT, m_imageSize);
}

} // namespace client
