/*
 * Drives FlashcardSounds, which decides when the recordings of a flashcard are requested, kept and
 * played, and what is fetched ahead for the flashcards that follow. Fixture connects it to a
 * player that notes links and to a facade that records commands, so a test reads requests back as
 * strings. A test gives the session its flashcards, shows one, answers requests with reply() or
 * fills the cache beforehand, and then turns sides or taps the button. The session is shared
 * state: it holds the deck, the position, decoded pictures and sounds handed from one screen to
 * the next.
 */
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/FlashcardSounds.h"
#include "app/learning/PictureMemory.h"
#include "app/learning/QuizViewData.h"
#include "app/learning/SoundPlayer.h"
#include "app/model/Setting.h"
#include "app/utils/Locale.h"
#include "app/utils/ContextUtils.h"
#include "app/views/QuarnViews.h"
#include "client/RegisterClassAliasses.h"
#include "client/MiraboUtil.h"
#include "client/api/BinaryDataCommand.h"
#include "client/api/UriEncoding.h"
#include "client/api/CallMode.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;
using client::BinaryData;
using client::CallMode;
using client::Flashcard;

namespace {

// Remembers what it was asked to play.
struct RecordingPlayer : SoundPlayer {
    QStringList played; // links
    // Counted so that a test can tell that the button silences the current sound before it starts
    // another.
    int stops = 0;
    // The link arrives as stored in the BinaryData, that is encoded, which is why tests compare it
    // with encodeURI of the plain link.
    void play(const QByteArray&, const QString& link) override { played << link; }
    void stopAll() override { ++stops; }
};

// For one flashcard q and a become the audio of question and answer, qt and at their audioText.
// With setPlayExample on, the first pair is used, with it off the second: a(1) turns into at(1).
QString q(quint32 id) { return QStringLiteral("https://media.test/q%1.mp3").arg(id); }
QString qt(quint32 id) { return QStringLiteral("https://media.test/qt%1.mp3").arg(id); }
QString a(quint32 id) { return QStringLiteral("https://media.test/a%1.mp3").arg(id); }
QString at(quint32 id) { return QStringLiteral("https://media.test/at%1.mp3").arg(id); }

// A flashcard whose question is in qLang and answer in aLang, both with recordings and pictures.
Flashcard card(quint32 id, const QString& qLang = "pl", const QString& aLang = "en", bool recordings = true) {
    client::Question question;
    question.setText(QStringLiteral("pytanie %1").arg(id));
    question.meta.lang = qLang;
    client::Question answer;
    answer.setText(QStringLiteral("answer %1").arg(id));
    answer.meta.lang = aLang;
    // Without recordings the four links stay empty, the case in which the play button must be
    // disabled.
    if (recordings) {
        question.audio = q(id);
        question.audioText = qt(id);
        answer.audio = a(id);
        answer.audioText = at(id);
    }
    // The two sides set their picture in different ways, a plain link here and a size map for the
    // answer, so the picture tests cover both forms.
    question.image = QStringLiteral("https://media.test/qi%1.jpg").arg(id);
    answer.setSmallImage(QStringLiteral("https://media.test/ai%1.jpg").arg(id)); // a one-size picture map
    return Flashcard(id, question, answer, QStringLiteral("lesson"));
}

// The link is encoded because that is the form in which commands carry it and in which arriving
// bytes are matched to a side.
BinaryData bytesOf(const QString& link) { return BinaryData(client::encodeURI(link), QByteArray("ID3-sound"), false); }

// Members are initialised in the order declared, so shell and player must stay above sounds, which
// uses them. The callback captures this, so a Fixture has to stay where it was built.
struct Fixture {
    testsupport::ShellFixture shell;
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    std::vector<std::pair<client::CommandPtr, unsigned>> screenCalls; // through the screen's call
    FlashcardSounds sounds{*shell.context,
                           [this](const client::CommandPtr& c, unsigned mode) {
                               // The command is noted and then passed on, so it appears both here
                               // and among the facade's calls. Comparing the two lists shows which
                               // requests take the screen's route.
                               screenCalls.emplace_back(c, mode);
                               shell.context->call(c, mode);
                           },
                           player};
    std::shared_ptr<QuizViewData> session = std::make_shared<QuizViewData>();

