/*
 * Builds the main menu from plain text rows and turns a tap on a row into a navigation request to
 * the root dispatcher. A row carries no identifier: the text on display is also what rowTapped()
 * compares, so both sides must take it from the same Locale keys. The rows are made again whenever
 * a user name is set or the menu opens for a signed-in user. Taps arrive as a bubbling data event,
 * and the menu closes before a request goes out.
 */
#include "app/views/shell/MenuCallout.h"

#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/comps/renderer/UIFactory.h"
#include "app/events/QuizEvent.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/skins/MenuCalloutSkin.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"

namespace app {

namespace {

// The list of the menu: as high as its rows, at least four.
class MenuList : public EmptyAwareList {
public:
    using EmptyAwareList::EmptyAwareList;
    static constexpr int kMinRows = 4;
    // Adds up the measured rows and stretches a short list in proportion: three rows of 40 give
    // 120, and 120 * 4 / 3 = 160. An empty list gets height 0, and the test for rows > 0 also
    // prevents a division by zero. Rows without a renderer count neither in the height nor in the
    // number.
    QSize sizeHint() const override {
        int height = 0;
        int rows = 0;
        const int width = qMax(1, viewport()->width());
        for (const QVariant& item : dataProvider()) {
            if (QuarnItemRenderer* r = rendererFor(item)) {
                height += r->measure(item, width).height();
                ++rows;
            }
        }
        if (rows > 0 && rows < kMinRows)
            height = height * kMinRows / rows;
        return QSize(width, height);
    }
};

} // namespace

MenuCallout::MenuCallout(QWidget* parent) : Callout(parent) {
    setStyleName(QStringLiteral("menucallout"));
    m_list = new MenuList(this);
    // The skin takes this list as its part "group".
    m_list->setObjectName(QStringLiteral("group"));
    // The factory is built once and shared, while each menu gets its own renderer from it.
    static const UIFactory rows = UIFactory::of<QuarnDispatchingIconItemRenderer>()
                                      .withProperty("labelField", QStringLiteral("toString"))
                                      .withProperty("styleName", QStringLiteral("mediumFont"))
                                      .withStyle(QStringLiteral("color"), QStringLiteral("#333333"))
                                      .withStyle(QStringLiteral("alternatingItemColors"), MenuCalloutSkin::ROW_COLOURS);
    QuarnDispatchingIconItemRenderer* renderer = rows.newInstanceOf<QuarnDispatchingIconItemRenderer>().release();
    // After release() no smart pointer holds the renderer; the list owns it as its Qt parent and
    // deletes it.
    renderer->setParent(m_list);
    m_list->setItemRenderer(renderer);
    m_list->setScrollerSkin(nullptr);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSkin(std::make_unique<MenuCalloutSkin>());
    // Taps on rows bubble from the list to the menu.
    m_taps = addTypedListener<QuizEvent>(QuizEvent::DATA_EVENT, [this](QuizEvent& e) {
        // The event ends here, so listeners further up do not take a menu row for data of their
        // own.
        e.stopImmediatePropagation();
        rowTapped(itemText(e.data()));
    });
}

MenuCallout::~MenuCallout() = default;

QStringList MenuCallout::menuRows(const QString& myAccount, bool includePowered, const QString& poweredText) {
    // No account text means no rows at all, not a menu that lacks its first row.
    if (myAccount.isEmpty())
        return {};
    QStringList rows{myAccount, Locale::getString(QStringLiteral("settings")), Locale::getString(QStringLiteral("report")),
                     Locale::getString(QStringLiteral("log_out"))};
    if (includePowered && !poweredText.isEmpty())
        rows << poweredText;
    return rows;
}

void MenuCallout::setMyAccount(const QString& userName) {
    if (!userName.isEmpty())
        m_myAccount = Locale::getString(QStringLiteral("my_account"), {userName});
    rebuildRows();
}

void MenuCallout::rebuildRows() {
    const QStringList rows =
        menuRows(m_myAccount, BrandProperties::INCLUDE_POWERED,
                 Locale::getString(QStringLiteral("powered"), {BrandProperties::POWERED_NAME}));
    // Returns before m_rows or the list is touched, so the two stay in step.
    if (rows.isEmpty())
        return;
    m_rows = rows;
    QVariantList items;
    // Plain texts (a ToStringObject would be taken for the list's empty row).
    for (const QString& row : rows)
        items << QVariant(row);
    m_list->setDataProvider(items);
    invalidateSkin();
}

void MenuCallout::open(QWidget* owner, bool modal) {
    if (!QuarnContext::instance().isLogged()) {
        // Without a root dispatcher no request is sent, but the menu stays closed all the same.
        if (platform::EventDispatcher* app = MiraboViewBase::rootDispatcher())
            app->dispatchEvent(std::make_shared<NavigationEvent>(QuarnViews::HOME, QVariant(), NavigatorAction::POP_ALL));
        return;
    }
    // Picks up the current Locale texts, which rowTapped() will compare with.
    rebuildRows();
    // Read before Callout::open(), so that the width used below is the one the application set,
    // whatever opening does to the size. A width of 0 means none was set, and the menu then keeps
    // the size it has after opening.
    const QSize wanted = size();
    Callout::open(owner, modal);
    // The application sets the width; the height follows the rows.
    if (wanted.width() > 0) {
        // Rows are measured at the width they will have.
        m_list->resize(wanted.width(), m_list->height());
        resize(wanted.width(), sizeHint().height() + 4);
    }
}

void MenuCallout::goTo(const QString& view, const QVariant& data, const QString& action) {
    if (platform::EventDispatcher* app = MiraboViewBase::rootDispatcher())
        app->dispatchEvent(std::make_shared<NavigationEvent>(view, data, action));
}

// The first matching text wins, and a text that matches nothing only closes the menu. The powered
// row is sorted out before close(), so a tap on it leaves the menu open.
void MenuCallout::rowTapped(const QString& text) {
    if (QuarnDispatchingIconItemRenderer::isPoweredEntry(QVariant(text)))
        return;
    close();
    if (text == Locale::getString(QStringLiteral("log_out"))) {
        if (platform::EventDispatcher* app = MiraboViewBase::rootDispatcher())
            app->dispatchEvent(std::make_shared<NavigationEvent>(QuarnViews::HOME, QVariant(), NavigatorAction::POP_ALL));
    } else if (text == Locale::getString(QStringLiteral("settings"))) {
        goTo(QuarnViews::SETTINGS);
    } else if (text == m_myAccount) {
        // Learn is sent with POP_ALL, while settings and the error report use goTo()'s default,
        // PUSH.
        goTo(QuarnViews::LEARN, {}, NavigatorAction::POP_ALL);
    } else if (text == Locale::getString(QStringLiteral("report"))) {
        goTo(QuarnViews::REPORT_ERROR);
    }
}

} // namespace app
