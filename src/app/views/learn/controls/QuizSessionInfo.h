#pragma once

#include "app/learning/QuizViewData.h"
#include "client/model/Flashcard.h"

#include <memory>

namespace app {

// What the answer controls read of the learning session they serve. The session state
// implements it (or the screen hands over an adapter to it).
class QuizSessionInfo {
public:
    virtual ~QuizSessionInfo() = default;
    // Every flashcard of the session in session order, as loaded (never exchanged).
    virtual qsizetype flashcardCount() const = 0;
    virtual const client::Flashcard& flashcardAt(qsizetype position) const = 0;
    // Question and answer are exchanged for this session.
    virtual bool switched() const = 0;
    // The flashcard shown is the first, or the last, of the round.
    virtual bool isFirstFlashcard() const = 0;
    virtual bool isLastFlashcard() const = 0;
};

// The session state as the controls read it.
class QuizViewDataSession : public QuizSessionInfo {
public:
    explicit QuizViewDataSession(std::shared_ptr<const QuizViewData> session) : m_session(std::move(session)) {}
    qsizetype flashcardCount() const override { return m_session->flashcards().size(); }
    const client::Flashcard& flashcardAt(qsizetype position) const override {
        return m_session->flashcards().at(position);
    }
    bool switched() const override { return m_session->switched; }
    bool isFirstFlashcard() const override { return m_session->isFirstFlashcard(); }
    bool isLastFlashcard() const override { return m_session->isLastFlashcard(); }

private:
    std::shared_ptr<const QuizViewData> m_session;
};

} // namespace app
