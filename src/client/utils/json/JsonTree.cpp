/*
 * Parses JSON text with simdjson into a tree of nodes that can be searched, changed, converted to
 * Qt values and written out again. Each tree owns one TreeMemory: nodes, arrays and added texts
 * lie in its chunks, while the texts of the reply point into the simdjson document it holds, so
 * neither outlives the tree. JsonReader turns the document into nodes, but may leave a long list
 * of objects deferred with its revivers queued. Such a list is later built in full, taken element
 * by element through a scratch tree, or read in place by JsonTape. The parser, a spare document
 * and a few big chunks are shared by the process without a lock, so one thread must do all of
 * this.
 */
#include "client/utils/json/JsonTree.h"

#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonTape.h"
#include "platform/text/Utf8.h"

#include <simdjson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace client {

namespace {

// Big chunks are kept for the next tree: a reply's tree takes megabytes, and fresh memory of that
// size costs more to map than the tree costs to build. Only the event thread reads replies.
struct Chunk {
    std::unique_ptr<char[]> memory;
    size_t size = 0;
};
// Chunks double from 16 KiB, so a tree whose chunks were 16, 32, 64 and 128 KiB gives none back;
// the fifth, of 256 KiB, is the first that doubling makes big enough to keep.
constexpr size_t kKeptChunkSize = 256 * 1024;
constexpr size_t kKeptChunks = 2;

// grow() moves chunks out of this list and ~TreeMemory moves them in, so a chunk has one owner at
// a time.
std::vector<Chunk>& keptChunks() {
    static std::vector<Chunk> kept;
    return kept;
}

// The new name is a view that becomes the key of nodes, so its bytes must live as long as the
// tree; the old name is used for comparing and owns its bytes.
struct Rename {
    QByteArray from;
    QByteArrayView to;  // in the tree's memory
};

// Object keys renamed while the tree is built.
struct Renames {
    std::vector<Rename> list;
    quint64 lengths = 0;  // bit n: some key of n bytes (n < 64) is renamed; bit 63: a longer one

    // Lengths from 63 up share the top bit, which keeps the shift below 64: a key of 4 bytes gives
    // 16, one of 200 bytes gives 1 << 63.
    static quint64 bit(qsizetype size) { return quint64(1) << std::min<qsizetype>(size, 63); }
    void add(QByteArray from, QByteArrayView to) {
        lengths |= bit(from.size());
        list.push_back({std::move(from), to});
    }
    // The key a member gets after the renames, one after another.
    QByteArrayView apply(QByteArrayView key) const {
        // With renames from "id" and "name", bits 2 and 4 are set, so "title" with its 5 bytes
        // returns here without a comparison. Testing the length once is enough: a key that no
        // rename matches at first never changes later in the loop.
        if (!(lengths & bit(key.size())))
            return key;  // no rename starts from a key of that length
        // The order of the list matters. With a to b followed by b to c, the key a ends as c; with
        // the two swapped it ends as b.
        for (const Rename& r : list)
            if (r.from.size() == key.size() && sameBytes(r.from.constData(), key.data(), size_t(key.size())))
                key = r.to;
        return key;
    }
    // Whether the key of a member may be other than the wire key, or the key come from another.
    bool touches(QByteArrayView key) const {
        // When this is false, a wire key equals the given name exactly when the renamed key does,
        // so a search may compare wire keys directly.
        for (const Rename& r : list)
            if (r.from == key || r.to == key)
                return true;
        return false;
    }
};

// A list whose elements are still in the parsed document.
struct DeferredList {
    // A view into the document of the same TreeMemory, not a copy of the elements.
    simdjson::dom::array array;
    // Run on an element in the order they were added, each seeing what the ones before it did.
    std::vector<JsonNode::ElementReviver> revivers;
    std::vector<const JsonTapeReviver*> inPlace;  // beside revivers; nullptr where one has none
};

// The parsed documents, used again: simdjson's buffers for a big reply take several times its
// size, and fresh memory of that size costs more to map than parsing costs. Only the event
// thread reads replies; one is kept beside the ones in use.
std::unique_ptr<simdjson::dom::document>& keptDocument() {
    // Null while a tree has the document; a second parse in that time makes its own.
    static std::unique_ptr<simdjson::dom::document> kept;
    return kept;
}

} // namespace

