/*
 * Lists the learner's folders and, above them, a panel with either a suggested course or a reason
 * to register. Becoming active starts the cycle: pending answers are sent, the folders are
 * requested, and showFolders filters them and fills the list. Events from the rows lead on to a
 * learning session or to the sets of a folder. m_whileActive and m_panelTaps hold connections that
 * end when the screen is left. Leaving also sets m_refresh, so the next activation loads again,
 * and clears m_selected, so a late reply opens no session.
 */
#include "app/views/browse/BrowseFoldersView.h"

#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/events/NetworkEvent.h"
#include "app/events/QuizEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/offline/OfflineHelper.h"
#include "app/views/browse/BrowseRules.h"
#include "app/views/browse/BrowseSession.h"
#include "app/views/courses/BrowseCoursesView.h"
#include "app/views/courses/CourseDetailsViewData.h"
#include "client/api/call/CourseCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"

#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

namespace {

// A static inside a function is built on first use, whatever the order in which other statics
// start up. One receiver serves all instances; until one is set it is empty, which updateIcons
// tests before calling it.
BrowseFoldersView::ActionButtons& actionButtonSink() {
    static BrowseFoldersView::ActionButtons sink;
    return sink;
}

// Key of the setting that remembers the folder last opened: learnFolder and listFolderSets write
// its id, scrollBack reads it.
const QString SCROLL_LEARN = QStringLiteral("scroll-learn");

} // namespace

// Replaces an earlier receiver. An empty one ends the reporting, while updateIcons still records
// the states in m_buttons.
void BrowseFoldersView::setActionButtons(ActionButtons apply) { actionButtonSink() = std::move(apply); }

namespace {
// Has three states: unset follows the brand's value, while true or false overrides it. An explicit
// false therefore wins over a brand value of true.
std::optional<bool>& proposalEditionOverride() {
    static std::optional<bool> shown;
    return shown;
}
} // namespace

bool BrowseFoldersView::proposalEdition() { return proposalEditionOverride().value_or(BrandProperties::SHOW_PROPOSAL); }

void BrowseFoldersView::setProposalEdition(std::optional<bool> shown) { proposalEditionOverride() = shown; }

// The renderers belong to this view and the lists get plain pointers to them, which lets the
// proposal list switch between m_proposalRows and m_courseRows.
BrowseFoldersView::BrowseFoldersView(QWidget* parent)
    : MiraboViewBase(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn.BrowseFoldersView"))),
      m_title(new BrowseTitle(this)),
      m_proposalContainer(new platform::ui::Group(Qt::Vertical, this)),
      m_proposalLabel(new platform::ui::Label(QString(), m_proposalContainer)),
      m_proposals(new EmptyAwareList(m_proposalContainer)),
      m_list(new EmptyAwareList(this)),
      m_rows(std::make_unique<FolderItemRenderer>()),
      m_proposalRows(std::make_unique<QuarnIconItemRenderer>()),
      m_courseRows(CourseItemRenderer::create()) {
    m_title->setObjectName(QStringLiteral("viewTitle"));
    m_proposalContainer->setObjectName(QStringLiteral("proposalContainer"));
    m_proposalLabel->setObjectName(QStringLiteral("proposalLabel"));
    m_proposals->setObjectName(QStringLiteral("packageProposals"));
    m_list->setObjectName(QStringLiteral("itemsGroup"));

    // The fraction is cut off: at a scale factor of 1.25 pad is 12, and the left margin of the
    // title is 12 + 6 = 18.
    const int pad = int(10 * platform::ui::Density::scaleFactor());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* titleRow = new QVBoxLayout;
    titleRow->setContentsMargins(pad + pad / 2, pad, pad, pad);
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);
    layout->addWidget(m_proposalContainer);
    // The stretch gives the folder list the height that the title and the panel leave over.
    layout->addWidget(m_list, 1);

    m_proposalLabel->setStyleName(QStringLiteral("proposalHeading"));
    // In line with the title.
    m_proposalLabel->setContentsMargins(pad + pad / 2, 0, pad, pad / 2);
    m_proposalContainer->add(m_proposalLabel);
    m_proposalContainer->add(m_proposals);
    m_proposalRows->setStyleName(QStringLiteral("blueText"));
    m_proposalRows->labelField = QStringLiteral("text");
    m_courseRows->setStyleName(QStringLiteral("mediumFont"));
    m_proposals->setItemRenderer(m_proposalRows.get());
    // A proposed course's row reports its tap as a data event; it ends here.
    keep(m_proposals->addTypedListener<QuizEvent>(QuizEvent::DATA_EVENT, [this](QuizEvent& event) {
        event.stopPropagation();
        if (isActive())
            openProposal();
    }));
    // fitPanel makes this list as tall as its rows together, so it has nothing to scroll.
    m_proposals->setScrollerSkin(nullptr);
    m_proposals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_proposals->setFocusPolicy(Qt::NoFocus);
    m_proposalContainer->hide();

    m_list->setItemRenderer(m_rows.get());
    // Rows are tapped, not walked with a caret.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Nothing is listed before the first reply; a tap then retries.
    m_list->hide();
    // Mouse events over a list's rows arrive at its viewport, not at the list, so the filter has
    // to sit there.
    m_list->viewport()->installEventFilter(this);

    // Removal reports the buttons as not showing too, as deactivated does.
    connect(this, &platform::ui::View::removing, this, [this] { updateIcons(false); });
}

