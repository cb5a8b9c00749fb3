/*
 * Defines the five learning mode screens as thin constructors that hand the shared quiz screen a
 * QuizMode: number, name key, answer code and a factory for the answer controls. A mode differs
 * here only in that data, in its base class and, for multiple choice, in a portrait lock held from
 * activation to deactivation. registerQuizViews then adds the screens to QuarnViews.
 */
#include "app/views/learn/QuizViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/learn/controls/ChooseQuizControls.h"
#include "app/views/learn/controls/LookingControls.h"
#include "app/views/learn/controls/TextInputQuizControls.h"
#include "app/views/learn/controls/TrueFalseQuizControls.h"
#include "client/model/FlashcardAnswer.h"
#include "platform/ui/DeviceOrientation.h"


namespace app {

namespace {

// One flag for the whole process, since the static portraitLocked() has no screen to ask.
bool g_portrait = false;

template <typename Controls>
QuizControls* make() {
    // Made without a parent, so the caller of the factory has to take ownership.
    return new Controls();
}

} // namespace

LookingQuizView::LookingQuizView(QWidget* parent)
    : LookingQuizViewBase(QuizMode{0, QStringLiteral("looking_mode"), client::LearnMode::LOOKING, &make<LookingControls>},
                          parent) {}

TrueFalseQuizView::TrueFalseQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{1, QStringLiteral("true_false_mode"), client::LearnMode::IFKNOWN, &make<TrueFalseQuizControls>},
                   parent) {}

ChooseQuizView::ChooseQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{2, QStringLiteral("one_of_many_mode"), client::LearnMode::CHOOSE, &make<ChooseQuizControls>},
                   parent) {}

bool ChooseQuizView::portraitLocked() { return g_portrait; }

// The window stays portrait while the screen is active; a turn of the device meanwhile waits.
void ChooseQuizView::activated() {
    // Flag and lock are set before the base runs, so whatever it does on activation already finds
    // portrait requested.
    g_portrait = true;
    platform::ui::DeviceOrientation::instance().setPortraitLocked(true);
    QuizViewBase::activated();
}

void ChooseQuizView::deactivated() {
    g_portrait = false;
    platform::ui::DeviceOrientation::instance().setPortraitLocked(false);
    QuizViewBase::deactivated();
}

CopyQuizView::CopyQuizView(QWidget* parent)
    : LookingQuizViewBase(QuizMode{3, QStringLiteral("copy_mode"), client::LearnMode::COPY, &make<CopyQuizControls>}, parent) {}

TextQuizView::TextQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{4, QStringLiteral("typing_mode"), client::LearnMode::TEXT, &make<TextQuizControls>}, parent) {}

void registerQuizViews() {
    QuarnViews::add<LookingQuizView>();
    QuarnViews::add<TrueFalseQuizView>();
    QuarnViews::add<ChooseQuizView>();
    QuarnViews::add<CopyQuizView>();
    QuarnViews::add<TextQuizView>();
}

} // namespace app
