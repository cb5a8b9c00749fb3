#include "client/utils/json/JsonDecoder.h"

#include "client/utils/json/JsonConversions.h"
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonTape.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/text/TextPool.h"
#include "platform/text/Utf8.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace client {

namespace {

using platform::TypeRegistry;

enum class Kind : quint8 {
    String,
    Bool,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Double,
    Float,
    DateTime,
    Record,
    List,
    Variant,
    VariantMap,
    VariantList,
    JsonValue,
    JsonObject,
    JsonArray,
    Other,
};

// Types whose values stay as parsed: the untyped object, and a list without a declared element
// type.
bool isUntyped(Kind k) {
    return k == Kind::Variant || k == Kind::VariantMap || k == Kind::VariantList ||
           k == Kind::JsonValue || k == Kind::JsonObject || k == Kind::JsonArray;
}

struct TypePlan;

// One writable or read-only property of a record, with what writing it needs.
struct FieldPlan {
    QByteArray name;
    QMetaType type;
    bool writable = false;
    const platform::PropertyDescription* description = nullptr;  // of the class's shared plan
    mutable const TypePlan* plan = nullptr;
};

// What decoding into one type needs, worked out once per type: the property look-ups of a
// record are the hot path of every reply.
struct TypePlan {
    QMetaType type;
    Kind kind = Kind::Other;
    QString name;                  // for messages: the registry's full name or the meta type's
    std::vector<FieldPlan> fields;  // records: sorted by name
    QMetaType elementType;         // lists
    TypeRegistry::ListOps listOps;  // lists: filled in place
    mutable const TypePlan* element = nullptr;
    mutable bool listTypeKnown = false;
    mutable QMetaType listType;  // the list of this type, for bare list replies

    // The fields by a hash of their name (open addressing, at most a quarter full): a key is
    // compared with one field most of the time.
    struct Slot {
        const char* name = nullptr;
        qsizetype size = 0;
        const FieldPlan* field = nullptr;
    };
    std::vector<Slot> table;
    size_t mask = 0;
    // The field the member at each place had last time: the records of a reply mostly come with
    // their keys in one order, and one comparison then stands in for the hash look-up.
    static constexpr size_t kGuesses = 16;
    mutable std::array<Slot, kGuesses> guesses{};

    static size_t hashKey(QByteArrayView k) {
        const size_t n = size_t(k.size());
        if (!n)
            return 0;
        return n * 0x9E3779B1u ^ uchar(k[0]) * 0x85EBCA77u ^ uchar(k[n - 1]) * 0xC2B2AE3Du ^
               uchar(k[n / 2]) * 0x27D4EB2Fu;
    }
    const FieldPlan* field(QByteArrayView key, size_t at) const {
        if (at < kGuesses) {
            Slot& guess = guesses[at];
            if (guess.size == key.size() && guess.field && sameBytes(guess.name, key.data(), size_t(key.size())))
                return guess.field;
            const FieldPlan* f = field(key);
            if (f)
                guess = Slot{f->name.constData(), f->name.size(), f};
            return f;
        }
        return field(key);
    }
    const FieldPlan* field(QByteArrayView key) const {
        for (size_t i = hashKey(key) & mask;; i = (i + 1) & mask) {
            const Slot& slot = table[i];
            if (!slot.field)
                return nullptr;
            if (slot.size == key.size() && sameBytes(slot.name, key.data(), size_t(key.size())))
                return slot.field;
        }
    }
    void index() {
        size_t size = 16;
        while (size < fields.size() * 4)
            size *= 2;
        table.assign(size, Slot{});
        mask = size - 1;
        for (const FieldPlan& f : fields) {
            size_t i = hashKey(f.name) & mask;
            while (table[i].field)
                i = (i + 1) & mask;
            table[i] = Slot{f.name.constData(), f.name.size(), &f};
        }
    }
};

[[noreturn]] void raise(const QString& message) { throw JsonDecodeError(message); }

Kind kindOf(QMetaType type, const TypeRegistry& registry) {
    if (!type.isValid())
        return Kind::Variant;
    switch (type.id()) {
    case QMetaType::QString: return Kind::String;
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::Int: return Kind::Int32;
    case QMetaType::UInt: return Kind::UInt32;
    case QMetaType::LongLong: return Kind::Int64;
    case QMetaType::ULongLong: return Kind::UInt64;
    case QMetaType::Double: return Kind::Double;
    case QMetaType::Float: return Kind::Float;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::QVariant: return Kind::Variant;
    case QMetaType::QVariantMap: return Kind::VariantMap;
    case QMetaType::QVariantList: return Kind::VariantList;
    case QMetaType::QJsonValue: return Kind::JsonValue;
    case QMetaType::QJsonObject: return Kind::JsonObject;
    case QMetaType::QJsonArray: return Kind::JsonArray;
    default: break;
    }
    if (registry.isList(type))
        return Kind::List;
    if (type.flags() & QMetaType::IsGadget)
        return Kind::Record;
    return Kind::Other;
}

class Plans {
public:
    const TypePlan& get(QMetaType type) {
        const int key = type.isValid() ? type.id() : 0;
        if (const TypePlan* known = m_byType.value(key))
            return *known;
        TypePlan plan = build(type);  // may raise; nothing is kept then
        TypePlan& kept = m_plans.emplace_back(std::move(plan));
        kept.index();
        m_byType.insert(key, &kept);
        return kept;
    }

