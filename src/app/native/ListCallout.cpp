/*
 * Joins a row list and a cancel button into one pop-up whose exits all go through close(). A row
 * tap hands close() its index, while cancel and BACK call it without one. openCentered() puts the
 * callout on the pop-up stack after opening it, and the closed signal takes it off again. The skin
 * takes its size from the content and uses one rounded rectangle both to cut and to fill the
 * panel.
 */
#include "app/native/ListCallout.h"

#include "app/skins/BorderlessTransparentNavigationButtonSkin.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/List.h"
#include "platform/ui/popups/PopupStack.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cmath>

namespace app {

namespace {
// The space above the first row and below the last.
constexpr int kListGap = 5;
} // namespace

ListCallout::ListCallout(QWidget* parent) : Callout(parent) {
    setStyleName(QStringLiteral("listCallout"));
    setSkin(std::make_unique<ListCalloutSkin>());
    // The screen behind is dimmed with transparency 0.3.
    setStyle(QStringLiteral("dimAlpha"), QStringLiteral("0.3"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new platform::ui::List(content);
    // The model is a child of the list, so Qt deletes it together with the list.
    m_model = new QStringListModel(m_list);
    m_list->setModel(m_model);
    const platform::ui::Styles rowStyles =
        platform::ui::StyleRegistry::instance().resolve({QStringLiteral("Component")}, {QStringLiteral("mediumFont")});
    m_list->setRenderer(std::make_shared<platform::ui::TextItemRenderer>(
        rowStyles.font(), int(std::lround(16 * SizeUtil::scaleFactor()))));
    m_list->setFrameShape(QFrame::NoFrame);
    const int side = SizeUtil::FP();
    // The list is a square of this side however many rows it holds, so setDataProvider() does not
    // change the pop-up's size.
    m_list->setFixedSize(side, side);
    layout->addSpacing(kListGap);
    layout->addWidget(m_list);
    layout->addSpacing(kListGap);

    m_cancel = new platform::ui::Button(Locale::getString(QStringLiteral("cancel")), content);
    m_cancel->setSkin(std::make_unique<BorderlessTransparentNavigationButtonSkin>());
    m_cancel->setStyle(QStringLiteral("color"), QStringLiteral("#0473BB"));
    // The height scales but the two gaps of kListGap do not: at a factor of 2 the button is 100
    // high and the gaps still add 10 in total.
    m_cancel->setFixedSize(side, int(std::lround(50 * SizeUtil::scaleFactor())));
    layout->addWidget(m_cancel);
    setContent(content);

    connect(m_list, &platform::ui::List::rowTapped, this, [this](int row, const QString&) { close(row); });
    connect(m_cancel, &platform::ui::Button::clicked, this, [this] { close(); });
    connect(this, &platform::ui::Callout::closed, this, [this] { platform::ui::PopupStack::closed(this); });
}

void ListCallout::setDataProvider(const QStringList& rows) {
    m_model->setStringList(rows);
    m_list->clearSelection();
    // clearSelection() leaves the current index alone; the invalid index resets that too.
    m_list->setCurrentIndex({});
}

QStringList ListCallout::dataProvider() const { return m_model->stringList(); }

void ListCallout::openCentered(QWidget* window) {
    if (!window)
        return;
    open(window, true);
    // BACK is its cancel button: closed without an answer.
    platform::ui::PopupStack::opened(this, [this] { close(); });
    // Bounding the size first keeps both offsets from going negative. In a 480 × 800 window a hint
    // of 300 × 360 lands at (90, 220); a hint wider than the window gets the window's width at x
    // 0.
    const QSize size = sizeHint().boundedTo(window->size());
    setGeometry((window->width() - size.width()) / 2, (window->height() - size.height()) / 2, size.width(),
                size.height());
}

QSize ListCalloutSkin::measure() const {
    QWidget* content = host()->content();
    return content ? content->sizeHint() : QSize();
}

void ListCalloutSkin::layout(const QSize& size) {
    if (QWidget* content = host()->content())
        content->setGeometry(QRect(QPoint(0, 0), size));
    // The content is cut to the rounded corners as well.
    QPainterPath path;
    // The mask depends on the size, so each layout builds it anew. QRegion works in whole pixels,
    // hence the flattening to an integer polygon.
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
    host()->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ListCalloutSkin::paint(QPainter& p) {
    QPainterPath path;
    // Must keep the radius of the mask in layout(), or the fill and the cut corners no longer
    // meet.
    path.addRoundedRect(QRectF(host()->rect()), kCornerRadius, kCornerRadius);
    p.fillPath(path, styles().color(QStringLiteral("backgroundColor"), Qt::white));
}

} // namespace app
