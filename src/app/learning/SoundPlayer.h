#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

namespace app {

// Plays compressed recordings held in memory, one at a time.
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

// QMediaPlayer over a QBuffer of the bytes, on the default audio output.
class MemorySoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit MemorySoundPlayer(QObject* parent = nullptr);
    ~MemorySoundPlayer() override;

    void play(const QByteArray& bytes, const QString& link) override;
    void stopAll() override;

    // Whether the machine has an audio output at all.
    static bool hasAudioOutput();

private:
    void release();

    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QBuffer> m_buffer;
};

} // namespace app
