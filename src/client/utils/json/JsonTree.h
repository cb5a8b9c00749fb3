#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace client {

class JsonTree;

// Whether n bytes at a and b are the same: keys are short, and a call of memcmp costs more than
// comparing them here.
inline bool sameBytes(const char* a, const char* b, size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        quint64 x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; n; --n)
        if (*a++ != *b++)
            return false;
    return true;
}

// One value of a parsed reply. Objects keep their members in the order of the text (Qt's reader
// sorts them, and the picture maps of a reply mean something by their order), and values can be
// moved and removed in place, which the revivers and the decoder do on every reply.
//
// Nodes belong to their JsonTree and stay valid, at the same address, while the tree lives.
// Operations that may need memory take the tree.
class JsonNode {
public:
    enum class Type : quint8 { Null, Bool, Number, String, Array, Object };

    struct Member {
        const char* keyData;
        quint32 keySize;
        JsonNode* value;

        QByteArrayView key() const { return {keyData, qsizetype(keySize)}; }
    };

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_type == Type::Bool && m_bool; }
    double toNumber() const { return m_type == Type::Number ? m_number : 0.0; }
    // The text of a string, UTF-8; empty for the other kinds.
    QByteArrayView utf8() const {
        return m_type == Type::String ? QByteArrayView(m_chars, qsizetype(m_size)) : QByteArrayView();
    }
    // The text of a string; a null QString for the other kinds.
    QString toString() const;
    // Whether a string holds only ASCII characters.
    bool isAscii() const { return m_type == Type::String && m_ascii; }

    // Elements of an array, members of an object, 0 otherwise.
    qsizetype size() const { return isArray() || isObject() ? qsizetype(m_size) : 0; }

    std::span<JsonNode* const> elements() const {
        return isArray() ? std::span<JsonNode* const>(m_items, m_size) : std::span<JsonNode* const>();
    }
    JsonNode* at(qsizetype index) const { return elements()[size_t(index)]; }
    void append(JsonTree& tree, JsonNode* value);

    std::span<const Member> members() const {
        return isObject() ? std::span<const Member>(m_members, m_size) : std::span<const Member>();
    }
    // The value of the key, nullptr when the object has no such member (or this is no object).
    JsonNode* value(QByteArrayView key) const;
    // Sets the key's value: the first member of that key takes it and any later one is removed;
    // a new key is appended.
    void insert(JsonTree& tree, QByteArrayView key, JsonNode* value);
    // Removes every member of the key; returns the value of the last one, or nullptr.
    JsonNode* take(QByteArrayView key);
    void remove(QByteArrayView key) { take(key); }
    // Keeps only the members for which keep(member) is true, in their order. keep may raise; the
    // members from the one that raised on then stay.
    template <typename Keep>
    void retainMembers(Keep keep);

    // Leaves an array or an object empty.
    void clear() { if (isArray() || isObject()) m_size = 0; }

    // The value as Qt's JSON or variant types (objects then lose their order).
    QJsonValue toJsonValue() const;
    // Objects become QVariantMap, arrays QVariantList, null an invalid QVariant.
    QVariant toVariant() const;
    // Compact JSON text.
    QByteArray toJson() const;

private:
    friend class JsonTree;
    friend class JsonReader;
    JsonNode() = default;

    Type m_type = Type::Null;
    bool m_bool = false;
    bool m_ascii = false;
    quint32 m_size = 0;      // bytes of a string, elements or members of a container
    quint32 m_capacity = 0;  // containers
    union {
        double m_number;
        const char* m_chars;
        JsonNode** m_items;
        Member* m_members = nullptr;
    };
};

// A parsed JSON text and the memory of its nodes.
class JsonTree {
public:
    // A tree whose root is null.
    JsonTree();
    JsonTree(JsonTree&&) noexcept;
    JsonTree& operator=(JsonTree&&) noexcept;
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;
    ~JsonTree();

    // Object keys renamed while a text is read: wire key -> new key, applied one after another.
    using KeyRenames = QList<std::pair<QByteArray, QByteArray>>;

    // Reads one JSON value (RFC 8259, UTF-8 validated; any value at the top, a leading byte-order
    // mark skipped, nesting up to 512 levels). Throws JsonDecodeError with the reason when the
    // text is not JSON.
    static JsonTree parse(QByteArray text, const KeyRenames& renames = {});
    static JsonTree fromJsonValue(const QJsonValue& value);

    JsonNode* root() const { return m_root; }
    void setRoot(JsonNode* root) { m_root = root; }

    JsonNode* makeNull();
    JsonNode* makeBool(bool value);
    JsonNode* makeNumber(double value);
    JsonNode* makeString(QStringView text);
    JsonNode* makeUtf8String(QByteArrayView utf8);
    JsonNode* makeArray();
    JsonNode* makeObject();

    struct Arena;

private:
    friend class JsonNode;
    friend class JsonReader;
    std::unique_ptr<Arena> m_arena;
    JsonNode* m_root = nullptr;
};

template <typename Keep>
void JsonNode::retainMembers(Keep keep) {
    if (!isObject())
        return;
    quint32 out = 0;
    quint32 i = 0;
    try {
        for (; i < m_size; ++i)
            if (keep(m_members[i]))
                m_members[out++] = m_members[i];
    } catch (...) {
        // The member that raised and those after it stay.
        for (; i < m_size; ++i)
            m_members[out++] = m_members[i];
        m_size = out;
        throw;
    }
    m_size = out;
}

} // namespace client
