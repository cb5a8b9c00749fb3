/*
 * Serves the learning side of the API: folders of lessons, the day's flashcards in a folder, and
 * the answers that move a flashcard from box to box. For reading, analyse() joins a folder's
 * visible sets with the learner's progress into a FolderState, from which folderJson() takes its
 * counts and flashcardList() its lists. For writing, single and batched answers both go through
 * takeAnswer(), which validates, drops repeats and calls applyAnswer() to update the progress row.
 * The helpers take no lock themselves: the route handlers hold the database lock around them, and
 * the answer handlers open a transaction as well.
 */
#include "Learning.h"

#include "Router.h"
#include "Time.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace service {
namespace {

// Days until a flashcard comes back after a right answer, by its box.
constexpr std::int64_t kIntervals[] = {0, 1, 3, 7, 14, 30, 60};
// The last index of kIntervals. The two must change together, because applyAnswer() uses the box
// as an index.
constexpr int kTopBox = 6;

// One learner's standing with one flashcard, with days as whole day numbers. A wrong answer sets
// `hard`, and right answers do not clear it.
struct Progress {
  int box = 0;
  std::int64_t dueDay = 0, lastDay = 0, firstDay = 0;
  bool hard = false;
};

// `progress` is null for a flashcard that has not been answered yet. `done` and `due` exclude each
// other; with progress and neither set, the flashcard is waiting for a later day.
struct Card {
  FlashcardRow row;
  const SetRow *set = nullptr;
  const Progress *progress = nullptr;
  bool done = false; // answered today and not due again today
  bool due = false;  // in learning and due
};

// Everything the counts and the lists of one folder follow from.
struct FolderState {
  // Cards point into `sets` and `progress`, so neither may be changed once cards exist. Moving the
  // whole state keeps those pointers good; the cards of a copy would still point into the
  // original.
  std::vector<SetRow> sets;
  std::unordered_map<std::int64_t, Progress> progress;
  std::vector<Card> cards;
  std::vector<std::size_t> today; // indexes into cards: done ones, due ones, then the new ones of today
  std::size_t done = 0, due = 0, fresh = 0, inLearning = 0, hard = 0;
};

// Sorts the folder's flashcards into done, due, new and waiting, and builds the day's list from
// the first three. Progress is that of the folder's owner, while the caller decides which sets are
// visible.
FolderState analyse(Service &service, const FolderRow &folder, const Caller &caller) {
  FolderState state;
  Database &db = service.db;
  state.sets = folderSets(service, folder, caller);
  // Reads the learner's progress in one query and looks flashcards up in the map, rather than
  // querying once per flashcard.
  auto rows = db.prepare("SELECT flashcard_id, box, due_day, last_day, first_day, hard FROM progress WHERE user_id = ?")
                  .with(folder.userId);
  while (rows.step())
    state.progress[rows.integer(0)] =
        Progress{static_cast<int>(rows.integer(1)), rows.integer(2), rows.integer(3), rows.integer(4),
                 rows.integer(5) != 0};
  std::int64_t day = today();
  std::set<std::int64_t> seen;
  std::size_t introducedToday = 0;
  std::vector<std::size_t> dueCards, newCards;
  for (const auto &set : state.sets) {
    for (auto &row : flashcardsOf(db, set.id)) {
      // A flashcard id met again is skipped, so it counts once in the totals and lists.
      if (!seen.insert(row.id).second)
        continue;
      Card card{std::move(row), &set};
      if (auto it = state.progress.find(card.row.id); it != state.progress.end()) {
        card.progress = &it->second;
        // Due is tested first: a flashcard answered wrongly today has today as its due day, so it
        // is due and not done although lastDay is today. After a right answer the due day lies
        // ahead and it counts as done.
        card.due = it->second.dueDay <= day;
        card.done = !card.due && it->second.lastDay == day;
        ++state.inLearning;
        state.hard += it->second.hard ? 1 : 0;
        // Counts flashcards of this folder alone, so the daily allowance of new ones is worked out
        // per folder.
        introducedToday += it->second.firstDay == day ? 1 : 0;
      }
      // The position the card is about to take in `cards`. The lists keep indexes because the
      // vector may move its elements as it grows.
      std::size_t index = state.cards.size();
      if (card.done)
        state.today.push_back(index);
      else if (card.due)
        dueCards.push_back(index);
      else if (!card.progress)
        newCards.push_back(index);
      state.cards.push_back(std::move(card));
    }
  }
  // Longest overdue first; the stable sort keeps the folder's order among equal days. The pointer
  // is not null here, since `due` is set just for cards with progress.
  std::stable_sort(dueCards.begin(), dueCards.end(), [&](std::size_t a, std::size_t b) {
    return state.cards[a].progress->dueDay < state.cards[b].progress->dueDay;
  });
  // Compared before subtracting because the values are unsigned and would wrap below zero. If
  // newPerDay is 10 and 4 were introduced today, 6 more are allowed; with 12 introduced, none.
  std::size_t allowance = introducedToday >= static_cast<std::size_t>(service.options.newPerDay)
                              ? 0
                              : service.options.newPerDay - introducedToday;
  // Must be read before the due and new ones are appended: at this point the list holds the done
  // ones alone.
  state.done = state.today.size();
  state.due = dueCards.size();
  state.fresh = std::min(allowance, newCards.size());
  state.today.insert(state.today.end(), dueCards.begin(), dueCards.end());
  // The first `fresh` new cards in folder order; `fresh` is capped by their number, so the range
  // stays inside the vector.
  state.today.insert(state.today.end(), newCards.begin(), newCards.begin() + static_cast<long>(state.fresh));
  return state;
}

// Takes its numbers from one analyse() call, so they agree with each other. With 50 flashcards, 30
// of them in learning, `remaining` is 20. `sizes` must not be empty, since its first entry picks
// the image.
Json folderJson(Service &service, const FolderRow &folder, const Caller &caller, const std::vector<int> &sizes) {
  FolderState state = analyse(service, folder, caller);
  std::size_t all = state.cards.size();
  return Json{{"id", folder.id},
              {"name", folder.name},
              {"desc", folder.desc},
              {"type", folder.type},
              {"all", all},
              {"hard", state.hard},
              {"image", service.picture(folder.picture, {sizes.front()}, false)},
              {"course", folder.courseId},
              {"newToday", state.fresh},
              {"forToday", state.done + state.due + state.fresh},
              {"doneToday", state.done},
              {"remainingToday", state.due + state.fresh},
              {"inLearning", state.inLearning},
              {"remaining", all - state.inLearning}};
}

// A folder without a course has NULL in course_id, which becomes 0 here.
std::optional<FolderRow> loadFolder(Database &db, std::int64_t id) {
  auto s = db.prepare("SELECT id, user_id, name, desc, type, course_id, picture FROM folders WHERE id = ?").with(id);
  if (!s.step())
    return std::nullopt;
  return FolderRow{s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4),
                   s.isNull(5) ? 0 : s.integer(5), s.text(6)};
}

