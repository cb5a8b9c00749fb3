/*
 * Runs the logging library from the logger call to the finished output. A test registers targets
 * with the static Log registry, fetches a logger by category, writes through it and checks what
 * each target received. An in-memory target shows which events get through level and filters;
 * other tests follow an event on into formatted text, a file or a C stream. The registry is shared
 * by the whole process, so targets a test leaves behind are removed before the next one starts.
 */
#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/FileTarget.h"
#include "platform/logging/Log.h"
#include "support/FileChecks.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace platform;

namespace {

// Keeps a copy of each event it is handed, so a test can check what was delivered, in which order
// and with which fields.
class RecordingTarget : public LogTarget {
public:
    // The defaults let everything through: the lowest level used here and the "*" filter. Both go
    // through the public setters, the same ones tests call later on a registered target.
    RecordingTarget(LogLevel level = LogLevel::Debug, QStringList filters = {"*"}) {
        setLevel(level);
        setFilters(std::move(filters));
    }
    // The event is stored before the hook runs, so it counts even when the hook logs again or
    // changes the registered targets.
    void logEvent(const LogEvent& event) override {
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& e : events)
            out << e.message;
        return out;
    }
    std::vector<LogEvent> events;
    std::function<void(const LogEvent&)> onEvent;
};

// Implements only the last step, writeLine. Whatever ends up in lines was therefore formatted by
// the base class from the event and its include settings.
class LineRecorder : public LineFormattedTarget {
public:
    QStringList lines;

protected:
    void writeLine(const QString& line) override { lines << line; }
};

// Counts how often it is turned into text.
struct Costly {
    // One counter serves all instances, temporaries included, so a test must set it to zero before
    // it counts.
    static inline int conversions = 0;
    QString toString() const {
        ++conversions;
        return QStringLiteral("costly");
    }
};

// The caller gets the same shared_ptr that was registered, so the recorder can still be read after
// Log has dropped it.
std::shared_ptr<RecordingTarget> addRecorder(LogLevel level = LogLevel::Debug, QStringList filters = {"*"}) {
    auto t = std::make_shared<RecordingTarget>(level, std::move(filters));
    Log::addTarget(t);
    return t;
}

} // namespace

