/*
 * Builds and runs the form that adds a flashcard to a lesson or edits an existing one. The first
 * show calls open, which reads the navigation data and picks the mode. Typing on one side
 * translates into the other while that side still holds the form's own text. Pictures go from
 * onPictureTap through askImages, onImages and loadEntry to onPictureArrived, where m_currentImage
 * and m_fromImage tell whether a reply still fits. save validates, then edits the flashcard, adds
 * it, or makes the lesson first; m_left and m_writing stop it after leaving or during an awaited
 * write.
 */
#include "app/views/edit/AddQuizView.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "client/api/call/EditingCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/api/call/SuggestionCalls.h"
#include "client/event/AddEvents.h"
#include "client/event/DownloadEvents.h"
#include "client/event/FaultEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace app {

using client::CallMode;

namespace {

// Flashcard writes wait in the postponed queue (kept across restarts) until the service has them,
// so that a dropped connection never loses what the learner saved.
constexpr unsigned kFlashcardWrite = CallMode::POSTPONABLE | CallMode::BACKGROUND;

QPixmap pixmapOf(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // With a ratio of 1, one image pixel counts as one layout pixel, whatever ratio the image
    // carried.
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

// Empty texts are dropped, so a reply with entries can still give an empty list; the callers test
// for that before using it.
QStringList textsOf(const QList<client::EnrichedText>& list) {
    QStringList texts;
    for (const auto& entry : list)
        if (!entry.text.isEmpty())
            texts << entry.text;
    return texts;
}

} // namespace

// Only builds and connects the widgets. Languages, texts and the choice between adding and editing
// wait for open, which reads the navigation data.
AddQuizView::AddQuizView(QWidget* parent) : MiraboViewBase(parent) {
    const double scale = SizeUtil::scaleFactor();
    const int pad = qRound(12 * scale);
    const auto& icons = QuarnIcons::instance();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(qRound(6 * scale));

    m_header = new platform::ui::Label(QString(), this);
    m_header->setStyleName(QStringLiteral("mediumFont"));
    column->addWidget(m_header);

    m_inputs = new platform::ui::Group(Qt::Vertical, this);
    m_inputs->setGap(qRound(6 * scale));
    // Each field shares a box with its message, so that the message stays under its own field when
    // m_inputs turns horizontal.
    auto* questionBox = new QWidget(m_inputs);
    auto* questionColumn = new QVBoxLayout(questionBox);
    questionColumn->setContentsMargins(0, 0, 0, 0);
    questionColumn->setSpacing(qRound(2 * scale));
    m_question = new SpeechInput(questionBox, pixmapOf(icons.BULB_GRAY));
    m_questionMessage = new ValidationLabel(questionBox);
    questionColumn->addWidget(m_question);
    questionColumn->addWidget(m_questionMessage);
    auto* answerBox = new QWidget(m_inputs);
    auto* answerColumn = new QVBoxLayout(answerBox);
    answerColumn->setContentsMargins(0, 0, 0, 0);
    answerColumn->setSpacing(qRound(2 * scale));
    m_answer = new SpeechInput(answerBox, pixmapOf(icons.BULB_GRAY));
    m_answerMessage = new ValidationLabel(answerBox);
    answerColumn->addWidget(m_answer);
    answerColumn->addWidget(m_answerMessage);
    m_inputs->add(questionBox, 1);
    m_inputs->add(answerBox, 1);
    m_inputs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(m_inputs);

    m_image = new platform::ui::Picture(this);
    m_image->setScaleMode(platform::ui::Picture::ScaleMode::Fit);
    m_image->setMinimumHeight(qRound(150 * scale));
    m_image->setMaximumHeight(qRound(260 * scale));
    m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Taps on the picture reach onPictureTap through eventFilter.
    m_image->installEventFilter(this);
    m_image->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_image, 1);

    m_pictureButton = new platform::ui::Button(Locale::getString(QStringLiteral("remove_picture")), this);
    m_pictureButton->setIcon(pixmapOf(icons.TRASH));
    m_pictureButton->setStyleName(QStringLiteral("grayButton2"));
    column->addWidget(m_pictureButton, 0, Qt::AlignHCenter);