// Collects the ids first and loads each folder after. The result is dereferenced without a test,
// so the caller must hold the lock that keeps folders from vanishing in between.
std::vector<FolderRow> foldersOf(Database &db, std::int64_t userId) {
  auto rows = db.prepare("SELECT id FROM folders WHERE user_id = ? ORDER BY position, id").with(userId);
  std::vector<std::int64_t> ids;
  while (rows.step())
    ids.push_back(rows.integer(0));
  std::vector<FolderRow> out;
  for (auto id : ids)
    out.push_back(*loadFolder(db, id));
  return out;
}

// Keeps only the keys the client asked for with "include", at every level of a flashcard page.
void applyInclude(Json &page, const std::optional<std::string> &include) {
  // Without the parameter the page stays whole.
  if (!include)
    return;
  std::set<std::string> keep;
  std::size_t start = 0;
  // Splits at the commas: "items,id" gives the keys "items" and "id". Names are compared exactly,
  // so a space after a comma becomes part of the key.
  while (start <= include->size()) {
    auto end = include->find(',', start);
    if (end == std::string::npos)
      end = include->size();
    keep.insert(include->substr(start, end - start));
    start = end + 1;
  }
  // erase() returns the iterator after the removed key, so the loop advances in one of two ways
  // and does not touch an erased element.
  auto filter = [&](Json &object) {
    for (auto it = object.begin(); it != object.end();)
      it = keep.count(it.key()) ? std::next(it) : object.erase(it);
  };
  // The page itself is filtered first, so a client has to name "items" as well to keep any
  // flashcards.
  filter(page);
  if (!page.contains("items"))
    return;
  for (auto &card : page["items"]) {
    filter(card);
    // Question and answers have the same shape; the nested "meta" is filtered too, provided "meta"
    // itself was asked for.
    auto side = [&](Json &s) {
      filter(s);
      if (s.contains("meta"))
        filter(s["meta"]);
    };
    if (card.contains("question"))
      side(card["question"]);
    if (card.contains("answers"))
      for (auto &a : card["answers"])
        side(a);
  }
}

