#pragma once

#include <QByteArray>
#include <QFile>

namespace testsupport {

// The process's peak resident memory in KiB (Linux: VmHWM), -1 when unknown.
inline qint64 peakMemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak anew from what the process holds now (Linux: "5" to clear_refs).
inline void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace testsupport
