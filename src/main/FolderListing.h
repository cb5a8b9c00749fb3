#pragma once

#include "client/api/Credentials.h"

#include <optional>

// The client's start-up without a window: it restores or signs in the user, loads the server
// configuration and prints the Learn screen's folders with the day's counts, then ends. Runs
// inside the application's event loop; the exit code says how it went (0 listed, 1 the service
// refused, 2 nothing to sign in with).
void listFoldersHeadless(const std::optional<client::Credentials>& requested);
