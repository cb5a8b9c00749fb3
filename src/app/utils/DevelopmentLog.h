#pragma once

#include "client/api/AppVersion.h"
#include "platform/logging/LogTarget.h"

#include <QDir>
#include <QString>

#include <memory>

namespace app {

// The full log of development builds: every category, with the date, the time, the level and the
// category, in "Mirabo/full.log" under the home directory, started afresh at each launch.
class DevelopmentLog {
public:
    static inline const QString RELATIVE_PATH = QStringLiteral("Mirabo/full.log");

    // For a development build, adds the file target to the logging framework and returns it; when
    // the file cannot be made, a console target takes its place. Other builds get nothing (null).
    static std::shared_ptr<platform::LogTarget> setUp(const QString& versionLabel = client::AppVersion::version(),
                                                      const QString& homeDir = QDir::homePath());
};

} // namespace app
