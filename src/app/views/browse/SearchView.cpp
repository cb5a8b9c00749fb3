/*
 * Runs the search screen, from typing to the found lessons. Edits go to the pacer, which calls
 * sendSuggestions() after a pause and hears of the end of the request through answered(); that
 * result decides whether the suggestions are shown. Enter, the search button and a tapped
 * suggestion all lead to search(), which opens the lesson list or shows a toast. The field,
 * buttons and list are connected in activated() and disconnected in deactivated(), so these two
 * must stay paired.
 */
#include "app/views/browse/SearchView.h"

#include "app/comps/Content.h"
#include "app/comps/FormInputs.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/offline/OfflineHelper.h"
#include "app/views/browse/BrowseSession.h"
#include "app/views/browse/BrowseTitle.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/call/UserCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace app {

SuggestionPacer::SuggestionPacer(std::function<QString()> text, std::function<bool(const QString&)> send,
                                 QObject* parent)
    : QObject(parent), m_text(std::move(text)), m_send(std::move(send)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &SuggestionPacer::fire);
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(GIVE_UP_MS);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        if (m_underWay)
            answered(*m_underWay);
    });
}

void SuggestionPacer::edited(const QString& text) {
    // Each edit restarts the timer, so only a pause in typing lets it run out. Emptying the field
    // leaves a running timer alone; fire() then finds no text and sends nothing.
    if (!text.isEmpty())
        m_timer.start();
}

void SuggestionPacer::fire() {
    const QString text = m_text();
    if (text.isEmpty())
        return;
    if (m_underWay) {
        // Only one text waits. If "cat" and then "cats" come due while "ca" is under way, "cats"
        // overwrites "cat", which is never sent.
        m_waiting = text;
        return;
    }
    sendNow(text);
}

void SuggestionPacer::sendNow(const QString& text) {
    // The slot is taken only if a request really went out. After a refusal, as when offline, it
    // stays free and the next pause in typing tries again.
    if (m_send(text)) {
        m_underWay = text;
        m_giveUp.start();
    }
}

// Ends the request for a text and starts the waiting one, if it differs. With "ca" under way and
// "cat" waiting, the answer for "ca" sends "cat" and returns false, so the outdated suggestions
// stay hidden. If the learner has typed back to "ca", nothing is sent again and the result is
// true. A text that is not under way changes nothing.
bool SuggestionPacer::answered(const QString& forText) {
    if (!m_underWay || *m_underWay != forText)
        return false;
    m_underWay.reset();
    m_giveUp.stop();
    const std::optional<QString> next = std::exchange(m_waiting, std::nullopt);
    if (next && *next != forText) {
        sendNow(*next);
        return false;
    }
    return true;
}

// Drops what has not been sent yet. A request under way keeps its slot and its time limit, so its
// end still frees the way for later ones.
void SuggestionPacer::stop() {
    m_timer.stop();
    m_waiting.reset();
}

SearchView::SearchView(QWidget* parent)
    : MiraboViewBase(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.search.SearchView"))),
      m_quarnButton(new platform::ui::Button()),
      m_ti(new SpeechInput()),
      m_searchButton(new platform::ui::Button()),
      m_background(new QWidget(this)),
      m_suggestionsList(new EmptyAwareList(this)),
      m_renderer(std::make_unique<QuarnLabelItemRenderer>()) {
    ensureBrowseStyles();
    m_quarnButton->setObjectName(QStringLiteral("quarnButton"));
    m_ti->setObjectName(QStringLiteral("ti"));
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_background->setObjectName(QStringLiteral("background"));
    m_suggestionsList->setObjectName(QStringLiteral("suggestionsList"));

    auto* navigation = new NavigationContent();
    const QuarnIcons& icons = QuarnIcons::instance();
    m_quarnButton->setIcon(QPixmap::fromImage(icons.DELETE));
    navigation->add(m_quarnButton);
    setNavigationContent(navigation);
    m_ti->setPrompt(Locale::getString(QStringLiteral("search_prompt")));
    m_ti->setLang(BrandProperties::FROM_LANG);
    setTitleContent(m_ti);
    auto* action = new ActionContent();
    m_searchButton->setIcon(QPixmap::fromImage(icons.SEARCH));
    action->add(m_searchButton);
    setActionContent(action);
    setActionBarVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* hint = new QVBoxLayout(m_background);
    auto* picture = new QLabel(m_background);
    picture->setAlignment(Qt::AlignCenter);
    // The height is 96 units at a density of 160, so a density of 320 gives 192 pixels.
    picture->setPixmap(QPixmap::fromImage(SizeUtil::scaleToHeight(QuarnIcons::picture(QStringLiteral("search.svg")),
                                                                  96 * platform::ui::Density::application() / 160.0)));
    auto* words = new platform::ui::Label(Locale::getString(QStringLiteral("search_hint")), m_background);
    words->setStyleName(QStringLiteral("searchHint"));
    hint->addStretch(1);
    hint->addWidget(picture, 0, Qt::AlignHCenter);
    hint->addWidget(words, 0, Qt::AlignHCenter);
    // One part of the free height lies above the hint and two below, which places it higher than
    // the middle.
    hint->addStretch(2);
    layout->addWidget(m_background, 1);
    layout->addWidget(m_suggestionsList, 1);
    // The hint and the list share the same place; showSuggestions() swaps them once there is
    // something to list.
    m_suggestionsList->hide();
    m_suggestionsList->setItemRenderer(m_renderer.get());

    // The pacer gets functions rather than a text, so it reads the field at the moment its timer
    // runs out. It is a child of the view, which both functions use.
    m_pacer = new SuggestionPacer([this] { return text(); }, [this](const QString& t) { return sendSuggestions(t); },
                                  this);
}

// Defined here because the header only declares the renderer class, and the unique_ptr needs the
// full type to delete it.
SearchView::~SearchView() = default;

QString SearchView::text() const { return m_ti->textInput()->text(); }

QStringList SearchView::suggestions() const {
    QStringList out;
    // isHidden() tells whether the list itself was hidden, so the answer does not depend on the
    // screen being visible.
    if (m_suggestionsList->isHidden())
        return out;
    for (const QVariant& item : m_suggestionsList->dataProvider())
        out << item.toString();
    return out;
}

void SearchView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    // A view 800 pixels wide gives a field of 400, or 480 on iOS.
    m_ti->setFixedWidth(int(width() * (Device::isIOS() ? 0.6 : 0.5)));
}

