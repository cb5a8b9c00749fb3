#pragma once

#include "platform/ui/Skin.h"
#include "platform/ui/Style.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace platform::ui {

// The base of every skinned kit widget: named styles, a state name and a skin that measures,
// lays out and paints. Widgets derived from it keep only their data and input handling.
//
// The skin comes from the "skinClass" style (a name in the SkinRegistry), made on first need; a
// missing or unfit name gives the widget's default skin. setSkin() sets one directly.
class Component : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString styleName READ styleName WRITE setStyleName)

public:
    explicit Component(QWidget* parent = nullptr);
    ~Component() override;

    // Space-separated style names, applied in order after the component's kinds.
    QString styleName() const { return m_styleNames.join(QLatin1Char(' ')); }
    void setStyleName(const QString& names);
    // A style set on this component alone; it wins over every rule of the style files.
    void setStyle(const QString& name, const QString& value);
    void clearStyle(const QString& name);
    // The resolved styles (kinds, names, local), kept until something changes.
    const Styles& styles() const;
    // The class names from the most general kit kind to this one (the style file's kinds).
    QStringList kinds() const;

    Skin* skin() const;
    // Sets a skin directly; one that does not accept this component is refused (false).
    bool setSkin(std::unique_ptr<Skin> skin);

    // The current state name ("up", "downAndSelected", "disabled", ...).
    QString state() const;

    // Draws the component (children included) at an opacity; 1 draws it plainly.
    void setDrawOpacity(qreal opacity);
    qreal drawOpacity() const { return m_opacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Measures, lays out and repaints again (after a change of the data a skin reads).
    void invalidateSkin();
    // For skins that animate a state change: tells its end (stateChangeComplete).
    void notifyStateChangeComplete() { emit stateChangeComplete(); }

signals:
    void stateChanged(const QString& state);
    // A skin that animates a state change tells its end through this.
    void stateChangeComplete();

protected:
    // The state name the data gives now; invalidateState() moves the component to it.
    virtual QString computeState() const;
    void invalidateState();
    // The skin used when the styles name none that fits.
    virtual std::unique_ptr<Skin> makeDefaultSkin() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ensureSkin() const;
    void stylesDidChange();

    QStringList m_styleNames;
    StyleProperties m_local;
    mutable Styles m_styles;
    mutable quint64 m_stylesGeneration = 0;
    mutable std::unique_ptr<Skin> m_skin;
    mutable QString m_skinClass;
    mutable QString m_state;
    qreal m_opacity = 1.0;
};

template <typename Host>
bool SkinFor<Host>::accepts(const Component* host) const {
    return qobject_cast<const Host*>(host) != nullptr;
}

} // namespace platform::ui
