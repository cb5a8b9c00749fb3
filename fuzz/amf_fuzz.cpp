// Feeds arbitrary bytes to the AMF 3 reader. Whatever it accepts must write again, and the written
// form must read back and write to the very same bytes.

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/AmfTestTypes.h"

#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

[[noreturn]] void die(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TypeRegistry& r = amftest::amfTestRegistry();
    QVariant value;
    QString error;
    if (!AmfReader::decode(QByteArrayView(data, qsizetype(size)), value, &error, r)) {
        if (error.isEmpty())
            die("failure without a message", {});
        return 0;
    }
    const QByteArray first = AmfWriter::encode(value, &error, r);
    if (first.isEmpty())
        die("a value read could not be written", error);
    QVariant again;
    if (!AmfReader::decode(first, again, &error, r))
        die("written bytes do not read", error);
    const QByteArray second = AmfWriter::encode(again, &error, r);
    if (second != first)
        die("writing is not stable", QString::fromLatin1(first.toHex(' ') + " / " + second.toHex(' ')));
    return 0;
}

#include "moc_AmfTestTypes.cpp"
