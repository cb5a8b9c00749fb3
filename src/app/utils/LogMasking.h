#pragma once

#include <QString>

namespace app {

// Replaces the values of secret-looking keys in a log line by "***": "password=...",
// "token: ...", "\"access_token\":\"...\"", "Authorization: Basic ...". The loggers must not log
// secrets in the first place; this is the last line of defence for what leaves the process (the
// remote log, the buffer that goes into error reports).
QString maskLogSecrets(const QString& line);

} // namespace app
