#pragma once

// Small JPEG files for the photo tests: comment and EXIF orientation segments put in by hand.

#include <QByteArray>
#include <QColor>
#include <QList>

#include <cstdlib>

namespace testsupport {

// The bytes of a JPEG with one comment segment put in after its start marker.
inline QByteArray withComment(const QByteArray& jpeg, const QByteArray& comment) {
    QByteArray segment("\xFF\xFE", 2);
    const int length = comment.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(comment);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline QList<QByteArray> comments(const QByteArray& jpeg) {
    QList<QByteArray> found;
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA)
            break;
        const int length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
        if (marker == 0xFE)
            found << jpeg.mid(at + 4, length - 2);
        at += 2 + length;
    }
    return found;
}

// The JPEG with an EXIF segment saying how the camera was held (1 upright, 6 turned right).
inline QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);           // big-endian TIFF, first IFD at 8
    exif += QByteArray("\0\x01", 2);                         // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);       // Orientation, SHORT, one value
    exif.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append(QByteArray(2, '\0'));
    exif += QByteArray(4, '\0');                              // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Whether the pixel is near the colour (JPEG is lossy).
inline bool near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

} // namespace testsupport