    auto* buttons = new platform::ui::Group(Qt::Horizontal, this);
    buttons->setGap(pad);
    m_saveButton = new platform::ui::Button(Locale::getString(QStringLiteral("save")), buttons);
    m_saveButton->setStyleName(QStringLiteral("greenButton2"));
    m_nextButton = new platform::ui::Button(Locale::getString(QStringLiteral("next")), buttons);
    m_nextButton->setStyleName(QStringLiteral("blueButton2"));
    buttons->add(m_saveButton, 1);
    buttons->add(m_nextButton, 1);
    column->addWidget(buttons);
    m_deleteButton = new platform::ui::Button(Locale::getString(QStringLiteral("delete")), this);
    m_deleteButton->setStyleName(QStringLiteral("redButton2"));
    // Stays hidden unless open finds a flashcard to edit.
    m_deleteButton->hide();
    column->addWidget(m_deleteButton);
    for (auto* b : {m_saveButton, m_nextButton, m_deleteButton})
        b->setMinimumHeight(SizeUtil::defaultButtonHeight());

    connect(m_pictureButton, &platform::ui::Button::clicked, this, [this] { enterNoPicture(); });
    connect(m_saveButton, &platform::ui::Button::clicked, this, [this] { save(false); });
    connect(m_nextButton, &platform::ui::Button::clicked, this, [this] { save(true); });
    connect(m_deleteButton, &platform::ui::Button::clicked, this, [this] { deleteFlashcard(); });
    // The bulb beside the answer offers translations of the question, while the one beside the
    // question offers completions of it.
    if (auto* bulb = answerBulb())
        connect(bulb, &platform::ui::Button::clicked, this, [this] { askTranslations(); });
    if (auto* bulb = questionBulb())
        connect(bulb, &platform::ui::Button::clicked, this, [this] { askCompletions(); });
    connect(m_question->textInput(), &platform::ui::TextInput::textEdited, this, [this] { onQuestionEdited(); });
    connect(m_answer->textInput(), &platform::ui::TextInput::textEdited, this, [this] { onAnswerEdited(); });
    // Dictated text is no typed change: only the bulbs follow it.
    keep(m_question->addEventListener(SpeechInput::RECOGNIZED, [this](platform::Event&) { setBulbState(); }));
    keep(m_answer->addEventListener(SpeechInput::RECOGNIZED, [this](platform::Event&) { setBulbState(); }));
}

AddQuizView::~AddQuizView() = default;

platform::ui::Button* AddQuizView::questionBulb() const { return m_question->button(); }
platform::ui::Button* AddQuizView::answerBulb() const { return m_answer->button(); }

bool AddQuizView::isEditMode() const { return m_data && m_data->flashcard().has_value(); }
// The remove button doubles as the state flag: onPictureArrived shows it and enterNoPicture hides
// it. isHidden reads the button's own setting, whereas isVisible would also be false while the
// whole form is hidden.
bool AddQuizView::pictureShown() const { return !m_pictureButton->isHidden(); }
QString AddQuizView::questionText() const { return m_question->textInput()->text(); }
QString AddQuizView::answerText() const { return m_answer->textInput()->text(); }

// Hands back the lesson as the form has changed it, including the id of a newly made lesson and
// the raised flashcard count. Before open there is no data, and the result is an invalid QVariant.
QVariant AddQuizView::createReturnObject() {
    if (!m_data)
        return {};
    return QVariant::fromValue(m_data->set());
}

void AddQuizView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    // Only the first show fills the form; a later one must not overwrite what has been typed.
    if (!m_opened)
        open();
}

void AddQuizView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    // Landscape: question and answer side by side.
    m_inputs->setOrientation(width() > height() ? Qt::Horizontal : Qt::Vertical);
}

// A tap counts when the left button is released inside the picture, so dragging off it cancels.
// Every release on the picture is consumed, counted or not.
bool AddQuizView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_image->rect().contains(mouse->position().toPoint()))
            onPictureTap();
        return true;
    }
    return MiraboViewBase::eventFilter(watched, event);
}

