#pragma once

#include "client/api/AppVersion.h"
#include "platform/logging/LogTarget.h"
#include "platform/store/StorageLocation.h"

#include <QString>

#include <memory>

namespace app {

// The full log of development builds: every category, with the date, the time, the level and the
// category, in "logs/full.log" of the private storage (it may hold personal data), readable by the
// owner only. Each launch starts it afresh; the log of the run before stays as "full.previous.log",
// so that a run that crashed can still be read after the restart.
class DevelopmentLog {
public:
    static inline const QString FOLDER = QStringLiteral("logs");
    static inline const QString FILE_NAME = QStringLiteral("full.log");
    static inline const QString PREVIOUS_FILE_NAME = QStringLiteral("full.previous.log");

    // For a development build, adds the file target to the logging framework and returns it; when
    // the file cannot be made, a console target takes its place. Other builds get nothing (null).
    static std::shared_ptr<platform::LogTarget> setUp(const QString& versionLabel = client::AppVersion::version(),
                                                      const QString& folder = platform::storagePath(FOLDER));
};

} // namespace app
