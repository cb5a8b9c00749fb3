/*
 * Draws the frame of a text input, while the host's editor widget paints the text itself.
 * attached() gives the editor its font and colours, and layout() sets it inside the paddings. The
 * editor's background has to stay transparent because the frame is painted behind it.
 */
#include "app/skins/QuarnTextInputSkin.h"

#include "app/skins/SkinMetrics.h"
#include "app/skins/SkinPictures.h"
#include "platform/ui/DeviceProfile.h"

#include <QFontMetrics>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace app {

using namespace platform::ui;

QuarnTextInputSkin::QuarnTextInputSkin()
    : m_density(Density::application()), m_class(skins::TextInputPictures::borderPictureClass(m_density)) {}

QString QuarnTextInputSkin::borderPicture() const { return QStringLiteral("text_input_border_%1.svg").arg(m_class); }

int QuarnTextInputSkin::padding() const { return int(std::lround(styles().scaled(QStringLiteral("padding"), 12))); }

void QuarnTextInputSkin::attached() {
    QWidget* editor = host()->editor();
    editor->setFont(styles().font());
    QPalette pal = editor->palette();
    const QColor text = styles().color(QStringLiteral("color"), QColor(0x333333));
    pal.setColor(QPalette::Text, text);
    // A disabled input dims its text as its frame.
    QColor dimmed = text;
    // The opacity set in paint() does not reach the editor, so the same half goes into its
    // disabled text colour.
    dimmed.setAlphaF(0.5);
    pal.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    pal.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
}

QSize QuarnTextInputSkin::measure() const {
    const QFontMetrics fm(styles().font());
    // Modes other than SingleLine ask for three lines. With a line of 18 and a padding of 12 that
    // is 82 high instead of 46.
    const int lines = host()->mode() == TextInput::Mode::SingleLine ? 1 : 3;
    return QSize(fm.averageCharWidth() * 20 + 2 * padding(), fm.lineSpacing() * lines + 2 * padding() + 4);
}

void QuarnTextInputSkin::layout(const QSize& size) {
    const int pad = padding();
    // Buttons inside the input's end (a speech input's) take its "paddingRight".
    const int right = std::max(pad, int(std::ceil(styles().scaled(QStringLiteral("paddingRight"), 0))));
    // Half the padding goes above and below, rounded down. At 200 × 46 with a padding of 12 and a
    // right padding of 40, the editor is 148 × 34 at (12, 6).
    host()->editor()->setGeometry(QRect(QPoint(0, 0), size).adjusted(pad, pad / 2, -right, -pad / 2));
}

void QuarnTextInputSkin::paint(QPainter& p) {
    if (host()->state() == QStringLiteral("disabled"))
        p.setOpacity(0.5);
    // The picture is drawn for its own class, so its pixels are used as they are.
    skins::SkinPictures::drawBorder(p, QRectF(host()->rect()), borderPicture(), 160);
}

} // namespace app