void AddQuizView::open() {
    m_opened = true;
    m_data = viewDataAs<AddSetViewData>(data());
    // Without navigation data the form starts on a fresh add-set object, so the code below can
    // rely on m_data.
    if (!m_data)
        m_data = ViewData::forAddSet();
    const client::SetWithDetails& set = m_data->set();
    m_question->setLang(set.q_lang);
    m_answer->setLang(set.a_lang);
    m_question->setPrompt(Locale::getString(QStringLiteral("question")) + QStringLiteral(" (") + set.q_lang +
                          QStringLiteral(")"));
    m_answer->setPrompt(Locale::getString(QStringLiteral("answer")) + QStringLiteral(" (") + set.a_lang +
                        QStringLiteral(")"));
    if (isEditMode()) {
        const client::Flashcard& card = *m_data->flashcard();
        m_nextButton->hide();
        // The texts go in before the picture is handled: enterNoPicture shows the placeholder only
        // for a filled question, and loadEntry records the question the picture belongs to.
        m_question->textInput()->setText(card.question.text());
        m_answer->textInput()->setText(card.answer.text());
        m_header->setText(Locale::getString(QStringLiteral("edit_flashcard")));
        m_deleteButton->show();
        const QString stored = storedPicture();
        if (!stored.isEmpty()) {
            // The stored picture is wrapped like a suggested one and takes the same path. It
            // becomes m_currentImage, which lets save see that it is unchanged. The placeholder
            // stands in until it arrives.
            client::ImageUrl entry;
            entry.image = stored;
            enterNoPicture();
            loadEntry(entry, CallMode::BACKGROUND);
        } else {
            enterNoPicture();
        }
    } else {
        m_header->setText(Locale::getString(QStringLiteral("add_flashcard")));
        enterNoPicture();
    }
    setBulbState();
}

// The answer's picture wins over the question's when a flashcard has both; the result is empty
// when it has neither or when adding.
QString AddQuizView::storedPicture() const {
    if (!isEditMode())
        return {};
    const client::Flashcard& card = *m_data->flashcard();
    return !card.answer.image.isEmpty() ? card.answer.image : card.question.image;
}

// Both bulbs follow the question alone, since translations and completions are both made from it.
// A question of spaces only leaves them grey and disabled.
void AddQuizView::setBulbState() {
    const bool active = !questionText().trimmed().isEmpty();
    const auto& icons = QuarnIcons::instance();
    for (auto* bulb : {questionBulb(), answerBulb()}) {
        if (!bulb)
            continue;
        bulb->setIcon(pixmapOf(active ? icons.BULB : icons.BULB_GRAY));
        bulb->setEnabled(active);
    }
}

// The no-picture state: the grey placeholder, shown only while there is a question.
void AddQuizView::enterNoPicture() {
    // Hiding the button is what makes pictureShown false. m_currentImage and m_allImages are kept,
    // so a later tap can show the first picture again without asking anew.
    m_pictureButton->hide();
    m_image->setImage(QuarnIcons::instance().PIC_GRAY);
    m_image->setVisible(!questionText().isEmpty());
}

// A picture belongs to the question it was found for, so any edit takes it off. The answer is
// replaced only if it equals the last automatic text. On an empty form both are empty, so typing
// starts a translation; once the learner rewrites the answer, the two differ and it is left alone.
void AddQuizView::onQuestionEdited() {
    m_questionMessage->setMessage({});
    enterNoPicture();
    setBulbState();
    if (answerText() == m_lastAutomaticTo)
        translateInto(true);
}

void AddQuizView::onAnswerEdited() {
    m_answerMessage->setMessage({});
    setBulbState();
    if (questionText() == m_lastAutomaticFrom)
        translateInto(false);
    // With both sides empty the remembered texts are forgotten, so each side matches its record
    // again and typing on either one translates anew.
    if (questionText().isEmpty() && answerText().isEmpty()) {
        m_lastAutomaticFrom.clear();
        m_lastAutomaticTo.clear();
    }
}

// The automatic translation of one side into the other while the other still holds what the
// form put there itself.
void AddQuizView::translateInto(bool intoAnswer) {
    const client::SetWithDetails& set = m_data->set();
    const QString source = intoAnswer ? questionText() : answerText();
    SpeechInput* target = intoAnswer ? m_answer : m_question;
    QString& lastAutomatic = intoAnswer ? m_lastAutomaticTo : m_lastAutomaticFrom;
    // Up to two characters are too short to translate: "ab" clears the other side, "abc" sends a
    // request. The record is cleared with the field, so the two stay equal and the next edit may
    // fill it again.
    if (source.length() <= 2) {
        target->textInput()->setText({});
        lastAutomatic.clear();
        if (!intoAnswer)
            enterNoPicture(); // the question area follows the question
        setBulbState();
        return;
    }
    // The language pair turns with the direction: question to answer goes from q_lang to a_lang,
    // and the reverse swaps them.
    auto command = std::make_shared<client::EnrichTranslate>(source, intoAnswer ? set.q_lang : set.a_lang,
                                                             intoAnswer ? set.a_lang : set.q_lang, 1);
    command->addCallback([this, intoAnswer, source](client::EnrichTranslateEvent& e) {
        const QStringList texts = textsOf(e.array());
        SpeechInput* from = intoAnswer ? m_question : m_answer;
        SpeechInput* into = intoAnswer ? m_answer : m_question;
        QString& last = intoAnswer ? m_lastAutomaticTo : m_lastAutomaticFrom;
        // A late reply for an older text, or one the learner has typed over, changes nothing.
        if (texts.isEmpty() || from->textInput()->text() != source || into->textInput()->text() != last)
            return;
        into->textInput()->setText(texts.first());
        // Recording the text just written marks the field as the form's own, so the next edit of
        // the other side may replace it.
        last = texts.first();
        // The question has just been filled, so the placeholder may now appear; a picture already
        // shown is left in place.
        if (!intoAnswer && !pictureShown())
            enterNoPicture();
        setBulbState();
    });
    ContextUtils::fromCacheOrCallAndStore(context(), commands().bind(command), CallMode::OPTIONAL);
}