enum class Listing { Today, All, Hard };

// Shared by the three list routes, which differ in the indexes they choose. Parameters are parsed
// before the lock is taken, so a bad request does not hold the database.
void flashcardList(Service &service, const httplib::Request &request, httplib::Response &response,
                   const Caller &caller, Listing listing) {
  Params params(request);
  std::uint32_t limit = params.number("limit", 0, 5000), offset = params.number("offset", 0);
  auto include = params.text("include", 1000);
  auto sizes = params.imageSizes(360);
  auto lock = service.db.read();
  FolderRow folder = callerFolder(service, pathId(request, 1), caller);
  FolderState state = analyse(service, folder, caller);
  std::vector<std::size_t> chosen;
  if (listing == Listing::Today) {
    chosen = state.today;
  } else {
    for (std::size_t i = 0; i < state.cards.size(); ++i)
      if (listing == Listing::All || (state.cards[i].progress && state.cards[i].progress->hard))
        chosen.push_back(i);
  }
  Json items = Json::array();
  // A limit of 0 means no limit. Of 25 chosen cards, offset 20 with limit 10 gives 5 items, while
  // the page still reports 25 in total; an offset past the end gives an empty list.
  for (std::size_t i = offset; i < chosen.size() && (limit == 0 || items.size() < limit); ++i) {
    const Card &card = state.cards[chosen[i]];
    items.push_back(flashcardJson(service, card.row, *card.set, sizes, true, card.done));
  }
  Json out = page(std::move(items), chosen.size(), limit, offset);
  applyInclude(out, include);
  replyJson(response, out);
}

// Built at the first call and shared afterwards; C++ makes that first construction happen once
// even when several threads arrive together.
const std::set<std::string> &modes() {
  static const std::set<std::string> m{"CHOOSE", "LOOKIN", "TEXT", "T_OR_F", "IFKNOW", "COPY"};
  return m;
}

// No moment a device sends lies this far out (in seconds, about year 5138); the bound keeps the
// arithmetic on moments inside 64 bits.
constexpr std::int64_t kLatestMoment = 100000000000;

// False for a missing, zero, negative or too distant moment, so after a true result the optional
// may be dereferenced.
bool sendingMoment(const std::optional<std::int64_t> &timestamp) {
  return timestamp && *timestamp > 0 && *timestamp <= kLatestMoment;
}

// How far the device's clock runs ahead of ours (behind when negative), from the moment the
// request says it was sent.
std::int64_t deviceSkew(std::int64_t timestamp) { return timestamp - nowSeconds(); }

