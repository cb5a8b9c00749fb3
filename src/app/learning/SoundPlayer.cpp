#include "app/learning/SoundPlayer.h"

#include "platform/logging/Log.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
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

// How long the end of a player waits for its thread; a thread stuck in an audio device is left
// behind rather than waited for.
constexpr int kStopWaitMs = 2000;

} // namespace

void selectMediaBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

std::shared_ptr<SoundPlayer> SoundPlayer::instance() {
    if (!current()) {
        current() = std::make_shared<MemorySoundPlayer>();
        // The player's thread ends while the application object still exists.
        qAddPostRoutine([] { current().reset(); });
    }
    return current();
}

void SoundPlayer::setInstance(std::shared_ptr<SoundPlayer> player) { current() = std::move(player); }

MemorySoundPlayer::MemorySoundPlayer(QObject* parent) : QObject(parent) {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    m_worker = new SoundPlayerWorker(m_latest);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SoundPlayerWorker::started, this, &MemorySoundPlayer::started);
    connect(m_worker, &SoundPlayerWorker::finished, this, &MemorySoundPlayer::finished);
    // Log lines are written on this thread only.
    connect(m_worker, &SoundPlayerWorker::noOutput, this,
            [](const QString& link) { logger()->debug("no sound output, recording skipped: {0}", link); });
    connect(m_worker, &SoundPlayerWorker::failed, this, [](const QString& message, const QString& link, qsizetype length) {
        logger()->debug("load sound problem: {0}", message);
        logger()->debug("load sound length: {0} {1}", link, length);
    });
    m_thread->start();
}

MemorySoundPlayer::~MemorySoundPlayer() {
    ++*m_latest;
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->quit();
    if (m_thread->wait(kStopWaitMs)) {
        delete m_thread;
        return;
    }
    // Stuck in the audio device: the thread and its player are left to the end of the process.
    logger()->warn("The sound output does not answer; its thread is left behind");
}

void MemorySoundPlayer::play(const QByteArray& bytes, const QString& link) {
    const quint64 command = ++*m_latest;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, command, bytes, link] { worker->play(command, bytes, link); },
                              Qt::QueuedConnection);
}

void MemorySoundPlayer::stopAll() {
    const quint64 command = ++*m_latest;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, command] { worker->stop(command); }, Qt::QueuedConnection);
}

SoundPlayerWorker::SoundPlayerWorker(std::shared_ptr<std::atomic<quint64>> latest) : m_latest(std::move(latest)) {}

SoundPlayerWorker::~SoundPlayerWorker() { release(); }

void SoundPlayerWorker::play(quint64 command, const QByteArray& bytes, const QString& link) {
    if (overtaken(command))
        return;
    release();
    if (bytes.isEmpty())
        return;
    // Without an output there is nothing to play on: the session goes on in silence.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        emit noOutput(link);
        return;
    }
    if (overtaken(command))
        return;
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    const qsizetype length = bytes.size();
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this, link, length](QMediaPlayer::Error, const QString& message) { emit failed(message, link, length); });
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this, [this, link](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::PlayingState)
            emit started(link);
    });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this, link](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit finished(link);
    });
    // The link's name tells the backend the kind of recording.
    m_player->setSourceDevice(m_buffer.get(), QUrl(link));
    m_player->play();
}

void SoundPlayerWorker::stop(quint64 command) {
    if (overtaken(command))
        return;
    if (m_player)
        m_player->stop();
    release();
}

void SoundPlayerWorker::release() {
    if (m_player) {
        m_player->disconnect(this);
        m_player->setSourceDevice(nullptr);
    }
    m_player.reset();
    m_output.reset();
    m_buffer.reset();
}

} // namespace app
