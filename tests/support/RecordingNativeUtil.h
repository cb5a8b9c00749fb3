/*
 * Replaces the app's native dialogs, toasts and vibration with calls that have no visible effect,
 * keeping the toast texts for a test to read back. Dialogs are reported as unsupported, and both
 * calls that return a progress object give a null pointer, so a caller gets nothing to update or
 * close.
 */
#pragma once

#include "app/utils/NativeUtilService.h"

#include <QStringList>

namespace testsupport {

// Records the toasts it is asked to show; every other operation does nothing.
class RecordingNativeUtil : public app::NativeUtilService {
public:
    QStringList toasts;
    QStringList longToasts;

    // A text lands in one list, so a long toast is not found in toasts.
    void toast(const QString& text, bool longDuration) override { (longDuration ? longToasts : toasts) << text; }
    void createNativeListDialog(const QStringList&, const QString&, const QStringList&, int) override {}
    void createNativeProgressDialog() override {}
    void createNativeAlertDialog(const QStringList&, const QString&, const QString&) override {}
    void createNativeInfoDialog(const QString&, const QString&) override {}
    void dismissNativeProgressDialog() override {}
    bool isDialogSupported() const override { return false; }
    std::shared_ptr<app::Progress> createNativeHorizontalProgressDialog(const QString&, const QString&) override {
        return {};
    }
    std::shared_ptr<app::Progress> createProgressDialogWithMessage(const QString&) override { return {}; }
    void vibrate(int) override {}
};

} // namespace testsupport
