#pragma once

// What the JSON fuzz target checks on every input, and the tests on the inputs it found faults
// with: bad input may only raise JsonDecodeError; whatever the reader accepts must write as JSON
// text that reads back and writes to the very same text; the revivers and the typed decoder take
// any accepted input without a crash.

#include "client/api/internal/ReviveAnswers.h"
#include "client/api/internal/ReviveImages.h"
#include "client/model/ModelTypes.h"
#include "client/model/Package.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonDecoder.h"

#include <QByteArray>

namespace replyroad {

template <typename T>
void decodeAs(const QByteArray& bytes, const client::IReviver& reviver, bool strict) {
    try {
        client::JsonTree tree = client::JsonTree::parse(bytes);
        reviver.revive(tree);
        client::JsonDecoder::decodeSync(QMetaType::fromType<T>(), tree, strict);
    } catch (const client::JsonDecodeError&) {
    }
}

// Empty when the input passes; otherwise what went wrong.
inline QByteArray fault(const QByteArray& bytes) {
    static const bool registered = (client::registerModelTypes(), true);
    (void)registered;
    QByteArray text;
    try {
        text = client::JsonTree::parse(bytes).root()->toJson();
    } catch (const client::JsonDecodeError&) {
        return {};
    }
    try {
        if (client::JsonTree::parse(text).root()->toJson() != text)
            return "writing is not stable: " + text;
    } catch (const client::JsonDecodeError& e) {
        return "written text does not read: " + e.message().toUtf8() + " / " + text;
    }
    decodeAs<client::SetWithDetails>(bytes, client::ReviveAnswers("flashcards"), false);
    decodeAs<client::Flashcards>(bytes, client::ReviveAnswers("items"), true);
    decodeAs<client::PackageWithDetails>(bytes, client::ReviveImages(), false);
    decodeAs<client::Packages>(bytes, client::ReviveImages(), false);
    return {};
}

} // namespace replyroad
