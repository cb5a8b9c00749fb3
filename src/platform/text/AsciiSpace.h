#pragma once

#include <QStringView>

namespace platform {

// The text without the ASCII white space at its ends (space, tab, CR, LF, form feed). Unlike
// QString::trimmed it keeps no-break and other Unicode spaces, which belong to the text.
inline QStringView trimAsciiSpace(QStringView text) {
    const auto isSpace = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
    };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpace(text[from]))
        ++from;
    while (to > from && isSpace(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

} // namespace platform
