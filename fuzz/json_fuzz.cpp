// Feeds arbitrary bytes to the reply road: the JSON reader, the revivers and the typed decoder
// into the data model (the checks are in ReplyRoadCheck.h, which the tests share). Inputs that
// once failed go into tests/client/utils/json/fuzz-regressions/, which tst_jsontree replays.

#include "client/utils/json/ReplyRoadCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray fault = replyroad::fault(bytes);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", fault.constData());
        std::abort();
    }
    return 0;
}
