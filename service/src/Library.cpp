/*
 * Serves the library side of the API: lesson search, suggestions, languages, tag categories,
 * comments, course packages, single flashcards and error reports. A route handler takes the
 * database lock, loads plain row structs through small SQL helpers, checks visibility, and turns
 * the rows into JSON under that same lock. The helpers take no lock themselves, so whoever calls
 * them has to hold it. Missing or hidden rows leave through notFound, which must not return,
 * because the code after it dereferences the loaded value. Access to flashcards and comments is
 * decided by the lesson they belong to, through visibleSet.
 */
#include "Library.h"

#include "Router.h"
#include "Time.h"

#include <algorithm>
#include <regex>
#include <set>

namespace service {
namespace {

// readSet reads these by position, so the order here and the indexes there must change together.
// searchSets also rewrites each comma and space into a prefix for the table alias, so keep exactly
// that separator and plain column names.
constexpr const char *kSetColumns =
    "id, name, short_name, desc, author_id, owner_id, private, restricted, q_lang, a_lang, picture, "
    "course_id, created, updated";

// Expects a statement already stepped onto a row that was selected with kSetColumns.
SetRow readSet(const Statement &s) {
  SetRow r;
  r.id = s.integer(0);
  r.name = s.text(1);
  r.shortName = s.text(2);
  r.desc = s.text(3);
  r.authorId = s.integer(4);
  r.ownerId = s.integer(5);
  r.isPrivate = s.integer(6) != 0;
  r.restricted = s.integer(7) != 0;
  r.qLang = s.text(8);
  r.aLang = s.text(9);
  r.picture = s.text(10);
  // A lesson outside any course has NULL here and becomes 0, which setJson reports as not
  // approved.
  r.courseId = s.isNull(11) ? 0 : s.integer(11);
  r.created = s.integer(12);
  r.updated = s.integer(13);
  return r;
}

// Reads by position from a row selected with kFlashcardColumns. The statement must already stand
// on a row.
FlashcardRow readFlashcard(const Statement &s) {
  FlashcardRow r;
  r.id = s.integer(0);
  r.setId = s.integer(1);
  r.position = static_cast<int>(s.integer(2));
  r.qText = s.text(3);
  r.qHint = s.text(4);
  r.qExamples = s.text(5);
  r.qPicture = s.text(6);
  r.aText = s.text(7);
  r.aHint = s.text(8);
  r.aExamples = s.text(9);
  r.aPicture = s.text(10);
  return r;
}

// The order must match the indexes in readFlashcard.
constexpr const char *kFlashcardColumns =
    "id, set_id, position, q_text, q_hint, q_examples, q_picture, a_text, a_hint, a_examples, a_picture";

// Turns the stored JSON array of examples into an array of texts passed through xmlText. Parsing
// runs with exceptions off, so malformed text gives a discarded value, which is not an array, and
// the result is empty. Entries that are not strings are dropped: ["a", 3, "b"] yields two
// examples.
Json examplesJson(const std::string &stored) {
  Json out = Json::array();
  Json parsed = Json::parse(stored.empty() ? "[]" : stored, nullptr, false);
  if (parsed.is_array())
    for (const auto &e : parsed)
      if (e.is_string())
        out.push_back(xmlText(e.get<std::string>()));
  return out;
}

// Builds one side of a flashcard. "audioText" is the recording of the text alone, while "audio"
// prefers a recording of the text together with its first example and falls back to the plain one.
// Either is an empty string when there is no recording.
Json sideJson(Service &service, const std::string &lang, const std::string &text, const std::string &hint,
              const std::string &examples, const std::string &picture, const std::vector<int> &sizes,
              bool mapPictures, bool doneToday) {
  Json ex = examplesJson(examples);
  std::string alone = service.content.recordingFor(lang, text);
  std::string withExample = alone;
  if (!ex.empty()) {
    // Parsed again because ex has been through xmlText, while recordings are looked up by the
    // stored wording. A non-empty ex means the stored text was a valid array, so this parse does
    // not throw.
    Json raw = Json::parse(examples);
    // The lookup key joins text and example with a full stop and a space: "dog" with "A dog
    // barks." asks for "dog. A dog barks.".
    std::string spoken = service.content.recordingFor(lang, text + ". " + raw.at(0).get<std::string>());
    if (!spoken.empty())
      withExample = spoken;
  }
  return Json{{"audio", withExample.empty() ? "" : service.recordingUrl(withExample)},
              {"audioText", alone.empty() ? "" : service.recordingUrl(alone)},
              {"meta", {{"lang", lang}}},
              {"doneToday", doneToday},
              {"hint", xmlText(hint)},
              {"text", xmlText(text)},
              {"image", service.picture(picture, sizes, mapPictures)},
              {"examples", std::move(ex)}};
}

// Lists the tags joined to one lesson or course, by name. Table and column go straight into the
// SQL text, as names cannot be bound, so pass only constants from the code; the id is bound. The
// count is of set_tags rows, even when the tags are those of a course.
Json tagsOf(Database &db, const char *table, const char *column, std::int64_t id) {
  std::string sql = std::string("SELECT t.id, t.name, t.desc, (SELECT COUNT(*) FROM set_tags st WHERE "
                                "st.tag_id = t.id) FROM tags t JOIN ") +
                    table + " x ON x.tag_id = t.id WHERE x." + column + " = ? ORDER BY t.name";
  auto rows = db.prepare(sql).with(id);
  Json tags = Json::array();
  while (rows.step())
    tags.push_back({{"id", rows.integer(0)}, {"count", rows.integer(3)}, {"desc", rows.text(2)},
                    {"name", rows.text(1)}});
  return tags;
}

// A courses row in memory. exampleSet is 0 when the column is NULL.
struct CourseRow {
  std::int64_t id = 0;
  std::string kind, name, desc, picture, certificate;
  bool restricted = false;
  std::int64_t exampleSet = 0;
};

// Finds a course of whatever kind, restricted or not; filtering by these is left to the callers.
std::optional<CourseRow> loadCourse(Database &db, std::int64_t id) {
  auto s = db.prepare("SELECT id, kind, name, desc, picture, certificate, restricted, example_set "
                      "FROM courses WHERE id = ?")
               .with(id);
  if (!s.step())
    return std::nullopt;
  // Aggregate initialisation follows the member order of CourseRow, so the SELECT above, these
  // indexes and the struct have to stay in step.
  return CourseRow{s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5),
                   s.integer(6) != 0, s.isNull(7) ? 0 : s.integer(7)};
}

// Ids of the course's lessons that are not deleted, in course order; lessons with equal positions
// fall back to id order. Private lessons are included, so callers check canSee.
std::vector<std::int64_t> courseSets(Database &db, std::int64_t courseId) {
  auto rows = db.prepare("SELECT id FROM sets WHERE course_id = ? AND deleted = 0 ORDER BY position, id")
                  .with(courseId);
  std::vector<std::int64_t> out;
  while (rows.step())
    out.push_back(rows.integer(0));
  return out;
}

// The summary of a course used in lists and as the base of the detailed view. One picture value
// fills both "image" and "smallImage".
Json packageJson(Service &service, const CourseRow &course, const Caller &caller,
                 const std::vector<int> &sizes, bool mapPictures) {
  Database &db = service.db;
  // The join repeats a lesson once for each flashcard, hence DISTINCT for lessons. The left join
  // keeps empty lessons with a NULL f.id, which COUNT(f.id) skips. Two lessons with 3 and 0
  // flashcards give four rows, counted as 2 lessons and 3 flashcards.
  auto counts = db.prepare("SELECT COUNT(DISTINCT s.id), COUNT(f.id) FROM sets s LEFT JOIN flashcards f "
                           "ON f.set_id = s.id WHERE s.course_id = ? AND s.deleted = 0")
                    .with(course.id);
  // An aggregate without GROUP BY yields one row even for a course with no lessons, so the result
  // needs no check.
  counts.step();
  // Guests are never shown as joined, and for them the folder query is not run.
  bool inFolder = caller.signedIn() &&
                  db.prepare("SELECT 1 FROM folders WHERE user_id = ? AND course_id = ?")
                      .with(caller.userId, course.id)
                      .step();
  Json picture = service.picture(course.picture, sizes, mapPictures);
  return Json{{"id", course.id},
              {"name", course.name},
              {"desc", course.desc},
              {"image", picture},
              {"smallImage", picture},
              {"restricted", course.restricted},
              {"set_count", counts.integer(0)},
              {"flashcards_count", counts.integer(1)},
              {"url", service.base + "/courses/" + std::to_string(course.id)},
              {"inFolder", inFolder}};
}

// Extends the summary with lessons, tags, the certificate picture and an optional example lesson.
// sizes must not be empty, since back() is read.
Json packageDetailsJson(Service &service, const CourseRow &course, const Caller &caller,
                        const std::vector<int> &sizes) {
  Json out = packageJson(service, course, caller, sizes, true);
  out["certificationImage"] = service.picture(course.certificate, {sizes.back()}, false);
  Json sets = Json::array();
  // Lessons the caller may not see are left out, so this list can be shorter than "set_count",
  // which counts private lessons too.
  for (std::int64_t id : courseSets(service.db, course.id))
    if (auto set = loadSet(service.db, id); set && canSee(*set, caller))
      sets.push_back(setJson(service, *set, caller, sizes, true));
  out["sets"] = std::move(sets);
  out["tags"] = tagsOf(service.db, "course_tags", "course_id", course.id);
  // The key is added only when the example lesson loads and is visible; otherwise it is absent
  // rather than null.
  if (auto example = loadSet(service.db, course.exampleSet); example && canSee(*example, caller))
    out["exampleSet"] = setJson(service, *example, caller, {sizes.back()}, false);
  return out;
}

// Loads a course or ends the request with 404. It accepts the tutorial and restricted courses as
// well, so a caller that wants ordinary courses must check kind itself, as enrol does.
CourseRow listedCourse(Service &service, std::int64_t id) {
  auto course = loadCourse(service.db, id);
  if (!course)
    notFound("Course");
  return *course;
}

// Courses offered in lists: not the tutorial, restricted ones only when all are asked for.
std::vector<CourseRow> offeredCourses(Database &db, bool all) {
  // The flag is bound as a value: when true it makes the bracket hold for each row, when false
  // only unrestricted courses pass.
  auto rows = db.prepare("SELECT id FROM courses WHERE kind = 'course' AND (restricted = 0 OR ?) "
                         "ORDER BY position, id")
                  .with(all);
  std::vector<std::int64_t> ids;
  while (rows.step())
    ids.push_back(rows.integer(0));
  std::vector<CourseRow> out;
  // Dereferenced without a check because the ids were just read from the same table and the
  // caller's lock keeps the rows in place.
  for (auto id : ids)
    out.push_back(*loadCourse(db, id));
  return out;
}

// Cuts a page out of a list already in memory. Limit 0 means no limit, and an offset past the end
// gives no items. The count stays that of the whole list: 5 items with limit 2 and offset 4 give
// one item and count 5.
Json pageOf(const std::vector<Json> &all, std::uint32_t limit, std::uint32_t offset) {
  Json items = Json::array();
  for (std::size_t i = offset; i < all.size() && (limit == 0 || items.size() < limit); ++i)
    items.push_back(all[i]);
  return page(std::move(items), all.size(), limit, offset);
}

// One page of the lessons matching a query and a tag: public ones and the caller's own (only
// these with `ownOnly`), and how many match in all. The matching runs in the database.
std::pair<std::vector<SetRow>, std::size_t> searchSets(Database &db, const Caller &caller, const std::string &query,
                                                       const std::string &tag, bool ownOnly, std::uint32_t limit,
                                                       std::uint32_t offset) {
  // Shared by the counting and the fetching query so that both match the same rows; the numbered
  // parameters let one value be used several times. COALESCE is needed because joining with NULL
  // would make the whole text NULL. The line feeds between fields stop a one-line query from
  // matching across the end of one field and the start of the next.
  const std::string where =
      " FROM sets s WHERE s.deleted = 0 AND (s.private = 0 OR s.owner_id = ?1) AND (?4 = 0 OR s.owner_id = ?1)"
      " AND (?2 = '' OR instr(fold(COALESCE(s.name, '') || char(10) || COALESCE(s.short_name, '') || char(10) ||"
      " COALESCE(s.desc, '')), ?2) > 0)"
      " AND (?3 = '' OR EXISTS (SELECT 1 FROM set_tags st JOIN tags t ON t.id = st.tag_id"
      " WHERE st.set_id = s.id AND t.name = ?3))";
  // The query is folded here and the columns by fold in SQL, so both must fold alike for a match.
  // The tag is compared exactly, without folding.
  std::string folded = foldCase(query);
  auto count = db.prepare("SELECT COUNT(*)" + where).with(caller.userId, folded, tag, ownOnly);
  count.step();
  std::string columns = std::string(kSetColumns);
  // Gives each column the table alias: "id, name" becomes "s.id, s.name", the first prefix coming
  // from the SELECT text. Ordering by id keeps the order of rows fixed from page to page.
  auto rows = db.prepare("SELECT s." + std::regex_replace(columns, std::regex(", "), ", s.") + where +
                         " ORDER BY s.id LIMIT ?5 OFFSET ?6")
                  .with(caller.userId, folded, tag, ownOnly, static_cast<std::int64_t>(limit),
                        static_cast<std::int64_t>(offset));
  std::vector<SetRow> out;
  while (rows.step())
    out.push_back(readSet(rows));
  return {std::move(out), static_cast<std::size_t>(count.integer(0))};
}

// A page asked for with limit 0 ("all") still has a bound.
constexpr std::uint32_t kLargestPage = 200;

// Answers both the open search and the caller's own lessons; ownOnly is the sole difference
// between the two routes.
void searchSetsRoute(Service &service, const httplib::Request &request, httplib::Response &response,
                     const Caller &caller, bool ownOnly) {
  Params params(request);
  std::string query = params.text("query", 200).value_or("");
  std::string tag = params.text("tag", 100).value_or("");
  std::uint32_t limit = params.number("limit", 20, kLargestPage), offset = params.number("offset", 0);
  auto sizes = params.imageSizes(180);
  // Held until the reply is built, because setJson runs several more queries for each lesson.
  auto lock = service.db.lock();
  // Limit 0 fetches at most kLargestPage rows, while the reply still echoes the 0 that was asked
  // for. The count tells the client whether more remain.
  auto [sets, count] = searchSets(service.db, caller, query, tag, ownOnly, limit == 0 ? kLargestPage : limit, offset);
  Json items = Json::array();
  for (const auto &set : sets)
    items.push_back(setJson(service, set, caller, sizes, false));
  replyJson(response, page(std::move(items), count, limit, offset));
}

// Gathers names of public lessons, unrestricted courses and dictionary words, removes duplicates,
// and ranks them by where the query occurs.
void suggestions(Service &service, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::string query = foldCase(params.text("query", 200).value_or(""));
  std::uint32_t limit = params.number("limit", 10, 100);
  if (limit == 0)
    limit = 10;
  Json out = Json::array();
  // An empty text is found at position 0 of each string, so without this exit all candidates would
  // count as a match.
  if (query.empty()) {
    replyJson(response, out);
    return;
  }
  std::vector<std::string> candidates;
  {
    // Names that start with the query, then those that hold it; each query has its bound.
    auto lock = service.db.lock();
    // instr counts from 1, so "= 1" selects names that begin with the query and "> 1" those that
    // hold it further in. Each pass reads up to four times the limit, 40 rows for a limit of 10,
    // which leaves room for names dropped later as duplicates. Lessons come before courses through
    // k.
    for (const char *test : {"= 1", "> 1"}) {
      auto rows = service.db.prepare(std::string("SELECT name FROM (SELECT id, 0 AS k, name FROM sets WHERE deleted = 0 "
                                                 "AND private = 0 UNION ALL SELECT id, 1, name FROM courses WHERE "
                                                 "kind = 'course' AND restricted = 0) WHERE instr(fold(name), ?) ") +
                                     test + " ORDER BY k, id LIMIT ?")
                      .with(query, static_cast<std::int64_t>(limit) * 4);
      while (rows.step())
        candidates.push_back(rows.text(0));
    }
  }
  // Runs after the block above has released the lock, as it reads no database rows. Words join the
  // end of the list, so at equal rank lesson and course names come first.
  for (const auto &entry : service.content.dictionary)
    for (const auto &[lang, word] : entry.words)
      candidates.push_back(word);
  // Texts that start with the query first, then those that hold it.
  std::vector<std::string> starts, holds;
  // Holds folded texts, so of several spellings that fold alike only the first one met is
  // suggested, in its own spelling.
  std::set<std::string> seen;
  for (const auto &c : candidates) {
    std::string folded = foldCase(c);
    if (!seen.insert(folded).second)
      continue;
    auto at = folded.find(query);
    if (at == 0)
      starts.push_back(c);
    else if (at != std::string::npos)
      holds.push_back(c);
  }
  // The second list only fills what the first leaves free: with limit 10, 8 starting matches and 5
  // others, the reply holds the 8 and then 2.
  for (auto *list : {&starts, &holds})
    for (const auto &c : *list)
      if (out.size() < limit)
        out.push_back(c);
  replyJson(response, out);
}

// Each language gets its picture in the first requested size only, so the list of sizes must not
// be empty.
void languages(Service &service, const httplib::Request &request, httplib::Response &response) {
  auto sizes = Params(request).imageSizes(64);
  auto lock = service.db.lock();
  auto rows = service.db.prepare("SELECT code, name, picture, popular, name_pl FROM languages ORDER BY position");
  Json out = Json::array();
  while (rows.step())
    out.push_back({{"code", rows.text(0)},
                   {"name", rows.text(1)},
                   {"image", service.picture(rows.text(2), {sizes.front()}, false)},
                   {"popular", rows.integer(3) != 0},
                   {"name_pl", rows.text(4)}});
  replyJson(response, out);
}

// Lists categories with their tags. The outer query stays open while a fresh tag query runs for
// each category. A category without tags is still listed, with an empty array.
void categories(Service &service, httplib::Response &response) {
  auto lock = service.db.lock();
  auto rows = service.db.prepare("SELECT id, name, desc FROM categories ORDER BY position");
  Json out = Json::array();
  while (rows.step()) {
    auto tags = service.db.prepare("SELECT t.id, t.name, t.desc, (SELECT COUNT(*) FROM set_tags st "
                                   "WHERE st.tag_id = t.id) FROM tags t WHERE t.category_id = ? ORDER BY t.name")
                    .with(rows.integer(0));
    Json tagList = Json::array();
    while (tags.step())
      tagList.push_back({{"id", tags.integer(0)}, {"count", tags.integer(3)}, {"desc", tags.text(2)},
                         {"name", tags.text(1)}});
    out.push_back({{"id", rows.integer(0)}, {"name", rows.text(1)}, {"desc", rows.text(2)},
                   {"tags", std::move(tagList)}});
  }
  replyJson(response, out);
}

// One page of a lesson's comments, oldest id first.
void comments(Service &service, const httplib::Request &request, httplib::Response &response,
              const Caller &caller) {
  std::int64_t id = pathId(request, 1);
  Params params(request);
  std::uint32_t limit = params.number("limit", 0, 1000), offset = params.number("offset", 0);
  auto lock = service.db.lock();
  // Called for its check alone: a missing or hidden lesson ends the request with 404 before any
  // comment is read.
  visibleSet(service, id, caller);
  auto count = service.db.prepare("SELECT COUNT(*) FROM comments WHERE set_id = ?").with(id);
  count.step();
  // SQL would take LIMIT 0 as no rows, so 0 is turned into 1000 here, while the reply echoes the
  // 0.
  auto rows = service.db.prepare("SELECT c.id, c.user_id, u.name, c.created, c.text FROM comments c JOIN users u "
                                 "ON u.id = c.user_id WHERE c.set_id = ? ORDER BY c.id LIMIT ? OFFSET ?")
                  .with(id, static_cast<std::int64_t>(limit == 0 ? 1000 : limit), static_cast<std::int64_t>(offset));
  Json items = Json::array();
  while (rows.step())
    items.push_back({{"id", rows.integer(0)},
                     {"author", {{"id", rows.integer(1)}, {"name", rows.text(2)}}},
                     {"create", formatTime(rows.integer(3))},
                     {"text", rows.text(4)}});
  replyJson(response, page(std::move(items), static_cast<std::size_t>(count.integer(0)), limit, offset));
}

// Lets a signed-in caller comment on any lesson they can see, not just their own.
void addComment(Service &service, const httplib::Request &request, httplib::Response &response,
                const Caller &caller) {
  std::int64_t id = pathId(request, 1);
  std::string text = Params(request).required("text", 2000);
  // One lock covers the check, the insert and lastInsertId, so an insert by another request cannot
  // slip in between and change the id returned.
  auto lock = service.db.lock();
  visibleSet(service, id, caller);
  service.db.prepare("INSERT INTO comments(set_id, user_id, text, created) VALUES(?, ?, ?, ?)")
      .with(id, caller.userId, text, nowSeconds())
      .run();
  replyJson(response, Json{{"id", service.db.lastInsertId()}});
}

// Lists courses, or with proposals only those not yet joined. The joined ones are removed before
// paging, so the count and offset refer to the filtered list; a guest has joined none and gets
// them all.
void packages(Service &service, const httplib::Request &request, httplib::Response &response,
              const Caller &caller, bool proposals) {
  Params params(request);
  std::uint32_t limit = params.number("limit", 0, 200), offset = params.number("offset", 0);
  bool all = params.flag("all");
  auto sizes = params.imageSizes(180);
  auto lock = service.db.lock();
  std::vector<Json> items;
  for (const auto &course : offeredCourses(service.db, all)) {
    Json json = packageJson(service, course, caller, sizes, !proposals);
    // Proposals are the courses the learner has not joined yet.
    if (proposals && json["inFolder"].get<bool>())
      continue;
    items.push_back(std::move(json));
  }
  replyJson(response, pageOf(items, limit, offset));
}

// Joins a course by giving the caller a folder tied to it. Repeating the request is harmless: the
// existing folder's id comes back and no second row is added. The lock spans the lookup and the
// insert, so two simultaneous requests cannot both find nothing.
void enrol(Service &service, const httplib::Request &request, httplib::Response &response,
           const Caller &caller) {
  std::int64_t id = pathId(request, 1);
  Database &db = service.db;
  auto lock = db.lock();
  CourseRow course = listedCourse(service, id);
  // The tutorial can be loaded by id but not joined; it answers as if it did not exist.
  if (course.kind != "course")
    notFound("Course");
  auto existing = db.prepare("SELECT id FROM folders WHERE user_id = ? AND course_id = ?").with(caller.userId, id);
  if (existing.step()) {
    replyJson(response, Json{{"id", existing.integer(0)}});
    return;
  }
  // Places the new folder last. Without folders MAX is NULL, so COALESCE makes the first position
  // 1; with positions 1, 2 and 5 the next is 6.
  auto next = db.prepare("SELECT COALESCE(MAX(position), 0) + 1 FROM folders WHERE user_id = ?").with(caller.userId);
  next.step();
  // Name and picture are copied from the course as they are at the time of joining.
  db.prepare("INSERT INTO folders(user_id, name, type, course_id, picture, position) VALUES(?, ?, 'course', ?, ?, ?)")
      .with(caller.userId, course.name, id, course.picture, next.integer(0))
      .run();
  replyJson(response, Json{{"id", db.lastInsertId()}});
}

} // namespace

