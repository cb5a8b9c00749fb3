#include "app/globals/FlashcardResponseManager.h"
#include "platform/services/ServiceOwner.h"

#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/model/ModelTypes.h"
#include "client/model/VariantValues.h"
#include "platform/logging/Log.h"

#include "platform/store/StorageLocation.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace app {

using client::FlashcardAnswer;

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log =
        platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.FlashcardResponseManager"));
    return log;
}

// The fault as a log line can show it: no request parameters, no headers.
QString describeFault(const client::QuarnFaultEvent& event) {
    if (const auto* json = dynamic_cast<const client::JsonFaultEvent*>(&event)) {
        const client::Fault& f = json->fault();
        return QStringLiteral("[%1 error=%2 error_code=%3 error_text=%4]")
            .arg(event.type(), f.error)
            .arg(f.error_code)
            .arg(f.error_text);
    }
    if (const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&event))
        return QStringLiteral("[%1 faultCode=%2 faultString=%3 statusCode=%4]")
            .arg(event.type(), generic->fault().faultCode, generic->fault().faultString)
            .arg(generic->statusCode());
    return QStringLiteral("[%1]").arg(event.type());
}

// The answers of the signed-in user as stored, kept since they were last read or written, for one
// user of one storage folder.
struct Kept {
    QString owner;
    QList<FlashcardAnswer> answers;
    // The store could not be written (a full or read-only storage): the answers wait here, and
    // the store is written again at the next chance.
    bool unsaved = false;
};
std::optional<Kept>& kept() { return platform::ServiceOwner::get<std::optional<Kept>>(); }

// Who the stored answers belong to now; empty for the anonymous user, whose answers live in the
// settings' memory only.
QString currentOwner() {
    QuarnContext& context = QuarnContext::instance();
    if (!context.isLogged())
        return {};
    return platform::storageDirectory() + u'\n' + context.name();
}

// Whose answers a batch carries: the user of one storage folder.
QString batchOwner() {
    QuarnContext& context = QuarnContext::instance();
    return platform::storageDirectory() + u'\n' + (context.isLogged() ? context.name() : QString());
}

// The batch sent last without a reply so far, and who waits for its end.
struct Out {
    const void* batch = nullptr;
    QString owner;
    QElapsedTimer since;
    std::vector<std::function<void()>> waiting;
};
Out& out() { return platform::ServiceOwner::get<Out>(); }

// Called once the batch's reply or fault has been handled, so that the waiting see its outcome.
void batchAnswered(const void* batch) {
    Out& o = out();
    if (o.batch != batch)
        return;
    o.batch = nullptr;
    std::vector<std::function<void()>> waiting = std::move(o.waiting);
    o.waiting.clear();
    for (auto& then : waiting)
        then();
}

} // namespace

bool FlashcardResponseManager::batchOut() {
    Out& o = out();
    return o.batch && o.owner == batchOwner() && o.since.isValid() && o.since.elapsed() < BATCH_REPLY_WAIT_MS;
}

