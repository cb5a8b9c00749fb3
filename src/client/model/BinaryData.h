#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

namespace client {

// Bytes downloaded by link (recordings). One marked with warning is not cached.
struct BinaryData {
    Q_GADGET
    Q_PROPERTY(QByteArray byteArray MEMBER byteArray)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(bool warning MEMBER warning)
public:
    // The link comes first here although the bytes are the first field.
    explicit BinaryData(QString link = {}, QByteArray bytes = {}, bool warning = true)
        : byteArray(std::move(bytes)), link(std::move(link)), warning(warning) {}

    QByteArray byteArray;
    QString link; // URI-encoded, as the download command holds it
    bool warning = true;

    bool operator==(const BinaryData&) const = default;
};

// A downloaded and decoded picture; warning travels with it into the cache record.
struct ImageData {
    Q_GADGET
    Q_PROPERTY(QImage bitmapData MEMBER bitmapData)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(bool warning MEMBER warning)
public:
    explicit ImageData(QString link = {}, QImage picture = {}, bool warning = true)
        : bitmapData(std::move(picture)), link(std::move(link)), warning(warning) {}

    QImage bitmapData; // 32-bit ARGB
    QString link;      // URI-encoded
    bool warning = true;

    bool operator==(const ImageData&) const = default;
};

} // namespace client