// A deleted lesson counts as missing. Visibility is not checked here, so pair this with canSee or
// use visibleSet.
std::optional<SetRow> loadSet(Database &db, std::int64_t id) {
  auto s = db.prepare(std::string("SELECT ") + kSetColumns + " FROM sets WHERE id = ? AND deleted = 0").with(id);
  if (!s.step())
    return std::nullopt;
  return readSet(s);
}

// Only the private flag hides a lesson; restricted plays no part. The signedIn test keeps a guest
// from matching an owner by id alone.
bool canSee(const SetRow &set, const Caller &caller) {
  return !set.isPrivate || (caller.signedIn() && set.ownerId == caller.userId);
}

// Gives the same 404 for a missing lesson and for someone else's private one, so the reply does
// not tell them apart.
SetRow visibleSet(Service &service, std::int64_t id, const Caller &caller) {
  auto set = loadSet(service.db, id);
  if (!set || !canSee(*set, caller))
    notFound("Lesson");
  return *set;
}

// For changes reserved to the owner. Another person's private lesson gives 404 through visibleSet,
// while their public one, whose existence is no secret, gives the forbidden reply.
SetRow ownedSet(Service &service, std::int64_t id, const Caller &caller) {
  SetRow set = visibleSet(service, id, caller);
  if (!caller.signedIn() || set.ownerId != caller.userId)
    forbidden("This lesson belongs to someone else.");
  return set;
}

