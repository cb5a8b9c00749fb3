/*
 * Implements speech and photo recognition. The constructors store the raw bytes and settings, and
 * doCall passes them on to MiraboApi together with the responder.
 */
#include "client/api/call/RecognitionCalls.h"

#include "client/api/MiraboApi.h"
#include "client/event/ResultEvents.h"
#include "client/model/Recognition.h"

namespace client {

SpeechToText::SpeechToText(QByteArray recording, QString lang, QString format)
    : JsonCommand(QMetaType::fromType<RecognizedSpeech>(), resultEventClass<SpeechToTextEvent>()),
      m_recording(std::move(recording)), m_lang(std::move(lang)), m_format(std::move(format)) {}

void SpeechToText::doCall(MiraboApi& api) { api.speechToText(responder(), m_recording, m_lang, m_format); }

// qLang and aLang are neighbouring strings, so the compiler cannot notice a swap.
OCR::OCR(QByteArray content, QString name, QString qLang, QString aLang, bool isPrivate, QString format)
    : JsonCommand(QMetaType::fromType<RecognizedImage>(), resultEventClass<OCREvent>()),
      m_content(std::move(content)), m_name(std::move(name)), m_qLang(std::move(qLang)), m_aLang(std::move(aLang)),
      m_isPrivate(isPrivate), m_format(std::move(format)) {}

void OCR::doCall(MiraboApi& api) {
    // The name goes first here, unlike in the constructor.
    api.ocr(responder(), m_name, m_content, m_qLang, m_aLang, m_isPrivate, m_format);
}

// Shares the reply type and event class of OCR, so one OCREvent listener receives both the first
// reply and the later polls.
OCRStatus::OCRStatus(qint32 id) : JsonCommand(QMetaType::fromType<RecognizedImage>(), resultEventClass<OCREvent>()), m_id(id) {}

void OCRStatus::doCall(MiraboApi& api) { api.ocrStatus(responder(), m_id); }

} // namespace client