BrowseFoldersView::~BrowseFoldersView() = default;

// Called by the first activation; the flag keeps later ones from running it again. Later loads
// come from m_refresh or from update.
void BrowseFoldersView::added() {
    m_added = true;
    updateIcons(true);
    callGetFolders();
}

void BrowseFoldersView::activated() {
    MiraboViewBase::activated();
    if (!m_added)
        added();
    // Emptied first, so that two activations in a row do not leave two listeners for the same
    // event.
    m_whileActive.clear();
    m_whileActive.push_back(addTypedListener<StudyButtonClickedEvent>(
        StudyButtonClickedEvent::FOLDER, [this](StudyButtonClickedEvent& e) {
            // The element travels as a QVariant; one that cannot be read as a folder is ignored.
            if (e.element().canConvert<client::Folder>())
                learnFolder(e.element().value<client::Folder>());
        }));
    m_whileActive.push_back(addTypedListener<StudyButtonClickedEvent>(
        StudyButtonClickedEvent::LIST_SETS_IN_FOLDER, [this](StudyButtonClickedEvent& e) {
            if (e.element().canConvert<client::Folder>())
                listFolderSets(e.element().value<client::Folder>());
        }));
    // Losing the connection matters as much as gaining it: both change which folders are available
    // and what the title shows.
    auto& monitor = context().networkMonitor();
    for (const QString& type : {NetworkEvent::CONNECTED, NetworkEvent::DISCONNECTED})
        m_whileActive.push_back(monitor.addEventListener(type, [this](platform::Event&) { update(); }));
    updateIcons(true);
    updateTitle();
    if (m_refresh) {
        m_refresh = false;
        callGetFolders();
    }
    updatePanel();
}

// With m_selected empty, a reply to learnFolder that is still under way is dropped. m_refresh
// makes the return to this screen read the counts anew, as they may have changed meanwhile.
void BrowseFoldersView::deactivated() {
    m_whileActive.clear();
    disconnect(m_panelTaps);
    m_refresh = true;
    m_selected.reset();
    updateIcons(false);
}

void BrowseFoldersView::update() {
    callGetFolders();
    updateTitle();
}

void BrowseFoldersView::callGetFolders() {
    FlashcardResponseManager::processBatchAnswerCommand(true);
    // The counts are read once the service has the answers just sent.
    FlashcardResponseManager::afterBatch(this, [this] { requestFolders(); });
}

// The callback is attached before the command is sent, so an answer that comes straight from the
// cache reaches showFolders as well.
void BrowseFoldersView::requestFolders() {
    QuarnContext& ctx = context();
    auto command = std::make_shared<client::GetFolders>(ctx.isLogged(), 0, 0, client::GetFoldersEvent::GET_FOLDERS,
                                                        SizeUtil::getListSize());
    command->addCallback([this](client::GetFoldersEvent& event) { showFolders(event.result().items); });
    commands().bind(command);
    // A cached list answers at once offline; online the reply replaces it, with the busy state.
    // Without one the list loads in the background and is stored.
    if (ContextUtils::hasInCache(ctx, *command))
        ContextUtils::fromCacheIfOffline(ctx, command);
    else
        ContextUtils::callAndStore(command, ctx, client::CallMode::BACKGROUND);
}

// Two filters run in turn, first by the tutorial setting, then by what is available. m_shown keeps
// the result in row order, because scrollBack looks up the row in it.
void BrowseFoldersView::showFolders(const QList<client::Folder>& folders) {
    QuarnContext& ctx = context();
    const QList<client::Folder> visible =
        BrowseRules::visibleFolders(folders, QuarnSettings::getValue(Setting::HIDE_TUTORIAL).toBool());
    // An id found once is kept, as the search runs just while it is 0. It goes through visible and
    // not m_shown, so a folder that the availability filter drops can still be found.
    if (ctx.mySetsFolderId == 0)
        if (const auto mySets = BrowseRules::firstMySetsFolder(visible))
            ctx.mySetsFolderId = *mySets;
    // What the renderer remembers about availability may not hold for the new list, so it is
    // dropped before the rows are filled in.
    m_rows->forgetAvailability();
    m_shown = OfflineHelper::filterAvailableFolders(ctx, visible);
    QVariantList items;
    items.reserve(m_shown.size());
    for (const client::Folder& folder : m_shown)
        items << QVariant::fromValue(folder);
    m_list->setEmptyMessage(OfflineHelper::emptyListMessage(context()));
    m_list->setDataProvider(items);
    m_list->show();
    // From here on a tap no longer reloads, even if the list came out empty.
    m_filled = true;
    scrollBack();
}