    const TypePlan& fieldPlan(const FieldPlan& f) {
        if (!f.plan)
            f.plan = &get(f.type);
        return *f.plan;
    }

    const TypePlan& elementPlan(const TypePlan& list) {
        if (!list.element)
            list.element = &get(list.elementType);
        return *list.element;
    }

    // The registered list of the type (QList<T> is known for every registered record).
    QMetaType listTypeOf(const TypePlan& plan) {
        if (!plan.listTypeKnown) {
            plan.listTypeKnown = true;
            if (plan.type.isValid()) {
                const QByteArray name = QByteArray("QList<") + plan.type.name() + '>';
                const QMetaType list = QMetaType::fromName(name);
                if (list.isValid() && TypeRegistry::instance().listElementType(list) == plan.type)
                    plan.listType = list;
            }
        }
        return plan.listType;
    }

private:
    static TypePlan build(QMetaType type) {
        const TypeRegistry& registry = TypeRegistry::instance();
        TypePlan plan;
        plan.type = type;
        plan.kind = kindOf(type, registry);
        plan.name = type.isValid() ? QString::fromLatin1(type.name()) : QStringLiteral("QVariant");
        if (plan.kind == Kind::List) {
            plan.elementType = registry.listElementType(type);
            plan.listOps = *registry.listOps(type);
        } else if (plan.kind == Kind::Record) {
            const platform::TypeDescription* d = registry.find(type);
            if (!d)
                raise(QStringLiteral("Type '%1' is not registered for decoding").arg(plan.name));
            plan.name = d->fullName;
            for (const platform::PropertyDescription& p : d->properties) {
                FieldPlan f;
                f.name = p.name;
                f.type = p.type;
                f.writable = p.writable;
                f.description = &p;
                plan.fields.push_back(std::move(f));
            }
            // A property declared again in a derived class hides the inherited one; inherited
            // properties come first, so the last of a name wins.
            std::stable_sort(plan.fields.begin(), plan.fields.end(),
                             [](const FieldPlan& a, const FieldPlan& b) { return a.name < b.name; });
            std::vector<FieldPlan> unique;
            for (FieldPlan& f : plan.fields) {
                if (!unique.empty() && unique.back().name == f.name)
                    unique.back() = std::move(f);
                else
                    unique.push_back(std::move(f));
            }
            plan.fields = std::move(unique);
        }
        return plan;  // indexed where it is kept
    }

    std::deque<TypePlan> m_plans;  // stable addresses
    QHash<int, const TypePlan*> m_byType;
};

// Process-wide, like the registry: types are described once and only the event thread decodes.
Plans& plans() {
    static Plans p;
    return p;
}

// A value to decode: a node of the tree, or a value still in simdjson's document (the elements of
// a long list, read in place with what their revivers would make of them).
struct NodeRef {
    JsonNode* node;

    JsonNode::Type type() const { return node->type(); }
    bool toBool() const { return node->toBool(); }
    double toNumber() const { return node->toNumber(); }
    QByteArrayView utf8() const { return node->utf8(); }
};

struct TapeRef {
    simdjson::dom::element value;
    const JsonTapeReviver* reviver = nullptr;  // for an object

