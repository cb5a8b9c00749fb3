// A flashcard saved, changed or deleted on the flashcard form while the stand-in service refuses
// the request or does not answer, then saved again: after a restart of the client nothing waits
// in the postponed queue, and the service holds the flashcard once, as it was saved last.
#include "app/events/NavigationEvent.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/learning/SoundPlayer.h"
#include "app/skins/RegisterSkins.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/RegisterEditViews.h"
#include "app/views/edit/ScriptedNativeUtil.h"
#include "client/api/Mirabo.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/call/EditingCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/AddEvents.h"
#include "client/event/FaultEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewNavigator.h"
#include "support/ScreenInput.h"
#include "support/MemorySecretStore.h"
#include "support/StandInService.h"

#include <QtTest>

using namespace testsupport;
using namespace app;

namespace {

const QString kUser = QStringLiteral("saving-learner");
const QString kPassword = QStringLiteral("saving-Secret-7");
// Milliseconds. It bounds the waits that depend on the service; such a wait ends as soon as its
// condition holds, so a large value costs time only when something fails.
constexpr int kWait = 20000;

// One run of the client: the shell's context over a facade of its own, signed in.
struct Run {
    // The second run of a test is given the same secrets object as the first, which is how the
    // login outlives the context that stored it.
    Run(const QString& endpoint, std::shared_ptr<MemorySecretStore> secrets) {
        facade = std::make_unique<client::Mirabo>();
        auto made = std::make_unique<QuarnContext>(*facade, endpoint, QStringLiteral("gsaving"),
                                                   std::make_unique<CredentialsFile>(std::move(secrets)));
        // The plain pointer is taken before the move, because made is empty once setInstance has
        // it.
        context = made.get();
        QuarnContext::setInstance(std::move(made));
        context->initializeContext();
        QTRY_VERIFY(context->isInitialized());
    }
    ~Run() {
        // The context was built over a reference to the facade, so the instance is given up first
        // and the facade destroyed after it.
        QuarnContext::setInstance(nullptr);
        facade.reset();
    }
    std::unique_ptr<client::Mirabo> facade;
    // Not owned here: it points at the object handed to setInstance and must not be used after the
    // destructor has run.
    QuarnContext* context = nullptr;
};

} // namespace

class TestRepeatedSaves : public QObject {
    Q_OBJECT

    StandInService m_service;
    std::shared_ptr<edittest::ScriptedNativeUtil> m_native = std::make_shared<edittest::ScriptedNativeUtil>();
    platform::EventDispatcher m_root;
    platform::ListenerHandle m_navigate;
    // Navigation asked for by the form, noted as "action view". The test reads only whether it is
    // empty: empty means the form has not asked to leave.
    QStringList m_requests;

