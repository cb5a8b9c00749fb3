/*
 * Runs the form that starts a lesson or edits the header of an existing one. The first show takes
 * over the handed lesson, fills the fields and loads the language list if it is still empty. From
 * then on a lesson with a positive id decides which buttons are offered and what the main button
 * does. Typing, dictation and a photo lead on by navigating with view data that carries the
 * lesson; a photo first starts a recognition job, polled until it ends. The language list, the
 * camera with its subscription and the progress pop-up are statics shared between forms, so
 * changes to them must hold for two forms alive at once.
 */
#include "app/views/edit/AddSetView.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/events/QuizEvent.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/globals/QuarnSettings.h"
#include "app/media/Camera.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "client/api/call/EditingCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/api/call/RecognitionCalls.h"
#include "client/api/call/SuggestionCalls.h"
#include "client/event/AddEvents.h"
#include "client/event/DownloadEvents.h"
#include "client/event/FaultEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace app {

using client::CallMode;

namespace {

// The lists run in parallel: one position holds the code, name and flag link of one language, so
// they have to be filled and replaced together. If "en" is at 3 in codes, names.at(3) and
// links.at(3) belong to it.
struct Languages {
    QStringList codes;
    QStringList names;
    QStringList links;
};

Languages& languages() {
    static Languages list;
    return list;
}

// The progress pop-up of the recognition job, one for every form.
std::shared_ptr<Progress>& progress() {
    // Null until a job creates a pop-up and again after endJob(). Without native services none is
    // created, so users of the handle test it first.
    static std::shared_ptr<Progress> handle;
    return handle;
}

// The form that gets the next picture of the camera, and its subscription.
QPointer<AddSetView>& cameraOwner() {
    static QPointer<AddSetView> owner;
    return owner;
}
platform::ListenerHandle& cameraSubscription() {
    static platform::ListenerHandle handle;
    return handle;
}

QPixmap pixmapOf(const QImage& image) {
    // fromImage() takes over the image's device pixel ratio. Resetting it to 1 makes one image
    // pixel count as one layout pixel; with a ratio of 2, a 64 pixel icon would be laid out 32
    // wide.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

} // namespace

const QStringList& AddSetView::choicesLang() { return languages().codes; }
const QStringList& AddSetView::choicesString() { return languages().names; }
const QStringList& AddSetView::choicesLink() { return languages().links; }
// The next form that opens loads the list again. A form already open does not reload it, and taps
// on its flags open no dialog while the list is empty.
void AddSetView::forgetLanguages() { languages() = {}; }

Camera& AddSetView::camera() {
    // Created at the first call and never deleted, so it outlives the forms that subscribe to it;
    // each form has to take its own listener away.
    static Camera* shared = new Camera(CAMERA_QUALITY);
    return *shared;
}

AddSetView::AddSetView(QWidget* parent) : MiraboViewBase(parent) {
    const double scale = SizeUtil::scaleFactor();
    const int pad = qRound(12 * scale);
    const int gap = qRound(8 * scale);
    const auto& icons = QuarnIcons::instance();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(gap);

    m_viewLabel = new platform::ui::Label(QString(), this);
    m_viewLabel->setStyleName(QStringLiteral("mediumFont"));
    column->addWidget(m_viewLabel);

    m_setName = new SpeechInput(this);
    m_setName->setPrompt(Locale::getString(QStringLiteral("title")));
    column->addWidget(m_setName);

    // The two languages: a flag and its name each, question side first.
    auto* langs = new QHBoxLayout;
    langs->setSpacing(pad);
    // The flag's height; its width is one and a half times that. At a scale of 1.5 this gives 96,
    // and the picture becomes 144 by 96.
    const int flag = qRound(64 * scale);
    // The loop gets the addresses of the member pointers, so the widgets it creates end up in the
    // members. Its order puts the question side on the left.
    for (auto [picture, name] : {std::pair{&m_fromImg, &m_fromName}, std::pair{&m_toImg, &m_toName}}) {
        auto* box = new QVBoxLayout;
        box->setSpacing(qRound(2 * scale));
        *picture = new platform::ui::Picture(this);
        (*picture)->setFixedSize(flag * 3 / 2, flag);
        (*picture)->setScaleMode(platform::ui::Picture::ScaleMode::Fit);
        (*picture)->setCursor(Qt::PointingHandCursor);
        (*picture)->installEventFilter(this);
        *name = new platform::ui::Label(QString(), this);
        (*name)->setStyle(QStringLiteral("textAlign"), QStringLiteral("center"));
        // The language's name chooses it as its flag does.
        (*name)->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        (*name)->installEventFilter(this);
        box->addWidget(*picture, 0, Qt::AlignHCenter);
        box->addWidget(*name);
        langs->addLayout(box, 1);
    }
    auto* arrow = new platform::ui::Label(QStringLiteral("→"), this);
    arrow->setStyle(QStringLiteral("fontSize"), QStringLiteral("30"));
    // Inserted after the loop because index 1 lies between the two language boxes only once both
    // are in the row.
    langs->insertWidget(1, arrow, 0, Qt::AlignCenter);
    column->addLayout(langs);

    // Public or private.
    auto* visibility = new QHBoxLayout;
    visibility->setSpacing(gap);
    m_publicBox = new edit::RadioGroup(this);
    for (auto [button, label, key, value] :
         {std::tuple{&m_pubButton, &m_pubLabel, "public_set", "public"},
          std::tuple{&m_privButton, &m_privLabel, "private_set", "private"}}) {
        *button = new platform::ui::CheckBox(QString(), this);
        *label = new platform::ui::Label(Locale::getString(QString::fromLatin1(key)), this);
        (*label)->setCursor(Qt::PointingHandCursor);
        m_publicBox->add(*button, QString::fromLatin1(value), *label);
        visibility->addWidget(*button);
        visibility->addWidget(*label, 1);
    }
    column->addLayout(visibility);

    m_nextButton = new platform::ui::Button(QString(), this);
    m_nextButton->setStyleName(QStringLiteral("greenButton2"));
    m_speechButton = new SpeechButton(this);
    m_speechButton->setText(Locale::getString(QStringLiteral("create_speech")));
    m_speechButton->setStyleName(QStringLiteral("blueButton2"));
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(gap);
    typeRow->addWidget(m_nextButton, 1);
    typeRow->addWidget(m_speechButton, 1);
    column->addLayout(typeRow);

    m_ocrButton = new platform::ui::Button(Locale::getString(QStringLiteral("create_camera")), this);
    m_ocrButton->setIcon(pixmapOf(icons.CAMERA));
    m_imageButton = new platform::ui::Button(Locale::getString(QStringLiteral("create_image")), this);
    m_imageButton->setIcon(pixmapOf(icons.IMAGE));
    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(gap);
    for (auto* b : {m_ocrButton, m_imageButton}) {
        b->setStyleName(QStringLiteral("blueButton2"));
        photoRow->addWidget(b, 1);
    }
    column->addLayout(photoRow);
    // The stretch takes the spare height, which keeps the delete button at the bottom edge, apart
    // from the others.
    column->addStretch(1);

    m_deleteButton = new platform::ui::Button(Locale::getString(QStringLiteral("delete")), this);
    m_deleteButton->setStyleName(QStringLiteral("redButton2"));
    m_deleteButton->hide();
    column->addWidget(m_deleteButton);
    // The cast gives the braced list a single element type; with SpeechButton* among Button* it
    // could not be deduced.
    for (auto* b : {m_nextButton, static_cast<platform::ui::Button*>(m_speechButton), m_ocrButton, m_imageButton,
                    m_deleteButton})
        b->setMinimumHeight(SizeUtil::defaultButtonHeight());

    connect(m_nextButton, &platform::ui::Button::clicked, this, [this] { onNext(); });
    connect(m_deleteButton, &platform::ui::Button::clicked, this, [this] { onDelete(); });
    connect(m_speechButton, &platform::ui::Button::clicked, this, [this] { onSpeech(); });
    connect(m_ocrButton, &platform::ui::Button::clicked, this, [this] { onPhoto(true); });
    connect(m_imageButton, &platform::ui::Button::clicked, this, [this] { onPhoto(false); });
    keep(m_speechButton->addTypedListener<SpeechRecognitionEvent>(
        SpeechRecognitionEvent::VOICE_RECOGNIZED,
        [this](SpeechRecognitionEvent& e) { onDictated(e.recognized().value_or(QString())); }));

    // One timeout means one poll. onStatus() arms the timer again when a reply asks for it, so a
    // slow service does not get a second poll before it has answered the first.
    m_pollTimer.setSingleShot(true);
}

// The camera listener captures this form, so it must not outlive it. If another living form has
// asked for a picture since, the subscription is that form's and stays. A running job is ended
// here too, because its pop-up and the busy suppression are shared and would otherwise remain
// after the form is gone.
AddSetView::~AddSetView() {
    if (cameraOwner() == this || cameraOwner().isNull())
        cameraSubscription().remove();
    if (m_jobRunning)
        endJob();
}

// With neither box selected the group's value is empty, so the lesson counts as public.
bool AddSetView::isPrivateSelected() const { return m_publicBox->selectedValue() == QLatin1String("private"); }

void AddSetView::activated() {
    // The lock sits on a shared instance, not on this view. Each activation therefore needs the
    // release in deactivated(), or the next view would inherit the portrait lock.
    platform::ui::DeviceOrientation::instance().setPortraitLocked(true);
    MiraboViewBase::activated();
}

void AddSetView::deactivated() {
    platform::ui::DeviceOrientation::instance().setPortraitLocked(false);
    MiraboViewBase::deactivated();
}

void AddSetView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    if (!m_opened)
        open();
}

