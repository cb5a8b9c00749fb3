// Lesson editing against the stand-in service, through the screens: a lesson typed with three
// flashcards (one with a suggested picture), reordered by drag, a flashcard edited, the lesson
// learned in a round of self evaluation, deleted; a lesson made from a dictation and one from a
// photo of printed text whose words the photo's comment holds.
// Every screen visited is saved under the build folder and its state checked.
#include "app/events/NavigationEvent.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/FormInputs.h"
#include "app/comps/speech/MicCalloutView.h"
#include "app/comps/speech/QuarnSpeech.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/comps/speech/SpeechFakes.h"
#include "app/learning/SoundPlayer.h"
#include "app/utils/Locale.h"
#include "app/media/MediaPopup.h"
#include "app/media/PhotoLibraryPicker.h"
#include "app/skins/RegisterSkins.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/AddSetView.h"
#include "app/views/edit/ListSetView.h"
#include "app/views/edit/RegisterEditViews.h"
#include "app/views/edit/ScriptedNativeUtil.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "app/views/learn/RoundSummaryView.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/Mirabo.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/ResultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewNavigator.h"
#include "support/MemorySecretStore.h"
#include "support/StandInService.h"
#include "support/ScreenInput.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QtTest>

using namespace testsupport;
using namespace app;


namespace {

// The same name and password start the service and sign the client in, so both uses have to take
// them from here.
const QString kUser = QStringLiteral("editing-learner");
const QString kPassword = QStringLiteral("editing-Secret-7");
// Upper limit in milliseconds for one wait. The waits poll their condition and end as soon as it
// holds, so a large value costs time only when something fails.
constexpr int kWait = 20000;

// A photo of a printed word list; its comment holds the words, as the stand-in reads them.
QByteArray photoOfPrintedText(const QByteArray& words) {
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    QFont font;
    font.setPixelSize(40);
    p.setFont(font);
    p.drawText(page.rect().adjusted(40, 40, -40, -40), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(words));
    // Painting ends before the writer reads the page.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(page);
    // A JPEG comment segment is the marker FF FE, a two-byte length and the text. The size 2 is
    // passed explicitly so that exactly the two marker bytes are taken.
    QByteArray segment("\xFF\xFE", 2);
    // The length is written high byte first and counts its own two bytes but not the marker. The
    // 37 bytes of the word list below give 39, stored as 0 and 39. Sixteen bits hold at most
    // 65535, so the words may take up to 65533 bytes.
    segment.append(char((words.size() + 2) >> 8)).append(char((words.size() + 2) & 0xFF)).append(words);
    // The first two bytes of a JPEG are its start marker, which must stay in front. The segment
    // goes directly behind it and the rest of the file follows unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Stands in for the real player so that the quiz screens can ask for sounds without anything being
// played.
struct QuietPlayer : SoundPlayer {
    void play(const QByteArray&, const QString&) override {}
    void stopAll() override {}
};

} // namespace

// The tests share one service, one signed-in context and one navigator, all built in initTestCase.
// Screens ask for navigation through m_root, and the listener there moves m_navigator, which
// screen() and waitFor() then inspect. Qt Test runs the slots in the order they are declared; each
// test pushes its own lesson form, and the first two empty the navigator before they finish.
class TestLessonEditing : public QObject {
    Q_OBJECT

    StandInService m_service;
    QTemporaryDir m_dir;
    QTemporaryDir m_pictures;
    // The context is built on a reference to this object, so it has to outlive the context;
    // cleanupTestCase drops the context first.
    std::unique_ptr<client::Mirabo> m_facade;
    // Not owned: QuarnContext::setInstance takes the ownership. The pointer is usable from
    // initTestCase until cleanupTestCase clears the instance.
    QuarnContext* m_context = nullptr;
    // Shared with NativeUtilFactory. The tests read from it which toasts, dialogs and progress
    // displays the screens asked for, and these records run on from one test to the next.
    std::shared_ptr<edittest::ScriptedNativeUtil> m_native = std::make_shared<edittest::ScriptedNativeUtil>();
    std::unique_ptr<platform::ui::ViewNavigator> m_navigator;
    platform::EventDispatcher m_root;
    // Declared after m_root, so this handle is destroyed before the dispatcher it belongs to.
    platform::ListenerHandle m_navigate;
    QStringList m_requests; // "action view" of every navigation request
    // Runs on through all tests, so the numbers in the picture names give the order in which the
    // screens were visited.
    int m_shots = 0;

