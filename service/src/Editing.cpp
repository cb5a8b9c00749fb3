// Making and changing lessons and flashcards.
#include "Editing.h"

#include "Router.h"
#include "Time.h"

#include <algorithm>
#include <map>
#include <regex>

namespace service {
namespace {

// Bound on one side of a flashcard, shared by the form fields in cardText and by the cards cut
// from longer texts.
constexpr std::size_t kMaxCardText = 1000;

std::string trim(const std::string &s) {
  auto first = s.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks has to leave here: substr with npos as its start would throw.
  // Otherwise " ab " gives first 1, last 2 and so a length of 2.
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The answer is whether a row came back at all; the selected 1 is never read.
bool knownLanguage(Database &db, const std::string &code) {
  return db.prepare("SELECT 1 FROM languages WHERE code = ?").with(code).step();
}

// A code that was not sent passes, so creating and changing a lesson can share this check;
// readLesson itself decides when a language is required.
void checkLanguage(Database &db, Validation &v, const char *field, const std::optional<std::string> &code) {
  if (code && !knownLanguage(db, *code))
    v.add(field, "Unknown language.");
}

// The picture a link names, when it is one of the service's own pictures.
std::string pictureOfLink(Service &service, const std::string &link) {
  // Compiled once and matched against the whole link. The host part is optional, so
  // "/files/img/64/cat.png" also matches and yields "cat", which must then be a key of the known
  // pictures.
  static const std::regex pattern(R"((?:https://(?:127\.0\.0\.1|localhost)(?::\d+)?)?/files/img/\d{1,4}/([a-z0-9-]{1,64})\.png)");
  std::smatch m;
  if (!std::regex_match(link, m, pattern) || !service.content.pictures.count(m[1].str()))
    invalid("q_image", "Only pictures offered by this service can be used.");
  return m[1].str();
}

// The flashcards that `questions` (the JSON text of a text or a list of texts) describes.
CardTexts questionCards(Service &service, const std::string &json, const std::string &qLang, const std::string &aLang) {
  // With exceptions off, malformed JSON becomes a discarded value, which is neither string nor
  // array and so ends in the last branch with the same message as a wrong type.
  Json value = Json::parse(json, nullptr, false);
  CardTexts cards;
  if (value.is_string()) {
    // A single text is cut at ",", ";" and "." as well as at line ends. The items of a list are
    // cut at line ends only, so a sentence with commas stays one card there.
    cards = cardsFromText(service.content, value.get<std::string>(), qLang, aLang, true);
  } else if (value.is_array()) {
    for (const auto &item : value) {
      if (!item.is_string())
        invalid("questions", "Expected a text or a list of texts.");
      auto more = cardsFromText(service.content, item.get<std::string>(), qLang, aLang, false);
      cards.insert(cards.end(), more.begin(), more.end());
    }
  } else {
    invalid("questions", "Expected a text or a list of texts.");
  }
  // Counts the cards of all items together, whatever number of texts they came from.
  if (cards.size() > 500)
    invalid("questions", "At most 500 flashcards at once.");
  return cards;
}

// Adds the cards after the highest position in use: an empty lesson starts at 0, and positions 0,
// 1, 4 continue at 5. The maximum is read once and counted up from here, so callers hold the write
// lock, and they run it in a transaction so that a failure leaves no partial list.
void appendCards(Database &db, std::int64_t setId, const CardTexts &cards) {
  auto next = db.prepare("SELECT COALESCE(MAX(position), -1) + 1 FROM flashcards WHERE set_id = ?").with(setId);
  next.step();
  std::int64_t position = next.integer(0);
  for (const auto &[q, a] : cards)
    db.prepare("INSERT INTO flashcards(set_id, position, q_text, q_hint, q_examples, q_picture, a_text, a_hint, "
               "a_examples, a_picture) VALUES(?, ?, ?, '', '[]', '', ?, '', '[]', '')")
        .with(setId, position++, q, a)
        .run();
}

void touch(Database &db, std::int64_t setId) {
  db.prepare("UPDATE sets SET updated = ? WHERE id = ?").with(nowSeconds(), setId).run();
}

// An empty optional means the request did not send the field, which editSet turns into "leave the
// column as it is".
struct LessonFields {
  std::optional<std::string> name, qLang, aLang, questions;
  std::optional<bool> isPrivate;
};

// Gathers the faults of several fields in `v` before v.check() reports them. When creating, addSet
// dereferences name and both languages afterwards, relying on the checks here to have refused a
// request without them.
LessonFields readLesson(Service &service, const Params &params, bool creating) {
  LessonFields f;
  Validation v;
  f.name = params.text("name", 200);
  if (f.name)
    f.name = trim(*f.name);
  // A missing name is a fault only when creating; a name that was sent but is blank after trimming
  // is a fault in both cases.
  if ((creating || f.name) && (!f.name || f.name->empty()))
    v.add("name", "Give the lesson a name.");
  f.qLang = params.text("q_lang", 10);
  f.aLang = params.text("a_lang", 10);
  if (creating && !f.qLang)
    v.add("q_lang", "Choose the language of the questions.");
  if (creating && !f.aLang)
    v.add("a_lang", "Choose the language of the answers.");
  checkLanguage(service.db, v, "q_lang", f.qLang);
  checkLanguage(service.db, v, "a_lang", f.aLang);
  // Presence is tested apart from the value, so an edit without "private" does not turn a private
  // lesson public.
  if (params.has("private"))
    f.isPrivate = params.flag("private");
  f.questions = params.text("questions", 200000);
  v.check();
  return f;
}

void addSet(Service &service, const httplib::Request &request, httplib::Response &response, const Caller &caller) {
  Params params(request);
  // Taken before the language checks and kept through the quota count and the insert, so two
  // requests cannot both pass the quota on the same count. createLesson locks again, which the
  // recursive mutex allows.
  auto lock = service.db.lock();
  LessonFields f = readLesson(service, params, true);
  CardTexts cards = f.questions ? questionCards(service, *f.questions, *f.qLang, *f.aLang) : CardTexts{};
  checkLessonQuota(service, caller.userId, "name");
  // The lesson has no row yet, so its cards are compared with the bound directly instead of
  // through checkFlashcardQuota.
  if (cards.size() > static_cast<std::size_t>(service.options.maxFlashcards))
    invalid("questions", "A lesson holds at most " + std::to_string(service.options.maxFlashcards) + " flashcards.");
  std::int64_t id = createLesson(service.db, caller.userId, *f.name, f.isPrivate.value_or(false), *f.qLang, *f.aLang, cards);
  replyJson(response, Json{{"id", id}});
}

void editSet(Service &service, const httplib::Request &request, httplib::Response &response, const Caller &caller) {
  Params params(request);
  auto lock = service.db.lock();
  SetRow set = ownedSet(service, pathId(request, 1), caller);
  LessonFields f = readLesson(service, params, false);
  // The dictionary lookup uses the languages the lesson will have after this edit: the sent ones,
  // else the stored ones.
  CardTexts cards = f.questions ? questionCards(service, *f.questions, f.qLang.value_or(set.qLang),
                                                f.aLang.value_or(set.aLang))
                                : CardTexts{};
  checkFlashcardQuota(service, set.id, cards.size(), "questions");
  Database::Transaction tx(service.db);
  // A null parameter makes COALESCE keep the column's present value. The privacy flag becomes an
  // optional integer because bind takes optionals of text and of 64-bit integers only.
  service.db.prepare("UPDATE sets SET name = COALESCE(?, name), q_lang = COALESCE(?, q_lang), "
                     "a_lang = COALESCE(?, a_lang), private = COALESCE(?, private) WHERE id = ?")
      .with(f.name, f.qLang, f.aLang, f.isPrivate ? std::optional<std::int64_t>(*f.isPrivate) : std::nullopt, set.id)
      .run();
  // Questions sent with an edit are added behind the existing flashcards; they replace none.
  appendCards(service.db, set.id, cards);
  touch(service.db, set.id);
  tx.commit();
  replyNoContent(response);
}

// A flashcard has no owner of its own: the right to it comes from its lesson, so ownedSet is
// called for its check and its result dropped.
FlashcardRow ownedFlashcard(Service &service, std::int64_t id, const Caller &caller) {
  auto card = loadFlashcard(service.db, id);
  if (!card)
    notFound("Flashcard");
  ownedSet(service, card->setId, caller);
  return *card;
}

// Required: missing or blank is refused. Optional: missing returns nullopt, but blank is still
// refused, so an edit cannot empty a side of a card.
std::optional<std::string> cardText(const Params &params, const char *name, bool required) {
  auto value = params.text(name, kMaxCardText);
  if (value)
    value = trim(*value);
  if ((required || value) && (!value || value->empty()))
    invalid(name, "This field is required.");
  return value;
}

void addFlashcard(Service &service, const httplib::Request &request, httplib::Response &response, const Caller &caller) {
  Params params(request);
  // Dereferencing is possible because a required cardText does not hand back an empty optional.
  std::string q = *cardText(params, "q_text", true), a = *cardText(params, "a_text", true);
  auto link = params.text("q_image", 500);
  auto lock = service.db.lock();
  SetRow set = ownedSet(service, pathId(request, 1), caller);
  std::string picture = link && !link->empty() ? pictureOfLink(service, *link) : "";
  checkFlashcardQuota(service, set.id, 1, "q_text");
  Database::Transaction tx(service.db);
  appendCards(service.db, set.id, {{q, a}});
  // Read straight after appendCards, whose last statement is the insert of this one card. Another
  // insert in between would change the id.
  std::int64_t id = service.db.lastInsertId();
  // appendCards stores an empty picture, so the chosen one is written afterwards; the transaction
  // keeps the card from appearing without it.
  service.db.prepare("UPDATE flashcards SET q_picture = ? WHERE id = ?").with(picture, id).run();
  touch(service.db, set.id);
  tx.commit();
  replyJson(response, Json{{"id", id}});
}

void editFlashcard(Service &service, const httplib::Request &request, httplib::Response &response, const Caller &caller) {
  Params params(request);
  auto q = cardText(params, "q_text", false), a = cardText(params, "a_text", false);
  auto link = params.text("q_image", 500);
  auto lock = service.db.lock();
  FlashcardRow card = ownedFlashcard(service, pathId(request, 1), caller);
  // An empty link removes the picture; no link leaves it.
  std::optional<std::string> picture;
  // An empty string is not null, so COALESCE in the update stores it and clears the picture, while
  // an unset optional binds null and keeps it.
  if (link)
    picture = link->empty() ? "" : pictureOfLink(service, *link);
  service.db.prepare("UPDATE flashcards SET q_text = COALESCE(?, q_text), a_text = COALESCE(?, a_text), "
                     "q_picture = COALESCE(?, q_picture) WHERE id = ?")
      .with(q, a, picture, card.id)
      .run();
  touch(service.db, card.setId);
  replyNoContent(response);
}

// "[5,3,8]": these flashcards of one lesson follow one another in this order.
void reorder(Service &service, const httplib::Request &request, httplib::Response &response, const Caller &caller) {
  std::string text = Params(request).required("order", 20000);
  Json order = Json::parse(text, nullptr, false);
  if (!order.is_array() || order.empty() || order.size() > 1000)
    invalid("order", "Expected a bracketed list of flashcard ids.");
  std::vector<std::int64_t> ids;
  for (const auto &id : order) {
    // The type test comes first because get would throw on a text. Zero is refused, and so is a
    // number too large for 64 signed bits that turns negative. A repeated id would put the same
    // card into the new order twice.
    if (!id.is_number_unsigned() || id.get<std::int64_t>() <= 0 ||
        std::find(ids.begin(), ids.end(), id.get<std::int64_t>()) != ids.end())
      invalid("order", "Expected distinct flashcard ids.");
    ids.push_back(id.get<std::int64_t>());
  }
  auto lock = service.db.lock();
  // front() needs the earlier refusal of an empty list. The lesson of the first id is the one that
  // the others must share.
  std::int64_t setId = ownedFlashcard(service, ids.front(), caller).setId;
  // Checks ownership and lesson for each id, so the block inserted later holds only cards of this
  // lesson.
  for (auto id : ids)
    if (ownedFlashcard(service, id, caller).setId != setId)
      invalid("order", "The flashcards belong to different lessons.");
  std::vector<std::int64_t> current;
  for (const auto &card : flashcardsOf(service.db, setId))
    current.push_back(card.id);
  // The block goes where most of its members stand among the other flashcards: the moved one
  // has left its neighbours, which still agree on their place.
  std::vector<std::int64_t> others;
  // Key: how many cards outside the block stand ahead of a member; value: how many members share
  // that place. This relies on `current` being in lesson order.
  std::map<std::size_t, int> votes;
  for (auto id : current) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      others.push_back(id);
    else
      ++votes[others.size()];
  }
  // Example: the lesson is 3, 8, 1, 5 and the request is [5,3,8]. Cards 3 and 8 vote for place 0,
  // card 5 for place 1, so the block goes to 0 and the lesson becomes 5, 3, 8, 1. The map runs
  // upwards and only a higher count wins, so a tie goes to the earlier place.
  std::size_t at = 0;
  int best = -1;
  for (const auto &[place, count] : votes)
    if (count > best) {
      best = count;
      at = place;
    }
  others.insert(others.begin() + static_cast<long>(at), ids.begin(), ids.end());
  // The whole lesson is renumbered from 0, which also closes gaps left by deleted cards. In one
  // transaction, so that a failure cannot leave old and new positions mixed.
  Database::Transaction tx(service.db);
  int position = 0;
  for (auto id : others)
    service.db.prepare("UPDATE flashcards SET position = ? WHERE id = ?").with(position++, id).run();
  touch(service.db, setId);
  tx.commit();
  replyNoContent(response);
}

} // namespace

// Compares without regard to case and blanks at the ends. Full matches come before words that
// merely begin with the text, each group in dictionary order. An empty `toLang` accepts every
// language but the source; repeated translations are kept.
std::vector<std::string> translations(const Content &content, const std::string &text, const std::string &lang,
                                      const std::string &toLang) {
  std::string folded = foldCase(trim(text));
  std::vector<std::string> exact, prefix;
  // An empty text is a prefix of every word and would otherwise return the whole dictionary.
  if (folded.empty())
    return {};
  for (const auto &entry : content.dictionary) {
    auto from = entry.words.find(lang);
    if (from == entry.words.end())
      continue;
    std::string word = foldCase(from->second);
    for (const auto &[code, target] : entry.words) {
      if (code == lang || (!toLang.empty() && code != toLang))
        continue;
      if (word == folded)
        exact.push_back(target);
      else if (word.rfind(folded, 0) == 0)
        prefix.push_back(target);
    }
  }
  exact.insert(exact.end(), prefix.begin(), prefix.end());
  return exact;
}

namespace {

// The dictionary's translation of exactly these words, when it has one.
std::optional<std::string> exactTranslation(const Content &content, const std::string &words, const std::string &lang,
                                            const std::string &toLang) {
  // Unlike translations(), a mere beginning of a word does not count here; dictatedCards depends
  // on that to avoid joining words into a phrase that is only half there.
  const std::string folded = foldCase(words);
  for (const auto &entry : content.dictionary) {
    auto from = entry.words.find(lang);
    if (from == entry.words.end() || foldCase(from->second) != folded)
      continue;
    // An entry that matches but lacks the wanted language does not end the search; a later entry
    // may still have it.
    for (const auto &[code, target] : entry.words)
      if (code != lang && (toLang.empty() || code == toLang))
        return target;
  }
  return std::nullopt;
}

std::vector<std::string> wordsOf(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty())
        words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  // The last word usually has no blank after it to push it.
  if (!word.empty())
    words.push_back(std::move(word));
  return words;
}

// The longest run of words a dictated text allows: the dictionary's phrases stay whole.
constexpr std::size_t kLongestPhrase = 4;

// A dictated piece: its words joined by blanks, one flashcard per word, except where words in a
// row make one of the dictionary's phrases ("dzień dobry"), which stays one flashcard.
void dictatedCards(const Content &content, const std::string &piece, const std::string &qLang,
                   const std::string &aLang, CardTexts &cards) {
  const std::vector<std::string> words = wordsOf(piece);
  for (std::size_t i = 0; i < words.size();) {
    std::size_t taken = 1;
    std::optional<std::string> answer;
    // Tries the longest run first, so a phrase wins over its own first word. With three words
    // "dzień dobry kot" it tries 3, then finds the phrase at 2; the next round starts at "kot".
    // The run is capped by the words left, and n ends at 0 without wrapping.
    for (std::size_t n = std::min(kLongestPhrase, words.size() - i); n >= 1; --n) {
      std::string phrase = words[i];
      for (std::size_t k = 1; k < n; ++k)
        phrase += " " + words[i + k];
      if (auto found = exactTranslation(content, phrase, qLang, aLang)) {
        answer = std::move(found);
        taken = n;
        break;
      }
    }
    std::string question = words[i];
    for (std::size_t k = 1; k < taken; ++k)
      question += " " + words[i + k];
    // Reached only with a single word, since a longer run is taken only together with its answer.
    // Here a dictionary word that starts with it is good enough.
    if (!answer) {
      auto found = translations(content, question, qLang, aLang);
      if (!found.empty())
        answer = found.front();
    }
    cards.emplace_back(question.substr(0, kMaxCardText), answer.value_or("?"));
    i += taken;
  }
}

} // namespace