// Checks one answer of a batch; gives its status text, and applies it when it is good. `skew` is
// how far the device's clock ran ahead when it sent the answer: the answer's moment is read on our
// clock, so that a device whose clock is wrong loses no answer.
std::string takeAnswer(Service &service, const Caller &caller, const Json &answer, const std::string &payload,
                       std::int64_t skew) {
  // Accepts 5 and 5.0 but not 5.5, as some clients write whole numbers as floats in JSON.
  auto whole = [](const Json &v) {
    return v.is_number_integer() || v.is_number_unsigned() || (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<std::int64_t>(v.get<double>())));
  };
  // A missing key reads as JSON null, which fails the type tests below and ends as "invalid"
  // instead of raising an error.
  const Json &id = answer.contains("id") ? answer["id"] : Json();
  const Json &note = answer.contains("note") ? answer["note"] : Json();
  const Json &mode = answer.contains("mode") ? answer["mode"] : Json();
  const Json &thinking = answer.contains("thinking") ? answer["thinking"] : Json();
  const Json &time = answer.contains("time") ? answer["time"] : Json();
  // Types are tested before values, because get() throws on a value of the wrong type. The ranges
  // are tested before the conversions to 64-bit integers below.
  if (!whole(id) || id.get<double>() <= 0 || id.get<double>() > 4294967295.0 || !whole(note) ||
      (note.get<std::int64_t>() != 0 && note.get<std::int64_t>() != 1) || !mode.is_string() ||
      !modes().count(mode.get<std::string>()) || !thinking.is_number() || thinking.get<double>() < 0 ||
      !whole(time) || time.get<double>() <= 0 || time.get<double>() > kLatestMoment)
    return "invalid";
  std::int64_t cardId = static_cast<std::int64_t>(id.get<double>());
  std::int64_t sent = static_cast<std::int64_t>(time.get<double>());
  // The payload has to be the id and the device's own time, such as "42_1700000000" for flashcard
  // 42. It uses the time before the skew is taken off, so an answer sent again later, with another
  // skew, has the same payload and is found as a duplicate.
  if (payload != std::to_string(cardId) + "_" + std::to_string(sent))
    return "invalid";
  // If the device says 1000 while our clock shows 940, the skew is 60, and an answer it dated 990
  // happened at 930 by our clock. Up to 600 seconds ahead of us is tolerated.
  std::int64_t at = sent - skew;
  if (at <= 0 || at > nowSeconds() + 600)
    return "invalid";
  Database &db = service.db;
  auto card = loadFlashcard(db, cardId);
  auto set = card ? loadSet(db, card->setId) : std::nullopt;
  // A flashcard that does not exist and one the caller may not see get the same status, so the
  // reply does not tell them apart.
  if (!set || !canSee(*set, caller))
    return "unknown_flashcard";
  if (!caller.signedIn())
    return "ignored"; // a guest's learning is not kept
  // Has to come before the insert and applyAnswer(), or a batch sent again after a lost reply
  // would move the flashcard a second time.
  auto seen = db.prepare("SELECT 1 FROM answers WHERE user_id = ? AND payload = ?").with(caller.userId, payload);
  if (seen.step())
    return "duplicate";
  // The values go in by position, so their order must match the columns of the table. The stored
  // moment is the one on our clock, next to the time of arrival.
  db.prepare("INSERT INTO answers VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
      .with(caller.userId, payload, cardId, note.get<std::int64_t>(), mode.get<std::string>(),
            static_cast<std::int64_t>(thinking.get<double>()), at, nowSeconds())
      .run();
  // The moment is capped at now, so an answer within the tolerated lead just before midnight is
  // not counted for tomorrow.
  applyAnswer(db, caller.userId, cardId, note.get<std::int64_t>() == 1, dayOf(std::min(at, nowSeconds())));
  return "ok";
}

