#pragma once

#include "client/api/BinaryDataCommand.h"

namespace client {

// Downloads a picture by its address and delivers it decoded, as an ImageData in a
// LoadImageEvent of the given type ("binaryImage", "backgroundImage", or a type of the caller's
// own). A link without "http" in it is relative: the site base URL is put in front of it.
class LoadImage : public BinaryDataCommand {
    Q_OBJECT
public:
    Q_INVOKABLE LoadImage();
    explicit LoadImage(const QString& link, QString resultEventType = LoadImageEvent::IMAGE);

    // The address a link is fetched from, before URI encoding.
    static QString absoluteLink(const QString& link);
};

} // namespace client
