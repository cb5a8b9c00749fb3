#pragma once

#include "client/api/BinaryDataCommand.h"

#include <QByteArray>
#include <QList>
#include <QPair>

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
    // The headers a picture download outside the API's calls carries so that the service serves
    // it: its versioned media type and the device, without the sign-in token (pictures are open
    // to every device, and an address may name another host).
    static QList<QPair<QByteArray, QByteArray>> downloadHeaders(const QString& url);
};

} // namespace client
