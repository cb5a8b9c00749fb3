#include "client/utils/json/JsonTree.h"

#include "client/utils/json/JsonDecodeError.h"
#include "platform/text/Utf8.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace client {

// Bump allocation for the nodes and their member and element arrays: a reply makes tens of
// thousands of them, all dropped together with the tree. Nothing in it needs a destructor.
struct JsonTree::Arena {
    QByteArray text;  // the parsed text; strings point into it
    std::vector<std::unique_ptr<char[]>> chunks;
    char* next = nullptr;
    size_t left = 0;
    size_t chunkSize = 16 * 1024;

    void* allocate(size_t size, size_t align = alignof(std::max_align_t)) {
        size_t pad = (align - reinterpret_cast<uintptr_t>(next) % align) % align;
        if (pad + size > left) {
            const size_t n = std::max(chunkSize, size + align);
            chunkSize = std::min<size_t>(chunkSize * 2, 8 * 1024 * 1024);
            chunks.emplace_back(new char[n]);
            next = chunks.back().get();
            left = n;
            pad = (align - reinterpret_cast<uintptr_t>(next) % align) % align;
        }
        void* p = next + pad;
        next += pad + size;
        left -= pad + size;
        return p;
    }
    template <typename T>
    T* allocateArray(size_t n) {
        return static_cast<T*>(allocate(sizeof(T) * std::max<size_t>(n, 1), alignof(T)));
    }
    JsonNode* node(JsonNode::Type type);
};

// ---- reading ----------------------------------------------------------------------------------

class JsonReader {
public:
    JsonReader(JsonTree::Arena& arena, char* begin, char* end)
        : m_arena(arena), m_begin(begin), m_p(begin), m_end(end) {}

    JsonNode* readDocument() {
        skipSpace();
        JsonNode* root = readValue();
        skipSpace();
        if (m_p != m_end)
            fail("text after the value");
        return root;
    }

private:
    static constexpr int kMaxDepth = 512;

    [[noreturn]] void fail(const char* reason) const {
        throw JsonDecodeError(QStringLiteral("Invalid JSON at offset %1: %2")
                                  .arg(m_p - m_begin)
                                  .arg(QLatin1StringView(reason)));
    }

