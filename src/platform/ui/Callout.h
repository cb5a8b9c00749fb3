#pragma once

#include "platform/ui/Component.h"

#include <QPointer>
#include <QVariant>

namespace platform::ui {

// A pop-up anchored to a component: it opens in the anchor's window, below the anchor (above
// when there is no room), over a dimmed layer that closes it on any press outside it.
// States: "normal" (open), "disabled" (open, not enabled), "closed".
class Callout : public Component {
    Q_OBJECT
public:
    explicit Callout(QWidget* parent = nullptr);
    ~Callout() override;

    // The callout takes the content (reparents it) and lays it out inside its skin's frame.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void open(QWidget* anchor, bool dim = true);
    void close(const QVariant& result = {});
    bool isOpen() const { return m_open; }
    QWidget* dimLayer() const;

    // Where a callout of the size goes for an anchor (window coordinates) in a window.
    static QRect placement(const QRect& anchor, const QSize& size, const QSize& window, int margin = 4);

signals:
    void opened();
    void closed(const QVariant& result);

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;

private:
    void finishClose();

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_dim;
    bool m_open = false;
    bool m_closing = false;
    QVariant m_result;
};

class CalloutSkin : public SkinFor<Callout> {
public:
    // True for a skin that animates closing: the callout then waits for the host's
    // stateChangeComplete before it goes (notifyStateChangeComplete()).
    virtual bool animatesClose() const { return false; }
};

// A white frame with a "borderColor" outline; the content fills it inside "padding".
class DefaultCalloutSkin : public CalloutSkin {
public:
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& p) override;
};

} // namespace platform::ui
