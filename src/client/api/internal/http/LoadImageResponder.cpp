/*
 * Decodes the body of a picture reply and dispatches either an ImageData or a GenericFaultEvent.
 * The status is judged first by rejectErrorStatus, and when that returns true nothing more is done
 * here. decodePicture signals failure with a null image and gives the reason through its error
 * argument, which ends up in the log and in the fault string.
 */
#include "client/api/internal/http/LoadImageResponder.h"

#include "client/event/FaultEvents.h"
#include "client/model/BinaryData.h"
#include "platform/logging/Log.h"

#include <QBuffer>
#include <QImageReader>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.LoadImageResponder"));
    return log;
}

// Only the picture formats the service delivers; the bytes come from outside, so no other
// decoder (vector formats among them) gets to read them. The error text is empty on success.
QImage decodePicture(const QByteArray& bytes, QString& error) {
    // The reader keeps a pointer to the buffer, so the buffer is declared first and destroyed
    // last.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Found by looking at the bytes themselves. The check must stay ahead of read(), which is
    // where the decoding takes place. An empty name means that no installed handler recognised the
    // data.
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png" && format != "gif") {
        error = format.isEmpty() ? QStringLiteral("not a picture")
                                 : QStringLiteral("unsupported picture format %1").arg(QString::fromLatin1(format));
        return {};
    }
    // Bytes can begin like an accepted format and still be damaged further on, so a null picture
    // has to be checked here too.
    QImage picture = reader.read();
    if (picture.isNull()) {
        error = reader.errorString();
        return {};
    }
    // Gives callers one pixel layout, 32 bits with alpha, whichever of the three formats came in.
    return picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

LoadImageResponder::LoadImageResponder(const ResultEventClass& resultEvent, QString resultEventType, QString link)
    : BinaryDataResponder(resultEvent, std::move(resultEventType), std::move(link)) {}

void LoadImageResponder::handleResult(const RpcResultEvent& event) {
    if (rejectErrorStatus(event))
        return;
    const bool warning = warningOf(event);
    QString error;
    QImage picture = decodePicture(event.body, error);
    if (picture.isNull()) {
        logger()->warn("Could not decode the picture of {0}: {1}", link(), error);
        RpcFault fault;
        fault.faultCode = RpcFault::DECODE_FAILED;
        fault.faultString = QStringLiteral("The picture could not be decoded: ") + error;
        dispatchCommandEvent(QVariant::fromValue(fault),
                             std::make_shared<GenericFaultEvent>(fault, event.statusCode, true));
        return;
    }
    const ImageData data(link(), std::move(picture), warning);
    logger()->debug("Constructing {0} from ImageData", resultEvent().name);
    dispatchResult(QVariant::fromValue(data));
}

} // namespace client