    Fixture() {
        client::RegisterClassAliasses::touch();
        shell.context->logIn(client::Credentials("ala", "pw"));
        // Subscribes to the context's events, the second of the two ways in which reply() delivers
        // a recording.
        sounds.listen();
    }

    // The recordings the facade was asked for, as "mode link type".
    QStringList recordingRequests() const {
        QStringList out;
        for (const auto& c : shell.facade->calls) {
            auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(c.command);
            // A command may come wrapped for caching or bare; both are unpacked to the inner
            // command, so the result does not depend on the wrapping.
            auto inner = wrapper ? wrapper->command() : std::dynamic_pointer_cast<client::QuarnCommand>(c.command);
            auto binary = std::dynamic_pointer_cast<client::BinaryDataCommand>(inner);
            // Pictures are kept out of this list; pictureRequests() collects them.
            if (binary && !std::dynamic_pointer_cast<client::LoadImage>(inner))
                out << QStringLiteral("%1 %2 %3").arg(modeName(c.mode), binary->link(), binary->resultEventType());
        }
        return out;
    }
    QStringList pictureRequests() const {
        QStringList out;
        for (const auto& c : shell.facade->calls) {
            auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(c.command);
            auto image = wrapper ? std::dynamic_pointer_cast<client::LoadImage>(wrapper->command()) : nullptr;
            if (image) {
                // QVERIFY contains a plain return, which does not compile in a function that
                // returns a list. The lambda gives it a void function to leave; a failure is
                // recorded and the loop goes on.
                [&] { QVERIFY(wrapper->readFromCache() && wrapper->writeToCache()); }();
                out << QStringLiteral("%1 %2 %3").arg(modeName(c.mode), image->link(), image->resultEventType());
            }
        }
        return out;
    }
    static QString modeName(unsigned mode) {
        // Modes are bit flags, so one call can carry several. The first match in this order gives
        // the name, and background is tested first.
        if (mode & CallMode::BACKGROUND)
            return "BACKGROUND";
        if (mode & CallMode::OPTIONAL)
            return "OPTIONAL";
        if (mode & CallMode::REQUIRED)
            return "REQUIRED";
        // A mode without a known flag appears as its number, so that a mismatch is readable in the
        // failure text.
        return QString::number(mode);
    }

    // The service answers the recording request for the link: the command's callbacks, then
    // the context's listeners, as the facade delivers a reply.
    void reply(const QString& link) {
        for (const auto& c : shell.facade->calls) {
            auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(c.command);
            auto binary = std::dynamic_pointer_cast<client::BinaryDataCommand>(wrapper ? wrapper->command() : nullptr);
            // The event type matters as well as the link: the same recording may also have been
            // requested in the background, and that command must not be answered here.
            if (binary && binary->link() == client::encodeURI(link) &&
                binary->resultEventType() == client::BinaryDataEvent::SOUND) {
                client::BinaryDataEvent event(QVariant::fromValue(bytesOf(link)), binary->resultEventType());
                // The same bytes arrive twice, first through the command's callbacks and then
                // through the listeners. The code under test has to treat the second arrival as a
                // repeat.
                binary->doProcessCallbacks(event);
                // The event lives on the stack, so the facade is given a copy of its own.
                shell.facade->dispatchEvent(event.clone());
                return;
            }
        }
        // A reply without a request is a mistake in the test or a missing request, so it fails
        // instead of being ignored.
        QFAIL(qPrintable("no request for " + link));
    }
    // Stands for a recording heard earlier. The command serves as the cache key, so it is built
    // from the plain link just like a real request.
    void cache(const QString& link) {
        client::BinaryDataCommand key(link, client::BinaryDataEvent::SOUND);
        ContextUtils::cache(*shell.context)->put(QVariant::fromValue(bytesOf(link)), key);
    }
    // This does not move the session's position. The flashcard shown should be the session's
    // current one, since fetching ahead counts from that position.
    void show(const Flashcard& f, bool learnPlay = true) { sounds.newFlashcard(f, *session, learnPlay); }
};

} // namespace