// Bump allocation for the nodes, their member and element arrays and the texts made later: a reply
// makes tens of thousands of them, all dropped together with the tree. Nothing in it needs a
// destructor. The texts and keys of the reply stay in simdjson's document, which the tree keeps.
struct TreeMemory {
    // The last chunk is the one being filled; the others are held so that pointers into them stay
    // good.
    std::vector<Chunk> chunks;
    char* next = nullptr;
    size_t left = 0;
    // The size of the next new chunk, unless a single request needs more.
    size_t chunkSize = 16 * 1024;

    JsonTree* owner = nullptr;  // the tree, for the revivers of deferred lists
    std::unique_ptr<simdjson::dom::document> document;
    Renames renames;
    // A deferred node holds the index of its entry here, so entries are not removed while the tree
    // lives. Building one list may add entries for lists nested in it while a reference to its own
    // entry is in use, which a vector would break by moving them.
    std::deque<DeferredList> deferred;  // stable addresses
    std::unique_ptr<JsonTree> scratch;  // where takeElements builds each element

    TreeMemory() = default;
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;
    ~TreeMemory() {
        // Of this document and the one already kept, the larger stays, so the buffers fit the big
        // replies and are not replaced by those of small ones.
        if (document) {
            std::unique_ptr<simdjson::dom::document>& kept = keptDocument();
            if (!kept || kept->capacity() < document->capacity())
                kept = std::move(document);
        }
        std::vector<Chunk>& kept = keptChunks();
        for (Chunk& c : chunks) {
            if (c.size < kKeptChunkSize)
                continue;
            if (kept.size() < kKeptChunks) {
                kept.push_back(std::move(c));
            } else {
                // Both places are taken: with 256 KiB and 1 MiB kept, a chunk of 512 KiB replaces
                // the first, while one of 256 KiB is freed with the tree.
                auto smallest = std::min_element(kept.begin(), kept.end(),
                                                 [](const Chunk& a, const Chunk& b) { return a.size < b.size; });
                if (smallest->size < c.size)
                    *smallest = std::move(c);
            }
        }
    }

    // align is a power of two.
    void* allocate(size_t size, size_t align = alignof(std::max_align_t)) {
        // The bytes up to the next multiple of align: an address ending in 5 with align 8 gives 3,
        // one that is aligned gives 0. Before the first chunk next is null and left is 0, so the
        // first request goes to grow().
        size_t pad = size_t(-reinterpret_cast<uintptr_t>(next)) & (align - 1);
        if (pad + size > left) {
            // The extra align bytes leave room for any padding at the start of the new chunk. What
            // was left of the old chunk is not used again.
            grow(size + align);
            pad = size_t(-reinterpret_cast<uintptr_t>(next)) & (align - 1);
        }
        void* p = next + pad;
        next += pad + size;
        left -= pad + size;
        return p;
    }
    template <typename T>
    T* allocateArray(size_t n) {
        // Gives raw memory: no constructor runs, and the caller must write an element before
        // reading it. A count of 0 still takes room for one, so an empty array has a real address.
        return static_cast<T*>(allocate(sizeof(T) * std::max<size_t>(n, 1), alignof(T)));
    }
    JsonNode* node(JsonNode::Type type);
    // No terminating zero is added; whoever keeps the pointer must keep the length too.
    const char* copy(std::string_view text) {
        char* out = allocateArray<char>(text.size());
        if (!text.empty())
            std::memcpy(out, text.data(), text.size());
        return out;
    }