    // The text is NUL-terminated (QByteArray), so reading *m_p at the end is safe and matches
    // no token.
    void skipSpace() {
        while (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')
            ++m_p;
    }

    JsonNode* readValue() {
        switch (*m_p) {
        case '{':
            return readObject();
        case '[':
            return readArray();
        case '"': {
            ++m_p;
            JsonNode* n = m_arena.node(JsonNode::Type::String);
            readString(n->m_chars, n->m_size, n->m_ascii);
            return n;
        }
        case 't':
            return literal("true", 4, JsonNode::Type::Bool, true);
        case 'f':
            return literal("false", 5, JsonNode::Type::Bool, false);
        case 'n':
            return literal("null", 4, JsonNode::Type::Null, false);
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                return readNumber();
            fail(m_p == m_end ? "unexpected end" : "unexpected character");
        }
    }

    JsonNode* literal(const char* word, size_t size, JsonNode::Type type, bool value) {
        if (size_t(m_end - m_p) < size || std::memcmp(m_p, word, size) != 0)
            fail("unexpected character");
        m_p += size;
        JsonNode* n = m_arena.node(type);
        n->m_bool = value;
        return n;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    JsonNode* readNumber() {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        if (*m_p == '0') {
            ++m_p;
        } else if (isDigit(*m_p)) {
            while (isDigit(*m_p))
                ++m_p;
        } else {
            fail("malformed number");
        }
        bool integral = true;
        if (*m_p == '.') {
            ++m_p;
            if (!isDigit(*m_p))
                fail("malformed number");
            while (isDigit(*m_p))
                ++m_p;
            integral = false;
        }
        if (*m_p == 'e' || *m_p == 'E') {
            ++m_p;
            if (*m_p == '+' || *m_p == '-')
                ++m_p;
            if (!isDigit(*m_p))
                fail("malformed number");
            while (isDigit(*m_p))
                ++m_p;
            integral = false;
        }
        JsonNode* n = m_arena.node(JsonNode::Type::Number);
        const bool negative = *start == '-';
        const char* digits = start + (negative ? 1 : 0);
        if (integral && m_p - digits <= 15) {
            qint64 v = 0;
            for (const char* d = digits; d < m_p; ++d)
                v = v * 10 + (*d - '0');
            n->m_number = negative ? -double(v) : double(v);
            if (negative && v == 0)
                n->m_number = -0.0;
        } else {
            double v = 0;
            const auto [ptr, ec] = std::from_chars(start, m_p, v);
            if (ec == std::errc::result_out_of_range) {
                // Too large overflows to an infinity, too small underflows to zero, as JSON
                // readers usually do.
                const char* e = start;
                while (e < m_p && *e != 'e' && *e != 'E')
                    ++e;
                const bool tiny = e < m_p && e[1] == '-';
                v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
                if (negative)
                    v = -v;
            } else if (ec != std::errc() || ptr != m_p) {
                fail("malformed number");
            }
            n->m_number = v;
        }
        return n;
    }

    // Whether any of the 8 bytes ends the fast scan of a string: '"', '\\', a control character
    // or a byte of a multi-byte sequence.
    static bool hasSpecialByte(quint64 w) {
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 high = 0x8080808080808080ull;
        const quint64 quote = w ^ (ones * '"');
        const quint64 slash = w ^ (ones * '\\');
        const quint64 zeroQuote = (quote - ones) & ~quote;
        const quint64 zeroSlash = (slash - ones) & ~slash;
        const quint64 control = (w - ones * 0x20) & ~w;
        return ((zeroQuote | zeroSlash | control) & high) || (w & high);
    }

    // Length of a valid UTF-8 sequence at p (lead byte >= 0x80), 0 when it is not valid.
    size_t utf8Sequence(const unsigned char* p) const {
        const auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
            return reinterpret_cast<const char*>(p + i) < m_end && p[i] >= lo && p[i] <= hi;
        };
        const unsigned c = p[0];
        if (c >= 0xC2 && c <= 0xDF)
            return cont(1) ? 2 : 0;
        if (c == 0xE0)
            return cont(1, 0xA0) && cont(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return cont(1) && cont(2) ? 3 : 0;
        if (c == 0xED)
            return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        if (c == 0xF0)
            return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return cont(1) && cont(2) && cont(3) ? 4 : 0;
        if (c == 0xF4)
            return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        return 0;
    }

    int hexDigit(char c) const {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    unsigned readHex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_p[i]);  // stops at the terminating NUL
            if (d < 0)
                fail("malformed \\u escape");
            v = v * 16 + unsigned(d);
        }
        m_p += 4;
        return v;
    }

    static char* putUtf8(char* out, unsigned cp) {
        if (cp < 0x80) {
            *out++ = char(cp);
        } else if (cp < 0x800) {
            *out++ = char(0xC0 | (cp >> 6));
            *out++ = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = char(0xE0 | (cp >> 12));
            *out++ = char(0x80 | ((cp >> 6) & 0x3F));
            *out++ = char(0x80 | (cp & 0x3F));
        } else {
            *out++ = char(0xF0 | (cp >> 18));
            *out++ = char(0x80 | ((cp >> 12) & 0x3F));
            *out++ = char(0x80 | ((cp >> 6) & 0x3F));
            *out++ = char(0x80 | (cp & 0x3F));
        }
        return out;
    }

