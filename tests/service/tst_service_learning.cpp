// Folders, lessons, courses, the day's flashcards and how answers change the day's counts.
#include "ServiceProcess.h"

#include <QtTest>

#include <chrono>

using namespace servicetest;

namespace {

// Whole seconds, rounded down, so two calls in one test can differ by one. A test that has to
// rebuild a payload key or compare moments takes the value once and reuses it.
std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One entry of an answers batch. The payload joins the id and the time with an underscore, so id 7
// at time 100 gives "7_100", and the service uses it as the key of its acknowledgement. Two
// entries with the same id and time therefore share one key in the reply.
Json answer(std::int64_t id, int note, std::int64_t time, const std::string &mode = "IFKNOW") {
  return Json{{"id", id}, {"note", note}, {"mode", mode}, {"thinking", 900}, {"time", time},
              {"payload", std::to_string(id) + "_" + std::to_string(time)}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one service
// process, one client and one signed-in account. Answers, comments and joined courses stay in
// place for the tests that follow. Fixed counts depend on that: demoAccountFolders needs a first
// course without answers, and coursesWithPictureMaps needs one course still to be joined. Moving a
// slot can break others.
class TestServiceLearning : public QObject {
  Q_OBJECT
  std::unique_ptr<ServiceProcess> service;
  // Declared after the service because members are destroyed in reverse order: the client built
  // from the service goes first even when cleanupTestCase has not run.
  std::unique_ptr<ApiClient> api;
  std::string token;

  // Asks the service anew on each call, so the counts are those of the moment. A Json kept from an
  // earlier call does not follow later answers, which is why some tests use one as their "before"
  // value.
  Json folders(const std::string &t) { return api->get("/api/folders", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "128"}}, t).json(); }
  // Passes over `skip` folders of the type, in list order. The type is compared first, so skip
  // drops only on a match: with tutorial, mySets, course, course and skip 1, the first course
  // lowers it to 0 and the second is returned. Without a match the result is a null Json, and
  // converting its id to a number throws in the calling test.
  Json folderOfType(const std::string &type, int skip = 0) {
    // Held in a local because the loop walks a reference into it. Looping straight over
    // folders(token)["items"] would, before C++23, leave that reference pointing into a destroyed
    // temporary.
    Json all = folders(token);
    for (const auto &f : all["items"])
      if (f["type"] == type && skip-- == 0)
        return f;
    return nullptr;
  }
  // Looks the folder up by id rather than by place, so a list that has grown does not matter.
  // Tests call it after sending answers to read the new counts; an id that is not listed gives a
  // null Json.
  Json folder(std::int64_t id) {
    Json all = folders(token);
    for (const auto &f : all["items"])
      if (f["id"] == id)
        return f;
    return nullptr;
  }
  // The answers travel as JSON text inside one form field, beside the moment of sending. That
  // moment comes from the same clock as the times of the answers, so no skew arises here; the test
  // of skewed clocks builds its requests itself.
  Reply batch(const Json &answers, const std::string &t) {
    return api->post("/api/flashcards/answers", {{"answers", answers.dump()}, {"timestamp", std::to_string(now())}}, t);
  }

private slots:
  void initTestCase() {
    // A limit of three lets downloadsWithTheLimitWarning pass it with a fourth request.
    service = std::make_unique<ServiceProcess>(std::vector<std::string>{"--download-limit", "3"});
    api = std::make_unique<ApiClient>(*service);
    token = api->signIn("demo", service->demoPassword());
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without a session.
    QVERIFY(!token.empty());
  }
  void cleanupTestCase() {
    api.reset();
    service.reset();
  }

  void demoAccountFolders() {
    Json page = folders(token);
    QCOMPARE(page["count"].get<int>(), 5);
    QStringList types;
    for (const auto &f : page["items"]) {
      types << QString::fromStdString(f["type"]);
      // The key doubles as the failure message, so a missing field is reported by its name.
      for (const char *key : {"id", "name", "type", "all", "hard", "image", "course", "newToday", "forToday",
                              "doneToday", "remainingToday", "inLearning", "remaining"})
        QVERIFY2(f.contains(key), key);
      // rfind with position 0 can match only at the start, which makes this a prefix test. It
      // shows that the link is absolute and carries the size that was asked for, 128.
      QVERIFY(f["image"].get<std::string>().rfind(service->base() + "/files/img/128/", 0) == 0);
    }
    QCOMPARE(types, (QStringList{"tutorial", "mySets", "course", "course", "folder"}));
    Json course = folderOfType("course");
    // Nothing has been answered yet, so all 19 flashcards of the course are new, all 19 remain,
    // and none is done or in learning. These figures hold only while this test runs before the
    // ones that answer cards of the first course.
    QCOMPARE(course["all"].get<int>(), 19);
    QCOMPARE(course["newToday"].get<int>(), 19);
    QCOMPARE(course["remainingToday"].get<int>(), 19);
    QCOMPARE(course["doneToday"].get<int>(), 0);
    QCOMPARE(course["inLearning"].get<int>(), 0);
  }

  // Sends no session token of its own user, and takes the demo account's folder id only to show
  // that knowing an id opens nothing.
  void guestSeesTheTutorialOnly() {
    Json page = folders("");
    QCOMPARE(page["count"].get<int>(), 1);
    QCOMPARE(page["items"][0]["type"].get<std::string>(), std::string("tutorial"));
    std::int64_t id = page["items"][0]["id"];
    Reply sets = api->get("/api/folders/" + std::to_string(id) + "/sets", {{"imageSize", "180"}});
    QCOMPARE(sets.status, 200);
    QCOMPARE(sets.json()["public"].size(), std::size_t(1));
    // Another user's folder is not a guest's.
    std::int64_t mine = folderOfType("mySets")["id"];
    QCOMPARE(api->get("/api/folders/" + std::to_string(mine) + "/sets").status, 404);
    QCOMPARE(api->get("/api/folders/" + std::to_string(mine) + "/today").status, 404);
  }

  void lessonsOfAFolder() {
    std::int64_t id = folderOfType("mySets")["id"];
    Json json = api->get("/api/folders/" + std::to_string(id) + "/sets", {{"imageSize", "180"}}, token).json();
    QCOMPARE(json["public"].size(), std::size_t(2));
    QVERIFY(json["restricted"].empty());
    Json first = json["public"][0];
    QCOMPARE(first["name"].get<std::string>(), std::string("School things"));
    // A private lesson is listed under "public" here, so that array does not mean "not private".
    // Code that reads the reply has to look at the lesson's own flag.
    QCOMPARE(first["private"].get<bool>(), true);
    QCOMPARE(first["flashcards_count"].get<int>(), 5);
    // Equal to the number of flashcards because no test before this one answers any of them.
    QCOMPARE(first["remaining"].get<int>(), 5);
    QCOMPARE(first["author"]["name"].get<std::string>(), std::string("demo"));
    QVERIFY(first["image"].is_string());
  }

  void lessonDetailsWithPictureMapsInTheOrderAsked() {
    Json course = folderOfType("course");
    Json sets = api->get("/api/folders/" + std::to_string(course["id"].get<int>()) + "/sets", {}, token).json();
    std::int64_t lesson = sets["public"][0]["id"];
    Reply reply = api->get("/api/sets/" + std::to_string(lesson), {{"imageSize", "90,360"}}, token);
    QCOMPARE(reply.status, 200);
    Json json = reply.json();
    QCOMPARE(json["name"].get<std::string>(), std::string("At home"));
    QCOMPARE(json["flashcards"].size(), std::size_t(7));
    Json card = json["flashcards"][0];
    QCOMPARE(card["from"].get<std::string>(), std::string("At home"));
    QCOMPARE(card["question"]["text"].get<std::string>(), std::string("house"));
    QCOMPARE(card["question"]["meta"]["lang"].get<std::string>(), std::string("en"));
    QCOMPARE(card["answers"].size(), std::size_t(1));
    QCOMPARE(card["answers"][0]["text"].get<std::string>(), std::string("dom"));
    Json image = card["question"]["image"];
    QVERIFY(image.is_object());
    // The order of the keys is part of what is tested. The Json type has to keep them as they
    // came: sorted as text, "360" would stand before "90" and this line would fail.
    QCOMPARE(image.begin().key(), std::string("90"));
    QCOMPARE((++image.begin()).key(), std::string("360"));
    QVERIFY(card["question"]["audioText"].get<std::string>().rfind(service->base() + "/files/snd/", 0) == 0);
    // One size gives one link; the example is spoken with its text.
    Json one = api->get("/api/sets/" + std::to_string(lesson), {{"imageSize", "360"}}, token).json();
    QVERIFY(one["flashcards"][0]["question"]["image"].is_string());
    // Index 6 is the last of the lesson's seven flashcards, chosen because it has an example
    // sentence.
    Json kitchen = one["flashcards"][6]["question"];
    QCOMPARE(kitchen["examples"][0].get<std::string>(), std::string("I cook in the kitchen."));
    QVERIFY(kitchen["audio"] != kitchen["audioText"]);
  }

  void anotherUsersPrivateLessonIsNotFound() {
    Json mine = api->get("/api/folders/" + std::to_string(folderOfType("mySets")["id"].get<int>()) + "/sets", {}, token).json();
    std::int64_t privateLesson = mine["public"][0]["id"];
    QCOMPARE(api->get("/api/sets/" + std::to_string(privateLesson), {}, token).status, 200);
    // The same lesson that the owner has just read gives a guest 404, the status an unknown id
    // also gets on the next line. The status therefore does not tell a guest that the lesson
    // exists.
    QCOMPARE(api->get("/api/sets/" + std::to_string(privateLesson)).status, 404);
    QCOMPARE(api->get("/api/sets/99999").status, 404);
  }

  // Follows three flashcards of the first course through one batch: two answered right, one wrong.
  // Every later figure in the test comes from those three answers, and the course keeps them
  // afterwards.
  void todayListAndAnswersChangeTheCounts() {
    Json course = folderOfType("course");
    std::string path = "/api/folders/" + std::to_string(course["id"].get<int>()) + "/today";
    // Names the fields wanted in the reply. "link" is left out on purpose of the check below,
    // which expects the service to send only what was named.
    const std::string include = "count,limit,offset,items,answers,question,id,audio,audioText,meta,lang,text,examples,image,doneToday,hint,from";
    Json today = api->get(path, {{"limit", "0"}, {"offset", "0"}, {"include", include}, {"imageSize", "360"}}, token).json();
    QCOMPARE(today["count"].get<int>(), 19);
    QCOMPARE(today["items"].size(), std::size_t(19));
    Json first = today["items"][0], second = today["items"][1], third = today["items"][2];
    QCOMPARE(first["question"]["doneToday"].get<bool>(), false);
    QVERIFY(!first["question"].contains("link"));

    // A little in the past, so the answers lie before the timestamp that batch() adds. Taken once,
    // because the payload keys are rebuilt from it further down.
    std::int64_t t = now() - 5;
    // The third answer is in the batch twice with the same payload. The acknowledgement is an
    // object keyed by payload, so four entries give three keys, and the card must still be counted
    // once.
    Reply reply = batch(Json::array({answer(first["id"], 1, t), answer(second["id"], 0, t), answer(third["id"], 1, t),
                                     answer(third["id"], 1, t)}), token);
    QCOMPARE(reply.status, 200);
    Json ack = reply.json();
    QCOMPARE(ack.size(), std::size_t(3));
    QCOMPARE(ack[std::to_string(first["id"].get<int>()) + "_" + std::to_string(t)].get<std::string>(), std::string("ok"));

    // Right answers are done for today; the wrong one is due again today.
    Json after = folder(course["id"]);
    // Of 19 cards, two were right, which leaves 17. Three have been seen, so 16 are new and 3 in
    // learning. The day's total stays 19, that is 2 done and 17 remaining, and the one wrong
    // answer makes one difficult card.
    QCOMPARE(after["doneToday"].get<int>(), 2);
    QCOMPARE(after["remainingToday"].get<int>(), 17);
    QCOMPARE(after["newToday"].get<int>(), 16);
    QCOMPARE(after["inLearning"].get<int>(), 3);
    QCOMPARE(after["forToday"].get<int>(), 19);
    QCOMPARE(after["hard"].get<int>(), 1);

    // The done ones come first, so the client's offset (doneToday) skips them.
    Json list = api->get(path, {{"limit", "0"}, {"offset", "0"}}, token).json();
    QCOMPARE(list["count"].get<int>(), 19);
    QCOMPARE(list["items"][0]["question"]["doneToday"].get<bool>(), true);
    QCOMPARE(list["items"][1]["question"]["doneToday"].get<bool>(), true);
    // The card answered wrong was second in the first list. It now stands third, directly behind
    // the two that are done.
    QCOMPARE(list["items"][2]["id"], second["id"]);
    Json rest = api->get(path, {{"limit", "0"}, {"offset", "2"}}, token).json();
    // Offset 2 skips the done cards and leaves 19 - 2 = 17. With a limit of 5, the next request
    // gets only the first five of those.
    QCOMPARE(rest["items"].size(), std::size_t(17));
    QCOMPARE(api->get(path, {{"limit", "5"}, {"offset", "2"}}, token).json()["items"].size(), std::size_t(5));

    // Sent again (the client resends until acknowledged), nothing changes.
    Json again = batch(Json::array({answer(first["id"], 1, t)}), token).json();
    // One answer was sent, so the first entry of the reply is the only one. It repeats the earlier
    // id and time exactly; a fresh call to now() would have made it a different answer.
    QCOMPARE(again.begin().value().get<std::string>(), std::string("duplicate"));
    QCOMPARE(folder(course["id"])["doneToday"].get<int>(), 2);

    // The difficult flashcards are the one answered wrong, until reset.
    std::string hard = "/api/folders/" + std::to_string(course["id"].get<int>()) + "/hard";
    QCOMPARE(api->get(hard, {}, token).json()["items"].size(), std::size_t(1));
    QCOMPARE(api->post(hard + "/delete", {}, token).status, 204);
    QCOMPARE(api->get(hard, {}, token).json()["items"].size(), std::size_t(0));
  }

  // Uses the second course, because the first one already holds answers. The last check expects
  // exactly one card in learning, so this test has to run before the others that answer cards of
  // this course.
  void rightAnswerFromDaysAgoIsDueAgain() {
    Json course = folderOfType("course", 1);
    std::string path = "/api/folders/" + std::to_string(course["id"].get<int>()) + "/today";
    Json today = api->get(path, {}, token).json();
    std::int64_t card = today["items"][0]["id"];
    // Right three days ago: due again after one day, so due today and no longer new.
    batch(Json::array({answer(card, 1, now() - 3 * 86400)}), token);
    // The answer is three days old and the card was due after one, so it has been due for two
    // days. It moves from new to due: nothing is done today, the remaining count stays as it was,
    // and the new count drops by one against the values read before the batch.
    Json after = folder(course["id"]);
    QCOMPARE(after["doneToday"].get<int>(), 0);
    QCOMPARE(after["remainingToday"].get<int>(), course["remainingToday"].get<int>());
    QCOMPARE(after["newToday"].get<int>(), course["newToday"].get<int>() - 1);
    QCOMPARE(after["inLearning"].get<int>(), 1);
  }

  // A bad entry is refused on its own and does not fail the batch: the reply is still 200, with a
  // status for each payload it could read.
  void batchIsValidatedPerAnswer() {
    std::int64_t t = now() - 10;
    // Taken once: a second read of the clock may fall into the next second.
    const std::int64_t future = now() + 86400;
    // In order: a note out of range, an unknown flashcard, a time in the future, an unknown mode,
    // and a payload that does not match its id and time. The last three have no payload that is
    // text, so there is no key under which to answer them.
    Json bad = Json::array({answer(1, 2, t), answer(999999, 1, t), answer(5, 1, future),
                            Json{{"id", 5}, {"note", 1}, {"mode", "FLY"}, {"thinking", 1}, {"time", t}, {"payload", "5_" + std::to_string(t)}},
                            Json{{"id", 6}, {"note", 1}, {"mode", "TEXT"}, {"thinking", 1}, {"time", t}, {"payload", "6_1"}},
                            Json{{"id", 7}}, Json("text"), Json{{"payload", 5}}});
    Reply reply = batch(bad, token);
    QCOMPARE(reply.status, 200);
    Json ack = reply.json();
    QCOMPARE(ack["1_" + std::to_string(t)].get<std::string>(), std::string("invalid"));
    QCOMPARE(ack["999999_" + std::to_string(t)].get<std::string>(), std::string("unknown_flashcard"));
    QCOMPARE(ack["5_" + std::to_string(future)].get<std::string>(), std::string("invalid"));
    QCOMPARE(ack["5_" + std::to_string(t)].get<std::string>(), std::string("invalid"));
    // The payload is returned as it was sent, not as it should have been built from the id and
    // time, so the client can find its entry again.
    QCOMPARE(ack["6_1"].get<std::string>(), std::string("invalid"));
    // Eight entries went in, and the three without a text payload are left out, which gives five
    // keys.
    QCOMPARE(ack.size(), std::size_t(5));

    QCOMPARE(batch(Json::array(), token).json(), Json::object());
    // A long queue goes out in one batch, well over the HTTP layer's own form limit.
    Json many = Json::array();
    // The ids run from 900000 to 900299. Being distinct, they give 300 distinct payloads, so none
    // merge in the reply and its size shows that the whole batch was read.
    for (int i = 0; i < 300; ++i)
      many.push_back(answer(900000 + i, 1, t));
    // Guards the test itself: if the entries ever became shorter, the batch might no longer be
    // long enough to prove anything.
    QVERIFY(many.dump().size() > 16000);
    QCOMPARE(batch(many, token).json().size(), std::size_t(300));
    // Here the field as a whole is unusable, either because it does not parse or because it parses
    // to something other than an array. There are no entries to judge one by one, so the request
    // itself gets 400.
    for (const char *text : {"", "{", "{\"a\":1}", "[1,"}) {
      Reply r = api->post("/api/flashcards/answers", {{"answers", text}, {"timestamp", "1"}}, token);
      QCOMPARE(r.status, 400);
      QCOMPARE(r.json()["error"].get<std::string>(), std::string("validation_error"));
      QVERIFY(r.json()["error_data"].contains("answers"));
    }
    QCOMPARE(api->post("/api/flashcards/answers", {{"answers", "[]"}}, token).status, 400);
  }

  // A device whose clock runs a day ahead, or behind, sends its answers with its own moments and
  // its own timestamp: they are read on the service's clock, kept, and counted for today.
  void deviceClockAheadOrBehindLosesNoAnswer_data() {
    // Seconds added to the real time to imitate the device's clock. The test below runs once for
    // each row.
    QTest::addColumn<int>("skew");
    QTest::newRow("a day ahead") << 86400;
    QTest::newRow("a day behind") << -86400;
  }
  // Only the distance between an answer's time and the request's timestamp can be trusted when the
  // clock is off. An answer at sentAt - 30 sent with timestamp sentAt was given 30 seconds ago,
  // whatever the skew.
  void deviceClockAheadOrBehindLosesNoAnswer() {
    QFETCH(int, skew);
    Json course = folderOfType("course", 1);
    Json today = api->get("/api/folders/" + std::to_string(course["id"].get<int>()) + "/today", {}, token).json();
    // Cards done today come first in the list, so this count is also the index of the first card
    // still open. If the first row starts at 0, it answers cards 0, 1 and 2, and the second row
    // goes on from index 3.
    const int before = course["doneToday"].get<int>();
    Json first = today["items"][before], second = today["items"][before + 1];
    const std::int64_t sentAt = now() + skew;
    Json given = Json::array({answer(first["id"], 1, sentAt - 30), answer(second["id"], 1, sentAt - 20)});
    Reply reply = api->post("/api/flashcards/answers",
                            {{"answers", given.dump()}, {"timestamp", std::to_string(sentAt)}}, token);
    QCOMPARE(reply.status, 200);
    for (const auto &a : given)
      QCOMPARE(reply.json()[a["payload"].get<std::string>()].get<std::string>(), std::string("ok"));
    QCOMPARE(folder(course["id"])["doneToday"].get<int>(), before + 2);
    // One answer alone, the same.
    Json third = today["items"][before + 2];
    const std::string t = std::to_string(sentAt - 10);
    Reply single = api->post("/api/flashcards/" + std::to_string(third["id"].get<int>()) + "/answers",
                             {{"note", "1"}, {"mode", "TEXT"}, {"thinking", "900"}, {"time", t},
                              {"timestamp", std::to_string(sentAt)}},
                             token);
    QCOMPARE(single.status, 200);
    QCOMPARE(single.json()["status"].get<std::string>(), std::string("ok"));
    QCOMPARE(folder(course["id"])["doneToday"].get<int>(), before + 3);
    // An answer from the device's own future is still refused.
    Json ahead = Json::array({answer(today["items"][before + 3]["id"], 1, sentAt + 3600)});
    Reply refused = api->post("/api/flashcards/answers",
                              {{"answers", ahead.dump()}, {"timestamp", std::to_string(sentAt)}}, token);
    QCOMPARE(refused.json().begin().value().get<std::string>(), std::string("invalid"));
    // A timestamp no device sends is a validation fault.
    for (const char *stamp : {"0", "-5", "99999999999999"}) {
      // The answers field is a valid empty array, so the fault can only come from the timestamp.
      Reply r = api->post("/api/flashcards/answers", {{"answers", "[]"}, {"timestamp", stamp}}, token);
      QCOMPARE(r.status, 400);
      QVERIFY(r.json()["error_data"].contains("timestamp"));
    }
  }

  void guestAnswersAreAcknowledgedButNotKept() {
    Json tutorial = folders("")["items"][0];
    std::string path = "/api/folders/" + std::to_string(tutorial["id"].get<int>()) + "/today";
    Json today = api->get(path).json();
    std::int64_t t = now() - 3;
    // The id is taken from the tutorial's own list, so "ignored" is the reply to a real flashcard
    // and not another form of "unknown_flashcard".
    Json ack = batch(Json::array({answer(today["items"][0]["id"], 1, t, "LOOKIN")}), "").json();
    QCOMPARE(ack.begin().value().get<std::string>(), std::string("ignored"));
    QCOMPARE(folders("")["items"][0]["doneToday"].get<int>(), 0);
  }

  void singleAnswer() {
    Json course = folderOfType("course", 1);
    Json today = api->get("/api/folders/" + std::to_string(course["id"].get<int>()) + "/today", {}, token).json();
    // Done cards are listed first, so the last one is still open as long as any card is.
    std::string id = std::to_string(today["items"].back()["id"].get<int>());
    std::string t = std::to_string(now() - 1);
    // The time equals the timestamp, the latest moment that is not in the device's future.
    Reply reply = api->post("/api/flashcards/" + id + "/answers",
                            {{"note", "1"}, {"mode", "TEXT"}, {"thinking", "1500"}, {"time", t}, {"timestamp", t}}, token);
    QCOMPARE(reply.status, 200);
    // The request carries no payload. The service builds it from the id and time in the same form
    // as in a batch.
    QCOMPARE(reply.json()["payload"].get<std::string>(), id + "_" + t);
    Reply bad = api->post("/api/flashcards/" + id + "/answers", {{"note", "7"}, {"mode", "TEXT"}, {"thinking", "1"}, {"time", t}, {"timestamp", t}}, token);
    // A wrong note in a single answer fails the request and names the field, while in a batch it
    // only marks its entry "invalid".
    QCOMPARE(bad.status, 400);
    QVERIFY(bad.json()["error_data"].contains("note"));
  }

  void coursesWithPictureMaps() {
    Reply reply = api->get("/api/packages", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "90,360"}}, token);
    QCOMPARE(reply.status, 200);
    Json page = reply.json();
    QCOMPARE(page["count"].get<int>(), 3);
    Json first = page["items"][0];
    QCOMPARE(first["name"].get<std::string>(), std::string("English for beginners"));
    QVERIFY(first["image"].is_object());
    QVERIFY(first["smallImage"].is_object());
    QCOMPARE(first["inFolder"].get<bool>(), true);
    QCOMPARE(first["set_count"].get<int>(), 3);
    QCOMPARE(first["flashcards_count"].get<int>(), 19);