// Flashcards in lesson order, with id settling equal positions. An unknown or empty lesson gives
// an empty list.
std::vector<FlashcardRow> flashcardsOf(Database &db, std::int64_t setId) {
  auto rows = db.prepare(std::string("SELECT ") + kFlashcardColumns +
                         " FROM flashcards WHERE set_id = ? ORDER BY position, id")
                  .with(setId);
  std::vector<FlashcardRow> out;
  while (rows.step())
    out.push_back(readFlashcard(rows));
  return out;
}

// Looks only at the flashcard itself. Whether its lesson is deleted or private is not checked, so
// the routes below follow it with visibleSet on setId.
std::optional<FlashcardRow> loadFlashcard(Database &db, std::int64_t id) {
  auto s = db.prepare(std::string("SELECT ") + kFlashcardColumns + " FROM flashcards WHERE id = ?").with(id);
  if (!s.step())
    return std::nullopt;
  return readFlashcard(s);
}

// Guests all map to one shared user, so the progress figures they see are common to them.
std::int64_t learnerId(Service &service, const Caller &caller) {
  return caller.signedIn() ? caller.userId : service.guestId;
}

// An unknown user still yields an object with id and an empty name, but without the other keys. A
// user who has not visited yet has an empty "lastvisit".
Json userJson(Database &db, std::int64_t userId) {
  auto s = db.prepare("SELECT id, name, created, lastvisit FROM users WHERE id = ?").with(userId);
  if (!s.step())
    return Json{{"id", userId}, {"name", ""}};
  return Json{{"id", s.integer(0)},
              {"name", s.text(1)},
              {"create", formatTime(s.integer(2))},
              {"lastvisit", s.isNull(3) ? "" : formatTime(s.integer(3))},
              {"rank", 0}};
}