    JsonNode::Type type() const {
        using simdjson::dom::element_type;
        switch (value.type()) {
        case element_type::ARRAY: return JsonNode::Type::Array;
        case element_type::OBJECT: return JsonNode::Type::Object;
        case element_type::STRING: return JsonNode::Type::String;
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE: return JsonNode::Type::Number;
        case element_type::BOOL: return JsonNode::Type::Bool;
        case element_type::NULL_VALUE: break;
        }
        return JsonNode::Type::Null;
    }
    bool toBool() const { return value.type() == simdjson::dom::element_type::BOOL && value.get_bool().value_unsafe(); }
    // As the tree holds numbers.
    double toNumber() const {
        using simdjson::dom::element_type;
        switch (value.type()) {
        case element_type::INT64: return double(value.get_int64().value_unsafe());
        case element_type::UINT64: return double(value.get_uint64().value_unsafe());
        case element_type::DOUBLE: return value.get_double().value_unsafe();
        default: return 0.0;
        }
    }
    QByteArrayView utf8() const {
        if (value.type() != simdjson::dom::element_type::STRING)
            return {};
        const std::string_view s = value.get_string().value_unsafe();
        return {s.data(), qsizetype(s.size())};
    }
};

template <typename V>
QString kindText(const V& v) {
    switch (v.type()) {
    case JsonNode::Type::Null: return QStringLiteral("null");
    case JsonNode::Type::Bool: return QStringLiteral("a Boolean");
    case JsonNode::Type::Number: return QStringLiteral("a number");
    case JsonNode::Type::String: return QStringLiteral("a text");
    case JsonNode::Type::Array: return QStringLiteral("a list");
    case JsonNode::Type::Object: return QStringLiteral("an object");
    }
    return {};
}

// Where a value goes, for messages.
struct Where {
    const FieldPlan* field = nullptr;
    const TypePlan* owner = nullptr;
};

template <typename V>
[[noreturn]] void mismatch(const TypePlan& plan, const V& v, const Where& where) {
    QString message = QStringLiteral("Cannot decode %1 into type '%2'").arg(kindText(v), plan.name);
    if (where.field)
        message += QStringLiteral(" (property '%1' of type '%2')")
                       .arg(QString::fromLatin1(where.field->name), where.owner->name);
    raise(message);
}

// ---- plain values, by the assignment rules ----

// The text of a value that is no string.
template <typename V>
QString textOf(const V& v) {
    switch (v.type()) {
    case JsonNode::Type::Number: return jsonconv::textFromNumber(v.toNumber());
    case JsonNode::Type::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonNode::Type::Null: return {};
    default: return QStringLiteral("");  // an object or a list: the empty text
    }
}

template <typename V>
double numberOf(const V& v) {
    switch (v.type()) {
    case JsonNode::Type::Number: return v.toNumber();
    case JsonNode::Type::String: return jsonconv::numberFromText(v.utf8());
    case JsonNode::Type::Bool: return v.toBool() ? 1.0 : 0.0;
    default: return 0.0;
    }
}

template <typename V>
bool boolOf(const V& v) {
    switch (v.type()) {
    case JsonNode::Type::Bool: return v.toBool();
    case JsonNode::Type::Number: return v.toNumber() != 0 && !std::isnan(v.toNumber());
    case JsonNode::Type::String: return !v.utf8().isEmpty();
    default: return false;
    }
}

template <typename V>
QDateTime dateOf(const TypePlan& plan, const V& v, const Where& where) {
    const JsonNode::Type type = v.type();
    if (type == JsonNode::Type::Null)
        return {};
    if (type == JsonNode::Type::Number) {
        const double d = v.toNumber();
        const bool whole = d == std::trunc(d);
        const bool inInt32 = d >= std::numeric_limits<qint32>::min() &&
                             d <= std::numeric_limits<qint32>::max();
        if (!whole || !inInt32) {
            // Milliseconds after 1970-01-01T00:00:00Z; beyond the date range: no date.
            if (!std::isfinite(d) || std::fabs(d) > 8.64e15)
                return {};
            return QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(d)), Qt::UTC);
        }
    }
    mismatch(plan, v, where);
}

