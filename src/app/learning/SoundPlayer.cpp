#include "app/learning/SoundPlayer.h"

#include "platform/logging/Log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QtEndian>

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

// What the bytes of a recording are: RIFF WAVE with samples the sound output takes as they are,
// a broken WAVE file, or something for QMediaPlayer (compressed, or a WAVE of a compressed kind).
struct Wave {
    enum Kind { Other, Pcm, Malformed } kind = Other;
    QAudioFormat format;
    qsizetype offset = 0;
    qsizetype size = 0;
    QString problem;
};

quint16 u16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 u32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

// Every size and offset is checked against the bytes there are before it is used: the bytes come
// from the service.
Wave readWave(const QByteArray& bytes) {
    Wave wave;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wave;
    const auto broken = [&wave](const char* why) {
        wave.kind = Wave::Malformed;
        wave.problem = QStringLiteral("broken WAVE recording: ") + QLatin1String(why);
        return wave;
    };
    const qint64 end = 8 + qint64(u32(bytes, 4));
    if (end > bytes.size())
        return broken("shorter than its RIFF header says");
    quint16 tag = 0, channels = 0, align = 0, bits = 0;
    quint32 rate = 0;
    bool format = false, data = false;
    qint64 at = 12;
    while (at + 8 <= end) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = u32(bytes, at + 4);
        at += 8;
        if (size > end - at)
            return broken("a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16)
                return broken("the format chunk is too short");
            tag = u16(bytes, at);
            channels = u16(bytes, at + 2);
            rate = u32(bytes, at + 4);
            align = u16(bytes, at + 12);
            bits = u16(bytes, at + 14);
            // WAVE_FORMAT_EXTENSIBLE names its kind in the first two bytes of its sub-format.
            if (tag == 0xFFFE && size >= 40)
                tag = u16(bytes, at + 24);
            format = true;
        } else if (id == "data") {
            if (!format)
                return broken("the samples come before their format");
            wave.offset = qsizetype(at);
            wave.size = qsizetype(size);
            data = true;
            break;
        }
        at += size + (size & 1);
    }
    if (!format)
        return broken("no format chunk");
    if (!data)
        return broken("no data chunk");
    QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
    if (tag == 1 && bits == 8)
        sample = QAudioFormat::UInt8;
    else if (tag == 1 && bits == 16)
        sample = QAudioFormat::Int16;
    else if (tag == 1 && bits == 32)
        sample = QAudioFormat::Int32;
    else if (tag == 3 && bits == 32)
        sample = QAudioFormat::Float;
    // Other sample sizes and compressed kinds are QMediaPlayer's.
    if (sample == QAudioFormat::Unknown)
        return Wave{};
    if (channels < 1 || channels > 8)
        return broken("unsupported channel count");
    if (rate < 1000 || rate > 384000)
        return broken("unsupported sample rate");
    if (align != channels * (bits / 8))
        return broken("the block size does not match the samples");
    // A partial frame at the end is left out.
    wave.size -= wave.size % align;
    if (wave.size == 0)
        return broken("no samples");
    wave.format.setSampleFormat(sample);
    wave.format.setChannelCount(channels);
    wave.format.setSampleRate(int(rate));
    wave.kind = Wave::Pcm;
    return wave;
}

QString sinkProblem(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the sound output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the sound output failed while playing");
    default:
        return QStringLiteral("the sound output stopped working");
    }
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
    const Wave wave = readWave(bytes);
    if (wave.kind == Wave::Malformed) {
        emit failed(wave.problem, link, bytes.size());
        return;
    }
    // Without an output there is nothing to play on: the session goes on in silence.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        emit noOutput(link);
        return;
    }
    if (overtaken(command))
        return;
    // An output that does not take the samples as they are gets them through the media player,
    // which converts them.
    if (wave.kind == Wave::Pcm && QMediaDevices::defaultAudioOutput().isFormatSupported(wave.format))
        playWave(bytes, wave.offset, wave.size, wave.format, link);
    else
        playMedia(bytes, link);
}

// WAVE PCM needs no decoder: its samples go to the output as they are. (Qt 6.4's FFmpeg backend
// loses the options of every decoder it opens.)
void SoundPlayerWorker::playWave(const QByteArray& bytes, qsizetype offset, qsizetype size, const QAudioFormat& format,
                                 const QString& link) {
    const qsizetype length = bytes.size();
    m_samples = std::make_unique<QBuffer>();
    m_samples->setData(bytes.mid(offset, size));
    m_samples->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    auto* sink = m_sink.get();
    struct Progress {
        bool playing = false;
        bool over = false;
    };
    auto progress = std::make_shared<Progress>();
    // Reported once; the sink goes at the next turn of the event loop, never inside its own signal.
    const auto over = [this, sink, progress] {
        progress->over = true;
        sink->disconnect(this);
        QMetaObject::invokeMethod(
            this, [this, gone = QPointer<QAudioSink>(sink)] {
                if (gone && m_sink.get() == gone)
                    release();
            },
            Qt::QueuedConnection);
    };
    connect(sink, &QAudioSink::stateChanged, this, [this, sink, link, length, progress, over](QAudio::State state) {
        if (state == QAudio::ActiveState && !progress->playing) {
            progress->playing = true;
            emit started(link);
        } else if (state == QAudio::IdleState) {
            // The samples ran out: played to the end.
            if (!progress->playing)
                emit started(link);
            over();
            emit finished(link);
        } else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
            over();
            emit failed(sinkProblem(sink->error()), link, length);
        }
    });
    sink->start(m_samples.get());
    // An output that could not be opened may say so without a change of state.
    if (!progress->over && sink->state() == QAudio::StoppedState && sink->error() != QAudio::NoError) {
        over();
        emit failed(sinkProblem(sink->error()), link, length);
    }
}

void SoundPlayerWorker::playMedia(const QByteArray& bytes, const QString& link) {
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
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
    m_sink.reset();
    m_samples.reset();
    if (m_player) {
        m_player->disconnect(this);
        m_player->setSource(QUrl());
    }
    m_player.reset();
    m_output.reset();
    m_file.reset();
}

} // namespace app
