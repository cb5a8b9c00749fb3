#pragma once

// Reading the elements of a long list straight from simdjson's parsed document, without making
// nodes for them: for the decoder, which takes each element once and drops it. Revivers of such
// lists say how an element reads after they ran, for the shapes they know.

#include "client/utils/json/JsonTree.h"

#include <simdjson.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace client {

struct JsonTapeReviver;

// One member of an object of the document, as it reads after the revivers.
struct JsonTapeMember {
    QByteArrayView key;
    simdjson::dom::element value;
    const JsonTapeReviver* reviver = nullptr;  // what the value, an object, waits for
};

class JsonTape {
public:
    // The elements of a deferred list and what reading them needs.
    struct List {
        simdjson::dom::array array;
        const JsonTapeReviver* reviver = nullptr;  // the list's one reviver, if any
        JsonTree* scratch = nullptr;               // where values are built as nodes when asked
        const void* renames = nullptr;
        quint64 renamedLengths = 0;  // bit n: a key of n bytes (63: of more) may be renamed
    };

    // Whether the elements of the deferred list can be read in place: every reviver of its
    // elements knows how to (at most one reviver). Fills list then.
    static bool inPlace(const JsonNode* deferred, List& list);
    // The key as the tree would hold it (after the renames of the reply).
    static QByteArrayView key(const List& list, std::string_view wireKey) {
        const QByteArrayView key(wireKey.data(), qsizetype(wireKey.size()));
        if (!(list.renamedLengths & (quint64(1) << std::min<qsizetype>(key.size(), 63))))
            return key;
        return renamed(list, key);
    }
    // The value made as nodes in the list's scratch tree (renamed, no list deferred, not revived):
    // they stay until the next rewind.
    static JsonNode* build(const List& list, simdjson::dom::element value);
    // Drops what was built in the scratch tree.
    static void rewind(const List& list);

private:
    static QByteArrayView renamed(const List& list, QByteArrayView key);
};

// A reviver of list elements that can also tell how an element in the document reads after it
// ran: members lists the members of the object as reviving it leaves them (with what their values
// wait for), or returns false for a shape it does not know; the element is then built as nodes and
// onNode revives it as usual.
struct JsonTapeReviver {
    bool (*members)(simdjson::dom::object object, const JsonTape::List& list, std::vector<JsonTapeMember>& out);
    JsonNode::ElementReviver onNode;
};

} // namespace client
