#pragma once

// What the JSON fuzz target checks on every input, and the tests on the inputs it found faults
// with: bad input may only raise JsonDecodeError; whatever the reader accepts must write as JSON
// text that reads back and writes to the very same text; the whole reply road (gzip, the key
// renaming, parsing, the revivers and the typed decoder) takes any input without a crash.

#include "client/api/internal/JSONUtil.h"
#include "client/model/Tag.h"
#include "client/model/ModelTypes.h"
#include "client/model/Package.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonDecoder.h"

#include <QByteArray>

namespace replyroad {

// The road of a reply decoded as T, as the JSON responder takes it.
template <typename T>
void decodeAs(const QByteArray& body, const client::ITransformer* transformer, const client::IReviver* reviver,
              bool strict) {
    try {
        client::JsonTree tree = client::JSONUtil::parse(client::JSONUtil::decodeGzip(body), reviver, transformer);
        if (tree.root()->isObject())
            tree.root()->insert(tree, "etag", tree.makeNull());
        client::JsonDecoder::decodeSync(QMetaType::fromType<T>(), tree, strict);
    } catch (const client::JsonDecodeError&) {
    }
}

// Long lists are built while they are decoded; the records, the error and what stays in the reply
// must be those of building the whole tree first. Empty when they are.
template <typename T>
QByteArray sameAsBuiltWhole(const QByteArray& body, const client::ITransformer* transformer,
                            const client::IReviver* reviver) {
    using client::JsonTree;
    const auto road = [&](bool whole, T& result, QByteArray& left) -> QString {
        try {
            JsonTree tree;
            if (!whole) {
                tree = client::JSONUtil::parse(body, reviver, transformer);
            } else {
                tree = JsonTree::parseWhole(body, transformer->keyRenames());
                transformer->transformParsed(tree);
                reviver->revive(tree);
            }
            result = client::JsonDecoder::decodeSync<T>(tree);
            left = tree.root()->toJson();
        } catch (const client::JsonDecodeError& e) {
            return e.message();
        }
        return {};
    };
    T one;
    T other;
    QByteArray leftOne;
    QByteArray leftOther;
    const QString failure = road(false, one, leftOne);
    const QString wholeFailure = road(true, other, leftOther);
    if (failure != wholeFailure)
        return "the roads fail apart: " + failure.toUtf8() + " / " + wholeFailure.toUtf8();
    if (!(one == other))
        return "the roads decode apart";
    if (leftOne != leftOther)
        return "the roads leave apart: " + leftOne + " / " + leftOther;
    return {};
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
    using client::JSONUtil;
    decodeAs<client::SetWithDetails>(bytes, JSONUtil::SET_WITH_DETAILS().get(), JSONUtil::ONE_ANSWER_SET().get(), false);
    decodeAs<client::Flashcards>(bytes, JSONUtil::NEW_TRANSFORMER().get(), JSONUtil::ONE_ANSWER_FLASHCARDS().get(), true);
    decodeAs<client::PackageWithDetails>(bytes, JSONUtil::PRIVATE_FILTER().get(), JSONUtil::PACKAGE_IMAGES().get(),
                                         false);
    decodeAs<client::Packages>(bytes, nullptr, JSONUtil::PACKAGE_IMAGES().get(), false);
    decodeAs<client::Categories>(bytes, JSONUtil::CATEGORIES().get(), nullptr, false);
    if (QByteArray apart = sameAsBuiltWhole<client::SetWithDetails>(bytes, JSONUtil::SET_WITH_DETAILS().get(),
                                                                     JSONUtil::ONE_ANSWER_SET().get());
        !apart.isEmpty())
        return apart;
    return sameAsBuiltWhole<client::Flashcards>(bytes, JSONUtil::NEW_TRANSFORMER().get(),
                                                 JSONUtil::ONE_ANSWER_FLASHCARDS().get());
}

} // namespace replyroad
