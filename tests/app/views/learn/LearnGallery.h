/*
 * Drives the learning views through a harness by clicking and typing, and saves a picture at
 * chosen moments. The run function fixes language, density and skins first, because buttons are
 * found by their translated labels. Each scene then gets its own harness and lesson, and a shared
 * lambda settles the window before grabbing it. At the end the language settings are put back. The
 * checks are Qt Test macros, so it has to be called from a running test.
 */
#pragma once

// Renders the learning screens of one density to PNG files under the build folder
// (gallery/learn/<density>/) as a learner sees them, in English, on a phone of that density.
#include "LearnHarness.h"

#include "app/skins/RegisterSkins.h"
#include "app/utils/Locale.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/views/learn/controls/ChooseQuizControls.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "app/views/learn/controls/TextInputQuizControls.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewMenu.h"

#include <QDir>

namespace gallery {

// Only the flashcard at index 1 gets a hint and examples, so the pictures can show cards both with
// and without these extras. Question and answer are copied out, changed and assigned back.
inline QList<client::Flashcard> longLesson() {
    auto cards = testsupport::lesson(6, QStringLiteral("Animals of the farm and the forest"));
    client::Question q = cards[1].question;
    q.hint = QStringLiteral("a pet that purrs");
    q.setExamples({QStringLiteral("Kot śpi na kanapie.")});
    cards[1].question = q;
    client::Question a = cards[1].answer;
    a.setExamples({QStringLiteral("The cat sleeps on the sofa.")});
    cards[1].answer = a;
    return cards;
}

inline void run(int density, QSize size) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/learn/%1").arg(density);
    QVERIFY(QDir().mkpath(dir));
    // The override has to be in place before initialize picks a language. Loading goes on in the
    // background, and the wait keeps getString from being asked for labels too early.
    app::Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("en-US")});
    app::Locale::initialize();
    QTRY_VERIFY(!app::Locale::manager().isLoading());
    platform::ui::Density::Override at(density);
    app::registerSkins();
    auto save = [&](testsupport::LearnHarness& h, const QString& name) {
        h.settle();
        QVERIFY(h.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    };
    {
        // The block ends the harness and its window before the next scene creates its own.
        testsupport::LearnHarness h(size);
        h.start(app::QuarnViews::QUIZ_TRUE_FALSE, longLesson());
        save(h, "truefalse_question");
        h.click(h.button(app::QuizControls::LABEL_SHOW()));
        save(h, "truefalse_answer");
        h.click(h.button(app::Locale::getString("known")));
        save(h, "truefalse_second");
        h.quiz()->optionsMenu()->open(&h.window);
        save(h, "menu");
        // The menu lies over the quiz, so it is closed before the loop goes on clicking the
        // buttons below it.
        h.quiz()->optionsMenu()->close();
        // One card is already answered, so five more finish the six of longLesson. The answers
        // alternate from "unknown" at i = 0, which makes three known and three unknown in all. The
        // check for a quiz stops the loop if the session ends sooner.
        for (int i = 0; i < 5; ++i) {
            if (!h.quiz())
                break;
            h.click(h.button(app::QuizControls::LABEL_SHOW()));
            h.click(h.button(app::Locale::getString(i % 2 ? "known" : "unknown")));
        }
        save(h, "summary");
    }
    {
        testsupport::LearnHarness h(size);
        h.start(app::QuarnViews::QUIZ_LOOKING, longLesson());
        h.click(h.button(app::QuizControls::LABEL_NEXT()));
        h.click(h.button(app::QuizControls::LABEL_NEXT()));
        save(h, "looking");
    }
    for (const QString& view : {app::QuarnViews::QUIZ_CHOOSE, app::QuarnViews::QUIZ_TEXT, app::QuarnViews::QUIZ_COPY}) {
        // A view with no meta-object registered cannot be started, so it is left out of the
        // gallery without failing the run.
        if (!app::QuarnViews::metaObject(view))
            continue;
        testsupport::LearnHarness h(size);
        h.start(view, longLesson());
        save(h, view);
        // Revealed: a wrong pick, a wrong typed answer, a copied one.
        if (view == app::QuarnViews::QUIZ_CHOOSE) {
            auto* choose = static_cast<app::ChooseQuizControls*>(h.quiz()->quizControls());
            // Row 0 is picked unless it is the correct one, in which case row 1 is, so the pick is
            // wrong wherever the answer landed.
            testsupport::clickRow(choose->list(), choose->correctAnswerAt() == 0 ? 1 : 0);
        } else {
            auto* input = static_cast<app::TextInputQuizControls*>(h.quiz()->quizControls())->answerInput()->textInput();
            input->setText(view == app::QuarnViews::QUIZ_TEXT ? QStringLiteral("dgo") : QStringLiteral("dog"));
            // Setting the text does not submit it, so the field's enter signal is raised by hand.
            QMetaObject::invokeMethod(input, [input] { emit input->enter(); });
        }
        save(h, view + QStringLiteral("_revealed"));
    }
    {
        testsupport::LearnHarness h(size);
        // A single card marked known ends the lesson with nothing left to repeat, unlike the mixed
        // summary above.
        h.start(app::QuarnViews::QUIZ_TRUE_FALSE, testsupport::lesson(1));
        h.click(h.button(app::QuizControls::LABEL_SHOW()));
        h.click(h.button(app::Locale::getString("known")));
        save(h, "summary_end");
    }
    app::Locale::reset();
    app::Locale::setPreferredLanguagesOverride(std::nullopt);
}

} // namespace gallery
