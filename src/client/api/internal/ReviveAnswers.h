#pragma once

#include "client/api/internal/IReviver.h"

#include <QByteArray>

namespace client {

class JsonNode;
struct JsonTapeReviver;

// The service sends a list of answer sides per flashcard and a picture as a map of sizes to
// addresses; the model has one answer and the addresses of a small and a large picture. Each
// flashcard gets the first of its answers as "answer" (its "answers" go), and on both sides a
// picture map gives its first entry, in the reply's order, to "smallImage" and the next to
// "image" (a side with a small picture of its own takes the first entry as "image").
// A flashcard without answers raises JsonDecodeError.
class ReviveAnswers : public IReviver {
public:
    // The property of the reply that holds the list of flashcards; empty when the reply is one
    // flashcard.
    explicit ReviveAnswers(QByteArray flashcardsProperty = {});

    void revive(JsonTree& reply) const override;

    const QByteArray& flashcardsProperty() const { return m_property; }

private:
    static void reviveFlashcard(JsonTree& reply, JsonNode* flashcard);
    // How a flashcard of a long list reads after reviveFlashcard, for a decoder that does not build it.
    static const JsonTapeReviver& flashcardInPlace();

    QByteArray m_property;
};

} // namespace client