class TestFlashcardSounds : public QObject {
    Q_OBJECT
private slots:
    void autoplayRequests_data();
    void autoplayRequests();
    void sidesPlayOnceWhenVisibleAndLoaded();
    void cachedQuestionPlaysAtOnce();
    void lateAndForeignRepliesDoNotPlay();
    void playButton_data();
    void playButton();
    void onDemandOffline();
    void prefetch_data();
    void prefetch();
    void prefetchFollowsTheSwap();
    void picturesAheadAreKeptDecoded_data();
    void picturesAheadAreKeptDecoded();
    void handOverBetweenModeScreens();
    void disposedScreenHearsNothing();
    void memoryPlayerWithoutSoundOutput();
};

void TestFlashcardSounds::autoplayRequests_data() {
    QTest::addColumn<bool>("learnPlay");
    QTest::addColumn<bool>("native");
    QTest::addColumn<bool>("playExample");
    QTest::addColumn<QString>("qLang");
    QTest::addColumn<QStringList>("expected");
    const QString from = "pl"; // the edition's own language, checked below
    // The answer is English and therefore requested. The question is in the edition's own language
    // and native is off, so it is left out.
    QTest::newRow("own-language question stays silent") << true << false << true << from
                                                        << QStringList{"OPTIONAL " + a(1) + " binarySound"};
    // The answer is requested before the question, and the list comparison fixes that order.
    QTest::newRow("learn_play_native plays both")
        << true << true << true << from
        << QStringList{"OPTIONAL " + a(1) + " binarySound", "OPTIONAL " + q(1) + " binarySound"};
    QTest::newRow("foreign question plays")
        << true << false << true << "de"
        << QStringList{"OPTIONAL " + a(1) + " binarySound", "OPTIONAL " + q(1) + " binarySound"};
    // With learn_play off neither the native setting nor the foreign language matters.
    QTest::newRow("learn_play off: nothing") << false << true << true << "de" << QStringList{};
    QTest::newRow("play_example off: the text alone") << true << false << false << from
                                                      << QStringList{"OPTIONAL " + at(1) + " binarySound"};
}

void TestFlashcardSounds::autoplayRequests() {
    QFETCH(bool, learnPlay);
    QFETCH(bool, native);
    QFETCH(bool, playExample);
    QFETCH(QString, qLang);
    QFETCH(QStringList, expected);
    // The table above is written for an edition whose own language is Polish. In another edition
    // the test stops here with a clear reason instead of failing row by row.
    QCOMPARE(BrandProperties::FROM_LANG, QStringLiteral("pl"));
    Fixture f;
    // Both settings have to be in place before the flashcard is shown, because that is when the
    // requests are made.
    QuarnSettings::setValue(Setting::LEARN_PLAY_NATIVE, native);
    f.sounds.setPlayExample(playExample);
    f.session->usingFlashcards({card(1, qLang)}, false);
    f.show(card(1, qLang), learnPlay);
    QCOMPARE(f.recordingRequests(), expected);
    // In this table each row that requests anything requests the answer, so a non-empty list and a
    // pending answer go together.
    QCOMPARE(f.sounds.answerPlayPending(), !expected.isEmpty());
    // No bytes have arrived yet, so a request alone must not start the player.
    QVERIFY(f.player->played.isEmpty());
}

void TestFlashcardSounds::sidesPlayOnceWhenVisibleAndLoaded() {
    Fixture f;
    f.session->usingFlashcards({card(1, "de")}, false);
    f.show(card(1, "de"));
    f.reply(a(1)); // arrives while the question shows: kept, not played
    QVERIFY(f.player->played.isEmpty());
    QVERIFY(f.sounds.answerSound());
    // The question is the visible side, so its recording plays as soon as it arrives.
    f.reply(q(1));
    QCOMPARE(f.player->played, QStringList{client::encodeURI(q(1))});

    // The answer has been waiting since its early arrival, and showing its side plays it without
    // another request.
    f.sounds.sideShown(true); // the reveal
    QCOMPARE(f.player->played.size(), 2);
    QCOMPARE(f.player->played.last(), client::encodeURI(a(1)));
    // Turning the flashcard over again plays nothing by itself...
    f.sounds.sideShown(false);
    f.sounds.sideShown(true);
    QCOMPARE(f.player->played.size(), 2);
    // ...the play button does, stopping what plays first.
    const int stops = f.player->stops;
    f.sounds.playButtonTapped();
    QCOMPARE(f.player->played.size(), 3);
    // The check asks for more stops than before, not for an exact number, so further stopAll calls
    // would not break it.
    QVERIFY(f.player->stops > stops);
}

