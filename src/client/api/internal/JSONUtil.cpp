/*
 * Provides the shared transformers and revivers and turns a reply body into a JSON tree. Each
 * accessor builds its object on the first call and returns the same const instance afterwards. For
 * a compressed reply, decodeGzip has to run before parse, which expects text.
 */
#include "client/api/internal/JSONUtil.h"

#include "client/api/internal/IReviver.h"
#include "client/api/internal/ITransformer.h"
#include "client/utils/json/JsonDecodeError.h"
#include "platform/store/Compression.h"

namespace client {

namespace {

// Each pair is written property name first, wire key second, the reverse of the direction in which
// the rename works.
std::shared_ptr<const JsonTransformer> renames(
    const QList<std::pair<QString, QString>>& names,
    const QList<std::shared_ptr<const JsonTransformer>>& parents = {}) {
    return std::make_shared<const JsonTransformer>(names, parents);
}

} // namespace

// A function-local static is initialised once, even when several threads call at the same time,
// and it is ready for other accessors that use it as a parent.
const std::shared_ptr<const JsonTransformer>& JSONUtil::PRIVATE_FILTER() {
    static const auto t = renames({{"isPrivate", "private"}});
    return t;
}

const std::shared_ptr<const JsonTransformer>& JSONUtil::NEW_TRANSFORMER() {
    static const auto t = renames({{"isNew", "new"}});
    return t;
}

const std::shared_ptr<const JsonTransformer>& JSONUtil::SET_TRANSFORMER() {
    // The parent's rename of "private" runs first, then "public" becomes publicSets.
    static const auto t = renames({{"publicSets", "public"}}, {PRIVATE_FILTER()});
    return t;
}

const std::shared_ptr<const JsonTransformer>& JSONUtil::SET_WITH_DETAILS() {
    static const auto t = renames({{"isNew", "new"}, {"isPrivate", "private"}});
    return t;
}

const std::shared_ptr<const JsonTransformer>& JSONUtil::NEWCOUNT_TRANSFORMER() {
    static const auto t = renames({{"newCount", "new"}});
    return t;
}

const std::shared_ptr<const EncapsulateCategoriesTransformer>& JSONUtil::CATEGORIES() {
    static const auto t = std::make_shared<const EncapsulateCategoriesTransformer>();
    return t;
}

const std::shared_ptr<const ReviveAnswers>& JSONUtil::ONE_ANSWER_FLASHCARD() {
    static const auto r = std::make_shared<const ReviveAnswers>();
    return r;
}

const std::shared_ptr<const ReviveAnswers>& JSONUtil::ONE_ANSWER_FLASHCARDS() {
    static const auto r = std::make_shared<const ReviveAnswers>("items");
    return r;
}

const std::shared_ptr<const ReviveAnswers>& JSONUtil::ONE_ANSWER_SET() {
    static const auto r = std::make_shared<const ReviveAnswers>("flashcards");
    return r;
}

const std::shared_ptr<const ReviveImages>& JSONUtil::PACKAGE_IMAGES() {
    static const auto r = std::make_shared<const ReviveImages>();
    return r;
}

QByteArray JSONUtil::decodeGzip(const QByteArray& body) {
    // The cast to uchar is needed where char is signed: there 0x8B reads as -117 and would never
    // equal the signature byte.
    if (body.size() <= 3 || uchar(body[0]) != 0x1F || uchar(body[1]) != 0x8B)
        return body;
    platform::Result<QByteArray> unpacked = platform::gzipDecode(body);
    if (!unpacked)
        throw JsonDecodeError(QStringLiteral("Cannot unpack the gzip reply: %1").arg(unpacked.error()));
    return std::move(unpacked).value();
}

// The reviver runs last on both ways, so it has to look for the renamed keys and the wrapped
// structure, not for those on the wire.
JsonTree JSONUtil::parse(const QByteArray& text, const IReviver* reviver, const ITransformer* transformer) {
    const bool onTree = transformer && transformer->transformsTree();
    if (!onTree) {
        JsonTree tree = JsonTree::parse(transformer ? transformer->transform(text) : text);
        if (reviver)
            reviver->revive(tree);
        return tree;
    }
    // The transformer cannot be null here, since onTree is true only when there is one.
    JsonTree tree = JsonTree::parse(text, transformer->keyRenames());
    transformer->transformParsed(tree);
    if (reviver)
        reviver->revive(tree);
    return tree;
}

} // namespace client