CardTexts cardsFromText(const Content &content, const std::string &text, const std::string &qLang,
                        const std::string &aLang, bool pieces) {
  CardTexts cards;
  std::string piece;
  // Turns the collected piece into cards and empties it for the next one. Blank pieces give none,
  // so "\r\n" does not produce an extra card.
  auto flush = [&] {
    std::string line = trim(piece);
    piece.clear();
    if (line.empty())
      return;
    line = line.substr(0, kMaxCardText);
    // The order of this list decides, not the place in the line: "a: b - c" splits at " - " into
    // "a: b" and "c". Within one separator the first occurrence counts, so "a - b - c" gives "a"
    // and "b - c".
    for (const char *separator : {" - ", " – ", " = ", "\t", ": "}) {
      auto at = line.find(separator);
      if (at != std::string::npos) {
        // The separator's length is taken in bytes, as the long dash has more bytes than
        // characters. If a side is blank, as in ": cat", the next separator is tried and finally
        // the line counts as having none.
        std::string q = trim(line.substr(0, at)), a = trim(line.substr(at + std::string(separator).size()));
        if (!q.empty() && !a.empty()) {
          cards.emplace_back(q, a);
          return;
        }
      }
    }
    if (pieces) {
      dictatedCards(content, line, qLang, aLang, cards);
      return;
    }
    auto found = translations(content, line, qLang, aLang);
    cards.emplace_back(line, found.empty() ? "?" : found.front());
  };
  for (char c : text) {
    // With `pieces`, punctuation ends a piece before separators are looked for: "kot - cat, pies -
    // dog" gives two cards.
    if (c == '\n' || c == '\r' || (pieces && (c == ',' || c == ';' || c == '.')))
      flush();
    else
      piece.push_back(c);
  }
  // The last piece has no line end after it, so it is flushed here.
  flush();
  return cards;
}

