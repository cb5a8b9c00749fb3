/*
 * Opens the kit's pop-ups over a host window looked up afresh on each call, and reports answers as
 * events. Alerts and lists dispatch a NativeEvent from the service itself, so callers listen there
 * instead of getting a return value. The busy spinner is one object reused between showings, while
 * each cancellable progress pop-up is new and is tied to an AndProgress handle: disposing or
 * dropping the handle dismisses it. Without a host no pop-up opens and no answer follows.
 */
#include "app/native/AndNativeUtil.h"

#include "app/native/NativeEvent.h"
#include "app/events/QuizEvent.h"
#include "app/utils/Locale.h"
#include "platform/ui/popups/AlertDialog.h"
#include "platform/ui/popups/ListDialog.h"
#include "platform/ui/popups/ProgressDialog.h"
#include "platform/ui/popups/Toast.h"

#include <QWidget>

namespace app {

using platform::ui::AlertDialog;
using platform::ui::ListDialog;
using platform::ui::ProgressDialog;
using platform::ui::Toast;

AndNativeUtil::AndNativeUtil(QWidget* window) : m_window(window) {}

// The spinner is not deleted on closing, so it is deleted here. The QPointer is null if its window
// already destroyed it, and deleting null does nothing.
AndNativeUtil::~AndNativeUtil() { delete m_spinner.data(); }

void AndNativeUtil::setWindow(QWidget* window) { m_window = window; }

QWidget* AndNativeUtil::window() const { return platform::ui::popupHost(m_window); }

void AndNativeUtil::toast(const QString& text, bool longDuration) {
    // Without a window there is nothing to show a toast on: it is dropped.
    Toast::show(window(), text, longDuration ? Toast::Duration::Long : Toast::Duration::Short);
}

void AndNativeUtil::answer(int index) { dispatchEvent(std::make_shared<NativeEvent>(NativeEvent::DIALOG, index)); }

void AndNativeUtil::createNativeListDialog(const QStringList& buttons, const QString& title, const QStringList& items,
                                           int selectedIndex) {
    QWidget* host = window();
    if (!host)
        return;
    auto* dialog = new ListDialog(host, title, items, buttons, selectedIndex);
    // Only the selected entry becomes the answer; the signal's second value is dropped. Connecting
    // before open means no answer can be missed.
    QObject::connect(dialog, &ListDialog::answered, &m_answers, [this](int selected, int) { answer(selected); });
    dialog->open();
}

void AndNativeUtil::createNativeAlertDialog(const QStringList& buttons, const QString& title, const QString& message) {
    QWidget* host = window();
    if (!host)
        return;
    auto* dialog = new AlertDialog(host, title, message, buttons);
    // Dismissed without a button (BACK, a press outside): -1, which matches no button.
    QObject::connect(dialog, &AlertDialog::answered, &m_answers, [this](int index) { answer(index); });
    dialog->open();
}

void AndNativeUtil::createNativeInfoDialog(const QString& title, const QString& message) {
    createNativeAlertDialog({Locale::getString(QStringLiteral("ok"))}, title, message);
}

void AndNativeUtil::createNativeProgressDialog() {
    QWidget* host = window();
    // A spinner stays with the window it was made for. This check precedes the null test, so a
    // spinner from an earlier window is removed even when there is no host now.
    if (m_spinner && m_spinner->parentWidget() != host) {
        delete m_spinner.data();
        m_spinner = nullptr;
    }
    if (!host)
        return;
    if (!m_spinner) {
        m_spinner = new ProgressDialog(host, ProgressDialog::Mode::Spinner, {},
                                       Locale::getString(QStringLiteral("working")));
        // The spinner outlives its showings: hidden, not closed, until the next use.
        m_spinner->setCancelable(false);
        m_spinner->setDeleteOnClose(false);
    }
    // Showings are not counted: a second call while it shows does nothing, and one dismiss ends
    // it.
    if (!m_spinner->isShowing())
        m_spinner->open();
}

void AndNativeUtil::dismissNativeProgressDialog() {
    if (m_spinner)
        m_spinner->dismiss();
}

std::shared_ptr<Progress> AndNativeUtil::createNativeHorizontalProgressDialog(const QString& titleKey,
                                                                              const QString& messageKey) {
    QWidget* host = window();
    // Callers must expect an empty pointer when there is no window.
    if (!host)
        return {};
    auto* dialog = new ProgressDialog(host, ProgressDialog::Mode::Bar, Locale::getString(titleKey),
                                      Locale::getString(messageKey), Locale::getString(QStringLiteral("cancel")));
    dialog->setMaximum(100);
    dialog->open();
    return AndProgress::over(dialog);
}

std::shared_ptr<Progress> AndNativeUtil::createProgressDialogWithMessage(const QString& messageKey) {
    QWidget* host = window();
    if (!host)
        return {};
    auto* dialog = new ProgressDialog(host, ProgressDialog::Mode::Spinner, {}, Locale::getString(messageKey),
                                      Locale::getString(QStringLiteral("cancel")));
    dialog->open();
    return AndProgress::over(dialog);
}

void AndNativeUtil::vibrate(int milliseconds) { Q_UNUSED(milliseconds); }

AndProgress::AndProgress(ProgressDialog* dialog) : m_dialog(dialog) {}

AndProgress::~AndProgress() { dispose(); }

std::shared_ptr<AndProgress> AndProgress::over(ProgressDialog* dialog) {
    auto progress = std::make_shared<AndProgress>(dialog);
    std::weak_ptr<AndProgress> weak = progress;
    // The lambda lives as long as the connection. A shared pointer in it would keep the handle
    // alive, so dropping the caller's last copy would not dismiss the pop-up. While the handler
    // runs, held protects the object from a listener dropping that copy.
    progress->m_cancelConnection = QObject::connect(dialog, &ProgressDialog::canceled, dialog, [weak] {
        if (auto held = weak.lock())
            held->canceledByUser();
    });
    return progress;
}

void AndProgress::setValue(int value) {
    if (m_dialog)
        m_dialog->setValue(value);
}

void AndProgress::setMessage(const QString& message) {
    if (m_dialog)
        m_dialog->setMessage(message);
}

void AndProgress::dispose() {
    if (!m_dialog)
        return;
    // Disconnecting first keeps this dismissal from being taken for a cancel by the user. Clearing
    // m_dialog before dismiss makes a nested dispose return at once.
    QObject::disconnect(m_cancelConnection);
    ProgressDialog* dialog = m_dialog;
    m_dialog = nullptr;
    dialog->dismiss();
}

void AndProgress::canceledByUser() {
    if (!m_dialog)
        return;
    // The toast needs the pop-up's window, so it precedes dispose. A listener of the event may
    // dispose the handle itself; the dispose below then finds m_dialog null and returns.
    Toast::show(m_dialog->window(), Locale::getString(QStringLiteral("camera_progress_canceled")));
    dispatchEvent(std::make_shared<QuizEvent>(QuizEvent::CANCELED_EVENT));
    dispose();
}

} // namespace app
