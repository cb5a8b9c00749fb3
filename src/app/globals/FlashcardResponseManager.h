#pragma once

#include "client/model/FlashcardAnswer.h"

#include <QList>
#include <QString>

namespace app {

// The queue of learning answers: stored per user (the unmanaged value "flashcardAnswers") and sent
// to the service in batches, as soon as BATCH_LIMIT answers wait or whenever a send is forced,
// while the service is reachable. Answers leave the queue only when the reply of a batch that
// carried them names their payload.
class FlashcardResponseManager {
public:
    static inline const QString FLASHCARD_ANSWERS_KEY = QStringLiteral("flashcardAnswers");
    static constexpr int BATCH_LIMIT = 20;

    static void addAnswer(client::FlashcardAnswer answer);
    static void processBatchAnswerCommand(bool forceFlush = false);

    // The waiting answers, oldest first.
    static QList<client::FlashcardAnswer> queue();

private:
    static void storeQueue(const QList<client::FlashcardAnswer>& answers);
};

} // namespace app
