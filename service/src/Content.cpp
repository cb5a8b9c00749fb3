/*
 * Reads the content folder's JSON files and media lists into memory and writes them into the
 * database as rows. loadContent builds the Content value, and the seeding functions then only read
 * it. seedContent has to run before furnishDemoAccount, because the demo data refers to courses by
 * key and to lessons by place, and those rows must exist by then. The tag and built-in user
 * helpers create a row when none is found, so their callers need no fixed order. Content that
 * names an unknown course, lesson or word stops the work with an exception.
 */
#include "Content.h"

#include "Crypto.h"
#include "Time.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace service {
namespace fs = std::filesystem;

namespace {

// Throws when the file can't be opened, and Json::parse throws on malformed text, so a broken
// content folder shows up while loading.
Json readJson(const fs::path &path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Json::parse(buffer.str());
}

// Only plain names find their way into the media index, so a file outside the content folder
// can never be reached through it.
void indexMedia(const fs::path &dir, const std::regex &pattern, std::map<std::string, std::string> &out) {
  // A missing folder leaves the index empty. Without this test directory_iterator would throw, and
  // a folder without media would stop the load.
  if (!fs::is_directory(dir))
    return;
  for (const auto &entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file())
      continue;
    std::string file = entry.path().filename().string();
    std::smatch m;
    // The whole name has to match, and the key is the part in parentheses: "cat-1.png" is stored
    // under "cat-1". The canonical path is absolute, so later reads don't depend on the working
    // directory.
    if (std::regex_match(file, m, pattern))
      out[m[1].str()] = fs::canonical(entry.path()).string();
  }
}

