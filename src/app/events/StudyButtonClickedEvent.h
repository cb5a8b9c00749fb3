#pragma once

#include "platform/events/Event.h"

#include <QVariant>

namespace app {

// A tap on a learn, folder, lesson or flashcard row, bubbling up to the screen with the row's item
// (a Folder, a Set or a Flashcard).
class StudyButtonClickedEvent : public platform::Event {
public:
    static inline const QString FOLDER = QStringLiteral("studyButtonFolder");
    static inline const QString LIST_SETS_IN_FOLDER = QStringLiteral("listFolderSets");
    static inline const QString SET = QStringLiteral("studyButtonSet");
    static inline const QString SET_LEARN = QStringLiteral("studyButtonSetLearn");
    static inline const QString EDIT_FLASHCARD = QStringLiteral("editFlashcard");

    StudyButtonClickedEvent(QString type, QVariant element)
        : Event(std::move(type), true, false), m_element(std::move(element)) {}

    const QVariant& element() const { return m_element; }

    platform::EventPtr clone() const override { return std::make_shared<StudyButtonClickedEvent>(*this); }

private:
    QVariant m_element;
};

} // namespace app
