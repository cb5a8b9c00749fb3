#pragma once

#include "app/events/NavigationEvent.h"
#include "app/views/MiraboViewBase.h"

#include <memory>

namespace platform::ui {
class Button;
class RichText;
} // namespace platform::ui

namespace app {

// Reads built-in byte assets.
struct AssetUtil {
    // All bytes of the asset read as UTF-8 text; empty when there is no such asset.
    static QString octetStreamToString(const QString& asset);
};

// Decides whether the what's-new screen is due (once per version label and user, in editions
// that show it) and builds the request that leads there or straight to the following screen.
struct WhatsNewHelper {
    static std::shared_ptr<NavigationEvent> getWhatsNewNavigationIfNeeded(const QString& followingView,
                                                                          const QVariant& followingViewData = {},
                                                                          const QString& action = NavigatorAction::POP_ALL);
    // The same with the edition's switch given (tests).
    static std::shared_ptr<NavigationEvent> navigationIfNeeded(bool hideWhatsNew, const QString& followingView,
                                                               const QVariant& followingViewData, const QString& action);
    // Whether this user has seen the news of this version label.
    static bool seen(const QString& versionLabel);
    // Marks the label as seen in the user's map "seen_whats-new", keeping the others.
    static void markSeen(const QString& versionLabel);
};

// The news of this version in a built-in rich text, with one button that marks them seen and
// moves on to the following screen (or back, when opened from the settings).
class WhatsNewView : public MiraboViewBase {
    Q_OBJECT
public:
    static inline const QString TEXT_ASSET = QStringLiteral(":/assets/whats_new.html");

    Q_INVOKABLE explicit WhatsNewView(QWidget* parent = nullptr);

    platform::ui::Button* button() const { return m_button; }
    platform::ui::RichText* text() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void done();

    platform::ui::RichText* m_text;
    platform::ui::Button* m_button;
};

} // namespace app
