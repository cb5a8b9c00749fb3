#pragma once

#include "platform/logging/LineFormattedTarget.h"

#include <cstdio>

namespace platform {

// Writes each line in UTF-8 to a standard stream, stderr unless told otherwise.
class ConsoleTarget : public LineFormattedTarget {
public:
    explicit ConsoleTarget(std::FILE* stream = stderr);

protected:
    void writeLine(const QString& line) override;

private:
    std::FILE* m_stream;
};

} // namespace platform
