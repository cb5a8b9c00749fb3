// The one drawing rule of list rows: which colour a row takes, when it is darkened, which
// separator lines it draws, and what it reports as its opaque background.
#include "app/comps/renderer/RendererUtil.h"

#include <QtTest>

#include <QImage>

using namespace app;

namespace {

// A QColor built from a plain RGB number ignores the alpha byte and is opaque. Each colour is
// different, so a result shows which field it was taken from.
const QColor kDown(0x111111), kSelection(0x222222), kRollOver(0x333333), kEven(0xEFF3F8), kOdd(0xFFFFFF);
const QColor kTop(0xAAAAAA), kBottom(0xBBBBBB);

// Sets a colour for each state and both separators. Tests for a fallback copy this and remove a
// single field.
RowColors allColors() {
    RowColors c;
    c.down = kDown;
    c.selection = kSelection;
    c.rollOver = kRollOver;
    c.alternating = {kEven, kOdd};
    c.topSeparator = kTop;
    c.bottomSeparator = kBottom;
    return c;
}

// Turns readable flag names into a RowState. A name that matches none of the four is silently
// ignored, so a misspelt flag gives a plain row. The default index 3 is neither first nor even:
// with no flag set it takes the odd colour and draws no extra line above.
RowState state(std::initializer_list<const char*> flags, int index = 3, bool last = false) {
    RowState s;
    s.itemIndex = index;
    s.last = last;
    for (const char* f : flags) {
        const QByteArray name(f);
        s.down |= name == "down";
        s.selected |= name == "selected";
        s.hovered |= name == "hovered";
        s.caret |= name == "caret";
    }
    return s;
}

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace, with the type names qualified.
Q_DECLARE_METATYPE(app::RowState)
Q_DECLARE_METATYPE(app::RowColors)

class TestRendererUtil : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order in which a fill is chosen: down, selected, hovered, caret, then the
    // alternating list. The caret has no colour of its own and borrows the selection's. Darkening
    // follows the pressed or selected state, not the colour found, so a pressed row that fell back
    // to the hover colour is still darkened.
    void background_data() {
        QTest::addColumn<RowState>("row");
        QTest::addColumn<RowColors>("colors");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("darkened");
        QTest::addColumn<QColor>("opaque"); // invalid: none
        RowColors noDown = allColors();
        noDown.down.reset();
        RowColors oneColour = allColors();
        oneColour.alternating = {kEven};
        // No field is set here, which leads to a fully transparent fill. That is a valid QColor
        // and differs from the invalid one that stands for no opaque background.
        RowColors bare;

        QTest::newRow("pressed") << state({"down", "hovered"}) << allColors() << kDown << true << QColor();
        QTest::newRow("pressed without downColor falls to selection")
            << state({"down", "selected"}) << noDown << kSelection << true << QColor();
        QTest::newRow("pressed without downColor falls to hover")
            << state({"down", "hovered"}) << noDown << kRollOver << true << QColor();
        QTest::newRow("pressed without downColor falls to caret")
            << state({"down", "caret"}) << noDown << kSelection << true << QColor();
        QTest::newRow("pressed without downColor falls to alternating")
            << state({"down"}, 1) << noDown << kOdd << true << QColor();
        QTest::newRow("selected and hovered") << state({"selected", "hovered"}) << allColors() << kSelection << true << QColor();
        QTest::newRow("hovered") << state({"hovered", "caret"}) << allColors() << kRollOver << false << kRollOver;
        QTest::newRow("caret") << state({"caret"}) << allColors() << kSelection << false << kSelection;
        // The index modulo the list's size picks the alternating colour: 4 % 2 = 0 takes the
        // first, 5 % 2 = 1 the second, and with one entry 7 % 1 = 0 takes the only one.
        QTest::newRow("even row") << state({}, 4) << allColors() << kEven << false << kEven;
        QTest::newRow("odd row") << state({}, 5) << allColors() << kOdd << false << kOdd;
        QTest::newRow("one colour for all") << state({}, 7) << oneColour << kEven << false << kEven;
        QTest::newRow("nothing set: transparent") << state({}, 0) << bare << QColor(0, 0, 0, 0) << false << QColor();
        QTest::newRow("pressed, nothing set") << state({"down"}) << bare << QColor(0, 0, 0, 0) << true << QColor();
    }
    void background() {
        QFETCH(RowState, row);
        QFETCH(RowColors, colors);
        QFETCH(QColor, fill);
        QFETCH(bool, darkened);
        QFETCH(QColor, opaque);
        const RowBackground got = RendererUtil::background(row, colors);
        QCOMPARE(got.fill, fill);
        QCOMPARE(got.darkened, darkened);
        // An opaque colour is reported only for a fill that is set and not darkened. The missing
        // optional becomes an invalid colour here, to match the table.
        QCOMPARE(got.opaque.value_or(QColor()), opaque);
    }

