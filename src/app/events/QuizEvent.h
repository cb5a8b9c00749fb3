#pragma once

#include "platform/events/Event.h"

#include <QVariant>

namespace app {

// An event with a data payload: the answers of the learning controls, an item picked in a list,
// a photo, a cancel.
class QuizEvent : public platform::Event {
public:
    static inline const QString SHOW_ANSWER = QStringLiteral("showAnswer");
    static inline const QString RESPOND_TO_FLASHCARD = QStringLiteral("respondToFlashcard");
    static inline const QString NEW_FLASHCARD = QStringLiteral("newQuiz");
    static inline const QString QUIZES_DATA = QStringLiteral("quizesData");
    static inline const QString DATA_EVENT = QStringLiteral("quizDataEvent");
    static inline const QString CAMERA_EVENT = QStringLiteral("cameraEvent");
    static inline const QString CANCELED_EVENT = QStringLiteral("canceledEvent");

    explicit QuizEvent(QString type, QVariant data = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), m_data(std::move(data)) {}

    const QVariant& data() const { return m_data; }
    platform::EventPtr clone() const override { return std::make_shared<QuizEvent>(*this); }

private:
    QVariant m_data;
};

} // namespace app
