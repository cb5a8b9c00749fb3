/*
 * Loads and plays the recordings of the flashcard on screen and fetches recordings and pictures
 * for the ones after it. newFlashcard() sets the links and one autoplay flag per side, takes
 * recordings from the session or requests them, and sideShown() then tells which side is visible.
 * A recording starts when both it and its side are there: recordingArrived() covers the recording
 * coming last, sideShown() the side coming last. Both clear the flag first, so each request to
 * play is used once.
 */
#include "app/learning/FlashcardSounds.h"

#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/learning/LearningSettings.h"
#include "app/learning/SoundPlayer.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "client/MiraboUtil.h"
#include "client/api/BinaryDataCommand.h"
#include "client/api/CallMode.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/ResponseCache.h"
#include "client/api/UriEncoding.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "platform/logging/Log.h"

#include <QTimer>

#include <utility>

namespace app {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn.quiz.QuizViewBase"));
    return log;
}

} // namespace

// Without a player of its own the object uses the shared one, so its stopAll() also silences what
// others play there.
FlashcardSounds::FlashcardSounds(QuarnContext& context, Caller call, std::shared_ptr<SoundPlayer> player,
                                 QObject* parent)
    : QObject(parent), m_context(context), m_call(std::move(call)),
      m_player(player ? std::move(player) : SoundPlayer::instance()) {}

FlashcardSounds::~FlashcardSounds() { dispose(); }

void FlashcardSounds::listen() {
    // A second registration would handle each arriving recording twice.
    if (m_listener.isActive())
        return;
    m_listener = m_context.addTypedListener<client::BinaryDataEvent>(
        client::BinaryDataEvent::SOUND, [this](client::BinaryDataEvent& event) { recordingArrived(event.binaryData()); });
}

// The listener and the callbacks of the bound commands capture this, so both are dropped before
// the object goes. A later listen() registers again.
void FlashcardSounds::dispose() {
    m_listener.remove();
    m_commands.cancelAll();
    m_playAsSoonAsQuestionIsVisible = false;
    m_playAsSoonAsAnswerIsVisible = false;
}

QString FlashcardSounds::recordingLink(const client::Question& side) const {
    return m_playExample ? side.audio : side.audioText;
}

// A side in FROM_LANG needs the autoplayNative() setting as well as learnPlay. If FROM_LANG were
// "pl", an "en" side would play with learnPlay alone.
bool FlashcardSounds::autoplays(const client::Question& side, bool learnPlay) {
    return learnPlay && (LearningSettings::autoplayNative() || side.meta.lang != BrandProperties::FROM_LANG);
}

QString FlashcardSounds::pictureLink(const client::Question& side) {
    // A side whose picture map held one size has only its list-size address.
    return side.image.isEmpty() ? side.smallImage() : side.image;
}

// A recording may come back under its encoded address: the link "a b.mp3" matches "a b.mp3" and
// "a%20b.mp3". An empty link matches nothing, so a side without a recording never takes one.
bool FlashcardSounds::linksMatch(const QString& delivered, const QString& link) {
    return !link.isEmpty() && (delivered == link || delivered == client::encodeURI(link));
}

void FlashcardSounds::newFlashcard(const client::Flashcard& shown, QuizViewData& session, bool learnPlay) {
    stopAll();
    // The old commands go before the new requests are made, because request() binds its commands
    // to the same m_commands.
    m_commands.cancelAll();
    m_shown = shown;
    m_answerVisible = false;
    const QString answerLink = recordingLink(shown.answer);
    const QString questionLink = recordingLink(shown.question);
    // The flags are set before the requests below, so that a recording finds its flag ready
    // whenever it arrives. Nothing plays from this method; playing waits for sideShown() or
    // recordingArrived().
    m_playAsSoonAsAnswerIsVisible = autoplays(shown.answer, learnPlay) && !answerLink.isEmpty();
    m_playAsSoonAsQuestionIsVisible = autoplays(shown.question, learnPlay) && !questionLink.isEmpty();

    m_answerSound.reset();
    if (session.answerSound) {
        m_answerSound = std::move(session.answerSound);
        // A moved-from optional still counts as holding a value, so it is reset; otherwise the
        // next flashcard would take an emptied recording from the session.
        session.answerSound.reset();
    } else if (m_playAsSoonAsAnswerIsVisible) {
        request(answerLink, Load::Autoplay);
    }
    m_questionSound.reset();
    if (session.questionSound) {
        m_questionSound = std::move(session.questionSound);
        session.questionSound.reset();
    } else if (m_playAsSoonAsQuestionIsVisible) {
        request(questionLink, Load::Autoplay);
    }
    prefetch(shown, session, learnPlay);
}

