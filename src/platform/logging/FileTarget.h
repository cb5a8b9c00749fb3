#pragma once

#include "platform/logging/LineFormattedTarget.h"

#include <QFile>

namespace platform {

// Appends each line in UTF-8 to a file, flushed line by line so that a crash keeps what came
// before it. A file it creates is readable by its owner only: log lines may name the user.
// When the file cannot be opened the target drops every line (a log target has nowhere to
// report its own failure); isOpen() and errorString() tell.
class FileTarget : public LineFormattedTarget {
public:
    explicit FileTarget(const QString& path);

    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_file.errorString(); }
    QString path() const { return m_file.fileName(); }

protected:
    void writeLine(const QString& line) override;

private:
    QFile m_file;
};

} // namespace platform
