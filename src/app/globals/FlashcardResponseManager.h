#pragma once

#include "client/model/FlashcardAnswer.h"

#include <QList>
#include <QVariantMap>
#include <QString>

#include <functional>

class QObject;

namespace app {

// The queue of learning answers: stored per user (the unmanaged value "flashcardAnswers") and sent
// to the service in batches, as soon as BATCH_LIMIT answers wait or whenever a send is forced,
// while the service is reachable. Answers leave the queue only when the reply of a batch that
// carried them names their payload, with a status that settles them: "ok", a final refusal
// ("invalid", "unknown_flashcard", "duplicate", each logged at warn level) or any other status;
// "ignored" (the service did not know whose answer it was) settles a guest's answer only, and a
// signed-in learner's stays to go again. The answers of the signed-in user are kept in memory and
// written through to the store. A send that is not forced waits while an earlier batch has no
// reply yet, so that one batch goes out at a time.
class FlashcardResponseManager {
public:
    static inline const QString FLASHCARD_ANSWERS_KEY = QStringLiteral("flashcardAnswers");
    static constexpr int BATCH_LIMIT = 20;
    // A batch without a reply for this long no longer holds back the next.
    static constexpr int BATCH_REPLY_WAIT_MS = 120000;

    // The statuses of a batch reply that the queue tells apart.
    static inline const QString STATUS_OK = QStringLiteral("ok");
    static inline const QString STATUS_IGNORED = QStringLiteral("ignored");
    static inline const QString STATUS_INVALID = QStringLiteral("invalid");
    static inline const QString STATUS_UNKNOWN_FLASHCARD = QStringLiteral("unknown_flashcard");
    static inline const QString STATUS_DUPLICATE = QStringLiteral("duplicate");

    static void addAnswer(client::FlashcardAnswer answer);
    static void processBatchAnswerCommand(bool forceFlush = false);

    // The waiting answers, oldest first.
    static QList<client::FlashcardAnswer> queue();

    // Whether a batch is out without a reply.
    static bool batchOut();

    // A batch out without a reply keeps readers of what its answers change waiting this long at
    // most (longer than the transfer time-out, so a lost reply ends with a fault first).
    static constexpr int AFTER_BATCH_WAIT_MS = 25000;
    // Runs `then` once, when no batch is out: at once when none is, else after the reply or the
    // fault of the one that is, so that a request sent then sees what the answers changed (the
    // service may answer two requests in any order). Nothing runs once `guard` is gone.
    static void afterBatch(const QObject* guard, std::function<void()> then);

private:
    static void storeQueue(const QList<client::FlashcardAnswer>& answers);
    static void onBatchReply(const QList<client::FlashcardAnswer>& sent, const QVariantMap& statuses, bool signedIn);
    static bool isFinalRefusal(const QString& status);
};

} // namespace app
