#include "client/api/internal/ReviveAnswers.h"

#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonTree.h"

#include <cmath>

namespace client {

namespace {

// Whether a value counts as set: a non-empty text, true, a number other than 0, any object or
// list.
bool isSet(const JsonNode* v) {
    if (!v)
        return false;
    switch (v->type()) {
    case JsonNode::Type::Null: return false;
    case JsonNode::Type::Bool: return v->toBool();
    case JsonNode::Type::Number: return v->toNumber() != 0 && !std::isnan(v->toNumber());
    case JsonNode::Type::String: return !v->utf8().isEmpty();
    default: return true;
    }
}

void revivePicture(JsonTree& reply, JsonNode* side) {
    if (!side || !side->isObject())
        return;
    JsonNode* image = side->value("image");
    if (!image || !image->isObject())
        return;  // absent, empty or a text: left as it is
    side->remove("image");
    for (const JsonNode::Member& entry : image->members()) {
        if (isSet(side->value("smallImage"))) {
            side->insert(reply, "image", entry.value);
            break;
        }
        side->insert(reply, "smallImage", entry.value);
    }
}

} // namespace

ReviveAnswers::ReviveAnswers(QByteArray flashcardsProperty) : m_property(std::move(flashcardsProperty)) {}

void ReviveAnswers::revive(JsonTree& reply) const {
    JsonNode* root = reply.root();
    if (m_property.isEmpty()) {
        reviveFlashcard(reply, root);
        return;
    }
    JsonNode* flashcards = root ? root->value(m_property) : nullptr;
    if (!flashcards || flashcards->isNull())
        return;  // a reply without flashcards has nothing to revive
    if (!flashcards->isArray())
        throw JsonDecodeError(
            QStringLiteral("The flashcards in '%1' are not a list").arg(QString::fromUtf8(m_property)));
    for (JsonNode* flashcard : flashcards->elements())
        reviveFlashcard(reply, flashcard);
}

void ReviveAnswers::reviveFlashcard(JsonTree& reply, JsonNode* flashcard) const {
    JsonNode* answers = flashcard && flashcard->isObject() ? flashcard->value("answers") : nullptr;
    // An empty list gives no answer side either; both are refused alike.
    if (!answers || !answers->isArray() || answers->size() == 0) {
        const JsonNode* id = flashcard && flashcard->isObject() ? flashcard->value("id") : nullptr;
        throw JsonDecodeError(id ? QStringLiteral("Flashcard %1 has no answers")
                                       .arg(QString::fromUtf8(id->toJson()))
                                 : QStringLiteral("A flashcard has no answers"));
    }
    JsonNode* answer = answers->at(0);
    flashcard->insert(reply, "answer", answer);
    flashcard->remove("answers");
    revivePicture(reply, answer);
    revivePicture(reply, flashcard->value("question"));
}

} // namespace client
