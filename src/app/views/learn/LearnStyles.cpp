/*
 * Brings the style sheet of the learning screens to plain Qt labels and supplies their pictures.
 * load() registers the picture-only button skin and reads the sheet; resolve() calls it first, so
 * apply() works without any setup by the caller. apply() then turns the resolved style into the
 * label's font, text colour and alignment. picture() only builds a resource path and does not need
 * the sheet.
 */
#include "app/views/learn/LearnStyles.h"

#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Skin.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace app {

namespace {

// A button that is its picture alone: the play and menu buttons of the quiz screen.
class LearnIconButtonSkin final : public platform::ui::ButtonSkin {
public:
    // Device independent units keep a high density picture from doubling the button: 48 pixels at
    // ratio 2 count as 24, and a padding of 6 on both sides makes 36. Fractions are rounded up so
    // that the picture is not cut.
    QSize measure() const override {
        const QSizeF icon = host()->icon().deviceIndependentSize();
        const int pad = int(std::lround(styles().scaled(QStringLiteral("padding"), 6)));
        return QSize(int(std::ceil(icon.width())) + 2 * pad, int(std::ceil(icon.height())) + 2 * pad);
    }
    void paint(QPainter& p) override {
        const QPixmap& icon = host()->icon();
        if (icon.isNull())
            return;
        if (host()->state() == QLatin1String("down"))
            p.setOpacity(0.6);
        const QSizeF size = icon.deviceIndependentSize();
        const QPointF at = QRectF(host()->rect()).center() - QPointF(size.width() / 2, size.height() / 2);
        p.drawPixmap(at, icon);
    }
};

} // namespace

void LearnStyles::load() {
    // The static initialiser runs once per process, however often load() is called. Sheet errors
    // are therefore logged once, and loading is not tried again.
    static const QStringList errors = [] {
        platform::ui::SkinRegistry::instance().add<LearnIconButtonSkin>(QStringLiteral("LearnIconButtonSkin"));
        QStringList found = platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/learn.css"));
        for (const QString& error : found)
            platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn"))->error(error);
        return found;
    }();
    Q_UNUSED(errors);
}

platform::ui::Styles LearnStyles::resolve(const QString& styleName) {
    load();
    return platform::ui::StyleRegistry::instance().resolve({QStringLiteral("Label")}, {styleName});
}

void LearnStyles::apply(QLabel* label, const QString& styleName) {
    const platform::ui::Styles styles = resolve(styleName);
    label->setFont(styles.font());
    // Changes a copy of the label's own palette, so its other colours stay; a style without a
    // colour gets dark grey.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, styles.color(QStringLiteral("color"), QColor(0x33, 0x33, 0x33)));
    label->setPalette(palette);
    const QString align = styles.text(QStringLiteral("textAlign"));
    // Any value other than "center" or "right", including a missing one, aligns left; the text is
    // centred vertically in each case.
    label->setAlignment(align == u"center" ? Qt::AlignHCenter | Qt::AlignVCenter
                                          : (align == u"right" ? Qt::AlignRight | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignVCenter));
}

Picture LearnStyles::picture(const QString& name) { return Picture::svg(QStringLiteral(":/learn/") + name + QStringLiteral(".svg")); }

} // namespace app
