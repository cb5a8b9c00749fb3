// The error-report screen: what an application report and a flashcard report send, postponed
// while offline, and that no report carries the password.
#include "ShellScreens.h"
#include "app/comps/FormInputs.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/events/NetworkEvent.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/shell/ReportErrorView.h"
#include "app/views/shell/SettingsView.h"
#include "client/api/CallMode.h"
#include "client/api/call/ReportCalls.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;

namespace {

// The command handed to the facade or waiting in the postponed queue, with its mode.
template <typename T>
std::shared_ptr<T> sent(testsupport::ShellFixture& shell, unsigned* mode = nullptr) {
    // Commands already handed over are searched first, and the first one of type T wins. The cast
    // gives null for other types, which are passed over.
    for (const auto& call : shell.facade->calls)
        if (auto c = std::dynamic_pointer_cast<T>(call.command)) {
            if (mode)
                *mode = call.mode;
            return c;
        }
    // While offline a command never reaches the facade but waits in this queue, so a test can ask
    // for it the same way in both states.
    for (const auto& record : shell.context->postponedQueue())
        if (auto c = std::dynamic_pointer_cast<T>(record.command)) {
            if (mode)
                *mode = record.mode;
            return c;
        }
    // Null means that neither place holds such a command; mode is then left as the caller set it.
    return nullptr;
}

// The keys go to the inner editor, which is the widget that takes the typing; the input is only
// its frame.
void typeInto(platform::ui::TextInput* input, const QString& text) { QTest::keyClicks(input->editor(), text); }

} // namespace

// The cases type into the report screen, tap send and then look for the resulting command with
// sent(). The log buffer is shared by all of them and stays registered from the first case to the
// last, as the application report takes its log lines from there.
class TestReportError : public QObject {
    Q_OBJECT

    std::shared_ptr<BufferLoggingTarget> buffer;

private slots:
    void initTestCase() {
        shelltest::useEnglish();
        buffer = std::make_shared<BufferLoggingTarget>(100);
        // Only loggers whose names begin with "pl." get through, which includes the one that
        // applicationReport writes to.
        buffer->setFilters({QStringLiteral("pl.*")});
        platform::Log::addTarget(buffer);
    }
    // The log was given this same pointer, so the field is what allows the target to be taken out
    // again.
    void cleanupTestCase() { platform::Log::removeTarget(buffer); }

    // Label and description are joined by " ### " and a line end, then come the settings, another
    // line end and the log. Settings that already end their last line therefore leave a blank line
    // before the log, and four empty pieces still give " ### " and two line ends.
    void reportTextPieces() {
        QCOMPARE(ReportErrorView::reportText("S", "T", "ver 2\nrandomize true\n", "line 1\nline 2\n"),
                 QString("S ### T\nver 2\nrandomize true\n\nline 1\nline 2\n"));
        QCOMPARE(ReportErrorView::reportText("", "", "", ""), QString(" ### \n\n"));
    }

    void applicationReport() {
        shelltest::EnglishShell shell;
        // The password is an unusual string, so that finding a part of it in the report could not
        // be chance.
        shell.context->logIn(client::Credentials("anna", "s3cret!pw"));
        // Written before the report is made, so that the line is in the buffer by then. The log
        // fills {0} with 42, and the finished text is what the report must contain.
        platform::Log::getLogger("pl.tolvern.Test")->info("opened the lesson {0}", 42);
        shelltest::Root root;
        shelltest::Screen<ReportErrorView> screen;
        ReportErrorView* view = screen.view;
        QVERIFY(view->labelInput()->isVisible());
        // Active: the text area has the input focus.
        QTRY_VERIFY(view->textArea()->editor()->hasFocus());
        typeInto(view->labelInput(), "Crash");
        typeInto(view->textArea(), "It stopped");
        shelltest::click(view->sendButton());
        unsigned mode = 0;
        auto report = sent<client::ReportError>(shell, &mode);
        QVERIFY(report);
        QCOMPARE(mode, client::CallMode::POSTPONABLE);
        QCOMPARE(report->type(), client::ReportError::TYPE_USER);
        QVERIFY(report->id().isEmpty());
        // The settings dump is taken again here; nothing changed a setting since the tap, so it
        // equals the one inside the report.
        const QString expectedStart = "Crash ### It stopped\n" + SettingsView::toString() + "\n";
        QVERIFY2(report->text().startsWith(expectedStart), qPrintable(report->text()));
        QVERIFY(report->text().contains("opened the lesson 42"));
        QVERIFY(report->text().endsWith("\n"));
        QVERIFY(!report->text().contains("s3cret"));
        QCOMPARE(shell.native->toasts, QStringList{Locale::getString("thanks")});
        QCOMPARE(root.last(), QString(" pop"));
    }

