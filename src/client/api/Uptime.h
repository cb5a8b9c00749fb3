#pragma once

#include <QtGlobal>

namespace client {

// Milliseconds since the client was first used; the time stamp of the request counter's log lines.
qint64 msecsSinceStart();

} // namespace client
