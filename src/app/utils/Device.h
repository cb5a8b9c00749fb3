#pragma once

namespace app {

// The platform the application runs on, fixed when it starts. A simulated device profile (the
// --device option, tests) may set another one before anything reads it.
class Device {
public:
    enum class Platform { IOS, Android, Desktop };

    static bool isIOS() { return platform() == Platform::IOS; }
    static bool isAndroid() { return platform() == Platform::Android; }
    static bool isDesktop() { return platform() == Platform::Desktop; }

    static Platform platform();
    static void setPlatform(Platform platform);
};

} // namespace app