// Counts lessons outside courses that are not marked deleted. The result holds only while the
// caller keeps the write lock up to its insert.
void checkLessonQuota(Service &service, std::int64_t owner, const char *field) {
  auto count = service.db.prepare("SELECT COUNT(*) FROM sets WHERE owner_id = ? AND course_id IS NULL AND deleted = 0")
                   .with(owner);
  count.step();
  if (count.integer(0) >= service.options.maxLessons)
    invalid(field, "You have " + std::to_string(count.integer(0)) +
                       " lessons, as many as one account may have. Delete one to make another.");
}

void checkFlashcardQuota(Service &service, std::int64_t setId, std::size_t adding, const char *field) {
  // Adding nothing passes even in a lesson already at or over the bound, so its name or languages
  // can still be edited.
  if (adding == 0)
    return;
  auto count = service.db.prepare("SELECT COUNT(*) FROM flashcards WHERE set_id = ?").with(setId);
  count.step();
  const auto most = static_cast<std::size_t>(service.options.maxFlashcards);
  // The bound itself is allowed: with a bound of 500, 498 cards and 2 more pass, 499 and 2 more do
  // not.
  if (static_cast<std::size_t>(count.integer(0)) + adding > most)
    invalid(field, "A lesson holds at most " + std::to_string(most) + " flashcards; this one has " +
                       std::to_string(count.integer(0)) + ".");
}