    // Reads a string after its opening quote. Escapes are resolved in place: the resolved text is
    // never longer than the written one.
    void readString(const char*& chars, quint32& size, bool& ascii) {
        char* start = m_p;
        ascii = true;
        for (;;) {
            while (m_end - m_p >= 8) {
                quint64 w;
                std::memcpy(&w, m_p, 8);
                if (hasSpecialByte(w))
                    break;
                m_p += 8;
            }
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (m_p >= m_end)
                fail("unterminated string");
            if (c == '"') {
                chars = start;
                size = quint32(m_p - start);
                ++m_p;
                return;
            }
            if (c == '\\')
                break;
            if (c < 0x20)
                fail("control character in string");
            if (c >= 0x80) {
                const size_t n = utf8Sequence(reinterpret_cast<const unsigned char*>(m_p));
                if (!n)
                    fail("invalid UTF-8 in string");
                ascii = false;
                m_p += n;
            } else {
                ++m_p;
            }
        }
        char* out = m_p;
        for (;;) {
            if (m_p >= m_end)
                fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                chars = start;
                size = quint32(out - start);
                ++m_p;
                return;
            }
            if (c == '\\') {
                ++m_p;
                const char e = *m_p++;
                switch (e) {
                case '"': *out++ = '"'; break;
                case '\\': *out++ = '\\'; break;
                case '/': *out++ = '/'; break;
                case 'b': *out++ = '\b'; break;
                case 'f': *out++ = '\f'; break;
                case 'n': *out++ = '\n'; break;
                case 'r': *out++ = '\r'; break;
                case 't': *out++ = '\t'; break;
                case 'u': {
                    unsigned cp = readHex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF && m_p[0] == '\\' && m_p[1] == 'u') {
                        char* back = m_p;
                        m_p += 2;
                        const unsigned low = readHex4();
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else
                            m_p = back;  // a lone high surrogate; the next escape stands alone
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF)
                        cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
                    if (cp >= 0x80)
                        ascii = false;
                    out = putUtf8(out, cp);
                    break;
                }
                default:
                    --m_p;
                    fail("malformed escape");
                }
            } else if (c < 0x20) {
                fail("control character in string");
            } else if (c >= 0x80) {
                const size_t n = utf8Sequence(reinterpret_cast<const unsigned char*>(m_p));
                if (!n)
                    fail("invalid UTF-8 in string");
                ascii = false;
                std::memmove(out, m_p, n);
                out += n;
                m_p += n;
            } else {
                *out++ = *m_p++;
            }
        }
    }

    JsonNode* readArray() {
        if (++m_depth > kMaxDepth)
            fail("nesting too deep");
        ++m_p;
        JsonNode* n = m_arena.node(JsonNode::Type::Array);
        skipSpace();
        if (*m_p == ']') {
            ++m_p;
            --m_depth;
            return n;
        }
        const size_t base = m_items.size();
        for (;;) {
            m_items.push_back(readValue());
            skipSpace();
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                break;
            }
            fail("expected ',' or ']'");
        }
        const size_t count = m_items.size() - base;
        n->m_items = m_arena.allocateArray<JsonNode*>(count);
        std::memcpy(n->m_items, m_items.data() + base, count * sizeof(JsonNode*));
        n->m_size = n->m_capacity = quint32(count);
        m_items.resize(base);
        --m_depth;
        return n;
    }

    JsonNode* readObject() {
        if (++m_depth > kMaxDepth)
            fail("nesting too deep");
        ++m_p;
        JsonNode* n = m_arena.node(JsonNode::Type::Object);
        skipSpace();
        if (*m_p == '}') {
            ++m_p;
            --m_depth;
            return n;
        }
        const size_t base = m_members.size();
        for (;;) {
            if (*m_p != '"')
                fail("expected a key");
            ++m_p;
            JsonNode::Member m;
            bool ascii;
            readString(m.keyData, m.keySize, ascii);
            skipSpace();
            if (*m_p != ':')
                fail("expected ':'");
            ++m_p;
            skipSpace();
            m.value = readValue();
            m_members.push_back(m);
            skipSpace();
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                break;
            }
            fail("expected ',' or '}'");
        }
        const size_t count = m_members.size() - base;
        n->m_members = m_arena.allocateArray<JsonNode::Member>(count);
        std::memcpy(static_cast<void*>(n->m_members), m_members.data() + base,
                    count * sizeof(JsonNode::Member));
        n->m_size = n->m_capacity = quint32(count);
        m_members.resize(base);
        --m_depth;
        return n;
    }

    JsonTree::Arena& m_arena;
    const char* m_begin;
    char* m_p;
    const char* m_end;
    int m_depth = 0;
    std::vector<JsonNode::Member> m_members;  // members of the open objects
    std::vector<JsonNode*> m_items;           // elements of the open arrays
};

JsonNode* JsonTree::Arena::node(JsonNode::Type type) {
    auto* n = new (allocate(sizeof(JsonNode), alignof(JsonNode))) JsonNode();
    n->m_type = type;
    return n;
}

// ---- the tree ---------------------------------------------------------------------------------

JsonTree::JsonTree() : m_arena(std::make_unique<Arena>()) { m_root = m_arena->node(JsonNode::Type::Null); }
JsonTree::JsonTree(JsonTree&& other) noexcept
    : m_arena(std::move(other.m_arena)), m_root(std::exchange(other.m_root, nullptr)) {}

