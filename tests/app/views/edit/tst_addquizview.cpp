// The flashcard form under typed input: the automatic translation, the suggestions on request,
// the picture suggestions, validation, the first save of a new lesson, the edit road and what
// happens offline.
#include "EditHarness.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/views/QuarnViews.h"
#include "platform/ui/DeviceProfile.h"
#include "app/views/edit/AddQuizView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextInput.h"
#include "support/ScreenInput.h"

#include <QDir>

using namespace app;
using edittest::EditHarness;

namespace {

// Id 0 stands for a lesson the service does not have yet: tests that pass lesson(0) expect addSet
// to go out before addFlashcard, while lesson(5) goes straight to the flashcard. The question
// language is Polish and the answer language English, which the typed words and the language
// argument checked for the reverse translation rely on.
client::Set lesson(quint32 id) {
    client::Set set;
    set.id = id;
    set.name = QStringLiteral("Zwierzęta");
    set.q_lang = QStringLiteral("pl");
    set.a_lang = QStringLiteral("en");
    return set;
}

// The picture addresses default to null strings, so a card made without them opens with no picture
// request. A card with a question picture makes the form fetch it at once, and the test has to
// answer with replyPicture before pictureShown() can hold.
client::Flashcard card(quint32 id, const QString& q, const QString& a, const QString& qImage = {},
                       const QString& aImage = {}) {
    client::Flashcard c;
    c.id = id;
    c.question.setText(q);
    c.answer.setText(a);
    c.question.image = qImage;
    c.answer.image = aImage;
    return c;
}

// Holds the view on screen together with the data it works on. The data is shared with the view,
// so a test can read back what the form writes there, such as the lesson id that addSet returned.
// Declare the EditHarness before a Form: locals are destroyed in reverse order, so the form then
// goes while the harness still exists.
struct Form {
    std::unique_ptr<AddQuizView> view = std::make_unique<AddQuizView>();
    std::shared_ptr<AddSetViewData> data = ViewData::forAddSet();

    // A flashcard selects the edit road and std::nullopt the add road. The data is handed over
    // before show(), so the view is first shown with its lesson and card already set.
    explicit Form(const client::Set& set, std::optional<client::Flashcard> flashcard = std::nullopt,
                  QSize size = {480, 800}) {
        data->withSet(set);
        if (flashcard)
            data->withFlashcard(*flashcard);
        view->setData(ViewData::wrap(data));
        view->resize(size);
        view->show();
    }
    // Key events have to go to the inner editor widget. keyClicks sends them one by one, so the
    // form sees each intermediate text: "kot" passes through "k" and "ko" first.
    QWidget* questionEditor() const { return view->question()->textInput()->editor(); }
    QWidget* answerEditor() const { return view->answer()->textInput()->editor(); }
    QString questionText() const { return view->question()->textInput()->text(); }
    QString answerText() const { return view->answer()->textInput()->text(); }
    void typeQuestion(const QString& text) { QTest::keyClicks(questionEditor(), text); }
    void typeAnswer(const QString& text) { QTest::keyClicks(answerEditor(), text); }
    void click(QWidget* w) { testsupport::click(w); }
    void tapPicture() { testsupport::click(view->image()); }
};

} // namespace

