/*
 * Draws whole numbers from a replaceable process-wide source, falling back to Qt's global
 * generator when none is set.
 */
#include "app/learning/Random.h"

#include <QRandomGenerator>

#include <cmath>

namespace app {

namespace {

RandomSource& current() {
    static RandomSource source;
    return source;
}

double fromGlobal() { return QRandomGenerator::global()->generateDouble(); }

} // namespace

RandomSource Random::source() {
    if (current())
        return current();
    return &fromGlobal;
}

void Random::setSource(RandomSource source) { current() = std::move(source); }

int Random::integer(int max, const RandomSource& source) {
    if (max <= 0)
        return 0;
    double r = source ? source() : fromGlobal();
    // A source that strays outside [0, 1) must not give a value beyond the range.
    if (!(r >= 0.0))
        r = 0.0;
    // For a maximum of 3, r = 0.1 gives 0, 0.5 gives 2 and 0.9 gives 3.
    const int value = int(std::floor(r * max + 0.5));
    return value > max ? max : value;
}

// Nested overrides must end in reverse order, since each puts back the source it found.
Random::Override::Override(RandomSource source) : m_previous(current()) { current() = std::move(source); }

Random::Override::~Override() { current() = std::move(m_previous); }

} // namespace app