// Replies with an object that maps each named payload to its status. A bad answer gets its own
// status and does not stop the others, so a device can drop what was taken.
void answerBatch(Service &service, const httplib::Request &request, httplib::Response &response,
                 const Caller &caller) {
  Params params(request);
  std::string text = params.text("answers", 1 << 20).value_or("");
  auto timestamp = params.optionalNumber("timestamp");
  Validation v;
  // With exceptions off, broken JSON gives a discarded value, which is not an array and so falls
  // into the first error below.
  Json answers = Json::parse(text, nullptr, false);
  if (!answers.is_array())
    v.add("answers", "Expected a JSON array of answers.");
  else if (answers.size() > 1000)
    v.add("answers", "At most 1000 answers per batch.");
  if (!sendingMoment(timestamp))
    v.add("timestamp", "Expected the moment of sending in seconds.");
  // check() must not return when an error was added, since the timestamp is dereferenced right
  // after it.
  v.check();
  const std::int64_t skew = deviceSkew(*timestamp);
  Json out = Json::object();
  auto lock = service.db.lock();
  // The whole batch is one transaction: if an exception cuts it short before the commit, no answer
  // of it is kept and the device can send it again.
  Database::Transaction tx(service.db);
  for (const auto &answer : answers) {
    // An answer without a payload cannot be named in the reply; it is skipped.
    if (!answer.is_object() || !answer.contains("payload") || !answer["payload"].is_string() ||
        answer["payload"].get<std::string>().size() > 64)
      continue;
    std::string payload = answer["payload"].get<std::string>();
    // A payload that appears twice in one batch is handled once and keeps its first status, rather
    // than having "ok" overwritten by "duplicate".
    if (!out.contains(payload))
      out[payload] = takeAnswer(service, caller, answer, payload, skew);
  }
  tx.commit();
  replyJson(response, out);
}

// Checks the form fields one by one to name the bad ones, then builds the same JSON and payload a
// batch would hold, so that takeAnswer() applies the same rules to both.
void answerOne(Service &service, const httplib::Request &request, httplib::Response &response,
               const Caller &caller) {
  Params params(request);
  std::int64_t id = pathId(request, 1);
  Validation v;
  auto note = params.optionalNumber("note");
  auto mode = params.text("mode", 10);
  auto thinking = params.optionalNumber("thinking");
  auto time = params.optionalNumber("time");
  if (!note || (*note != 0 && *note != 1))
    v.add("note", "Expected 1 (right) or 0 (wrong).");
  if (!mode || !modes().count(*mode))
    v.add("mode", "Unknown learning mode.");
  if (!thinking || *thinking < 0)
    v.add("thinking", "Expected the thinking time in milliseconds.");
  if (!time || *time <= 0)
    v.add("time", "Expected the moment of the answer in seconds.");
  auto timestamp = params.optionalNumber("timestamp");
  if (!sendingMoment(timestamp))
    v.add("timestamp", "Expected the moment of sending in seconds.");
  v.check();
  Json answer{{"id", id}, {"note", *note}, {"mode", *mode}, {"thinking", *thinking}, {"time", *time}};
  std::string payload = std::to_string(id) + "_" + std::to_string(*time);
  auto lock = service.db.lock();
  Database::Transaction tx(service.db);
  std::string status = takeAnswer(service, caller, answer, payload, deviceSkew(*timestamp));
  tx.commit();
  // Just these two statuses become errors. "duplicate" and "ignored" are returned as normal
  // replies, so a client that repeats a request is not told it failed.
  if (status == "unknown_flashcard")
    notFound("Flashcard");
  if (status == "invalid")
    invalid("time", "The answer's moment lies in the future.");
  replyJson(response, Json{{"id", id}, {"payload", payload}, {"status", status}});
}

// Stricter than callerFolder(), which goes by learnerId(): changes need a folder whose user is the
// caller. A folder that fails this looks the same as a missing one.
FolderRow ownedFolder(Service &service, std::int64_t id, const Caller &caller) {
  FolderRow folder = callerFolder(service, id, caller);
  if (folder.userId != caller.userId)
    notFound("Folder");
  return folder;
}

// Other folder types take their lessons from the sets table in folderSets(), so rows in
// folder_sets would have no effect on them.
void requirePlainFolder(const FolderRow &folder) {
  if (folder.type != "folder")
    forbidden("Lessons can be added to and removed from your own folders only.");
}

} // namespace