// The common envelope for paged replies. count is the total of matches, not the number of items in
// this page.
Json page(Json items, std::size_t count, std::uint32_t limit, std::uint32_t offset) {
  return Json{{"count", count}, {"limit", limit}, {"offset", offset}, {"items", std::move(items)}};
}

// The summary of a lesson as the caller sees it, with progress figures for the learner. It runs
// several queries for each lesson, so the cost of a list grows with its length.
Json setJson(Service &service, const SetRow &set, const Caller &caller, const std::vector<int> &sizes,
             bool mapPictures) {
  Database &db = service.db;
  // The user test belongs in the ON clause: in WHERE it would drop flashcards without progress,
  // which are the ones counted as remaining. With 5 flashcards, 2 of them with progress and 1 of
  // those hard, remaining is 3 and hard is 1. With no flashcards the count is 0 and the sums are
  // NULL.
  auto counts = db.prepare("SELECT COUNT(*), SUM(p.flashcard_id IS NULL), SUM(COALESCE(p.hard, 0)), "
                           "SUM(f.q_picture <> '' OR f.a_picture <> ''), SUM(f.q_examples <> '[]') "
                           "FROM flashcards f LEFT JOIN progress p ON p.flashcard_id = f.id AND p.user_id = ? "
                           "WHERE f.set_id = ?")
                    .with(learnerId(service, caller), set.id);
  counts.step();
  bool hasSound = false;
  auto texts = db.prepare("SELECT q_text FROM flashcards WHERE set_id = ?").with(set.id);
  // Stops at the first question text that has a recording, as one is enough for the flag.
  while (!hasSound && texts.step())
    hasSound = !service.content.recordingFor(set.qLang, texts.text(0)).empty();
  // "approved" means that the lesson belongs to a course, and "fromPackage" carries that course's
  // id or 0. The labels repeat the language codes, and an empty short name is replaced by the full
  // name.
  return Json{{"id", set.id},
              {"name", set.name},
              {"desc", set.desc},
              {"author", userJson(db, set.authorId)},
              {"owner", userJson(db, set.ownerId)},
              {"private", set.isPrivate},
              {"restricted", set.restricted},
              {"create_time", formatTime(set.created)},
              {"update_time", formatTime(set.updated)},
              {"flashcards_count", counts.integer(0)},
              {"q_lang", set.qLang},
              {"q_label", set.qLang},
              {"a_lang", set.aLang},
              {"a_label", set.aLang},
              {"approved", set.courseId != 0},
              {"has_sound", hasSound},
              {"has_images", counts.integer(3) > 0},
              {"has_examples", counts.integer(4) > 0},
              {"url", service.base + "/sets/" + std::to_string(set.id)},
              {"image", service.picture(set.picture, sizes, mapPictures)},
              {"fromPackage", set.courseId},
              {"remaining", counts.integer(1)},
              {"hard", counts.integer(2)},
              {"shortName", set.shortName.empty() ? set.name : set.shortName}};
}

