#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QAudioFormat;
class QAudioOutput;
class QAudioSink;
class QBuffer;
class QMediaPlayer;
class QTemporaryFile;
class QThread;

namespace app {

// Plays recordings held in memory, one at a time.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Stops what plays, then plays the bytes from their start. A recording that cannot be decoded,
    // or a device without sound output, plays nothing; nothing is reported back.
    virtual void play(const QByteArray& bytes, const QString& link) = 0;
    virtual void stopAll() = 0;

    // The application's player (a MemorySoundPlayer made at first use); tests put their own.
    static std::shared_ptr<SoundPlayer> instance();
    static void setInstance(std::shared_ptr<SoundPlayer> player);
};

// Picks Qt Multimedia's FFmpeg backend unless QT_MEDIA_BACKEND already names one: Debian's
// GStreamer backend without GStreamer's plugins can block for good while it opens an audio
// output. Runs before anything of Qt Multimedia is used (the application calls it before its
// application object exists).
void selectMediaBackend();

// Plays the bytes on the default audio output: RIFF WAVE PCM straight from its samples on a
// QAudioSink, anything else through QMediaPlayer. The player and its output
// live on a thread of their own and get their commands posted: opening an audio device can block
// (a sound server that does not answer, a backend waiting on its device), and it must never block
// the window. A command that was overtaken while the thread was busy is skipped.
class MemorySoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit MemorySoundPlayer(QObject* parent = nullptr);
    ~MemorySoundPlayer() override;

    void play(const QByteArray& bytes, const QString& link) override;
    void stopAll() override;

signals:
    // From the event loop of this object's thread: a recording began to play on the output, and
    // one played to its end.
    void started(const QString& link);
    void finished(const QString& link);

private:
    QThread* m_thread = nullptr;
    class SoundPlayerWorker* m_worker = nullptr;
    // The latest command; the thread skips older ones.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
};

// The part of MemorySoundPlayer that lives on its thread.
class SoundPlayerWorker final : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayerWorker(std::shared_ptr<std::atomic<quint64>> latest);
    ~SoundPlayerWorker() override;

    void play(quint64 command, const QByteArray& bytes, const QString& link);
    void stop(quint64 command);

signals:
    void started(const QString& link);
    void finished(const QString& link);
    void noOutput(const QString& link);
    void failed(const QString& message, const QString& link, qsizetype length);

private:
    bool overtaken(quint64 command) const { return command != m_latest->load(); }
    void release();
    void playWave(const QByteArray& bytes, qsizetype offset, qsizetype size, const QAudioFormat& format,
                  const QString& link);
    void playMedia(const QByteArray& bytes, const QString& link);

    std::shared_ptr<std::atomic<quint64>> m_latest;
    // WAVE PCM: the samples and the sink that plays them.
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_samples;
    // Anything else: QMediaPlayer.
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    // The recording being played, in an owner-only file of its own while it plays.
    std::unique_ptr<QTemporaryFile> m_file;
};

} // namespace app