class Decoder {
public:
    explicit Decoder(bool strict) : m_strict(strict), m_plans(plans()) {}

    QVariant top(const TypePlan& plan, JsonNode* v) {
        if (isUntyped(plan.kind))
            return untyped(plan, v);
        if (v->isArray() && plan.kind != Kind::List) {
            // A bare list of records (or of plain values) decoded by its element type.
            QVariant list = listOf(plan, m_plans.listTypeOf(plan), v, {});
            v->clear();
            return list;
        }
        QVariant result(plan.type);
        decodeInto(plan, NodeRef{v}, result.data(), {});
        return result;
    }

private:
    static QVariant untyped(const TypePlan& plan, const JsonNode* v) {
        switch (plan.kind) {
        case Kind::VariantMap: return v->isObject() ? v->toVariant() : QVariant(QVariantMap());
        case Kind::VariantList: return v->isArray() ? v->toVariant() : QVariant(QVariantList());
        case Kind::JsonValue: return QVariant::fromValue(v->toJsonValue());
        case Kind::JsonObject: return QVariant::fromValue(v->toJsonValue().toObject());
        case Kind::JsonArray: return QVariant::fromValue(v->toJsonValue().toArray());
        default: return v->toVariant();
        }
    }

    // The value as a node, for what only nodes serve (untyped values, conversions, the revivers'
    // unusual shapes): a value in the document is built, and revived, in the list's scratch tree.
    JsonNode* nodeOf(const NodeRef& v) { return v.node; }
    JsonNode* nodeOf(const TapeRef& v) {
        JsonNode* n = JsonTape::build(*m_list, v.value);
        if (v.reviver && n->isObject())
            v.reviver->onNode(*m_list->scratch, n);
        return n;
    }
    static void clearList(const NodeRef& v) { v.node->clear(); }
    static void clearList(const TapeRef&) {}

    // Writes the value, decoded as plan.type, into dst, which holds a default-made value of that
    // type.
    template <typename V>
    void decodeInto(const TypePlan& plan, const V& v, void* dst, const Where& where) {
        switch (plan.kind) {
        case Kind::String: *static_cast<QString*>(dst) = text(v); return;
        case Kind::Bool: *static_cast<bool*>(dst) = boolOf(v); return;
        case Kind::Int32: *static_cast<qint32*>(dst) = jsonconv::toInt32(numberOf(v)); return;
        case Kind::UInt32: *static_cast<quint32*>(dst) = jsonconv::toUint32(numberOf(v)); return;
        case Kind::Int64: *static_cast<qint64*>(dst) = jsonconv::toInt64(numberOf(v)); return;
        case Kind::UInt64: *static_cast<quint64*>(dst) = jsonconv::toUint64(numberOf(v)); return;
        case Kind::Double: *static_cast<double*>(dst) = numberOf(v); return;
        case Kind::Float: *static_cast<float*>(dst) = float(numberOf(v)); return;
        case Kind::DateTime: *static_cast<QDateTime*>(dst) = dateOf(plan, v, where); return;
        case Kind::Record: {
            const JsonNode::Type type = v.type();
            if (type == JsonNode::Type::Object)
                record(plan, v, dst);
            else if (type != JsonNode::Type::Null)
                mismatch(plan, v, where);
            return;  // null: the record as its constructor made it
        }
        case Kind::List: {
            const JsonNode::Type type = v.type();
            if (type == JsonNode::Type::Array) {
                fillList(plan, v, dst, where);
                clearList(v);  // the elements now live in the new list
            } else if (type != JsonNode::Type::Null) {
                mismatch(plan, v, where);
            }
            return;
        }
        case Kind::VariantList:
            if (v.type() != JsonNode::Type::Array && v.type() != JsonNode::Type::Null)
                mismatch(plan, v, where);
            [[fallthrough]];
        case Kind::Variant:
        case Kind::VariantMap:
        case Kind::JsonValue:
        case Kind::JsonObject:
        case Kind::JsonArray: {
            const QVariant value = untyped(plan, nodeOf(v));
            if (plan.kind == Kind::Variant) {
                *static_cast<QVariant*>(dst) = value;
            } else {
                plan.type.destruct(dst);
                plan.type.construct(dst, value.constData());
            }
            return;
        }
        case Kind::Other: {
            const JsonNode* n = nodeOf(v);
            const QVariant converted =
                TypeRegistry::instance().convertTo(plan.type, n->isNull() ? QVariant() : n->toVariant());
            if (!converted.isValid())
                mismatch(plan, v, where);
            plan.type.destruct(dst);
            plan.type.construct(dst, converted.constData());
            return;
        }
        }
    }