    // A number other than zero as the view's data makes this a report about that flashcard. The
    // label input is hidden, and the text goes out just as typed, with no settings or log added.
    void flashcardReport() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        shelltest::Screen<ReportErrorView> screen(QVariant::fromValue<quint32>(42));
        ReportErrorView* view = screen.view;
        QVERIFY(!view->labelInput()->isVisible());
        typeInto(view->textArea(), "Wrong answer");
        shelltest::click(view->sendButton());
        // The screen must pick one kind of report, not send both.
        QVERIFY(!sent<client::ReportError>(shell));
        unsigned mode = 0;
        auto report = sent<client::ReportFlashcard>(shell, &mode);
        QVERIFY(report);
        QCOMPARE(report->id(), 42u);
        QCOMPARE(report->text(), QString("Wrong answer"));
        QCOMPARE(mode, client::CallMode::POSTPONABLE);
        QCOMPARE(root.last(), QString(" pop"));
    }

    // Neither field is required: with both empty the report still goes out, starting with the bare
    // separator.
    void emptyReportIsStillSent() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Screen<ReportErrorView> screen(QVariant::fromValue<quint32>(0));   // 0: about the application
        shelltest::click(screen.view->sendButton());
        auto report = sent<client::ReportError>(shell);
        QVERIFY(report);
        QVERIFY(report->text().startsWith(" ### \n"));
    }

    void offlineReportWaitsAndSurvivesARestart() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shell.context->networkMonitor().setAvailable(false);
        {
            // The inner block destroys the screen before the context is replaced further down, so
            // no view is left holding on to the old one.
            shelltest::Screen<ReportErrorView> screen;
            typeInto(screen.view->textArea(), "Offline note");
            shelltest::click(screen.view->sendButton());
        }
        QCOMPARE(shell.native->toasts, QStringList{Locale::getString("thanks_offline")});
        // Offline, the report must wait in the queue alone; a call to the facade as well would
        // send it twice later.
        QVERIFY(shell.facade->calls.empty());
        QCOMPARE(shell.context->postponedQueue().size(), 1);
        // The application stops and starts again: the report is still queued for the user.
        shell.context->persistUserData();
        // The new context starts with nothing in memory, so what the queue holds after the login
        // can only come from the data persisted just before.
        shell.makeContext();
        shell.context->logIn(client::Credentials("anna", "pw"));
        // The new context is put offline too, so that the report stays in the queue while the test
        // looks at it.
        shell.context->networkMonitor().setAvailable(false);
        QCOMPARE(shell.context->postponedQueue().size(), 1);
        auto report = std::dynamic_pointer_cast<client::ReportError>(shell.context->postponedQueue().first().command);
        QVERIFY(report && report->text().contains("Offline note"));
        // Back online: it goes out.
        shell.context->networkMonitor().setAvailable(true);
        shell.context->networkMonitor().dispatchEvent(std::make_shared<app::NetworkEvent>(app::NetworkEvent::CONNECTED));
        // Sending may need the event loop, so the test waits for the call instead of checking at
        // once.
        QTRY_VERIFY(!shell.facade->calls.empty());
        QVERIFY(std::dynamic_pointer_cast<client::ReportError>(shell.facade->calls.front().command));
    }

    void pictures_data() { shelltest::densityRows(); }
    void pictures() {
        QFETCH(int, density);
        shelltest::savePicture<ReportErrorView>("report", density);
        // The second picture has a name of its own, as both go to the same folder for the density.
        // The number selects the form without the label input.
        shelltest::savePicture<ReportErrorView>("report_flashcard", density, QVariant::fromValue<quint32>(42));
    }
};

QTEST_MAIN(TestReportError)
#include "tst_reporterror.moc"
