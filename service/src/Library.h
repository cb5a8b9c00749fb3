#pragma once
// Lessons, flashcards, courses and users as the replies show them.
#include "Api.h"
#include "Service.h"

#include <optional>
#include <vector>

namespace service {

struct SetRow {
  std::int64_t id = 0;
  std::string name, shortName, desc;
  std::int64_t authorId = 0, ownerId = 0;
  bool isPrivate = false, restricted = false;
  std::string qLang, aLang, picture;
  std::int64_t courseId = 0;
  std::int64_t created = 0, updated = 0;
};

struct FlashcardRow {
  std::int64_t id = 0, setId = 0;
  int position = 0;
  std::string qText, qHint, qExamples, qPicture;
  std::string aText, aHint, aExamples, aPicture;
};

std::optional<SetRow> loadSet(Database &db, std::int64_t id);
bool canSee(const SetRow &set, const Caller &caller);
// A lesson the caller may see; 404 otherwise.
SetRow visibleSet(Service &service, std::int64_t id, const Caller &caller);
// A lesson the caller owns; 404 when not visible, 403 when someone else's.
SetRow ownedSet(Service &service, std::int64_t id, const Caller &caller);

std::vector<FlashcardRow> flashcardsOf(Database &db, std::int64_t setId);
std::optional<FlashcardRow> loadFlashcard(Database &db, std::int64_t id);

// The id whose progress the caller's learning uses: the user, or the shared guest account.
std::int64_t learnerId(Service &service, const Caller &caller);

Json userJson(Database &db, std::int64_t userId);
// A lesson row; `mapPictures` gives a picture map for several sizes.
Json setJson(Service &service, const SetRow &set, const Caller &caller, const std::vector<int> &sizes,
             bool mapPictures);
// One flashcard with its answer sides, as the lesson and learning replies show it.
Json flashcardJson(Service &service, const FlashcardRow &card, const SetRow &set,
                   const std::vector<int> &sizes, bool mapPictures, bool doneToday);
Json setWithDetailsJson(Service &service, const SetRow &set, const Caller &caller,
                        const std::vector<int> &sizes);

// A result page {count, limit, offset, items}.
Json page(Json items, std::size_t count, std::uint32_t limit, std::uint32_t offset);

} // namespace service
