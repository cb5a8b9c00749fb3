/*
 * Shows the result of a round and leads on from it. The constructor builds the panels, eight empty
 * labels and the button; the texts wait for the first show event, which reads the view data, fills
 * the labels and lays them out. The labels are known only by their position in m_labels, so the
 * style list, fill(), layoutParts() and the header's accessors must agree on the order. The button
 * closes the screen or prepares the shared quiz data and replaces the screen with a quiz.
 */
#include "app/views/learn/RoundSummaryView.h"

#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/LearnStyles.h"
#include "platform/ui/Button.h"

#include <QLabel>
#include <QPainter>

namespace app {

namespace {

// A plain area filled in a style's colour, with rounded corners when the style has a radius.
class Panel : public QWidget {
public:
    Panel(const QString& styleName, QWidget* parent) : QWidget(parent), m_styles(LearnStyles::resolve(styleName)) {
        // Mouse events pass through the panel and its children to the widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_styles.color(QStringLiteral("backgroundColor"), Qt::white));
        const double radius = m_styles.scaled(QStringLiteral("cornerRadius"), 0);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    platform::ui::Styles m_styles;
};

} // namespace

RoundSummaryView::RoundSummaryView(QWidget* parent) : MiraboViewBase(parent) {
    // Comes first because each Panel resolves its style by name in its constructor.
    LearnStyles::load();
    // Siblings stack in order of creation, so the background has to be made before the card and
    // the button.
    m_background = new Panel(QStringLiteral("summaryBackground"), this);
    m_background->setObjectName(QStringLiteral("backgroundRect"));
    m_container = new Panel(QStringLiteral("summaryCard"), this);
    m_container->setObjectName(QStringLiteral("mainContainer"));
    // The order fixes the label indexes: 0 title, 1 and 2 the right share and its caption, 3 and 4
    // the wrong share and its caption, 5 progress, 6 counts, 7 closing line.
    const QString styles[] = {QStringLiteral("summaryTitle"),   QStringLiteral("summaryCorrect"),
                              QStringLiteral("summaryCaption"), QStringLiteral("summaryWrong"),
                              QStringLiteral("summaryCaption"), QStringLiteral("summaryProgress"),
                              QStringLiteral("summaryText"),    QStringLiteral("summaryText")};
    for (const QString& style : styles) {
        auto* label = new QLabel(m_container);
        LearnStyles::apply(label, style);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        m_labels << label;
    }
    m_next = new platform::ui::Button(QString(), this);
    m_next->setObjectName(QStringLiteral("nextRound"));
    m_next->setStyleName(QStringLiteral("greenButton2 quizFont"));
    connect(m_next, &platform::ui::Button::clicked, this, &RoundSummaryView::nextRoundTapped);
}

// The text takes the percentage, the right count and the total in this order. Without quiz data
// the result is empty.
QString RoundSummaryView::progressInfo() const {
    if (!m_summary || !m_summary->quizData)
        return {};
    const QuizViewData& quiz = *m_summary->quizData;
    return Locale::getString(QStringLiteral("progress"),
                             {QString::number(m_summary->progressPercent()), QString::number(quiz.getCorrectCount()),
                              QString::number(quiz.totalCount())});
}

void RoundSummaryView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    // Later shows keep the summary already read. While it is still null, the next show tries
    // again.
    if (!m_summary) {
        m_summary = viewDataAs<RoundSummaryViewData>(data());
        fill();
        layoutParts();
    }
}

void RoundSummaryView::fill() {
    if (!m_summary || !m_summary->quizData)
        return;
    const QuizViewData& quiz = *m_summary->quizData;
    // Picks the closing line and the button text together. nextRoundTapped() asks the same
    // question again, so the button does what it says as long as the quiz data stays unchanged.
    const bool over = !quiz.hasMoreFlashcards();
    m_labels[0]->setText(Locale::getString(QStringLiteral("round_summary"), {QString::number(quiz.round)}));
    m_labels[1]->setText(QString::number(m_summary->correctPercent()) + u'%');
    m_labels[2]->setText(Locale::getString(QStringLiteral("summary_known")));
    m_labels[3]->setText(QString::number(m_summary->wrongPercent()) + u'%');
    m_labels[4]->setText(Locale::getString(QStringLiteral("summary_revise")));
    m_labels[5]->setText(progressInfo());
    m_labels[6]->setText(Locale::getString(QStringLiteral("summary_counts"),
                                           {QString::number(quiz.goodInRound), QString::number(quiz.badInRound)}));
    // With 20 flashcards and 15 of them right, the line reports 5 left.
    m_labels[7]->setText(over ? Locale::getString(QStringLiteral("learned_all"))
                              : Locale::getString(QStringLiteral("summary_left"),
                                                  {QString::number(quiz.totalCount() - quiz.getCorrectCount())}));
    m_next->setText(Locale::getString(over ? QStringLiteral("end") : QStringLiteral("next_round")));
}

void RoundSummaryView::nextRoundTapped() {
    // m_done drops a second tap, so the round is not prepared twice and only one navigation is
    // started.
    if (!m_summary || !m_summary->quizData || m_done)
        return;
    m_done = true;
    QuizViewData& quiz = *m_summary->quizData;
    if (!quiz.hasMoreFlashcards()) {
        navigate(QString(), {}, NavigatorAction::POP);
        return;
    }
    // Changes the quiz data in place; the same shared object then goes to the next screen, which
    // so starts with the new round.
    quiz.prepareNextRound();
    // A session of 4 flashcards is browsed, one of 5 stays multiple choice.
    if (m_summary->quizType() == QuarnViews::QUIZ_CHOOSE && quiz.totalCount() < 5) {
        // Too few flashcards to choose among: the next round is browsed; the mode stays remembered.
        navigate(QuarnViews::QUIZ_LOOKING, ViewData::wrap(m_summary->quizData), NavigatorAction::REPLACE);
        return;
    }
    quiz.hideToast = true;
    navigate(m_summary->quizType(), ViewData::wrap(m_summary->quizData), NavigatorAction::REPLACE);
}

void RoundSummaryView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    layoutParts();
}

