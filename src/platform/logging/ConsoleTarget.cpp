/*
 * Sends each line as one fwrite, break included, and flushes it, so nothing waits in the stream's
 * buffer.
 */
#include "platform/logging/ConsoleTarget.h"

namespace platform {

ConsoleTarget::ConsoleTarget(std::FILE* stream) : m_stream(stream) {}

void ConsoleTarget::writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
}

} // namespace platform
