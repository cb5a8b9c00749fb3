#pragma once

#include "app/utils/NativeUtilService.h"
#include "platform/ui/popups/ProgressDialog.h"

#include <QPointer>

class QWidget;

namespace app {

// The native service over the UI kit's pop-ups: toasts, alerts, single-choice lists, information
// boxes, one shared busy spinner and progress pop-ups, in the light look, over the application's
// window. There is no vibration on this platform, so vibrate does nothing.
class AndNativeUtil : public NativeUtilService {
public:
    // The pop-ups open over this window, or, while none is set, over the active top-level window.
    explicit AndNativeUtil(QWidget* window = nullptr);
    ~AndNativeUtil() override;

    void setWindow(QWidget* window);
    QWidget* window() const;

    void toast(const QString& text, bool longDuration = false) override;
    void createNativeListDialog(const QStringList& buttons, const QString& title, const QStringList& items,
                                int selectedIndex = -1) override;
    void createNativeProgressDialog() override;
    void createNativeAlertDialog(const QStringList& buttons, const QString& title, const QString& message) override;
    void createNativeInfoDialog(const QString& title, const QString& message) override;
    void dismissNativeProgressDialog() override;
    bool isDialogSupported() const override { return true; }
    std::shared_ptr<Progress> createNativeHorizontalProgressDialog(const QString& titleKey,
                                                                   const QString& messageKey) override;
    std::shared_ptr<Progress> createProgressDialogWithMessage(const QString& messageKey) override;
    void vibrate(int milliseconds) override;

    // The shared busy spinner while it is made (tests and pictures).
    platform::ui::ProgressDialog* spinner() const { return m_spinner; }

private:
    void answer(int index);

    QPointer<QWidget> m_window;
    QPointer<platform::ui::ProgressDialog> m_spinner;
    // Answers are connected through it, so that a pop-up outliving the service answers no one.
    QObject m_answers;
};

// A Progress over one kit progress pop-up, held until it is disposed. A cancel by the user
// shows the short toast "camera_progress_canceled", sends "canceledEvent" and disposes it.
class AndProgress : public Progress {
public:
    explicit AndProgress(platform::ui::ProgressDialog* dialog);
    ~AndProgress() override;

    void setValue(int value) override;
    void setMessage(const QString& message) override;
    void dispose() override;
    bool isDisposed() const { return !m_dialog; }
    platform::ui::ProgressDialog* dialog() const { return m_dialog; }

    // Listens for the pop-up's cancellation (held weakly, so a dropped handle is never called).
    static std::shared_ptr<AndProgress> over(platform::ui::ProgressDialog* dialog);

private:
    void canceledByUser();

    QPointer<platform::ui::ProgressDialog> m_dialog;
    QMetaObject::Connection m_cancelConnection;
};

} // namespace app
