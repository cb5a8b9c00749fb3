/*
 * Decides whether the news come before a following screen, shows them and records that they were
 * seen. When they are due, navigationIfNeeded packs the following screen into the view data of the
 * WHATS_NEW request, and done later unpacks it to go on there. The marks live in one map under
 * Setting::SEEN_WHATSNEW, which seen reads and markSeen extends. The mark is written by done, so
 * merely showing the screen does not set it.
 */
#include "app/views/shell/WhatsNewView.h"

#include "app/comps/Content.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnSlideViewTransition.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/shell/ShellLooks.h"
#include "client/api/AppVersion.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Style.h"

#include <QFile>
#include <QVBoxLayout>

namespace app {

QString AssetUtil::octetStreamToString(const QString& asset) {
    QFile file(asset);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bytes that are not valid UTF-8 become replacement characters instead of making the read
    // fail.
    return QString::fromUtf8(file.readAll());
}

bool WhatsNewHelper::seen(const QString& versionLabel) {
    // A missing setting, a value that is no map and an unknown label all end as false. The full
    // label is the key: with "1.0.3" marked, "1.0.4" is still unseen.
    return QuarnSettings::getUnmanagedValue(Setting::SEEN_WHATSNEW).toMap().value(versionLabel).toBool();
}

void WhatsNewHelper::markSeen(const QString& versionLabel) {
    // The setting is written as a whole, so the stored map is read first; starting from an empty
    // one would lose the marks of other labels.
    QVariantMap map = QuarnSettings::getUnmanagedValue(Setting::SEEN_WHATSNEW).toMap();
    map.insert(versionLabel, true);
    QuarnSettings::setUnmanagedValue(Setting::SEEN_WHATSNEW, map);
}

std::shared_ptr<NavigationEvent> WhatsNewHelper::navigationIfNeeded(bool hideWhatsNew, const QString& followingView,
                                                                    const QVariant& followingViewData,
                                                                    const QString& action) {
    if (!hideWhatsNew && !seen(client::AppVersion::version())) {
        auto data = ViewData::forWhatsNew();
        // The caller's action is used up by the request for the news, so only the following view
        // and its data need to travel along.
        data->navigateTo(followingView).usingData(followingViewData);
        return std::make_shared<NavigationEvent>(QuarnViews::WHATS_NEW, ViewData::wrap(data), action,
                                                 QuarnSlideViewTransition::SLIDE_LEFT);
    }
    return std::make_shared<NavigationEvent>(followingView, followingViewData, action);
}

std::shared_ptr<NavigationEvent> WhatsNewHelper::getWhatsNewNavigationIfNeeded(const QString& followingView,
                                                                               const QVariant& followingViewData,
                                                                               const QString& action) {
    return navigationIfNeeded(BrandProperties::HIDE_WHATS_NEW, followingView, followingViewData, action);
}

WhatsNewView::WhatsNewView(QWidget* parent) : MiraboViewBase(parent) {
    // Must come before the "shellText" style is resolved further down, which relies on the shell's
    // styles being registered.
    shell::ensureStyles();
    setTitle(Locale::getString(QStringLiteral("whats_new")));
    setActionContent(new ActionContent);
    auto* layout = new QVBoxLayout(this);
    const int pad = shell::scaled(24);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(pad);
    auto* scroller = new platform::ui::Scroller(this);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->viewport()->setAutoFillBackground(false);
    // Made without a parent; setWidget below hands it to the scroller, which then owns it.
    m_text = new platform::ui::RichText;
    m_text->setObjectName(QStringLiteral("whatsNewText"));
    const platform::ui::Styles look =
        platform::ui::StyleRegistry::instance().resolve({QStringLiteral("Component")}, {QStringLiteral("shellText")});
    m_text->setTextFont(look.font());
    m_text->setTextColor(look.color(QStringLiteral("color"), QColor(0x333333)));
    scroller->setWidget(m_text);
    layout->addWidget(scroller, 1);
    m_button = shell::actionButton(Locale::getString(QStringLiteral("ok")), this);
    m_button->setObjectName(QStringLiteral("okButton"));
    layout->addWidget(m_button);
    connect(m_button, &platform::ui::Button::clicked, this, &WhatsNewView::done);
}

void WhatsNewView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    // Read again at each showing. If the asset cannot be opened the text is empty, and the button
    // still works.
    m_text->setHtml(AssetUtil::octetStreamToString(TEXT_ASSET));
}

void WhatsNewView::done() {
    // Marked before leaving, so that a later navigationIfNeeded goes straight to its target.
    WhatsNewHelper::markSeen(client::AppVersion::version());
    // Opened from the version row, the screen has no such data and pops back to the settings. With
    // a following view, REPLACE puts that view in the place of the news, so going back does not
    // lead to them again.
    if (auto data = viewDataAs<WhatsNewViewData>(this->data()); data && !data->followingView().isEmpty())
        navigate(data->followingView(), data->followingViewData(), NavigatorAction::REPLACE,
                 QuarnSlideViewTransition::SLIDE_LEFT);
    else
        navigate(QString(), {}, NavigatorAction::POP);
}

} // namespace app
