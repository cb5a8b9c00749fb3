// The lesson form: the new-lesson and edit roads, languages, delete, and lessons made from a
// dictation or a photo with the polled recognition job.
#include "EditHarness.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnSettings.h"
#include "app/media/Camera.h"
#include "app/media/JpegTestData.h"
#include "app/media/MediaPopup.h"
#include "app/media/PhotoLibraryPicker.h"
#include "platform/ui/List.h"
#include "app/utils/Device.h"
#include "app/views/QuarnViews.h"
#include "platform/ui/DeviceProfile.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/AddSetView.h"
#include "app/views/edit/EditParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewNavigator.h"
#include "support/ScreenInput.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

using namespace app;
using edittest::EditHarness;

namespace {

// The order matters: pop-up answers and the preselected entry are positions in this list, so "pl"
// is 0, "en" is 1 and "es" is 2.
const QByteArray kLanguages =
    "[{\"code\":\"pl\",\"name\":\"polski\",\"image\":\"https://127.0.0.1:9/f/pl.png\",\"popular\":true},"
    "{\"code\":\"en\",\"name\":\"English\",\"image\":\"https://127.0.0.1:9/f/en.png\",\"popular\":true},"
    "{\"code\":\"es\",\"name\":\"espa\u00f1ol\",\"image\":\"https://127.0.0.1:9/f/es.png\",\"popular\":false}]";

// A lesson that already has an id, which makes the form an edit form. Its question language is
// "es", unlike the "pl" a new lesson starts with here, so a test can tell that the form took the
// lesson's own. The count decides where the form leads next: 0 to the flashcard form, more to the
// list.
client::Set ownLesson(quint32 count, bool isPrivate = false) {
    client::Set set;
    set.id = 31;
    set.name = QStringLiteral("Kolory");
    set.q_lang = QStringLiteral("es");
    set.a_lang = QStringLiteral("pl");
    set.isPrivate = isPrivate;
    set.flashcards_count = count;
    return set;
}

// Shows the lesson form the way a test needs it. Build it after the EditHarness, so that the
// request for the languages is recorded and the form is destroyed before the harness.
struct Form {
    std::unique_ptr<AddSetView> view = std::make_unique<AddSetView>();
    // Without a lesson setData is not called at all, and that makes the new-lesson form. A given
    // lesson is copied into the QVariant, so later changes in the form do not reach the caller's
    // object.
    explicit Form(std::optional<client::Set> set = std::nullopt, QSize size = {480, 800}) {
        if (set)
            view->setData(QVariant::fromValue(*set));
        view->resize(size);
        view->show();
    }
    QString name() const { return view->setName()->textInput()->text(); }
    void typeName(const QString& text) { QTest::keyClicks(view->setName()->textInput()->editor(), text); }
    void click(QWidget* w) { testsupport::click(w); }
};

} // namespace

