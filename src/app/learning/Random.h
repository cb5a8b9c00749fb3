#pragma once

#include <functional>

namespace app {

// A uniform random real in [0, 1). Sessions and the multiple-choice draw take one, so that tests
// can give exact sequences.
using RandomSource = std::function<double()>;

// The random helper of the learning modes.
class Random {
public:
    // The process's source: QRandomGenerator's global generator unless a test put another in place.
    static RandomSource source();
    // Replaces the process's source; an empty one restores the default.
    static void setSource(RandomSource source);

    // round(r * max) with halves rounding up, r from the source: 0 to max inclusive, the two ends
    // half as likely as each value between them.
    static int integer(int max, const RandomSource& source);
    static int integer(int max) { return integer(max, source()); }

    // Puts a source in place for the life of the object.
    class Override {
    public:
        explicit Override(RandomSource source);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        RandomSource m_previous;
    };
};

} // namespace app
