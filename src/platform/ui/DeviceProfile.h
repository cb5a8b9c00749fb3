#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform::ui {

// The simulated device the application runs as: the window is its screen, its reported DPI
// decides the density class. Chosen once at start (--device) or by a test.
struct DeviceProfile {
    QString name;         // a profile name, or the custom text it was read from
    QSize resolution;     // screen pixels, as the platform reports them
    double dpi = 240;     // the screen's reported DPI
    QString platform;     // "AND", "IOS" or "DESKTOP", the runtime's platform text

    // A named profile ("phone", "phone-hd", "phone-ios", "tablet7", "tablet10") or the custom
    // form WIDTHxHEIGHT@DPI with an optional ":PLATFORM" suffix ("720x1280@320",
    // "640x1136@326:IOS"), either optionally followed by ":landscape" or ":portrait", how the
    // device is held at the start ("tablet10:landscape": 1280x800). Nothing for a text that is
    // neither.
    static std::optional<DeviceProfile> parse(const QString& text);
    static QStringList names();
    static DeviceProfile defaultProfile();   // "phone": fits a desktop screen

    double diagonalInches() const;
    int shorterSide() const { return qMin(resolution.width(), resolution.height()); }
    int longerSide() const { return qMax(resolution.width(), resolution.height()); }
    // The screen is wider than high: the device is held in landscape.
    bool isLandscape() const { return resolution.width() > resolution.height(); }

    bool operator==(const DeviceProfile&) const = default;

    // The profile in force; the default one until set.
    static const DeviceProfile& current();
    static void setCurrent(const DeviceProfile& profile);

    // Reads "--device NAME" or "--device=NAME" from the command line before the QApplication is
    // made (the scaling must be switched off first), makes it current and keeps Qt's high-DPI
    // scaling out. Without the option the default profile stays. False, with a message, for a
    // text that names no profile.
    static bool applyCommandLine(int argc, const char* const* argv, QString* error = nullptr);
    // The help text of the option, for a QCommandLineParser that lists it.
    static QString optionHelp();
};

// Keeps Qt's own high-DPI scaling out of the way, so that one layout pixel is one device pixel
// and the density arithmetic of the skins governs. Call before the QApplication is made.
void disableQtHighDpiScaling();

// Sizes a top-level window to the profile's screen.
void applyProfileToWindow(QWidget* window, const DeviceProfile& profile = DeviceProfile::current());

// The density classes, ascending.
inline constexpr int kDensityClasses[] = {120, 160, 240, 320, 480, 640};

// The application density class: what the application's density hook answers, or, without a
// hook, the class of the profile's reported DPI. Skins pick their metric rows by it.
class Density {
public:
    static int classOf(double dpi);          // the framework's classification of a reported DPI
    static int application();
    static double scaleFactor() { return application() / 240.0; }
    static void setProvider(std::function<int()> provider);   // empty: back to the profile

    // For tests and galleries: a fixed application density while it lives.
    class Override {
    public:
        explicit Override(int density);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        std::optional<int> m_previous;
    };
};

// One row of a per-density metric table, chosen by exact density class; a class without a row
// of its own takes the last row (the tables end with their "any other" row).
template <typename Row, std::size_t N>
const Row& metricRow(const std::pair<int, Row> (&table)[N], int density) {
    for (const auto& entry : table)
        if (entry.first == density)
            return entry.second;
    return table[N - 1].second;
}

} // namespace platform::ui
