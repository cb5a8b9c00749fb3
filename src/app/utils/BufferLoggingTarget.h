#pragma once

#include "platform/logging/LineFormattedTarget.h"

#include <QString>

#include <vector>

namespace app {

// Keeps the last lines in memory, formatted with the date, the time, the level and the category,
// for error reports. The application gives it its category filter ("pl.*").
class BufferLoggingTarget : public platform::LineFormattedTarget {
public:
    explicit BufferLoggingTarget(int maxLogging);

    int maxLogging() const { return _maxLogging; }
    // The kept lines, oldest first, each followed by "\n"; empty while nothing was logged.
    QString log() const;

protected:
    void writeLine(const QString& line) override;

private:
    int _maxLogging;
    std::vector<QString> _buffer;
    int _currentId = 0;
    bool _rolled = false;
};

} // namespace app
