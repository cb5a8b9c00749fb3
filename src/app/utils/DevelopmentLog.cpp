/*
 * Sets up the full log when the version label carries the snapshot marker, and does nothing
 * otherwise. The earlier log is moved aside before a new file is made and its permissions are
 * narrowed; only then does the logging target open it. Whichever target results, it accepts all
 * levels and categories.
 */
#include "app/utils/DevelopmentLog.h"

#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/FileTarget.h"
#include "platform/logging/Log.h"
#include "platform/store/FileStore.h"

#include <QDir>
#include <QFile>

namespace app {

std::shared_ptr<platform::LogTarget> DevelopmentLog::setUp(const QString& versionLabel, const QString& folder) {
    if (!versionLabel.contains(client::AppVersion::SNAPSHOT_MARKER))
        return nullptr;
    const QDir dir(folder);
    const QString path = dir.filePath(FILE_NAME);
    std::shared_ptr<platform::LineFormattedTarget> target;
    if (platform::makeOwnerOnlyFolders(folder)) {
        const QString previous = dir.filePath(PREVIOUS_FILE_NAME);
        // QFile::rename does not overwrite an existing file, so the older log has to go first.
        QFile::remove(previous);
        QFile::rename(path, previous);
        // Owner-only before the first line goes in.
        QFile made(path);
        if (made.open(QIODevice::WriteOnly | QIODevice::Truncate))
            made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        made.close();
        auto file = std::make_shared<platform::FileTarget>(path);
        if (file->isOpen())
            target = file;
    }
    // Reached when the folder could not be made or the file target did not open.
    if (!target)
        target = std::make_shared<platform::ConsoleTarget>();
    target->setIncludeAll(true);
    target->setFilters({QStringLiteral("*")});
    platform::Log::addTarget(target);
    return target;
}

} // namespace app
