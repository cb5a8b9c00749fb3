/*
 * Paints a gradient over the whole widget and the logo centred on it. The constructor registers
 * one picture per orientation, and each paint picks the source anew from the widget's current
 * size, so a resize needs no more than a repaint.
 */
#include "app/SuperQuarnSplashScreen.h"

#include "app/globals/BrandIcons.h"
#include "platform/ui/Style.h"

#include <QPainter>

namespace app {

SuperQuarnSplashScreen::SuperQuarnSplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle before
    // it may return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
    addSource(QStringLiteral("SuperQuarnSplashScreen_P"), P());
    addSource(QStringLiteral("SuperQuarnSplashScreen_L"), L());
}

QImage SuperQuarnSplashScreen::P() { return BrandIcons::instance().LOGO_PORTRAIT; }

QImage SuperQuarnSplashScreen::L() { return BrandIcons::instance().LOGO_LANDSCAPE; }

SuperQuarnSplashScreen::Orientation SuperQuarnSplashScreen::orientationOf(const QString& className) {
    // Only the first underscore counts: "SuperQuarnSplashScreen_P" gives "P", while "A_B_P" gives
    // "B_P" and so fits every orientation.
    const qsizetype underscore = className.indexOf(u'_');
    const QString part = underscore < 0 ? QString() : className.mid(underscore + 1);
    if (part == QLatin1String("P"))
        return Orientation::Portrait;
    if (part == QLatin1String("L"))
        return Orientation::Landscape;
    return Orientation::Any;
}

void SuperQuarnSplashScreen::addSource(const QString& className, const QImage& picture) {
    m_sources.push_back({className, picture, orientationOf(className)});
}

SuperQuarnSplashScreen::Orientation SuperQuarnSplashScreen::orientation() const {
    // A square window counts as portrait.
    return width() > height() ? Orientation::Landscape : Orientation::Portrait;
}

// An exact match wins wherever it stands in the list; otherwise the first source for every
// orientation is taken, or null. The pointer refers into m_sources, so adding a source can
// invalidate it.
const SuperQuarnSplashScreen::Source* SuperQuarnSplashScreen::sourceFor(Orientation orientation) const {
    const Source* any = nullptr;
    for (const Source& source : m_sources) {
        if (source.orientation == orientation)
            return &source;
        if (source.orientation == Orientation::Any && !any)
            any = &source;
    }
    return any;
}

void SuperQuarnSplashScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update(); // a turn of the device may change the source
}

void SuperQuarnSplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colours of the action bar, so that the edition's white lettering shows.
    const platform::ui::Styles bar =
        platform::ui::StyleRegistry::instance().resolve({QStringLiteral("ActionBar")}, {}, {});
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, bar.color(QStringLiteral("inColor"), QColor(0x3C8EDB)));
    fill.setColorAt(1, bar.color(QStringLiteral("outColor"), QColor(0x1B63B0)));
    p.fillRect(rect(), fill);
    const Source* source = currentSource();
    if (!source || source->picture.isNull())
        return;
    const QImage& logo = source->picture;
    // The logo fits into 80 % of the widget and is never enlarged: in 1000 x 500, a 100 x 100 logo
    // scales to 400 x 400 and is cut back to 100 x 100.
    const QSize s = logo.size().scaled(size() * 0.8, Qt::KeepAspectRatio).boundedTo(logo.size());
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, logo);
}

} // namespace app