    // Waits for the command's reply; true when it was a result.
    bool callAndWait(QuarnContext& context, const std::shared_ptr<client::ICommand>& command,
                     std::function<void(platform::Event&)> onResult = {}) {
        // ok stays false after a fault and after a timeout alike, so callers cannot tell the two
        // apart from the return value.
        bool done = false, ok = false;
        command->addCallback([&](platform::Event& e) {
            if (onResult)
                onResult(e);
            // Set after onResult has run, so whatever the handler stores is complete when the wait
            // ends.
            ok = done = true;
        });
        command->addFaultCallback([&](client::QuarnFaultEvent&) {
            done = true;
            return true;
        });
        context.call(command, client::CallMode::REQUIRED);
        if (!QTest::qWaitFor([&] { return done; }, kWait))
            qWarning() << "no reply";
        return ok;
    }
    // Empty when the service answers with a fault or not in time, so callers check the optional
    // before reading the lesson.
    std::optional<client::SetWithDetails> lessonAtTheService(QuarnContext& context, quint32 id) {
        std::optional<client::SetWithDetails> got;
        callAndWait(context, std::make_shared<client::GetSetWithDetails>(id), [&](platform::Event& e) {
            got = static_cast<client::GetSetWithDetailsEvent&>(e).setWithDetails();
        });
        return got;
    }
    // The qualified name is needed: inside the class a plain click would find this member and call
    // itself.
    static void click(QWidget* w) { testsupport::click(w); }
    // Typed over what the input holds, as a learner selects all and types.
    static void retype(SpeechInput* input, const QString& text) {
        // The keys go to the inner editor widget as real key events, so the form sees the text
        // arrive the way it does from a user.
        QWidget* editor = input->textInput()->editor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }
    // Waits until no request is under way and the three queues are empty. Reports postponed and
    // already in flight are not looked at here, so the test waits for postponedInFlight
    // separately. A timeout is not reported; the checks that follow have to catch it.
    static void settle(QuarnContext& context) {
        QTest::qWaitFor(
            [&] {
                return context.ongoingRequestsCount() == 0 && context.callQueue().isEmpty() &&
                       context.systemQueue().isEmpty() && context.postponedQueue().isEmpty();
            },
            kWait);
        // Lets the event loop run a little longer for work that the last reply set off.
        QTest::qWait(50);
    }

private slots:
    void initTestCase() {
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        client::setSiteBaseUrl(m_service.baseUrl());
        registerSkins();
        registerEditViews();
        NativeUtilFactory::setInstance(m_native);
        MiraboViewBase::setRootDispatcher(&m_root);
        // The listener only notes the request and changes no view, so the form can still be used
        // for a second attempt.
        m_navigate = m_root.addTypedListener<NavigationEvent>(
            NavigationEvent::NAVIGATE, [this](NavigationEvent& e) { m_requests << e.action() + ' ' + e.view(); });
    }
    void cleanupTestCase() {
        // The dispatcher is a member of this object, so the static pointer to it is cleared before
        // the object goes.
        MiraboViewBase::setRootDispatcher(nullptr);
        NativeUtilFactory::setInstance(nullptr);
        platform::setStorageDirectory({});
    }