// Both sides share doneToday and the sizes but use their own language. "answers" is an array that
// holds exactly one side.
Json flashcardJson(Service &service, const FlashcardRow &card, const SetRow &set,
                   const std::vector<int> &sizes, bool mapPictures, bool doneToday) {
  return Json{{"id", card.id},
              {"question", sideJson(service, set.qLang, card.qText, card.qHint, card.qExamples, card.qPicture,
                                    sizes, mapPictures, doneToday)},
              {"answers", Json::array({sideJson(service, set.aLang, card.aText, card.aHint, card.aExamples,
                                                card.aPicture, sizes, mapPictures, doneToday)})},
              {"from", set.name}};
}

// The full lesson: summary, flashcards and tags. mapPictures is off for the lesson's own picture
// and on for those of its flashcards, and doneToday is false throughout, since no schedule is
// consulted here.
Json setWithDetailsJson(Service &service, const SetRow &set, const Caller &caller,
                        const std::vector<int> &sizes) {
  Json out = setJson(service, set, caller, sizes, false);
  Json cards = Json::array();
  for (const auto &card : flashcardsOf(service.db, set.id))
    cards.push_back(flashcardJson(service, card, set, sizes, true, false));
  out["flashcards"] = std::move(cards);
  out["tags"] = tagsOf(service.db, "set_tags", "set_id", set.id);
  return out;
}

