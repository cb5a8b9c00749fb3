#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstring>

namespace platform {

// Whether n bytes at a and b are the same. For short runs (keys, short texts) a call of memcmp
// costs more than comparing them here: overlapping loads, no loop over the last bytes.
inline bool sameBytes(const char* a, const char* b, size_t n) {
    const auto load8 = [](const char* p) {
        quint64 w;
        std::memcpy(&w, p, 8);
        return w;
    };
    const auto load4 = [](const char* p) {
        quint32 w;
        std::memcpy(&w, p, 4);
        return w;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (load8(a + i) != load8(b + i))
                return false;
        return load8(a + n - 8) == load8(b + n - 8);
    }
    if (n >= 4)
        return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

} // namespace platform