// With a remembered id of 7 and rows holding 3, 7 and 9, the second row is brought into view. If
// the folder is no longer listed, m_scrollTarget keeps its earlier value. The timer is bound to
// this view and does not fire once the view is gone.
void BrowseFoldersView::scrollBack() {
    if (const auto position = BrowseRules::positionOf(m_shown, QuarnSettings::getUnmanagedValue(SCROLL_LEARN)))
        m_scrollTarget = *position;
    // Once the new rows are laid out.
    QTimer::singleShot(0, this, [this] { m_list->ensureIndexIsVisible(m_scrollTarget); });
}

void BrowseFoldersView::updateTitle() {
    QuarnContext& ctx = context();
    m_title->showTitle(Locale::getString(QStringLiteral("Learn")), !ctx.isLogged(), ctx.hasNetConnection());
}

void BrowseFoldersView::updateIcons(bool showing) {
    // The instance is tested first because this also runs while the view is being removed, when
    // the context may already be gone.
    const bool signedIn = QuarnContext::hasInstance() && context().isLogged();
    const QMap<QString, bool> buttons =
        BrowseRules::actionButtons(Device::isIOS(), signedIn, BrandProperties::THIN_VERSION, showing);
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        m_buttons.insert(it.key(), it.value());
        if (actionButtonSink())
            actionButtonSink()(it.key(), it.value());
    }
}

// A guest gets a reason to register, a signed-in learner a suggested course if both the edition
// and the setting allow it; otherwise the panel is hidden. The tap connection is cut first, or
// each activation would add another and one tap would open several dialogs.
void BrowseFoldersView::updatePanel() {
    disconnect(m_panelTaps);
    if (!context().isLogged()) {
        showGuestPanel();
        return;
    }
    if (proposalEdition() && !QuarnSettings::getValue(Setting::HIDE_PROPOSAL).toBool()) {
        loadProposal();
        return;
    }
    m_proposed.clear();
    m_proposalContainer->hide();
}

void BrowseFoldersView::showGuestPanel() {
    static constexpr const char* BENEFITS[] = {textKey("benefits1"), textKey("benefits2"), textKey("benefits3")};
    // Gives 0, 1 or 2, one for each text; with a fourth text the bound has to grow too.
    const int n = int(QRandomGenerator::global()->bounded(3));
    // An empty m_proposed makes fitPanel measure with the text renderer and openProposal do
    // nothing.
    m_proposed.clear();
    m_proposalLabel->setText(QString());
    m_proposalLabel->hide();
    m_proposals->setItemRenderer(m_proposalRows.get());
    // The key must equal the labelField given to m_proposalRows in the constructor, as that is
    // where the renderer looks for its text.
    m_proposals->setDataProvider(
        {QVariantMap{{QStringLiteral("text"), Locale::getString(QString::fromLatin1(BENEFITS[n]))}}});
    m_proposalContainer->show();
    fitPanel();
    m_panelTaps = connect(m_proposals, &platform::ui::List::rowTapped, this, [](int, const QString&) {
        if (auto* native = NativeUtilFactory::instance())
            native->createNativeInfoDialog(Locale::getString(QStringLiteral("why_register")),
                                           Locale::getString(QStringLiteral("why_register_details")));
    });
}

// The proposal shown before stays until the reply says otherwise.
void BrowseFoldersView::loadProposal() {
    auto command = std::make_shared<client::GetPackageProposals>(1, 0, SizeUtil::getListSize());
    command->addCallback([this](client::GetPackageProposalsEvent& event) { showProposal(event.result().items); });
    ContextUtils::fromCacheIfOffline(context(), commands().bind(command), client::CallMode::BACKGROUND);
}

// m_proposed is set before fitPanel runs, since fitPanel chooses the renderer by it. An empty
// reply takes the panel away, along with a proposal shown earlier.
void BrowseFoldersView::showProposal(const QList<client::Package>& courses) {
    m_proposed = courses;
    if (courses.isEmpty()) {
        m_proposalContainer->hide();
        return;
    }
    QVariantList items;
    for (const client::Package& course : courses)
        items << QVariant::fromValue(course);
    m_proposalLabel->setText(Locale::getString(QStringLiteral("suggested_course")));
    m_proposalLabel->show();
    m_proposals->setItemRenderer(m_courseRows.get());
    m_proposals->setDataProvider(items);
    m_proposalContainer->show();
    fitPanel();
}