void AddSetView::returned(const QVariant& object) {
    MiraboViewBase::returned(object);
    if (!m_opened)
        return; // opening takes it
    takeReturned(object);
    fill();
}

// Takes either a plain lesson or one with details, of which just the Set part is kept. An object
// of another type, or none, leaves m_set as it was.
void AddSetView::takeReturned(const QVariant& object) {
    if (object.metaType() == QMetaType::fromType<client::SetWithDetails>())
        m_set = static_cast<const client::Set&>(object.value<client::SetWithDetails>());
    else if (object.metaType() == QMetaType::fromType<client::Set>())
        m_set = object.value<client::Set>();
}

// Runs once, at the first show. The handed lesson is read first and the returned one second, so a
// lesson that came back from a later view wins over the one the form was opened with. The fields
// are filled before the language list is asked for; until it arrives, codes stand in for the
// names.
void AddSetView::open() {
    m_opened = true;
    const QVariant handed = data();
    if (handed.metaType() == QMetaType::fromType<client::Set>())
        m_set = handed.value<client::Set>();
    else if (auto addSet = viewDataAs<AddSetViewData>(handed))
        m_set = static_cast<const client::Set&>(addSet->set());
    takeReturned(returnedObject());
    fill();
    if (choicesLang().isEmpty())
        loadLanguages();
    else
        showFlags();
}