    // Sent without a token, so the details are those a guest sees, although the id came from the
    // demo user's list.
    Json details = api->get("/api/packages/" + std::to_string(first["id"].get<int>()), {{"imageSize", "90,360"}}).json();
    QCOMPARE(details["sets"].size(), std::size_t(3));
    QVERIFY(details["sets"][0]["image"].is_object());
    // The example lesson gets one plain link even when two sizes are asked for, unlike the lessons
    // in "sets".
    QVERIFY(details["exampleSet"]["image"].is_string());
    QCOMPARE(details["exampleSet"]["name"].get<std::string>(), std::string("At home"));
    QVERIFY(details["certificationImage"].is_string());
    QCOMPARE(details["inFolder"].get<bool>(), false); // a guest has joined nothing

    // Proposals leave out what the learner has joined, and give plain links.
    Json proposals = api->get("/api/packages/proposals", {{"limit", "1"}, {"offset", "0"}, {"imageSize", "90"}}, token).json();
    // The demo account has two course folders and there are three courses, so one is left to
    // propose. This has to be checked before the next test joins it.
    QCOMPARE(proposals["count"].get<int>(), 1);
    QCOMPARE(proposals["items"][0]["name"].get<std::string>(), std::string("Polish for English speakers"));
    QVERIFY(proposals["items"][0]["image"].is_string());
    QCOMPARE(api->get("/api/packages/4242").status, 404);
    QCOMPARE(api->get("/api/packages/tutorial").json()["sets"].size(), std::size_t(1));
  }

  void joiningACourseAddsItsFolderOnce() {
    Json proposals = api->get("/api/packages/proposals", {{"limit", "1"}}, token).json();
    std::string id = std::to_string(proposals["items"][0]["id"].get<int>());
    Reply join = api->post("/api/packages/" + id + "/join", {}, token);
    QCOMPARE(join.status, 200);
    std::int64_t folderId = join.json()["id"];
    // Joining again succeeds and returns the folder made the first time, so a client may repeat
    // the request.
    QCOMPARE(api->post("/api/packages/" + id + "/join", {}, token).json()["id"].get<std::int64_t>(), folderId);
    Json joined = folder(folderId);
    QCOMPARE(joined["type"].get<std::string>(), std::string("course"));
    Json today = api->get("/api/folders/" + std::to_string(folderId) + "/today", {{"limit", "200"}, {"offset", "0"}}, token).json();
    QCOMPARE(today["count"].get<int>(), 9);
    QCOMPARE(api->post("/api/packages/999/join", {}, token).status, 404);
  }

  void searchAndSuggestions() {
    // A part of a word in lower case finds "Colours": the search ignores case and does not need
    // whole words.
    Json found = api->get("/api/sets", {{"query", "colo"}, {"limit", "10"}, {"offset", "0"}, {"imageSize", "90"}}).json();
    QCOMPARE(found["count"].get<int>(), 1);
    QCOMPARE(found["items"][0]["name"].get<std::string>(), std::string("Colours"));
    QVERIFY(found["items"][0].contains("private"));
    // Private lessons are found by their owner only.
    QCOMPARE(api->get("/api/sets", {{"query", "school"}}).json()["count"].get<int>(), 0);
    QCOMPARE(api->get("/api/sets", {{"query", "SCHOOL"}}, token).json()["count"].get<int>(), 1);
    QCOMPARE(api->get("/api/sets", {{"tag", "everyday"}}).json()["count"].get<int>(), 1);
    QCOMPARE(api->get("/api/sets/my", {}, token).json()["count"].get<int>(), 2);
    // Upper-case Polish letters have to find a lower-case word, so folding that handles only ASCII
    // would fail here.
    Json suggestions = api->get("/api/search/suggest", {{"query", "ŻÓŁ"}, {"limit", "10"}}).json();
    QCOMPARE(suggestions, Json::array({"żółty"}));
    QVERIFY(api->get("/api/search/suggest", {{"query", "a"}, {"limit", "3"}}).json().size() == 3);
  }

  void languagesCategoriesComments() {
    Json langs = api->get("/api/data/langs", {{"imageSize", "64"}}, token).json();
    QCOMPARE(langs.size(), std::size_t(3));
    QCOMPARE(langs[0]["code"].get<std::string>(), std::string("pl"));
    QVERIFY(langs[0]["image"].get<std::string>().find("/files/img/64/flag-pl.png") != std::string::npos);
    Json categories = api->get("/api/tag/categories", {}, token).json();
    QVERIFY(categories.is_array());
    QCOMPARE(categories[0]["tags"].size(), std::size_t(3));
    std::int64_t lesson = api->get("/api/sets", {{"query", "At home"}}).json()["items"][0]["id"];
    std::string path = "/api/sets/" + std::to_string(lesson) + "/comments";
    QCOMPARE(api->get(path, {}, token).json()["count"].get<int>(), 1);
    QVERIFY(api->post(path, {{"text", "Nice"}}, token).json()["id"].get<int>() > 0);
    Json comments = api->get(path, {{"limit", "0"}, {"offset", "0"}}, token).json();
    // One comment was there before and one has just been added. The new one is at index 1, so the
    // older comes first.
    QCOMPARE(comments["count"].get<int>(), 2);
    QCOMPARE(comments["items"][1]["author"]["name"].get<std::string>(), std::string("demo"));
    // Text made only of spaces counts as empty.
    QCOMPARE(api->post(path, {{"text", " "}}, token).status, 400);
  }

  void downloadsWithTheLimitWarning() {
    Json lesson = api->get("/api/sets", {{"query", "Animals"}}).json()["items"][0];
    std::string link = lesson["image"];
    // The link is absolute, and the client expects a path, so the service's base address is cut
    // off.
    std::string path = link.substr(service->base().size());
    // A device of its own starts with no downloads counted, whatever the shared client has
    // fetched.
    ApiClient downloader(*service, "downloading-device");
    Reply first = downloader.get(path);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.header("Content-Type"), std::string("image/png"));
    // A PNG file starts with a byte that is not text, followed by the letters "PNG", hence the
    // offset of 1.
    QCOMPARE(first.body.substr(1, 3), std::string("PNG"));
    QVERIFY(first.header("Warning").empty());
    downloader.get(path);
    downloader.get(path);
    // The first three downloads use up the limit set in initTestCase; this fourth one carries the
    // warning.
    QCOMPARE(downloader.get(path).header("Warning"), std::string("limit"));
    // The limit counts per user: another device is not affected.
    QVERIFY(ApiClient(*service, "other").get(path).header("Warning").empty());
    // The paths climb out of the folder, plainly or percent-encoded, or name something that is not
    // served, in one case through a capital letter.
    for (const char *bad : {"/files/img/90/../../courses.png", "/files/img/90/nothing.png", "/files/snd/0000000000000000.wav",
                            "/files/img/90/%2e%2e%2fdemo.png", "/files/img/90/House.png"})
      QCOMPARE(downloader.get(bad).status, 404);
  }
};

// Starts a core application without a window system, so the tests can run where there is no
// display.
QTEST_GUILESS_MAIN(TestServiceLearning)
#include "tst_service_learning.moc"
