#pragma once

#include <QList>

struct QMetaObject;

namespace client {

// Every call class, one per remote operation, plus the plain download BinaryDataCommand.
const QList<const QMetaObject*>& callClasses();

// Registers every call class in the type registry under its full name ("client::GetFolders");
// those that can be persisted also under their alias, the bare class name. The calls that are
// never stored (RespondToFlashcardsBatch, LoadImage, OCR, OCRStatus, EnrichComplete,
// EnrichTranslate, EnrichImages, SpeechToText, BinaryDataCommand) get no alias. Safe to call more
// than once.
void registerCallTypes();

} // namespace client
