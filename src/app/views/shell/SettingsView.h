#pragma once

#include "app/model/Setting.h"
#include "app/views/MiraboViewBase.h"

namespace app {

class EmptyAwareList;

// The learner's learning options: one list of settings rows. Each change is written at once.
// The class also owns the rows every part of the client reloads for the current user, and the
// settings dump that user reports carry.
class SettingsView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SettingsView(QWidget* parent = nullptr);
    ~SettingsView() override;

    // The rows, shared by every screen and the rest of the client; made by createSettings on
    // first use and replaced by whoever reloads them for the user.
    static SettingsRows& SETTINGS_ARRAY();
    // The rows of this edition, filled from the current user's settings file.
    static SettingsRows createSettings();
    // One line per row holding a value (the action row left out): id, a blank, the value, "\n".
    static QString toString();
    // Sends a navigation request to the application.
    static void goTo(const QString& view, const QVariant& data = {}, const QString& action = NavigatorAction::PUSH);
    // The version label up to, not including, its last "."; empty when it has none.
    static QString versionString(const QString& label);
    // What a tap on the version row does: the what's-new screen, where the edition shows it.
    static void versionTapped(bool hideWhatsNew);

    EmptyAwareList* list() const { return m_list; }
    // The rows the list shows: every row but the hidden ones.
    static QVariantList shownRows(const SettingsRows& rows);

protected:
    void activated() override;
    void deactivated() override;
    void showEvent(QShowEvent* event) override;

private:
    void showRows();

    EmptyAwareList* m_list;
    platform::ListenerHandle m_changes;
};

} // namespace app
