#include "app/views/learn/controls/ChooseQuizControls.h"

#include "app/comps/EmptyAwareList.h"
#include "app/learning/LearningSettings.h"
#include "client/MiraboUtil.h"
#include "platform/text/AsciiSpace.h"
#include "platform/ui/Button.h"


namespace app {

ChooseQuizControls::ChooseQuizControls(QWidget* parent)
    : BasicQuizControls(parent) {
    m_list = new EmptyAwareList(this);
    m_list->setObjectName(QStringLiteral("answerList"));
    m_list->setItemRenderer(&m_renderer);
    // Qt's own selection is off because the pick lives in m_selected and is painted from the
    // ChoiceRow.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is made as high as its rows, so it needs no scrolling.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: white; }"));
    m_list->lower();
    connect(m_list, &platform::ui::List::rowTapped, this, [this](int row, const QString&) { tapRow(row); });
    mainButton()->hide();
    showRows();
}

ChooseQuizControls::~ChooseQuizControls() {
    // The list's rows point at the renderer, which goes first.
    delete m_list;
}

bool ChooseQuizControls::vibrateOnError() const { return LearningSettings::vibrate(); }

namespace {

// What a row shows of a flashcard, as the rows are told apart.
QString shownText(const client::Flashcard& f) { return platform::trimAsciiSpace(f.answer.text()).toString(); }

} // namespace

ChooseQuizControls::Draw ChooseQuizControls::prepareRandomData(const client::Flashcard& current,
                                                               const QuizSessionInfo& session,
                                                               const RandomSource& random) {
    const qsizetype n = session.flashcardCount();
    const auto rowOf = [&](qsizetype position) {
        const client::Flashcard& f = session.flashcardAt(position);
        return session.switched() ? client::MiraboUtil::switchFlashcard(f) : f;
    };
    // Two rows that read the same could not be told apart, and picking the "other" one would be
    // judged wrong: a distractor never shows the right answer's text, nor another distractor's.
    QSet<QString> taken{shownText(current)};
    QSet<QString> offered;
    for (qsizetype i = 0; i < n; ++i)
        offered.insert(shownText(rowOf(i)));
    const qsizetype distinct = offered.size() - (offered.contains(shownText(current)) ? 1 : 0);
    QList<qsizetype> chosen;
    Draw draw;
    // Each draw finds a new position with a chance of at least one in n; the cap only stops a
    // random source that never moves.
    for (int draws = 0; chosen.size() < MAX_ITEM - 1 && n - chosen.size() >= MAX_ITEM && chosen.size() < distinct &&
                        draws < 10000;
         ++draws) {
        qsizetype r = Random::integer(int(n - 1), random);
        if (session.flashcardAt(r).id == current.id)
            r = r + 1 == n ? 0 : r + 1;
        if (chosen.contains(r))
            continue;
        client::Flashcard row = rowOf(r);
        const QString text = shownText(row);
        if (taken.contains(text))
            continue;
        taken.insert(text);
        chosen.append(r);
        draw.rows.append(std::move(row));
    }
    draw.correctAnswerAt = Random::integer(int(draw.rows.size()), random);
    draw.rows.insert(draw.correctAnswerAt, current);
    return draw;
}

bool ChooseQuizControls::isAnswerCorrect() const {
    if (m_selected < 0 || m_selected >= m_rows.size())
        return false;
    // A row that reads as the right answer is the right answer.
    return m_selected == m_correctAnswerAt ||
           (m_correctAnswerAt < m_rows.size() && shownText(m_rows[m_selected]) == shownText(m_rows[m_correctAnswerAt]));
}

QList<ChoiceRow> ChooseQuizControls::rows() const {
    QList<ChoiceRow> out;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const bool right = i == m_correctAnswerAt;
        // After a wrong pick of row 2 with the right answer at 0, row 2 is marked through m_marked
        // and row 0 through m_reveal.
        out.append({m_rows[i], right, i == m_selected, m_marked.contains(int(i)) || (m_reveal && right)});
    }
    return out;
}

void ChooseQuizControls::showRows() {
    QVariantList items;
    for (const ChoiceRow& row : rows())
        items.append(QVariant::fromValue(row));
    m_list->setDataProvider(items);
    m_listHeight = preferredListHeight();
    updateGeometry();
}

int ChooseQuizControls::preferredListHeight() const {
    // Room for four rows also while fewer are shown.
    const int width = std::max(1, m_list->width() > 1 ? m_list->width() : this->width() - paddingLeft() - paddingRight());
    int h = 0;
    // The height of an empty row stands in for each missing one, so three answers add it once.
    int one = m_renderer.measure(QVariant::fromValue(ChoiceRow{}), width).height();
    for (const ChoiceRow& row : rows())
        h += m_renderer.measure(QVariant::fromValue(row), width).height();
    return h + std::max<qsizetype>(0, MAX_ITEM - m_rows.size()) * one;
}

void ChooseQuizControls::newFlashcardHandler(const NewFlashcardData& data) {
    const QuizSessionInfo* session = quizData();
    if (session) {
        Draw draw = prepareRandomData(data.flashcard, *session, m_random ? m_random : Random::source());
        m_rows = std::move(draw.rows);
        m_correctAnswerAt = draw.correctAnswerAt;
    } else {
        // Without a session there is nothing to draw from, and the single row is the right answer.
        m_rows = {data.flashcard};
        m_correctAnswerAt = 0;
    }
    // The pick is cleared before the base handler runs, so whatever that triggers sees the new
    // rows without old marks.
    m_reveal = false;
    m_marked.clear();
    m_selected = -1;
    BasicQuizControls::newFlashcardHandler(data);
    mainButton()->hide();
}

void ChooseQuizControls::tapRow(int row) {
    // Ignores rows out of range and any tap after the answer has gone out.
    if (row < 0 || row >= m_rows.size() || answerSent())
        return;
    if (answered()) {
        // After the reveal a tap on the list sends the answer of the pick the marks show.
        changeHandler();
        return;
    }
    pick(row);
}

void ChooseQuizControls::pick(int row) {
    m_selected = row;
    if (!isAnswerCorrect()) {
        // The rows are made anew: the pick and the right answer carry their marks.
        m_reveal = true;
        m_marked.clear();
    }
    m_marked.insert(row);
    changeHandler();
}

void ChooseQuizControls::commitProperties() {
    BasicQuizControls::commitProperties();
    if (answered()) {
        mainButton()->show();
    } else {
        // Until answered() is true each commit drops the pick, so a pick lasts only if
        // changeHandler() has brought about the answered state by then.
        m_selected = -1;
        m_list->setEnabled(true);
        mainButton()->hide();
    }
    showRows();
}

// Counts the button even while it is hidden, so the height does not jump when it appears.
int ChooseQuizControls::measuredHeight() const { return m_listHeight + gap() + mainButton()->maximumHeight(); }

void ChooseQuizControls::layoutContents(int width, int height) {
    // The width has to be set first, since preferredListHeight() measures the wrapped rows at the
    // list's current width. Only a changed height leads to a second pass and updateGeometry(), so
    // the layout settles.
    m_list->setGeometry(paddingLeft(), 0, width - paddingLeft() - paddingRight(), m_listHeight);
    const int h = preferredListHeight();
    if (h != m_listHeight) {
        m_listHeight = h;
        m_list->setGeometry(paddingLeft(), 0, width - paddingLeft() - paddingRight(), m_listHeight);
        updateGeometry();
    }
    mainButton()->setGeometry(mainButtonRect(width, m_listHeight + gap()));
    Q_UNUSED(height);
}

} // namespace app