// Runs on each resize and once more after fill(), because the label heights depend on their texts.
void RoundSummaryView::layoutParts() {
    const double scale = SizeUtil::scaleFactor();
    const int padding = int(20 * scale);
    const int w = width();
    const int h = height();
    m_background->setGeometry(0, 0, w, h);
    const int buttonHeight = SizeUtil::defaultButtonHeight();
    m_next->setGeometry(padding, h - padding - buttonHeight, std::max(0, w - 2 * padding), buttonHeight);

    // The card: the labels one below the other; the two shares side by side.
    const int inner = std::max(0, w - 4 * padding);
    // The right column takes inner - half, so an odd pixel is not lost: 301 splits into 150 and
    // 151.
    const int half = inner / 2;
    int y = padding;
    auto place = [&](QLabel* label, int x, int width) {
        // A label that reports no height for the width falls back to its size hint. The height is
        // returned so that the caller can move y on.
        const int height = label->heightForWidth(width) > 0 ? label->heightForWidth(width) : label->sizeHint().height();
        label->setGeometry(x, y, width, height);
        return height;
    };
    y += place(m_labels[0], padding, inner) + padding;
    // The taller of the two sets the row height, which keeps both captions on one line below.
    const int shares = std::max(place(m_labels[1], padding, half), place(m_labels[3], padding + half, inner - half));
    y += shares;
    const int captions = std::max(place(m_labels[2], padding, half), place(m_labels[4], padding + half, inner - half));
    y += captions + padding;
    for (int i = 5; i < 8; ++i)
        y += place(m_labels[i], padding, inner) + padding / 2;
    // The loop left half a padding after the last label; this adds the other half.
    y += padding / 2;
    // The card may not reach the button. With h 600, padding 20 and a button 50 high it gets at
    // most 490.
    const int cardHeight = std::min(y, std::max(0, h - 3 * padding - buttonHeight));
    // Centres the card in the space above the button, but never higher than one padding from the
    // top.
    m_container->setGeometry(padding, std::max(padding, (h - buttonHeight - padding - cardHeight) / 2),
                             std::max(0, w - 2 * padding), cardHeight);
}

} // namespace app
