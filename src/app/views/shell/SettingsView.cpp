/*
 * Shows the settings rows in a list and keeps the one shared set of them behind the static
 * methods. createSettings builds the rows with their defaults and passes them through
 * QuarnSettings::load; rowsSlot holds the result and SETTINGS_ARRAY hands it out by reference. The
 * list receives copies through shownRows, so an edit comes back as a SettingsChangeEvent, which
 * the listener set in activated writes into the shared rows and saves. That listener is removed in
 * deactivated.
 */
#include "app/views/shell/SettingsView.h"

#include "app/comps/Content.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "client/api/AppVersion.h"

#include <QVBoxLayout>

namespace app {

namespace {

// The static is made on the first call, so no other static has to exist before it. An empty
// optional means the rows were not built yet.
std::optional<SettingsRows>& rowsSlot() {
    static std::optional<SettingsRows> rows;
    return rows;
}

// The label and text arguments are Locale keys. They are looked up when the row is made, so a row
// keeps those texts until the rows are built again.
Setting checkBox(const QString& id, const char* label, const char* text, bool value) {
    return Setting(id, Locale::getString(QString::fromLatin1(label)), Locale::getString(QString::fromLatin1(text)),
                   SettingType::CHECKBOX, value);
}

} // namespace

SettingsRows& SettingsView::SETTINGS_ARRAY() {
    if (!rowsSlot())
        rowsSlot() = createSettings();
    return *rowsSlot();
}

QString SettingsView::versionString(const QString& label) {
    // "3.2.15" gives "3.2". A label without a dot gives an empty text, and so does one whose only
    // dot comes first, such as ".5".
    const qsizetype dot = label.lastIndexOf(u'.');
    return dot < 0 ? QString() : label.left(dot);
}

void SettingsView::versionTapped(bool hideWhatsNew) {
    if (!hideWhatsNew)
        goTo(QuarnViews::WHATS_NEW);
}

SettingsRows SettingsView::createSettings() {
    const QString version = versionString(client::AppVersion::version());
    // The first row is kept out of the list but holds a value, so toString can still report the
    // version. The second shows the same version and holds an action as its value. The booleans of
    // the check boxes are the values they have before load runs.
    SettingsRows rows{
        Setting(Setting::VERSION, QString(""), QString(""), SettingType::HIDDEN, version),
        Setting(QStringLiteral("version"), Locale::getString(QStringLiteral("version")), version, SettingType::FUNCTION,
                QVariant::fromValue(SettingAction([] { versionTapped(BrandProperties::HIDE_WHATS_NEW); }))),
        Setting(QStringLiteral("learn"), Locale::getString(QStringLiteral("Learn"))),
        checkBox(Setting::SHOW_EXAMPLE, "show_example", "show_example_details", true),
        checkBox(Setting::PLAY_EXAMPLE, "play_example", "play_example_details", true),
        checkBox(Setting::AUTOPLAY, "autoplay", "autoplay_details", true),
        checkBox(Setting::LEARN_PLAY_NATIVE, "learn_play_native", "learn_play_native_details", false),
        checkBox(Setting::VIBRATE, "vibrate", "vibrate_details", true),
        checkBox(Setting::HIDE_TUTORIAL, "hide_tutorial", "hide_tutorial_details", false),
        checkBox(Setting::RANDOMIZE, "randomize", "randomize_details", false),
    };
    // Appended before load, so that this row goes through it like the others.
    if (BrandProperties::SHOW_PROPOSAL)
        rows << checkBox(Setting::HIDE_PROPOSAL, "hide_proposal", "hide_proposal_details", false);
    return QuarnSettings::load(rows);
}

QString SettingsView::toString() {
    QString dump;
    for (const Setting& row : SETTINGS_ARRAY()) {
        // An action has no useful text form, and a row without a value would leave a line with an
        // id alone.
        if (row.type() == SettingType::FUNCTION || !row.value.isValid())
            continue;
        const QString value = row.value.typeId() == QMetaType::Bool ? (row.value.toBool() ? QStringLiteral("true")
                                                                                           : QStringLiteral("false"))
                                                                     : row.value.toString();
        dump += row.id() + u' ' + value + u'\n';
    }
    return dump;
}

// Without a root dispatcher the request is dropped silently. Being static, this also serves
// callers that have no view, such as the version row's action.
void SettingsView::goTo(const QString& view, const QVariant& data, const QString& action) {
    if (platform::EventDispatcher* app = rootDispatcher())
        app->dispatchEvent(std::make_shared<NavigationEvent>(view, data, action));
}

QVariantList SettingsView::shownRows(const SettingsRows& rows) {
    QVariantList shown;
    for (const Setting& row : rows)
        if (row.type() != SettingType::HIDDEN)
            shown << QVariant::fromValue(row);
    return shown;
}

SettingsView::SettingsView(QWidget* parent) : MiraboViewBase(parent) {
    setObjectName(QStringLiteral("settings"));
    setTitle(Locale::getString(QStringLiteral("settings")));
    // No new lesson or menu button here: the menu led to this screen.
    setActionContent(new ActionContent);
    // Window colours this widget and Base the list's viewport, so both roles are set and the same
    // palette is given to the list below. Otherwise the list could stand out against the screen.
    const QColor background = Device::isIOS() ? Qt::white : Qt::black;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new EmptyAwareList(this);
    m_list->setObjectName(QStringLiteral("settingsList"));
    m_list->setItemRenderer(new SettingItemRenderer(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setPalette(pal);
    m_list->viewport()->setAutoFillBackground(true);
    layout->addWidget(m_list);

    // Each new screen shows the rows of the user signed in now.
    rowsSlot() = createSettings();
    // Has to follow the refill of the slot, or the list would start with the rows loaded earlier.
    showRows();
}

SettingsView::~SettingsView() = default;

void SettingsView::showRows() { m_list->setDataProvider(shownRows(SETTINGS_ARRAY())); }

void SettingsView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    // The list holds copies, so they are taken afresh at each showing; the shared rows may have
    // changed while the screen was hidden.
    showRows();
}

void SettingsView::activated() {
    MiraboViewBase::activated();
    // The handle is kept so that deactivated can end the listening. The callback captures nothing
    // and works on the static rows alone.
    m_changes = m_list->addTypedListener<SettingsChangeEvent>(SettingItemRenderer::SETTING_CHANGE,
                                                              [](SettingsChangeEvent& e) {
        // Rows are matched by id. A property that fits no row changes nothing, yet the whole set
        // is still saved.
        for (Setting& row : SETTINGS_ARRAY())
            if (row.id() == e.property)
                row.value = e.newValue;
        QuarnSettings::save(SETTINGS_ARRAY());
    });
    // No row stays selected.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
}

void SettingsView::deactivated() {
    m_changes.remove();
    MiraboViewBase::deactivated();
}

} // namespace app
