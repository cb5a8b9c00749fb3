#pragma once

#include "app/events/NavigationEvent.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Callout.h"

#include <QStringList>

namespace app {

class EmptyAwareList;

// The main menu: a pop-up below the action bar with the learner's Learn screen, the settings, the
// error report and signing out, and in editions that include it an inactive "powered by" line. It
// opens only for a signed-in user; for anyone else it asks for the welcome screen instead. One
// menu belongs to the application and is reused.
class MenuCallout : public platform::ui::Callout, public platform::EventDispatcher {
    Q_OBJECT
public:
    explicit MenuCallout(QWidget* parent = nullptr);
    ~MenuCallout() override;

    // A non-empty user name sets the my-account row ("Learn (anna)"); an empty one keeps it.
    void setMyAccount(const QString& userName);
    QString myAccountText() const { return m_myAccount; }
    // The rows shown now (none until a user name was given).
    QStringList rows() const { return m_rows; }

    // Opens over the owner's window below it when someone is signed in; otherwise stays closed
    // and asks for the welcome screen with "popAll".
    void open(QWidget* owner, bool modal = true);
    // Sends a navigation request to the application.
    void goTo(const QString& view, const QVariant& data = {}, const QString& action = NavigatorAction::PUSH);

    EmptyAwareList* list() const { return m_list; }

    // The rows for a my-account text; the powered row last when included and not empty.
    static QStringList menuRows(const QString& myAccount, bool includePowered, const QString& poweredText);

private:
    void rebuildRows();
    void rowTapped(const QString& text);

    EmptyAwareList* m_list;
    QString m_myAccount;
    QStringList m_rows;
    platform::ListenerHandle m_taps;
};

} // namespace app
