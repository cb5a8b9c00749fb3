#pragma once

#include "app/native/ListCallout.h"
#include "app/utils/NativeUtilService.h"
#include "platform/logging/Logger.h"

#include <QPointer>

class QWidget;

namespace app {

// The fallback for builds without native pop-ups: toasts go to the log, lists, alerts and
// information boxes open one shared pop-up list with a cancel button, and there is no spinner, no
// progress pop-up and no vibration. Only a tapped row answers; cancelling answers nothing.
class DefaultNativeUtil : public NativeUtilService {
public:
    explicit DefaultNativeUtil(QWidget* window = nullptr);
    ~DefaultNativeUtil() override;

    void setWindow(QWidget* window);

    void toast(const QString& text, bool longDuration = false) override;
    void createNativeListDialog(const QStringList& buttons, const QString& title, const QStringList& items,
                                int selectedIndex = -1) override;
    void createNativeProgressDialog() override {}
    void createNativeAlertDialog(const QStringList& buttons, const QString& title, const QString& message) override;
    void createNativeInfoDialog(const QString& title, const QString& message) override;
    void dismissNativeProgressDialog() override {}
    bool isDialogSupported() const override { return false; }
    std::shared_ptr<Progress> createNativeHorizontalProgressDialog(const QString&, const QString&) override {
        return {};
    }
    std::shared_ptr<Progress> createProgressDialogWithMessage(const QString&) override { return {}; }
    void vibrate(int) override {}

    // The shared pop-up list once made.
    ListCallout* callout() const { return m_callout; }

private:
    void openList(const QStringList& rows);

    QPointer<QWidget> m_window;
    QPointer<ListCallout> m_callout;
    platform::LoggerPtr m_log;
};

} // namespace app
