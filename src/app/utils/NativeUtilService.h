#pragma once

#include "platform/events/EventDispatcher.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace app {

// The handle of a progress pop-up; it sends QuizEvent "canceledEvent" when the user cancels it.
class Progress : public platform::EventDispatcher {
public:
    ~Progress() override = default;
    // 0 to 100.
    virtual void setValue(int value) = 0;
    // A text, not a key.
    virtual void setMessage(const QString& message) = 0;
    // Closes the pop-up for good; may be called more than once.
    virtual void dispose() = 0;
};

// The device's own pop-ups, toasts and vibration. Answers of the pop-ups come back as NativeEvent
// "nativeDialog" sent by the service object itself. The pop-up operations take texts already looked
// up; the two progress factories take text keys.
class NativeUtilService : public platform::EventDispatcher {
public:
    ~NativeUtilService() override = default;

    virtual void toast(const QString& text, bool longDuration = false) = 0;
    virtual void createNativeListDialog(const QStringList& buttons, const QString& title, const QStringList& items,
                                        int selectedIndex = -1) = 0;
    // Shows the shared busy spinner.
    virtual void createNativeProgressDialog() = 0;
    virtual void createNativeAlertDialog(const QStringList& buttons, const QString& title, const QString& message) = 0;
    virtual void createNativeInfoDialog(const QString& title, const QString& message) = 0;
    // Hides the shared busy spinner.
    virtual void dismissNativeProgressDialog() = 0;
    // List, alert and progress pop-ups are all available.
    virtual bool isDialogSupported() const = 0;
    // None where the device has no progress pop-ups.
    virtual std::shared_ptr<Progress> createNativeHorizontalProgressDialog(const QString& titleKey,
                                                                           const QString& messageKey) = 0;
    virtual std::shared_ptr<Progress> createProgressDialogWithMessage(const QString& messageKey) = 0;
    virtual void vibrate(int milliseconds) = 0;
};

// Holds the one service object.
class NativeUtilFactory {
public:
    // The service in place; none until one is installed.
    static NativeUtilService* instance();
    // The application installs its service at start-up (tests a recording one).
    static void setInstance(std::shared_ptr<NativeUtilService> service);
};

} // namespace app
