/*
 * Ties a widget to the skin that measures, lays out and paints it. The skin is made lazily: size
 * hints, resizing, painting, skin() and the Polish and Show events go through ensureSkin(), which
 * resolves the styles, picks a skin and attaches it. A style change discards the resolved styles,
 * lets go of the skin if its "skinClass" is now another, and asks for a new measure and paint.
 * State is a name compared with the last one; a difference goes to the skin first and then out as
 * a signal.
 */
#include "platform/ui/Component.h"

#include "platform/events/UncaughtError.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>

namespace platform::ui {

bool Skin::accepts(const Component* host) const { return host != nullptr; }

// A skin without a host reads an empty set; it is static because the result is returned by
// reference.
const Styles& Skin::styles() const {
    static const Styles none;
    return m_host ? m_host->styles() : none;
}

SkinRegistry& SkinRegistry::instance() {
    static SkinRegistry registry;
    return registry;
}

void SkinRegistry::add(const QString& name, Factory factory) { m_factories.insert(name, std::move(factory)); }

// An unregistered name gives null, which ensureSkin() answers with the default skin.
std::unique_ptr<Skin> SkinRegistry::create(const QString& name) const {
    const auto it = m_factories.constFind(name);
    return it == m_factories.constEnd() ? nullptr : (*it)();
}

Component::Component(QWidget* parent) : QWidget(parent) {}

Component::~Component() {
    // The derived parts of the host are gone by now, so the skin is not asked to detach (it would
    // see half a host); its parts go with the host's children. It is destroyed without a host.
    if (m_skin) {
        m_skin->m_host = nullptr;
        m_skin.reset();
    }
}

void Component::setStyleName(const QString& names) {
    // Extra spaces vanish in the split, so a name list that differs just in spacing returns early.
    // The same names in another order do count as a change, since order decides which one wins.
    const QStringList list = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (list == m_styleNames)
        return;
    m_styleNames = list;
    stylesDidChange();
}

void Component::setStyle(const QString& name, const QString& value) {
    // An absent name also reads as an empty value, so contains() is needed: setting an empty value
    // for the first time must still be stored.
    if (m_local.value(name) == value && m_local.contains(name))
        return;
    m_local.insert(name, value);
    stylesDidChange();
}

void Component::clearStyle(const QString& name) {
    if (m_local.remove(name))
        stylesDidChange();
}

const Styles& Component::styles() const {
    const StyleRegistry& registry = StyleRegistry::instance();
    if (m_stylesGeneration != registry.generation()) {
        m_styles = registry.resolve(kinds(), m_styleNames, m_local);
        m_stylesGeneration = registry.generation();
    }
    return m_styles;
}

// Walks from the real class up to, but not including, QWidget and prepends each name, so the
// general kinds come first: a platform::ui::Callout gives "Component", "Callout". A subclass
// without Q_OBJECT has no meta-object of its own and adds no kind.
QStringList Component::kinds() const {
    QStringList out;
    for (const QMetaObject* mo = metaObject(); mo && mo != &QWidget::staticMetaObject; mo = mo->superClass()) {
        QString name = QString::fromLatin1(mo->className());
        const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
        if (colons >= 0)
            name = name.mid(colons + 2);
        out.prepend(name);
    }
    return out;
}

void Component::stylesDidChange() {
    // Must come before the styles() call below: zero makes the cache differ from the registry's
    // generation, so the comparison sees the new "skinClass" and not the old one.
    m_stylesGeneration = 0;
    if (m_skin && styles().text(QStringLiteral("skinClass")) != m_skinClass) {
        // The skin is told while it still has its host, so it can undo what it did there. No new
        // one is made here; the next measure or paint does that.
        m_skin->detached();
        m_skin->m_host = nullptr;
        m_skin.reset();
    }
    if (m_skin)
        m_skin->stylesChanged();
    invalidateSkin();
}

// Postcondition: m_skin is not null, which is why callers use it unchecked. It is const because
// size hints need a skin too, hence the cast for the host pointer.
void Component::ensureSkin() const {
    if (m_skin)
        return;
    auto* self = const_cast<Component*>(this);
    m_skinClass = styles().text(QStringLiteral("skinClass"));
    std::unique_ptr<Skin> skin = m_skinClass.isEmpty() ? nullptr : SkinRegistry::instance().create(m_skinClass);
    if (!skin || !skin->accepts(this))
        skin = makeDefaultSkin();
    // Last resort when the widget has no default skin either: the plain base skin.
    if (!skin)
        skin = std::make_unique<Skin>();
    // Skin, host and state are all in place before attached() runs, so a skin that calls back into
    // its host there finds itself installed and does not start a second creation.
    m_skin = std::move(skin);
    m_skin->m_host = self;
    if (m_state.isEmpty())
        self->m_state = computeState();
    m_skin->attached();
    m_skin->layout(size());
}

Skin* Component::skin() const {
    ensureSkin();
    return m_skin.get();
}

bool Component::setSkin(std::unique_ptr<Skin> skin) {
    // A refused skin is destroyed with the argument, and the present one stays untouched.
    if (!skin || !skin->accepts(this))
        return false;
    if (m_skin) {
        m_skin->detached();
        m_skin->m_host = nullptr;
    }
    // Records the style's name although the skin did not come from it; stylesDidChange() then
    // keeps this skin until "skinClass" itself changes.
    m_skinClass = styles().text(QStringLiteral("skinClass"));
    m_skin = std::move(skin);
    m_skin->m_host = this;
    if (m_state.isEmpty())
        m_state = computeState();
    m_skin->attached();
    invalidateSkin();
    return true;
}

void Component::setDrawOpacity(qreal opacity) {
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    // Full opacity removes the effect altogether, because a widget with a graphics effect is drawn
    // through an offscreen picture first.
    if (opacity >= 1.0) {
        setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }
    update();
}

QSize Component::sizeHint() const {
    ensureSkin();
    const QSize s = m_skin->measure();
    // An invalid size means the skin has no opinion; 0x0 is valid and is taken as it is.
    return s.isValid() ? s : QWidget::sizeHint();
}

QSize Component::minimumSizeHint() const {
    ensureSkin();
    return m_skin->measureMinimum();
}

void Component::invalidateSkin() {
    updateGeometry();
    // The size may stay the same, in which case no resize event would come to lay the parts out
    // again.
    if (m_skin)
        m_skin->layout(size());
    update();
}

QString Component::state() const {
    // Empty stands for "not computed yet", so computeState() should return a non-empty name.
    if (m_state.isEmpty())
        m_state = computeState();
    return m_state;
}

QString Component::computeState() const {
    return isEnabled() ? QStringLiteral("normal") : QStringLiteral("disabled");
}

void Component::invalidateState() {
    const QString next = computeState();
    if (next == m_state)
        return;
    const QString previous = m_state;
    // Stored before anyone is told, so that state() already gives the new name inside the skin's
    // stateChanged() and the signal's slots.
    m_state = next;
    if (m_skin)
        m_skin->stateChanged(previous, next);
    emit stateChanged(next);
    invalidateSkin();
}

std::unique_ptr<Skin> Component::makeDefaultSkin() const { return nullptr; }

void Component::paintEvent(QPaintEvent*) {
    ensureSkin();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    m_skin->paint(p);
}

void Component::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ensureSkin();
    m_skin->layout(size());
}

void Component::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        invalidateState();
}

bool Component::event(QEvent* event) {
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        ensureSkin();
    // An error of a handler stops here: unwinding on through Qt's own frames, which are built
    // without exceptions, would leave the event's state behind.
    try {
        return QWidget::event(event);
    } catch (...) {
        platform::reportUncaughtError(std::current_exception());
        return true;
    }
}

} // namespace platform::ui