class TestAddSetView : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The languages are kept for the whole process, beyond the life of a
    // form, so without this only the first test would see getLanguages sent and the later ones
    // would have no request to answer.
    void init() { AddSetView::forgetLanguages(); }

    void newLessonGoesToTheFlashcardFormWithoutSending() {
        EditHarness h;
        Form form;
        // Opening the form sends one call only; the flag pictures are asked for after the
        // languages are known.
        QCOMPARE(h.methods(), QStringList{"getLanguages"});
        h.reply("getLanguages", kLanguages);
        QCOMPARE(form.view->viewLabel()->text(), h.text("add_flashcards"));
        QVERIFY(form.view->deleteButton()->isHidden());
        QVERIFY(!form.view->imageButton()->isHidden());
        QVERIFY(form.view->ocrButton()->isHidden()); // no camera here
        QCOMPARE(form.view->nextButton()->text(), h.text("create_typing"));
        form.typeName("Owoce");
        form.click(form.view->privLabel()); // the text beside the button selects it too
        QVERIFY(form.view->isPrivateSelected());
        const int before = int(h.api.invocations.size());
        form.click(form.view->nextButton());
        // Looks only at the calls made since the click. The pattern matches names ending in "Set",
        // such as addSet and editSet, so an empty result shows that the lesson was not sent.
        QCOMPARE(h.methods().mid(before).filter(QRegularExpression("Set$")), QStringList());
        QCOMPARE(h.navigations.size(), 1);
        QCOMPARE(h.navigations.first().view, QuarnViews::ADD_QUIZ);
        auto data = viewDataAs<AddSetViewData>(h.navigations.first().data);
        QVERIFY(data);
        // Id 0 travels on to the flashcard form, which creates the lesson with its first saved
        // flashcard. An abandoned form thus leaves no empty lesson at the service.
        QCOMPARE(data->set().id, 0u);
        QCOMPARE(data->set().name, QStringLiteral("Owoce"));
        // Nothing was chosen here: "pl" to "en" is the pair a new lesson starts with when this
        // list is offered.
        QCOMPARE(data->set().q_lang, QStringLiteral("pl"));
        QCOMPARE(data->set().a_lang, QStringLiteral("en"));
        QVERIFY(data->set().isPrivate);
    }

    void languagesAreAskedForOncePerProcess() {
        EditHarness h;
        {
            // The inner block destroys the first form before the second is made, so the second can
            // have the languages only from what the process keeps.
            Form first;
            h.reply("getLanguages", kLanguages);
            QCOMPARE(h.count("binaryGet"), 2);
            h.replyPicture(Qt::red);
        }
        Form second;
        QCOMPARE(h.count("getLanguages"), 1);
        // The names come in the order of the reply, which keeps positions in the pop-up and in the
        // list the same.
        QCOMPARE(AddSetView::choicesString(), (QStringList{"polski", "English", "español"}));
    }

    void choosingALanguage() {
        EDITTEST_NEEDS_ANSWERS();
        EditHarness h;
        Form form;
        h.reply("getLanguages", kLanguages);
        form.click(form.view->toImg());
        // Refers to an entry of the recorded list, so it is read before the next click adds
        // another pop-up.
        const auto& list = h.native->dialogs.last();
        QCOMPARE(list.kind, QStringLiteral("list"));
        QCOMPARE(list.title, h.text("choose_language"));
        // The current language is preselected by its position: "en" is entry 1 here, and "pl" is
        // entry 0 when the other flag is clicked below.
        QCOMPARE(list.selected, 1);
        h.native->answer(-1);
        // An answer of -1 means closed without a choice and keeps the language.
        QCOMPARE(form.view->to(), QStringLiteral("en"));
        form.click(form.view->toImg());
        h.native->answer(2);
        QCOMPARE(form.view->to(), QStringLiteral("es"));
        form.click(form.view->fromImg());
        QCOMPARE(h.native->dialogs.last().selected, 0);
        h.native->answer(1);
        QCOMPARE(form.view->from(), QStringLiteral("en"));
        // The name is written in the question's language, so the name field has to follow when
        // that language changes.
        QCOMPARE(form.view->setName()->lang(), QStringLiteral("en"));
    }

    void editFormGoesOnWithoutSendingWhenNothingChanged_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("next");
        // The same button leads to different views: a lesson without flashcards goes on to the
        // form for adding one, a lesson with 3 goes to its list.
        QTest::newRow("no flashcards") << 0 << QuarnViews::ADD_QUIZ;
        QTest::newRow("flashcards") << 3 << QuarnViews::FLASHCARDS_LIST;
    }
    void editFormGoesOnWithoutSendingWhenNothingChanged() {
        QFETCH(int, count);
        QFETCH(QString, next);
        EditHarness h;
        // The languages are never answered in this test; the form still shows the lesson's own
        // name and language.
        Form form(ownLesson(quint32(count)));
        QCOMPARE(form.view->viewLabel()->text(), h.text("edit_flashcards"));
        QCOMPARE(form.view->nextButton()->text(), h.text("list"));
        QVERIFY(!form.view->deleteButton()->isHidden());
        QVERIFY(form.view->imageButton()->isHidden());
        QVERIFY(form.view->speechButton()->isHidden());
        QCOMPARE(form.name(), QStringLiteral("Kolory"));
        QCOMPARE(form.view->from(), QStringLiteral("es"));
        form.click(form.view->nextButton());
        QCOMPARE(h.count("editSet"), 0);
        QCOMPARE(h.navigations.last().view, next);
    }

    // One changed field is enough for a call, and the call carries the name as well, although that
    // stayed "Kolory".
    void aChangeOfVisibilityAloneIsSent() {
        EditHarness h;
        Form form(ownLesson(2));
        QVERIFY(!form.view->isPrivateSelected());
        form.click(form.view->privButton());
        form.click(form.view->nextButton());
        const auto* edit = h.last("editSet");
        QVERIFY(edit);
        QCOMPARE(edit->arguments.value(0).toUInt(), 31u);
        QCOMPARE(edit->arguments.value(1).toString(), QStringLiteral("Kolory"));
        QCOMPARE(edit->arguments.value(2).toBool(), true);
        QVERIFY(h.navigations.isEmpty()); // waits for the service
        h.reply("editSet", "", 204);
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
        // The list receives the lesson with the new visibility, not the one the form was opened
        // with.
        QVERIFY(viewDataAs<AddSetViewData>(h.navigations.last().data)->set().isPrivate);
    }

    void aRefusedNameShowsTheServicesMessage() {
        EditHarness h;
        Form form(ownLesson(2));
        // An empty name is not stopped by the form. It goes to the service, whose message for the
        // field is then shown in a long toast instead of the general error_text.
        form.view->setName()->textInput()->setText({});
        form.click(form.view->nextButton());
        h.reply("editSet",
                edittest::json("{'error':'validation_error','error_code':3,'error_text':'x','error_data':{'name':'Give the lesson a name.'}}"),
                400);
        QCOMPARE(h.native->longToasts, QStringList{"Give the lesson a name."});
        QVERIFY(h.navigations.isEmpty());
        // The lesson the form holds must not take over a name the service refused, so the old one
        // is still there.
        QVERIFY(!form.view->lesson()->name.isEmpty());
    }

    void offlineAnEditIsRefusedAndKept() {
        EditHarness h;
        Form form(ownLesson(2));
        h.setOnline(false);
        form.typeName(" 2");
        form.click(form.view->nextButton());
        QCOMPARE(h.native->toasts, QStringList{h.text("offline.function_unavailable")});
        // The keys were typed behind the stored name, giving "Kolory 2". The refused edit does not
        // reset the field, so it can be sent once the connection is back.
        QCOMPARE(form.name(), QStringLiteral("Kolory 2"));
        QVERIFY(h.navigations.isEmpty());
    }

    // The platform travels as an int and is cast back in the test. Android offers both buttons; on
    // iOS the list holds "ok" only.
    void deleteAsksFirst_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("android") << int(Device::Platform::Android) << QStringList{"ok", "cancel"};
        QTest::newRow("ios") << int(Device::Platform::IOS) << QStringList{"ok"};
    }
    void deleteAsksFirst() {
        EDITTEST_NEEDS_ANSWERS();
        QFETCH(int, platform);
        QFETCH(QStringList, buttons);
        // The platform is a setting of the whole process, so it is remembered here and put back at
        // the end for the tests that follow.
        const auto before = Device::platform();
        Device::setPlatform(Device::Platform(platform));
        EditHarness h;
        Form form(ownLesson(2));
        form.click(form.view->deleteButton());
        QStringList expected;
        for (const QString& key : buttons)
            expected << h.text(key.toLatin1().constData());
        QCOMPARE(h.native->dialogs.last().buttons, expected);
        // With two buttons, index 1 is "cancel": it must send nothing, and the question has to be
        // opened again before it can be confirmed. With a single button there is no such index to
        // answer.
        if (buttons.size() > 1) {
            h.native->answer(1);
            QCOMPARE(h.count("deleteSet"), 0);
            form.click(form.view->deleteButton());
        }
        // Index 0 is "ok" on both platforms, so from here on the rows share the same path. The
        // form is popped after the service has confirmed.
        h.native->answer(0);
        QCOMPARE(h.last("deleteSet")->arguments.value(0).toUInt(), 31u);
        h.reply("deleteSet", "", 204);
        QCOMPARE(h.navigations.last().action, NavigatorAction::POP);
        Device::setPlatform(before);
    }

    // The flashcard form hands back the lesson it saved: the form below becomes its edit form.
    void comingBackWithASavedLessonMakesTheEditForm() {
        // Uses a real navigator, because what is tested passes between two views: the flashcard
        // form's data returns to the lesson form when the upper view is popped.
        EditHarness h;
        platform::ui::ViewNavigator navigator;
        navigator.resize(480, 800);
        navigator.show();
        navigator.pushView(&AddSetView::staticMetaObject, {}, platform::ui::Transition::none());
        QTRY_VERIFY(qobject_cast<AddSetView*>(navigator.activeView()));
        // Nothing is saved in this test. A lesson that already has an id is put into the data in
        // advance, as it would be after the flashcard form had created it.
        auto data = ViewData::forAddSet();
        data->withSet(ownLesson(1));
        navigator.pushView(&AddQuizView::staticMetaObject, ViewData::wrap(data), platform::ui::Transition::none());
        // The view becomes active through the event loop, so the test waits for it instead of
        // checking once.
        QTRY_VERIFY(qobject_cast<AddQuizView*>(navigator.activeView()));
        navigator.popView(platform::ui::Transition::none());
        QTRY_VERIFY(qobject_cast<AddSetView*>(navigator.activeView()));
        // The view is taken from the navigator again after the pop, so the test does not depend on
        // a pointer from before the push.
        auto* form = qobject_cast<AddSetView*>(navigator.activeView());
        QVERIFY(form->isEditForm());
        QVERIFY(!form->deleteButton()->isHidden());
        QCOMPARE(form->nextButton()->text(), h.text("list"));
        QVERIFY(form->imageButton()->isHidden());
        QCOMPARE(form->setName()->textInput()->text(), QStringLiteral("Kolory"));
    }

    void dictationMakesTheLesson() {
        EditHarness h;
        Form form;
        h.reply("getLanguages", kLanguages);
        form.typeName("Zwierzeta");
        // The recognised text is sent as an event directly to the button, so no microphone is
        // needed. Unlike the typing road, this one creates the lesson at once, with the dictated
        // text as the fifth argument.
        form.view->speechButton()->dispatchEvent(
            SpeechRecognitionEvent(SpeechRecognitionEvent::VOICE_RECOGNIZED, QStringLiteral("pies kot koń")));
        const auto* add = h.last("addSet");
        QVERIFY(add);
        QCOMPARE(add->arguments.value(0).toString(), QStringLiteral("Zwierzeta"));
        QCOMPARE(add->arguments.value(4).toString(), QStringLiteral("pies kot koń"));
        h.reply("addSet", edittest::json("{'id':88}"));
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
        QCOMPARE(viewDataAs<AddSetViewData>(h.navigations.last().data)->set().id, 88u);

        // Nothing recognised sends nothing.
        const int before = h.count("addSet");
        form.view->speechButton()->dispatchEvent(
            SpeechRecognitionEvent(SpeechRecognitionEvent::VOICE_RECOGNIZED, QString()));
        QCOMPARE(h.count("addSet"), before);
    }

    void cameraHelpUntilSkipped() {
        EDITTEST_NEEDS_ANSWERS();
        EditHarness h;
        // Makes the camera button appear, which newLessonGoesToTheFlashcardFormWithoutSending
        // finds hidden without it.
        Camera::setCameraSupportedOverride(true);
        // The factory hands out no source, so no camera opens and the test only watches the help
        // pop-up.
        Camera::setSourceFactory([](MediaSource::Kind) { return std::unique_ptr<MediaSource>(); });
        Form form;
        QVERIFY(!form.view->ocrButton()->isHidden());
        form.click(form.view->ocrButton());
        QCOMPARE(h.native->dialogs.size(), 1);
        QCOMPARE(h.native->dialogs.last().buttons, (QStringList{h.text("ok"), h.text("skip")}));
        // "ok" closes the help for this time only: the next click shows it again and brings the
        // count to 2.
        h.native->answer(0);
        form.click(form.view->ocrButton());
        QCOMPARE(h.native->dialogs.size(), 2);
        h.native->answer(1);
        // "skip" is stored in the settings, so the click after it adds no pop-up and the count
        // stays 2.
        QVERIFY(QuarnSettings::getUnmanagedValue(AddSetView::CREATE_CAMERA).toBool());
        form.click(form.view->ocrButton());
        QCOMPARE(h.native->dialogs.size(), 2);
        form.click(form.view->imageButton()); // the library never asks
        QCOMPARE(h.native->dialogs.size(), 2);
        // Both overrides belong to the whole process and are taken back, or later tests would find
        // a camera too.
        Camera::setCameraSupportedOverride(std::nullopt);
        Camera::setSourceFactory({});
    }

    void photoJobPollsUntilSuccess() {
        EditHarness h;
        int suppressed = 0;
        QList<bool> suppressions;
        // The suppressor captures locals by reference, so it has to be removed before this
        // function ends. The sum shows whether each start is matched by an end, and the list shows
        // how often it was switched.
        edit::setBusySuppressor([&](bool on) {
            suppressions << on;
            suppressed += on ? 1 : -1;
        });
        Camera::setSourceFactory([](MediaSource::Kind) { return std::unique_ptr<MediaSource>(); });
        Form form;
        h.reply("getLanguages", kLanguages);
        form.typeName("Z gazety");
        form.click(form.view->imageButton());
        // The photo comes as an event on the shared camera, since the factory gives no source. In
        // the literal the second hex escape ends before "j", which is not a hex digit.
        AddSetView::camera().dispatchEvent(QuizEvent(QuizEvent::CAMERA_EVENT, QByteArray("\xFF\xD8jpeg")));
        QCOMPARE(h.native->progresses.size(), 1);
        const auto* ocr = h.last("ocr");
        QVERIFY(ocr);
        QCOMPARE(suppressed, 1);
        // A running reply updates the pop-up and sets when to ask again. With delay 0 the next
        // request still goes through the timer, so the test waits for it instead of expecting it
        // at once.
        h.reply("ocr", edittest::json("{'id':4,'status':'running','text':'Recognising...','delay':0,'percent':10}"));
        QCOMPARE(h.native->progresses.first()->message, QStringLiteral("Recognising..."));
        QCOMPARE(h.native->progresses.first()->value, 10);
        QTRY_VERIFY(h.last("ocrStatus"));
        // The id comes from the first reply and ties the later requests to the same job.
        QCOMPARE(h.last("ocrStatus")->arguments.value(0).toInt(), 4);
        h.reply("ocrStatus", edittest::json("{'id':4,'status':'running','text':'Almost','delay':30,'percent':90}"));
        // The first poll was answered with "running" too, so a second one has to follow after the
        // delay of 30.
        QTRY_COMPARE(h.count("ocrStatus"), 2);
        // Only the final reply carries the lesson. Its id, 61, is what the list is opened with.
        h.reply("ocrStatus", edittest::json("{'id':4,'status':'success','text':'','delay':0,'percent':100,"
                       "'set':{'id':61,'name':'Z gazety','q_lang':'pl','a_lang':'en','flashcards_count':4}}"));
        QCOMPARE(h.navigations.last().view, QuarnViews::FLASHCARDS_LIST);
        QCOMPARE(viewDataAs<AddSetViewData>(h.navigations.last().data)->set().id, 61u);
        QVERIFY(h.native->progresses.first()->disposed);
        QVERIFY(!form.view->jobRunning());
        QCOMPARE(suppressed, 0);
        // Switched on once and off once: the suppression spans the whole job and is not toggled
        // around each poll.
        QCOMPARE(suppressions, (QList<bool>{true, false}));
        edit::setBusySuppressor({});
        Camera::setSourceFactory({});
    }

    // A page photographed with the phone turned, picked from the library: the text recognition
    // gets it upright (width and height swapped), with the comment that holds its words.
    void aTurnedPhotoReachesTheServiceUpright() {
        EditHarness h;
        // An empty factory takes away any replacement, so this test goes through the photo
        // library's own pop-up.
        Camera::setSourceFactory({});
        QTemporaryDir folder;
        QImage stored(640, 480, QImage::Format_RGB32);
        stored.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so painting on the image is
        // finished before it is encoded. The red corner marks the top left of the stored picture.
        QPainter(&stored).fillRect(0, 0, 160, 120, Qt::red);
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        QImageWriter(&out, "jpeg").write(stored);
        QFile file(folder.filePath("page.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Orientation 6 says the stored picture must be turned 90 degrees clockwise to stand
        // upright. The red corner of 160 by 120 then lies at the top right, covering x from 360 to
        // 479 and y from 0 to 159.
        file.write(testsupport::withOrientation(testsupport::withComment(jpeg, "Hund - dog"), 6));
        file.close();
        PhotoLibraryPicker::setPicturesFolder(folder.path());

        Form form;
        h.reply("getLanguages", kLanguages);
        form.typeName("Z gazety");
        // The pop-up opens inside the camera's window; making that the form lets findChild reach
        // it below.
        AddSetView::camera().setWindow(form.view.get());
        form.click(form.view->imageButton());
        auto* popup = form.view->findChild<MediaPopup*>();
        QVERIFY(popup);
        auto* list = popup->findChild<platform::ui::List*>();
        QVERIFY(list);
        testsupport::clickRow(list, 0);
        QTRY_VERIFY(h.last("ocr"));
        QByteArray sent = h.last("ocr")->arguments.value(1).toByteArray();
        QBuffer in(&sent);
        QImageReader reader(&in);
        // The reader must not turn the picture itself. The test wants the pixels as they were
        // sent, so they have to be upright without help from an orientation tag.
        reader.setAutoTransform(false);
        const QImage upright = reader.read();
        QCOMPARE(upright.size(), QSize(480, 640));
        // Point (470, 10) comes from (10, 9) of the stored picture, inside the red corner; (10,
        // 10) comes from (10, 469), which is white. The comparison is approximate because JPEG
        // does not keep colours exactly.
        QVERIFY(testsupport::near(upright.pixel(470, 10), Qt::red));
        QVERIFY(testsupport::near(upright.pixel(10, 10), Qt::white));
        QCOMPARE(testsupport::comments(sent), QList<QByteArray>{"Hund - dog"});
        // An error ends the job, so no poll is left waiting when the form goes.
        h.reply("ocr", edittest::json("{'id':4,'status':'error','text':'No text.','delay':0,'percent':0}"));
        // The camera is shared and outlives this form, so its window is cleared before the form is
        // destroyed.
        AddSetView::camera().setWindow(nullptr);
        PhotoLibraryPicker::setPicturesFolder({});
    }

    void photoJobEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("longToasts");
        // Only an error reported by the job brings a long toast, with the text of the reply. A
        // transport fault or a cancel shows none.
        QTest::newRow("error") << "error" << QStringList{"No text was found in the photo."};
        QTest::newRow("fault") << "fault" << QStringList();
        QTest::newRow("cancel") << "cancel" << QStringList();
    }
    void photoJobEnds() {
        QFETCH(QString, how);
        QFETCH(QStringList, longToasts);
        EditHarness h;
        int suppressed = 0;
        edit::setBusySuppressor([&](bool on) { suppressed += on ? 1 : -1; });
        Camera::setSourceFactory([](MediaSource::Kind) { return std::unique_ptr<MediaSource>(); });
        Form form;
        form.typeName("Z gazety");
        form.click(form.view->imageButton());
        AddSetView::camera().dispatchEvent(QuizEvent(QuizEvent::CAMERA_EVENT, QByteArray("\xFF\xD8jpeg")));
        if (how == "cancel") {
            // The long delay keeps the job between two polls, so the cancel meets an active timer
            // that has to be stopped.
            h.reply("ocr", edittest::json("{'id':4,'status':'running','text':'...','delay':20000,'percent':5}"));
            QVERIFY(form.view->pollTimer().isActive());
            // The scripted pop-up shows its toast, dispatches CANCELED_EVENT and then disposes
            // itself. The form's part is to end the job when the event arrives.
            h.native->progresses.first()->cancel(*h.native);
            QCOMPARE(h.native->toasts, QStringList{h.text("camera_progress_canceled")});
        } else {
            h.reply("ocr", edittest::json("{'id':4,'status':'running','text':'...','delay':0,'percent':5}"));
            QTRY_VERIFY(h.last("ocrStatus"));
            if (how == "error")
                h.reply("ocrStatus", edittest::json("{'id':4,'status':'error','text':'No text was found in the photo.',"
                                                    "'delay':0,'percent':100}"));
            else
                h.transportFault("ocrStatus");
        }
        QCOMPARE(h.native->longToasts, longToasts);
        // Whatever ended the job, the form must be left as before it: no timer, no pop-up,
        // suppression back at 0, the typed name kept and no navigation.
        QVERIFY(!form.view->jobRunning());
        QVERIFY(!form.view->pollTimer().isActive());
        QVERIFY(h.native->progresses.first()->disposed);
        QCOMPARE(suppressed, 0);
        QVERIFY(h.navigations.isEmpty());
        QCOMPARE(form.name(), QStringLiteral("Z gazety"));
        edit::setBusySuppressor({});
        Camera::setSourceFactory({});
    }

    // A cancel while the first request runs ends the job at once; its late reply changes nothing.
    void aReplyAfterCancelIsIgnored() {
        EditHarness h;
        Camera::setSourceFactory([](MediaSource::Kind) { return std::unique_ptr<MediaSource>(); });
        Form form;
        form.click(form.view->imageButton());
        AddSetView::camera().dispatchEvent(QuizEvent(QuizEvent::CAMERA_EVENT, QByteArray("\xFF\xD8jpeg")));
        h.native->progresses.first()->cancel(*h.native);
        // This reply would open lesson 61 if it were still heeded. The job ended with the cancel,
        // so it neither navigates nor starts polling.
        h.reply("ocr", edittest::json("{'id':4,'status':'success','text':'','delay':0,'percent':100,'set':{'id':61,'name':'x'}}"));
        QVERIFY(h.navigations.isEmpty());
        QCOMPARE(h.count("ocrStatus"), 0);
        Camera::setSourceFactory({});
    }

    void offlineNoPhotoIsTaken() {
        EditHarness h;
        int made = 0;
        // Counts how often a media source is asked for. Staying at 0 shows that the click is
        // refused before the library opens, not after a photo has been picked.
        Camera::setSourceFactory([&made](MediaSource::Kind) {
            ++made;
            return std::unique_ptr<MediaSource>();
        });
        Form form;
        // The connection is dropped after the form is built, so the refusal has to come from a
        // check made at the click.
        h.setOnline(false);
        form.click(form.view->imageButton());
        QCOMPARE(made, 0);
        QCOMPARE(h.native->toasts, QStringList{h.text("offline.function_unavailable")});
        Camera::setSourceFactory({});
    }

    void looksAtTwoDensities_data() { edittest::densities(); }
    void looksAtTwoDensities() {
        QFETCH(int, density);
        // Declared before the harness and the forms, so the density holds while they are built and
        // until they are gone.
        platform::ui::Density::Override dpi(density);
        EditHarness h;
        const QSize size = edittest::screenAt(density);
        Form form(std::nullopt, size);
        h.reply("getLanguages", kLanguages);
        // Gives a flag picture a plain colour, so the saved image shows a filled flag instead of
        // an empty place.
        h.replyPicture(QColor(0xDC143C));
        form.typeName("Owoce");
        QTest::qWait(30); // the layout of newly shown parts settles first
        form.view->grab().save(QStringLiteral("%1/lesson_form_new_%2.png").arg(edittest::galleryDir()).arg(density));
        // The second form needs no reply of its own: the languages were kept when the first form
        // received them.
        Form edit(ownLesson(3), size);
        QTest::qWait(30); // the layout of newly shown parts settles first
        edit.view->grab().save(QStringLiteral("%1/lesson_form_edit_%2.png").arg(edittest::galleryDir()).arg(density));
    }
};

// Supplies main() for this test program; the moc output below is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestAddSetView)
#include "tst_addsetview.moc"