    void separators_data() {
        QTest::addColumn<RowState>("row");
        QTest::addColumn<QList<SeparatorLine>>("lines");
        // Has to equal the height passed to separators() in the test below.
        const int h = 40;
        // A line is a y offset within the row and a colour. The order counts too, since the lists
        // are compared as a whole.
        QTest::newRow("middle row") << state({}, 3) << QList<SeparatorLine>{{0, kTop}, {h - 1, kBottom}};
        QTest::newRow("pressed loses its top line") << state({"down"}, 3) << QList<SeparatorLine>{{h - 1, kBottom}};
        QTest::newRow("selected loses its top line") << state({"selected"}, 3) << QList<SeparatorLine>{{h - 1, kBottom}};
        QTest::newRow("hovered keeps it") << state({"hovered"}, 3) << QList<SeparatorLine>{{0, kTop}, {h - 1, kBottom}};
        // The first row adds a line at -1, just above itself, in the bottom colour.
        QTest::newRow("first row") << state({}, 0) << QList<SeparatorLine>{{0, kTop}, {h - 1, kBottom}, {-1, kBottom}};
        // The last row's bottom line moves from h - 1 to h, just outside the row, and a line in
        // the top colour follows at h + 1.
        QTest::newRow("last row") << state({}, 5, true) << QList<SeparatorLine>{{0, kTop}, {h, kBottom}, {h + 1, kTop}};
        // Being first and last combines both rules, with the line above listed before the closing
        // one.
        QTest::newRow("only row")
            << state({}, 0, true) << QList<SeparatorLine>{{0, kTop}, {h, kBottom}, {-1, kBottom}, {h + 1, kTop}};
        // Selection removes only the line at 0; the closing line at h + 1 stays although it has
        // the same colour.
        QTest::newRow("only row, selected")
            << state({"selected"}, 0, true) << QList<SeparatorLine>{{h, kBottom}, {-1, kBottom}, {h + 1, kTop}};
    }
    void separators() {
        QFETCH(RowState, row);
        QFETCH(QList<SeparatorLine>, lines);
        QCOMPARE(RendererUtil::separators(row, allColors(), 40), lines);
    }

    void unsetSeparatorsAreBlack() {
        // There is no way to switch separators off by leaving their colours unset: each line falls
        // back to black.
        const auto lines = RendererUtil::separators(state({}, 0), RowColors{}, 10);
        for (const SeparatorLine& l : lines)
            QCOMPARE(l.color, QColor(Qt::black));
    }

    void paintedPixels() {
        // A selected row: its colour darkened by 5 %, no top line, its bottom line.
        QImage image(20, 10, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn or read.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const auto opaque = RendererUtil::draw(painter, state({"selected"}), allColors(), 20, 10);
        // Painting is finished before the pixels are read.
        painter.end();
        QVERIFY(!opaque);
        const QColor inside = image.pixelColor(5, 5);
        // 0x22 is 34, and 34 * 0.95 = 32.3 rounds to 32. One step of tolerance allows for blending
        // in whole colour steps.
        QVERIFY2(std::abs(inside.red() - qRound(0x22 * 0.95)) <= 1, qPrintable(inside.name()));
        QCOMPARE(inside.alpha(), 255);
        // The topmost pixel has the fill colour, which shows that the selected row drew no line at
        // 0.
        QCOMPARE(image.pixelColor(5, 0), inside);
        QCOMPARE(image.pixelColor(5, 9), kBottom);

        // A row without any colour is filled, but invisibly.
        QImage clear(20, 10, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QPainter p2(&clear);
        RendererUtil::draw(p2, state({}, 2), RowColors{}, 20, 10);
        p2.end();
        QCOMPARE(clear.pixelColor(5, 5).alpha(), 0);
        // The invisible fill does not suppress the separators; the unset top colour appears as
        // black.
        QCOMPARE(clear.pixelColor(5, 0), QColor(Qt::black));
    }
};

// Filling and drawing lines into a QImage needs no GUI application. A test that draws text would.
QTEST_GUILESS_MAIN(TestRendererUtil)
#include "tst_rendererutil.moc"
