#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>

namespace app {

class BootstrapHelper;
class MiraboViewBase;

// The end of a sign-in and of a registration, once the service has accepted the credentials:
// the account's start-up data is loaded, the application does its after-sign-in work, and the
// Learn screen opens with the stack cleared. One road serves one sign-in.
class SignedInRoad {
public:
    SignedInRoad();
    ~SignedInRoad();

    void start(MiraboViewBase& view);
    bool isStarted() const { return m_started; }

private:
    static void finish(MiraboViewBase& view, platform::Event* completion);

    std::unique_ptr<BootstrapHelper> m_bootstrap;
    platform::ListenerHandle m_done;
    bool m_started = false;
};

} // namespace app
