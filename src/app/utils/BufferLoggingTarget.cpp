/*
 * Keeps masked log lines in a fixed ring of slots, overwriting the oldest once it is full; a
 * capacity of zero or less drops every line.
 */
#include "app/utils/BufferLoggingTarget.h"

#include "app/utils/LogMasking.h"

#include <algorithm>

namespace app {

BufferLoggingTarget::BufferLoggingTarget(int maxLogging)
    : _maxLogging(std::max(0, maxLogging)), _buffer(size_t(_maxLogging)) {
    setIncludeAll(true);
}

void BufferLoggingTarget::writeLine(const QString& line) {
    if (_maxLogging == 0)
        return;
    // The buffer goes out with error reports.
    _buffer[size_t(_currentId)] = maskLogSecrets(line);
    if (++_currentId == _maxLogging) {
        _currentId = 0;
        _rolled = true;
    }
}

QString BufferLoggingTarget::log() const {
    QString text;
    auto append = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            text += _buffer[size_t(i)] + QLatin1Char('\n');
    };
    // After four lines in three slots the next slot is 1, so slots 1 and 2 come first, then slot 0
    // with the newest line.
    if (_rolled)
        append(_currentId, _maxLogging);
    append(0, _currentId);
    return text;
}

} // namespace app