void TestFlashcardSounds::cachedQuestionPlaysAtOnce() {
    Fixture f;
    // The cache has to be filled before the flashcard is shown, because it is consulted during
    // that call.
    f.cache(q(2));
    f.session->usingFlashcards({card(2, "de")}, false);
    f.show(card(2, "de"));
    QCOMPARE(f.player->played, QStringList{client::encodeURI(q(2))});
    // The question came from the cache, so the facade sees the answer's request alone.
    QCOMPARE(f.recordingRequests(), QStringList{"OPTIONAL " + a(2) + " binarySound"});
}

void TestFlashcardSounds::lateAndForeignRepliesDoNotPlay() {
    Fixture f;
    f.session->usingFlashcards({card(1, "de"), card(2, "de")}, false);
    f.show(card(1, "de"));
    f.show(card(2, "de"));
    // The reply for the flashcard left reaches the listener only; it is not kept or played.
    client::BinaryDataEvent late(QVariant::fromValue(bytesOf(q(1))), client::BinaryDataEvent::SOUND);
    // The event goes to the listeners without the command's callbacks. Its link belongs to the
    // first flashcard while the second is shown, so it has to be dropped.
    f.shell.facade->dispatchEvent(late.clone());
    // Here the link is the right one but the bytes are empty; taking them would mark the question
    // as loaded with nothing to play.
    f.sounds.recordingArrived(BinaryData(client::encodeURI(q(2)), QByteArray(), false)); // no bytes
    QVERIFY(f.player->played.isEmpty());
    QVERIFY(!f.sounds.questionSound());
    // A reply heard twice (callback and listener) plays once.
    f.reply(q(2));
    QCOMPARE(f.player->played.size(), 1);
}

// The result follows the recordings alone: neither the side nor the play_example setting changes
// whether the button is enabled.
void TestFlashcardSounds::playButton_data() {
    QTest::addColumn<bool>("recordings");
    QTest::addColumn<bool>("playExample");
    QTest::addColumn<bool>("answerSide");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("question with a recording") << true << true << false << true;
    QTest::newRow("answer with a recording") << true << true << true << true;
    QTest::newRow("no recordings") << false << true << false << false;
    QTest::newRow("no recordings, answer") << false << false << true << false;
}

void TestFlashcardSounds::playButton() {
    QFETCH(bool, recordings);
    QFETCH(bool, playExample);
    QFETCH(bool, answerSide);
    QFETCH(bool, enabled);
    Fixture f;
    f.sounds.setPlayExample(playExample);
    QSignalSpy changes(&f.sounds, &FlashcardSounds::playButtonChanged);
    // Polish on both sides excludes automatic requests, so whatever is requested later comes from
    // the tap.
    const Flashcard shown = card(3, "pl", "pl", recordings);
    f.session->usingFlashcards({shown}, false);
    f.show(shown);
    f.sounds.sideShown(answerSide);
    QCOMPARE(f.sounds.playButtonEnabled(), enabled);
    // The last signal has to agree with the property, otherwise a screen that listens would show a
    // stale button.
    QCOMPARE(changes.last().at(0).toBool(), enabled);
    // Own language both sides: nothing plays by itself; the button loads on demand.
    QVERIFY(f.recordingRequests().isEmpty());
    f.sounds.playButtonTapped();
    // Side and setting pick one of four links. For the answer with play_example on it is a(3),
    // with it off at(3); for the question it is q(3) or qt(3).
    const QString link = answerSide ? (playExample ? a(3) : at(3)) : (playExample ? q(3) : qt(3));
    // A tap asks with REQUIRED, unlike the OPTIONAL requests of automatic playing. A tap on the
    // disabled button must ask for nothing.
    QCOMPARE(f.recordingRequests(), enabled ? QStringList{"REQUIRED " + link + " binarySound"} : QStringList{});
    if (enabled) {
        f.reply(link);
        QCOMPARE(f.player->played, QStringList{client::encodeURI(link)});
    }
}