    // Everything allocated so far is dropped; the largest chunk stays for what comes next.
    void rewind() {
        // Pointers handed out before the call must not be used after it.
        if (chunks.empty())
            return;
        auto largest = std::max_element(chunks.begin(), chunks.end(),
                                        [](const Chunk& a, const Chunk& b) { return a.size < b.size; });
        // resize() keeps the front, so the largest chunk has to be there first. The others are
        // freed here and do not go to the kept chunks.
        if (largest != chunks.begin())
            std::swap(*largest, chunks.front());
        chunks.resize(1);
        next = chunks.front().memory.get();
        left = chunks.front().size;
    }

private:
    void grow(size_t atLeast) {
        const size_t wanted = std::max(chunkSize, atLeast);
        // Doubling keeps the number of chunks low for a big reply, and the cap of 8 MiB limits
        // what the last one can leave unused. A larger single request still gets the size it asks
        // for.
        chunkSize = std::min<size_t>(chunkSize * 2, 8 * 1024 * 1024);
        std::vector<Chunk>& kept = keptChunks();
        // The smallest kept chunk that is large enough.
        auto best = kept.end();
        // Taking the closest fit leaves a bigger kept chunk for a request that needs it.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->size >= wanted && (best == kept.end() || it->size < best->size))
                best = it;
        if (best != kept.end()) {
            chunks.push_back(std::move(*best));
            // The entry was emptied by the move above; left in the list, it would later be offered
            // as memory it no longer has.
            kept.erase(best);
        } else {
            chunks.push_back({std::unique_ptr<char[]>(new char[wanted]), wanted});
        }
        next = chunks.back().memory.get();
        // A kept chunk may be larger than was wanted, so its own size counts.
        left = chunks.back().size;
    }
};

// Nodes are made in place and their destructor is never run; they vanish with the chunk.
inline JsonNode* TreeMemory::node(JsonNode::Type type) {
    auto* n = new (allocate(sizeof(JsonNode), alignof(JsonNode))) JsonNode();
    n->m_type = type;
    return n;
}

// ---- reading ----------------------------------------------------------------------------------

