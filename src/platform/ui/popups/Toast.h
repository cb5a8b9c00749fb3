#pragma once

#include "platform/ui/Component.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>

namespace platform::ui {

// A short message near the foot of a window that fades in, stays for a while and fades out. It
// takes no input. Toasts show one at a time, in the order asked for; a toast whose window has
// gone is dropped.
class Toast : public Component {
    Q_OBJECT
public:
    enum class Duration { Short, Long };
    static constexpr int kShortMs = 2000;
    static constexpr int kLongMs = 3500;
    static constexpr int kFadeInMs = 150;
    static constexpr int kFadeOutMs = 300;

    // Queues a toast over the window; false (and nothing shown) without a window.
    static bool show(QWidget* window, const QString& text, Duration duration = Duration::Short);
    // The toast on screen now, if any.
    static Toast* current();
    // How many toasts wait behind the current one.
    static int pending();
    // Drops the current toast and all waiting ones at once.
    static void clearAll();

    ~Toast() override;

    QString text() const { return m_text; }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toast(QWidget* window, const QString& text, int holdMs);
    void start();
    void place();
    void fadeOut();
    static void showNext();

    QString m_text;
    int m_holdMs;
    qreal m_opacity = 0;
    QVariantAnimation m_fade;
    QTimer m_hold;
};

} // namespace platform::ui