    // The elements decoded one by one into a new list of listType (a QVariantList when the list
    // type is not known).
    QVariant listOf(const TypePlan& element, QMetaType listType, JsonNode* v, const Where& where) {
        if (listType.isValid()) {
            QVariant list(listType);
            fillList(m_plans.get(listType), NodeRef{v}, list.data(), where);
            return list;
        }
        QVariantList items;
        items.reserve(v->size());
        for (JsonNode* e : v->elements()) {
            QVariant item(element.type);
            decodeInto(element, NodeRef{e}, item.data(), where);
            items.append(std::move(item));
        }
        return items;
    }

    // Appends the decoded elements to the list at dst, each decoded in its place.
    void fillList(const TypePlan& plan, const NodeRef& v, void* dst, const Where& where) {
        const TypePlan& element = m_plans.elementPlan(plan);
        plan.listOps.reserve(dst, plan.listOps.size(dst) + v.node->size());
        JsonTape::List list;
        if (v.node->isDeferred() && JsonTape::inPlace(v.node, list)) {
            // Read from the document: no nodes, unless an element asks for them.
            const JsonTape::List* outer = std::exchange(m_list, &list);
            for (simdjson::dom::element e : list.array) {
                JsonTape::rewind(list);
                decodeInto(element, TapeRef{e, list.reviver}, plan.listOps.appendDefault(dst), where);
            }
            JsonTape::rewind(list);
            m_list = outer;
            return;
        }
        // Each element is built just before it is decoded; the list is left empty.
        v.node->takeElements(
            [&](JsonNode* e) { decodeInto(element, NodeRef{e}, plan.listOps.appendDefault(dst), where); });
    }
    void fillList(const TypePlan& plan, const TapeRef& v, void* dst, const Where& where) {
        const TypePlan& element = m_plans.elementPlan(plan);
        const simdjson::dom::array array = v.value.get_array().value_unsafe();
        plan.listOps.reserve(dst, plan.listOps.size(dst) + qsizetype(array.size()));
        for (simdjson::dom::element e : array)
            decodeInto(element, TapeRef{e, nullptr}, plan.listOps.appendDefault(dst), where);
    }

    // Assigned keys leave the object; the keys that no property took stay. gadget is a
    // default-made record.
    void record(const TypePlan& plan, const NodeRef& v, void* gadget) {
        size_t at = 0;
        Written assigned;
        v.node->retainMembers(
            [&](const JsonNode::Member& m) { return !take(plan, m.key(), at++, NodeRef{m.value}, gadget, assigned); });
    }
    void record(const TypePlan& plan, const TapeRef& v, void* gadget) {
        const simdjson::dom::object object = v.value.get_object().value_unsafe();
        size_t at = 0;
        Written assigned;
        if (!v.reviver) {
            for (const simdjson::dom::key_value_pair m : object)
                take(plan, JsonTape::key(*m_list, m.key), at++, TapeRef{m.value, nullptr}, gadget, assigned);
            return;
        }
        while (m_members.size() <= m_depth)
            m_members.emplace_back();
        std::vector<JsonTapeMember>& members = m_members[m_depth];
        members.clear();
        if (!v.reviver->members(object, *m_list, members)) {
            record(plan, NodeRef{nodeOf(v)}, gadget);  // a shape the reviver leaves to nodes
            return;
        }
        ++m_depth;
        for (const JsonTapeMember& m : members)
            take(plan, m.key, at++, TapeRef{m.value, m.reviver}, gadget, assigned);
        --m_depth;
    }

    // What was written into a record so far: the fields by their index (the first 64), and whether
    // a property without a member of its own was (its setter may change more than its member).
    struct Written {
        quint64 fields = 0;
        bool setters = false;
    };

