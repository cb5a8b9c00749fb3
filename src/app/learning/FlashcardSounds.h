#pragma once

#include "app/learning/QuizViewData.h"
#include "client/api/CommandScope.h"
#include "client/api/ICommand.h"
#include "client/model/BinaryData.h"
#include "client/model/Flashcard.h"
#include "platform/events/EventDispatcher.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace app {

class QuarnContext;
class SoundPlayer;

// The recordings of the flashcard a quiz screen shows, and what it fetches ahead. A side plays by
// itself when it becomes visible if the settings ask for it, and on demand from the play button;
// recordings come through the user's response cache, so one heard once plays offline too. While
// online the pictures and the self-playing recordings of the next flashcards of the round are
// fetched in the background; those already in the cache are decoded into the session's picture
// memory after the flashcard is on screen, so that the next ones show without a cache read. The screen tells it which side the face shows; it holds recordings
// of the flashcard shown only.
class FlashcardSounds : public QObject {
    Q_OBJECT
public:
    // Flashcards ahead whose pictures and recordings are fetched.
    static constexpr int MAX_FETCHED_IMAGES = 3;

    // How the screen hands a command over (its own call, tied to the screen); the context's call
    // when none is given.
    using Caller = std::function<void(const client::CommandPtr&, unsigned mode)>;

    // The player is SoundPlayer::instance() when none is given.
    explicit FlashcardSounds(QuarnContext& context, Caller call = {}, std::shared_ptr<SoundPlayer> player = {},
                             QObject* parent = nullptr);
    ~FlashcardSounds() override;

    // "play_example": the recording with the example ("audio") or of the text alone ("audioText").
    void setPlayExample(bool playExample) { m_playExample = playExample; }
    bool playExample() const { return m_playExample; }

    // Hears every recording delivered through the context ("binarySound") until dispose().
    void listen();
    // The screen goes: both pending plays dropped, no more listening, no callback will run.
    void dispose();

    // A flashcard is shown, question side up: sounds stop, the self-playing sides are requested
    // (or taken over from the session), and the next flashcards fetched ahead.
    void newFlashcard(const client::Flashcard& shown, QuizViewData& session, bool learnPlay);
    // No flashcard is shown (the end of the round).
    void clearFlashcard();
    // The face shows a side (after a change of flashcard, a reveal or a turn).
    void sideShown(bool answerVisible);
    // A recording arrived (callback or context listener; running twice changes nothing more).
    void recordingArrived(const client::BinaryData& data);

    // The play button acts on the side the face shows.
    bool playButtonEnabled() const;
    void playButtonTapped();

    // Hands the loaded recordings to the session for the next mode screen.
    void handOver(QuizViewData& session) const;
    void stopAll();

    // The recording link of a side under "play_example"; empty when it has none.
    QString recordingLink(const client::Question& side) const;
    // "learn_play", and "learn_play_native" or a side in another language than the learner's.
    static bool autoplays(const client::Question& side, bool learnPlay);
    // The picture a side shows: its full-size address, else its list-size one.
    static QString pictureLink(const client::Question& side);
    // A delivered link (URI-encoded as requested) against a link as the flashcard holds it.
    static bool linksMatch(const QString& delivered, const QString& link);

    const std::optional<client::BinaryData>& questionSound() const { return m_questionSound; }
    const std::optional<client::BinaryData>& answerSound() const { return m_answerSound; }
    bool questionPlayPending() const { return m_playAsSoonAsQuestionIsVisible; }
    bool answerPlayPending() const { return m_playAsSoonAsAnswerIsVisible; }
    bool answerVisible() const { return m_answerVisible; }

signals:
    void playButtonChanged(bool enabled);

private:
    enum class Load { Autoplay, OnDemand, Background };
    void request(const QString& link, Load how);
    void prefetch(const client::Flashcard& shown, const QuizViewData& session, bool learnPlay);
    void prefetchPicture(const QString& link, const std::shared_ptr<PictureMemory>& memory);
    void decodeAhead();
    void play(const client::BinaryData& data);
    void updatePlayButton();
    void hand(const client::CommandPtr& command, unsigned mode);

    QuarnContext& m_context;
    Caller m_call;
    std::shared_ptr<SoundPlayer> m_player;
    client::CommandScope m_commands;
    platform::ListenerHandle m_listener;

    std::optional<client::Flashcard> m_shown;
    std::optional<client::BinaryData> m_questionSound;
    std::optional<client::BinaryData> m_answerSound;
    bool m_playAsSoonAsQuestionIsVisible = false;
    bool m_playAsSoonAsAnswerIsVisible = false;
    bool m_playExample = true;
    bool m_answerVisible = false;
    std::optional<bool> m_lastButton;
    // Pictures in the response cache to decode into the session's memory once the step is done.
    QList<std::pair<QString, std::weak_ptr<PictureMemory>>> m_toDecode;
};

} // namespace app
