#pragma once
// Folders, the day's flashcards and their counts, and the answers that move flashcards through
// a simple spaced schedule.
#include "Library.h"

namespace service {

struct FolderRow {
  std::int64_t id = 0, userId = 0;
  std::string name, desc, type;
  std::int64_t courseId = 0;
  std::string picture;
};

// A folder of the caller (a guest's are the shared guest folders); 404 otherwise.
FolderRow callerFolder(Service &service, std::int64_t id, const Caller &caller);
std::vector<SetRow> folderSets(Service &service, const FolderRow &folder, const Caller &caller);

// Applies one answer given on `day` to the learner's progress with the flashcard.
void applyAnswer(Database &db, std::int64_t userId, std::int64_t flashcardId, bool right, std::int64_t day);

} // namespace service
