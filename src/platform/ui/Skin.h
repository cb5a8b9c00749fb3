#pragma once

#include "platform/ui/Style.h"

#include <QHash>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

class Component;

// The look of one component: it measures, lays out the component's parts and paints. A skin is
// made for one component (one instance per host), picks its per-density metrics when made and
// holds no state the component needs.
class Skin {
public:
    virtual ~Skin() = default;

    // Whether this skin can draw the component (typed skins check the host's class).
    virtual bool accepts(const Component* host) const;

    // Called once when the skin is set on its host, after host() is valid: make parts here.
    virtual void attached() {}
    // Called before the skin leaves a host that stays (a new skin, another skin class), while the
    // host is whole: take parts away again. A host being destroyed does not call it: it releases
    // its skin with host() null, so a skin's destructor must not need its host.
    virtual void detached() {}

    // The preferred and the minimum size of the host.
    virtual QSize measure() const { return {}; }
    virtual QSize measureMinimum() const { return {0, 0}; }
    // Places the host's parts (child widgets) for the host's size.
    virtual void layout(const QSize& size) { Q_UNUSED(size); }
    // Paints the host over its own rectangle (0, 0, width, height), beneath its children.
    virtual void paint(QPainter& painter) { Q_UNUSED(painter); }
    // After the host's state name changed; the host repaints and lays out afterwards.
    virtual void stateChanged(const QString& from, const QString& to) {
        Q_UNUSED(from);
        Q_UNUSED(to);
    }
    // After the host's styles changed (style names, local styles or the registry).
    virtual void stylesChanged() {}

    Component* host() const { return m_host; }
    const Styles& styles() const;

private:
    friend class Component;
    Component* m_host = nullptr;
};

// A skin for one kind of component: host() is already of that kind.
template <typename Host>
class SkinFor : public Skin {
public:
    bool accepts(const Component* host) const override;
    Host* host() const { return static_cast<Host*>(Skin::host()); }
};

// Skin classes by name, as the "skinClass" style names them.
class SkinRegistry {
public:
    using Factory = std::function<std::unique_ptr<Skin>()>;

    static SkinRegistry& instance();

    void add(const QString& name, Factory factory);
    template <typename T>
    void add(const QString& name) {
        add(name, [] { return std::make_unique<T>(); });
    }
    bool contains(const QString& name) const { return m_factories.contains(name); }
    std::unique_ptr<Skin> create(const QString& name) const;   // null for an unknown name
    QStringList names() const { return m_factories.keys(); }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace platform::ui