// Both sides are checked even when the first fails, so that each field shows its own message. A
// passing field has its old message cleared.
bool AddQuizView::validate() {
    bool ok = true;
    const auto q = m_questionValidator.validate(questionText());
    m_questionMessage->setMessage(q ? q->message : QString());
    ok = ok && !q;
    const auto a = m_answerValidator.validate(answerText());
    m_answerMessage->setMessage(a ? a->message : QString());
    return ok && !a;
}

void AddQuizView::askTranslations() {
    if (const auto failure = m_questionValidator.validate(questionText())) {
        m_questionMessage->setMessage(failure->message);
        return;
    }
    const client::SetWithDetails& set = m_data->set();
    auto command = std::make_shared<client::EnrichTranslate>(questionText(), set.q_lang, set.a_lang, 3);
    command->addCallback([this](client::EnrichTranslateEvent& e) {
        m_translations = textsOf(e.array());
        if (m_translations.isEmpty()) {
            edit::toast("no_translations");
            return;
        }
        m_dialog.list({Locale::getString(QStringLiteral("ok"))}, Locale::getString(QStringLiteral("choose")),
                      m_translations, Device::isIOS() ? 0 : -1, [this](int index) {
                          // An index outside the list means nothing was chosen, and the answer
                          // stays as it is.
                          if (index < 0 || index >= m_translations.size())
                              return;
                          // The choice is not recorded as automatic text. Unless it equals that
                          // record, later edits of the question leave it alone.
                          m_answer->textInput()->setText(m_translations.at(index));
                          m_answerMessage->setMessage({});
                          setBulbState();
                      });
    });
    call(command, CallMode::REQUIRED);
}

void AddQuizView::askCompletions() {
    if (const auto failure = m_questionValidator.validate(questionText())) {
        m_questionMessage->setMessage(failure->message);
        return;
    }
    const client::SetWithDetails& set = m_data->set();
    auto command = std::make_shared<client::EnrichComplete>(questionText(), set.q_lang, 3);
    command->addCallback([this](client::EnrichCompleteEvent& e) {
        m_completions = textsOf(e.array());
        if (m_completions.isEmpty()) {
            edit::toast("no_completions");
            return;
        }
        // The picture is taken off before the list opens, so it stays off even if no completion is
        // chosen.
        enterNoPicture();
        m_dialog.list({Locale::getString(QStringLiteral("ok"))}, Locale::getString(QStringLiteral("choose")),
                      m_completions, Device::isIOS() ? 0 : -1, [this](int index) {
                          if (index < 0 || index >= m_completions.size())
                              return;
                          m_question->textInput()->setText(m_completions.at(index));
                          m_questionMessage->setMessage({});
                          setBulbState();
                      });
    });
    call(command, CallMode::REQUIRED);
    setBulbState();
}

// The first tap, or one after the question has changed, drops the old results and asks for new
// ones. With results at hand, a tap brings back the first picture if none is shown, and otherwise
// moves on to the one after the current.
void AddQuizView::onPictureTap() {
    if (!m_allImages || questionText() != m_fromImage) {
        m_allImages.reset();
        m_currentImage.reset();
        askImages();
        return;
    }
    if (!pictureShown() && !m_allImages->isEmpty()) {
        loadEntry(m_allImages->first(), CallMode::REQUIRED);
        return;
    }
    if (m_allImages->size() < 2) {
        edit::toast("no_more_images");
        return;
    }
    if (!m_currentImage)
        return;
    for (qsizetype i = 0; i < m_allImages->size(); ++i) {
        if (m_allImages->at(i).image == m_currentImage->image) {
            // The remainder wraps the list round: with three pictures, index 2 leads to (2 + 1) %
            // 3 = 0.
            loadEntry(m_allImages->at((i + 1) % m_allImages->size()), CallMode::REQUIRED);
            return;
        }
    }
}

