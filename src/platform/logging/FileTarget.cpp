/*
 * Opens the file once, at construction, and keeps it open; every later line goes to its end, with
 * its own break.
 */
#include "platform/logging/FileTarget.h"

namespace platform {

FileTarget::FileTarget(const QString& path) : m_file(path) {
    (void)m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void FileTarget::writeLine(const QString& line) {
    if (!m_file.isOpen())
        return;
    m_file.write(line.toUtf8() + '\n');
    m_file.flush();
}

} // namespace platform