class TestLogging : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row, failed ones too. Otherwise a
    // recorder from an earlier row would keep loggers enabled and break the rows that expect
    // false.
    void cleanup() { Log::removeAllTargets(); }

    void sameLoggerPerCategory() {
        auto a = Log::getLogger("api.Command");
        // Compares pointers: asking twice for one category must give the same logger object, not
        // just an equal one.
        QCOMPARE(Log::getLogger("api.Command"), a);
        QVERIFY(Log::getLogger("api.Responder") != a);
        QCOMPARE(a->category(), QStringLiteral("api.Command"));
    }

    void nothingBelowTargetLevel() {
        // The level is an inclusive minimum: with Warn, "d" and "i" are held back while "w" and
        // "e" arrive.
        auto t = addRecorder(LogLevel::Warn);
        auto log = Log::getLogger("levels");
        log->debug("d");
        log->info("i");
        log->warn("w");
        log->error("e");
        // The outer parentheses keep the preprocessor from splitting the macro argument at the
        // comma inside the braces. Lists of one element do without them.
        QCOMPARE(t->messages(), (QStringList{"w", "e"}));
        QCOMPARE(t->events[0].level, LogLevel::Warn);
        QCOMPARE(t->events[1].level, LogLevel::Error);
        // The enabled checks must agree with what was just delivered, since callers use them to
        // skip work.
        QVERIFY(!log->isDebugEnabled());
        QVERIFY(!log->isInfoEnabled());
        QVERIFY(log->isWarnEnabled());
        QVERIFY(log->isErrorEnabled());
    }

    void eachTargetKeepsItsOwnLevel() {
        auto all = addRecorder(LogLevel::Debug, {"pl.*"});
        auto errors = addRecorder(LogLevel::Error);
        auto pl = Log::getLogger("pl.App");
        auto api = Log::getLogger("api");
        pl->debug("pl debug");
        api->debug("api debug");  // no target takes it: "pl.*" leaves api out, the other is at error
        api->error("api error");
        QCOMPARE(all->messages(), QStringList{"pl debug"});
        QCOMPARE(errors->messages(), QStringList{"api error"});
        // A level counts as enabled for a logger once one target would take it. Here "pl.*" at
        // Debug is enough, although the other target starts at Error.
        QVERIFY(pl->isDebugEnabled());
        QVERIFY(!api->isDebugEnabled());
    }

    void filters_data() {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("taken");
        QTest::newRow("star takes all") << QStringList{"*"} << "api.Command" << true;
        QTest::newRow("prefix") << QStringList{"pl.*"} << "pl.tolvern.MiraboApp" << true;
        QTest::newRow("prefix, other root") << QStringList{"pl.*"} << "api.Command" << false;
        // The dot belongs to the prefix: "pl" ends before it and "plx.App" has an "x" in its
        // place, so "pl.*" takes neither.
        QTest::newRow("prefix, bare root") << QStringList{"pl.*"} << "pl" << false;
        QTest::newRow("prefix, longer root") << QStringList{"pl.*"} << "plx.App" << false;
        QTest::newRow("exact") << QStringList{"api.Command"} << "api.Command" << true;
        // A filter without a star must equal the whole category; a shared beginning is not enough
        // in either direction.
        QTest::newRow("exact, longer") << QStringList{"api.Command"} << "api.CommandCachingWrapper" << false;
        QTest::newRow("exact, parent") << QStringList{"api.Command"} << "api" << false;
        // One matching filter is enough: "pl.*" fails for "api", the second entry takes it.
        QTest::newRow("second filter") << QStringList{"pl.*", "api"} << "api" << true;
        // An empty list takes nothing; it does not mean "no restriction".
        QTest::newRow("no filters") << QStringList{} << "api" << false;
    }
    void filters() {
        QFETCH(QStringList, filters);
        QFETCH(QString, category);
        QFETCH(bool, taken);
        auto t = addRecorder(LogLevel::Debug, filters);
        auto log = Log::getLogger(category);
        // Written at Error to a target at Debug, so the level always passes and only the filter
        // decides the outcome.
        log->error("line");
        QCOMPARE(t->events.size(), size_t(taken ? 1 : 0));
        QCOMPARE(log->isErrorEnabled(), taken);
    }

    void loggersFollowTargetChanges() {
        // Fetched before there is any target and kept through all the changes below, so its
        // enabled state cannot be settled once at creation.
        auto log = Log::getLogger("changes");
        QVERIFY(!log->isErrorEnabled()); // no target at all
        auto t = addRecorder(LogLevel::Info, {"other"});
        QVERIFY(!log->isErrorEnabled());
        t->setFilters({"changes"});
        QVERIFY(log->isInfoEnabled());
        QVERIFY(!log->isDebugEnabled());
        t->setLevel(LogLevel::Debug);
        QVERIFY(log->isDebugEnabled());
        auto later = Log::getLogger("changes.later"); // made after the target
        QVERIFY(!later->isErrorEnabled());
        // The star also works without a dot before it: "changes*" covers "changes.later", which
        // the exact filter "changes" did not.
        t->setFilters({"changes*"});
        QVERIFY(later->isDebugEnabled());
        Log::removeTarget(t);
        QVERIFY(!log->isErrorEnabled());
        log->error("after removal");
        // The only line of this test is written after the removal, so an empty list shows that a
        // removed target gets nothing.
        QVERIFY(t->events.empty());
    }

    void addingTwiceDeliversOnce() {
        auto t = addRecorder();
        // Registers the pointer addRecorder already registered. The second call must change
        // nothing, or the line below would arrive twice.
        Log::addTarget(t);
        QCOMPARE(Log::targets().size(), size_t(1));
        Log::getLogger("twice")->info("once");
        QCOMPARE(t->events.size(), size_t(1));
    }

    void disabledLevelFormatsNothing() {
        auto t = addRecorder(LogLevel::Info);
        auto log = Log::getLogger("lazy");
        Costly::conversions = 0;
        // The argument is passed as an object, not as text, so the logger can drop the call before
        // toString() runs. The counter must stay at 0.
        log->debug("value {0}", Costly{});
        QCOMPARE(Costly::conversions, 0);
        log->info("value {0}", Costly{});
        // Exactly one conversion for the one accepted line; the refused debug call added none.
        QCOMPARE(Costly::conversions, 1);
        QCOMPARE(t->messages(), QStringList{"value costly"});
    }

    void arguments() {
        auto t = addRecorder();
        auto log = Log::getLogger("args");
        log->info("Calling {0} {1} with parameters {2}", QStringLiteral("GET"),
                  QUrl("https://127.0.0.1/api"), "a=1");
        // One argument for each further type: int, double, bool, QByteArray and QVariant, which
        // must read "42 -1.5 true bytes 7".
        log->info("{0} {1} {2} {3} {4}", 42, -1.5, true, QByteArray("bytes"), QVariant(7));
        // With no arguments the text passes through as it is, so braces in a plain message
        // survive.
        log->info("no arguments keep {0}");
        QCOMPARE(t->messages(), (QStringList{"Calling GET https://127.0.0.1/api with parameters a=1",
                                             "42 -1.5 true bytes 7", "no arguments keep {0}"}));
    }

    void eventCarriesCategoryAndTime() {
        auto t = addRecorder();
        // Taken before and after the call to bracket the timestamp. The comparisons include
        // equality because all three times can fall in the same millisecond.
        const auto before = QDateTime::currentDateTime();
        Log::getLogger("api.Command")->warn("w");
        QCOMPARE(t->events.size(), size_t(1));
        QCOMPARE(t->events[0].category, QStringLiteral("api.Command"));
        QVERIFY(t->events[0].timestamp >= before);
        QVERIFY(t->events[0].timestamp <= QDateTime::currentDateTime());
    }

    void formatMessage_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << "{0} {1}" << QStringList{"a", "b"} << "a b";
        QTest::newRow("out of order, repeated") << "{1}{0}{1}" << QStringList{"a", "b"} << "bab";
        // A placeholder without an argument stays visible as "{2}" and does not turn into empty
        // text.
        QTest::newRow("no argument for it") << "{0} {2}" << QStringList{"a"} << "a {2}";
        // Guards against replacing one argument after another: "{0}" becomes "{1}", and a second
        // pass would then turn that into "b", giving "b b". Inserted text must not be scanned
        // again.
        QTest::newRow("argument text not replaced again") << "{0} {1}" << QStringList{"{1}", "b"} << "{1} b";
        // All digits form one index, so "{10}" picks the eleventh argument, "ten", and not
        // argument 1.
        QTest::newRow("two digits") << "{10}" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}
                                    << "ten";
        // An index too large for an integer must be left as text; wrapped or cut down to 0 it
        // would wrongly give "a".
        QTest::newRow("huge index") << "{99999999999999999999}" << QStringList{"a"} << "{99999999999999999999}";
        // Only digits between two braces count. Empty, lettered, unclosed and negative forms are
        // all copied unchanged.
        QTest::newRow("not placeholders") << "{ {} {x} {0 {-1} }" << QStringList{"a"} << "{ {} {x} {0 {-1} }";
        QTest::newRow("brace at end") << "x {" << QStringList{"a"} << "x {";
    }
    void formatMessage() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // The namespace is needed: inside this class the plain name finds the test slot, which
        // takes no arguments.
        QCOMPARE(platform::formatMessage(pattern, args), expected);
    }

    void lineFormat_data() {
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("level");
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message only") << false << false << false << false << "hello";
        // Fixes the order of the parts as date, time, level, category, message, and the zero
        // padding: 45 milliseconds print as ".045".
        QTest::newRow("all") << true << true << true << true
                             << "2024-03-07 09:05:02.045 [WARN] pl.App hello";
        QTest::newRow("date") << true << false << false << false << "2024-03-07 hello";
        QTest::newRow("time") << false << true << false << false << "09:05:02.045 hello";
        QTest::newRow("level and category") << false << false << true << true << "[WARN] pl.App hello";
    }
    void lineFormat() {
        QFETCH(bool, date);
        QFETCH(bool, time);
        QFETCH(bool, level);
        QFETCH(bool, category);
        QFETCH(QString, expected);
        // Never registered with Log; the test calls it directly, so neither filters nor levels
        // play a part.
        LineRecorder target;
        target.setIncludeDate(date);
        target.setIncludeTime(time);
        target.setIncludeLevel(level);
        target.setIncludeCategory(category);
        // A fixed time lets the rows hold literal text. The last QTime argument is milliseconds.
        const LogEvent event{LogLevel::Warn, "pl.App", "hello", QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2, 45))};
        QCOMPARE(target.formatLine(event), expected);
        // Second half of the check: logEvent must hand writeLine the same text formatLine
        // returned, and just once.
        target.logEvent(event);
        QCOMPARE(target.lines, QStringList{expected});
    }

    void levelNames() {
        QCOMPARE(levelName(LogLevel::Debug), QStringLiteral("DEBUG"));
        QCOMPARE(levelName(LogLevel::Info), QStringLiteral("INFO"));
        QCOMPARE(levelName(LogLevel::Warn), QStringLiteral("WARN"));
        QCOMPARE(levelName(LogLevel::Error), QStringLiteral("ERROR"));
    }

    void fileTargetAppends() {
        QTemporaryDir dir;
        const QString path = dir.filePath("full.log");
        {
            // The inner scope closes this file, so "old line" is on disk before the target opens
            // the same path.
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("old line\n");
        }
        auto target = std::make_shared<FileTarget>(path);
        QVERIFY(target->isOpen());
        target->setIncludeLevel(true);
        Log::addTarget(target);
        auto log = Log::getLogger("file");
        log->info("first");
        // Letters outside ASCII show that the file is written as UTF-8; the check below decodes it
        // that way.
        log->error("zażółć {0}", 2);
        // Flushed per line: readable before the target goes.
        QFile file(path);
        // The target is still registered and open here, so the read would come up short if lines
        // waited in a buffer.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("old line\n[INFO] first\n[ERROR] zażółć 2\n"));
    }

    void fileTargetCreatesOwnerOnlyFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.log");
        FileTarget target(path);
        QVERIFY(target.isOpen());
        // Octal 0600: read and write for the owner, no bits for group or others.
        QCOMPARE(testsupport::permissionBits(path), 0600);
    }

    void fileTargetThatCannotOpenDropsLines() {
        QTemporaryDir dir;
        // A folder cannot be opened for writing, which makes the failure certain without touching
        // permissions.
        auto target = std::make_shared<FileTarget>(dir.path()); // a folder
        QVERIFY(!target->isOpen());
        QVERIFY(!target->errorString().isEmpty());
        Log::addTarget(target);
        Log::getLogger("nowhere")->error("dropped"); // must not crash
    }

    void consoleTargetWritesLines() {
        // A temporary stream open for both writing and reading stands in for the console; the
        // system deletes it when it is closed.
        std::FILE* stream = std::tmpfile();
        QVERIFY(stream);
        ConsoleTarget target(stream);
        target.setIncludeCategory(true);
        target.logEvent(LogEvent{LogLevel::Info, "c", "one", QDateTime::currentDateTime()});
        target.logEvent(LogEvent{LogLevel::Info, "c", "two", QDateTime::currentDateTime()});
        // Goes back to the start. C also requires a repositioning or a flush between writing to
        // and reading from one stream.
        std::rewind(stream);
        char buffer[64] = {};
        const size_t read = std::fread(buffer, 1, sizeof buffer - 1, stream);
        std::fclose(stream);
        QCOMPARE(QByteArray(buffer, qsizetype(read)), QByteArray("c one\nc two\n"));
    }

    void targetRemovedDuringDelivery() {
        // Made first but registered after the other recorder, so the order of delivery follows
        // registration and not creation.
        auto second = std::make_shared<RecordingTarget>();
        auto first = addRecorder();
        Log::addTarget(second);
        // Runs while "line" is being delivered. A target removed at that moment must not get the
        // event, even though delivery had already begun.
        first->onEvent = [&](const LogEvent&) { Log::removeTarget(second); };
        Log::getLogger("removal")->info("line");
        QCOMPARE(first->events.size(), size_t(1));
        QVERIFY(second->events.empty());
    }

    void targetThatLogsDoesNotRecurse() {
        auto t = addRecorder();
        auto log = Log::getLogger("recursion");
        // Logs from inside logEvent; without a guard this would call itself without end. It
        // captures locals by reference, so it must not run after this test; cleanup removes the
        // target first.
        t->onEvent = [&](const LogEvent&) { log->info("from the target"); };
        log->info("outer");
        QCOMPARE(t->messages(), QStringList{"outer"});
        log->info("next");
        // The second call shows that the guard is lifted after delivery: "next" arrives, while the
        // hook's own line is dropped again.
        QCOMPARE(t->messages(), (QStringList{"outer", "next"}));
    }
};

// Needs an event loop but no display. The generated .moc is included below because the Q_OBJECT
// class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
