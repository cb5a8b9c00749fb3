#pragma once
// The demo content of the content folder: languages, dictionary, courses, the demo account's
// lessons, pictures and recordings. Read once at start; seeded into an empty database.
#include "Api.h"
#include "Database.h"

#include <map>
#include <string>
#include <vector>

namespace service {

struct WordEntry {
  std::map<std::string, std::string> words; // language code -> word
  std::string picture;
};

struct Content {
  Json languages = Json::array();
  Json courses = Json::object();
  Json demo = Json::object();
  std::vector<WordEntry> dictionary;
  std::map<std::string, std::string> pictures;   // picture name -> file
  std::map<std::string, std::string> recordings; // recording name -> file

  // The recording of `text` spoken in `lang`, or "" when the content has none.
  std::string recordingFor(const std::string &lang, const std::string &text) const;
  const WordEntry *word(const std::string &english) const;
};

Content loadContent(const std::string &dir);

// Fills an empty database with the languages, categories, courses and the tutorial.
void seedContent(Database &db, const Content &content);

// Adds one lesson given in the content's form ("words" from the dictionary and "cards");
// returns its id.
std::int64_t insertLesson(Database &db, const Content &content, const Json &lesson,
                          std::int64_t authorId, std::int64_t ownerId,
                          std::optional<std::int64_t> courseId, int position);

// Gives a newly made demo account its courses, folders, own lessons and comments.
void furnishDemoAccount(Database &db, const Content &content, std::int64_t userId);

// The ids of the content's built-in users.
std::int64_t editorsUserId(Database &db);
std::int64_t guestUserId(Database &db);

} // namespace service