    template <typename T>
    T* screen() {
        // Gives null when the active view is of another type, which lets the waits use it as a
        // condition.
        return qobject_cast<T*>(m_navigator->activeView());
    }
    template <typename T>
    T* waitFor() {
        // The type alone is not enough: while the navigator is still changing, the view may not be
        // ready for clicks. A timeout records a failure but does not leave the calling test, so
        // callers check the returned pointer before they use it.
        if (!QTest::qWaitFor([this] { return screen<T>() && !m_navigator->isChanging(); }, kWait))
            QTest::qFail(qPrintable(QStringLiteral("no %1 came").arg(T::staticMetaObject.className())), __FILE__,
                         __LINE__);
        // Keeps the event loop running a little longer, for work the new screen has put off to a
        // later turn.
        QTest::qWait(50);
        return screen<T>();
    }
    void shot(const QString& name) {
        const QString dir = QDir::current().filePath("e2e-screens/edit");
        QDir().mkpath(dir);
        // The number is padded to two digits: the first shot, named lesson_form_new, becomes
        // 01_lesson_form_new.png. The folder lies under the current working directory.
        m_navigator->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir).arg(++m_shots, 2, 10, QChar('0')).arg(name));
    }
    // The widget must not be null, since its rectangle is read here; callers check the screen or
    // the button first.
    static void click(QWidget* w) { testsupport::click(w, w->rect().center()); }
    // The keys go to the editor inside the input and add to the text already there, so a field
    // that holds text has to be cleared first.
    static void type(platform::ui::TextInput* input, const QString& text) { QTest::keyClicks(input->editor(), text); }
    static void type(SpeechInput* input, const QString& text) { type(input->textInput(), text); }
    // The enabled, shown button of the quiz screen's controls with that text.
    platform::ui::Button* quizButton(const QString& text) {
        // Null covers several cases: another screen is active, the quiz has no controls yet, or
        // the button is hidden or disabled. Callers can therefore poll this until the button is
        // ready to be clicked.
        auto* quiz = screen<QuizViewBase>();
        if (!quiz || !quiz->quizControls())
            return nullptr;
        for (auto* b : quiz->quizControls()->findChildren<platform::ui::Button*>())
            if (b->text() == text && b->isVisible() && b->isEnabled())
                return b;
        return nullptr;
    }
    // The lesson as the service has it now, asked past the response cache.
    std::optional<client::SetWithDetails> lessonAtTheService(quint32 id) {
        // Stays empty when the service answers with a fault, while done is set in both cases so
        // that a fault ends the wait at once. Callers have to check the result before reading it.
        std::optional<client::SetWithDetails> got;
        bool done = false;
        auto command = std::make_shared<client::GetSetWithDetails>(id);
        command->addCallback([&](client::GetSetWithDetailsEvent& e) {
            got = e.setWithDetails();
            done = true;
        });
        command->addFaultCallback([&](client::QuarnFaultEvent&) {
            done = true;
            return true;
        });
        m_context->call(command, client::CallMode::REQUIRED);
        if (!QTest::qWaitFor([&] { return done; }, kWait))
            QTest::qFail("the service never answered for the lesson", __FILE__, __LINE__);
        return got;
    }
    // Waits until the context has no request running or queued.
    void settle() {
        const bool done = QTest::qWaitFor(
            [this] {
                // A request can sit in any of these places, and a postponed one moves from its
                // queue to the in-flight list, so all of them must be empty together before the
                // context counts as idle.
                return m_context->ongoingRequestsCount() == 0 && m_context->callQueue().isEmpty() &&
                       m_context->systemQueue().isEmpty() && m_context->postponedQueue().isEmpty() &&
                       m_context->postponedInFlight().isEmpty();
            },
            kWait);
        // Running out of time only prints the counts and does not fail the test; the checks after
        // the call decide.
        if (!done)
            qWarning() << "still running" << m_context->ongoingRequestsCount() << m_context->callQueue().size()
                       << m_context->systemQueue().size() << m_context->postponedQueue().size()
                       << m_context->postponedInFlight().size();
        // Gives the screens time to react to the last answer, for example by repainting.
        QTest::qWait(100);
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase keeps Qt Test from running any of the test functions.
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        // The service's certificate authority is added before the first request, since its
        // encrypted connections could not be verified otherwise.
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        client::setSiteBaseUrl(m_service.baseUrl());
        // Set before the settings are reset and the context is built, so that both work on the
        // temporary directory.
        platform::setStorageDirectory(m_dir.path());
        QuarnSettings::reset();
        registerSkins();
        registerEditViews();
        registerLearnViews();
        SoundPlayer::setInstance(std::make_shared<QuietPlayer>());
        NativeUtilFactory::setInstance(m_native);
        m_facade = std::make_unique<client::Mirabo>();
        auto made = std::make_unique<QuarnContext>(*m_facade, m_service.baseUrl(), QStringLiteral("gediting"),
                                                   std::make_unique<CredentialsFile>(std::make_shared<MemorySecretStore>()));
        // The plain pointer is taken before the move, which leaves the unique pointer empty.
        m_context = made.get();
        QuarnContext::setInstance(std::move(made));
        // The stored sign-in is read first, as at the start of the application: read later, it
        // would sign the test's learner out again.
        bool ready = false;
        m_context->initializeContext([&ready] { ready = true; });
        QVERIFY(QTest::qWaitFor([&ready] { return ready; }, kWait));
        m_context->logIn(client::Credentials(kUser, kPassword));

        // The application's part: carry out the screens' navigation requests.
        m_navigator = std::make_unique<platform::ui::ViewNavigator>();
        m_navigator->resize(480, 800);
        m_navigator->show();
        MiraboViewBase::setRootDispatcher(&m_root);
        // Requests are noted before they are carried out. Pop needs no view name and replace swaps
        // the active screen; anything else is a push, done only if the name is known. Without a
        // transition the screens change with no animation to wait for.
        m_navigate = m_root.addTypedListener<NavigationEvent>(NavigationEvent::NAVIGATE, [this](NavigationEvent& e) {
            m_requests << e.action() + ' ' + e.view();
            const auto none = platform::ui::Transition::none();
            if (e.action() == NavigatorAction::POP)
                m_navigator->popView(none);
            else if (e.action() == NavigatorAction::REPLACE)
                m_navigator->replaceView(QuarnViews::metaObject(e.view()), e.data(), none);
            else if (const QMetaObject* view = QuarnViews::metaObject(e.view()))
                m_navigator->pushView(view, e.data(), none);
        });
    }
    // Qt Test calls this even when initTestCase was skipped, with m_navigator and m_facade still
    // null. The order matters: the navigator goes first because its screens use the dispatcher,
    // the native helper, the player and the context, and the context goes before the facade it
    // refers to.
    void cleanupTestCase() {
        Microphone::setShared(nullptr);
        SignalSound::setShared(nullptr);
        m_navigator.reset();
        MiraboViewBase::setRootDispatcher(nullptr);
        NativeUtilFactory::setInstance(nullptr);
        SoundPlayer::setInstance(nullptr);
        PhotoLibraryPicker::setPicturesFolder({});
        QuarnContext::setInstance(nullptr);
        m_facade.reset();
        platform::setStorageDirectory({});
    }

    // One continuous story in which each stage works on the lesson left by the stage before, so a
    // step cannot be moved or taken out alone.
    void typedLessonReorderedEditedDeleted() {
        m_navigator->pushView(&AddSetView::staticMetaObject, {}, platform::ui::Transition::none());
        auto* form = waitFor<AddSetView>();
        QVERIFY(form);
        // The language choices arrive after the form is shown, so the checks on them and on the
        // preselected language have to wait.
        QTRY_VERIFY_WITH_TIMEOUT(!AddSetView::choicesLang().isEmpty(), kWait);
        QVERIFY(AddSetView::choicesLang().contains("pl"));
        QCOMPARE(form->from(), QStringLiteral("pl"));
        type(form->setName(), "Zwierzeta");
        settle();
        shot("lesson_form_new");
        click(form->nextButton());

        auto* cards = waitFor<AddQuizView>();
        QVERIFY(cards);
        // The lesson has no id of its own at this point, which shows as 0.
        QCOMPARE(cards->viewData()->set().id, 0u);
        const QList<QPair<QString, QString>> typed{{"pies", "dog"}, {"kot", "cat"}, {"ryba", "fish"}};
        for (int i = 0; i < typed.size(); ++i) {
            type(cards->question(), typed[i].first);
            settle(); // the automatic translation may fill the answer
            // Typing on top of a suggested translation would join the two texts. The answers may
            // thus be the service's words instead of the typed ones, which is why no later check
            // compares them with this list.
            if (cards->answer()->textInput()->text().isEmpty())
                type(cards->answer(), typed[i].second);
            // Only the first flashcard gets a picture; the checks on the list's rows below count
            // on that.
            if (i == 0) {
                testsupport::click(cards->image(), cards->image()->rect().center());
                QTRY_VERIFY_WITH_TIMEOUT(cards->pictureShown(), kWait);
                shot("flashcard_form_picture");
            }
            // The first two flashcards go on to an empty form, while the third is saved with the
            // button that leads to the lesson's list.
            click(i + 1 < typed.size() ? cards->nextButton() : cards->saveButton());
            settle();
        }

        auto* list = waitFor<ListSetView>();
        QVERIFY(list);
        // The screen can be active before its lesson has loaded, so the rows are read only after
        // this.
        QTRY_VERIFY_WITH_TIMEOUT(list->setWithDetails().has_value(), kWait);
        QCOMPARE(list->rowIds().size(), 3);
        QCOMPARE(list->setWithDetails()->name, QStringLiteral("Zwierzeta"));
        QVERIFY(!list->setWithDetails()->flashcards.first().question.image.isEmpty());
        QVERIFY(!list->learnButton()->isHidden());
        // The order before the drag, from which the expected order is built.
        const QList<quint32> before = list->rowIds();
        // The row of the flashcard with a picture shows it, through the list picture loader; the
        // others keep the lesson placeholder in its place.
        {
            auto* rows = list->itemsGroup();
            auto* renderer = dynamic_cast<QuarnIconItemRenderer*>(rows->rendererFor(rows->dataProvider().at(0)));
            QVERIFY(renderer && !renderer->iconPlaceholder.isNull());
            // Cache keys tell whether two pictures share the same image data, without comparing
            // pixels.
            const auto placeholder = renderer->iconPlaceholder.cacheKey();
            // The picture is loaded in the background, so the renderer is asked again and again
            // until it stops giving the placeholder.
            QTRY_VERIFY_WITH_TIMEOUT(renderer->pictureFor(rows->dataProvider().at(0)).cacheKey() != placeholder, kWait);
            // A null picture would also differ from the placeholder, so the check above does not
            // rule it out.
            QVERIFY(!renderer->pictureFor(rows->dataProvider().at(0)).isNull());
            QCOMPARE(renderer->pictureFor(rows->dataProvider().at(1)).cacheKey(), placeholder);
            QTest::qWait(100); // the list repaints the row
        }
        shot("flashcard_list");

        // The last row dragged to the top by its edit mark.
        auto* rows = list->itemsGroup();
        // Row rectangles are in the viewport's coordinates, so the mouse events go to the viewport
        // and not to the list itself.
        QWidget* port = rows->viewport();
        const QRect last = rows->visualRect(rows->model()->index(2, 0));
        const QRect first = rows->visualRect(rows->model()->index(0, 0));
        const QPoint grab(last.right() - 8, last.center().y());
        testsupport::press(port, grab);
        // The pointer travels in steps of 10 pixels, as a hand would move it, and not in one jump.
        // The loop may stop up to 9 pixels short, and the release then lands on the exact target
        // in the top part of the first row.
        for (int y = grab.y(); y >= first.top() + 4; y -= 10)
            testsupport::move(port, QPoint(grab.x(), y));
        testsupport::release(port, QPoint(grab.x(), first.top() + 4));
        // The last row moves to the front and the others keep their order: rows a, b, c become c,
        // a, b.
        const QList<quint32> moved{before[2], before[0], before[1]};
        QTRY_COMPARE(list->rowIds(), moved);
        settle();
        // Checked after settle(), when the requests set off by the drop are over and a message
        // about them would have been recorded.
        QVERIFY(m_native->toasts.isEmpty());

        // A flashcard opened from its row and its answer changed; the list shows the service's state.
        const QVariant third = rows->dataProvider().at(2);
        // Row 2 now holds the flashcard that was second before the drag. The click lands near the
        // left edge, well away from the edit mark on the right.
        testsupport::clickRow(rows, 2, QPoint(20, 10));
        cards = waitFor<AddQuizView>();
        QVERIFY(cards && cards->isEditMode());
        shot("flashcard_form_edit");
        cards->answer()->textInput()->setText({});
        type(cards->answer(), "kitty");
        click(cards->saveButton());
        // The pointers into the earlier list are not used again, since coming back may have built
        // a new screen.
        list = waitFor<ListSetView>();
        QVERIFY(list);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(list->setWithDetails() && list->setWithDetails()->flashcards.size() == 3, kWait);
        // The reload shows the service's order: the drag was kept.
        QCOMPARE(list->rowIds(), moved);
        QStringList answers;
        for (const auto& card : list->setWithDetails()->flashcards)
            answers << card.answer.text();
        QVERIFY2(answers.contains("kitty"), qPrintable(answers.join(',')));
        shot("flashcard_list_edited");

        // Learned: a round of self evaluation from the list's learn button, every flashcard known;
        // the service then has the lesson's three answers.
        const quint32 lessonId = list->setWithDetails()->id;
        QCOMPARE(list->setWithDetails()->remaining, 3u);
        click(list->learnButton());
        auto* quiz = waitFor<TrueFalseQuizView>();
        QVERIFY(quiz);
        QCOMPARE(quiz->session()->count(), 3);
        shot("learn_self_evaluation");
        for (int i = 0; i < 3; ++i) {
            QVERIFY(screen<QuizViewBase>());
            auto* show = quizButton(QuizControls::LABEL_SHOW());
            QVERIFY(show);
            click(show);
            QTRY_VERIFY(quizButton(Locale::getString(QStringLiteral("known"))));
            if (i == 0)
                shot("learn_revealed");
            click(quizButton(Locale::getString(QStringLiteral("known"))));
            // The next flashcard comes on a later turn of the loop, or the round's summary.
            QTRY_VERIFY(screen<RoundSummaryView>() ||
                        (screen<QuizViewBase>() && screen<QuizViewBase>()->session()->currentRoundIndex() == i + 1 &&
                         quizButton(QuizControls::LABEL_SHOW())));
            // Lets work queued by the change of flashcard finish before the buttons are looked up
            // again.
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
        }
        auto* summary = waitFor<RoundSummaryView>();
        QVERIFY(summary);
        QCOMPARE(summary->summary()->correctPercent(), 100);
        shot("round_summary");
        click(summary->nextRound());
        list = waitFor<ListSetView>();
        QVERIFY(list);
        // An empty queue means that the answers have been handed over. Asking the service earlier
        // could still show flashcards remaining.
        QTRY_VERIFY_WITH_TIMEOUT(FlashcardResponseManager::queue().isEmpty(), kWait);
        settle();
        const auto learned = lessonAtTheService(lessonId);
        QVERIFY(learned);
        QCOMPARE(learned->remaining, 0u);
        QCOMPARE(learned->flashcards.size(), 3);

        // Back on the lesson form, now the edit form of the lesson; deleted from there.
        m_navigator->popView(platform::ui::Transition::none());
        form = waitFor<AddSetView>();
        QVERIFY(form);
        QVERIFY(form->isEditForm());
        QVERIFY(!form->deleteButton()->isHidden());
        shot("lesson_form_edit");
        // Without scripted answers the delete question cannot be confirmed. The navigator is
        // emptied first because the skip leaves the function at once and the next test expects to
        // start without screens.
        if (!edittest::kCanAnswer) {
            m_navigator->popAll();
            QSKIP("the answers of native pop-ups are not built in: the lesson is not deleted");
        }
        click(form->deleteButton());
        QCOMPARE(m_native->dialogs.last().kind, QStringLiteral("alert"));
        // Picks the first button of the question, which confirms the deletion.
        m_native->answer(0);
        settle();
        // A pop carries no view name, so the recorded text is the action followed by a bare space.
        // The form asks for it once the lesson is gone.
        QTRY_COMPARE_WITH_TIMEOUT(m_requests.last(), NavigatorAction::POP + ' ', kWait);
        m_navigator->popAll();
        QTRY_COMPARE(m_navigator->length(), 0);
    }

    // Two recorded words said into the new-lesson form's dictation button become a lesson.
    void lessonFromADictation() {
#ifndef STANDIN_CONTENT_DIR
        QSKIP("no demo content");
#else
        QDir recordings(QStringLiteral(STANDIN_CONTENT_DIR) + "/recordings");
        const QStringList files = recordings.entryList({"*.wav"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 2);
        std::vector<float> speech = speechSamplesFromWave(recordings.filePath(files[0]));
        // A stretch of silence between the two recordings, so that they are heard as separate
        // words.
        speech.insert(speech.end(), 8000, 0.f);
        const std::vector<float> second = speechSamplesFromWave(recordings.filePath(files[1]));
        speech.insert(speech.end(), second.begin(), second.end());
        auto mic = std::make_shared<FeedMicrophone>();
        auto sound = std::make_shared<ManualSignalSound>();
        Microphone::setShared(mic);
        SignalSound::setShared(sound);
        // Speech input is switched on by the configuration, and the button is expected to show
        // because of it. The end of the test puts an empty configuration back.
        m_context->setConfig({{QStringLiteral("actionSpeechToText"), true}});

        m_navigator->pushView(&AddSetView::staticMetaObject, {}, platform::ui::Transition::none());
        auto* form = waitFor<AddSetView>();
        QVERIFY(form);
        QVERIFY(!form->speechButton()->isHidden());
        type(form->setName(), "Podyktowane");
        shot("lesson_form_dictation");
        QuarnSettings::setUnmanagedValue(AddSetView::CREATE_SPEECH, true); // the help was seen before
        click(form->speechButton());
        QuarnSpeech* recorder = form->speechButton()->adapter().ownRecorder();
        QVERIFY(recorder && recorder->popup());
        // The signal is ended by hand before any sample is fed, in the order a learner hears the
        // signal and then speaks.
        sound->finish();
        mic->feed(speech);
        // The learner taps the round pop-up where it shows to end the recording.
        auto* popupView = qobject_cast<MicCalloutView*>(recorder->popup()->view());
        QVERIFY(popupView);
        testsupport::click(popupView, popupView->popupRect().center());
        auto* list = waitFor<ListSetView>();
        // On failure the long toasts are printed, as they may hold the reason the screen gave.
        QVERIFY2(list, qPrintable(m_native->longToasts.join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(list->setWithDetails().has_value(), kWait);
        QCOMPARE(list->setWithDetails()->name, QStringLiteral("Podyktowane"));
        // The recognised words come as one text; the service makes the flashcards of it.
        QStringList words;
        for (const auto& card : list->setWithDetails()->flashcards) {
            QVERIFY(!card.answer.text().isEmpty());
            // Words are counted over all flashcards because the service decides how to divide the
            // text: one question of two words and two questions of one word both give 2.
            words += card.question.text().split(' ', Qt::SkipEmptyParts);
        }
        QCOMPARE(words.size(), 2);
        shot("flashcard_list_from_dictation");
        m_navigator->popAll();
        QTRY_COMPARE(m_navigator->length(), 0);
        m_context->setConfig({});
#endif
    }

    void lessonFromAPhoto() {
        const QString file = m_pictures.filePath("word_list.jpg");
        {
            // The inner block closes the file, so its content is fully written before the picker
            // reads the folder.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(photoOfPrintedText("perro - pies\ngato - kot\ncaballo - kon"));
        }
        PhotoLibraryPicker::setPicturesFolder(m_pictures.path());
        m_navigator->pushView(&AddSetView::staticMetaObject, {}, platform::ui::Transition::none());
        auto* form = waitFor<AddSetView>();
        QVERIFY(form);
        type(form->setName(), "Z gazety");
        click(form->imageButton());
        // The pop-up is searched from the window because it need not be a child of the form.
        auto* picker = m_navigator->window()->findChild<MediaPopup*>();
        QVERIFY(picker);
        shot("photo_library");
        auto* files = picker->findChild<platform::ui::List*>();
        QVERIFY(files);
        // The folder holds a single picture, so the first row is the right one.
        testsupport::click(files->viewport(), files->visualRect(files->model()->index(0, 0)).center());
        // The record is shared by all tests, so exactly one entry also requires that no earlier
        // test has shown a progress display.
        QTRY_COMPARE_WITH_TIMEOUT(m_native->progresses.size(), 1, kWait);
        // The lesson's list replaces the form, which is gone then.
        const QPointer<AddSetView> kept(form);
        QTRY_VERIFY_WITH_TIMEOUT(!kept || !kept->jobRunning() || screen<ListSetView>(), kWait);
        auto* list = waitFor<ListSetView>();
        QVERIFY2(list, qPrintable(m_native->longToasts.join('\n')));
        QVERIFY(m_native->progresses.first()->disposed);
        QTRY_VERIFY_WITH_TIMEOUT(list->setWithDetails().has_value(), kWait);
        QCOMPARE(list->setWithDetails()->name, QStringLiteral("Z gazety"));
        QStringList questions;
        for (const auto& card : list->setWithDetails()->flashcards)
            questions << card.question.text();
        // Each line is split at its dash: "perro - pies" gives the question "perro". The
        // comparison also requires the flashcards to keep the order of the lines.
        QCOMPARE(questions, (QStringList{"perro", "gato", "caballo"}));
        shot("flashcard_list_from_photo");
    }
};

QTEST_MAIN(TestLessonEditing)
#include "tst_lesson_editing.moc"