    void savedAgainAfterARefusalOrNoReply_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answered"); // the service refuses; else it does not answer at all
        QTest::newRow("add, refused") << "add" << true;
        QTest::newRow("add, no reply") << "add" << false;
        QTest::newRow("edit, refused") << "edit" << true;
        QTest::newRow("edit, no reply") << "edit" << false;
        QTest::newRow("delete, refused") << "delete" << true;
        QTest::newRow("delete, no reply") << "delete" << false;
    }
    void savedAgainAfterARefusalOrNoReply() {
        QFETCH(QString, action);
        QFETCH(bool, answered);
        QTemporaryDir dir;
        platform::setStorageDirectory(dir.path());
        QuarnSettings::reset();
        auto secrets = std::make_shared<MemorySecretStore>();
        auto run = std::make_unique<Run>(m_service.baseUrl(), secrets);
        run->context->logIn(client::Credentials(kUser, kPassword));
        run->context->storeCurrentSettings();

        // A lesson of the learner's, with one flashcard to change or delete.
        client::SetWithDetails set;
        // The row's tag makes the name distinct on the service the rows share, for example "Saved
        // add, refused".
        set.name = QStringLiteral("Saved %1").arg(QString(QTest::currentDataTag()));
        set.q_lang = QStringLiteral("pl");
        set.a_lang = QStringLiteral("en");
        QVERIFY(callAndWait(*run->context, std::make_shared<client::AddSet>(set.name, set.q_lang, set.a_lang),
                            [&](platform::Event& e) { set.id = static_cast<client::AddEditSetEvent&>(e).id().id; }));
        QVERIFY(set.id > 0);
        auto data = ViewData::forAddSet();
        if (action != "add") {
            QVERIFY(callAndWait(*run->context, std::make_shared<client::AddFlashcard>(set.id, "kot", "cat")));
            const auto stored = lessonAtTheService(*run->context, set.id);
            QVERIFY(stored && stored->flashcards.size() == 1);
            set.flashcards_count = 1;
            data->withSet(set).withFlashcard(stored->flashcards.first());
        } else {
            data->withSet(set);
        }

        auto navigator = std::make_unique<platform::ui::ViewNavigator>();
        navigator->resize(480, 800);
        navigator->show();
        navigator->pushView(&AddQuizView::staticMetaObject, ViewData::wrap(data), platform::ui::Transition::none());
        QTRY_VERIFY(qobject_cast<AddQuizView*>(navigator->activeView()));
        auto* form = qobject_cast<AddQuizView*>(navigator->activeView());
        QTest::qWait(50);
        if (action == "add") {
            QTest::keyClicks(form->answer()->textInput()->editor(), "cat");
            // Waiting before typing keeps a late translation from landing on top of "kot".
            settle(*run->context); // the automatic translation may fill the question
            retype(form->question(), "kot");
        }
        QWidget* button = action == "delete" ? form->deleteButton() : form->saveButton();

        // The first attempt: a text the service refuses (longer than it takes), the flashcard gone
        // from the service meanwhile, or a service that is away.
        int faults = 0;
        // Both kinds of fault go into one counter, so the test need not know which kind a refusal
        // or a lost connection gives.
        auto countFaults = [&faults](platform::Event&) { ++faults; };
        auto json = run->facade->addEventListener(client::JsonFaultEvent::JSON_FAULT, countFaults, 0);
        auto generic = run->facade->addEventListener(client::GenericFaultEvent::GENERIC_FAULT, countFaults, 0);
        if (answered) {
            if (action == "add")
                retype(form->question(), QString(1001, QChar('x')));
            else if (action == "edit")
                retype(form->answer(), QString(1001, QChar('y')));
            else
                QVERIFY(callAndWait(*run->context, std::make_shared<client::DeleteFlashcard>(data->flashcard()->id)));
        } else {
            if (action == "edit")
                retype(form->answer(), "kitten");
            m_service.stop();
        }
        // Cleared right before the click, so anything noted afterwards comes from this attempt.
        m_requests.clear();
        click(button);
        QTRY_COMPARE_WITH_TIMEOUT(faults, 1, kWait);
        // The form stays, as typed, for another try.
        QTest::qWait(50);
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(navigator->activeView(), form);
        if (!answered)
            QVERIFY(m_service.restart());

        // The second attempt goes through (a flashcard already gone is left alone).
        QString expected;
        if (action == "add") {
            retype(form->question(), "kot");
            expected = "kot";
        } else if (action == "edit") {
            retype(form->answer(), "kitty");
            expected = "kitty";
        }
        // When the flashcard was deleted beforehand there is nothing left to delete, so that row
        // makes no second attempt. The other five click again and wait for the form to ask to
        // leave.
        if (!(action == "delete" && answered)) {
            click(button);
            QTRY_VERIFY_WITH_TIMEOUT(!m_requests.isEmpty(), kWait);
        }
        settle(*run->context);
        QTRY_VERIFY_WITH_TIMEOUT(run->context->postponedInFlight().isEmpty(), kWait);

        // Closed and started again: nothing waits to be sent, and the service has what was saved.
        run->context->persistUserData();
        // The next run reads the login back from the same secrets, so this one must not be torn
        // down while the credentials are still pending.
        QTRY_VERIFY(!run->context->credentialsFile().pending());
        navigator.reset();
        // The old run must end before the new one is made. With a plain assignment the new context
        // would be installed first, and the old run's destructor would then clear it through
        // setInstance(nullptr).
        run.reset();
        run = std::make_unique<Run>(m_service.baseUrl(), secrets);
        QCOMPARE(run->context->credentials(), client::Credentials(kUser, kPassword));
        QCOMPARE(run->context->postponedQueue().size(), 0);
        // The check above covers the queue in memory, this one the commands saved in storage.
        QVERIFY(run->facade->loadPersistedCommands().isEmpty());
        const auto stored = lessonAtTheService(*run->context, set.id);
        QVERIFY(stored);
        settle(*run->context);
        // Read a second time after settling, so that a command sent late by the new run would
        // show: an add repeated from the first attempt would give two flashcards instead of one.
        const auto after = lessonAtTheService(*run->context, set.id);
        QVERIFY(after);
        if (action == "delete") {
            QCOMPARE(after->flashcards.size(), 0);
        } else {
            QCOMPARE(after->flashcards.size(), 1);
            const client::Flashcard& card = after->flashcards.first();
            // Adding ends with a retyped question, editing with a retyped answer, so each compares
            // the side it changed: "kot" or "kitty".
            if (action == "add")
                QCOMPARE(card.question.text(), expected);
            else
                QCOMPARE(card.answer.text(), expected);
        }
        run.reset();
    }
};

// The test drives widgets, so it needs the main function that creates a QApplication.
QTEST_MAIN(TestRepeatedSaves)
#include "tst_repeatedsaves.moc"
