#pragma once

#include "app/globals/Edition.h"
#include "app/utils/DefaultsUtils.h"
#include "app/utils/Device.h"

#include <QString>
#include <QStringList>

namespace app {

// Edition constants, fixed at build time: the names the shell reads, over Edition::current().
struct BrandProperties {
    // The offered interface languages; their order is the fallback order of the texts.
    static inline const QStringList LANGUAGES = DefaultsUtils::commaSeparatedToArray(Edition::current().languages);
    // The learner's own language: automatic playing of sides in it follows "learn_play_native".
    static inline const QString FROM_LANG = Edition::current().fromLang;
    // No behaviour reads it.
    static inline const QString TO_LANG = Edition::current().toLang;
    // The what's-new screen is never shown.
    static inline const bool HIDE_WHATS_NEW = Edition::current().hideWhatsNew;
    // The menu ends with a "powered by" row naming POWERED_NAME.
    static inline const bool INCLUDE_POWERED = Edition::current().includePowered;
    static inline const QString POWERED_NAME = Edition::current().poweredName;
    // A course proposal on the Learn screen, and the settings row that hides it.
    static inline const bool SHOW_PROPOSAL = Edition::current().showProposal;
    // No course-list button; new lessons are preset to private.
    static inline const bool THIN_VERSION = Edition::current().thinVersion;
    // Factor on the border and paddings of the borderless menu button.
    static inline const double BORDERLESS_SCALE = Edition::current().borderlessScale;
    // Read by layouts only.
    static inline const bool SHOW_SEARCH = Edition::current().showSearch;
    static inline const bool SHOW_ANONYMOUS = Edition::current().showAnonymous;
    static inline const bool SHOW_CREATE_ACCOUNT = Edition::current().showCreateAccount;
    static inline const int CONTENT_PADDING_LEFT = Edition::current().contentPaddingLeft;
    static inline const double LOGO_SCALE = Edition::current().logoScale;

    // Action-bar buttons are drawn half transparent while pressed: exactly on iOS. Computed once.
    static bool IOS_ACTIONBAR_BUTTON_STYLE() {
        static const bool value = Device::isIOS();
        return value;
    }

    // The terms-of-use page: the edition's web site (a setting) + "/regulamin".
    static QString TERMS();
};

} // namespace app