void FlashcardSounds::clearFlashcard() {
    stopAll();
    m_commands.cancelAll();
    m_shown.reset();
    m_questionSound.reset();
    m_answerSound.reset();
    m_playAsSoonAsQuestionIsVisible = false;
    m_playAsSoonAsAnswerIsVisible = false;
    updatePlayButton();
}

// Turning the flashcard back and forth does not repeat the recording, since the flag is cleared at
// the first play. A side whose recording is still loading keeps its flag for recordingArrived().
void FlashcardSounds::sideShown(bool answerVisible) {
    m_answerVisible = answerVisible;
    updatePlayButton();
    if (answerVisible && m_answerSound && m_playAsSoonAsAnswerIsVisible) {
        m_playAsSoonAsAnswerIsVisible = false;
        play(*m_answerSound);
    } else if (!answerVisible && m_questionSound && m_playAsSoonAsQuestionIsVisible) {
        m_playAsSoonAsQuestionIsVisible = false;
        play(*m_questionSound);
    }
}

// The listener and the callback added in request() both lead here, so one recording may arrive
// twice; the cleared flag keeps the second from starting it again. A late recording of an earlier
// flashcard matches neither link and is dropped.
void FlashcardSounds::recordingArrived(const client::BinaryData& data) {
    if (data.byteArray.isEmpty() || !m_shown)
        return;
    const QString answerLink = recordingLink(m_shown->answer);
    const QString questionLink = recordingLink(m_shown->question);
    if (answerLink.isEmpty() && questionLink.isEmpty())
        return;
    if (linksMatch(data.link, answerLink)) {
        m_answerSound = data;
        // If the answer's recording comes while the question is visible, it is only kept; the flag
        // stays set and sideShown(true) plays it.
        if (m_answerVisible && m_playAsSoonAsAnswerIsVisible) {
            m_playAsSoonAsAnswerIsVisible = false;
            play(data);
        }
    } else if (linksMatch(data.link, questionLink)) {
        m_questionSound = data;
        if (!m_answerVisible && m_playAsSoonAsQuestionIsVisible) {
            m_playAsSoonAsQuestionIsVisible = false;
            play(data);
        }
    }
}

void FlashcardSounds::play(const client::BinaryData& data) {
    if (!m_shown)
        return;
    // A recording taken from the session was not compared with the links of this flashcard, so the
    // check is made here, before the player is stopped.
    if (!linksMatch(data.link, recordingLink(m_shown->answer)) && !linksMatch(data.link, recordingLink(m_shown->question)))
        return;
    m_player->stopAll();
    m_player->play(data.byteArray, data.link);
}

// Depends on the visible side having a link, not on the recording being loaded, as a tap can still
// fetch it.
bool FlashcardSounds::playButtonEnabled() const {
    if (!m_shown)
        return false;
    return !recordingLink(m_answerVisible ? m_shown->answer : m_shown->question).isEmpty();
}

void FlashcardSounds::updatePlayButton() {
    const bool enabled = playButtonEnabled();
    if (m_lastButton == enabled)
        return;
    m_lastButton = enabled;
    emit playButtonChanged(enabled);
}

void FlashcardSounds::playButtonTapped() {
    if (!m_shown)
        return;
    const std::optional<client::BinaryData>& loaded = m_answerVisible ? m_answerSound : m_questionSound;
    if (loaded) {
        play(*loaded);
        return;
    }
    // With nothing loaded, the tap sets the visible side's flag and asks for the recording, and
    // recordingArrived() plays it. If the user turns the flashcard meanwhile, it waits until that
    // side is visible again.
    const QString link = recordingLink(m_answerVisible ? m_shown->answer : m_shown->question);
    if (link.isEmpty())
        return;
    (m_answerVisible ? m_playAsSoonAsAnswerIsVisible : m_playAsSoonAsQuestionIsVisible) = true;
    request(link, Load::OnDemand);
}

// Copies the recordings and keeps its own, so the next newFlashcard() over this session finds them
// there and sends no request.
void FlashcardSounds::handOver(QuizViewData& session) const {
    session.answerSound = m_answerSound;
    session.questionSound = m_questionSound;
}

void FlashcardSounds::stopAll() { m_player->stopAll(); }

