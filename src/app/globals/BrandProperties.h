#pragma once

#include "app/utils/DefaultsUtils.h"
#include "app/utils/Device.h"

#include <QString>
#include <QStringList>

namespace app {

// Edition constants, fixed at build time (the EDITION_* options of CMakeLists.txt).
struct BrandProperties {
    // The offered interface languages; their order is the fallback order of the texts.
    static inline const QStringList LANGUAGES = DefaultsUtils::commaSeparatedToArray(QStringLiteral(EDITION_LANGUAGES));
    // The learner's own language: automatic playing of sides in it follows "learn_play_native".
    static inline const QString FROM_LANG = QStringLiteral(EDITION_FROM_LANG);
    // No behaviour reads it.
    static inline const QString TO_LANG = QStringLiteral(EDITION_TO_LANG);
    // The what's-new screen is never shown.
    static constexpr bool HIDE_WHATS_NEW = EDITION_HIDE_WHATS_NEW;
    // The menu ends with a "powered by" row naming POWERED_NAME.
    static constexpr bool INCLUDE_POWERED = EDITION_INCLUDE_POWERED;
    static inline const QString POWERED_NAME = QStringLiteral(EDITION_POWERED_NAME);
    // A course proposal on the Learn screen, and the settings row that hides it.
    static constexpr bool SHOW_PROPOSAL = EDITION_SHOW_PROPOSAL;
    // No course-list button; new lessons are preset to private.
    static constexpr bool THIN_VERSION = EDITION_THIN_VERSION;
    // Factor on the border and paddings of the borderless menu button.
    static constexpr double BORDERLESS_SCALE = EDITION_BORDERLESS_SCALE;
    // Read by layouts only.
    static constexpr bool SHOW_SEARCH = EDITION_SHOW_SEARCH;
    static constexpr bool SHOW_ANONYMOUS = EDITION_SHOW_ANONYMOUS;
    static constexpr bool SHOW_CREATE_ACCOUNT = EDITION_SHOW_CREATE_ACCOUNT;
    static constexpr int CONTENT_PADDING_LEFT = EDITION_CONTENT_PADDING_LEFT;
    static constexpr double LOGO_SCALE = EDITION_LOGO_SCALE;

    // Action-bar buttons are drawn half transparent while pressed: exactly on iOS. Computed once.
    static bool IOS_ACTIONBAR_BUTTON_STYLE() {
        static const bool value = Device::isIOS();
        return value;
    }

    // The terms-of-use page: the edition's web site (a setting) + "/regulamin".
    static QString TERMS();
};

} // namespace app
