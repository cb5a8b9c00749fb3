#pragma once

// Native pop-ups that record what they are asked to show and answer as the test tells them.

#include "app/events/QuizEvent.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"

#include <QStringList>

#include <memory>

#if __has_include("app/native/NativeEvent.h")
#include "app/native/NativeEvent.h"
#define EDITTEST_NATIVE_ANSWERS 1
#else
#define EDITTEST_NATIVE_ANSWERS 0
#endif

namespace edittest {

// Whether the native services' answer event is built in, so that a test can answer a pop-up.
inline constexpr bool kCanAnswer = EDITTEST_NATIVE_ANSWERS;
#define EDITTEST_NEEDS_ANSWERS()                                                                   \
    if (!edittest::kCanAnswer)                                                                     \
    QSKIP("the answers of native pop-ups are not built in")

// A progress pop-up the test can cancel.
class ScriptedProgress : public app::Progress {
public:
    int value = -1;
    QString message;
    bool disposed = false;
    void setValue(int v) override { value = v; }
    void setMessage(const QString& m) override { message = m; }
    void dispose() override { disposed = true; }
    // What the learner's cancel does.
    void cancel(app::NativeUtilService& native) {
        native.toast(app::Locale::getString("camera_progress_canceled"), false);
        dispatchEvent(app::QuizEvent(app::QuizEvent::CANCELED_EVENT));
        dispose();
    }
};

// Records every pop-up; the test answers the open one with answer(index).
class ScriptedNativeUtil : public app::NativeUtilService {
public:
    struct Dialog {
        QString kind; // "alert" or "list"
        QStringList buttons;
        QString title;
        QString message;
        QStringList items;
        int selected = -1;
    };
    QStringList toasts;
    QStringList longToasts;
    QList<Dialog> dialogs;
    QList<std::shared_ptr<ScriptedProgress>> progresses;

    void toast(const QString& text, bool longDuration) override { (longDuration ? longToasts : toasts) << text; }
    void createNativeListDialog(const QStringList& buttons, const QString& title, const QStringList& items,
                                int selected) override {
        dialogs << Dialog{"list", buttons, title, {}, items, selected};
    }
    void createNativeProgressDialog() override {}
    void createNativeAlertDialog(const QStringList& buttons, const QString& title, const QString& message) override {
        dialogs << Dialog{"alert", buttons, title, message, {}, -1};
    }
    void createNativeInfoDialog(const QString&, const QString&) override {}
    void dismissNativeProgressDialog() override {}
    bool isDialogSupported() const override { return true; }
    std::shared_ptr<app::Progress> createNativeHorizontalProgressDialog(const QString&, const QString&) override {
        progresses << std::make_shared<ScriptedProgress>();
        return progresses.last();
    }
    std::shared_ptr<app::Progress> createProgressDialogWithMessage(const QString&) override { return {}; }
    void vibrate(int) override {}

    void answer(int index) {
#if EDITTEST_NATIVE_ANSWERS
        dispatchEvent(app::NativeEvent(app::NativeEvent::DIALOG, index));
#else
        Q_UNUSED(index);
#endif
    }
};

} // namespace edittest