void FlashcardSounds::request(const QString& link, Load how) {
    if (how == Load::Background) {
        // The separate event type keeps these recordings away from the SOUND listener. The command
        // is not bound to m_commands either, so moving to the next flashcard does not cancel it.
        auto command = std::make_shared<client::BinaryDataCommand>(link, client::BinaryDataEvent::SOUND_IN_BACKGROUND);
        if (!ContextUtils::hasInCache(m_context, *command))
            ContextUtils::callAndStore(command, m_context, client::CallMode::BACKGROUND);
        return;
    }
    auto command = std::make_shared<client::BinaryDataCommand>(link, client::BinaryDataEvent::SOUND);
    // Only a tap gets the message; an autoplay request goes on without one, since the user did not
    // ask for it.
    if (how == Load::OnDemand && !m_context.hasNetConnection() && !ContextUtils::hasInCache(m_context, *command)) {
        if (auto* native = NativeUtilFactory::instance())
            native->toast(Locale::getString(QStringLiteral("sound_unavailable_offline")));
        return;
    }
    command->addCallback([this](client::BinaryDataEvent& event) { recordingArrived(event.binaryData()); });
    // Bound so that newFlashcard(), clearFlashcard() and dispose() can cancel it.
    m_commands.bind(command);
    ContextUtils::fromCacheOrCallAndStore(m_context, command,
                                          how == Load::OnDemand ? client::CallMode::REQUIRED : client::CallMode::OPTIONAL);
}

// Whether the following sides will play is judged by the languages of the flashcard now shown.
// Pictures are handled offline too, because cached ones can still be decoded; recordings are only
// fetched into the cache, which needs the network.
void FlashcardSounds::prefetch(const client::Flashcard& shown, const QuizViewData& session, bool learnPlay) {
    const bool online = m_context.hasNetConnection();
    const bool questionPlays = autoplays(shown.question, learnPlay);
    const bool answerPlays = autoplays(shown.answer, learnPlay);
    for (client::Flashcard next : session.getForwardFlashcards(MAX_FETCHED_IMAGES)) {
        // The next flashcards come up the way this one is shown.
        if (session.switched)
            next = client::MiraboUtil::switchFlashcard(next);
        prefetchPicture(pictureLink(next.question), session.pictures);
        prefetchPicture(pictureLink(next.answer), session.pictures);
        if (!online)
            continue;
        if (questionPlays && !recordingLink(next.question).isEmpty())
            request(recordingLink(next.question), Load::Background);
        if (answerPlays && !recordingLink(next.answer).isEmpty())
            request(recordingLink(next.answer), Load::Background);
    }
}

// A picture already in memory needs nothing, a cached one is queued for decoding, and another is
// fetched if there is a network. Without a memory, a cached picture is left as it is.
void FlashcardSounds::prefetchPicture(const QString& link, const std::shared_ptr<PictureMemory>& memory) {
    if (link.isEmpty())
        return;
    auto image = std::make_shared<client::LoadImage>(link, client::LoadImageEvent::IMAGE_IN_BACKGROUND);
    if (memory && memory->contains(image->link()))
        return;
    logger()->debug("forward image: {0}", link);
    if (ContextUtils::hasInCache(m_context, *image)) {
        if (!memory)
            return;
        // Only the first entry starts the timer: three cached pictures queued in one go lead to
        // one decodeAhead() call that takes all three. Decoding thus waits for the event loop and
        // does not delay the flashcard being shown.
        if (m_toDecode.isEmpty())
            QTimer::singleShot(0, this, &FlashcardSounds::decodeAhead);
        m_toDecode.append({link, memory});
        return;
    }
    if (!m_context.hasNetConnection())
        return;
    if (memory) {
        // The callback holds the memory weakly and does not capture this, so a late reply neither
        // keeps the memory alive nor depends on this object.
        image->addCallback([kept = std::weak_ptr<PictureMemory>(memory)](client::LoadImageEvent& event) {
            if (const auto m = kept.lock())
                m->keep(event.imageData().link, event.imageData().bitmapData);
        });
    }
    hand(std::make_shared<client::CommandCachingWrapper>(image, true, true), client::CallMode::BACKGROUND);
}

void FlashcardSounds::decodeAhead() {
    // The list is emptied before the work, so a picture queued from now on starts a new timer.
    const auto pending = std::exchange(m_toDecode, {});
    for (const auto& [link, memory] : pending) {
        const auto kept = memory.lock();
        if (!kept)
            continue;
        client::LoadImage image(link, client::LoadImageEvent::IMAGE_IN_BACKGROUND);
        // The picture may have been kept since it was queued, for instance by an earlier entry
        // with the same link.
        if (kept->contains(image.link()))
            continue;
        const QVariant value = ContextUtils::cache(m_context)->get(image);
        // The entry may have left the cache since it was queued; a value that is no ImageData is
        // skipped.
        if (value.canConvert<client::ImageData>()) {
            const client::ImageData data = value.value<client::ImageData>();
            kept->keep(image.link(), data.bitmapData);
        }
    }
}

// A Caller given to the constructor takes the picture requests in place of the context; the
// recordings in request() go through ContextUtils and do not pass here.
void FlashcardSounds::hand(const client::CommandPtr& command, unsigned mode) {
    if (m_call)
        m_call(command, mode);
    else
        m_context.call(command, mode);
}

} // namespace app
