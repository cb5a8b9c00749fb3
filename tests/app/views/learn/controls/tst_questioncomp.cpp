#include "app/utils/ContextUtils.h"
#include "app/utils/SizeUtil.h"
#include "app/views/learn/controls/Question.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "app/views/learn/controls/QuestionSkin.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"

#include "ControlsTestSupport.h"
#include "support/ShellFixture.h"

#include <QPainter>
#include <QScrollBar>
#include <QtTest>

using app::QuestionComp;
using app::QuestionSkin;

namespace {

// The fixed ARGB32 format keeps later comparisons of whole images down to size and colour.
QImage solid(const QColor& c, QSize size = {200, 100}) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// Builds one side of a card. An empty image address means that side requests no picture.
client::Question side(const QString& text, const QString& image = {}, const QString& hint = {},
                      const QStringList& examples = {}) {
    client::Question q;
    q.setText(text);
    q.image = image;
    q.hint = hint;
    q.setExamples(examples);
    return q;
}

// A face whose picture requests the test answers itself.
struct Face {
    QuestionComp face;
    // Requests pile up in the order they are made and are not cleared between cards, so an index
    // counts from the first card shown in this Face.
    std::vector<std::shared_ptr<client::LoadImage>> requests;

    // The loader is set before any card, so no request can take the default way. It captures this,
    // which ties the Face to its place in memory. The skin is checked here because skin() below
    // casts it without asking.
    Face() {
        face.setImageLoader([this](const std::shared_ptr<client::LoadImage>& c) { requests.push_back(c); });
        face.resize(480, 600);
        face.show();
        QVERIFY(face.skin());
    }
    QuestionSkin& skin() { return *static_cast<QuestionSkin*>(face.skin()); }
    // Answers a stored request at once by running its callbacks with the link it asked for. An
    // index for a request that was never made throws from at().
    void deliver(size_t request, const QImage& image) {
        client::LoadImageEvent event(QVariant::fromValue(client::ImageData(requests.at(request)->link(), image)));
        requests.at(request)->doProcessCallbacks(event);
    }
    QImage shown() const { return face.image()->image(); }
    // Turning back to the question first makes the card arrive unanswered. On a face that isn't
    // answered this call changes nothing and sends no event.
    void show(const client::Flashcard& f) {
        face.setAnswered(false);
        face.setFlashcard(f);
    }
};

// Shared by the picture tests: red stands for the question's picture and blue for the answer's.
const QImage RED = solid(Qt::red);
const QImage BLUE = solid(Qt::blue);

} // namespace

