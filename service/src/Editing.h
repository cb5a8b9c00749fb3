#pragma once
#include "Library.h"

#include <utility>

namespace service {

using CardTexts = std::vector<std::pair<std::string, std::string>>;

// Flashcards from a recognised text, one per line (or per piece between ",", ";" and "." when
// `pieces` is set). A line "question - answer" (also "=", a tab or ":") gives both sides;
// otherwise the answer is the dictionary's translation, or "?" when it has none. With `pieces` (a
// dictated text, words joined by blanks) a piece without such a separator gives one flashcard per
// word, the dictionary's phrases of several words staying whole.
CardTexts cardsFromText(const Content &content, const std::string &text, const std::string &qLang,
                        const std::string &aLang, bool pieces);

// The dictionary's translations of a word, best first.
std::vector<std::string> translations(const Content &content, const std::string &text, const std::string &lang,
                                      const std::string &toLang);

// Quotas of a user's own lessons: a validation fault on `field` when the user has as many
// lessons as allowed, or when `adding` more flashcards would take the lesson past its bound.
void checkLessonQuota(Service &service, std::int64_t owner, const char *field);
void checkFlashcardQuota(Service &service, std::int64_t setId, std::size_t adding, const char *field);

// Makes a lesson of the caller with the given flashcards; returns its id.
std::int64_t createLesson(Database &db, std::int64_t owner, const std::string &name, bool isPrivate,
                          const std::string &qLang, const std::string &aLang, const CardTexts &cards);

} // namespace service