void AddSetView::fill() {
    if (isEditForm()) {
        m_nextButton->setText(Locale::getString(QStringLiteral("list")));
        m_nextButton->setIcon({});
        m_deleteButton->show();
    } else {
        m_viewLabel->setText(Locale::getString(QStringLiteral("add_flashcards")));
        m_nextButton->setText(Locale::getString(QStringLiteral("create_typing")));
        m_nextButton->setIcon(pixmapOf(QuarnIcons::instance().KEYBOARD_WHITE));
        m_deleteButton->hide();
        if (BrandProperties::THIN_VERSION)
            m_publicBox->setSelectedValue(QStringLiteral("private"));
    }
    // This also applies to a lesson without a positive id: it fills the fields, though the form
    // still acts as one for a new lesson. It comes after the branch above because the lesson's own
    // visibility must override the preset one.
    if (m_set) {
        m_viewLabel->setText(Locale::getString(QStringLiteral("edit_flashcards")));
        m_publicBox->setSelectedValue(m_set->isPrivate ? QStringLiteral("private") : QStringLiteral("public"));
        m_setName->textInput()->setText(m_set->name);
        // An empty code keeps the current language. A lesson with q_lang "de" and an empty a_lang,
        // opened in a fresh form, gives "de" and the default "en".
        if (!m_set->q_lang.isEmpty())
            m_from = m_set->q_lang;
        if (!m_set->a_lang.isEmpty())
            m_to = m_set->a_lang;
    }
    layoutRoads();
    showFlags();
}

// Dictation and photo make new lessons only; the buttons that are not offered take no room.
void AddSetView::layoutRoads() {
    const bool newLesson = !isEditForm();
    m_speechButton->setVisible(newLesson && m_speechButton->available());
    m_ocrButton->setVisible(newLesson && Camera::isCameraSupported());
    m_imageButton->setVisible(newLesson);
}

void AddSetView::loadLanguages() {
    auto command = std::make_shared<client::GetLanguages>(SizeUtil::getListSize());
    command->addCallback([this](client::GetLanguagesEvent& e) {
        // Collected in a local list and assigned in one go, so the shared lists change together
        // and an earlier content is replaced, not appended to.
        Languages list;
        for (const client::Language& lang : e.langs()) {
            list.codes << lang.code;
            list.names << lang.name;
            list.links << lang.image;
        }
        languages() = list;
        showFlags();
    });
    call(command, CallMode::REQUIRED);
}