void FlashcardResponseManager::onBatchReply(const QList<FlashcardAnswer>& sent, const QVariantMap& statuses,
                                            bool signedIn) {
    // The queue as it is now: it may have grown, or belong to another user since.
    const QList<FlashcardAnswer> waiting = FlashcardResponseManager::queue();
    QList<FlashcardAnswer> remaining;
    remaining.reserve(waiting.size());
    QMap<QString, QStringList> refused;
    for (const FlashcardAnswer& answer : waiting) {
        const QString payload = answer.payload();
        // Only an answer this batch carried counts as acknowledged by its reply.
        if (!statuses.contains(payload) || !sent.contains(answer)) {
            remaining.append(answer);
            continue;
        }
        const QString status = statuses.value(payload).toString();
        // The service did not know whose answer it was: a signed-in learner's stays to go again.
        if (status == STATUS_IGNORED && signedIn) {
            remaining.append(answer);
            continue;
        }
        if (isFinalRefusal(status))
            refused[status] << payload;
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        logger()->warn("The service refused {0} answers as {1}; they leave the queue: {2}", it.value().size(), it.key(),
                       it.value().join(QStringLiteral(", ")));
    if (remaining.size() != waiting.size())
        storeQueue(remaining);
}

bool FlashcardResponseManager::isFinalRefusal(const QString& status) {
    return status == STATUS_INVALID || status == STATUS_UNKNOWN_FLASHCARD || status == STATUS_DUPLICATE;
}

QList<FlashcardAnswer> FlashcardResponseManager::queue() {
    const QString owner = currentOwner();
    if (!owner.isEmpty() && kept() && kept()->owner == owner)
        return kept()->answers;
    // Stored answers come back as their records only with the alias in place.
    client::registerModelTypes();
    const QList<FlashcardAnswer> answers =
        client::listFromVariant<FlashcardAnswer>(QuarnSettings::getUnmanagedValue(FLASHCARD_ANSWERS_KEY));
    if (!owner.isEmpty())
        kept() = Kept{owner, answers};
    return answers;
}

void FlashcardResponseManager::storeQueue(const QList<FlashcardAnswer>& answers) {
    const bool stored = QuarnSettings::setUnmanagedValue(FLASHCARD_ANSWERS_KEY, QVariant::fromValue(answers));
    const QString owner = currentOwner();
    if (owner.isEmpty())
        kept().reset();
    else
        kept() = Kept{owner, answers, !stored};
}

void FlashcardResponseManager::addAnswer(FlashcardAnswer answer) {
    QList<FlashcardAnswer> answers = queue();
    // One acknowledgement must name one answer only.
    answer.makePayloadUnique(answers);
    answers.append(answer);
    storeQueue(answers);
    logger()->debug("Added a flashcard answer for flashcard id {0}", answer.id);
    processBatchAnswerCommand();
}

void FlashcardResponseManager::processBatchAnswerCommand(bool forceFlush) {
    // Answers that could not be stored get another try at each forced send (the window going to
    // the background, a learning screen left, the Learn screen reloading).
    if (forceFlush && kept() && kept()->unsaved && kept()->owner == currentOwner())
        storeQueue(kept()->answers);
    if (!forceFlush && batchOut())
        return;
    const QList<FlashcardAnswer> answers = queue();
    if (answers.isEmpty() || !QuarnContext::instance().hasNetConnection()
        || (answers.size() < BATCH_LIMIT && !forceFlush))
        return;
    logger()->debug("Batch flashcards response - {0} force: {1}", answers.size(), forceFlush);
    auto command = std::make_shared<client::RespondToFlashcardsBatch>(answers);
    const void* batch = command.get();
    const bool signedIn = QuarnContext::instance().isLogged();
    command->addCallback([answers, batch, signedIn](client::RespondToFlashcardsBatchEvent& event) {
        onBatchReply(answers, event.responseObject(), signedIn);
        batchAnswered(batch);
    });
    command->addFaultCallback([batch](client::QuarnFaultEvent& event) {
        logger()->warn("Failed to send responses {0}", describeFault(event));
        batchAnswered(batch);
    });
    out().batch = batch;
    out().owner = batchOwner();
    out().since.start();
    QuarnContext::instance().call(command, client::CallMode::FORCE_CALL);
}

void FlashcardResponseManager::afterBatch(const QObject* guard, std::function<void()> then) {
    if (!batchOut()) {
        then();
        return;
    }
    // Whichever comes first, the batch's end or the deadline; once.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const QPointer<const QObject> alive(guard);
    auto run = [once, alive] {
        if (!*once || !alive)
            return;
        const std::function<void()> call = std::move(*once);
        *once = nullptr;
        call();
    };
    out().waiting.push_back(run);
    QTimer::singleShot(AFTER_BATCH_WAIT_MS, guard, run);
}

} // namespace app
