/*
 * Encodes a value with AmfWriter and decodes it with AmfReader, fitting both to records that are
 * appended to an output and read from a moving position.
 */
#include "client/api/internal/cache/marshal/GenericObjectMarshaller.h"

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"

namespace client {

bool GenericObjectMarshaller::marshal(const QVariant& object, QByteArray& output, QString* error) const {
    platform::AmfWriter writer;
    if (!writer.write(object)) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    // The writer fills its own buffer, so a failed write has left the output untouched.
    output += writer.data();
    return true;
}

QVariant GenericObjectMarshaller::unmarshal(QByteArrayView input, qsizetype& position, QString* error) const {
    platform::AmfReader reader(input.sliced(position));
    QVariant value;
    if (!reader.read(value)) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    // The reader counts from the start of its slice: a record of 10 bytes read at position 4
    // leaves 14.
    position += reader.position();
    // A stored null is no value either.
    if (value.metaType() == QMetaType::fromType<std::nullptr_t>())
        return {};
    return value;
}

} // namespace client