// Each test builds its own harness and form, so recorded calls, toasts and navigations start empty
// and can be compared as whole lists. A slot ending in _data supplies the rows for the test of the
// same name, which runs once for each row.
class TestAddQuizView : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The fixed list contains both languages used by lesson().
    void initTestCase() { Locale::setOfferedLanguagesOverride(QStringList{"en", "pl", "es"}); }

    void typingTranslatesTheQuestionIntoTheAnswer() {
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("ps");
        // Two letters are too few to ask for a translation; the third makes the first request.
        // "ps" leaves the count at 0 and "psa" brings it to 1.
        QCOMPARE(h.count("enrichTranslate"), 0);
        form.typeQuestion("a");
        QCOMPARE(h.count("enrichTranslate"), 1);
        const auto* sent = h.last("enrichTranslate");
        QCOMPARE(sent->arguments.value(0).toString(), QStringLiteral("psa"));
        // The whole mode value is compared, so the automatic request must be OPTIONAL and nothing
        // else. The same method asked for through the bulb is REQUIRED, as translationsOnRequest
        // checks.
        QCOMPARE(h.modeOf("enrichTranslate"), unsigned(client::CallMode::OPTIONAL));
        // With several candidates the automatic answer takes the first one without a pop-up:
        // "dog", not "hound".
        h.reply("enrichTranslate", edittest::json("[{'text':'dog','counter':3},{'text':'hound','counter':1}]"));
        QCOMPARE(form.answerText(), QStringLiteral("dog"));

        // Typing on replaces the automatic answer again.
        form.typeQuestion("k");
        h.reply("enrichTranslate", edittest::json("[{'text':'doggy','counter':1}]"));
        QCOMPARE(form.answerText(), QStringLiteral("doggy"));

        // Once the learner types into the answer, question edits leave it alone.
        form.typeAnswer("!");
        // The count is taken after the typing into the answer, so that only the question edit that
        // follows is measured.
        const int before = h.count("enrichTranslate");
        form.typeQuestion("i");
        QCOMPARE(h.count("enrichTranslate"), before);
        QCOMPARE(form.answerText(), QStringLiteral("doggy!"));
    }

    // A reply that comes after the learner typed into the answer does not overwrite it.
    void aLateTranslationNeverOverwritesTypedText() {
        // The third letter of "kot" sends the request, and it is still open while "ca" is typed.
        // When the reply with "cat" comes, the answer is no longer the form's own, so the text has
        // to stay as typed.
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("kot");
        form.typeAnswer("ca");
        h.reply("enrichTranslate", edittest::json("[{'text':'cat','counter':3}]"));
        QCOMPARE(form.answerText(), QStringLiteral("ca"));
    }

    void shortQuestionEmptiesTheAutomaticAnswer() {
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("kot");
        h.reply("enrichTranslate", edittest::json("[{'text':'cat','counter':3}]"));
        QCOMPARE(form.answerText(), QStringLiteral("cat"));
        // Backspace leaves "ko", which is below the three letters a translation needs. An answer
        // that came from the translation must not outlive the question it was made for, so "cat"
        // goes too.
        QTest::keyClick(form.questionEditor(), Qt::Key_Backspace);
        QCOMPARE(form.answerText(), QString());
    }

    // The translation also works the other way while the question is empty. The second argument is
    // then the answer's language, "en", and the first candidate fills the question.
    void theAnswerTranslatesIntoAnEmptyQuestion() {
        EditHarness h;
        Form form(lesson(5));
        form.typeAnswer("cat");
        const auto* sent = h.last("enrichTranslate");
        // last() gives a pointer, so it is checked before the lines below read through it.
        QVERIFY(sent);
        QCOMPARE(sent->arguments.value(0).toString(), QStringLiteral("cat"));
        QCOMPARE(sent->arguments.value(1).toString(), QStringLiteral("en"));
        h.reply("enrichTranslate", edittest::json("[{'text':'kot','counter':3}]"));
        QCOMPARE(form.questionText(), QStringLiteral("kot"));
    }

    // Both bulbs depend on the question text, the answer's bulb included. Three spaces do not
    // count as text; with the "d" added the question is "   d" and both become enabled.
    void bulbsFollowTheQuestion() {
        EditHarness h;
        Form form(lesson(5));
        QVERIFY(!form.view->questionBulb()->isEnabled());
        QVERIFY(!form.view->answerBulb()->isEnabled());
        form.typeQuestion("   ");
        QVERIFY(!form.view->questionBulb()->isEnabled()); // white space only
        form.typeQuestion("d");
        QVERIFY(form.view->questionBulb()->isEnabled());
        QVERIFY(form.view->answerBulb()->isEnabled());
    }

    void translationsOnRequest() {
        // This comes first because QSKIP leaves the test function. Without the answer event,
        // answer() does nothing and the checks on the chosen text could not hold.
        EDITTEST_NEEDS_ANSWERS();
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("dom");
        // Typing "dom" has already sent an automatic translation. It is answered with an empty
        // list here so that the next reply belongs to the request made by the bulb.
        h.reply("enrichTranslate", "[]");
        form.click(form.view->answerBulb());
        const auto* sent = h.last("enrichTranslate");
        QCOMPARE(sent->arguments.value(3).toInt(), 3);
        QCOMPARE(h.modeOf("enrichTranslate"), unsigned(client::CallMode::REQUIRED));
        h.reply("enrichTranslate", edittest::json("[{'text':'house','counter':5},{'text':'home','counter':2}]"));
        QCOMPARE(h.native->dialogs.size(), 1);
        // This refers to an entry inside the recorded list, so it is read before another pop-up
        // can be added and move the entries.
        const auto& list = h.native->dialogs.first();
        QCOMPARE(list.kind, QStringLiteral("list"));
        QCOMPARE(list.items, (QStringList{"house", "home"}));
        QCOMPARE(list.title, h.text("choose"));
        QCOMPARE(list.selected, -1);
        // The index counts from 0 in the order of the offered items, so 1 picks "home".
        h.native->answer(1);
        QCOMPARE(form.answerText(), QStringLiteral("home"));

        // No texts: the toast.
        form.click(form.view->answerBulb());
        h.reply("enrichTranslate", "[]");
        // The whole toast list is compared. It therefore also shows that the empty reply to the
        // automatic request at the start stayed silent: the message belongs to a request made
        // through the bulb.
        QCOMPARE(h.native->toasts, QStringList{h.text("no_translations")});
    }

    // Walks through the three outcomes of the question's bulb: closing the list keeps "kot",
    // choosing an entry replaces the whole question with "kotek", and an empty reply gives a toast
    // instead of a list.
    void completionsOnRequest() {
        EDITTEST_NEEDS_ANSWERS();
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("kot");
        form.click(form.view->questionBulb());
        QCOMPARE(h.count("enrichComplete"), 1);
        h.reply("enrichComplete", edittest::json("[{'text':'kotek','counter':5},{'text':'kotlet','counter':2}]"));
        QCOMPARE(h.native->dialogs.last().items, (QStringList{"kotek", "kotlet"}));
        h.native->answer(-1); // closed with nothing chosen
        QCOMPARE(form.questionText(), QStringLiteral("kot"));
        form.click(form.view->questionBulb());
        h.reply("enrichComplete", edittest::json("[{'text':'kotek','counter':5}]"));
        h.native->answer(0);
        QCOMPARE(form.questionText(), QStringLiteral("kotek"));
        form.click(form.view->questionBulb());
        h.reply("enrichComplete", "[]");
        QCOMPARE(h.native->toasts, QStringList{h.text("no_completions")});
    }

    void validationMessagesOnAddNext() {
        EditHarness h;
        Form form(lesson(5));
        // Both fields are empty, so both messages appear in one go instead of one after the other,
        // and the click neither sends a call nor leaves the form.
        form.click(form.view->nextButton());
        QCOMPARE(form.view->questionMessage()->text(), h.text("validation_required"));
        QCOMPARE(form.view->answerMessage()->text(), h.text("validation_required"));
        QVERIFY(h.methods().isEmpty());
        QVERIFY(h.navigations.isEmpty());
        // One typed letter is enough to take away the question's message, without another click on
        // the button.
        form.typeQuestion("x");
        QCOMPARE(form.view->questionMessage()->text(), QString());
        QTest::qWait(30); // the layout of newly shown parts settles first
        // The picture is written for people to look at; the test compares nothing with it.
        form.view->grab().save(edittest::galleryDir() + "/flashcard_form_validation_240.png");
    }

    void saveWithNothingTypedLeaves_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    void saveWithNothingTypedLeaves() {
        QFETCH(bool, edit);
        EditHarness h;
        // The explicit std::optional is needed because the two branches of the conditional must
        // share a type, and a plain Flashcard and std::nullopt have none.
        Form form(lesson(5), edit ? std::optional(card(9, "kot", "cat")) : std::nullopt);
        if (edit) {
            // Both fields of the stored card are emptied, so the edit row reaches the save button
            // in the same state as a fresh form. The save must then leave the stored flashcard
            // alone: no call goes out and the form is popped.
            form.view->question()->textInput()->setText({});
            form.view->answer()->textInput()->setText({});
        }
        form.click(form.view->saveButton());
        QVERIFY(h.methods().isEmpty());
        QCOMPARE(h.navigations.size(), 1);
        QCOMPARE(h.navigations.first().action, NavigatorAction::POP);
    }

    // Follows the picture through its whole cycle: the first tap asks for suggestions, later taps
    // step through the list, the button removes the picture but keeps the list, and a typed change
    // of the question discards both. Each fake picture has its own colour, so one pixel tells
    // which is shown.
    void pictureSuggestionsCycle() {
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("pies");
        h.reply("enrichTranslate", edittest::json("[{'text':'dog','counter':3}]"));
        QVERIFY(!form.view->pictureShown());
        form.tapPicture();
        const auto* images = h.last("enrichImages");
        QVERIFY(images);
        h.reply("enrichImages",
                edittest::json("[{'image':'https://127.0.0.1:9/p/1.png','counter':1},{'image':'https://127.0.0.1:9/p/2.png','counter':1}]"));
        // The suggestions hold addresses only. The picture itself is fetched by a separate
        // binaryGet, which the test answers with replyPicture.
        QVERIFY(h.last("binaryGet"));
        QCOMPARE(h.last("binaryGet")->arguments.value(0).toString(), QStringLiteral("https://127.0.0.1:9/p/1.png"));
        h.replyPicture(Qt::red);
        QVERIFY(form.view->pictureShown());
        QCOMPARE(form.view->image()->image().pixelColor(1, 1), QColor(Qt::red));
        QTest::qWait(30); // the layout of newly shown parts settles first
        form.view->grab().save(edittest::galleryDir() + "/flashcard_form_picture_240.png");

        form.tapPicture();
        QCOMPARE(h.last("binaryGet")->arguments.value(0).toString(), QStringLiteral("https://127.0.0.1:9/p/2.png"));
        h.replyPicture(Qt::blue);
        form.tapPicture(); // wraps to the first, answered from the response cache now
        QCOMPARE(form.view->currentImage()->image, QStringLiteral("https://127.0.0.1:9/p/1.png"));
        QCOMPARE(form.view->image()->image().pixelColor(1, 1), QColor(Qt::red));

        // The picture is removed by its button; the next tap shows the first again.
        form.click(form.view->pictureButton());
        QVERIFY(!form.view->pictureShown());
        form.tapPicture();
        QVERIFY(form.view->pictureShown());
        // Still one request: removing the picture did not discard the list, so the tap before this
        // line was answered from it.
        QCOMPARE(h.count("enrichImages"), 1);

        // A typed change of the question drops the picture; a tap then asks again.
        form.typeQuestion("k");
        QVERIFY(!form.view->pictureShown());
        form.tapPicture();
        // The question is now "piesk", so the suggestions for "pies" no longer apply and the
        // second request goes out.
        QCOMPARE(h.count("enrichImages"), 2);
        h.reply("enrichImages", edittest::json("[{'image':'https://127.0.0.1:9/p/3.png','counter':1}]"));
        h.replyPicture(Qt::green);
        form.tapPicture();
        // The new list has a single entry, which is already shown. The tap has nothing to move on
        // to and says so with a toast instead of showing the same picture again.
        QCOMPARE(h.native->toasts, QStringList{h.text("no_more_images")});
        form.tapPicture();
        form.typeQuestion("x");
        form.tapPicture();
        h.reply("enrichImages", "[]");
        // Looks for the message among the others, because the toast about no more images is
        // already in the list.
        QVERIFY(h.native->toasts.contains(h.text("no_images")));
        QVERIFY(!form.view->pictureShown());
    }

    // A suggestion reply without the shown picture keeps it first, so it stays shown.
    void theShownPictureStaysAtTheHeadOfNewSuggestions() {
        EditHarness h;
        Form form(lesson(5), card(9, "kot", "cat", "https://127.0.0.1:9/p/stored.png"));
        // The stored picture is requested when the form opens, without a tap, and counts as shown
        // only after its bytes have arrived.
        h.replyPicture(Qt::yellow);
        QVERIFY(form.view->pictureShown());
        form.tapPicture(); // no list yet: suggestions are asked for, the current picture forgotten
        h.reply("enrichImages", edittest::json("[{'image':'https://127.0.0.1:9/p/1.png','counter':1}]"));
        QCOMPARE(form.view->currentImage()->image, QStringLiteral("https://127.0.0.1:9/p/1.png"));
    }

    // A flashcard needs the id of its lesson, so the calls must follow one another: addSet goes
    // out alone, its reply writes 77 into the shared data, and only then does addFlashcard go out
    // with 77 as its first argument.
    void firstSaveCreatesTheLessonThenTheFlashcard() {
        EditHarness h;
        Form form(lesson(0));
        form.typeQuestion("kot");
        h.reply("enrichTranslate", edittest::json("[{'text':'cat','counter':3}]"));
        form.click(form.view->saveButton());
        // The filter leaves out the automatic translation, which was sent too. What remains shows
        // that the flashcard was not sent along with the lesson.
        QCOMPARE(h.methods().filter(QRegularExpression("^add")), QStringList{"addSet"});
        h.reply("addSet", edittest::json("{'id':77}"));
        QCOMPARE(form.data->set().id, 77u);
        const auto* add = h.last("addFlashcard");
        QVERIFY(add);
        QCOMPARE(add->arguments.value(0).toUInt(), 77u);
        QCOMPARE(add->arguments.value(1).toString(), QStringLiteral("kot"));
        QCOMPARE(add->arguments.value(2).toString(), QStringLiteral("cat"));
        // Tests one bit rather than the whole value, so the call may carry further flags beside
        // POSTPONABLE.
        QVERIFY(h.modeOf("addFlashcard") & client::CallMode::POSTPONABLE);
        QVERIFY(h.navigations.isEmpty()); // the list waits for the flashcard
        h.reply("addFlashcard", edittest::json("{'id':501}"));
        QCOMPARE(h.navigations.size(), 1);
        QCOMPARE(h.navigations.first().view, QuarnViews::FLASHCARDS_LIST);
        // The list takes the form's place, so going back from it does not return to the form.
        QCOMPARE(h.navigations.first().action, NavigatorAction::REPLACE);
    }

    void addNextOnANewLessonCreatesItOnce() {
        EditHarness h;
        Form form(lesson(0));
        form.typeQuestion("kot");
        form.typeAnswer("cat");
        form.click(form.view->nextButton());
        h.reply("addSet", edittest::json("{'id':12}"));
        // The fields are emptied and the card is counted once the lesson exists, although
        // addFlashcard has not been answered. The learner can type the next card without waiting
        // for it.
        QCOMPARE(form.questionText(), QString());
        QCOMPARE(form.answerText(), QString());
        QCOMPARE(form.data->set().flashcards_count, 1u);
        form.typeQuestion("pies");
        form.typeAnswer("dog");
        form.click(form.view->nextButton());
        // The id stored from the first reply turns the second save into one for an existing
        // lesson: one addSet, two addFlashcard calls, the last with lesson id 12.
        QCOMPARE(h.count("addSet"), 1);
        QCOMPARE(h.count("addFlashcard"), 2);
        QCOMPARE(h.last("addFlashcard")->arguments.value(0).toUInt(), 12u);
        // Leaving now shows the list of the lesson that exists.
        form.click(form.view->saveButton());
        // The fields are empty here, as in saveWithNothingTypedLeaves, but flashcards were added
        // in this form, so it leads to the list instead of being popped.
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
        QCOMPARE(h.navigations.last().action, NavigatorAction::REPLACE);
    }

    void aRefusedLessonNameKeepsTheForm_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("longToast");
        // Status 0 stands for a transport fault, where there is no reply at all. With a validation
        // error the message for the field is shown and not the general "Invalid"; another service
        // error shows its error_text; a transport fault shows no long toast.
        QTest::newRow("validation") << 400
                                    << (edittest::json("{'error':'validation_error','error_code':3,'error_text':'Invalid',"
                       "'error_data':{'name':'Give the lesson a name.'}}"))
                                    << "Give the lesson a name.";
        QTest::newRow("service error") << 403 << (edittest::json("{'error':'quota','error_code':9,'error_text':'Too many lessons.'}"))
                                       << "Too many lessons.";
        QTest::newRow("transport") << 0 << QByteArray() << "";
    }
    void aRefusedLessonNameKeepsTheForm() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, longToast);
        EditHarness h;
        Form form(lesson(0));
        form.typeQuestion("kot");
        form.typeAnswer("cat");
        form.click(form.view->saveButton());
        if (status)
            h.reply("addSet", body, status);
        else
            h.transportFault("addSet");
        // An empty expected text means no toast, so it becomes an empty list. A list holding one
        // empty string would have size 1 and never match.
        QCOMPARE(h.native->longToasts, longToast.isEmpty() ? QStringList() : QStringList{longToast});
        QCOMPARE(h.count("addFlashcard"), 0);
        QCOMPARE(form.questionText(), QStringLiteral("kot"));
        QCOMPARE(form.answerText(), QStringLiteral("cat"));
        QVERIFY(h.navigations.isEmpty());
        QVERIFY(h.native->toasts.isEmpty()); // the global display saw nothing
    }

    void offlineANewLessonIsRefusedAndTheFormKept() {
        EditHarness h;
        Form form(lesson(0));
        form.typeQuestion("kot");
        form.typeAnswer("cat");
        // The connection goes after the typing, so the save is the first thing the form tries to
        // do offline.
        h.setOnline(false);
        form.click(form.view->saveButton());
        QCOMPARE(h.native->toasts, QStringList{h.text("offline.function_unavailable")});
        QVERIFY(h.methods().filter("add").isEmpty());
        QCOMPARE(form.questionText(), QStringLiteral("kot"));
        QVERIFY(h.navigations.isEmpty());
    }

    // Offline, a flashcard of an existing lesson waits in the stored queue and goes out later.
    void offlineAFlashcardWaitsForTheConnection() {
        EditHarness h;
        Form form(lesson(5));
        h.setOnline(false);
        form.typeQuestion("kot");
        form.typeAnswer("cat");
        form.click(form.view->saveButton());
        // Exactly one entry: the flashcard waits, while the automatic translation set off by
        // typing "kot" is not kept for later.
        QCOMPARE(h.f.context->postponedQueue().size(), 1);
        // Offline there is no reply to wait for, so the form moves on as soon as the flashcard is
        // queued.
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
        // A restart keeps it.
        h.f.context->persistUserData();
        // The user data has to be written before this line, because the new context knows the
        // queue only from storage. The check follows after logging in.
        auto& restarted = h.f.makeContext();
        restarted.logIn(client::Credentials("ala", "pw"));
        QCOMPARE(restarted.postponedQueue().size(), 1);
    }

    void editRoadSendsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("removePicture");
        QTest::addColumn<QVariantList>("sent"); // q_text, a_text, q_image; "null": absent
        QTest::newRow("nothing changed") << "" << false << QVariantList();
        // "k" is typed behind the stored "kot" and gives "kotk". The answer stays "cat" and is not
        // sent, while the picture belonged to the old question and is sent as empty.
        QTest::newRow("question changed drops the picture")
            << "k" << false << QVariantList{"kotk", "null", ""};
        QTest::newRow("picture removed") << "" << true << QVariantList{"null", "null", ""};
    }
    void editRoadSendsOnlyWhatChanged() {
        QFETCH(QString, typed);
        QFETCH(bool, removePicture);
        QFETCH(QVariantList, sent);
        EditHarness h;
        Form form(lesson(5), card(9, "kot", "cat", "https://127.0.0.1:9/p/kot.png"));
        QCOMPARE(form.view->header()->text(), h.text("edit_flashcard"));
        QVERIFY(form.view->nextButton()->isHidden());
        QVERIFY(!form.view->deleteButton()->isHidden());
        // The stored picture has to arrive first; otherwise there would be no shown picture for
        // the typed change or the button to remove.
        h.replyPicture(Qt::gray);
        QVERIFY(form.view->pictureShown());
        if (!typed.isEmpty())
            form.typeQuestion(typed);
        if (removePicture)
            form.click(form.view->pictureButton());
        form.click(form.view->saveButton());
        const auto* edit = h.last("editFlashcard");
        if (sent.isEmpty()) {
            QVERIFY(!edit);
        } else {
            QVERIFY(edit);
            QVERIFY(h.modeOf("editFlashcard") & client::CallMode::POSTPONABLE);
            for (int i = 0; i < 3; ++i) {
                // Entry i of the expected list belongs to argument i + 1, so entries 0 to 2 are
                // compared with arguments 1 to 3. For an unchanged field isNull() is asked,
                // because an empty but present text would mean a change.
                const QString value = edit->arguments.value(i + 1).toString();
                if (sent[i] == "null")
                    QVERIFY2(value.isNull(), qPrintable(QString::number(i)));
                else
                    QCOMPARE(value, sent[i].toString());
            }
        }
        if (edit) {
            // The list below reloads when the form goes: it goes once the service has the change.
            QVERIFY(h.navigations.isEmpty());
            h.reply("editFlashcard", "", 204);
        }
        // Common to all rows: the form is popped exactly once, at once when nothing changed,
        // otherwise after the reply.
        QCOMPARE(h.navigations.size(), 1);
        QCOMPARE(h.navigations.last().action, NavigatorAction::POP);
    }

    void deleteLeavesWhenDone() {
        EditHarness h;
        Form form(lesson(5), card(9, "kot", "cat"));
        form.click(form.view->deleteButton());
        // The second click comes while the first call is still open and must not send another, so
        // the count below stays 1.
        form.click(form.view->deleteButton());
        QCOMPARE(h.count("deleteFlashcard"), 1);
        QCOMPARE(h.last("deleteFlashcard")->arguments.value(0).toUInt(), 9u);
        QVERIFY(h.navigations.isEmpty());
        h.reply("deleteFlashcard", "", 204);
        QCOMPARE(h.navigations.last().action, NavigatorAction::POP);
    }

    // A refused save keeps what was typed and can be tried again.
    void aRefusedFlashcardKeepsTheForm() {
        EditHarness h;
        Form form(lesson(5));
        form.typeQuestion("kot");
        form.typeAnswer("cat");
        form.click(form.view->saveButton());
        h.reply("addFlashcard", edittest::json("{'error':'validation_error','error_code':3,'error_text':'x',"
                                               "'error_data':{'q_text':'Too long.'}}"), 400);
        QVERIFY(h.navigations.isEmpty());
        QCOMPARE(form.questionText(), QStringLiteral("kot"));
        form.click(form.view->saveButton());
        // The refusal ends the first attempt completely, so the same button sends the unchanged
        // form again. Were the form still counted as saving, this click would be lost.
        QCOMPARE(h.count("addFlashcard"), 2);
        h.reply("addFlashcard", edittest::json("{'id':5}"));
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
    }

    void looksAtTwoDensities_data() { edittest::densities(); }
    void looksAtTwoDensities() {
        QFETCH(int, density);
        // Set before the harness and the forms are built, so that they are laid out at this
        // density; declared first, it also outlasts them.
        platform::ui::Density::Override dpi(density);
        EditHarness h;
        Form form(lesson(0), std::nullopt, edittest::screenAt(density));
        form.typeQuestion("pies");
        h.reply("enrichTranslate", edittest::json("[{'text':'dog','counter':3}]"));
        QTest::qWait(30); // the layout of newly shown parts settles first
        // The density is part of the file name, so one row does not overwrite the picture of
        // another.
        form.view->grab().save(QStringLiteral("%1/flashcard_form_%2.png").arg(edittest::galleryDir()).arg(density));
        Form edit(lesson(5), card(9, "kot", "cat"), edittest::screenAt(density));
        QTest::qWait(30); // the layout of newly shown parts settles first
        edit.view->grab().save(QStringLiteral("%1/flashcard_form_edit_%2.png").arg(edittest::galleryDir()).arg(density));
    }
};

// Supplies main() for this test program. The class is declared in a .cpp file, so the output of
// moc has to be included below it.
QTEST_MAIN(TestAddQuizView)
#include "tst_addquizview.moc"