// A missing folder and one of another learner give the same "not found". The lock must be held by
// the caller, as the folder is used after the check.
FolderRow callerFolder(Service &service, std::int64_t id, const Caller &caller) {
  auto folder = loadFolder(service.db, id);
  if (!folder || folder->userId != learnerId(service, caller))
    notFound("Folder");
  return *folder;
}

// The folder's type decides where its lessons come from: the sets of a course, the user's own sets
// outside courses, or the links in folder_sets. The stored order is kept in the result.
std::vector<SetRow> folderSets(Service &service, const FolderRow &folder, const Caller &caller) {
  Database &db = service.db;
  std::vector<std::int64_t> ids;
  if (folder.type == "course" || folder.type == "tutorial") {
    auto rows = db.prepare("SELECT id FROM sets WHERE course_id = ? AND deleted = 0 ORDER BY position, id")
                    .with(folder.courseId);
    while (rows.step())
      ids.push_back(rows.integer(0));
  } else if (folder.type == "mySets") {
    auto rows = db.prepare("SELECT id FROM sets WHERE owner_id = ? AND course_id IS NULL AND deleted = 0 "
                           "ORDER BY position, id")
                    .with(folder.userId);
    while (rows.step())
      ids.push_back(rows.integer(0));
  } else {
    auto rows = db.prepare("SELECT set_id FROM folder_sets WHERE folder_id = ? ORDER BY position").with(folder.id);
    while (rows.step())
      ids.push_back(rows.integer(0));
  }
  std::vector<SetRow> out;
  // Sets that cannot be loaded or that the caller may not see are left out silently, so the result
  // can be shorter than the list of ids.
  for (auto id : ids)
    if (auto set = loadSet(db, id); set && canSee(*set, caller))
      out.push_back(std::move(*set));
  return out;
}