void AddSetView::showFlags() {
    // The title is entered in the language of the question side, so its input follows m_from at
    // each change.
    m_setName->setLang(m_from);
    showFlag(m_fromImg, m_fromName, m_from);
    showFlag(m_toImg, m_toName, m_to);
}

void AddSetView::showFlag(platform::ui::Picture* picture, platform::ui::Label* name, const QString& code) {
    const qsizetype at = choicesLang().indexOf(code);
    // A language the list does not hold (or a list not yet here) shows its code.
    name->setText(at >= 0 ? choicesString().at(at) : code);
    const QString link = at >= 0 ? choicesLink().at(at) : QString();
    // The picture remembers which link it waits for. If the learner picks one language and soon
    // another, the first flag may arrive last; its link then no longer matches and the callback
    // drops it. The QPointer covers a picture destroyed before the reply.
    picture->setProperty("flagLink", link);
    if (link.isEmpty()) {
        picture->setImage({});
        return;
    }
    auto command = std::make_shared<client::LoadImage>(link, client::LoadImageEvent::IMAGE);
    QPointer<platform::ui::Picture> target(picture);
    command->addCallback([target, link](client::LoadImageEvent& e) {
        if (target && target->property("flagLink").toString() == link)
            target->setImage(e.bitmapData());
    });
    ContextUtils::fromCacheOrCallAndStore(context(), commands().bind(command), CallMode::REQUIRED);
}

bool AddSetView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_fromImg || watched == m_toImg || watched == m_fromName || watched == m_toName)) {
        // Without a list there is nothing to choose from, so the tap opens no dialog, but it is
        // still consumed.
        if (!choicesLang().isEmpty())
            chooseLanguage(watched == m_fromImg || watched == m_fromName);
        return true;
    }
    return MiraboViewBase::eventFilter(watched, event);
}

void AddSetView::chooseLanguage(bool question) {
    const QString current = question ? m_from : m_to;
    // indexOf() gives -1 for a code the list does not hold, so the dialog then opens without a
    // valid preselected row.
    m_dialog.list({Locale::getString(QStringLiteral("ok"))}, Locale::getString(QStringLiteral("choose_language")),
                  choicesString(), int(choicesLang().indexOf(current)), [this, question](int index) {
                      // A negative index means no choice was made. The upper bound is tested
                      // against the list as it is now, since forgetLanguages() may have emptied it
                      // while the dialog was open.
                      if (index < 0 || index >= choicesLang().size())
                          return;
                      (question ? m_from : m_to) = choicesLang().at(index);
                      showFlags();
                  });
}

// Reads the form into a fresh Set. Only name, languages and visibility are set; id and flashcard
// count keep their defaults, so callers that work on an existing lesson copy the fields over
// instead of replacing m_set.
client::Set AddSetView::typedLesson() const {
    client::Set set;
    set.name = m_setName->textInput()->text();
    set.q_lang = m_from;
    set.a_lang = m_to;
    set.isPrivate = isPrivateSelected();
    return set;
}

// A new lesson goes to the flashcard form without a call to the service. For an existing one the
// typed header is compared with m_set: no difference leads straight on, which also works offline,
// while a difference needs a connection and moves on when the service has accepted it. A refusal
// shows its reason and leaves the learner on the form.
void AddSetView::onNext() {
    if (!isEditForm()) {
        auto data = ViewData::forAddSet();
        data->withSet(typedLesson());
        navigate(QuarnViews::ADD_QUIZ, ViewData::wrap(data));
        return;
    }
    const client::Set typed = typedLesson();
    const bool changed = typed.name != m_set->name || typed.q_lang != m_set->q_lang || typed.a_lang != m_set->a_lang ||
                         typed.isPrivate != m_set->isPrivate;
    if (!changed) {
        goOn();
        return;
    }
    if (!edit::onlineOrToast(context()))
        return;
    auto command = std::make_shared<client::EditSet>(qint32(m_set->id), typed.name, typed.q_lang, typed.a_lang,
                                                     typed.isPrivate);
    command->addCallback([this](client::NullEvent&) { goOn(); });
    command->addFaultCallback([](client::QuarnFaultEvent& fault) { edit::showLessonFault(fault); });
    call(command, CallMode::REQUIRED);
}

