#pragma once

#include "app/learning/FlashcardSounds.h"
#include "app/learning/QuizViewData.h"
#include "app/utils/SizeUtil.h"
#include "app/views/MiraboViewBase.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QTouchEvent;

namespace platform::ui {
class Button;
class Label;
class ViewMenu;
} // namespace platform::ui

namespace app {

class ProgressBar;
class QuestionComp;
class QuizControls;
struct QuizAnswerData;

// What a mode screen gives the quiz screen.
struct QuizMode {
    int number = 0;      // 0 browsing ... 4 typing, as in QuarnViews::getViewForMode
    QString nameKey;     // text key of the mode's name
    QString answerCode;  // the LearnMode code its answers carry
    std::function<QuizControls*()> makeControls;
};

// The common screen of the five learning modes: the flashcard face with the mode's answer
// controls below it and, above it, the round label, the progress bar, the lesson's name, a play
// button and a menu button. Every answer the controls judge is queued for the service before
// anything else happens; the session records it and the next flashcard follows on the next turn
// of the loop. At the end of a round the screen replaces itself by the round summary. From the
// options menu the learner changes the mode, exchanges question and answer or reports the
// flashcard. Its navigation data is the session (std::shared_ptr<QuizViewData>).
class QuizViewBase : public MiraboViewBase {
    Q_OBJECT
public:
    // The menu's items: exchange, report, three fillers, then the five modes.
    static constexpr int MENU_SWAP = 0;
    static constexpr int MENU_REPORT = 1;
    static constexpr int MENU_FIRST_MODE = 5;
    static constexpr int MODE_COUNT = 5;

    QuizViewBase(QuizMode mode, QWidget* parent = nullptr);
    ~QuizViewBase() override;

    // The mode's properties.
    QString headerLabelText() const;
    Picture headerIconSource() const;
    const QString& learningMode() const { return m_mode.answerCode; }
    int modeNumber() const { return m_mode.number; }
    // The class name without namespace: the screen's name in the registry.
    QString viewClass() const;

    std::shared_ptr<QuizViewData> session() const { return m_session; }
    const std::optional<client::Flashcard>& currentFlashcard() const { return m_currentFlashcard; }
    bool answerRevealed() const { return m_answerRevealed; }
    bool showsToast() const { return m_showToast; }

    QLabel* questionNoLabel() const { return m_roundLabel; }
    platform::ui::Label* setLabel() const { return m_setLabel; }
    ProgressBar* progressBar() const { return m_progress; }
    platform::ui::Button* playButton() const { return m_play; }
    platform::ui::Button* menuButton() const { return m_menuButton; }
    QLabel* modeImage() const { return m_modeImage; }
    QuestionComp* quizComp() const { return m_face; }
    QWidget* quizControlsGroup() const { return m_controlsGroup; }
    QuizControls* quizControls() const { return m_controls; }
    platform::ui::ViewMenu* optionsMenu() const { return m_menu; }
    FlashcardSounds& sounds() { return *m_sounds; }

    // The band of the screen in which taps count, from the last layout pass.
    int minTapY() const { return m_minY; }
    int maxTapY() const { return m_maxY; }

    // What the tap recognisers report (points in the screen's coordinates).
    void oneFingerTap(const QPoint& point);
    void twoFingerTap(const QPoint& point);
    // A tap on the options menu's item at that position.
    void menuItemTapped(int index);

    // The clock of the answer controls made from now on (tests, the tour); none for the system's.
    static void setControlsClock(std::function<qint64()> clock);

    // The round label's text for the session as it stands.
    static QString roundText(const QuizViewData& session);
    // The scale of the mode pictures in the menu at a density class.
    static double modeIconScale(int density);

protected:
    void showEvent(QShowEvent* event) override;
    void activated() override;
    void deactivated() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createChildren();
    void added();
    void removed();
    bool showCurrentFlashcard();
    void recordAnswer(const QuizAnswerData& answer);
    // False when the round is over.
    bool changeFlashcard();
    void endRound();
    void setRoundLabel();
    void updateProgress();
    void buildMenu();
    void refreshMenuIcons();
    void toggleMenu();
    void modeSelected(int mode);
    void changeMode(const QString& target, const QString& action);
    void swapQuestionAndAnswer();
    void report();
    void onAnswerChanged();
    void updatePlayButton(bool enabled);
    void layoutParts();
    void toast(const QString& key, const QStringList& args = {});
    bool tapCounts(const QPoint& point) const;
    void trackTouch(const QTouchEvent& touch);

    QuizMode m_mode;
    std::shared_ptr<QuizViewData> m_session;
    std::optional<client::Flashcard> m_currentFlashcard;
    bool m_answerRevealed = false;
    bool m_showToast = true;
    bool m_initialized = false;
    bool m_added = false;
    bool m_changePending = false;
    bool m_showingFlashcard = false; // the face is being set to the next flashcard
    bool m_showExample = true;
    bool m_playExample = true;
    std::optional<bool> m_playShown; // the play button's state as drawn
    int m_minY = 0;
    std::optional<QString> m_lessonMeasured; // the lesson's name as measured
    int m_lessonHeight = 0;
    int m_maxY = 0;

    QLabel* m_roundLabel = nullptr;
    platform::ui::Label* m_setLabel = nullptr;
    ProgressBar* m_progress = nullptr;
    platform::ui::Button* m_play = nullptr;
    platform::ui::Button* m_menuButton = nullptr;
    QLabel* m_modeImage = nullptr;
    QuestionComp* m_face = nullptr;
    QWidget* m_controlsGroup = nullptr;
    QuizControls* m_controls = nullptr;
    platform::ui::ViewMenu* m_menu = nullptr;
    std::unique_ptr<FlashcardSounds> m_sounds;
    std::vector<platform::ListenerHandle> m_listeners;

    // The tap recognisers: a press and its release close by, with one or two fingers.
    struct Press {
        QPoint global;
        QElapsedTimer since;
    };
    std::optional<Press> m_press;
    // The touch going on: where each finger came down, and whether one moved away.
    struct TouchSequence {
        QHash<int, QPointF> starts;
        bool moved = false;
        QElapsedTimer since;
    };
    std::optional<TouchSequence> m_touch;
    int m_touchFingers = 0; // fingers of the last touch, until the next one begins
    bool m_filtering = false;
};

} // namespace app
