/*
 * Plays one recording at a time from bytes held in memory, through a player shared by the process.
 * Each play first stops and frees the one before, then builds a buffer, an output and a Qt media
 * player that live until the next play, a stop or destruction. A playback error is only logged,
 * and the caller is not told.
 */
#include "app/learning/SoundPlayer.h"

#include "platform/logging/Log.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace app {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn.quiz.QuizViewBase"));
    return log;
}

std::shared_ptr<SoundPlayer>& current() {
    static std::shared_ptr<SoundPlayer> player;
    return player;
}

} // namespace

std::shared_ptr<SoundPlayer> SoundPlayer::instance() {
    // The default player is made on first use; setting an empty one makes the next call here build
    // a new default.
    if (!current())
        current() = std::make_shared<MemorySoundPlayer>();
    return current();
}

void SoundPlayer::setInstance(std::shared_ptr<SoundPlayer> player) { current() = std::move(player); }

MemorySoundPlayer::MemorySoundPlayer(QObject* parent) : QObject(parent) {}

MemorySoundPlayer::~MemorySoundPlayer() { release(); }

bool MemorySoundPlayer::hasAudioOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

void MemorySoundPlayer::play(const QByteArray& bytes, const QString& link) {
    // Runs before the checks below, so an empty recording or a missing output still silences what
    // was playing.
    stopAll();
    if (bytes.isEmpty())
        return;
    // Without an output there is nothing to play on: the session goes on in silence.
    if (!hasAudioOutput()) {
        logger()->debug("no sound output, recording skipped: {0}", link);
        return;
    }
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(bytes);
    // The media player reads from this device while it plays, so the buffer is opened first and
    // kept as a member.
    m_buffer->open(QIODevice::ReadOnly);
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    const qsizetype length = bytes.size();
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [link, length](QMediaPlayer::Error, const QString& message) {
                logger()->debug("load sound problem: {0}", message);
                logger()->debug("load sound length: {0} {1}", link, length);
            });
    // The link's name tells the backend the kind of recording.
    m_player->setSourceDevice(m_buffer.get(), QUrl(link));
    m_player->play();
}

void MemorySoundPlayer::stopAll() {
    if (m_player)
        m_player->stop();
    release();
}

void MemorySoundPlayer::release() {
    if (m_player) {
        // Disconnecting first keeps errors raised during the teardown out of the log.
        m_player->disconnect(this);
        m_player->setSourceDevice(nullptr);
    }
    // The player goes first because it holds plain pointers to the output and the buffer and owns
    // neither.
    m_player.reset();
    m_output.reset();
    m_buffer.reset();
}

} // namespace app