class TestQuestionComp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::initLooks(); }

    // A card starts in STATE_NEW, and flipping back leads to STATE_QUESTION, not to STATE_NEW
    // again. Only another card brings STATE_NEW back.
    void statesFollowRevealAndFlip() {
        Face f;
        QStringList events;
        auto h1 = f.face.addEventListener(QuestionComp::ANSWER_CHANGED, [&](platform::Event&) { events << "answer"; });
        auto h2 = f.face.addEventListener(QuestionComp::FLASHCARD_CHANGED, [&](platform::Event&) { events << "card"; });
        f.show(client::Flashcard(1, side("kot"), side("cat")));
        QCOMPARE(f.face.state(), QuestionComp::STATE_NEW);
        QVERIFY(f.face.questionBlock()->isVisibleTo(&f.face));
        QVERIFY(!f.face.answerBlock()->isVisibleTo(&f.face));
        f.face.setAnswered(true);
        QCOMPARE(f.face.state(), QuestionComp::STATE_ANSWER);
        QVERIFY(!f.face.questionBlock()->isVisibleTo(&f.face));
        QVERIFY(f.face.answerBlock()->isVisibleTo(&f.face));
        f.face.setAnswered(true); // the same value: nothing
        f.face.setAnswered(false);
        QCOMPARE(f.face.state(), QuestionComp::STATE_QUESTION);
        f.show(client::Flashcard(2, side("pies"), side("dog")));
        QCOMPARE(f.face.state(), QuestionComp::STATE_NEW);
        // Four events from six changes asked for: the repeated setAnswered(true) and the
        // setAnswered(false) inside the second show() alter nothing and stay silent.
        QCOMPARE(events, (QStringList{"card", "answer", "answer", "card"}));
        QCOMPARE(f.face.answerBlock()->paragraphs().first(), QStringLiteral("dog"));
    }

    // Which picture shows, by the sides that have one, when each arrives and what happens after.
    void pictureChoice_data() {
        QTest::addColumn<bool>("questionPicture");
        QTest::addColumn<bool>("answerPicture");
        // Steps: "q" / "a" deliver that side's picture, "reveal", "flip" (back to the question).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown"); // "red" question, "blue" answer, "" none
        // Before the reveal an answer's picture shows only if the question has none. After it, a
        // late question picture shows only if the answer has none. Once flipped back, a late
        // arrival is stored without being shown.
        QTest::newRow("none: nothing shown") << false << false << QStringList{"reveal"} << "";
        QTest::newRow("answer only shows before the reveal") << false << true << QStringList{"a"} << "blue";
        QTest::newRow("question only stays after reveal") << true << false << QStringList{"q", "reveal"} << "red";
        QTest::newRow("question only stays after flip back") << true << false << QStringList{"q", "reveal", "flip"} << "red";
        QTest::newRow("both before reveal: question") << true << true << QStringList{"a", "q"} << "red";
        QTest::newRow("both before reveal, then reveal: question kept") << true << true << QStringList{"q", "a", "reveal"} << "red";
        // The order of arrival matters: here the answer's picture comes after the reveal and
        // replaces the question's. In the row above it came before the reveal, and the question's
        // stayed.
        QTest::newRow("answer arriving after reveal shows") << true << true << QStringList{"q", "reveal", "a"} << "blue";
        QTest::newRow("question arriving after reveal, answer has one: stored only") << true << true << QStringList{"reveal", "q"} << "";
        QTest::newRow("question arriving after reveal, no answer picture") << true << false << QStringList{"reveal", "q"} << "red";
        QTest::newRow("arrival in state question: stored only") << true << false << QStringList{"reveal", "flip", "q"} << "";
        QTest::newRow("answer arriving in state question: stored only") << false << true << QStringList{"reveal", "flip", "a"} << "";
    }
    void pictureChoice() {
        QFETCH(bool, questionPicture);
        QFETCH(bool, answerPicture);
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        Face f;
        f.show(client::Flashcard(7, side("kot", questionPicture ? "pics/q.jpg" : ""),
                                 side("cat", answerPicture ? "pics/a.jpg" : "")));
        // Each side with a picture makes exactly one request, as soon as the card is set.
        QCOMPARE(f.requests.size(), size_t(questionPicture) + size_t(answerPicture));
        for (const QString& step : steps) {
            // The question's request has index 0. The answer's has index 1 only if the question
            // made one too, otherwise it is 0 itself.
            if (step == "q")
                f.deliver(0, RED);
            else if (step == "a")
                f.deliver(questionPicture ? 1 : 0, BLUE);
            else
                f.face.setAnswered(step == "reveal");
        }
        // An empty name stands for a null image, and then the picture widget has to be hidden as
        // well.
        const QImage expected = shown == "red" ? RED : shown == "blue" ? BLUE : QImage();
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.skin().image()->isVisibleTo(&f.face), !expected.isNull());
        // The question's picture is kept in the skin even in the cases where it isn't the one on
        // view.
        if (steps.contains("q"))
            QCOMPARE(f.skin().questionImage(), RED);
    }

    // The tests deliver by index and depend on this order. The space in the full address must
    // arrive percent-encoded, while the relative path is compared with what LoadImage itself makes
    // of it.
    void questionPictureIsRequestedFirst() {
        Face f;
        f.show(client::Flashcard(1, side("kot", "http://pics/q 1.jpg"), side("cat", "pics/a.jpg")));
        QCOMPARE(f.requests.size(), size_t(2));
        QCOMPARE(f.requests[0]->link(), QStringLiteral("http://pics/q%201.jpg"));
        QCOMPARE(f.requests[1]->link(), client::LoadImage("pics/a.jpg").link());
        QCOMPARE(f.requests[0]->resultEventType(), client::LoadImageEvent::IMAGE);
    }

    // A reply whose side names only the list-size picture (a picture map of one entry) still
    // shows: the face loads that address.
    void listSizePictureAloneIsShown() {
        Face f;
        client::Question q = side("kot");
        q.setSmallImage(QStringLiteral("pics/small.jpg"));
        f.show(client::Flashcard(1, q, side("cat")));
        QCOMPARE(f.requests.size(), size_t(1));
        QCOMPARE(f.requests[0]->link(), client::LoadImage("pics/small.jpg").link());
        f.deliver(0, RED);
        QCOMPARE(f.shown(), RED);
        // A side with a full-size picture gives that address.
        QCOMPARE(QuestionSkin::pictureAddress(side("x", "big.jpg")), QStringLiteral("big.jpg"));
    }

    void lateReplyForThePreviousFlashcardIsIgnored() {
        Face f;
        f.show(client::Flashcard(1, side("kot", "pics/1.jpg"), side("cat")));
        f.show(client::Flashcard(2, side("pies", "pics/2.jpg"), side("dog")));
        QCOMPARE(f.requests.size(), size_t(2));
        // Request 0 belongs to the first card, which has been replaced. Its picture must be
        // neither shown nor stored, and the second card's own reply must still work afterwards.
        f.deliver(0, RED);
        QCOMPARE(f.shown(), QImage());
        QCOMPARE(f.skin().questionImage(), QImage());
        f.deliver(1, BLUE);
        QCOMPARE(f.shown(), BLUE);
        // The next flashcard frees what the previous one kept.
        f.show(client::Flashcard(3, side("mysz"), side("mouse")));
        QCOMPARE(f.shown(), QImage());
        QCOMPARE(f.skin().questionImage(), QImage());
    }

    // setFlashcard() is called directly, because show() would turn back to the question first. An
    // equal card must leave the state, the picture and the two requests as they were.
    void sameFlashcardAgainRequestsNothing() {
        Face f;
        const client::Flashcard card(1, side("kot", "pics/1.jpg"), side("cat", "pics/2.jpg"));
        f.show(card);
        f.deliver(0, RED);
        f.face.setAnswered(true);
        f.face.setFlashcard(card);
        QCOMPARE(f.requests.size(), size_t(2));
        QCOMPARE(f.face.state(), QuestionComp::STATE_ANSWER);
        QCOMPARE(f.shown(), RED);
    }

    // A block has three paragraphs in a fixed order: text, hint and first example. What is missing
    // or hidden stays as an empty string, so the positions don't shift; further examples are
    // dropped.
    void paragraphsOfASide_data() {
        QTest::addColumn<client::Question>("side");
        QTest::addColumn<bool>("hideExample");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("text only") << side("kot") << false << QStringList{"kot", "", ""};
        QTest::newRow("all three, first example")
            << side("kot", "", "noun", {"Kot śpi.", "Drugi"}) << false << QStringList{"kot", "noun", "Kot śpi."};
        QTest::newRow("examples hidden") << side("kot", "", "noun", {"Kot śpi."}) << true << QStringList{"kot", "noun", ""};
        QTest::newRow("markup stays text") << side("1 < 2 <b>") << false << QStringList{"1 < 2 <b>", "", ""};
    }
    void paragraphsOfASide() {
        QFETCH(client::Question, side);
        QFETCH(bool, hideExample);
        QFETCH(QStringList, paragraphs);
        Face f;
        f.face.setHideExample(hideExample);
        // The same side is used for question and answer, so one expected list checks both blocks.
        f.show(client::Flashcard(1, side, side));
        QCOMPARE(f.face.questionBlock()->paragraphs(), paragraphs);
        QCOMPARE(f.face.answerBlock()->paragraphs(), paragraphs);
    }

    void textStartsAtTheMiddleAndScrollsVertically() {
        platform::ui::Density::Override o(240);
        Face f;
        const double s = app::SizeUtil::scaleFactor();
        f.show(client::Flashcard(1, side("kot"), side(QString("bardzo długa odpowiedź ").repeated(40))));
        auto* scroller = f.skin().scroller();
        // The face is 600 high, so the text area starts at 300 and takes the lower half.
        QCOMPARE(scroller->geometry(), QRect(0, 300, 480, 300));
        // Offsets and width scale with the density and are cut to whole pixels; the height is what
        // the block asks for at that width.
        QCOMPARE(f.face.questionBlock()->geometry(), QRect(int(4 * s), int(10 * s), int(480 - 6 * s), f.face.questionBlock()->preferredHeight(int(480 - 6 * s))));
        QVERIFY(!f.skin().image()->isVisibleTo(&f.face));
        f.face.setAnswered(true);
        // Lets the pending layout run, since the answer block gets its height and the scroll bar
        // its range only then.
        QCoreApplication::processEvents();
        QVERIFY(f.face.answerBlock()->height() > scroller->height());
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        // The long text has to wrap to the width, leaving nothing to scroll sideways.
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(scroller->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void pictureBoxSitsOnTheMiddleLine() {
        platform::ui::Density::Override o(240);
        Face f;
        f.show(client::Flashcard(1, side("kot", "pics/1.jpg"), side("cat")));
        f.deliver(0, solid(Qt::red, QSize(200, 200)));
        // The box is 300 - 40 high, as wide as the square picture, centred, bottom on the middle line.
        QCOMPARE(f.skin().image()->geometry(), QRect(110, 40, 260, 260));
        // A picture wider than the face is cut to the face's width.
        f.show(client::Flashcard(2, side("pies", "pics/2.jpg"), side("dog")));
        // Scaled to a height of 260 this picture would be 5200 wide, so the limit of 480 applies.
        // It is request 1, because the first card's request is still in the list.
        f.deliver(1, solid(Qt::red, QSize(2000, 100)));
        QCOMPARE(f.skin().image()->geometry().width(), 480);
        // QRect::bottom() is the last row inside the rectangle, hence the 1 added to reach the
        // edge at 300.
        QCOMPARE(f.skin().image()->geometry().bottom() + 1, 300);
    }

    // An empty size isn't kept: after the events are processed the face is back at 480 x 600.
    void emptyLayoutKeepsTheLastSize() {
        Face f;
        f.face.resize(0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.face.size(), QSize(480, 600));
    }

    // The default road: a picture in the user's response cache arrives during the commit, before
    // anything is drawn; nothing is sent.
    void cachedPictureShowsAtOnce() {
        testsupport::ShellFixture shell;
        QuestionComp face;
        face.resize(480, 600);
        QVERIFY(face.skin());
        // One LoadImage serves as cache key and as source of the link, so the entry matches the
        // request the face makes for the same address.
        const client::LoadImage key(QStringLiteral("pics/cached.jpg"));
        app::ContextUtils::cache(*shell.context)->put(QVariant::fromValue(client::ImageData(key.link(), RED, false)), key);
        face.setFlashcard(client::Flashcard(1, side("kot", "pics/cached.jpg"), side("cat")));
        // Checked before any event is processed, so the picture must have arrived inside
        // setFlashcard().
        QCOMPARE(face.image()->image().size(), RED.size());
        QCOMPARE(face.image()->image().pixelColor(5, 5), QColor(Qt::red));
        QCoreApplication::processEvents();
        // Events are processed first, so a call sent with a delay would be caught too.
        QVERIFY(shell.facade->calls.empty());
    }

    void gallery() {
        for (int density : {240, 480}) {
            platform::ui::Density::Override o(density);
            Face f;
            f.face.resize(density * 2, density * 5 / 2);
            f.show(client::Flashcard(1, side("kot", "pics/1.jpg", "rzeczownik", {"Kot śpi na kanapie."}),
                                     side("cat", "", "noun", {"The cat sleeps on the sofa."})));
            QImage pic(300, 200, QImage::Format_ARGB32);
            pic.fill(QColor(0x9BC4E2));
            // The painter is a temporary that ends with this statement, so the picture is finished
            // before it is delivered.
            QPainter(&pic).fillRect(100, 60, 100, 80, QColor(0xE2A04F));
            f.deliver(0, pic);
            // The question is drawn first and the same face is then revealed. The answer has no
            // picture, so the question's stays in both files.
            for (bool answered : {false, true}) {
                f.face.setAnswered(answered);
                QImage out(f.face.size(), QImage::Format_ARGB32);
                out.fill(Qt::white);
                f.face.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
                QVERIFY(out.save(testsupport::galleryPath(density, answered ? "face_answer" : "face_question")));
                // The text is drawn in the lower half and nothing in the upper half's margin.
                const int middle = out.height() / 2;
                // A pixel darker than 100 of 255 counts as text. The search covers only the lower
                // half, reads every second column and stops at the first hit.
                bool ink = false;
                for (int y = middle; y < out.height() && !ink; ++y)
                    for (int x = 0; x < out.width() && !ink; x += 2)
                        ink = out.pixelColor(x, y).lightness() < 100;
                QVERIFY(ink);
            }
        }
    }
};

QTEST_MAIN(TestQuestionComp)
#include "tst_questioncomp.moc"