void TestFlashcardSounds::onDemandOffline() {
    Fixture f;
    f.shell.context->networkMonitor().setAvailable(false);
    f.session->usingFlashcards({card(4, "pl", "pl"), card(5, "pl", "pl")}, false);
    f.show(card(4, "pl", "pl"));
    f.sounds.playButtonTapped();
    QCOMPARE(f.shell.native->toasts, QStringList{Locale::getString("sound_unavailable_offline")});
    // Guards the comparison above, which would also hold if the text were missing and both sides
    // were empty.
    QVERIFY(!f.shell.native->toasts.first().isEmpty());
    QVERIFY(f.shell.facade->calls.empty());
    // The tap offline makes no request but still leaves the question marked as waiting to be
    // played.
    QVERIFY(f.sounds.questionPlayPending());

    // Heard once before: it plays offline, from the cache.
    f.cache(q(5));
    f.show(card(5, "pl", "pl"));
    f.sounds.playButtonTapped();
    QCOMPARE(f.player->played, QStringList{client::encodeURI(q(5))});
    // The count still stands at one: the cache is tried before the network state matters, so the
    // second tap gives no message.
    QCOMPARE(f.shell.native->toasts.size(), 1);
}

// Positions count from zero and ids from one in a deck of five. Position 0 shows flashcard 1 and
// looks ahead to 2, 3 and 4 but not 5; position 3 shows flashcard 4 and has just 5 left.
void TestFlashcardSounds::prefetch_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("learnPlay");
    QTest::addColumn<QStringList>("pictures"); // flashcard ids
    QTest::addColumn<QStringList>("recordings");
    QTest::newRow("three ahead") << 0 << true << true << QStringList{"2", "3", "4"} << QStringList{"2", "3", "4"};
    QTest::newRow("second to last: one") << 3 << true << true << QStringList{"5"} << QStringList{"5"};
    QTest::newRow("last: none") << 4 << true << true << QStringList{} << QStringList{};
    QTest::newRow("learn_play off: pictures only") << 0 << true << false << QStringList{"2", "3", "4"} << QStringList{};
    QTest::newRow("offline: nothing") << 0 << false << true << QStringList{} << QStringList{};
}

void TestFlashcardSounds::prefetch() {
    QFETCH(int, position);
    QFETCH(bool, online);
    QFETCH(bool, learnPlay);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, recordings);
    Fixture f;
    f.shell.context->networkMonitor().setAvailable(online);
    QList<Flashcard> all;
    for (quint32 id = 1; id <= 5; ++id)
        all << card(id); // questions in the own language, answers in English
    f.session->usingFlashcards(all, false);
    // The mode is chosen before the answers, and each answer moves the session one flashcard on,
    // so the loop ends at the wanted position.
    f.session->usingMode(QuarnViews::QUIZ_LOOKING);
    for (int i = 0; i < position; ++i)
        f.session->answeredFlashcard(true, true);
    f.show(*f.session->getCurrentFlashcard(), learnPlay);

    QStringList expectedPictures;
    for (const QString& id : pictures)
        expectedPictures << "BACKGROUND https://media.test/qi" + id + ".jpg backgroundImage"
                         << "BACKGROUND https://media.test/ai" + id + ".jpg backgroundImage";
    QCOMPARE(f.pictureRequests(), expectedPictures);
    // The screen's callback has seen exactly as many commands as there are pictures, so recordings
    // do not go through it.
    QCOMPARE(int(f.screenCalls.size()), int(expectedPictures.size()));
    QStringList expectedRecordings;
    // The flashcard shown comes first, with an OPTIONAL request for its answer: position 0 gives
    // a(1), position 3 gives a(4). The recordings ahead follow with BACKGROUND.
    if (online && learnPlay)
        expectedRecordings << "OPTIONAL " + a(quint32(position + 1)) + " binarySound";
    for (const QString& id : recordings) // only the answer side plays by itself
        expectedRecordings << "BACKGROUND " + a(id.toUInt()) + " backgroundSound";
    QCOMPARE(f.recordingRequests(), expectedRecordings);

    // Nothing is fetched again once it is cached.
    if (online && position == 0) {
        // The question pictures and the answer recordings ahead are put in the cache. The answer
        // pictures and the recording of the shown flashcard are left out on purpose, to be
        // requested again.
        for (const QString& id : pictures) {
            ContextUtils::cache(*f.shell.context)
                ->put(QVariant::fromValue(client::ImageData("x", QImage(2, 2, QImage::Format_ARGB32))),
                      client::LoadImage("https://media.test/qi" + id + ".jpg"));
            client::BinaryDataCommand sound(a(id.toUInt()), client::BinaryDataEvent::SOUND_IN_BACKGROUND);
            ContextUtils::cache(*f.shell.context)->put(QVariant::fromValue(bytesOf(a(id.toUInt()))), sound);
        }
        const size_t before = f.shell.facade->calls.size();
        f.show(*f.session->getCurrentFlashcard(), learnPlay);
        // The answer's own autoplay and the answer pictures (not cached here) only.
        QCOMPARE(int(f.shell.facade->calls.size() - before), (learnPlay ? 1 : 0) + int(pictures.size()));
    }
}

