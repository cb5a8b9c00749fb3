#include "app/learning/SoundPlayer.h"

#include "platform/logging/Log.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QTemporaryFile>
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

// The kind of recording as the link names it ("mp3"), for the backend; a name of the service's
// choosing never becomes more than a short suffix of letters and digits.
QString recordingSuffix(const QString& link) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(QUrl(link).path()).suffix();
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix.toLower() : QString();
}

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
    const qsizetype length = bytes.size();
    // From a file, not a QBuffer: the FFmpeg backend of Qt 6.4 never frees the reading context it
    // makes for a device (some 32 KiB a recording), and frees the one it opens for a file.
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/recording-XXXXXX") + recordingSuffix(link));
    if (!m_file->open() || m_file->write(bytes) != length || !m_file->flush()) {
        emit failed(m_file->errorString(), link, length);
        release();
        return;
    }
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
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
    m_player->setSource(QUrl::fromLocalFile(m_file->fileName()));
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
        m_player->setSource(QUrl());
    }
    m_player.reset();
    m_output.reset();
    m_file.reset();
}

} // namespace app