JsonTree& JsonTree::operator=(JsonTree&& other) noexcept {
    m_arena = std::move(other.m_arena);
    m_root = std::exchange(other.m_root, nullptr);
    return *this;
}

JsonTree::~JsonTree() = default;

JsonTree JsonTree::parse(QByteArray text) {
    if (text.size() >= std::numeric_limits<qint32>::max())
        throw JsonDecodeError(QStringLiteral("Invalid JSON: the text is too long"));
    JsonTree tree;
    Arena& arena = *tree.m_arena;
    arena.text = std::move(text);
    // The nodes of a typical reply take about three times its text; one chunk of about that size
    // saves the doubling steps.
    arena.chunkSize = std::clamp<size_t>(size_t(arena.text.size()) * 3, 16 * 1024, 8 * 1024 * 1024);
    char* begin = arena.text.data();  // detaches: escapes are resolved in place
    char* end = begin + arena.text.size();
    if (end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3;
    JsonReader reader(arena, begin, end);
    tree.m_root = reader.readDocument();
    return tree;
}

JsonNode* JsonTree::makeNull() { return m_arena->node(JsonNode::Type::Null); }

JsonNode* JsonTree::makeBool(bool value) {
    JsonNode* n = m_arena->node(JsonNode::Type::Bool);
    n->m_bool = value;
    return n;
}

JsonNode* JsonTree::makeNumber(double value) {
    JsonNode* n = m_arena->node(JsonNode::Type::Number);
    n->m_number = value;
    return n;
}

JsonNode* JsonTree::makeUtf8String(QByteArrayView utf8) {
    JsonNode* n = m_arena->node(JsonNode::Type::String);
    char* chars = m_arena->allocateArray<char>(size_t(utf8.size()));
    if (!utf8.isEmpty())
        std::memcpy(chars, utf8.data(), size_t(utf8.size()));
    n->m_chars = chars;
    n->m_size = quint32(utf8.size());
    n->m_ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    return n;
}

JsonNode* JsonTree::makeString(QStringView text) { return makeUtf8String(text.toUtf8()); }

JsonNode* JsonTree::makeArray() { return m_arena->node(JsonNode::Type::Array); }

JsonNode* JsonTree::makeObject() { return m_arena->node(JsonNode::Type::Object); }

JsonTree JsonTree::fromJsonValue(const QJsonValue& value) {
    JsonTree tree;
    const std::function<JsonNode*(const QJsonValue&)> build = [&](const QJsonValue& v) -> JsonNode* {
        switch (v.type()) {
        case QJsonValue::Bool:
            return tree.makeBool(v.toBool());
        case QJsonValue::Double:
            return tree.makeNumber(v.toDouble());
        case QJsonValue::String:
            return tree.makeString(v.toString());
        case QJsonValue::Array: {
            JsonNode* a = tree.makeArray();
            for (const QJsonValue& e : v.toArray())
                a->append(tree, build(e));
            return a;
        }
        case QJsonValue::Object: {
            JsonNode* o = tree.makeObject();
            const QJsonObject obj = v.toObject();
            for (auto it = obj.begin(); it != obj.end(); ++it)
                o->insert(tree, it.key().toUtf8(), build(it.value()));
            return o;
        }
        default:
            return tree.makeNull();
        }
    };
    tree.m_root = build(value);
    return tree;
}

// ---- nodes ------------------------------------------------------------------------------------

QString JsonNode::toString() const {
    if (m_type != Type::String)
        return {};
    if (m_ascii)
        return m_size ? QString::fromLatin1(m_chars, qsizetype(m_size)) : QStringLiteral("");
    return platform::textFromUtf8(QByteArrayView(m_chars, qsizetype(m_size)));
}

void JsonNode::append(JsonTree& tree, JsonNode* value) {
    if (!isArray())
        return;
    if (m_size == m_capacity) {
        const quint32 capacity = std::max<quint32>(4, m_capacity * 2);
        JsonNode** items = tree.m_arena->allocateArray<JsonNode*>(capacity);
        if (m_size)
            std::memcpy(items, m_items, m_size * sizeof(JsonNode*));
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_size++] = value;
}

JsonNode* JsonNode::value(QByteArrayView key) const {
    if (!isObject())
        return nullptr;
    // The last member of a key counts, as with JavaScript's reader.
    for (quint32 i = m_size; i-- > 0;) {
        const Member& m = m_members[i];
        if (m.keySize == quint32(key.size()) && std::memcmp(m.keyData, key.data(), m.keySize) == 0)
            return m.value;
    }
    return nullptr;
}

void JsonNode::insert(JsonTree& tree, QByteArrayView key, JsonNode* value) {
    if (!isObject())
        return;
    const auto same = [&](const Member& m) {
        return m.keySize == quint32(key.size()) && std::memcmp(m.keyData, key.data(), m.keySize) == 0;
    };
    for (quint32 i = 0; i < m_size; ++i) {
        if (!same(m_members[i]))
            continue;
        m_members[i].value = value;
        quint32 out = i + 1;
        for (quint32 j = i + 1; j < m_size; ++j)
            if (!same(m_members[j]))
                m_members[out++] = m_members[j];
        m_size = out;
        return;
    }
    if (m_size == m_capacity) {
        const quint32 capacity = std::max<quint32>(4, m_capacity * 2);
        Member* members = tree.m_arena->allocateArray<Member>(capacity);
        if (m_size)
            std::memcpy(static_cast<void*>(members), m_members, m_size * sizeof(Member));
        m_members = members;
        m_capacity = capacity;
    }
    char* keyCopy = tree.m_arena->allocateArray<char>(size_t(key.size()));
    if (!key.isEmpty())
        std::memcpy(keyCopy, key.data(), size_t(key.size()));
    m_members[m_size++] = Member{keyCopy, quint32(key.size()), value};
}

JsonNode* JsonNode::take(QByteArrayView key) {
    if (!isObject())
        return nullptr;
    JsonNode* taken = nullptr;
    quint32 out = 0;
    for (quint32 i = 0; i < m_size; ++i) {
        const Member& m = m_members[i];
        if (m.keySize == quint32(key.size()) && std::memcmp(m.keyData, key.data(), m.keySize) == 0)
            taken = m.value;
        else
            m_members[out++] = m;
    }
    m_size = out;
    return taken;
}

namespace {

// Qt's JSON values and variants are built alike; only the types differ.
template <typename Value, typename List, typename Map>
Value convert(const JsonNode* n, const Value& null) {
    switch (n->type()) {
    case JsonNode::Type::Null:
        return null;
    case JsonNode::Type::Bool:
        return Value(n->toBool());
    case JsonNode::Type::Number:
        return Value(n->toNumber());
    case JsonNode::Type::String:
        return Value(n->toString());
    case JsonNode::Type::Array: {
        List list;
        for (const JsonNode* e : n->elements())
            list.append(convert<Value, List, Map>(e, null));
        return Value(list);
    }
    case JsonNode::Type::Object: {
        Map map;
        for (const JsonNode::Member& m : n->members())
            map.insert(platform::textFromUtf8(m.key()), convert<Value, List, Map>(m.value, null));
        return Value(map);
    }
    }
    return null;
}

} // namespace

QJsonValue JsonNode::toJsonValue() const {
    return convert<QJsonValue, QJsonArray, QJsonObject>(this, QJsonValue(QJsonValue::Null));
}

QVariant JsonNode::toVariant() const { return convert<QVariant, QVariantList, QVariantMap>(this, QVariant()); }

QByteArray JsonNode::toJson() const {
    switch (m_type) {
    case Type::Array:
    case Type::Object: {
        QByteArray out(1, isArray() ? '[' : '{');
        bool first = true;
        if (isArray()) {
            for (const JsonNode* e : elements()) {
                if (!first)
                    out += ',';
                first = false;
                out += e->toJson();
            }
        } else {
            for (const Member& m : members()) {
                if (!first)
                    out += ',';
                first = false;
                // Qt writes a string as JSON text inside an array; take the element back out.
                const QByteArray key = QJsonDocument(QJsonArray{platform::textFromUtf8(m.key())})
                                           .toJson(QJsonDocument::Compact);
                out += key.mid(1, key.size() - 2);
                out += ':';
                out += m.value->toJson();
            }
        }
        out += isArray() ? ']' : '}';
        return out;
    }
    default: {
        const QByteArray text =
            QJsonDocument(QJsonArray{toJsonValue()}).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    }
    }
}

} // namespace client
