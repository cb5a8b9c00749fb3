/*
 * Shows the flashcards of one lesson and sends the learner's changes to the service. Activation
 * takes the lesson handed to the view and calls reload(), whose reply fills m_setWithDetails, the
 * rows, the title and the learn button. A drag is handled as a row removal followed by an
 * insertion: m_index links the two, and sendOrder() reports the new neighbourhood or puts the old
 * order back. m_restoring marks the view's own changes to the list, so that they are not taken for
 * drags. Typing, editing and learning lead to other screens, while dictated text is sent from here
 * and the list is then reloaded.
 */
#include "app/views/edit/ListSetView.h"

#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/edit/ReorderRule.h"
#include "client/api/call/EditingCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <QTimer>
#include <QVBoxLayout>

namespace app {

using client::CallMode;

namespace {

QString smallOf(const client::Question& side) { return side.smallImage(); }

std::unique_ptr<DraggableIconItemRenderer> makeRenderer() {
    auto renderer = std::make_unique<DraggableIconItemRenderer>();
    const double scale = SizeUtil::scaleFactor();
    // Question and answer on lines of their own: the row's label wraps, its message would cut the
    // answer off.
    renderer->labelFunction = [](const QVariant& item) {
        const auto card = item.value<client::Flashcard>();
        return card.question.text() + QStringLiteral("\n") + card.answer.text();
    };
    renderer->messageFunction = [](const QVariant&) { return QString(); };
    // The question's picture wins; the answer's is used only when the question has none, and an
    // empty string means the row has no picture of its own.
    renderer->newIconFunction = [](const QVariant& item) {
        const auto card = item.value<client::Flashcard>();
        if (!card.question.image.isEmpty())
            return smallOf(card.question);
        if (!card.answer.image.isEmpty())
            return smallOf(card.answer);
        return QString();
    };
    const auto& icons = QuarnIcons::instance();
    renderer->decorator = icons.EDIT;
    renderer->iconWidth = 80 * scale;
    renderer->iconHeight = 100 * scale;
    renderer->letterbox = true;
    // The height passed on is the icon height multiplied by 160 / DPI: with a scale of 2 at 320
    // DPI, 200 becomes 100.
    renderer->iconPlaceholder =
        SizeUtil::multiScale(icons.SET_PLACEHOLDER, SizeUtil::TO_HEIGHT, 100 * scale * 160.0 / SizeUtil::applicationDPI());
    renderer->setStyle(QStringLiteral("color"), QStringLiteral("#1997D4"));
    renderer->setStyle(QStringLiteral("messageStyleName"), QStringLiteral("greyText"));
    renderer->setStyle(QStringLiteral("alternatingItemColors"), QStringLiteral("#FFFFFF, #FFFFFF"));
    return renderer;
}

} // namespace

ListSetView::ListSetView(QWidget* parent) : MiraboViewBase(parent) {
    const double scale = SizeUtil::scaleFactor();
    const int pad = qRound(12 * scale);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, pad, 0, 0);
    column->setSpacing(qRound(8 * scale));

    m_label = new platform::ui::Label(QString(), this);
    m_label->setStyleName(QStringLiteral("mediumFont"));
    m_label->setContentsMargins(pad, 0, pad, 0);
    auto* labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(pad, 0, pad, 0);
    labelRow->addWidget(m_label);
    column->addLayout(labelRow);

    m_list = new EmptyAwareList(this);
    m_renderer = makeRenderer();
    // The exact type is compared as well, because canConvert() alone also accepts types that
    // merely convert to a flashcard. Rows of other types get no renderer from this function. The
    // view keeps ownership; the list receives a plain pointer.
    m_list->setItemRendererFunction([this](const QVariant& item) -> QuarnItemRenderer* {
        return item.canConvert<client::Flashcard>() && item.metaType() == QMetaType::fromType<client::Flashcard>()
                   ? m_renderer.get()
                   : nullptr;
    });
    m_list->setItemRenderer(m_renderer.get());
    column->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(pad, 0, pad, pad);
    buttons->setSpacing(pad);
    m_button = new SpeechButton(this);
    m_button->setText(Locale::getString(QStringLiteral("add")));
    if (!m_button->available())
        m_button->setIcon({}); // typing only: no microphone on the button
    m_button->setStyleName(QStringLiteral("blueButton2"));
    m_learnButton = new platform::ui::Button(Locale::getString(QStringLiteral("learn")), this);
    m_learnButton->setStyleName(QStringLiteral("greenButton2"));
    m_learnButton->hide();
    for (auto* b : {static_cast<platform::ui::Button*>(m_button), m_learnButton}) {
        b->setMinimumHeight(SizeUtil::defaultButtonHeight());
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);