// Needs an engaged m_set, which onNext() ensures through isEditForm(). A lesson with flashcards
// opens their list; with a count of 0 the list would be empty, so the flashcard form opens
// instead.
void AddSetView::goOn() {
    const client::Set typed = typedLesson();
    m_set->name = typed.name;
    m_set->q_lang = typed.q_lang;
    m_set->a_lang = typed.a_lang;
    m_set->isPrivate = typed.isPrivate;
    auto data = ViewData::forAddSet();
    data->withSet(*m_set);
    navigate(m_set->flashcards_count > 0 ? QuarnViews::FLASHCARDS_LIST : QuarnViews::ADD_QUIZ, ViewData::wrap(data));
}

void AddSetView::onDelete() {
    if (!isEditForm())
        return;
    QStringList buttons{Locale::getString(QStringLiteral("ok"))};
    if (Device::isAndroid())
        buttons << Locale::getString(QStringLiteral("cancel"));
    m_dialog.alert(buttons, Locale::getString(QStringLiteral("delete_set_alert")), QString(), [this](int index) {
        // Index 0 is the OK button. Cancel, which is 1 on Android, and -1 for a dialog closed
        // without a button both leave the lesson alone.
        if (index != 0 || !edit::onlineOrToast(context()))
            return;
        auto command = std::make_shared<client::DeleteSet>(m_set->id);
        command->addCallback([this](client::DeleteSetEvent&) { navigate(QString(), {}, NavigatorAction::POP); });
        call(command, CallMode::REQUIRED);
    });
}

// The help is shown before dictation until the learner picks skip. OK (0) listens and shows the
// help again next time, skip (1) stores the setting first, and -1 listens as well. The language is
// read when listening starts, not when the button is tapped.
void AddSetView::onSpeech() {
    auto listen = [this] { m_speechButton->listen(m_from); };
    if (QuarnSettings::getUnmanagedValue(CREATE_SPEECH).toBool()) {
        listen();
        return;
    }
    m_dialog.alert({Locale::getString(QStringLiteral("ok")), Locale::getString(QStringLiteral("skip"))},
                   Locale::getString(QStringLiteral("info")), Locale::getString(QStringLiteral("flashcard_speech_help")),
                   [listen](int index) {
                       if (index == 1)
                           QuarnSettings::setUnmanagedValue(CREATE_SPEECH, true);
                       listen();
                   });
}

void AddSetView::onDictated(const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    if (!edit::onlineOrToast(context()))
        return;
    const client::Set typed = typedLesson();
    auto command = std::make_shared<client::AddSet>(typed.name, typed.q_lang, typed.a_lang, typed.isPrivate,
                                                    QVariant(text));
    // The lesson is captured as it was sent, so edits made while the call is under way do not
    // reach the next view. The reply contributes the id, which turns the copy into a lesson that
    // counts as existing.
    command->addCallback([this, typed](client::AddEditSetEvent& e) {
        client::Set made = typed;
        made.id = e.id().id;
        auto data = ViewData::forAddSet();
        data->withSet(made);
        navigate(QuarnViews::FLASHCARDS_LIST, ViewData::wrap(data));
    });
    command->addFaultCallback([](client::QuarnFaultEvent& fault) { edit::showLessonFault(fault); });
    call(command, CallMode::REQUIRED);
}

void AddSetView::onPhoto(bool fromCamera) {
    // Choosing a stored image has no help text and starts at once; the setting concerns the camera
    // alone.
    if (!fromCamera || QuarnSettings::getUnmanagedValue(CREATE_CAMERA).toBool()) {
        startPhoto(fromCamera);
        return;
    }
    QString message = Locale::getString(QStringLiteral("flashcard_camera_help"));
    if (Device::isAndroid())
        message += QStringLiteral(" ") + Locale::getString(QStringLiteral("flashcard_camera_help_and"));
    m_dialog.alert({Locale::getString(QStringLiteral("ok")), Locale::getString(QStringLiteral("skip"))},
                   Locale::getString(QStringLiteral("info")), message, [this](int index) {
                       if (index == 1)
                           QuarnSettings::setUnmanagedValue(CREATE_CAMERA, true);
                       startPhoto(true);
                   });
}

