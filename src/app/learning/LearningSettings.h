#pragma once

#include <QString>

namespace app {

// The settings a learning session reads, with their defaults for a key that is not set.
class LearningSettings {
public:
    static bool randomize();          // "randomize", off
    static bool autoplay();           // "learn_play", on
    static bool autoplayNative();     // "learn_play_native", off
    static bool showExample();        // "show_example", on
    static bool playExample();        // "play_example", on
    static bool vibrate();            // "use_vibration", on
    // "repeatRoundThreshold": 20 when unset, 0 or not a positive number.
    static int repeatRoundThreshold();

    // The remembered mode ("tryb-" + identifier): a registry name such as "QUIZ_CHOOSE", or empty.
    static QString rememberedMode(const QString& identifier);
    static void rememberMode(const QString& identifier, const QString& pageName);
    // Question and answer exchanged ("qna" + identifier).
    static bool swapped(const QString& identifier);
    static void setSwapped(const QString& identifier, bool swapped);

    static inline const QString MODE_PREFIX = QStringLiteral("tryb-");
    static inline const QString SWAP_PREFIX = QStringLiteral("qna");

    // A setting's value as a truth value, or the default when it is not set.
    static bool flag(const QString& key, bool fallback);
};

} // namespace app