void BrowseFoldersView::openProposal() {
    if (m_proposed.isEmpty())
        return;
    // Copied out before the connection check, so a reply that replaces m_proposed meanwhile does
    // not change which course is opened.
    const quint32 courseId = quint32(m_proposed.first().id);
    OfflineHelper::doIfOnline(context(), [this, courseId] {
        auto command = std::make_shared<client::GetPackageWithDetails>(courseId, BrowseCoursesView::imageSizes());
        command->addCallback([this](client::GetPackageWithDetailsEvent& event) {
            navigate(QuarnViews::COURSE_DETAILS, ViewData::wrap(ViewData::forCourseDetails(event.packageWithDetails())));
        });
        call(command, client::CallMode::REQUIRED);
    });
}

// Adds up the row heights at the current width, so rows of 40 and 56 give a list of 96. isHidden
// asks about the panel's own state, so measuring also works while the whole view is not on screen
// yet.
void BrowseFoldersView::fitPanel() {
    if (m_proposalContainer->isHidden())
        return;
    int height = 0;
    // Has to be the renderer the list itself uses, or the height would not fit. The cast gives
    // both branches one type.
    const auto* rows = m_proposed.isEmpty() ? static_cast<QuarnIconItemRenderer*>(m_proposalRows.get()) : m_courseRows.get();
    for (const QVariant& item : m_proposals->dataProvider())
        height += rows->measure(item, std::max(1, width())).height();
    m_proposals->setFixedHeight(height);
}

// Text wraps differently at another width, so the row heights are measured again.
void BrowseFoldersView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    fitPanel();
}

// The folder is remembered before the test for remaining cards, so the list scrolls back to it
// even if there was nothing left to learn.
void BrowseFoldersView::learnFolder(const client::Folder& folder) {
    m_selected = folder;
    QuarnSettings::setUnmanagedValue(SCROLL_LEARN, folder.id);
    if (folder.remainingToday == 0) {
        browseToast(QStringLiteral("learned_all"));
        return;
    }
    auto command = std::make_shared<client::GetFlashcardsForToday>(
        folder.id, 0, folder.doneToday, client::GetFlashcardsForTodayEvent::GET_FLASHCARDS_FOR_TODAY, SizeUtil::getSize());
    // The folder is captured by value, as the reference may be gone when the reply comes. After
    // taps on folder 4 and then 9, m_selected holds 9 and the reply for 4 is dropped.
    command->addCallback([this, folder](client::GetFlashcardsForTodayEvent& event) {
        // A reply that comes after the learner left the screen opens nothing.
        if (!m_selected || m_selected->id != folder.id)
            return;
        startLearningSession(*this, BrowseRules::folderSession(folder.id), BrowseRules::notDoneToday(event.result().items),
                             folder.type == client::Folder::TYPE_TUTORIAL);
    });
    OfflineHelper::fromCacheIfOffline(context(), commands().bind(command));
}

// Selecting the folder also drops a learnFolder reply still due for another one. The command is
// not sent here but handed to the sets screen as its load command.
void BrowseFoldersView::listFolderSets(const client::Folder& folder) {
    m_selected = folder;
    QuarnSettings::setUnmanagedValue(SCROLL_LEARN, folder.id);
    QuarnContext& ctx = context();
    auto command = std::make_shared<client::GetSetsInFolder>(folder.id, ctx.isLogged(), SizeUtil::getListSize());
    OfflineHelper::doIfOnline(
        ctx,
        [this, folder, command] {
            auto data = ViewData::forBrowseSets();
            data->withIdentifier(BrowseRules::folderSession(folder.id))
                .usingLoadCommand(command)
                .withTitle(folder.name)
                .ofType(folder.type);
            navigate(QuarnViews::SETS_SHORT, ViewData::wrap(data));
        },
        command.get(), QStringLiteral("offline.no_data"));
}

// Retries a first load that has brought no list; both mouse handlers below lead here.
void BrowseFoldersView::tappedWhileEmpty() {
    if (!m_filled && isActive())
        update();
}

// The event is only looked at: the base class decides the result, so a release is not swallowed
// here.
bool BrowseFoldersView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && !m_filled)
        tappedWhileEmpty();
    return MiraboViewBase::eventFilter(watched, event);
}

// Catches releases outside the list's viewport, which matters while the list is still hidden.
void BrowseFoldersView::mouseReleaseEvent(QMouseEvent* event) {
    tappedWhileEmpty();
    MiraboViewBase::mouseReleaseEvent(event);
}

} // namespace app
