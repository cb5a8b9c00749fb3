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

bool isKey(const JsonNode::Member& m, QByteArrayView key) {
    return m.keySize == quint32(key.size()) && sameBytes(m.keyData, key.data(), m.keySize);
}

void revivePicture(JsonTree& reply, JsonNode* side) {
    if (!side || !side->isObject())
        return;
    // One look at the members: the usual side has one picture map and no small picture.
    qsizetype images = 0;
    qsizetype imageAt = -1;
    bool smallImage = false;
    const auto members = side->members();
    for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
        if (isKey(members[i], "image")) {
            ++images;
            imageAt = i;
        } else if (isKey(members[i], "smallImage")) {
            smallImage = true;
        }
    }
    if (!images)
        return;
    JsonNode* image = members[size_t(imageAt)].value;  // the last of the name counts
    if (!image->isObject())
        return;  // empty or a text: left as it is
    const auto entries = image->members();
    if (images == 1 && !smallImage) {
        side->removeMemberAt(imageAt);
        if (entries.empty())
            return;
        side->appendMember(reply, "smallImage", entries[0].value);
        if (isSet(entries[0].value)) {
            if (entries.size() > 1)
                side->appendMember(reply, "image", entries[1].value);
            return;
        }
        for (size_t i = 1; i < entries.size(); ++i) {
            if (isSet(side->value("smallImage"))) {
                side->insert(reply, "image", entries[i].value);
                break;
            }
            side->insert(reply, "smallImage", entries[i].value);
        }
        return;
    }
    side->remove("image");
    for (const JsonNode::Member& entry : entries) {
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
    // A long list is revived flashcard by flashcard as the decoder takes it; a flashcard without
    // answers is refused here all the same.
    if (const qsizetype without = flashcards->indexOfElementWithoutList("answers"); without >= 0)
        reviveFlashcard(reply, flashcards->at(without));
    flashcards->reviveElements(reply, &ReviveAnswers::reviveFlashcard);
}

void ReviveAnswers::reviveFlashcard(JsonTree& reply, JsonNode* flashcard) {
    JsonNode* answers = flashcard && flashcard->isObject() ? flashcard->value("answers") : nullptr;
    // An empty list gives no answer side either; both are refused alike.
    if (!answers || !answers->isArray() || answers->size() == 0) {
        const JsonNode* id = flashcard && flashcard->isObject() ? flashcard->value("id") : nullptr;
        throw JsonDecodeError(id ? QStringLiteral("Flashcard %1 has no answers")
                                       .arg(QString::fromUtf8(id->toJson()))
                                 : QStringLiteral("A flashcard has no answers"));
    }
    JsonNode* answer = answers->at(0);
    // One look at the members: the usual flashcard has one list of answers and no answer.
    qsizetype lists = 0;
    qsizetype listAt = -1;
    bool hasAnswer = false;
    JsonNode* question = nullptr;
    const auto members = flashcard->members();
    for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
        if (isKey(members[i], "answers")) {
            ++lists;
            listAt = i;
        } else if (isKey(members[i], "answer")) {
            hasAnswer = true;
        } else if (isKey(members[i], "question")) {
            question = members[i].value;
        }
    }
    if (lists == 1 && !hasAnswer) {
        flashcard->removeMemberAt(listAt);
        flashcard->appendMember(reply, "answer", answer);
    } else {
        flashcard->insert(reply, "answer", answer);
        flashcard->remove("answers");
    }
    revivePicture(reply, answer);
    revivePicture(reply, question);
}

} // namespace client
