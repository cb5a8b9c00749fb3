/*
 * Packs a session identifier and its flashcards into navigation data, and pushes it to the
 * learning screen that BrowseRules picks from the stored mode.
 */
#include "app/views/browse/BrowseSession.h"

#include "app/globals/QuarnSettings.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseRules.h"

namespace app {

QVariant sessionData(const QString& session, const QList<client::Flashcard>& flashcards) {
    auto quiz = ViewData::forQuiz();
    quiz->withIdentifier(session).usingFlashcards(flashcards);
    return ViewData::wrap(quiz);
}

void browseToast(const QString& key) {
    // Without a native service the message is silently dropped.
    if (auto* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(key));
}

QString startLearningSession(MiraboViewBase& from, const QString& session, const QList<client::Flashcard>& flashcards,
                             bool tutorial) {
    // For lesson 12 the session is "s12", so the mode is read from the setting "tryb-s12"; a
    // tutorial ignores the stored mode.
    const QString screen =
        BrowseRules::quizScreen(tutorial, QuarnSettings::getUnmanagedValue(BrowseRules::modeKey(session)));
    from.navigate(screen, sessionData(session, flashcards));
    return screen;
}

} // namespace app
