#pragma once

#include "client/utils/json/JsonTree.h"
#include "platform/events/EventDispatcher.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace client {

// Copies a parsed reply into new records of a declared type, through the descriptions of the
// type registry (platform::TypeRegistry): a key sets the property of the same name, nested
// objects and lists become the records and lists that the properties declare, and plain values
// are converted to the declared type. Keys that the type does not declare are skipped (strict
// decoding raises instead). Errors raise JsonDecodeError.
//
// The input is taken apart: the keys that were assigned leave the top-level object and a
// top-level list is left empty, so the keys that no property took remain. A type of untyped
// values (QVariant, QVariantMap, QJsonValue, QJsonObject, QJsonArray) gets the parsed value as it
// stands, and the input is left alone. An invalid QMetaType counts as QVariant.
class JsonDecoder final : public platform::EventDispatcher {
public:
    static inline const QString DECODED = QStringLiteral("jsonDecoded");

    // A list value decoded into a record type (not a list type) gives a list of such records, as
    // the replies that are bare lists need. listCollections is accepted for callers that ask for
    // observable collections; records declare their lists as QList, which is what they get.
    static QVariant decodeSync(QMetaType type, JsonNode* value, bool strict = false,
                               bool listCollections = false);
    static QVariant decodeSync(QMetaType type, JsonTree& tree, bool strict = false,
                               bool listCollections = false) {
        return decodeSync(type, tree.root(), strict, listCollections);
    }
    template <typename T>
    static T decodeSync(JsonTree& tree, bool strict = false) {
        return decodeSync(QMetaType::fromType<T>(), tree.root(), strict).template value<T>();
    }

    // Keeps the input and the flags, decodes, keeps the result and then dispatches DECODED
    // (bubbling). An error passes out before anything is dispatched.
    void decode(QMetaType type, JsonTree input, bool strict = false, bool listCollections = false);

    const QVariant& decoded() const { return m_decoded; }
    QMetaType type() const { return m_type; }
    const JsonTree& input() const { return m_input; }
    bool strict() const { return m_strict; }
    bool listCollections() const { return m_listCollections; }

private:
    QMetaType m_type;
    JsonTree m_input;
    bool m_strict = false;
    bool m_listCollections = false;
    QVariant m_decoded;
};

} // namespace client