// Reads the progress row, moves the flashcard between boxes and writes the row back. The caller
// needs the write lock, or two answers at once could both start from the same box.
void applyAnswer(Database &db, std::int64_t userId, std::int64_t flashcardId, bool right, std::int64_t day) {
  // The standing of a flashcard answered for the first time: box 0 and `day` as its first day. An
  // existing row replaces these values.
  Progress p{0, day, day, day, false};
  int rights = 0, wrongs = 0;
  auto find = db.prepare("SELECT box, due_day, last_day, first_day, hard, rights, wrongs FROM progress "
                         "WHERE user_id = ? AND flashcard_id = ?")
                  .with(userId, flashcardId);
  if (find.step()) {
    p = Progress{static_cast<int>(find.integer(0)), find.integer(1), find.integer(2), find.integer(3),
                 find.integer(4) != 0};
    rights = static_cast<int>(find.integer(5));
    wrongs = static_cast<int>(find.integer(6));
  }
  if (right) {
    // The box rises before the interval is looked up. A first right answer on day 100 gives box 1
    // and due day 101; one more on day 101 gives box 2 and due day 104. In the top box it stays at
    // 6 and returns after 60 days.
    p.box = std::min(p.box + 1, kTopBox);
    p.dueDay = day + kIntervals[p.box];
    ++rights;
  } else {
    // A wrong answer brings the flashcard back the same day, from the first box.
    p.box = 0;
    p.dueDay = day;
    p.hard = true;
    ++wrongs;
  }
  // Answers may arrive late, and one from an earlier day must not move the last day back.
  p.lastDay = std::max(p.lastDay, day);
  // Replaces the whole row, so the first day and both counters have to be carried over from the
  // old one. The values follow the table's column order.
  db.prepare("INSERT OR REPLACE INTO progress VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .with(userId, flashcardId, p.box, p.dueDay, p.lastDay, p.firstDay, p.hard, rights, wrongs)
      .run();
}

// The handlers keep a reference to the service, so it has to outlive the router's use of them.
// Those that change data take lock(), those that just look take read(), and both hold it until the
// reply is built.
void registerLearningRoutes(Router &router) {
  Service &s = router.service;
  router.get("/api/folders", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    Params params(rq);
    std::uint32_t limit = params.number("limit", 0, 1000), offset = params.number("offset", 0);
    auto sizes = params.imageSizes(128);
    auto lock = s.db.read();
    auto folders = foldersOf(s.db, learnerId(s, c));
    Json items = Json::array();
    // folderJson() analyses a folder's flashcards, so this is done just for the folders on the
    // requested page.
    for (std::size_t i = offset; i < folders.size() && (limit == 0 || items.size() < limit); ++i)
      items.push_back(folderJson(s, folders[i], c, sizes));
    replyJson(rs, page(std::move(items), folders.size(), limit, offset));
  });
  router.get(R"(/api/folders/(\d+))", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto sizes = Params(rq).imageSizes(128);
    auto lock = s.db.read();
    replyJson(rs, folderJson(s, callerFolder(s, pathId(rq, 1), c), c, sizes));
  });
  router.post("/api/folders", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    Params params(rq);
    std::string name = params.required("name", 200);
    auto desc = params.text("desc", 2000).value_or("");
    auto lock = s.db.lock();
    // Puts the new folder last: 1 for a user without folders, 6 when the highest position is 5.
    // The lock is already held, so two requests cannot pick the same place.
    auto next = s.db.prepare("SELECT COALESCE(MAX(position), 0) + 1 FROM folders WHERE user_id = ?").with(c.userId);
    next.step();
    s.db.prepare("INSERT INTO folders(user_id, name, desc, type, picture, position) VALUES(?, ?, ?, 'folder', 'folder', ?)")
        .with(c.userId, name, desc, next.integer(0))
        .run();
    replyJson(rs, Json{{"id", s.db.lastInsertId()}});
  });
  router.post(R"(/api/folders/(\d+)/put)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    Params params(rq);
    std::string name = params.required("name", 200);
    auto desc = params.text("desc", 2000);
    auto lock = s.db.lock();
    FolderRow folder = ownedFolder(s, pathId(rq, 1), c);
    // COALESCE keeps the stored description when the bound one is null, so a folder can be renamed
    // without sending its description again.
    s.db.prepare("UPDATE folders SET name = ?, desc = COALESCE(?, desc) WHERE id = ?").with(name, desc, folder.id).run();
    replyNoContent(rs);
  });
  router.post(R"(/api/folders/(\d+)/delete)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    FolderRow folder = ownedFolder(s, pathId(rq, 1), c);
    if (folder.type == "mySets" || folder.type == "tutorial")
      forbidden("This folder cannot be deleted.");
    // Removes the links to the lessons; the sets themselves and the learner's progress on their
    // flashcards stay.
    s.db.prepare("DELETE FROM folder_sets WHERE folder_id = ?").with(folder.id).run();
    s.db.prepare("DELETE FROM folders WHERE id = ?").with(folder.id).run();
    replyNoContent(rs);
  });
  router.post("/api/folders/order", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto order = Params(rq).numbered("order");
    auto lock = s.db.lock();
    std::vector<std::int64_t> ids;
    for (const auto &text : order) {
      std::int64_t id = 0;
      try {
        id = std::stoll(text);
      } catch (...) {
        invalid("order", "Expected folder ids.");
      }
      // Ownership is checked for the entire list before the first update, so one bad or foreign id
      // refuses the request with the order unchanged.
      ids.push_back(ownedFolder(s, id, c).id);
    }
    Database::Transaction tx(s.db);
    int position = 0;
    for (auto id : ids)
      s.db.prepare("UPDATE folders SET position = ? WHERE id = ?").with(position++, id).run();
    // Folders the request left out follow the named ones in their present order. With folders 1,
    // 2, 3 and 4 and the order 3, 1, the positions become 3, 1, 2, 4, counted from 0.
    for (const auto &folder : foldersOf(s.db, c.userId))
      if (std::find(ids.begin(), ids.end(), folder.id) == ids.end())
        s.db.prepare("UPDATE folders SET position = ? WHERE id = ?").with(position++, folder.id).run();
    tx.commit();
    replyNoContent(rs);
  });
  router.get(R"(/api/folders/(\d+)/sets)", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto sizes = Params(rq).imageSizes(180);
    auto lock = s.db.read();
    FolderRow folder = callerFolder(s, pathId(rq, 1), c);
    Json open = Json::array(), restricted = Json::array();
    // One pass splits the lessons into two lists, each in the folder's order.
    for (const auto &set : folderSets(s, folder, c))
      (set.restricted ? restricted : open).push_back(setJson(s, set, c, sizes, false));
    replyJson(rs, Json{{"public", std::move(open)}, {"restricted", std::move(restricted)}});
  });
  router.post(R"(/api/folders/(\d+)/sets)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto setId = Params(rq).optionalNumber("id");
    if (!setId || *setId <= 0)
      invalid("id", "Expected the lesson's id.");
    auto lock = s.db.lock();
    FolderRow folder = ownedFolder(s, pathId(rq, 1), c);
    requirePlainFolder(folder);
    // Called for its check alone, so that a lesson the caller may not see is not linked into a
    // folder.
    visibleSet(s, *setId, c);
    auto next = s.db.prepare("SELECT COALESCE(MAX(position), 0) + 1 FROM folder_sets WHERE folder_id = ?").with(folder.id);
    next.step();
    // A lesson that is already in the folder keeps its place, and the reply is the same as for a
    // new one, so the request can be repeated.
    s.db.prepare("INSERT OR IGNORE INTO folder_sets VALUES(?, ?, ?)").with(folder.id, *setId, next.integer(0)).run();
    replyJson(rs, Json{{"id", *setId}});
  });
  router.post(R"(/api/folders/(\d+)/sets/(\d+)/delete)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    FolderRow folder = ownedFolder(s, pathId(rq, 1), c);
    requirePlainFolder(folder);
    s.db.prepare("DELETE FROM folder_sets WHERE folder_id = ? AND set_id = ?").with(folder.id, pathId(rq, 2)).run();
    // Read directly after the delete, as another statement would change the count. Zero means the
    // lesson was not in this folder.
    if (s.db.changes() == 0)
      notFound("Lesson in this folder");
    replyNoContent(rs);
  });
  router.get(R"(/api/folders/(\d+)/today)", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    flashcardList(s, rq, rs, c, Listing::Today);
  });
  router.get(R"(/api/folders/(\d+)/all)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    flashcardList(s, rq, rs, c, Listing::All);
  });
  router.get(R"(/api/folders/(\d+)/hard)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    flashcardList(s, rq, rs, c, Listing::Hard);
  });
  router.post(R"(/api/folders/(\d+)/hard/delete)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    FolderRow folder = ownedFolder(s, pathId(rq, 1), c);
    FolderState state = analyse(s, folder, c);
    Database::Transaction tx(s.db);
    // Goes through the flashcards the folder shows now, so marks on flashcards elsewhere stay.
    // Boxes and due days are untouched, and a flashcard without progress matches no row.
    for (const auto &card : state.cards)
      s.db.prepare("UPDATE progress SET hard = 0 WHERE user_id = ? AND flashcard_id = ?").with(c.userId, card.row.id).run();
    tx.commit();
    replyNoContent(rs);
  });
  // Open to guests as well: their answers are still validated, but takeAnswer() reports them as
  // "ignored" and stores nothing.
  router.post("/api/flashcards/answers", Access::Open,
              [&s](const auto &rq, auto &rs, const Caller &c) { answerBatch(s, rq, rs, c); });
  router.post(R"(/api/flashcards/(\d+)/answers)", Access::Open,
              [&s](const auto &rq, auto &rs, const Caller &c) { answerOne(s, rq, rs, c); });
}

} // namespace service
