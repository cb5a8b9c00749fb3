#pragma once

#include "platform/text/SameBytes.h"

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
struct TreeMemory;
struct JsonTapeReviver;

using platform::sameBytes;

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
    bool isAscii() const;

    // Elements of an array, members of an object, 0 otherwise.
    qsizetype size() const { return isArray() || isObject() ? qsizetype(m_size) : 0; }

    std::span<JsonNode* const> elements() const {
        if (!isArray())
            return {};
        if (m_deferred)
            const_cast<JsonNode*>(this)->buildElements();
        return std::span<JsonNode* const>(m_items, m_size);
    }
    JsonNode* at(qsizetype index) const { return elements()[size_t(index)]; }
    void append(JsonTree& tree, JsonNode* value);

    // Long lists of objects are read from the parsed text when they are first asked for, so that
    // a decoder can take their elements one at a time while each is fresh in the cache (see
    // takeElements); elements() and every other use build them all, and nothing else differs.
    bool isDeferred() const { return m_deferred; }
    // Runs revive on each element of a deferred list as it is built, after any earlier one; on a
    // built list at once on every element. inPlace, when given, tells a decoder how an element
    // reads after revive without building it (see JsonTape.h).
    using ElementReviver = void (*)(JsonTree& tree, JsonNode* element);
    void reviveElements(JsonTree& tree, ElementReviver revive, const JsonTapeReviver* inPlace = nullptr);
    // The index of the first element that is not an object whose member key (the last of that
    // name) is a non-empty list; -1 when every element has one. Builds nothing.
    qsizetype indexOfElementWithoutList(QByteArrayView key) const;
    // Builds the elements one by one in scratch memory, revives each and hands it to use, which
    // must keep nothing of it; the list is empty afterwards. An already built list hands over
    // its elements as they are.
    template <typename Use>
    void takeElements(Use use);

    std::span<const Member> members() const {
        return isObject() ? std::span<const Member>(m_members, m_size) : std::span<const Member>();
    }
    // The value of the key, nullptr when the object has no such member (or this is no object).
    JsonNode* value(QByteArrayView key) const;
    // Sets the key's value: the first member of that key takes it and any later one is removed;
    // a new key is appended.
    void insert(JsonTree& tree, QByteArrayView key, JsonNode* value);
    // Appends a member without looking for one of the same key: for callers that know there is
    // none (a scan of members() told them).
    void appendMember(JsonTree& tree, QByteArrayView key, JsonNode* value);
    // Removes the member at the index of members().
    void removeMemberAt(qsizetype index);
    // Removes every member of the key; returns the value of the last one, or nullptr.
    JsonNode* take(QByteArrayView key);
    void remove(QByteArrayView key) { take(key); }
    // Keeps only the members for which keep(member) is true, in their order. keep may raise; the
    // members from the one that raised on then stay.
    template <typename Keep>
    void retainMembers(Keep keep);

    // Leaves an array or an object empty.
    void clear();

    // The value as Qt's JSON or variant types (objects then lose their order).
    QJsonValue toJsonValue() const;
    // Objects become QVariantMap, arrays QVariantList, null an invalid QVariant.
    QVariant toVariant() const;
    // Compact JSON text.
    QByteArray toJson() const;

private:
    friend class JsonTree;
    friend class JsonReader;
    friend class JsonTape;
    friend struct TreeMemory;
    JsonNode() = default;
    void buildElements();
    void takeElementsWith(void* context, void (*use)(void* context, JsonNode* element));

    Type m_type = Type::Null;
    bool m_bool = false;
    bool m_deferred = false;  // a list whose elements are not built yet
    quint32 m_size = 0;       // bytes of a string, elements or members of a container
    quint32 m_capacity = 0;   // containers; a deferred list: its entry in the tree
    union {
        double m_number;
        const char* m_chars;
        JsonNode** m_items;
        Member* m_members = nullptr;
        struct TreeMemory* m_arena;  // a deferred list: the memory of its tree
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
    // The same, with no list deferred: every node built at once.
    static JsonTree parseWhole(QByteArray text, const KeyRenames& renames = {});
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

private:
    friend class JsonNode;
    friend class JsonReader;
    friend class JsonTape;
    static JsonTree parseText(QByteArray text, const KeyRenames& renames, bool defer);
    std::unique_ptr<TreeMemory> m_arena;
    JsonNode* m_root = nullptr;
};

template <typename Use>
void JsonNode::takeElements(Use use) {
    takeElementsWith(&use, [](void* context, JsonNode* element) { (*static_cast<Use*>(context))(element); });
}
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
