#pragma once

#include <QString>

namespace client {

// The application's version label, and whether this is a development build.
class AppVersion {
public:
    AppVersion() = delete;

    static inline const QString SNAPSHOT_MARKER = QStringLiteral("dev");

    // Read from the build's descriptor on first use and kept; a null text while the build
    // declares no label, in which case every read looks again.
    static QString version();
    // True when the label contains "dev" anywhere.
    static bool isSnapshot();
    // Whether this is a development build (the build's DEVELOPMENT_BUILD option): only such a
    // build has a development label.
    static bool developmentBuild();

    // Where the label is read from; the build's APP_VERSION_LABEL unless replaced (tests do).
    // Replacing it forgets the label kept so far.
    using DescriptorReader = QString (*)();
    static void setDescriptorReader(DescriptorReader reader);
};

} // namespace client
