// An error thrown inside a kit widget's event handler reaches the uncaught-error handler and the
// application goes on, instead of unwinding into Qt and ending the process (or, caught only at
// the application, leaving Qt's state of the event behind).
#include "app/MiraboApplication.h"
#include "platform/events/UncaughtError.h"
#include "platform/ui/Component.h"
#include "support/ScreenInput.h"

#include <QWidget>
#include <QtTest>

#include <stdexcept>

namespace {

class Throwing : public platform::ui::Component {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("pressed"); }
    void keyPressEvent(QKeyEvent*) override { throw 42; }
};

} // namespace

class TestEventHandlerErrors : public QObject {
    Q_OBJECT
private slots:
    void errorsReachTheHandler() {
        QStringList seen;
        platform::setUncaughtErrorHandler([&seen](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                seen << QString::fromUtf8(x.what());
            } catch (...) {
                seen << QStringLiteral("other");
            }
        });
        Throwing widget;
        widget.resize(100, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        testsupport::click(&widget);
        QTest::keyClick(&widget, Qt::Key_A);
        QCOMPARE(seen, (QStringList{"pressed", "other"}));
        // The application still runs its loop.
        bool ticked = false;
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        platform::setUncaughtErrorHandler({});
    }
};

int main(int argc, char** argv) {
    app::MiraboApplication application(argc, argv);
    TestEventHandlerErrors test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventhandlererrors.moc"
