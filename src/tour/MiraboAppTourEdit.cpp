// The tour's steps for the screens of src/app/views/edit: add one step per screen, in the order a learner
// would meet them (see MiraboAppTour::Step). A step's check reads the screen's state, not only
// its picture; its next leaves for the following screen.
#include "tour/MiraboAppTour.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/views/QuarnViews.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/AddSetView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace app {

// The new-lesson form and the flashcard form it leads to. Nothing is sent, so the steps hold
// signed in or not, online or offline; both screens are left again for the next hooks.
void tourEditScreens(MiraboAppTour& tour) {
    if (!MiraboAppTour::registered(QuarnViews::CREATE))
        return;
    auto requested = std::make_shared<bool>(false);
    MiraboAppTour::Step form;
    form.name = QStringLiteral("lesson-form");
    form.ready = [requested](MiraboAppTour& t) {
        if (!*requested && t.settled()) {
            *requested = true;
            t.navigate(QuarnViews::CREATE);
        }
        return t.settled() && t.topName() == QuarnViews::CREATE;
    };
    form.check = [](MiraboAppTour& t) -> QString {
        auto* view = qobject_cast<AddSetView*>(t.top());
        if (!view)
            return QStringLiteral("no lesson form");
        if (view->isEditForm() || view->deleteButton()->isVisible())
            return QStringLiteral("a new lesson shows the edit form");
        if (view->viewLabel()->text().isEmpty() || !view->nextButton()->isVisible() || !view->imageButton()->isVisible())
            return QStringLiteral("the new-lesson form lacks its heading or buttons");
        return {};
    };
    form.next = [](MiraboAppTour& t) {
        auto* view = qobject_cast<AddSetView*>(t.top());
        view->setName()->textInput()->setText(QStringLiteral("Tour"));
        emit view->nextButton()->clicked();
    };
    tour.add(form);

    MiraboAppTour::Step cards;
    cards.name = QStringLiteral("flashcard-form");
    cards.ready = [](MiraboAppTour& t) { return t.settled() && t.topName() == QuarnViews::ADD_QUIZ; };
    cards.check = [](MiraboAppTour& t) -> QString {
        auto* view = qobject_cast<AddQuizView*>(t.top());
        if (!view || !view->viewData())
            return QStringLiteral("no flashcard form");
        if (view->viewData()->set().name != QLatin1String("Tour") || view->viewData()->set().id != 0)
            return QStringLiteral("the flashcard form did not get the typed lesson");
        if (view->header()->text().isEmpty() || !view->nextButton()->isVisible() || view->deleteButton()->isVisible())
            return QStringLiteral("the flashcard form is not in add mode");
        return {};
    };
    // Nothing typed: the save button just leaves, handing the lesson back.
    cards.next = [](MiraboAppTour& t) {
        auto* view = qobject_cast<AddQuizView*>(t.top());
        emit view->saveButton()->clicked();
    };
    tour.add(cards);

    MiraboAppTour::Step back;
    back.name = QStringLiteral("lesson-form-back");
    back.ready = [](MiraboAppTour& t) { return t.settled() && t.topName() == QuarnViews::CREATE; };
    back.check = [](MiraboAppTour& t) -> QString {
        auto* view = qobject_cast<AddSetView*>(t.top());
        if (!view)
            return QStringLiteral("no lesson form");
        if (view->setName()->textInput()->text() != QLatin1String("Tour"))
            return QStringLiteral("the lesson handed back lost its name");
        if (view->isEditForm() || view->deleteButton()->isVisible())
            return QStringLiteral("a lesson not yet saved shows the edit form");
        return {};
    };
    back.next = [](MiraboAppTour& t) { t.navigate(QString(), {}, QStringLiteral("pop")); };
    tour.add(back);
}

} // namespace app
