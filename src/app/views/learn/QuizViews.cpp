/*
 * Builds the five quiz mode screens, each by handing its base class a QuizMode record that holds a
 * number, a string key, the learn mode and a function creating the answer controls. The choice and
 * text controls are probed for at compile time. A mode without its controls still compiles, with
 * an empty factory, but registerQuizViews() leaves it out.
 */
#include "app/views/learn/QuizViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/learn/controls/LookingControls.h"
#include "app/views/learn/controls/TrueFalseQuizControls.h"
#include "client/model/FlashcardAnswer.h"

#if __has_include("app/views/learn/controls/ChooseQuizControls.h")
#include "app/views/learn/controls/ChooseQuizControls.h"
#define LEARN_HAS_CHOOSE_CONTROLS 1
#endif
#if __has_include("app/views/learn/controls/TextInputQuizControls.h")
#include "app/views/learn/controls/TextInputQuizControls.h"
#define LEARN_HAS_TEXT_CONTROLS 1
#endif

namespace app {

namespace {

// One flag for the whole process, because the static portraitLocked() has no view to ask.
bool g_portrait = false;

// Turns a controls class into a plain function that fits the factory slot of QuizMode. The object
// is created without a parent, so whoever calls the factory has to take ownership.
template <typename Controls>
QuizControls* make() {
    return new Controls();
}

} // namespace

LookingQuizView::LookingQuizView(QWidget* parent)
    : LookingQuizViewBase(QuizMode{0, QStringLiteral("looking_mode"), client::LearnMode::LOOKING, &make<LookingControls>},
                          parent) {}

TrueFalseQuizView::TrueFalseQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{1, QStringLiteral("true_false_mode"), client::LearnMode::IFKNOWN, &make<TrueFalseQuizControls>},
                   parent) {}

#ifdef LEARN_HAS_CHOOSE_CONTROLS
ChooseQuizView::ChooseQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{2, QStringLiteral("one_of_many_mode"), client::LearnMode::CHOOSE, &make<ChooseQuizControls>},
                   parent) {}
#else
// The class is declared whether or not its controls exist, so the constructor has to be defined
// here too.
ChooseQuizView::ChooseQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{2, QStringLiteral("one_of_many_mode"), client::LearnMode::CHOOSE, {}}, parent) {}
#endif

bool ChooseQuizView::portraitLocked() { return g_portrait; }

void ChooseQuizView::activated() {
    // Set before the base runs, so code reached from QuizViewBase::activated() already sees the
    // lock.
    g_portrait = true;
    QuizViewBase::activated();
}

void ChooseQuizView::deactivated() {
    g_portrait = false;
    QuizViewBase::deactivated();
}

#ifdef LEARN_HAS_TEXT_CONTROLS
CopyQuizView::CopyQuizView(QWidget* parent)
    : LookingQuizViewBase(QuizMode{3, QStringLiteral("copy_mode"), client::LearnMode::COPY, &make<CopyQuizControls>}, parent) {}

TextQuizView::TextQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{4, QStringLiteral("typing_mode"), client::LearnMode::TEXT, &make<TextQuizControls>}, parent) {}
#else
CopyQuizView::CopyQuizView(QWidget* parent)
    : LookingQuizViewBase(QuizMode{3, QStringLiteral("copy_mode"), client::LearnMode::COPY, {}}, parent) {}

TextQuizView::TextQuizView(QWidget* parent)
    : QuizViewBase(QuizMode{4, QStringLiteral("typing_mode"), client::LearnMode::TEXT, {}}, parent) {}
#endif

void registerQuizViews() {
    QuarnViews::add<LookingQuizView>();
    QuarnViews::add<TrueFalseQuizView>();
#ifdef LEARN_HAS_CHOOSE_CONTROLS
    // Uses the same macro as the constructor above, so no screen with an empty factory is
    // registered here.
    QuarnViews::add<ChooseQuizView>();
#endif
#ifdef LEARN_HAS_TEXT_CONTROLS
    QuarnViews::add<CopyQuizView>();
    QuarnViews::add<TextQuizView>();
#endif
}

} // namespace app
