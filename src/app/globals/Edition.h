#pragma once

#include <QString>

namespace app {

// The edition this build is, and the build's starting configuration: the EDITION_* and APP_*
// cache entries of the top CMakeLists.txt, written into one generated source
// (globals/Edition.cpp.in) so that no header expands them and changing one rebuilds one file.
// Tests read their expectations from here, so a build of another edition passes them too.
struct Edition {
    // Interface languages, comma-separated, in fallback order (as configured).
    QString languages;
    QString fromLang;
    QString toLang;
    bool hideWhatsNew = false;
    bool includePowered = false;
    QString poweredName;
    bool showProposal = false;
    bool thinVersion = false;
    bool showSearch = false;
    bool showAnonymous = false;
    bool showCreateAccount = false;
    // Layout numbers; the UI kit's style files will take the looks.
    double borderlessScale = 1;
    int contentPaddingLeft = 0;
    double logoScale = 1;

    // Starting values of the run-time configuration (the command line may replace them).
    QString endpoint;
    QString siteUrl;
    QString websiteUrl;
    QString credentialsKey;

    // This build's edition.
    static const Edition& current();
};

} // namespace app
