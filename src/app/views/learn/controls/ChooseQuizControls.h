#pragma once

#include "app/learning/Random.h"
#include "app/views/learn/controls/ChooseIconItemRenderer.h"
#include "app/views/learn/controls/QuizControls.h"

#include <QSet>

#include <functional>

namespace app {

class EmptyAwareList;

// The controls of multiple choice: up to four answers, the right one among answers of other
// flashcards of the session drawn at random. A tap on a row picks it and reveals: the picked row
// shows its mark, a wrong pick also marks the right row with YES, and "next" shows in green or
// red. A further tap on the list, or "next", sends the answer with the verdict of the pick.
class ChooseQuizControls : public BasicQuizControls {
    Q_OBJECT
public:
    static constexpr int MAX_ITEM = 4;

    explicit ChooseQuizControls(QWidget* parent = nullptr);
    ~ChooseQuizControls() override;

    // The picked row reads as the right answer.
    bool isAnswerCorrect() const override;
    bool vibrateOnError() const override;

    // The draw's random numbers; none: the process's source (Random::source()).
    void setRandomSource(RandomSource random) { m_random = std::move(random); }

    struct Draw {
        QList<client::Flashcard> rows;
        int correctAnswerAt = 0;
    };
    // The rows for the flashcard on the face: at most MAX_ITEM - 1 distractors at distinct
    // positions of the session (while at least MAX_ITEM positions are left to draw from), in
    // the order drawn, exchanged while the session's swap is on, and the current flashcard
    // inserted at a random position among them. No two rows read the same: a flashcard whose
    // answer reads as one already in the rows is passed over, so fewer distinct answers give
    // fewer rows.
    static Draw prepareRandomData(const client::Flashcard& current, const QuizSessionInfo& session,
                                  const RandomSource& random);

    EmptyAwareList* list() const { return m_list; }
    QList<ChoiceRow> rows() const;
    int selectedIndex() const { return m_selected; }
    int correctAnswerAt() const { return m_correctAnswerAt; }
    int listHeight() const { return m_listHeight; }

    // A tap on a row, as the list reports it.
    void tapRow(int row);

protected:
    void newFlashcardHandler(const NewFlashcardData& data) override;
    void commitProperties() override;
    void layoutContents(int width, int height) override;
    int measuredHeight() const override;

private:
    void pick(int row);
    void showRows();
    int preferredListHeight() const;

    EmptyAwareList* m_list;
    ChooseIconItemRenderer m_renderer;
    QList<client::Flashcard> m_rows;
    QSet<int> m_marked;
    bool m_reveal = false;
    int m_selected = -1;
    int m_correctAnswerAt = 0;
    int m_listHeight = 0;
    RandomSource m_random;
};

} // namespace app
