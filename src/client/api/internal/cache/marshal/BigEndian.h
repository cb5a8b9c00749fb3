#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <optional>

namespace client::marshal {

inline void appendU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The next 4 bytes as a big-endian number; none when fewer are left.
inline std::optional<quint32> readU32(QByteArrayView in, qsizetype& pos) {
    if (in.size() - pos < 4)
        return std::nullopt;
    const quint32 value = qFromBigEndian<quint32>(in.data() + pos);
    pos += 4;
    return value;
}

} // namespace client::marshal
