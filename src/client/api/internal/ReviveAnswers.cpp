#include "client/api/internal/ReviveAnswers.h"

#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonTape.h"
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

// ---- the same, read in place: for the usual shapes only, the others are revived as nodes ----

bool isSet(simdjson::dom::element v) {
    switch (v.type()) {
    case simdjson::dom::element_type::NULL_VALUE: return false;
    case simdjson::dom::element_type::BOOL: return v.get_bool().value_unsafe();
    case simdjson::dom::element_type::INT64: return v.get_int64().value_unsafe() != 0;
    case simdjson::dom::element_type::UINT64: return v.get_uint64().value_unsafe() != 0;
    case simdjson::dom::element_type::DOUBLE: {
        const double d = v.get_double().value_unsafe();
        return d != 0 && !std::isnan(d);
    }
    case simdjson::dom::element_type::STRING: return !v.get_string().value_unsafe().empty();
    default: return true;
    }
}

bool sameKey(QByteArrayView key, QByteArrayView name) {
    return key.size() == name.size() && sameBytes(key.data(), name.data(), size_t(name.size()));
}

// A side with at most one picture, no small picture of its own, and a picture map that is empty
// or whose first entry is set.
bool sideMembers(simdjson::dom::object side, const JsonTape::List& list, std::vector<JsonTapeMember>& out) {
    simdjson::dom::object picture;
    bool pictureMap = false;
    bool seen = false;
    for (const simdjson::dom::key_value_pair m : side) {
        const QByteArrayView key = JsonTape::key(list, m.key);
        if (sameKey(key, "smallImage"))
            return false;
        if (sameKey(key, "image")) {
            if (seen)
                return false;
            seen = true;
            if (m.value.get_object().get(picture) == simdjson::SUCCESS) {
                pictureMap = true;
                continue;  // the map goes; its entries come last
            }
        }
        out.push_back({key, m.value, nullptr});
    }
    if (!pictureMap)
        return true;
    auto entry = picture.begin();
    if (entry == picture.end())
        return true;
    const simdjson::dom::element first = entry.value();
    if (!isSet(first))
        return false;
    out.push_back({"smallImage", first, nullptr});
    if (++entry != picture.end())
        out.push_back({"image", entry.value(), nullptr});
    return true;
}

void reviveSide(JsonTree& reply, JsonNode* side) { revivePicture(reply, side); }

const JsonTapeReviver kSideInPlace{&sideMembers, &reviveSide};

// A flashcard with one list of answers, no answer of its own and at most one question.
bool flashcardMembers(simdjson::dom::object flashcard, const JsonTape::List& list, std::vector<JsonTapeMember>& out) {
    simdjson::dom::array answers;
    int lists = 0;
    int questions = 0;
    for (const simdjson::dom::key_value_pair m : flashcard) {
        const QByteArrayView key = JsonTape::key(list, m.key);
        if (sameKey(key, "answers")) {
            if (++lists > 1 || m.value.get_array().get(answers) != simdjson::SUCCESS)
                return false;
            continue;
        }
        if (sameKey(key, "answer"))
            return false;
        if (sameKey(key, "question")) {
            if (++questions > 1)
                return false;
            out.push_back({key, m.value, &kSideInPlace});
            continue;
        }
        out.push_back({key, m.value, nullptr});
    }
    if (lists != 1 || answers.begin() == answers.end())
        return false;
    out.push_back({"answer", *answers.begin(), &kSideInPlace});
    return true;
}

} // namespace

const JsonTapeReviver& ReviveAnswers::flashcardInPlace() {
    static const JsonTapeReviver reviver{&flashcardMembers, &ReviveAnswers::reviveFlashcard};
    return reviver;
}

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
    flashcards->reviveElements(reply, &ReviveAnswers::reviveFlashcard, &flashcardInPlace());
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
