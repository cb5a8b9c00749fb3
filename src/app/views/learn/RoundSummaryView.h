#pragma once

#include "app/learning/RoundSummaryViewData.h"
#include "app/views/MiraboViewBase.h"

#include <QList>

class QLabel;

namespace platform::ui {
class Button;
}

namespace app {

// The end of a round: the round's right and wrong shares, the session's progress and one button
// that starts the next round in the same mode or, when everything is learned, ends the session
// and shows the screen that started it again. Its data is a RoundSummaryViewData.
class RoundSummaryView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit RoundSummaryView(QWidget* parent = nullptr);

    std::shared_ptr<RoundSummaryViewData> summary() const { return m_summary; }
    // The session's share learned so far, as the progress line shows it.
    QString progressInfo() const;

    QLabel* titleLabel() const { return m_labels.at(0); }
    QLabel* correctLabel() const { return m_labels.at(1); }
    QLabel* wrongLabel() const { return m_labels.at(3); }
    QLabel* progressLabel() const { return m_labels.at(5); }
    QLabel* countsLabel() const { return m_labels.at(6); }
    QLabel* closingLabel() const { return m_labels.at(7); }
    const QList<QLabel*>& labels() const { return m_labels; }
    QWidget* backgroundRect() const { return m_background; }
    QWidget* mainContainer() const { return m_container; }
    platform::ui::Button* nextRound() const { return m_next; }

    void nextRoundTapped();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill();
    void layoutParts();

    std::shared_ptr<RoundSummaryViewData> m_summary;
    QWidget* m_background = nullptr;
    QWidget* m_container = nullptr;
    QList<QLabel*> m_labels;
    platform::ui::Button* m_next = nullptr;
    bool m_done = false; // the button was used
};

} // namespace app