void AddQuizView::askImages() {
    const client::SetWithDetails& set = m_data->set();
    // An answer, when there is one, goes along with its language; otherwise both arguments are
    // null strings and only the question is sent.
    const QString answer = answerText();
    auto command = std::make_shared<client::EnrichImages>(questionText(), set.q_lang, SizeUtil::getSize(),
                                                          answer.isEmpty() ? QString() : answer,
                                                          answer.isEmpty() ? QString() : set.a_lang);
    command->addCallback([this](client::EnrichImagesEvent& e) { onImages(e.array()); });
    call(command, CallMode::REQUIRED);
}

void AddQuizView::onImages(const QList<client::ImageUrl>& images) {
    // Even an empty result is stored, so further taps for the same question report that there are
    // no more images instead of asking again.
    m_allImages = images;
    if (images.isEmpty()) {
        enterNoPicture();
        edit::toast("no_images");
        return;
    }
    // onPictureTap clears the current picture before asking, but onPictureArrived asks again with
    // it still set. In that case the form moves on to the picture after it.
    if (m_currentImage) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < images.size(); ++i)
            if (images.at(i).image == m_currentImage->image)
                found = i;
        if (found >= 0) {
            loadEntry(images.at((found + 1) % images.size()), CallMode::BACKGROUND);
        } else {
            // The current picture is missing from the new results, so it is put first. Later taps
            // can then find it in the list and step on from there.
            m_allImages->prepend(*m_currentImage);
            loadEntry(*m_currentImage, CallMode::BACKGROUND);
        }
        return;
    }
    loadEntry(images.first(), CallMode::BACKGROUND);
}

void AddQuizView::loadEntry(const client::ImageUrl& entry, unsigned mode) {
    // Both fields are set before the request, because a cached picture may be delivered through
    // the same callback, which compares against them.
    m_fromImage = questionText();
    m_currentImage = entry;
    const QString link = entry.image;
    auto command = std::make_shared<client::LoadImage>(link, client::LoadImageEvent::IMAGE);
    command->addCallback([this, link](client::LoadImageEvent& e) { onPictureArrived(link, e.bitmapData()); });
    ContextUtils::fromCacheOrCallAndStore(context(), commands().bind(command), mode);
}

void AddQuizView::onPictureArrived(const QString& link, const QImage& picture) {
    // Only the picture asked for last is shown.
    if (!m_currentImage || m_currentImage->image != link || picture.isNull())
        return;
    m_image->setImage(picture);
    m_image->show();
    m_pictureButton->show();
    // The question changed while the picture was loading, so it no longer fits: it is taken off
    // and pictures are asked for with the present text.
    if (questionText() != m_fromImage) {
        enterNoPicture();
        askImages();
    }
}

void AddQuizView::save(bool next) {
    if (m_left || m_writing)
        return;
    // Saving an entirely empty form means the learner is done, so it leaves without writing. The
    // next button does not take this way out and goes on to validation.
    if (!next && questionText().isEmpty() && answerText().isEmpty()) {
        leave();
        return;
    }
    if (!validate())
        return;
    client::SetWithDetails& set = m_data->set();
    if (isEditMode()) {
        const client::Flashcard& card = *m_data->flashcard();
        // A null string marks a part as unchanged. If only the answer was edited, the question
        // stays null and just the answer carries text.
        const QString q = questionText() != card.question.text() ? questionText() : QString();
        const QString a = answerText() != card.answer.text() ? answerText() : QString();
        const QString stored = storedPicture();
        QString picture;
        // A shown picture is sent only if it differs from the stored one: with "a.png" stored,
        // showing "b.png" sends "b.png". If a stored picture is no longer shown, the string is
        // empty but not null, which keeps the removal apart from no change.
        if (pictureShown()) {
            if (m_currentImage && m_currentImage->image != stored)
                picture = m_currentImage->image;
        } else if (!stored.isEmpty()) {
            picture = QStringLiteral("");
        }
        if (q.isNull() && a.isNull() && picture.isNull()) {
            leave();
            return;
        }
        writeThenLeave(std::make_shared<client::EditFlashcard>(card.id, q, a, picture));
        return;
    }
    if (set.id == 0) {
        // The lesson is made first; it cannot wait for the connection, since the flashcards need its id.
        if (!edit::onlineOrToast(context()))
            return;
        // From here on leave goes to the flashcard list rather than back, provided the lesson has
        // an id. If making the lesson fails, the id stays 0 and leave still goes back.
        m_cannotGoBack = true;
        auto command = std::make_shared<client::AddSet>(set.name, set.q_lang, set.a_lang, set.isPrivate);
        command->addCallback([this, next](client::AddEditSetEvent& e) {
            // The id must be stored first, since addFlashcard reads it from the same lesson
            // object. Later flashcards from this form then skip making the lesson.
            m_data->set().id = e.id().id;
            addFlashcard(next, true);
        });
        command->addFaultCallback([](client::QuarnFaultEvent& fault) { edit::showLessonFault(fault); });
        call(command, CallMode::REQUIRED);
        return;
    }
    m_cannotGoBack = true;
    addFlashcard(next, false);
}