    connect(m_button, &platform::ui::Button::clicked, this, [this] { onAdd(); });
    connect(m_learnButton, &platform::ui::Button::clicked, this, [this] { learn(); });
    keep(m_button->addTypedListener<SpeechRecognitionEvent>(
        SpeechRecognitionEvent::VOICE_RECOGNIZED,
        [this](SpeechRecognitionEvent& e) { onDictated(e.recognized().value_or(QString())); }));
    keep(addTypedListener<StudyButtonClickedEvent>(StudyButtonClickedEvent::EDIT_FLASHCARD,
                                                   [this](StudyButtonClickedEvent& e) {
                                                       if (e.element().metaType() !=
                                                           QMetaType::fromType<client::Flashcard>())
                                                           return;
                                                       openForm(e.element().value<client::Flashcard>());
                                                   }));

    QAbstractItemModel* model = m_list->model();
    // These signals also fire when the view replaces the rows itself, which is why both handlers
    // check m_restoring first.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int) { onRowsRemoved(first); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int) { onRowsInserted(first); });
}

// Left to the base class, the list would be deleted only after the members, and so after
// m_renderer had gone.
ListSetView::~ListSetView() {
    // The list's rows paint through the renderer: the list goes first.
    delete m_list;
}

// Stays invalid until the first load has succeeded, so the screen returned to can tell that there
// is nothing to take over.
QVariant ListSetView::createReturnObject() {
    if (!m_setWithDetails)
        return {};
    return QVariant::fromValue(*m_setWithDetails);
}

// The loaded lesson takes precedence over the one passed in, which may be older. With neither, a
// default lesson is returned.
client::Set ListSetView::lesson() const {
    if (m_setWithDetails)
        return *m_setWithDetails;
    return m_data ? static_cast<const client::Set&>(m_data->set()) : client::Set();
}

// Rows that are not flashcards are skipped, so the result can be shorter than the list;
// sendOrder() relies on this to detect them.
QList<quint32> ListSetView::rowIds() const {
    QList<quint32> ids;
    for (const QVariant& item : m_list->dataProvider())
        if (item.metaType() == QMetaType::fromType<client::Flashcard>())
            ids << item.value<client::Flashcard>().id;
    return ids;
}

void ListSetView::activated() {
    MiraboViewBase::activated();
    // The view data is taken once and kept; coming back to this screen reuses it and only reloads
    // the cards.
    if (!m_data)
        m_data = viewDataAs<AddSetViewData>(data());
    if (!m_data)
        m_data = ViewData::forAddSet();
    // Until the first reply arrives, the title is the name that was passed in.
    if (!m_setWithDetails)
        m_label->setText(m_data->set().name);
    reload();
}

// An id of 0 means there is no lesson on the service to ask for, so the list stays as it is. On
// success the reply replaces the whole state of the screen, including any order shown before.
void ListSetView::reload() {
    const quint32 id = lesson().id;
    if (id == 0)
        return;
    auto command = std::make_shared<client::GetSetWithDetails>(id, SizeUtil::getListSize() + QStringLiteral(",") +
                                                                       SizeUtil::getSize());
    command->addCallback([this](client::GetSetWithDetailsEvent& e) {
        const client::SetWithDetails set = e.setWithDetails();
        m_setWithDetails = set;
        QVariantList rows;
        for (const client::Flashcard& card : set.flashcards)
            rows << QVariant::fromValue(card);
        // Without the flag, filling the list would look like a drag and could send an order to the
        // service.
        m_restoring = true;
        m_list->setDataProvider(rows);
        m_restoring = false;
        m_label->setText(set.name);
        m_learnButton->setVisible(set.flashcards_count > 0);
    });
    ContextUtils::callAndStore(commands().bind(command), context(), CallMode::REQUIRED);
}

void ListSetView::onRowsRemoved(int first) {
    if (m_restoring)
        return;
    // The rows as they were before this move: the removed item is still known to the list's
    // renderer only through the old order kept here.
    m_index = first;
}

void ListSetView::onRowsInserted(int first) {
    if (m_restoring)
        return;
    // m_index is the gap the row left, counted without the row, so inserting at the same index
    // changes nothing and no call is made.
    if (first == m_index) {
        return; // put back where it was
    }
    // The item arrives right after the insertion.
    QTimer::singleShot(0, this, [this, first] { sendOrder(first); });
}

