/*
 * Events that carry downloaded content, pictures in one class and bytes in the other. The creator
 * picks the type, and an empty type falls back to the class's default, so makeResultEvent() can
 * pass its type on without testing it. The getters decode the payload on each call rather than
 * keep a typed copy.
 */
#pragma once

#include "client/event/ResultEvent.h"
#include "client/model/BinaryData.h"
#include "client/model/VariantValues.h"

#include <QImage>
#include <QList>

#include <array>

namespace client {

// A downloaded picture; the type tells a picture needed now from one fetched ahead.
class LoadImageEvent final : public Cloning<LoadImageEvent, PayloadEvent> {
public:
    static inline const QString IMAGE = QStringLiteral("binaryImage");
    static inline const QString IMAGE_IN_BACKGROUND = QStringLiteral("backgroundImage");

    // The picture sizes the service delivers.
    static inline const QString SIZE32 = QStringLiteral("32");
    static inline const QString SIZE45 = QStringLiteral("45");
    static inline const QString SIZE64 = QStringLiteral("64");
    static inline const QString SIZE90 = QStringLiteral("90");
    static inline const QString SIZE128 = QStringLiteral("128");
    static inline const QString SIZE180 = QStringLiteral("180");
    static inline const QString SIZE256 = QStringLiteral("256");
    static inline const QString SIZE360 = QStringLiteral("360");
    static inline const QString SIZE512 = QStringLiteral("512");
    static inline const QString SIZE720 = QStringLiteral("720");
    // The same ten sizes as numbers, in ascending order; a size added above must be added here
    // too, and the array length raised.
    static constexpr std::array<int, 10> SIZES{32, 45, 64, 90, 128, 180, 256, 360, 512, 720};

    // Any text that is not empty is taken unchecked, so IMAGE_IN_BACKGROUND has to be passed
    // explicitly.
    explicit LoadImageEvent(QVariant imageData = {}, QString type = {}, bool bubbles = false,
                            bool cancelable = false)
        : Cloning(std::move(imageData), type.isEmpty() ? IMAGE : type, bubbles, cancelable) {}

    ImageData imageData() const { return recordFromVariant<ImageData>(data()); }
    // Decodes the whole ImageData record to hand out one field; call imageData() once when several
    // fields are needed.
    QImage bitmapData() const { return imageData().bitmapData; }
};

// Downloaded bytes: a recording needed now, one fetched ahead, or any other download.
class BinaryDataEvent final : public Cloning<BinaryDataEvent, PayloadEvent> {
public:
    static inline const QString BINARY_DATA = QStringLiteral("binaryData");
    static inline const QString SOUND = QStringLiteral("binarySound");
    static inline const QString SOUND_IN_BACKGROUND = QStringLiteral("backgroundSound");

    // Without a type the event is a BINARY_DATA download; SOUND and SOUND_IN_BACKGROUND apply only
    // when the creator passes them.
    explicit BinaryDataEvent(QVariant binaryData = {}, QString type = {}, bool bubbles = false,
                             bool cancelable = false)
        : Cloning(std::move(binaryData), type.isEmpty() ? BINARY_DATA : type, bubbles, cancelable) {}

    BinaryData binaryData() const { return recordFromVariant<BinaryData>(data()); }
};

} // namespace client