void AddQuizView::addFlashcard(bool next, bool afterNewLesson) {
    client::SetWithDetails& set = m_data->set();
    const QString picture = pictureShown() && m_currentImage ? m_currentImage->image : QString();
    // The command takes the texts and the picture before clearForm empties them below.
    auto command = std::make_shared<client::AddFlashcard>(set.id, questionText(), answerText(), picture);
    ++set.flashcards_count;
    // Going on to the next flashcard does not wait for a reply: the write is handed over and the
    // form is cleared at once.
    if (next) {
        call(command, kFlashcardWrite);
        clearForm();
    } else if (afterNewLesson) {
        // The new lesson's list opens only once its first flashcard has been written.
        command->addCallback([this](client::AddEditFlashcardEvent&) {
            if (m_left)
                return;
            m_left = true;
            navigate(QuarnViews::FLASHCARDS_LIST, ViewData::wrap(m_data), NavigatorAction::REPLACE);
        });
        call(command, kFlashcardWrite);
    } else {
        writeThenLeave(command);
    }
}

// Online the form leaves once the service has the change, so that the list it goes to shows it;
// offline the change waits in the stored queue and the form leaves at once.
void AddQuizView::writeThenLeave(const std::shared_ptr<client::QuarnCommand>& command) {
    if (!context().hasNetConnection()) {
        call(command, kFlashcardWrite);
        leave();
        return;
    }
    // Until the reply comes, save and deleteFlashcard return at once, so a second tap cannot send
    // the change twice. Only a fault clears this, as success leaves the form.
    m_writing = true;
    command->addCallback([this](platform::Event&) { leave(); });
    // A refusal keeps the form as typed, to try again; the fault is still shown as usual.
    command->addFaultCallback([this](client::QuarnFaultEvent& fault) {
        m_writing = false;
        context().api().dispatchEvent(fault.clone());
    });
    call(command, kFlashcardWrite);
}

// Runs once; later calls return at the first check. A form that has added flashcards to a lesson
// is replaced by that lesson's list, while an edited, deleted or untouched one goes back to the
// previous screen.
void AddQuizView::leave() {
    if (m_left)
        return;
    m_left = true;
    if (m_cannotGoBack && m_data->set().id > 0)
        navigate(QuarnViews::FLASHCARDS_LIST, ViewData::wrap(m_data), NavigatorAction::REPLACE);
    else
        navigate(QString(), {}, NavigatorAction::POP);
}

// Readies the form for another flashcard in the same lesson, so m_data stays. Emptying m_allImages
// makes the next picture tap ask afresh.
void AddQuizView::clearForm() {
    m_question->textInput()->setText({});
    m_answer->textInput()->setText({});
    m_questionMessage->setMessage({});
    m_answerMessage->setMessage({});
    m_lastAutomaticFrom.clear();
    m_lastAutomaticTo.clear();
    m_currentImage.reset();
    m_allImages.reset();
    // Comes after the texts are emptied: with no question, the picture area is hidden and both
    // bulbs turn grey.
    enterNoPicture();
    setBulbState();
    m_question->textInput()->setFocus();
}

// Does nothing when adding, since there is no stored flashcard whose id could be sent. The
// deletion follows the same online and offline paths as an edit.
void AddQuizView::deleteFlashcard() {
    if (m_left || m_writing || !isEditMode())
        return;
    writeThenLeave(std::make_shared<client::DeleteFlashcard>(m_data->flashcard()->id));
}

} // namespace app
