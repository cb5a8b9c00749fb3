// Feeds arbitrary bytes to the reply road: the JSON reader, the revivers and the typed decoder
// into the data model. Bad input may only raise JsonDecodeError; whatever the reader accepts must
// write as JSON text that reads back and writes to the very same text.

#include "client/api/internal/ReviveAnswers.h"
#include "client/api/internal/ReviveImages.h"
#include "client/model/ModelTypes.h"
#include "client/model/Package.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonDecoder.h"

#include <cstdio>
#include <cstdlib>

using namespace client;

namespace {

[[noreturn]] void die(const char* what, const QByteArray& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.constData());
    std::abort();
}

template <typename T>
void decodeAs(const QByteArray& bytes, const IReviver& reviver, bool strict) {
    try {
        JsonTree tree = JsonTree::parse(bytes);
        reviver.revive(tree);
        JsonDecoder::decodeSync(QMetaType::fromType<T>(), tree, strict);
    } catch (const JsonDecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (registerModelTypes(), true);
    (void)registered;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray text;
    try {
        text = JsonTree::parse(bytes).root()->toJson();
    } catch (const JsonDecodeError&) {
        return 0;
    }
    try {
        if (JsonTree::parse(text).root()->toJson() != text)
            die("writing is not stable", text);
    } catch (const JsonDecodeError& e) {
        die("written text does not read", e.message().toUtf8() + " / " + text);
    }
    decodeAs<SetWithDetails>(bytes, ReviveAnswers("flashcards"), false);
    decodeAs<Flashcards>(bytes, ReviveAnswers("items"), true);
    decodeAs<PackageWithDetails>(bytes, ReviveImages(), false);
    decodeAs<Packages>(bytes, ReviveImages(), false);
    return 0;
}
