#pragma once

class QNetworkAccessManager;

namespace app {

// The one QNetworkAccessManager of the shell's own requests (the reachability probe, the remote
// log). Made on first use, deleted when the application object goes.
QNetworkAccessManager* sharedNetworkAccessManager();

// Puts another manager in its place (for example the API transport's), not taken over; null
// goes back to the shell's own one. Requests already running stay on the manager they began on.
void setSharedNetworkAccessManager(QNetworkAccessManager* manager);

} // namespace app
