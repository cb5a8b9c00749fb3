#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace app {

// The small round pop-up of one dictation: the microphone lit by the sound level while
// recording, a spinner while the service recognises, then a success or failure mark, after which
// it closes by itself. A tap on it stops the recording (the recorder listens for taps once its
// signal sound has ended). One pop-up serves one recording.
class MicCallout : public QObject {
    Q_OBJECT
public:
    enum class State { Recording = 0, Recognizing = 1, Done = 2 };
    static constexpr int CLOSE_DELAY_MS = 500;
    static constexpr int START_LEVEL = 50;

    explicit MicCallout(QObject* parent = nullptr);
    ~MicCallout() override;

    // Opens anchored at owner (which may be none in tests) in the recording state.
    void open(QWidget* owner, bool modal);
    void close();
    bool isOpen() const { return m_open; }
    bool isModal() const { return m_modal; }
    QWidget* owner() const { return m_owner; }
    // The pop-up on screen; none when opened without an owner.
    QWidget* view() const { return m_view.get(); }

    State state() const { return m_state; }
    bool recording() const { return m_state == State::Recording; }
    bool recognizing() const { return m_state == State::Recognizing; }
    bool done() const { return m_state == State::Done; }

    int activityLevel() const { return m_activityLevel; }
    void setActivityLevel(int level);

    void setRecognizing();
    bool recognitionSuccessful() const { return m_recognitionSuccessful; }
    // Ends the pop-up: done, with the mark of the outcome, closing CLOSE_DELAY_MS later.
    void setRecognitionSuccessful(bool successful);

    // A tap on the pop-up (the view calls it on a press).
    void tap() { emit tapped(); }
    // BACK while it shows: the recorder drops what it was doing, and the pop-up closes at once.
    void cancel();

signals:
    void tapped();
    void canceled();
    // Something the view shows changed: the state, the level or the outcome.
    void changed();
    void opened();
    void closed();

private:
    State m_state = State::Recording;
    int m_activityLevel = START_LEVEL;
    bool m_recognitionSuccessful = false;
    bool m_open = false;
    bool m_modal = false;
    QPointer<QWidget> m_owner;
    QTimer m_closeTimer;
    std::unique_ptr<QWidget> m_view; // on screen while open with an owner
};

} // namespace app
