#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

namespace client {

// Writes and reads one record of a stored file.
class IMarshaller {
public:
    virtual ~IMarshaller() = default;

    // Appends the object's record to the output. False when the object cannot be written at all;
    // a refusal the format foresees (a wrong kind of value) writes nothing, logs and succeeds.
    virtual bool marshal(const QVariant& object, QByteArray& output, QString* error = nullptr) const = 0;
    // Reads one record from the input's position and moves the position past it. None (an invalid
    // QVariant) when the record is damaged, with the reason in error.
    virtual QVariant unmarshal(QByteArrayView input, qsizetype& position, QString* error = nullptr) const = 0;
};

} // namespace client
