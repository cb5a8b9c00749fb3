/*
 * Provides the two browsing buttons and sets their state anew from the session on each commit. The
 * back button calls previousHandler(), while the next button is the base's main button restyled.
 */
#include "app/views/learn/controls/LookingControls.h"

#include "platform/ui/Button.h"

namespace app {

LookingControls::LookingControls(QWidget* parent) : BasicQuizControls(parent) {
    setPreferredMinimumWidth(mainButton(), 200);
    m_prev = makeButton(LABEL_BACK(), QStringLiteral("grayButton2 quizFont"), 200);
    m_prev->setObjectName(QStringLiteral("prevButton"));
    connect(m_prev, &platform::ui::Button::clicked, this, [this] { previousHandler(); });
    invalidateProperties();
}

void LookingControls::commitProperties() {
    BasicQuizControls::commitProperties();
    platform::ui::Button* main = mainButton();
    // Set after the base's commit, so that the grey style and the fixed label win over what the
    // base chose.
    main->setStyleName(QStringLiteral("grayButton2 quizFont"));
    setPreferredMinimumWidth(main, 200);
    main->setText(LABEL_NEXT());
    const QuizSessionInfo* session = quizData();
    // Without a session both buttons stay enabled.
    main->setEnabled(!(session && session->isLastFlashcard() && hasBeenAnswered()));
    m_prev->setVisible(true);
    m_prev->setEnabled(!(session && session->isFirstFlashcard()));
}

void LookingControls::layoutContents(int width, int) { layoutTwoButtons(m_prev, mainButton(), width); }

} // namespace app