std::int64_t createLesson(Database &db, std::int64_t owner, const std::string &name, bool isPrivate,
                          const std::string &qLang, const std::string &aLang, const CardTexts &cards) {
  auto lock = db.lock();
  Database::Transaction tx(db);
  std::int64_t now = nowSeconds();
  // Lessons marked deleted are counted in too, so a new lesson's position comes after theirs.
  auto next = db.prepare("SELECT COALESCE(MAX(position), -1) + 1 FROM sets WHERE owner_id = ? AND course_id IS NULL").with(owner);
  next.step();
  db.prepare("INSERT INTO sets(name, short_name, desc, author_id, owner_id, private, q_lang, a_lang, picture, "
             "position, created, updated) VALUES(?, '', '', ?, ?, ?, ?, ?, '', ?, ?, ?)")
      .with(name, owner, owner, isPrivate, qLang, aLang, next.integer(0), now, now)
      .run();
  // Must be read before appendCards, whose inserts would replace it with a flashcard's id.
  std::int64_t id = db.lastInsertId();
  appendCards(db, id, cards);
  tx.commit();
  return id;
}

void registerEditingRoutes(Router &router) {
  Service &s = router.service;
  router.post("/api/sets", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) { addSet(s, rq, rs, c); });
  router.post(R"(/api/sets/(\d+)/put)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) { editSet(s, rq, rs, c); });
  // The lesson's row and flashcards stay; it is only marked, which frees its place in the quota,
  // and taken out of the folders.
  router.post(R"(/api/sets/(\d+)/delete)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    SetRow set = ownedSet(s, pathId(rq, 1), c);
    s.db.prepare("UPDATE sets SET deleted = 1, updated = ? WHERE id = ?").with(nowSeconds(), set.id).run();
    s.db.prepare("DELETE FROM folder_sets WHERE set_id = ?").with(set.id).run();
    replyNoContent(rs);
  });
  router.post(R"(/api/sets/(\d+)/flashcards)", Access::Token,
              [&s](const auto &rq, auto &rs, const Caller &c) { addFlashcard(s, rq, rs, c); });
  router.post(R"(/api/flashcards/(\d+)/put)", Access::Token,
              [&s](const auto &rq, auto &rs, const Caller &c) { editFlashcard(s, rq, rs, c); });
  // Here the row really goes. The positions of the remaining cards are left with a gap, which
  // appendCards tolerates.
  router.post(R"(/api/flashcards/(\d+)/delete)", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    auto lock = s.db.lock();
    FlashcardRow card = ownedFlashcard(s, pathId(rq, 1), c);
    s.db.prepare("DELETE FROM flashcards WHERE id = ?").with(card.id).run();
    touch(s.db, card.setId);
    replyNoContent(rs);
  });
  // "order" is not a number, so this path cannot match the route for editing one flashcard.
  router.post("/api/flashcards/order/put", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) { reorder(s, rq, rs, c); });
}

} // namespace service
