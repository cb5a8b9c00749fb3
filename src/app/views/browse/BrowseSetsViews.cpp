/*
 * Fills the lesson lists and turns taps on them into learning sessions or a visit to the editor.
 * The abstract view runs the cycle: activation sets the row renderer, then updateView takes the
 * lessons from the navigation data or sends its load command, and both ways end in fill, which
 * filters them, hands them to the list and calls afterFill. Subclasses supply the rows and the
 * answer to a tap. The filtered lessons are the shared state, and row numbers are indexes into
 * them.
 */
#include "app/views/browse/BrowseSetsViews.h"

#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/events/NetworkEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/I18NUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/offline/OfflineHelper.h"
#include "app/views/browse/BrowseRules.h"
#include "app/views/browse/BrowseSession.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/VariantValues.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"

#include <QTimer>
#include <QVBoxLayout>

namespace app {

BrowseSetsAbstractView::BrowseSetsAbstractView(QWidget* parent)
    : MiraboViewBase(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn.BrowseSetsView"))),
      m_title(new BrowseTitle(this)),
      m_list(new EmptyAwareList(this)) {
    m_title->setObjectName(QStringLiteral("viewTitle"));
    m_list->setObjectName(QStringLiteral("itemsGroup"));
    // Rows are tapped, not walked with a caret.
    m_list->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    const int pad = int(10 * platform::ui::Density::scaleFactor());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* titleRow = new QVBoxLayout;
    // The left margin is half a pad wider: at scale 1 it is 10 + 5 = 15, against 10 on the other
    // sides.
    titleRow->setContentsMargins(pad + pad / 2, pad, pad, pad);
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);
    layout->addWidget(m_list, 1);
}

BrowseSetsAbstractView::~BrowseSetsAbstractView() = default;

// Without navigation data the answer is false, so the session is treated as an ordinary one.
bool BrowseSetsAbstractView::fromTutorial() const {
    const auto data = viewData();
    return data && data->fromFolderType() == client::Folder::TYPE_TUTORIAL;
}

// The renderer must be set before updateView, which fills the list at once when the data already
// carries a result. Taps and network listeners last until deactivated.
void BrowseSetsAbstractView::activated() {
    MiraboViewBase::activated();
    setUpRows();
    updateView();
    m_whileActive.clear();
    m_tapped = connect(m_list, &platform::ui::List::rowTapped, this, [this](int row, const QString&) {
        // The empty row can be tapped too but has no lesson behind it, so only indexes into the
        // shown lessons go on to selectionChanged.
        if (row >= 0 && row < m_shown.size() && !m_list->showsEmptyRow())
            selectionChanged(row);
    });
    auto& monitor = context().networkMonitor();
    // Both directions refill, because the title marker and the offline filter depend on the
    // connection.
    for (const QString& type : {NetworkEvent::CONNECTED, NetworkEvent::DISCONNECTED})
        m_whileActive.push_back(monitor.addEventListener(type, [this](platform::Event&) { updateView(); }));
    listenWhileActive(m_whileActive);
}

void BrowseSetsAbstractView::deactivated() {
    disconnect(m_tapped);
    m_whileActive.clear();
}

void BrowseSetsAbstractView::updateView() {
    const auto data = viewData();
    QuarnContext& ctx = context();
    m_title->showTitle(data ? data->title() : QString(), false, ctx.hasNetConnection());
    // Lessons handed over win over a load command. They pass through fill again on each network
    // change, so the filter is applied anew to the full result.
    if (data && data->result()) {
        fill(*data->result());
        return;
    }
    const std::shared_ptr<client::QuarnCommand> command = data ? data->loadCommand() : nullptr;
    if (!command) {
        m_log->warn(QStringLiteral("View data has neither result nor loadCommand set"));
        return;
    }
    // Attached before the command is bound, so the callback is in place when the reply comes. An
    // event that holds no lessons still fills the list, with nothing, so the learner sees the
    // empty message.
    command->addCallback([this](platform::Event& event) {
        const auto sets = setsFromEvent(event);
        if (!sets)
            m_log->warn(QStringLiteral("Could not retrieve sets from event - returning an empty list"));
        fill(sets.value_or(QList<client::Set>()));
    });
    OfflineHelper::fromCacheIfOffline(ctx, commands().bind(command));
}

// An empty optional means the event is of no known kind, while an empty list means a valid reply
// without lessons; updateView warns only about the first.
std::optional<QList<client::Set>> BrowseSetsAbstractView::setsFromEvent(platform::Event& event) {
    if (auto* inFolder = dynamic_cast<client::GetSetsInFolderEvent*>(&event))
        return inFolder->sets().asSets().items;
    if (auto* page = dynamic_cast<client::AbstractResultListEvent*>(&event)) {
        // A result page can carry other kinds of records, so its content is checked before it is
        // read as lessons.
        if (page->data().canConvert<client::Sets>())
            return client::recordFromVariant<client::Sets>(page->data()).items;
    }
    return std::nullopt;
}

void BrowseSetsAbstractView::fill(const QList<client::Set>& sets) {
    // The filtered list is kept, not the one passed in: the items below are built from it in the
    // same order, so row 2 of the list is m_shown[2]. Taps and scrolling rely on this match.
    m_shown = OfflineHelper::filterAvailableSets(context(), sets);
    QVariantList items;
    items.reserve(m_shown.size());
    for (const client::Set& set : m_shown)
        items << QVariant::fromValue(set);
    m_list->setEmptyMessage(OfflineHelper::emptyListMessage(context()));
    m_list->setDataProvider(items);
    m_filled = true;
    // Comes last, since an override may read shownSets and scroll the list, which both have to be
    // up to date.
    afterFill();
}

// Works in two steps: the request goes out here, and the session starts in the callback, once the
// lesson has arrived with its flashcards.
void BrowseSetsAbstractView::learnFromSet(quint32 lessonId) {
    auto command = std::make_shared<client::GetSetWithDetails>(lessonId, SizeUtil::getSize());
    // Read before sending and captured by value, so the reply uses the folder type from the moment
    // of the tap.
    const bool tutorial = fromTutorial();
    command->addCallback([this, tutorial](client::GetSetWithDetailsEvent& event) {
        const client::SetWithDetails lesson = event.setWithDetails();
        startLearningSession(*this, BrowseRules::lessonSession(lesson.id), lesson.flashcards, tutorial);
    });
    OfflineHelper::fromCacheIfOffline(context(), commands().bind(command));
}

// The short list.

BrowseSetsShortView::BrowseSetsShortView(QWidget* parent) : BrowseSetsAbstractView(parent) {}

// Defined here because the header only forward-declares the renderer, and unique_ptr needs the
// complete type to delete it.
BrowseSetsShortView::~BrowseSetsShortView() = default;

// The renderer is created on the first activation and reused on later ones. The list gets a plain
// pointer; the view remains the owner.
void BrowseSetsShortView::setUpRows() {
    if (!m_rows)
        m_rows = std::make_unique<SetInFolderItemRenderer>();
    list().setItemRenderer(m_rows.get());
}

void BrowseSetsShortView::listenWhileActive(std::vector<platform::ListenerHandle>& handles) {
    // One handler serves both events: SET_LEARN goes straight to the session, SET lets onLesson
    // choose between editor and session.
    for (const QString& type : {StudyButtonClickedEvent::SET, StudyButtonClickedEvent::SET_LEARN}) {
        handles.push_back(addTypedListener<StudyButtonClickedEvent>(type, [this](StudyButtonClickedEvent& event) {
            if (!event.element().canConvert<client::Set>())
                return;
            const client::Set lesson = event.element().value<client::Set>();
            if (event.type() == StudyButtonClickedEvent::SET_LEARN)
                learnFromSet(lesson.id);
            else
                onLesson(lesson);
        }));
    }
}

// In the learner's own folder while online, even a lesson with 0 flashcards opens, in the editor.
// In all other cases such a lesson does nothing, as a session would have no cards.
void BrowseSetsShortView::onLesson(const client::Set& lesson) {
    const auto data = viewData();
    if (data && data->fromFolderType() == client::Folder::TYPE_MY_SETS && context().hasNetConnection()) {
        navigate(QuarnViews::CREATE, QVariant::fromValue(lesson));
        return;
    }
    if (lesson.flashcards_count > 0)
        learnFromSet(lesson.id);
}

void BrowseSetsShortView::selectionChanged(int row) {
    const auto data = viewData();
    if (!data)
        return;
    // Stores the lesson's id, not its row, because the offline filter can shift rows: a lesson at
    // row 4 online may be at row 1 offline. The list's identifier in the key keeps the lists
    // apart.
    QuarnSettings::setUnmanagedValue(QStringLiteral("scroll-") + data->identifier(), shownSets().at(row).id);
}

void BrowseSetsShortView::afterFill() {
    const auto data = viewData();
    if (!data)
        return;
    const auto position =
        BrowseRules::positionOf(shownSets(), QuarnSettings::getUnmanagedValue(QStringLiteral("scroll-") + data->identifier()));
    // With nothing remembered, or the lesson filtered out, no scroll is asked for and the target
    // keeps its former value.
    if (!position)
        return;
    // Held in a member because the delayed call reads it only when it runs, so if another filling
    // comes first, the newer target is used.
    m_scrollTarget = *position;
    // Once the rows are laid out.
    QTimer::singleShot(0, this, [this] { list().ensureIndexIsVisible(m_scrollTarget); });
}

// The full list.

BrowseSetsFullView::BrowseSetsFullView(QWidget* parent) : BrowseSetsAbstractView(parent) {}

BrowseSetsFullView::~BrowseSetsFullView() = default;

QString BrowseSetsFullView::detailsOf(const client::Set& lesson) {
    return Locale::getString(QStringLiteral("set_details"),
                             {QString::number(lesson.flashcards_count),
                              I18NUtils::getSuffix(QStringLiteral("flash"), lesson.flashcards_count), lesson.author.name});
}

void BrowseSetsFullView::setUpRows() {
    // Styles and functions are set once, on creation; later activations only hand the same
    // renderer to the list again.
    if (!m_rows) {
        m_rows = std::make_unique<QuarnIconItemRenderer>();
        auto& r = *m_rows;
        const qreal s = platform::ui::Density::scaleFactor();
        r.setStyleName(QStringLiteral("greyText xsmallFont"));
        r.setStyle(QStringLiteral("messageStyleName"), QStringLiteral("blueText"));
        r.setStyle(QStringLiteral("alternatingItemColors"), QStringLiteral("#FFFFFF, #FFFFFF"));
        r.setStyle(QStringLiteral("verticalGap"), QString::number(20));
        r.setStyle(QStringLiteral("decoratorPlacement"), QStringLiteral("0"));
        r.messageField = QStringLiteral("name");
        r.labelFunction = [](const QVariant& item) {
            return item.canConvert<client::Set>() ? detailsOf(item.value<client::Set>()) : QString();
        };
        r.iconField = QStringLiteral("image");
        r.letterbox = true;
        r.iconWidth = 80 * s;
        r.iconHeight = 100 * s;
        const Picture& placeholder = QuarnIcons::instance().SET_PLACEHOLDER;
        // Scaled to the icon height of the row, 200 at scale 2; a missing picture leaves the
        // renderer without a placeholder.
        if (!placeholder.isNull())
            r.iconPlaceholder = SizeUtil::scaleToHeight(placeholder, r.iconHeight);
        // A fromPackage other than 0 marks a lesson of a course and gets the badge; a null image
        // means no badge.
        r.decoratorFunction = [](const QVariant& item) {
            return item.canConvert<client::Set>() && item.value<client::Set>().fromPackage != 0 ? QuarnIcons::instance().NAPIS
                                                                                               : QImage();
        };
    }
    list().setItemRenderer(m_rows.get());
}

void BrowseSetsFullView::selectionChanged(int row) { learnFromSet(shownSets().at(row).id); }

} // namespace app
