/*
 * Reduces lists, alerts and information boxes to rows of text in one reused ListCallout, and
 * writes toasts to the log. Each request goes through openList, which finds the host window, makes
 * or reuses the callout, fills it and opens it. A tapped row comes back through the closed signal
 * as a NativeEvent with the row's index.
 */
#include "app/native/DefaultNativeUtil.h"

#include "app/native/ListCallout.h"
#include "app/native/NativeEvent.h"
#include "platform/logging/Log.h"
#include "platform/ui/popups/Popup.h"

namespace app {

DefaultNativeUtil::DefaultNativeUtil(QWidget* window)
    : m_window(window), m_log(platform::Log::getLogger(QStringLiteral("DefaultNativeUtil"))) {}

DefaultNativeUtil::~DefaultNativeUtil() { delete m_callout.data(); }

void DefaultNativeUtil::setWindow(QWidget* window) { m_window = window; }

void DefaultNativeUtil::toast(const QString& text, bool longDuration) {
    Q_UNUSED(longDuration);
    m_log->info("{0}", text);
}

void DefaultNativeUtil::createNativeListDialog(const QStringList& buttons, const QString& title,
                                               const QStringList& items, int selectedIndex) {
    Q_UNUSED(buttons);
    Q_UNUSED(title);
    Q_UNUSED(selectedIndex);
    openList(items);
}

// The buttons themselves become the rows, so a tap gives the same index as a real alert: with
// "Yes" and "No", tapping "No" sends 1.
void DefaultNativeUtil::createNativeAlertDialog(const QStringList& buttons, const QString& title,
                                                const QString& message) {
    Q_UNUSED(title);
    Q_UNUSED(message);
    openList(buttons);
}

void DefaultNativeUtil::createNativeInfoDialog(const QString& title, const QString& message) {
    Q_UNUSED(title);
    openList({message});
}

void DefaultNativeUtil::openList(const QStringList& rows) {
    QWidget* host = platform::ui::popupHost(m_window);
    if (!host)
        return;
    if (m_callout && m_callout->window() != host) {
        delete m_callout.data();
        m_callout = nullptr;
    }
    if (!m_callout) {
        m_callout = new ListCallout(host);
        QObject::connect(m_callout, &platform::ui::Callout::closed, m_callout, [this](const QVariant& result) {
            // The cancel button closes without a result: no answer.
            if (result.isValid())
                dispatchEvent(std::make_shared<NativeEvent>(NativeEvent::DIALOG, result.toInt()));
        });
    }
    // A list still open is closed without a result before its rows change, so the earlier request
    // gets no answer and cannot be confused with the new one.
    if (m_callout->isOpen())
        m_callout->close();
    m_callout->setDataProvider(rows);
    m_callout->openCentered(host);
}

} // namespace app