    // Writes the member to its property; false when the record has none of that name.
    template <typename V>
    bool take(const TypePlan& plan, QByteArrayView key, size_t at, const V& value, void* gadget, Written& assigned) {
        const FieldPlan* f = plan.field(key, at);
        if (!f) {
            if (m_strict)
                raise(QStringLiteral("Property '%1' not found in type '%2'")
                          .arg(platform::textFromUtf8(key), plan.name));
            return false;
        }
        const size_t index = size_t(f - plan.fields.data());
        const quint64 bit = index < 64 ? quint64(1) << index : 0;
        const bool first = bit && !(assigned.fields & bit) && !assigned.setters;
        assigned.fields |= bit;
        assigned.setters = assigned.setters || f->description->memberOffset < 0;
        assign(plan, *f, value, gadget, first);
        return true;
    }

    // first: the gadget is default-made and the field not written yet.
    template <typename V>
    void assign(const TypePlan& owner, const FieldPlan& f, const V& v, void* gadget, bool first) {
        if (!f.writable)
            raise(QStringLiteral("Property '%1' of type '%2' cannot be written")
                      .arg(QString::fromLatin1(f.name), owner.name));
        const TypePlan& plan = m_plans.fieldPlan(f);
        const Where where{&f, &owner};
        if (f.description->memberOffset >= 0) {
            // Writing it is assigning the member: decode into the member itself, as the type's
            // default value would be decoded.
            void* member = f.description->member(gadget);
            switch (plan.kind) {
            case Kind::String:
                *static_cast<QString*>(member) = text(v);
                return;
            case Kind::Record:
                if (!first || !f.description->memberStartsDefault) {
                    plan.type.destruct(member);
                    plan.type.construct(member);
                }
                [[fallthrough]];
            case Kind::Bool:
            case Kind::Int32:
            case Kind::UInt32:
            case Kind::Int64:
            case Kind::Double:
                decodeInto(plan, v, member, where);
                return;
            default:
                break;
            }
        }
        // Plain values go straight to the property; the rest is decoded into a value first.
        switch (plan.kind) {
        case Kind::String: {
            QString s = text(v);
            write(f, gadget, &s);
            m_pool.recycle(s);  // the setter took its copy
            return;
        }
        case Kind::Bool: {
            bool b = boolOf(v);
            write(f, gadget, &b);
            return;
        }
        case Kind::UInt32: {
            quint32 n = jsonconv::toUint32(numberOf(v));
            write(f, gadget, &n);
            return;
        }
        case Kind::Int32: {
            qint32 n = jsonconv::toInt32(numberOf(v));
            write(f, gadget, &n);
            return;
        }
        case Kind::Double: {
            double d = numberOf(v);
            write(f, gadget, &d);
            return;
        }
        default: {
            platform::ScratchValue value(plan.type);
            decodeInto(plan, v, value.data(), where);
            write(f, gadget, value.data());
            return;
        }
        }
    }

    // value points to a value of the property's type.
    static void write(const FieldPlan& f, void* gadget, void* value) { f.description->write(gadget, value); }

    // Short texts repeat across the records of a reply (languages, names, labels): the pool lets
    // them share one QString.
    template <typename V>
    QString text(const V& v) {
        if (v.type() != JsonNode::Type::String)
            return textOf(v);
        return m_pool.sharedFromUtf8(v.utf8());
    }

    platform::TextPool m_pool;  // before the texts made from it
    bool m_strict;
    Plans& m_plans;
    const JsonTape::List* m_list = nullptr;  // the list read in place, while it is
    std::deque<std::vector<JsonTapeMember>> m_members;  // the revived members of the objects being read, by depth
    size_t m_depth = 0;
};

} // namespace

QVariant JsonDecoder::decodeSync(QMetaType type, JsonNode* value, bool strict, bool listCollections) {
    Q_UNUSED(listCollections);
    JsonTree empty;
    if (!value)
        value = empty.root();
    Decoder decoder(strict);
    return decoder.top(plans().get(type), value);
}

void JsonDecoder::decode(QMetaType type, JsonTree input, bool strict, bool listCollections) {
    m_type = type;
    m_input = std::move(input);
    m_strict = strict;
    m_listCollections = listCollections;
    m_decoded = decodeSync(type, m_input.root(), strict, listCollections);
    dispatchEvent(std::make_shared<platform::Event>(DECODED, true, false));
}

} // namespace client
