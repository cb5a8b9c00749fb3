#pragma once

#include "client/api/internal/EncapsulateCategoriesTransformer.h"
#include "client/api/internal/JsonTransformer.h"
#include "client/api/internal/ReviveAnswers.h"
#include "client/api/internal/ReviveImages.h"
#include "client/utils/json/JsonTree.h"

#include <QByteArray>

#include <memory>

namespace client {

class IReviver;
class ITransformer;

// The transformers and revivers that the call classes share, and the first steps of reading a
// JSON reply. Errors raise JsonDecodeError.
class JSONUtil final {
public:
    JSONUtil() = delete;

    // "private" -> isPrivate
    static const std::shared_ptr<const JsonTransformer>& PRIVATE_FILTER();
    // "new" -> isNew
    static const std::shared_ptr<const JsonTransformer>& NEW_TRANSFORMER();
    // PRIVATE_FILTER's patterns, then "public" -> publicSets
    static const std::shared_ptr<const JsonTransformer>& SET_TRANSFORMER();
    // "new" -> isNew, "private" -> isPrivate
    static const std::shared_ptr<const JsonTransformer>& SET_WITH_DETAILS();
    // "new" -> newCount
    static const std::shared_ptr<const JsonTransformer>& NEWCOUNT_TRANSFORMER();
    // the bare list becomes the value of "categories"
    static const std::shared_ptr<const EncapsulateCategoriesTransformer>& CATEGORIES();
    // the reply is one flashcard
    static const std::shared_ptr<const ReviveAnswers>& ONE_ANSWER_FLASHCARD();
    // the flashcards of a result page ("items")
    static const std::shared_ptr<const ReviveAnswers>& ONE_ANSWER_FLASHCARDS();
    // the flashcards of a lesson with details ("flashcards")
    static const std::shared_ptr<const ReviveAnswers>& ONE_ANSWER_SET();
    // picture maps of courses and their lessons
    static const std::shared_ptr<const ReviveImages>& PACKAGE_IMAGES();

    // A body longer than 3 bytes that starts with the gzip signature 1F 8B is unpacked
    // (RFC 1952); any other body is returned as it is. A body that does not unpack raises.
    static QByteArray decodeGzip(const QByteArray& body);

    // Parses the text (UTF-8; a leading byte-order mark is skipped) and runs the transformer and
    // then the reviver, when there are, over the parsed value. A transformer that only has the
    // text form rewrites the text first.
    static JsonTree parse(const QByteArray& text, const IReviver* reviver = nullptr,
                          const ITransformer* transformer = nullptr);
};

} // namespace client
