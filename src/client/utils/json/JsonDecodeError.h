#pragma once

#include <QString>

#include <stdexcept>

namespace client {

// Raised by the JSON reading and decoding road (unpacking, parsing, reviving, decoding). The JSON
// responder catches it and turns it into a fault event.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace client
