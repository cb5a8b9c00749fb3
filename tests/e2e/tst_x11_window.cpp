// The application in a real window: an X server in memory (Xvfb), Qt's X11 platform, real X
// input from xdotool. It catches what offscreen rendering hides: a missing platform plugin or
// font, the window's size, focus and key handling. The X screen is saved as a picture.
#include "support/StandInService.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("x11-user");
const QString kPassword = QStringLiteral("x11-Secret-5");

QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 20000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAll()).trimmed();
}

} // namespace

class TestX11Window : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;
    QProcess m_xvfb;
    QString m_display;
    QTemporaryDir m_home;

    QProcessEnvironment xEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", m_home.path());
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    // The pictures stay in the build folder.
    static QDir outputDir() {
        QDir dir(QCoreApplication::applicationDirPath() + "/x11");
        dir.mkpath(".");
        return dir;
    }

    // The X screen as a picture, taken by this test program in its grab mode on that display.
    QImage grabScreen(const QString& path) {
        run(QCoreApplication::applicationFilePath(), {"--grab-x-screen", path}, xEnvironment());
        return QImage(path);
    }

private slots:
    void initTestCase() {
#ifndef FLASHCARDS_BINARY
        QSKIP("the client is not built");
#endif
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        QVERIFY2(!xvfb.isEmpty(), "Xvfb is not installed (scripts/packages.txt: xvfb)");
        QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(),
                 "xdotool is not installed (scripts/packages.txt: xdotool)");
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        // A free display number: Xvfb writes it to the descriptor it is given.
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x900x24", "-nolisten", "tcp"});
        QVERIFY(m_xvfb.waitForStarted(10000));
        QVERIFY(QTest::qWaitFor([this] { return m_xvfb.canReadLine() || m_xvfb.state() != QProcess::Running; }, 20000));
        const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
        QVERIFY2(!number.isEmpty(), qPrintable(QString::fromUtf8(m_xvfb.readAllStandardError())));
        m_display = ":" + number;
    }
    void cleanupTestCase() {
        if (m_xvfb.state() == QProcess::Running) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }

    // From the start to a second screen by real keys; the window has the device's size; a double
    // BACK ends the application.
    void realWindow() {
#ifdef FLASHCARDS_BINARY
        QProcess client;
        QProcessEnvironment env = xEnvironment();
        env.insert("FLASHCARDS_PASSWORD", kPassword);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QStringLiteral(FLASHCARDS_BINARY),
                     {"--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(), "--ca-file",
                      m_service.caFile(), "--data-dir", m_home.filePath("data"), "--user", kUser, "--trace-screens"});
        QVERIFY(client.waitForStarted(10000));
        QString output;
        auto readUntil = [&](const QString& text, int ms) {
            return QTest::qWaitFor(
                [&] {
                    output += QString::fromUtf8(client.readAll());
                    return output.contains(text) || client.state() != QProcess::Running;
                },
                ms);
        };
        QVERIFY2(readUntil("started: ", 60000), qPrintable(output));
        QVERIFY2(output.contains("started: "), qPrintable(output));

        const QString window = run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "Flashcards"}, xEnvironment())
                                   .split('\n')
                                   .value(0);
        QVERIFY2(!window.isEmpty(), "no window named Flashcards on the X screen");
        const QString geometry = run("xdotool", {"getwindowgeometry", window}, xEnvironment());
        QVERIFY2(geometry.contains("Geometry: 480x800"), qPrintable(geometry));
        // The splash stays its 3 s; the picture is of the application behind it.
        QTest::qWait(3500);
        const QImage first = grabScreen(m_home.filePath("x11-first.png"));
        QVERIFY2(!first.isNull(), "the X screen could not be saved");
        QCOMPARE(first.size(), QSize(1024, 900));
        // The window shows something else than the X server's own black background.
        const QImage inWindow = first.copy(0, 0, 480, 800);
        QVERIFY(inWindow != QImage(inWindow.size(), inWindow.format()));

        run("xdotool", {"windowactivate", "--sync", window}, xEnvironment());
        // SEARCH is Ctrl+F: a second screen when the search screen is built in; the start's
        // screen trace says which screens exist.
        if (output.contains("registered: SearchView")) {
            run("xdotool", {"key", "--window", window, "ctrl+f"}, xEnvironment());
            QVERIFY2(readUntil("screen: SearchView", 20000), qPrintable(output));
            grabScreen(outputDir().filePath("x11-second.png"));
            run("xdotool", {"key", "--window", window, "Escape"}, xEnvironment());
            QVERIFY2(readUntil("back: pop", 20000), qPrintable(output));
        }
        first.save(outputDir().filePath("x11-first.png"));
        // BACK twice on the first screen: the application ends by itself.
        QTest::qWait(500);
        run("xdotool", {"key", "--window", window, "Escape"}, xEnvironment());
        QVERIFY2(readUntil("back: again_to_exit", 10000), qPrintable(output));
        run("xdotool", {"key", "--window", window, "Escape"}, xEnvironment());
        QVERIFY2(client.waitForFinished(15000), qPrintable(output + QString::fromUtf8(client.readAll())));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
#endif
    }
};

int main(int argc, char** argv) {
    // Grab mode: save the X screen of $DISPLAY to the file given.
    if (argc == 3 && qstrcmp(argv[1], "--grab-x-screen") == 0) {
        QGuiApplication app(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QGuiApplication app(argc, argv);
    TestX11Window test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_window.moc"