void TestFlashcardSounds::prefetchFollowsTheSwap() {
    Fixture f;
    f.session->usingFlashcards({card(1), card(2)}, false);
    // The session keeps the deck in its original direction and holds the exchange as a flag.
    // Fetching ahead has to apply the flag itself, while the flashcard shown is passed in already
    // exchanged.
    f.session->switched = true;
    // Shown exchanged: the question side is the English one and plays by itself.
    f.show(client::MiraboUtil::switchFlashcard(card(1)));
    QCOMPARE(f.recordingRequests(), (QStringList{"OPTIONAL " + a(1) + " binarySound",
                                                 "BACKGROUND " + a(2) + " backgroundSound"}));
    // After the exchange the answer's picture belongs to the question side, so ai2 is requested
    // before qi2.
    QCOMPARE(f.pictureRequests(), (QStringList{"BACKGROUND https://media.test/ai2.jpg backgroundImage",
                                               "BACKGROUND https://media.test/qi2.jpg backgroundImage"}));
}

void TestFlashcardSounds::picturesAheadAreKeptDecoded_data() {
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

// The pictures ahead that the response cache holds are decoded into the session's memory after
// the flashcard is shown (not during it); those downloaded ahead are kept as they arrive.
void TestFlashcardSounds::picturesAheadAreKeptDecoded() {
    QFETCH(bool, online);
    Fixture f;
    f.shell.context->networkMonitor().setAvailable(online);
    QList<Flashcard> all;
    for (quint32 id = 1; id <= 4; ++id)
        all << card(id);
    f.session->usingFlashcards(all, false);
    const auto qi = [](int id) { return QStringLiteral("https://media.test/qi%1.jpg").arg(id); };
    const auto ai = [](int id) { return QStringLiteral("https://media.test/ai%1.jpg").arg(id); };
    QImage red(4, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // One picture of flashcard 2 and one of flashcard 3 are cached, so that decoding has to find
    // hits on both sides and beyond the next flashcard.
    for (const QString& link : {qi(2), ai(3)})
        ContextUtils::cache(*f.shell.context)
            ->put(QVariant::fromValue(client::ImageData(client::encodeURI(link), red, false)), client::LoadImage(link));

    f.show(all.at(0));
    PictureMemory& memory = *f.session->pictures;
    // Decoding is put off to the event loop so that showing a flashcard stays quick. If this were
    // 2 already, the work would have been done during the step.
    QCOMPARE(memory.count(), 0); // the step itself reads no cache
    // Runs the postponed decoding; without it the memory would still be empty here.
    QCoreApplication::processEvents();
    QCOMPARE(memory.count(), 2);
    // The colour shows that the memory holds the real picture, not merely an entry under its link.
    QCOMPARE(memory.find(client::encodeURI(qi(2))).pixelColor(1, 1), QColor(Qt::red));
    QVERIFY(memory.contains(client::encodeURI(ai(3))));
    // The others are fetched only online.
    const QStringList fetched = f.pictureRequests();
    // Three flashcards ahead have six pictures. Two are cached, which leaves four to fetch online;
    // offline the cached ones are still decoded but nothing is requested.
    QCOMPARE(fetched.size(), online ? 4 : 0);
    QVERIFY(!fetched.contains("BACKGROUND " + qi(2) + " backgroundImage"));

    if (online) {
        // A picture downloaded ahead is kept as it arrives.
        for (const auto& c : f.shell.facade->calls) {
            auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(c.command);
            auto image = wrapper ? std::dynamic_pointer_cast<client::LoadImage>(wrapper->command()) : nullptr;
            if (image && image->link() == client::encodeURI(qi(4))) {
                const platform::EventPtr event =
                    image->createResultEvent(QVariant::fromValue(client::ImageData(image->link(), red, false)));
                // Only the callbacks run here and no event is dispatched, so it is the command
                // itself that must bring the picture into the memory.
                wrapper->doProcessCallbacks(*event);
            }
        }
        QVERIFY(memory.contains(client::encodeURI(qi(4))));
    }
    // Shown again: what memory holds is neither decoded nor fetched again.
    const int kept = memory.count();
    const qsizetype requested = f.pictureRequests().size();
    f.show(all.at(0));
    QCoreApplication::processEvents();
    QCOMPARE(memory.count(), kept);
    // Online the memory holds qi2, ai3 and qi4 by now, so three of the six are still requested.
    // Offline the count stays at zero.
    QCOMPARE(f.pictureRequests().size() - requested, online ? 3 : 0); // ai2, qi3, ai4
}

void TestFlashcardSounds::handOverBetweenModeScreens() {
    Fixture f;
    f.session->usingFlashcards({card(7, "de")}, false);
    f.show(card(7, "de"));
    // Both recordings must have arrived before the handover, since what is passed on are the
    // loaded sounds, not open requests.
    f.reply(a(7));
    f.reply(q(7));
    f.sounds.handOver(*f.session);
    QVERIFY(f.session->answerSound && f.session->questionSound);

    // The next mode screen takes them for its first flashcard and asks for nothing.
    auto player = std::make_shared<RecordingPlayer>();
    // The callback may be empty here because a deck of one flashcard has nothing to fetch ahead.
    // This screen does not listen either: its sounds come from the session.
    FlashcardSounds next(*f.shell.context, {}, player);
    const size_t before = f.shell.facade->calls.size();
    next.newFlashcard(card(7, "de"), *f.session, true);
    QCOMPARE(f.shell.facade->calls.size(), before);
    // Taking the sounds empties the session, so they serve one screen and cannot turn up with a
    // later flashcard.
    QVERIFY(!f.session->answerSound && !f.session->questionSound);
    QVERIFY(player->played.isEmpty()); // a handed-over question does not play at the opening
    next.sideShown(true);
    QCOMPARE(player->played, QStringList{client::encodeURI(a(7))});
    // The question was held back at the opening but still counts as waiting, so turning back to
    // its side plays it.
    next.sideShown(false);
    QCOMPARE(player->played.last(), client::encodeURI(q(7)));
}

void TestFlashcardSounds::disposedScreenHearsNothing() {
    Fixture f;
    f.session->usingFlashcards({card(8, "de")}, false);
    f.show(card(8, "de"));
    // Disposing ends the waiting of both sides and the subscription, so a reply on its way finds
    // nobody to play it.
    f.sounds.dispose();
    QVERIFY(!f.sounds.questionPlayPending() && !f.sounds.answerPlayPending());
    client::BinaryDataEvent event(QVariant::fromValue(bytesOf(q(8))), client::BinaryDataEvent::SOUND);
    // This event would have been accepted before the disposal: the link is the current question's
    // and the bytes are not empty.
    f.shell.facade->dispatchEvent(event.clone());
    QVERIFY(!f.sounds.questionSound());
    QVERIFY(f.player->played.isEmpty());
}

void TestFlashcardSounds::memoryPlayerWithoutSoundOutput() {
    // Whatever the machine has, playing broken bytes and stopping never fails the session.
    MemorySoundPlayer player;
    player.play(QByteArray("not a recording"), "https://media.test/x.mp3");
    player.play(QByteArray(), "https://media.test/y.mp3");
    player.stopAll();
    // The second stop finds nothing playing and must be harmless.
    player.stopAll();
    // Gives errors that the player reports later, through the event loop, the chance to surface
    // inside this test.
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestFlashcardSounds)
#include "tst_flashcardsounds.moc"
