/*
 * Holds the state of the dictation pop-up and announces each change by signal, while a separate
 * view, created only when there is an owner, does the drawing. An outcome starts the one-shot
 * timer that leads to close().
 */
#include "app/comps/speech/MicCallout.h"

#include "app/comps/speech/MicCalloutView.h"

namespace app {

MicCallout::MicCallout(QObject* parent) : QObject(parent) {
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(CLOSE_DELAY_MS);
    connect(&m_closeTimer, &QTimer::timeout, this, &MicCallout::close);
}

MicCallout::~MicCallout() = default;

void MicCallout::open(QWidget* owner, bool modal) {
    m_owner = owner;
    m_modal = modal;
    m_state = State::Recording;
    m_open = true;
    if (owner)
        m_view = std::make_unique<MicCalloutView>(*this, owner);
    emit opened();
    emit changed();
}

void MicCallout::close() {
    m_closeTimer.stop();
    if (!m_open)
        return;
    m_open = false;
    if (m_view) {
        m_view->hide();
        m_view.release()->deleteLater(); // a close may come from the view's own press
    }
    emit closed();
}

void MicCallout::cancel() {
    if (!m_open)
        return;
    // Listeners hear of the cancel while the pop-up is still open. One of them may close it
    // itself; the close() below then returns at its m_open check.
    emit canceled();
    close();
}

void MicCallout::setActivityLevel(int level) {
    // An unchanged level emits nothing, which spares listeners needless updates at each tick.
    if (level == m_activityLevel)
        return;
    m_activityLevel = level;
    emit changed();
}

void MicCallout::setRecognizing() {
    m_state = State::Recognizing;
    emit changed();
}

void MicCallout::setRecognitionSuccessful(bool successful) {
    m_state = State::Done;
    m_recognitionSuccessful = successful;
    emit changed();
    m_closeTimer.start();
}

} // namespace app