void SearchView::activated() {
    MiraboViewBase::activated();
    QuarnTextInput* input = m_ti->textInput();
    m_whileActive.push_back(connect(input, &platform::ui::TextInput::textEdited, m_pacer, &SuggestionPacer::edited));
    m_whileActive.push_back(connect(input, &platform::ui::TextInput::enter, this, [this] { search(text()); }));
    m_whileActive.push_back(connect(m_searchButton, &platform::ui::Button::clicked, this, [this] { search(text()); }));
    m_whileActive.push_back(connect(m_quarnButton, &platform::ui::Button::clicked, this, &SearchView::goBack));
    m_whileActive.push_back(connect(m_suggestionsList, &platform::ui::List::rowTapped, this, [this](int row, const QString&) {
        const QVariantList items = m_suggestionsList->dataProvider();
        // The row number is checked against the data the list holds now, and one outside it is
        // ignored.
        if (!m_suggestionsList->isHidden() && row >= 0 && row < items.size())
            search(items.at(row).toString());
    }));
    focusField();
}

void SearchView::deactivated() {
    // Without this a second activation would connect everything twice, and one click would search
    // twice.
    for (const auto& connection : m_whileActive)
        disconnect(connection);
    m_whileActive.clear();
    m_pacer->stop();
}

void SearchView::focusField() {
    QuarnTextInput* input = m_ti->textInput();
    input->setFocus();
    if (QLineEdit* line = input->lineEdit()) {
        line->setFocus();
        line->setCursorPosition(int(line->text().size()));
    }
}

bool SearchView::sendSuggestions(const QString& text) {
    // Offline the context would drop it unanswered.
    if (!context().hasNetConnection())
        return false;
    auto command = std::make_shared<client::GetSearchSuggestions>(text, 10);
    // This callback and the listener below report the same text. The first report frees the slot;
    // only this one can show suggestions.
    command->addCallback([this, text](client::GetSearchSuggestionsEvent& event) {
        if (m_pacer->answered(text))
            showSuggestions(event.results());
    });
    // A fault (or a reply after the screen went) still frees the way for the next request.
    QPointer<SearchView> self(this);
    // The listener removes itself, but its handle exists only after addEventListener() has
    // returned. The shared slot lets the listener reach a handle that is filled in later.
    auto handle = std::make_shared<platform::ListenerHandle>();
    *handle = command->addEventListener(client::MiraboCommandEvent::MIRABO_COMMAND, [self, text, handle](platform::Event&) {
        const auto keep = handle;
        keep->remove();
        if (self)
            self->m_pacer->answered(text);
    });
    call(command, client::CallMode::OPTIONAL);
    return true;
}

void SearchView::showSuggestions(const QStringList& suggestions) {
    // An empty reply leaves the screen as it is, with the hint or the earlier suggestions.
    if (suggestions.isEmpty())
        return;
    QVariantList items;
    for (const QString& s : suggestions)
        items << s;
    m_background->hide();
    m_suggestionsList->show();
    m_suggestionsList->setDataProvider(items);
}

void SearchView::search(const QString& text) {
    if (text.isEmpty())
        return;
    // Remembered before the reply, so query() also names a search that found nothing.
    m_query = text;
    auto command = std::make_shared<client::GetSets>(text, QString(), 10, 0, SizeUtil::getListSize());
    command->addCallback([this, text](client::GetSetsEvent& event) {
        const client::Sets found = event.result();
        // Without a match the screen stays and the field gets the focus back, ready for another
        // try.
        if (found.items.isEmpty()) {
            browseToast(QStringLiteral("no_match"));
            focusField();
            return;
        }
        auto data = ViewData::forBrowseSets();
        data->withTitle(text).usingResult(found);
        navigate(QuarnViews::SETS, ViewData::wrap(data));
    });
    call(command);
}

void SearchView::goBack() {
    // With text in the field the first press only clears it; leaving takes a second one.
    if (!text().isEmpty()) {
        m_ti->textInput()->setText(QString());
        focusField();
        return;
    }
    navigate(QString(), {}, NavigatorAction::POP);
}

void SearchView::keyPressEvent(QKeyEvent* event) {
    // The hardware BACK key always leaves the screen.
    if (event->key() == Qt::Key_Back) {
        event->accept();
        navigate(QString(), {}, NavigatorAction::POP);
        return;
    }
    MiraboViewBase::keyPressEvent(event);
}

} // namespace app
