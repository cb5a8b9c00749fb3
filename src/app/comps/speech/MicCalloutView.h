#pragma once

#include "app/comps/speech/MicCalloutSkin.h"

#include <QWidget>

namespace app {

// The microphone pop-up on screen: a layer over the owner's window that takes every press while
// it is modal, with the round pop-up beside the owner; a press on the pop-up is a tap.
class MicCalloutView : public QWidget {
    Q_OBJECT
public:
    MicCalloutView(MicCallout& host, QWidget* owner, std::optional<MicCalloutSkin::Pictures> pictures = std::nullopt);
    ~MicCalloutView() override;

    MicCalloutSkin& skin() { return m_skin; }
    // The pop-up's place in the layer.
    QRect popupRect() const { return m_popup; }

    // Above the owner when there is room, else below it; centred on it and kept inside the window.
    static QRect place(QSize popup, QRect owner, QSize window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reposition();

    MicCallout& m_host;
    QPointer<QWidget> m_owner;
    MicCalloutSkin m_skin;
    QRect m_popup;
};

} // namespace app