void AddSetView::startPhoto(bool fromCamera) {
    // Offline no job could start: say so before the learner takes the photo.
    if (!edit::onlineOrToast(context()))
        return;
    // The form that asks gets the picture.
    cameraSubscription().remove();
    // The previous subscription is gone by now, so a picture reaches just the form that asked
    // last. The owner is recorded for the destructor, which must know whose subscription it would
    // remove. The listener serves one picture and then clears both.
    cameraOwner() = this;
    cameraSubscription() = camera().addTypedListener<QuizEvent>(QuizEvent::CAMERA_EVENT, [this](QuizEvent& e) {
        cameraSubscription().remove();
        cameraOwner() = nullptr;
        onPicture(e.data().toByteArray());
    });
    camera().setWindow(window());
    if (fromCamera)
        camera().startCapturing();
    else
        camera().cameraRoll();
}

void AddSetView::onPicture(const QByteArray& jpeg) {
    if (m_jobRunning)
        return;
    m_jobRunning = true;
    // Callbacks carry this number and compare it with m_job. The counter rises at the start and at
    // the end of a job: the first job is 1, its end makes m_job 2, and the next job is 3, so a
    // late reply for 1 matches neither.
    const quint64 job = ++m_job;
    // Paired with the release in endJob(), which happens only while m_jobRunning is set. The flag
    // therefore has to be true before a path that can end the job.
    edit::suppressBusy(true);
    if (progress())
        progress()->dispose();
    if (auto* native = NativeUtilFactory::instance())
        progress() = native->createNativeHorizontalProgressDialog(QStringLiteral("camera_title"),
                                                                  QStringLiteral("camera_message_start"));
    if (progress()) {
        progress()->setValue(0);
        m_cancelHandle = progress()->addEventListener(QuizEvent::CANCELED_EVENT, [this](platform::Event&) { endJob(); });
    }
    const client::Set typed = typedLesson();
    auto command = std::make_shared<client::OCR>(jpeg, typed.name, typed.q_lang, typed.a_lang, typed.isPrivate,
                                                 QStringLiteral("jpg"));
    command->addCallback([this, job](client::OCREvent& e) { onStatus(job, e.status()); });
    command->addFaultCallback([this, job](client::QuarnFaultEvent&) {
        if (job == m_job && m_jobRunning)
            endJob();
    });
    call(command, CallMode::REQUIRED);
}

// Handles the reply to the upload and to each poll alike. "success" and "error" end the job;
// another status keeps the id and schedules the next poll after the delay the service names.
void AddSetView::onStatus(quint64 job, const client::RecognizedImage& status) {
    if (job != m_job || !m_jobRunning)
        return; // a reply after the end of its job
    if (progress()) {
        progress()->setMessage(status.text);
        // Keeps the bar in range whatever the service reports: 120 shows as 100 and -5 as 0.
        progress()->setValue(std::clamp(status.percent, 0, 100));
    }
    if (status.status == QLatin1String("success")) {
        endJob();
        auto data = ViewData::forAddSet();
        data->withSet(status.set);
        navigate(QuarnViews::FLASHCARDS_LIST, ViewData::wrap(data));
        return;
    }
    if (status.status == QLatin1String("error")) {
        edit::toastText(status.text, true);
        endJob();
        return;
    }
    m_jobId = status.id;
    // connect() adds to existing connections. Without the disconnect, the third reply of a job
    // would leave three of them, and one timeout would send three polls.
    m_pollTimer.disconnect();
    connect(&m_pollTimer, &QTimer::timeout, this, [this, job] { poll(job); });
    // A negative delay becomes 0, which polls as soon as the event loop is reached again.
    m_pollTimer.start(std::max(0, status.delay));
}

void AddSetView::poll(quint64 job) {
    if (job != m_job || !m_jobRunning)
        return;
    auto command = std::make_shared<client::OCRStatus>(m_jobId);
    command->addCallback([this, job](client::OCREvent& e) { onStatus(job, e.status()); });
    command->addFaultCallback([this, job](client::QuarnFaultEvent&) {
        if (job == m_job && m_jobRunning)
            endJob();
    });
    call(command, CallMode::REQUIRED);
}

// The single way out of a job, for success, error, fault, cancel and destruction. The cancel
// listener goes before the pop-up is disposed, so nothing the disposal raises can lead back here.
void AddSetView::endJob() {
    m_pollTimer.stop();
    m_pollTimer.disconnect();
    m_cancelHandle.remove();
    if (progress()) {
        progress()->dispose();
        progress().reset();
    }
    m_jobId = 0;
    ++m_job; // late replies of this job are ignored
    // Lifts the suppression once per job; a call without a running job must not release one that
    // another form still holds.
    if (m_jobRunning) {
        m_jobRunning = false;
        edit::suppressBusy(false);
    }
}

} // namespace app