// Binds paths to handlers. The lambdas keep a reference to the router's service, so that service
// must outlive the registered routes. The digit group in a pattern is what pathId reads as number
// 1.
void registerLibraryRoutes(Router &router) {
  Service &s = router.service;
  router.get("/api/search/suggest", Access::Open,
             [&s](const auto &rq, auto &rs, const Caller &) { suggestions(s, rq, rs); });
  router.get("/api/sets", Access::Open,
             [&s](const auto &rq, auto &rs, const Caller &c) { searchSetsRoute(s, rq, rs, c, false); });
  // Cannot clash with the lesson route below, whose pattern accepts digits only.
  router.get("/api/sets/my", Access::Token,
             [&s](const auto &rq, auto &rs, const Caller &c) { searchSetsRoute(s, rq, rs, c, true); });
  router.get(R"(/api/sets/(\d+))", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto sizes = Params(rq).imageSizes(360);
    auto lock = s.db.lock();
    replyJson(rs, setWithDetailsJson(s, visibleSet(s, pathId(rq, 1), c), c, sizes));
  });
  router.get(R"(/api/sets/(\d+)/comments)", Access::Token,
             [&s](const auto &rq, auto &rs, const Caller &c) { comments(s, rq, rs, c); });
  router.post(R"(/api/sets/(\d+)/comments)", Access::Token,
              [&s](const auto &rq, auto &rs, const Caller &c) { addComment(s, rq, rs, c); });
  router.get("/api/tag/categories", Access::Token,
             [&s](const auto &, auto &rs, const Caller &) { categories(s, rs); });
  router.get("/api/data/langs", Access::Token,
             [&s](const auto &rq, auto &rs, const Caller &) { languages(s, rq, rs); });
  router.get("/api/packages", Access::Open,
             [&s](const auto &rq, auto &rs, const Caller &c) { packages(s, rq, rs, c, false); });
  router.get("/api/packages/proposals", Access::Open,
             [&s](const auto &rq, auto &rs, const Caller &c) { packages(s, rq, rs, c, true); });
  router.get("/api/packages/tutorial", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto sizes = Params(rq).imageSizes(360);
    auto lock = s.db.lock();
    // The tutorial is found by kind rather than by a fixed id, and the first such row is used.
    auto id = s.db.prepare("SELECT id FROM courses WHERE kind = 'tutorial'");
    if (!id.step())
      notFound("Tutorial");
    replyJson(rs, packageDetailsJson(s, listedCourse(s, id.integer(0)), c, sizes));
  });
  router.get(R"(/api/packages/(\d+))", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto sizes = Params(rq).imageSizes(360);
    auto lock = s.db.lock();
    replyJson(rs, packageDetailsJson(s, listedCourse(s, pathId(rq, 1)), c, sizes));
  });
  router.post(R"(/api/packages/(\d+)/join)", Access::Token,
              [&s](const auto &rq, auto &rs, const Caller &c) { enrol(s, rq, rs, c); });
  router.get(R"(/api/flashcards/(\d+))", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    auto card = loadFlashcard(s.db, pathId(rq, 1));
    if (!card)
      notFound("Flashcard");
    // A flashcard is as visible as its lesson: one from another person's private lesson ends in
    // 404 here.
    SetRow set = visibleSet(s, card->setId, c);
    replyJson(rs, flashcardJson(s, *card, set, {360}, false, false));
  });
  router.post(R"(/api/flashcards/(\d+)/errors)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    std::string text = Params(rq).required("text", 20000);
    auto lock = s.db.lock();
    auto card = loadFlashcard(s.db, pathId(rq, 1));
    if (!card)
      notFound("Flashcard");
    // The returned lesson is not needed; the call rejects reports on flashcards the caller cannot
    // see.
    visibleSet(s, card->setId, c);
    s.db.prepare("INSERT INTO reports(user_id, kind, flashcard_id, text, created) VALUES(?, 'flashcard', ?, ?, ?)")
        .with(c.userId, card->id, text, nowSeconds())
        .run();
    replyJson(rs, Json{{"id", s.db.lastInsertId()}, {"status", "received"}});
  });
  router.post("/api/errors", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    Params params(rq);
    std::string text = params.required("text", 200000);
    auto type = params.text("type", 50).value_or("");
    // Stays optional and is passed on as such, whereas a missing type becomes an empty text.
    auto typeId = params.text("type_id", 200);
    auto lock = s.db.lock();
    s.db.prepare("INSERT INTO reports(user_id, kind, type, type_id, text, created) VALUES(?, 'error', ?, ?, ?, ?)")
        .with(c.userId, type, typeId, text, nowSeconds())
        .run();
    replyJson(rs, Json{{"id", s.db.lastInsertId()}});
  });
}

} // namespace service
