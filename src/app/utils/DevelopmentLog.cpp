#include "app/utils/DevelopmentLog.h"

#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/FileTarget.h"
#include "platform/logging/Log.h"

#include <QFile>
#include <QFileInfo>

namespace app {

std::shared_ptr<platform::LogTarget> DevelopmentLog::setUp(const QString& versionLabel, const QString& homeDir) {
    if (!versionLabel.contains(client::AppVersion::SNAPSHOT_MARKER))
        return nullptr;
    const QString path = QDir(homeDir).filePath(RELATIVE_PATH);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFile::exists(path))
        QFile::remove(path);

    std::shared_ptr<platform::LineFormattedTarget> target;
    auto file = std::make_shared<platform::FileTarget>(path);
    if (file->isOpen())
        target = file;
    else
        target = std::make_shared<platform::ConsoleTarget>();
    target->setIncludeAll(true);
    target->setFilters({QStringLiteral("*")});
    platform::Log::addTarget(target);
    return target;
}

} // namespace app