// Reports a finished drag. Take A, B, C, D with B dragged to the end: m_index is 1, loc is 3 and
// the rows now read A, C, D, B. The positions 1, 2, 3 are sent as the ids of C, D, B.
void ListSetView::sendOrder(int loc) {
    const QVariantList rows = m_list->dataProvider();
    const QList<quint32> ids = rowIds();
    // Positions and ids must match one to one; with a foreign row in between, the ids would be
    // picked from the wrong places.
    if (ids.size() != rows.size())
        return;
    // The order before the move, to put back if the service does not take the new one.
    QVariantList before = rows;
    // Undoes the move on the copy: in the example above, move(3, 1) turns A, C, D, B back into A,
    // B, C, D.
    before.move(loc, m_index);
    // Checked before anything is sent, so an offline drag snaps back at once.
    if (!context().hasNetConnection()) {
        restoreOrder(before);
        edit::toast("offline.function_unavailable");
        return;
    }
    QVariantList order;
    for (int position : reorderPositions(loc, int(ids.size())))
        order << ids.at(position);
    if (order.isEmpty())
        return;
    // Numbers the sent moves so that a late fault can tell whether it belongs to the newest one.
    // If moves 1 and 2 are under way and 1 fails, restoring its old rows would also wipe out move
    // 2, so the list is reloaded instead.
    const quint64 move = ++m_moves;
    auto command = std::make_shared<client::UpdateFlashcardsOrder>(order);
    command->addFaultCallback([this, move, before](client::QuarnFaultEvent&) {
        if (move == m_moves)
            restoreOrder(before);
        else
            reload(); // later moves went on from this one: the service's order is the one to show
        edit::toast("reorder_failed");
    });
    call(command, CallMode::BACKGROUND);
}

void ListSetView::restoreOrder(const QVariantList& rows) {
    m_restoring = true;
    m_list->setDataProvider(rows);
    m_restoring = false;
}

// With speech available the learner chooses first: 0 is typing, 1 is speech, and -1, a closed
// pop-up, does nothing. Speech also needs the loaded lesson, because the recogniser is started in
// its question language. Otherwise the form opens directly.
void ListSetView::onAdd() {
    if (m_button->available()) {
        m_dialog.alert({Locale::getString(QStringLiteral("typing")), Locale::getString(QStringLiteral("speech"))},
                       Locale::getString(QStringLiteral("add_flashcards_dialog_title")), QString(), [this](int index) {
                           if (index == 0)
                               openForm(std::nullopt);
                           else if (index == 1 && m_setWithDetails)
                               m_button->listen(m_setWithDetails->q_lang);
                       });
        return;
    }
    openForm(std::nullopt);
}

// Without a flashcard the form gets only the lesson, which is how adding differs from editing.
void ListSetView::openForm(const std::optional<client::Flashcard>& flashcard) {
    auto data = ViewData::forAddSet();
    if (m_setWithDetails)
        data->withSet(*m_setWithDetails);
    else if (m_data)
        data->withSet(m_data->set());
    if (flashcard)
        data->withFlashcard(*flashcard);
    navigate(QuarnViews::ADD_QUIZ, ViewData::wrap(data));
}

// Blank text and text arriving before the lesson has loaded are dropped. The new cards are not
// added to the rows here; they appear with the reload after the service has accepted the text.
void ListSetView::onDictated(const QString& text) {
    if (text.trimmed().isEmpty() || !m_setWithDetails)
        return;
    if (!edit::onlineOrToast(context()))
        return;
    const client::SetWithDetails& set = *m_setWithDetails;
    // The lesson keeps its own name and languages: the service takes what is sent as the header.
    auto command = std::make_shared<client::EditSet>(qint32(set.id), set.name, set.q_lang, set.a_lang, set.isPrivate,
                                                     QVariant(text));
    command->addCallback([this](client::NullEvent&) { reload(); });
    call(command, CallMode::REQUIRED);
}

// The session is given the loaded flashcards, so nothing happens before the first successful load.
void ListSetView::learn() {
    if (!m_setWithDetails)
        return;
    // Refreshes the stored list of the learner's own lessons in the background; a folder id of 0
    // means it is not known, and the refresh is skipped.
    if (const quint32 folder = context().mySetsFolderId; folder != 0) {
        auto refresh = std::make_shared<client::GetSetsInFolder>(folder, context().isLogged(), SizeUtil::getListSize());
        ContextUtils::callAndStore(refresh, context(), CallMode::BACKGROUND);
    }
    // The session starts without waiting, on the screen of the mode this lesson was learned in last.
    const QString identifier = QStringLiteral("s%1").arg(m_setWithDetails->id);
    auto session = ViewData::forQuiz();
    session->withIdentifier(identifier).usingFlashcards(m_setWithDetails->flashcards);
    // Lesson 42 has the identifier "s42", so its last mode is read from the key "tryb-s42". If
    // nothing is stored, or the stored page has no view, the true/false screen is used.
    const QString page = QuarnSettings::getUnmanagedValue(QStringLiteral("tryb-") + identifier).toString();
    QString view = page.isEmpty() ? QString() : QuarnViews::getViewForPage(page);
    if (view.isEmpty())
        view = QuarnViews::QUIZ_TRUE_FALSE;
    navigate(view, ViewData::wrap(session));
}

} // namespace app