// A missing key and a value that isn't text both give "", so optional fields of the content end up
// as empty text columns.
std::string jsonText(const Json &value, const char *key) {
  auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Finds the tag or makes it with an empty description. A new tag has no category yet; seedContent
// sets that afterwards for the tags its categories list.
std::int64_t tagId(Database &db, const std::string &name) {
  auto find = db.prepare("SELECT id FROM tags WHERE name = ?").with(name);
  if (find.step())
    return find.integer(0);
  db.prepare("INSERT INTO tags(name, desc) VALUES(?, '')").with(name).run();
  return db.lastInsertId();
}

// Looks for name and kind together, so a user of another kind with the same name isn't mistaken
// for the built-in one.
std::int64_t systemUser(Database &db, const char *name, const char *kind) {
  auto find = db.prepare("SELECT id FROM users WHERE name = ? AND kind = ?").with(name, kind);
  if (find.step())
    return find.integer(0);
  db.prepare("INSERT INTO users(name, kind, created) VALUES(?, ?, ?)").with(name, kind, nowSeconds()).run();
  return db.lastInsertId();
}

// Unlike tagId this doesn't create what it can't find: a course needs lessons and texts that a
// bare key can't supply.
std::int64_t courseId(Database &db, const std::string &key) {
  auto find = db.prepare("SELECT id FROM courses WHERE key = ?").with(key);
  if (!find.step())
    throw std::runtime_error("demo content names an unknown course: " + key);
  return find.integer(0);
}

// The index counts from 0 in order of position: index 2 skips two lessons and gives the third. An
// index past the last lesson throws.
std::int64_t courseLesson(Database &db, const std::string &key, std::int64_t index) {
  auto find = db.prepare("SELECT id FROM sets WHERE course_id = ? ORDER BY position LIMIT 1 OFFSET ?")
                  .with(courseId(db, key), index);
  if (!find.step())
    throw std::runtime_error("demo content names an unknown lesson of " + key);
  return find.integer(0);
}

// Inserts the course row first, because its tags and lessons refer to the new id. Relies on the
// caller's transaction to undo a course that fails halfway.
std::int64_t insertCourse(Database &db, const Content &content, const Json &course,
                          const char *kind, int position) {
  db.prepare("INSERT INTO courses(key, kind, name, desc, picture, certificate, restricted, position) "
             "VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
      .with(jsonText(course, "key"), kind, jsonText(course, "name"), jsonText(course, "desc"),
            jsonText(course, "picture"), jsonText(course, "certificate"),
            course.value("restricted", false), position)
      .run();
  // Read before the tags and lessons go in, since each of those inserts changes the last id.
  std::int64_t id = db.lastInsertId();
  for (const auto &tag : course.value("tags", Json::array()))
    db.prepare("INSERT OR IGNORE INTO course_tags VALUES(?, ?)").with(id, tagId(db, tag.get<std::string>())).run();
  std::int64_t editors = editorsUserId(db);
  int lessonPosition = 0;
  // Keeps the ids in the order of the JSON list, which is what the "example" index below counts
  // in.
  std::vector<std::int64_t> lessons;
  for (const auto &lesson : course.value("lessons", Json::array()))
    lessons.push_back(insertLesson(db, content, lesson, editors, editors, id, lessonPosition++));
  auto example = course.find("example");
  // The example can only be set once the lessons have ids. A negative index turns into a huge
  // std::size_t and fails the range test, so -1 is ignored just like an index past the end.
  if (example != course.end() && example->is_number_integer() && example->get<std::size_t>() < lessons.size())
    db.prepare("UPDATE courses SET example_set = ? WHERE id = ?").with(lessons[example->get<std::size_t>()], id).run();
  return id;
}

} // namespace

// A recording is named by the first 16 of the 40 hex digits of the SHA-1 of language, newline and
// text. Files in the recordings folder must be named by the same rule, or they are indexed but not
// found here.
std::string Content::recordingFor(const std::string &lang, const std::string &text) const {
  if (text.empty())
    return {};
  std::string name = sha1Hex(lang + "\n" + text).substr(0, 16);
  return recordings.count(name) ? name : std::string();
}

// A linear search that compares case exactly and returns the first match. The pointer leads into
// `dictionary`, so it's valid only while that vector stays unchanged.
const WordEntry *Content::word(const std::string &english) const {
  for (const auto &entry : dictionary) {
    auto it = entry.words.find("en");
    if (it != entry.words.end() && it->second == english)
      return &entry;
  }
  return nullptr;
}

// The four JSON files are required; the two media folders may be absent.
Content loadContent(const std::string &dir) {
  fs::path root(dir);
  Content content;
  content.languages = readJson(root / "languages.json");
  content.courses = readJson(root / "courses.json");
  content.demo = readJson(root / "demo.json");
  for (const auto &entry : readJson(root / "dictionary.json")) {
    WordEntry word;
    for (const auto &[key, value] : entry.items()) {
      // Each key other than "picture" counts as a language code: {"en": "cat", "pl": "kot",
      // "picture": "cat"} gives two words and one picture. A value that isn't text throws.
      if (key == "picture")
        word.picture = value.get<std::string>();
      else
        word.words[key] = value.get<std::string>();
    }
    content.dictionary.push_back(std::move(word));
  }
  indexMedia(root / "pictures", std::regex("([a-z0-9-]{1,64})\\.png"), content.pictures);
  // The pattern accepts exactly the 16 lowercase hex digits that recordingFor computes.
  indexMedia(root / "recordings", std::regex("([0-9a-f]{16})\\.wav"), content.recordings);
  return content;
}

std::int64_t editorsUserId(Database &db) { return systemUser(db, "editors", "system"); }
std::int64_t guestUserId(Database &db) { return systemUser(db, "guest", "guest"); }

// Opens no transaction itself. A word missing from the dictionary throws after the lesson row is
// in, so a caller that wants all or nothing must hold a transaction, as seedContent does.
std::int64_t insertLesson(Database &db, const Content &content, const Json &lesson,
                          std::int64_t authorId, std::int64_t ownerId,
                          std::optional<std::int64_t> courseId, int position) {
  std::string qLang = jsonText(lesson, "q_lang"), aLang = jsonText(lesson, "a_lang");
  std::int64_t now = nowSeconds();
  db.prepare("INSERT INTO sets(name, short_name, desc, author_id, owner_id, private, q_lang, a_lang, "
             "picture, course_id, position, created, updated) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .with(jsonText(lesson, "name"), jsonText(lesson, "shortName"), jsonText(lesson, "desc"), authorId,
            ownerId, lesson.value("private", false), qLang, aLang, jsonText(lesson, "picture"), courseId,
            position, now, now)
      .run();
  // Must be read before tagId runs, which may insert a tag and change the last id.
  std::int64_t setId = db.lastInsertId();
  for (const auto &tag : lesson.value("tags", Json::array()))
    db.prepare("INSERT OR IGNORE INTO set_tags VALUES(?, ?)").with(setId, tagId(db, tag.get<std::string>())).run();
  int cardPosition = 0;
  // Both loops below share cardPosition, so the dictionary words come first and the written cards
  // follow: after three words the first written card gets position 3. Hint, examples and picture
  // exist only on the question side here; the answer side gets empty ones.
  auto add = [&](const std::string &q, const std::string &a, const std::string &hint,
                 const Json &examples, const std::string &picture) {
    db.prepare("INSERT INTO flashcards(set_id, position, q_text, q_hint, q_examples, q_picture, a_text, "
               "a_hint, a_examples, a_picture) VALUES(?, ?, ?, ?, ?, ?, ?, '', '[]', '')")
        .with(setId, cardPosition++, q, hint, examples.dump(), picture, a)
        .run();
  };
  for (const auto &word : lesson.value("words", Json::array())) {
    const WordEntry *entry = content.word(word.get<std::string>());
    // The word must exist in both languages of the lesson, since at() below would otherwise throw
    // without saying which word is at fault.
    if (!entry || !entry->words.count(qLang) || !entry->words.count(aLang))
      throw std::runtime_error("lesson names a word the dictionary lacks: " + word.get<std::string>());
    add(entry->words.at(qLang), entry->words.at(aLang), "", Json::array(), entry->picture);
  }
  for (const auto &card : lesson.value("cards", Json::array()))
    add(jsonText(card, "q"), jsonText(card, "a"), jsonText(card, "hint"),
        card.value("examples", Json::array()), jsonText(card, "picture"));
  return setId;
}

// Runs once per database: the 'seeded' row in meta marks the work as done. The row is written in
// the same transaction as the content, so a failed seeding leaves no mark and the next call starts
// afresh.
void seedContent(Database &db, const Content &content) {
  auto lock = db.lock();
  auto seeded = db.prepare("SELECT value FROM meta WHERE key = 'seeded'");
  if (seeded.step())
    return;
  Database::Transaction tx(db);
  editorsUserId(db);
  std::int64_t guest = guestUserId(db);
  int position = 0;
  for (const auto &language : content.languages)
    db.prepare("INSERT INTO languages VALUES(?, ?, ?, ?, ?, ?)")
        .with(jsonText(language, "code"), jsonText(language, "name"), jsonText(language, "name_pl"),
              jsonText(language, "picture"), language.value("popular", false), position++)
        .run();
  position = 0;
  for (const auto &category : content.courses.value("categories", Json::array())) {
    db.prepare("INSERT INTO categories(name, desc, position) VALUES(?, ?, ?)")
        .with(jsonText(category, "name"), jsonText(category, "desc"), position++)
        .run();
    std::int64_t id = db.lastInsertId();
    // Creates the tags ahead of the courses, whose own tagId calls then find the same rows. A tag
    // listed under two categories ends up in the later one.
    for (const auto &tag : category.value("tags", Json::array()))
      db.prepare("UPDATE tags SET category_id = ? WHERE id = ?").with(id, tagId(db, tag.get<std::string>())).run();
  }
  // The tutorial is required: at() throws when the content has none. It and the first ordinary
  // course both get position 0, and their kind tells them apart.
  std::int64_t tutorial = insertCourse(db, content, content.courses.at("tutorial"), "tutorial", 0);
  position = 0;
  for (const auto &course : content.courses.value("courses", Json::array()))
    insertCourse(db, content, course, "course", position++);
  // A guest sees the tutorial; the guest's answers are never stored.
  db.prepare("INSERT INTO folders(user_id, name, type, course_id, picture, position) "
             "SELECT ?, name, 'tutorial', id, picture, 0 FROM courses WHERE id = ?")
      .with(guest, tutorial)
      .run();
  db.prepare("INSERT INTO meta VALUES('seeded', ?)").with(formatTime(nowSeconds())).run();
  tx.commit();
}

// Needs a seeded database. It holds the lock throughout but opens no transaction of its own.
void furnishDemoAccount(Database &db, const Content &content, std::int64_t userId) {
  auto lock = db.lock();
  const Json &demo = content.demo;
  // Joined courses and plain folders share this counter, so with two joined courses at 2 and 3 the
  // first folder gets 4. Positions 0 and 1 aren't given out here.
  int position = 2;
  for (const auto &key : demo.value("joined", Json::array())) {
    std::int64_t course = courseId(db, key.get<std::string>());
    // Copies name and picture from the course row as they are now; a later change to the course
    // doesn't reach the folder.
    db.prepare("INSERT INTO folders(user_id, name, type, course_id, picture, position) "
               "SELECT ?, name, 'course', id, picture, ? FROM courses WHERE id = ?")
        .with(userId, position++, course)
        .run();
  }
  for (const auto &folder : demo.value("folders", Json::array())) {
    db.prepare("INSERT INTO folders(user_id, name, desc, type, picture, position) VALUES(?, ?, ?, 'folder', ?, ?)")
        .with(userId, jsonText(folder, "name"), jsonText(folder, "desc"), jsonText(folder, "picture"), position++)
        .run();
    std::int64_t folderId = db.lastInsertId();
    int lessonPosition = 0;
    // Each reference is a pair of course key and lesson index, counted from 0: a key with 1 means
    // that course's second lesson. A shorter pair makes at() throw.
    for (const auto &ref : folder.value("lessons", Json::array()))
      db.prepare("INSERT OR IGNORE INTO folder_sets VALUES(?, ?, ?)")
          .with(folderId, courseLesson(db, ref.at(0).get<std::string>(), ref.at(1).get<std::int64_t>()),
                lessonPosition++)
          .run();
  }
  int lessonPosition = 0;
  for (const auto &lesson : demo.value("ownLessons", Json::array()))
    insertLesson(db, content, lesson, userId, userId, std::nullopt, lessonPosition++);
  std::int64_t editors = editorsUserId(db);
  // The comments are written in the name of the editors, not the demo user. One that gives no
  // "lesson" goes to the first lesson of its course.
  for (const auto &comment : demo.value("comments", Json::array()))
    db.prepare("INSERT INTO comments(set_id, user_id, text, created) VALUES(?, ?, ?, ?)")
        .with(courseLesson(db, jsonText(comment, "course"), comment.value("lesson", 0)), editors,
              jsonText(comment, "text"), nowSeconds())
        .run();
}

} // namespace service
