/*
 * Builds the screen of a user who is not signed in and lays it out for the window's shape. The
 * constructor creates the widgets once; afterwards resizeEvent decides when applyState must
 * re-flow those same widgets, so turning the device rebuilds nothing. m_landscape selects the
 * orientation, the paddings and the logo picture, and has to be up to date before applyState runs.
 * The buttons lead to sign-in, to registration or, through anonymousHandler, to the Learn screen
 * as a guest.
 */
#include "app/views/account/HomeView.h"

#include "app/globals/QuarnContext.h"
#include "app/offline/OfflineHelper.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/SettingsView.h"
#include "app/views/account/AccountViewParts.h"
#include "app/views/account/AccountForm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Group.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <numbers>

namespace app {

namespace {

// The button starts without text because setLabels supplies it, at construction and again when
// texts load later. It stretches across its group while its height stays fixed.
platform::ui::Button* homeButton(const QString& name, const QString& styles, QWidget* parent) {
    auto* button = new platform::ui::Button(QString(), parent);
    button->setObjectName(name);
    button->setStyleName(styles);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

HomeView::HomeView(QWidget* parent) : MiraboViewBase(parent) {
    AccountViewParts::ensureAccountLooks();
    setObjectName(QStringLiteral("HomeView"));
    setActionBarVisible(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    m_main = new platform::ui::Group(Qt::Vertical, this);
    m_main->setObjectName(QStringLiteral("mainGroup"));
    m_logoGroup = new platform::ui::Group(Qt::Vertical, m_main);
    m_logoGroup->setObjectName(QStringLiteral("logoGroup"));
    m_logo = new platform::ui::Picture(m_logoGroup);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logoGroup->add(m_logo, 0, Qt::AlignCenter);

    m_buttonGroup = new platform::ui::Group(Qt::Vertical, m_main);
    m_buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    m_loginButton = homeButton(QStringLiteral("loginButton"), QStringLiteral("homeButton blueButton2"), m_buttonGroup);
    m_registerButton =
        homeButton(QStringLiteral("registerButton"), QStringLiteral("homeButton greenButton2"), m_buttonGroup);
    m_anonymousButton =
        homeButton(QStringLiteral("anonymousButton"), QStringLiteral("homeButton grayButton2"), m_buttonGroup);
    m_infoLink = new LinkLabel(QString(), m_buttonGroup);
    m_infoLink->setObjectName(QStringLiteral("informationLink"));
    m_infoLink->setStyleName(QStringLiteral("linkText homeLink"));
    m_buttonGroup->add(m_loginButton);
    m_buttonGroup->add(m_registerButton);
    m_buttonGroup->add(m_anonymousButton);
    m_buttonGroup->add(m_infoLink, 0, Qt::AlignHCenter);
    // Stretch 1 against 0 gives spare room to the logo; the buttons take only what they need.
    m_main->add(m_logoGroup, 1);
    m_main->add(m_buttonGroup, 0);
    // setLabels dereferences the three buttons and the link, so it can run only once they exist.
    setLabels();

    // Sign-in opens without the online check used for registration, because an earlier sign-in on
    // this device can be proven offline.
    connect(m_loginButton, &platform::ui::Button::clicked, this, [this] { navigate(QuarnViews::LOG_IN_USER); });
    connect(m_registerButton, &platform::ui::Button::clicked, this, [this] {
        OfflineHelper::doIfOnline(context(), [this] { navigate(QuarnViews::REGISTER_USER); });
    });
    connect(m_anonymousButton, &platform::ui::Button::clicked, this, &HomeView::anonymousHandler);
    connect(m_infoLink, &LinkLabel::clicked, this, [] {
        if (auto* native = NativeUtilFactory::instance())
            native->createNativeInfoDialog(Locale::getString(QStringLiteral("why_register")),
                                           Locale::getString(QStringLiteral("why_register_details")));
    });
    // Texts loaded after the screen appeared relabel its buttons.
    keep(Locale::dispatcher().addEventListener(Locale::CREATION_COMPLETE, [this](platform::Event&) { setLabels(); }));
    // Lays the screen out as portrait, the initial value of m_landscape, until the first resize
    // tells the real shape.
    applyState();
}

HomeView::~HomeView() = default;

void HomeView::setLabels() {
    m_loginButton->setText(Locale::getString(QStringLiteral("log_in")));
    m_registerButton->setText(Locale::getString(QStringLiteral("create_account")));
    m_anonymousButton->setText(Locale::getString(QStringLiteral("try_app")));
    m_infoLink->setText(Locale::getString(QStringLiteral("why_register")));
}

// Sets absolute values and adds nothing up, so it may run again on any resize. Sizes are rounded
// after scaling: at a scale of 1.25 the gap is 20 and the side padding 37.5, which rounds to 38.
void HomeView::applyState() {
    const auto& icons = QuarnIcons::instance();
    const double scale = SizeUtil::scaleFactor();
    const int gap = int(std::lround(16 * scale));
    const int side = int(std::lround(30 * scale));
    m_main->setOrientation(m_landscape ? Qt::Horizontal : Qt::Vertical);
    m_main->setPaddings(side, side, side, 0);
    m_main->setGap(gap);
    m_buttonGroup->setGap(gap);
    // Portrait: the buttons rest above the bottom edge; landscape: centred beside the logo.
    const int bottom = int(std::lround((m_landscape ? 30 : 60) * scale));
    m_buttonGroup->setPaddings(0, 0, 0, bottom);
    m_logoGroup->setPaddings(0, m_landscape ? int(std::lround(SizeUtil::logoPadding())) : 0, 0, 0);
    // In landscape a width of 800 with a side of 30 gives a logo 370 wide. The lower limit of 1
    // matters for tiny windows: scaledToWidth returns a null image for a width of 0 or less.
    // Scaling starts from the original picture each time, so repeated resizes do not blur it.
    const QImage& picture = m_landscape ? icons.LOGO_LANDSCAPE : icons.LOGO_PORTRAIT;
    // In landscape the logo shares the width with the buttons.
    const QImage shown = m_landscape ? picture.scaledToWidth(std::max(1, width() / 2 - side), Qt::SmoothTransformation)
                                     : picture;
    m_logo->setImage(shown);
    m_logo->setFixedSize(shown.size());
    // QLayout::setAlignment looks the widget up among the layout's items, so the button group must
    // already have been added to m_main.
    m_main->boxLayout()->setAlignment(m_buttonGroup, m_landscape ? Qt::AlignVCenter : Qt::AlignBottom);
    m_stateApplied = true;
}

void HomeView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    const bool landscape = width() > height();
    // A square window counts as portrait, since the width must exceed the height.
    if (landscape != m_landscape || !m_stateApplied) {
        m_landscape = landscape;
        applyState();
    } else if (m_landscape) {
        // The shape is unchanged, but the landscape logo is scaled from the width and must follow
        // it. The portrait logo keeps its own size, so that case needs no new layout.
        applyState();
    }
    m_main->setGeometry(rect());
}

void HomeView::paintEvent(QPaintEvent*) {
    // The two colours given here are fallbacks for a style that does not define inColor or
    // outColor.
    const platform::ui::Styles styles =
        platform::ui::StyleRegistry::instance().resolve({QStringLiteral("HomeView")}, {STYLE_NAME});
    QPainter p(this);
    const QRectF box(0, 0, width(), height());
    const QLinearGradient gradient = platform::ui::draw::linearGradient(
        box, {styles.color(QStringLiteral("inColor"), QColor(0xFFFFFF)), styles.color(QStringLiteral("outColor"), QColor(0xDCE6F0))},
        {1.0, 1.0}, {0, 255}, std::numbers::pi / 2);
    p.fillRect(box, gradient);
}

void HomeView::anonymousHandler() {
    // The anonymous user's postponed requests are saved and the file holds no user.
    context().persistUserData();
    // The guest's own rows, built afresh: the previous user's values never reach the guest's file.
    SettingsView::SETTINGS_ARRAY() = SettingsView::createSettings();
    // Comes last, so that the Learn screen opens with the guest's settings already in place.
    navigate(QuarnViews::LEARN);
}

} // namespace app
