#include "app/globals/FlashcardResponseManager.h"

#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/model/ModelTypes.h"
#include "client/model/VariantValues.h"
#include "platform/logging/Log.h"

#include <QSet>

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

void onBatchReply(const QList<FlashcardAnswer>& sent, const client::RespondToFlashcardsBatchEvent& event) {
    const QStringList named = event.payloads();
    const QSet<QString> acknowledged(named.begin(), named.end());
    // The queue as it is now: it may have grown, or belong to another user since.
    const QList<FlashcardAnswer> waiting = FlashcardResponseManager::queue();
    QList<FlashcardAnswer> kept;
    kept.reserve(waiting.size());
    for (const FlashcardAnswer& answer : waiting) {
        // Only an answer this batch carried counts as acknowledged by its reply.
        if (acknowledged.contains(answer.payload()) && sent.contains(answer))
            continue;
        kept.append(answer);
    }
    if (kept.size() != waiting.size())
        QuarnSettings::setUnmanagedValue(FlashcardResponseManager::FLASHCARD_ANSWERS_KEY,
                                         QVariant::fromValue(kept));
}

} // namespace

QList<FlashcardAnswer> FlashcardResponseManager::queue() {
    // Stored answers come back as their records only with the alias in place.
    client::registerModelTypes();
    return client::listFromVariant<FlashcardAnswer>(QuarnSettings::getUnmanagedValue(FLASHCARD_ANSWERS_KEY));
}

void FlashcardResponseManager::storeQueue(const QList<FlashcardAnswer>& answers) {
    QuarnSettings::setUnmanagedValue(FLASHCARD_ANSWERS_KEY, QVariant::fromValue(answers));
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
    const QList<FlashcardAnswer> answers = queue();
    if (answers.isEmpty() || !QuarnContext::instance().hasNetConnection()
        || (answers.size() < BATCH_LIMIT && !forceFlush))
        return;
    logger()->debug("Batch flashcards response - {0} force: {1}", answers.size(), forceFlush);
    auto command = std::make_shared<client::RespondToFlashcardsBatch>(answers);
    command->addCallback([answers](client::RespondToFlashcardsBatchEvent& event) { onBatchReply(answers, event); });
    command->addFaultCallback([](client::QuarnFaultEvent& event) {
        logger()->warn("Failed to send responses {0}", describeFault(event));
    });
    QuarnContext::instance().call(command, client::CallMode::FORCE_CALL);
}

} // namespace app
