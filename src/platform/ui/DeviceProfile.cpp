/*
 * Holds the simulated device's profile and derives the density class from it. A text from the
 * command line is parsed into a profile, by name or from its numbers, and becomes the current one;
 * windows are sized from it. The current profile, the density hook and the density override are
 * process-wide values without locking, and Density::application() reads them anew on each call.
 */
#include "platform/ui/DeviceProfile.h"

#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace platform::ui {

namespace {

struct Named {
    const char* name;
    int width;
    int height;
    double dpi;
    const char* platform;
};

// The default phone is small enough for a desktop screen; the others are sized like the devices
// they stand for (the 7-inch tablet at 160 DPI is large enough to be raised a density class).
constexpr Named kNamed[] = {
    {"phone", 480, 800, 240, "AND"},
    {"phone-hd", 1080, 1920, 480, "AND"},
    {"phone-ios", 640, 1136, 326, "IOS"},
    {"tablet7", 600, 1024, 160, "AND"},
    {"tablet10", 800, 1280, 160, "AND"},
};

// Function-local, like the two below, so it is built on first use and does not depend on the order
// in which static objects of other sources are set up.
DeviceProfile& currentProfile() {
    static DeviceProfile profile = DeviceProfile::defaultProfile();
    return profile;
}

std::function<int()>& provider() {
    static std::function<int()> fn;
    return fn;
}

std::optional<int>& overrideDensity() {
    static std::optional<int> value;
    return value;
}

DeviceProfile fromNamed(const Named& n) {
    return {QString::fromLatin1(n.name), QSize(n.width, n.height), n.dpi, QString::fromLatin1(n.platform)};
}

} // namespace

namespace {

// A profile as named, held as its numbers say.
std::optional<DeviceProfile> parseUnheld(const QString& trimmed) {
    for (const Named& n : kNamed)
        if (trimmed.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return fromNamed(n);
    // The pattern is anchored at both ends, so nothing may follow the platform. "720x1280@320"
    // gives 720 by 1280 at 320 DPI, and "AND" for want of a suffix.
    static const QRegularExpression custom(
        QStringLiteral("^(\\d{2,5})x(\\d{2,5})@(\\d{2,4}(?:\\.\\d+)?)(?::(AND|IOS|DESKTOP))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = custom.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    DeviceProfile profile;
    profile.name = trimmed;
    profile.resolution = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    profile.dpi = match.captured(3).toDouble();
    profile.platform = match.captured(4).isEmpty() ? QStringLiteral("AND") : match.captured(4).toUpper();
    // The pattern limits just the number of digits: 99x800@240 matches it and is refused here.
    if (profile.resolution.width() < 100 || profile.resolution.height() < 100 || profile.dpi < 60
        || profile.dpi > 1000)
        return std::nullopt;
    return profile;
}

} // namespace

std::optional<DeviceProfile> DeviceProfile::parse(const QString& text) {
    QString trimmed = text.trimmed();
    // ":landscape" or ":portrait" at the end: how the device is held at the start.
    static const QRegularExpression held(QStringLiteral(":(landscape|portrait)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The suffix has to go before the rest is parsed, since neither the names nor the custom
    // pattern allow it. "tablet10:landscape" is cut to "tablet10", read as 800x1280 and turned to
    // 1280x800. The profile's name does not keep the suffix.
    const auto heldMatch = held.match(trimmed);
    if (!heldMatch.hasMatch())
        return parseUnheld(trimmed);
    const bool landscape = heldMatch.captured(1).compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
    trimmed.chop(heldMatch.capturedLength(0));
    std::optional<DeviceProfile> profile = parseUnheld(trimmed);
    // Turned only if it is not already that way: 1280x720@320:landscape stays as written.
    if (profile && profile->isLandscape() != landscape)
        profile->resolution.transpose();
    return profile;
}

QStringList DeviceProfile::names() {
    QStringList out;
    for (const Named& n : kNamed)
        out << QString::fromLatin1(n.name);
    return out;
}

DeviceProfile DeviceProfile::defaultProfile() { return fromNamed(kNamed[0]); }

// Pythagoras in pixels, divided by the DPI: 480x800 at 240 has a diagonal of about 933 pixels, or
// 3.9 inches.
double DeviceProfile::diagonalInches() const {
    const double w = resolution.width();
    const double h = resolution.height();
    return std::sqrt(w * w + h * h) / dpi;
}

const DeviceProfile& DeviceProfile::current() { return currentProfile(); }

void DeviceProfile::setCurrent(const DeviceProfile& profile) { currentProfile() = profile; }

bool DeviceProfile::applyCommandLine(int argc, const char* const* argv, QString* error) {
    // Done even when no device is named, because the default profile needs unscaled pixels as
    // well.
    disableQtHighDpiScaling();
    std::optional<QString> text;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--device") || arg == QLatin1String("-device")) {
            // An option at the very end without a value yields an empty text, not an absent one,
            // so it is reported as an error instead of silently giving the default. If the option
            // is repeated, the last one wins.
            text = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
            ++i;
        } else if (arg.startsWith(QLatin1String("--device="))) {
            // 9 is the length of "--device=".
            text = arg.mid(9);
        }
    }
    if (!text)
        return true;
    const auto profile = parse(*text);
    // On failure the current profile is left as it was.
    if (!profile) {
        if (error)
            *error = QStringLiteral("Unknown device \"%1\": use one of %2 or WIDTHxHEIGHT@DPI[:AND|IOS|DESKTOP], "
                                        "optionally followed by :landscape or :portrait")
                         .arg(*text, names().join(QStringLiteral(", ")));
        return false;
    }
    setCurrent(*profile);
    return true;
}

QString DeviceProfile::optionHelp() {
    return QStringLiteral("The device to run as: %1, or WIDTHxHEIGHT@DPI[:AND|IOS|DESKTOP], optionally followed by "
                          ":landscape or :portrait (default %2). Ctrl+R turns the device.")
        .arg(names().join(QStringLiteral(", ")), defaultProfile().name);
}

// Qt reads these variables when the application object is made. The removed ones could be
// inherited from the user's environment and would scale the window despite the first setting.
void disableQtHighDpiScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}

// A fixed size also keeps the user from resizing the window by hand.
void applyProfileToWindow(QWidget* window, const DeviceProfile& profile) {
    window->setFixedSize(profile.resolution);
}

// Each limit lies midway between two neighbouring classes, and the midpoint itself goes to the
// higher one: 326 gives 320, 200 gives 240, 199 gives 160.
int Density::classOf(double dpi) {
    if (dpi < 140)
        return 120;
    if (dpi < 200)
        return 160;
    if (dpi < 280)
        return 240;
    if (dpi < 400)
        return 320;
    if (dpi < 560)
        return 480;
    return 640;
}

// An override wins over the hook, and the hook over the profile. The hook's answer is passed on
// unchecked, so it need not be one of the listed classes.
int Density::application() {
    if (overrideDensity())
        return *overrideDensity();
    if (provider())
        return provider()();
    return classOf(DeviceProfile::current().dpi);
}

void Density::setProvider(std::function<int()> fn) { provider() = std::move(fn); }

// The former value is saved before the body replaces it, so overrides can nest; they must end in
// reverse order, as scoped objects do.
Density::Override::Override(int density) : m_previous(overrideDensity()) { overrideDensity() = density; }

Density::Override::~Override() { overrideDensity() = m_previous; }

} // namespace platform::ui