namespace {

// Deeper texts are refused; the records of a reply nest a handful of levels.
constexpr size_t kMaxDepth = 512;
// Lists of objects at least this long wait to be built until they are used.
constexpr size_t kDeferredLength = 8;
// An object parsed with 3 members has room for 5. Two added members fit, and the third makes
// appendMember move them to an array of 10.
constexpr quint32 kSpareMembers = 2;

// One parser for the process (only the event thread reads replies): its buffers grow to the
// largest reply and are used again, which is where simdjson gets its speed.
simdjson::dom::parser& sharedParser() {
    // Runs on the first use. If it throws, the static stays unset and the next call tries again.
    static simdjson::dom::parser parser = [] {
        simdjson::dom::parser p;
        if (p.allocate(64 * 1024, kMaxDepth) != simdjson::SUCCESS)
            throw std::bad_alloc();
        return p;
    }();
    return parser;
}

[[noreturn]] void invalid(simdjson::error_code error) {
    throw JsonDecodeError(QStringLiteral("Invalid JSON: %1").arg(QLatin1StringView(simdjson::error_message(error))));
}

// Looks at eight bytes at a time: the mask picks the top bit of each, which UTF-8 sets in every
// byte of a character beyond ASCII. For 11 bytes that is one word and three single bytes. The copy
// into w allows any alignment of p, and an empty text counts as ASCII.
bool allAscii(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

// Makes nodes of the tree for simdjson's parsed document, keeping the order of object members.
// Texts and keys stay in the document.
class JsonReader {
public:
    // Without defer, lists of any length become nodes at once. The renames are held by reference
    // and must outlive the reader.
    JsonReader(TreeMemory& memory, const Renames& renames, bool defer)
        : m_memory(memory), m_renames(renames), m_defer(defer) {}

    // Calls itself for nested values; the depth limit of the parser bounds the recursion. The
    // unchecked getters are right because the type was tested by the switch.
    JsonNode* build(simdjson::dom::element e) {
        using simdjson::dom::element_type;
        switch (e.type()) {
        case element_type::ARRAY: {
            const simdjson::dom::array array = e.get_array().value_unsafe();
            JsonNode* n = m_memory.node(JsonNode::Type::Array);
            const size_t count = array.size();
            // A list of 7 objects is built now, one of 8 waits. The length is tested first, so
            // there is a first element to look at. Only that one is tested: later elements may be
            // of other types, and the code that reads the list copes with them.
            if (m_defer && count >= kDeferredLength && (*array.begin()).type() == element_type::OBJECT &&
                count < std::numeric_limits<quint32>::max()) {
                n->m_deferred = true;
                n->m_size = quint32(count);
                // While m_deferred is set, m_capacity is not room but the index of the list's
                // entry in deferred. Code that uses it as room must build or clear the list first.
                n->m_capacity = quint32(m_memory.deferred.size());
                n->m_arena = &m_memory;
                m_memory.deferred.push_back({array, {}, {}});
                return n;
            }
            n->m_items = m_memory.allocateArray<JsonNode*>(count);
            quint32 i = 0;
            for (simdjson::dom::element child : array)
                n->m_items[i++] = build(child);
            n->m_size = n->m_capacity = i;
            return n;
        }
        case element_type::OBJECT: {
            const simdjson::dom::object object = e.get_object().value_unsafe();
            JsonNode* n = m_memory.node(JsonNode::Type::Object);
            const size_t count = object.size();
            // Room for the members a reviver adds (an answer, a picture), without a new array.
            n->m_members = m_memory.allocateArray<JsonNode::Member>(count + kSpareMembers);
            // A key that occurs twice gives two members here; value() and take() settle which one
            // counts.
            quint32 i = 0;
            for (const simdjson::dom::key_value_pair member : object) {
                JsonNode::Member& m = n->m_members[i++];
                const QByteArrayView key =
                    m_renames.apply(QByteArrayView(member.key.data(), qsizetype(member.key.size())));
                m.keyData = key.data();
                m.keySize = quint32(key.size());
                m.value = build(member.value);
            }
            n->m_size = i;
            n->m_capacity = i + kSpareMembers;
            return n;
        }
        case element_type::STRING: {
            const std::string_view text = e.get_string().value_unsafe();
            JsonNode* n = m_memory.node(JsonNode::Type::String);
            // Points into the document's own text buffer, without a copy and without a terminating
            // zero.
            n->m_chars = text.data();
            n->m_size = quint32(text.size());
            return n;
        }
        case element_type::INT64: {
            JsonNode* n = m_memory.node(JsonNode::Type::Number);
            // Whole numbers beyond 2^53 are rounded to the nearest double: 9007199254740993
            // becomes 9007199254740992.
            n->m_number = double(e.get_int64().value_unsafe());
            return n;
        }
        case element_type::UINT64: {
            JsonNode* n = m_memory.node(JsonNode::Type::Number);
            n->m_number = double(e.get_uint64().value_unsafe());
            return n;
        }
        case element_type::DOUBLE: {
            JsonNode* n = m_memory.node(JsonNode::Type::Number);
            n->m_number = e.get_double().value_unsafe();
            return n;
        }
        case element_type::BOOL: {
            JsonNode* n = m_memory.node(JsonNode::Type::Bool);
            n->m_bool = e.get_bool().value_unsafe();
            return n;
        }
        case element_type::NULL_VALUE:
            break;
        }
        return m_memory.node(JsonNode::Type::Null);
    }

private:
    TreeMemory& m_memory;
    const Renames& m_renames;
    bool m_defer;
};

// ---- deferred lists ---------------------------------------------------------------------------

void JsonNode::buildElements() {
    // Turns a deferred list into an ordinary one. Long lists inside the elements are deferred in
    // their turn, so only one level is built per call.
    TreeMemory& memory = *m_arena;
    DeferredList& list = memory.deferred[m_capacity];
    JsonNode** items = memory.allocateArray<JsonNode*>(m_size);
    JsonReader reader(memory, memory.renames, true);
    quint32 i = 0;
    for (simdjson::dom::element child : list.array) {
        JsonNode* element = reader.build(child);
        // The element is revived before it is put in the list, and the revivers get the owning
        // tree so that what they add lives as long as the list.
        for (ElementReviver revive : list.revivers)
            revive(*memory.owner, element);
        items[i++] = element;
    }
    // The fields change meaning only now, when m_capacity is no longer needed as an index. If a
    // reviver throws before this, the list is still deferred and can be built again.
    m_deferred = false;
    m_items = items;
    m_size = m_capacity = i;
}

// Hands each element to use and leaves the list empty. An element of a deferred list is valid only
// during its call, since the next one is built in the same memory; elements of a built list stay
// in the tree.
void JsonNode::takeElementsWith(void* context, void (*use)(void* context, JsonNode* element)) {
    if (!isArray())
        return;
    if (!m_deferred) {
        for (JsonNode* e : std::span<JsonNode* const>(m_items, m_size))
            use(context, e);
        m_size = 0;
        return;
    }
    TreeMemory& memory = *m_arena;
    const DeferredList& list = memory.deferred[m_capacity];
    if (!memory.scratch)
        memory.scratch = std::make_unique<JsonTree>();
    JsonTree& scratch = *memory.scratch;
    TreeMemory& scratchMemory = *scratch.m_arena;
    // The renames come from this tree, as the scratch tree has none. Nothing is deferred for the
    // same reason: a list deferred in the scratch tree would later be built with the scratch
    // tree's empty renames, and its keys would keep their wire names.
    JsonReader reader(scratchMemory, memory.renames, false);
    for (simdjson::dom::element child : list.array) {
        // The memory of one element serves for the next, so a long list does not need room for all
        // its elements at once.
        scratchMemory.rewind();
        JsonNode* element = reader.build(child);
        // Given the scratch tree, a reviver allocates there, and its additions go away with the
        // element.
        for (ElementReviver revive : list.revivers)
            revive(scratch, element);
        use(context, element);
    }
    scratchMemory.rewind();
    clear();
}

// The length of the list decides when the reviver runs: at once for a built list, at reading time
// for a deferred one. A reviver should therefore not count on being run before this returns.
void JsonNode::reviveElements(JsonTree& tree, ElementReviver revive, const JsonTapeReviver* inPlace) {
    if (!isArray())
        return;
    if (m_deferred) {
        DeferredList& list = m_arena->deferred[m_capacity];
        // Both lists grow together, so that one index means the same reviver in each; a null
        // inPlace makes JsonTape turn the list down.
        list.revivers.push_back(revive);
        list.inPlace.push_back(inPlace);
        return;
    }
    for (JsonNode* e : elements())
        revive(tree, e);
}

// Finds the first element in which key is missing, is no list or is an empty list: for
// [{"a":[1]},{"a":[]}] and the key a it gives 1. The result is -1 when no element is like that,
// which includes an empty list. A deferred list stays deferred: it is read from the document, with
// the renames applied but before its revivers have run.
qsizetype JsonNode::indexOfElementWithoutList(QByteArrayView key) const {
    if (!isArray())
        return -1;
    if (!m_deferred) {
        for (quint32 i = 0; i < m_size; ++i) {
            const JsonNode* list = m_items[i]->value(key);
            if (!list || !list->isArray() || list->size() == 0)
                return qsizetype(i);
        }
        return -1;
    }
    const TreeMemory& memory = *m_arena;
    const bool renamedKeys = memory.renames.touches(key);
    qsizetype index = 0;
    for (simdjson::dom::element child : memory.deferred[m_capacity].array) {
        simdjson::dom::object object;
        // An element that is no object has no such key, the same answer that value() leads to for
        // built nodes.
        if (child.get_object().get(object) != simdjson::SUCCESS)
            return index;
        bool found = false;
        bool good = false;
        for (const simdjson::dom::key_value_pair member : object) {
            QByteArrayView k(member.key.data(), qsizetype(member.key.size()));
            if (renamedKeys)
                k = memory.renames.apply(k);
            if (k.size() != key.size() || !sameBytes(k.data(), key.data(), size_t(key.size())))
                continue;
            found = true;  // the last of the name counts
            simdjson::dom::array list;
            good = member.value.get_array().get(list) == simdjson::SUCCESS && list.size() > 0;
        }
        if (!found || !good)
            return index;
        ++index;
    }
    return -1;
}

// ---- reading in place ------------------------------------------------------------------------

bool JsonTape::inPlace(const JsonNode* deferred, List& list) {
    // Lists that are built have no use for this; the caller goes through their nodes.
    if (!deferred->isArray() || !deferred->m_deferred)
        return false;
    TreeMemory& memory = *deferred->m_arena;
    const DeferredList& d = memory.deferred[deferred->m_capacity];
    // JsonTapeReviver::members tells the result of one reviver on the wire data, so the effect of
    // two in a row cannot be told from it.
    if (d.inPlace.size() > 1 || (d.inPlace.size() == 1 && !d.inPlace.front()))
        return false;
    if (!memory.scratch)
        memory.scratch = std::make_unique<JsonTree>();
    list.array = d.array;
    list.reviver = d.inPlace.empty() ? nullptr : d.inPlace.front();
    list.scratch = memory.scratch.get();
    // Passed as void because Renames is local to this source and the header cannot name it;
    // renamed() and build() cast it back. It points into the TreeMemory, so the List must not
    // outlive the tree.
    list.renames = &memory.renames;
    list.renamedLengths = memory.renames.lengths;
    return true;
}

QByteArrayView JsonTape::renamed(const List& list, QByteArrayView key) {
    return static_cast<const Renames*>(list.renames)->apply(key);
}

JsonNode* JsonTape::build(const List& list, simdjson::dom::element value) {
    // Memory comes from the scratch tree but the renames from the list's own tree. Nodes pile up
    // there until rewind(), so several values of one element can be held together.
    return JsonReader(*list.scratch->m_arena, *static_cast<const Renames*>(list.renames), false).build(value);
}

void JsonTape::rewind(const List& list) { list.scratch->m_arena->rewind(); }

void JsonNode::clear() {
    if (!isArray() && !isObject())
        return;
    if (m_deferred) {
        // m_capacity held an index until now. Left at 5, say, it would make append() believe in
        // room for 5 elements behind a null array. A built array keeps its room for later use.
        m_deferred = false;
        m_items = nullptr;
        m_capacity = 0;
    }
    m_size = 0;
}

// ---- the tree ---------------------------------------------------------------------------------

JsonTree::JsonTree() : m_arena(std::make_unique<TreeMemory>()) {
    // The revivers of deferred lists are called with this tree, so the memory must know it from
    // the start.
    m_arena->owner = this;
    m_root = m_arena->node(JsonNode::Type::Null);
}

// The TreeMemory keeps its address, so nodes, texts and deferred lists stay valid; only the
// pointer back to the tree has to follow. The source is left without memory and can make no nodes
// until another tree is moved into it.
JsonTree::JsonTree(JsonTree&& other) noexcept
    : m_arena(std::move(other.m_arena)), m_root(std::exchange(other.m_root, nullptr)) {
    if (m_arena)
        m_arena->owner = this;
}

JsonTree& JsonTree::operator=(JsonTree&& other) noexcept {
    // Frees the old nodes of this tree: pointers to them end here.
    m_arena = std::move(other.m_arena);
    m_root = std::exchange(other.m_root, nullptr);
    if (m_arena)
        m_arena->owner = this;
    return *this;
}

// Defined here because deleting the memory needs the full definition of TreeMemory.
JsonTree::~JsonTree() = default;

// Texts are unescaped into the document's own buffers during parsing, so text may go when this
// returns.
JsonTree JsonTree::parseText(QByteArray text, const KeyRenames& renames, bool defer) {
    // Below this limit the lengths of texts and keys fit the 32-bit fields of the nodes.
    if (text.size() >= std::numeric_limits<qint32>::max())
        throw JsonDecodeError(QStringLiteral("Invalid JSON: the text is too long"));
    qsizetype begin = 0;
    // Skips the three bytes of a UTF-8 byte order mark.
    if (text.startsWith("\xEF\xBB\xBF"))
        begin = 3;
    const size_t size = size_t(text.size() - begin);
    // simdjson reads a little past the end: a text without that room is copied into the parser's
    // own buffer, which is used again (new memory of a reply's size costs more than the copy).
    const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    // Taken out for as long as the tree lives, so another parse cannot overwrite the texts its
    // nodes point to.
    std::unique_ptr<simdjson::dom::document> document = std::move(keptDocument());
    if (!document)
        document = std::make_unique<simdjson::dom::document>();
    simdjson::dom::element root;
    const auto error = sharedParser().parse_into_document(*document, text.constData() + begin, size, !padded).get(root);
    if (error) {
        // Given back before the throw, so a bad reply does not cost the buffers.
        keptDocument() = std::move(document);
        invalid(error);
    }
    JsonTree tree;
    TreeMemory& memory = *tree.m_arena;
    // Moves the pointer and not the document, so root still refers to the right place.
    memory.document = std::move(document);
    // The new names are copied into the tree because they become keys of nodes, and deferred lists
    // apply them long after the caller's renames may be gone. They must be in place before the
    // reader starts.
    for (const auto& [from, to] : renames)
        memory.renames.add(from, QByteArrayView(memory.copy(std::string_view(to.constData(), size_t(to.size()))),
                                                to.size()));
    tree.m_root = JsonReader(memory, memory.renames, defer).build(root);
    return tree;
}

JsonTree JsonTree::parse(QByteArray text, const KeyRenames& renames) { return parseText(std::move(text), renames, true); }

JsonTree JsonTree::parseWhole(QByteArray text, const KeyRenames& renames) {
    return parseText(std::move(text), renames, false);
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

// The bytes are copied into the tree, so the caller's may be temporary, as they are in
// makeString().
JsonNode* JsonTree::makeUtf8String(QByteArrayView utf8) {
    JsonNode* n = m_arena->node(JsonNode::Type::String);
    char* chars = m_arena->allocateArray<char>(size_t(utf8.size()));
    if (!utf8.isEmpty())
        std::memcpy(chars, utf8.data(), size_t(utf8.size()));
    n->m_chars = chars;
    n->m_size = quint32(utf8.size());
    return n;
}

JsonNode* JsonTree::makeString(QStringView text) { return makeUtf8String(text.toUtf8()); }

JsonNode* JsonTree::makeArray() { return m_arena->node(JsonNode::Type::Array); }

JsonNode* JsonTree::makeObject() { return m_arena->node(JsonNode::Type::Object); }

// Undefined values become null nodes. QJsonObject goes through its keys in sorted order, and the
// members get that order.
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

bool JsonNode::isAscii() const { return m_type == Type::String && allAscii(m_chars, m_size); }

QString JsonNode::toString() const {
    if (m_type != Type::String)
        return {};
    // For bytes below 0x80 Latin-1 and UTF-8 agree, so the cheaper conversion gives the same text.
    if (allAscii(m_chars, m_size))
        return m_size ? QString::fromLatin1(m_chars, qsizetype(m_size)) : QStringLiteral("");
    return platform::textFromUtf8(QByteArrayView(m_chars, qsizetype(m_size)));
}

// Stores the pointer and not a copy: value must live as long as this node, and tree should be the
// one that owns the node, since a new array is taken from its memory.
void JsonNode::append(JsonTree& tree, JsonNode* value) {
    if (!isArray())
        return;
    if (m_deferred)
        buildElements();
    if (m_size == m_capacity) {
        // Room goes 0, 4, 8, 16 and so on. The old array stays unused in the tree's memory until
        // the tree goes.
        const quint32 capacity = std::max<quint32>(4, m_capacity * 2);
        JsonNode** items = tree.m_arena->allocateArray<JsonNode*>(capacity);
        if (m_size)
            std::memcpy(items, m_items, m_size * sizeof(JsonNode*));
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_size++] = value;
}

// Searches the members one by one. Null means that the key is absent or this is no object; a JSON
// null gives a node of type Null.
JsonNode* JsonNode::value(QByteArrayView key) const {
    if (!isObject())
        return nullptr;
    // The last member of a key counts, as with JavaScript's reader.
    for (quint32 i = m_size; i-- > 0;) {
        const Member& m = m_members[i];
        if (m.keySize == quint32(key.size()) && sameBytes(m.keyData, key.data(), m.keySize))
            return m.value;
    }
    return nullptr;
}

void JsonNode::insert(JsonTree& tree, QByteArrayView key, JsonNode* value) {
    if (!isObject())
        return;
    const auto same = [&](const Member& m) {
        return m.keySize == quint32(key.size()) && sameBytes(m.keyData, key.data(), m.keySize);
    };
    for (quint32 i = 0; i < m_size; ++i) {
        if (!same(m_members[i]))
            continue;
        m_members[i].value = value;
        // The first member of the name keeps its place and later ones are dropped, so the new
        // value is the one value() finds. Setting a to 9 in a:1, b:2, a:3 gives a:9, b:2.
        quint32 out = i + 1;
        for (quint32 j = i + 1; j < m_size; ++j)
            if (!same(m_members[j]))
                m_members[out++] = m_members[j];
        m_size = out;
        return;
    }
    appendMember(tree, key, value);
}

// Does not look for the key, so the caller must know that it is new or accept a duplicate. The
// bytes of the key are copied into the tree.
void JsonNode::appendMember(JsonTree& tree, QByteArrayView key, JsonNode* value) {
    if (!isObject())
        return;
    if (m_size == m_capacity) {
        const quint32 capacity = std::max<quint32>(4, m_capacity * 2);
        Member* members = tree.m_arena->allocateArray<Member>(capacity);
        if (m_size)
            std::memcpy(static_cast<void*>(members), m_members, m_size * sizeof(Member));
        m_members = members;
        m_capacity = capacity;
    }
    m_members[m_size++] = Member{tree.m_arena->copy(std::string_view(key.data(), size_t(key.size()))),
                                 quint32(key.size()), value};
}

// Later members move down by one, so a loop that removes at i must look at i again. With 5
// members, removing index 1 moves 3 of them. An index out of range changes nothing.
void JsonNode::removeMemberAt(qsizetype index) {
    if (!isObject() || index < 0 || index >= qsizetype(m_size))
        return;
    std::memmove(static_cast<void*>(m_members + index), m_members + index + 1,
                 (m_size - quint32(index) - 1) * sizeof(Member));
    --m_size;
}

// Removes all members of the name and returns the value of the last, the one value() would give:
// taking a from a:1, b:2, a:3 returns 3 and leaves b:2. The order of the rest is kept, and the
// node taken still belongs to the tree.
JsonNode* JsonNode::take(QByteArrayView key) {
    if (!isObject())
        return nullptr;
    JsonNode* taken = nullptr;
    quint32 out = 0;
    for (quint32 i = 0; i < m_size; ++i) {
        const Member& m = m_members[i];
        if (m.keySize == quint32(key.size()) && sameBytes(m.keyData, key.data(), m.keySize))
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
        // Inserting a key again replaces its value, so the last of duplicate members wins here
        // too.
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

// A JSON null becomes an invalid QVariant, whereas toJsonValue() gives an explicit null.
QVariant JsonNode::toVariant() const { return convert<QVariant, QVariantList, QVariantMap>(this, QVariant()); }

// Writes compact text with the members in their order in the tree, duplicates included.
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
                // Cuts off the brackets: ["ab"] has 6 characters, and the 4 from index 1 are the
                // quoted, escaped key.
                out += key.mid(1, key.size() - 2);
                out += ':';
                out += m.value->toJson();
            }
        }
        out += isArray() ? ']' : '}';
        return out;
    }
    case Type::Number: {
        // Shortest digits that read back as the same double. An integral form past 64 bits would
        // not read again (the reader refuses integers it cannot hold), so those take an exponent.
        const double value = m_number;
        // JSON has no form for infinities and NaN.
        if (!std::isfinite(value))
            return "null";
        if (value == 0) // "-0" would read back as the integer 0
            return std::signbit(value) ? QByteArray("-0.0") : QByteArray("0");
        char buf[64];
        // With no format given, the shorter of the plain and exponent forms is written. 2^64 comes
        // out as 20 plain digits, which the reader would refuse, so the test below rewrites it as
        // 1.8446744073709552e+19.
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        if (std::find_if(buf, res.ptr, [](char c) { return c == '.' || c == 'e'; }) == res.ptr &&
            std::abs(value) >= 9.0e18)
            res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        return QByteArray(buf, res.ptr - buf);
    }
    // Strings, booleans and null go through Qt in an array of one, with the brackets cut off as
    // for keys.
    default: {
        const QByteArray text =
            QJsonDocument(QJsonArray{toJsonValue()}).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    }
    }
}

} // namespace client
