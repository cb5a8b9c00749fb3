/*
 * Checks the path from style text to the look of a component: parsing into a StyleRegistry,
 * resolving rules by precedence, typed reading through Styles, and the choice of a skin. Tests of
 * parsing and resolving use registries of their own. Tests with real components load rules into
 * the shared instance, since that is what components consult, and cleanup() empties it after each
 * test.
 */
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Style.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::ui;

namespace {

// A skin that records what it was asked and paints one colour.
class ProbeSkin : public ButtonSkin {
public:
    // An unusual size, so that a matching sizeHint() shows this skin was the one asked.
    QSize measure() const override { return QSize(77, 33); }
    void paint(QPainter& p) override { p.fillRect(host()->rect(), Qt::red); }
};

// A kind of its own, so that its rules do not touch other buttons.
class FancyButton : public Button {
    Q_OBJECT
public:
    using Button::Button;
};

// Tied to FancyButton as its host and otherwise empty; it exists to be refused by a component of
// another kind.
class FancyOnlySkin : public SkinFor<FancyButton> {};

} // namespace

class TestStyles : public QObject {
    Q_OBJECT

private slots:
    // The instance outlives each test, so leftover rules would restyle the components of the next
    // one. Skins added to SkinRegistry are not removed here.
    void cleanup() { StyleRegistry::instance().clear(); }

    void readsRulesCommentsListsAndQuotes() {
        StyleRegistry r;
        // Braces and semicolons count as syntax only outside comments and quotes, which the first
        // comment and the label both try out.
        const QStringList errors = r.loadText(QStringLiteral(R"(
/* a comment with { braces } and ; */
* { color: #333; fontSize: 20 }
.greenButton2, .quizButton {
    inColor: #8CC63F;      /* trailing comment */
    outColor: 0x5E9A1C;
    ratios: 0, 255;
    label: "a; b";
}
.greenButton2 { outColor: #112233; }
)"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // A repeated selector merges property by property: the later .greenButton2 rule replaces
        // outColor and leaves inColor from the shared rule.
        QCOMPARE(r.rule(".greenButton2").value("inColor"), QStringLiteral("#8CC63F"));
        QCOMPARE(r.rule(".greenButton2").value("outColor"), QStringLiteral("#112233"));   // later rule wins
        QCOMPARE(r.rule(".quizButton").value("outColor"), QStringLiteral("0x5E9A1C"));
        QCOMPARE(r.rule(".quizButton").value("label"), QStringLiteral("a; b"));
        QCOMPARE(r.rule("*").value("fontSize"), QStringLiteral("20"));
        // Style names are passed without the dot their selectors carry.
        const Styles s = r.resolve({}, {"quizButton"});
        QCOMPARE(s.color("outColor"), QColor(0x5E9A1C));
        QCOMPARE(s.numbers("ratios"), (QList<double>{0, 255}));
        // Comes from the * rule, with the short form #333 widened to #333333.
        QCOMPARE(s.color("color"), QColor(0x333333));
    }

    void reportsBadRulesWithTheirLinesAndKeepsTheRest() {
        StyleRegistry r;
        const QStringList errors = r.loadText(QStringLiteral("a b { x: 1; }\n"
                                                             ".ok { y: 2;\n"
                                                             "  broken line;\n"
                                                             "  z: 3; }\n"
                                                             ".open { w: 4;"),
                                              QStringLiteral("area.css"));
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors[0].startsWith("area.css:1: bad selector"), qPrintable(errors[0]));
        QVERIFY2(errors[1].startsWith("area.css:3: bad property"), qPrintable(errors[1]));
        QVERIFY2(errors[2].startsWith("area.css:5: rule without"), qPrintable(errors[2]));
        // A bad line costs only itself: the properties before and after it are kept. A rule that
        // is never closed is dropped whole, as checked for .open.
        QCOMPARE(r.rule(".ok").value("y"), QStringLiteral("2"));
        QCOMPARE(r.rule(".ok").value("z"), QStringLiteral("3"));
        QVERIFY(!r.contains(".open"));
    }

    void resolutionOrder() {
        StyleRegistry r;
        // Each selector sets one property fewer than the one before, so every letter ends up
        // showing the strongest selector that sets it. Precedence rises from * through the kinds
        // to the style names.
        r.loadText(QStringLiteral("* { a: star; b: star; c: star; d: star; e: star }"
                                  "Component { b: component; c: component; d: component; e: component }"
                                  "Button { c: button; d: button; e: button }"
                                  ".first { d: first; e: first }"
                                  ".second { e: second }"));
        // Kinds go from general to specific, so Button overrides Component. The third argument
        // holds the component's local styles.
        const Styles s = r.resolve({"Component", "Button"}, {"first", "second"}, {{"local", "yes"}});
        QCOMPARE(s.text("a"), QStringLiteral("star"));
        QCOMPARE(s.text("b"), QStringLiteral("component"));
        QCOMPARE(s.text("c"), QStringLiteral("button"));
        QCOMPARE(s.text("d"), QStringLiteral("first"));
        QCOMPARE(s.text("e"), QStringLiteral("second"));
        QCOMPARE(s.text("local"), QStringLiteral("yes"));
        // Names apply in the order given, not in the file's order.
        QCOMPARE(r.resolve({}, {"second", "first"}).text("e"), QStringLiteral("first"));
    }

    void colours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("#RRGGBB") << "#EFF3F8" << true << QColor(0xEF, 0xF3, 0xF8);
        QTest::newRow("#RGB") << "#fff" << true << QColor(Qt::white);
        QTest::newRow("0xRRGGBB") << "0x333333" << true << QColor(0x33, 0x33, 0x33);
        // Alpha comes first in the eight-digit form: 0x80 is 128, followed by pure red.
        QTest::newRow("#AARRGGBB") << "#80FF0000" << true << QColor(255, 0, 0, 128);
        QTest::newRow("named") << "white" << true << QColor(Qt::white);
        // Digits without # or 0x are a number and not a colour.
        QTest::newRow("number") << "12" << false << QColor();
        // Five digits match none of the accepted lengths of three, six or eight.
        QTest::newRow("bad hex") << "#12345" << false << QColor();
        QTest::newRow("empty") << "" << false << QColor();
    }
    void colours() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, colour);
        bool ok = false;
        const QColor c = Styles::parseColor(text, &ok);
        QCOMPARE(ok, valid);
        if (valid)
            QCOMPARE(c.rgba(), colour.rgba());
        // A colour that cannot be read gives the caller's fallback.
        Styles s({{"c", text}});
        QCOMPARE(s.color("c", Qt::green).rgba(), valid ? colour.rgba() : QColor(Qt::green).rgba());
    }

    void typedReads() {
        Styles s({{"alpha", "0.35"},
                  {"pad", "15"},
                  {"list", "1, x"},
                  {"items", "#FFFFFF, #EFF3F8"},
                  {"on", "true"},
                  {"fontSize", "24"},
                  {"fontWeight", "bold"},
                  {"fontStyle", "italic"}});
        QCOMPARE(s.number("alpha"), 0.35);
        QCOMPARE(s.number("missing", 7), 7.0);
        // Sizes scale as value * density / 240: 15 * 480 / 240 = 30, and at 160 the same value
        // gives 10.
        QCOMPARE(s.scaled("pad", 0, 480), 30.0);
        QCOMPARE(s.scaled("pad", 0, 160), 10.0);
        QVERIFY(s.numbers("list").isEmpty());   // one bad item spoils the list
        QCOMPARE(s.colors("items"), (QList<QColor>{QColor(0xFFFFFF), QColor(0xEFF3F8)}));
        QVERIFY(s.flag("on"));
        QVERIFY(s.flag("missing", true));
        const QFont f = s.font(480);
        // The font size follows the same scale: 24 * 480 / 240 = 48, and 16 at a density of 160.
        QCOMPARE(f.pixelSize(), 48);
        QVERIFY(f.bold());
        QVERIFY(f.italic());
        QCOMPARE(s.font(160).pixelSize(), 16);
    }

    void loadsFilesAndTheKitDefaults() {
        QTemporaryDir dir;
        QFile f(dir.filePath("area.css"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(".blueText { color: #1A5FA8; }");
        // Closing flushes the text to disk; loadFile() opens the file anew and could otherwise
        // find it empty.
        f.close();
        StyleRegistry r;
        QVERIFY(r.loadFile(f.fileName()).isEmpty());
        QCOMPARE(r.resolve({}, {"blueText"}).color("color"), QColor(0x1A5FA8));
        // A file that cannot be opened is reported as one error in the returned list.
        QCOMPARE(r.loadFile(dir.filePath("missing.css")).size(), 1);
        StyleRegistry kit;
        // A Qt resource path, so the kit's resources have to be linked into the test program.
        QVERIFY(kit.loadFile(":/platform/ui/styles/kit.css").isEmpty());
        QVERIFY(kit.contains("Button"));
    }

    void componentsResolveTheirKindsNamesAndLocalStyles() {
        StyleRegistry::instance().loadText(QStringLiteral("Button { color: #010101; }"
                                                          "FancyButton { color: #020202; }"
                                                          ".loud { color: #030303; }"));
        FancyButton b(QStringLiteral("x"));
        // The order runs from base to derived, which is what lets the FancyButton colour win over
        // the Button one in the next check.
        QCOMPARE(b.kinds(), (QStringList{"Component", "Button", "FancyButton"}));
        QCOMPARE(b.styles().color("color"), QColor(0x020202));
        b.setStyleName("loud");
        QCOMPARE(b.styles().color("color"), QColor(0x030303));
        b.setStyle("color", "#040404");
        QCOMPARE(b.styles().color("color"), QColor(0x040404));
        // Removing the local value uncovers the one from the style name, so local styles must be
        // kept apart from the resolved rules.
        b.clearStyle("color");
        QCOMPARE(b.styles().color("color"), QColor(0x030303));
        // A change of the registry reaches components that resolved before.
        StyleRegistry::instance().loadText(QStringLiteral(".loud { color: #050505; }"));
        // The button itself is not touched between the two reads, so a resolved result may not be
        // kept beyond a change of the registry.
        QCOMPARE(b.styles().color("color"), QColor(0x050505));
    }

    void skinClassPicksTheSkinAndUnfitNamesFallBack() {
        // Registered before a rule is applied, since skinClass is looked up by this name.
        SkinRegistry::instance().add<ProbeSkin>("ProbeSkin");
        StyleRegistry::instance().loadText(QStringLiteral(".probed { skinClass: ProbeSkin; }"
                                                          ".unknown { skinClass: NoSuchSkin; }"));
        Button plain(QStringLiteral("plain"));
        QVERIFY(dynamic_cast<DefaultButtonSkin*>(plain.skin()));
        plain.setStyleName("probed");
        // Setting the style name is enough to swap the skin; the size hint must then come from the
        // new one.
        QVERIFY(dynamic_cast<ProbeSkin*>(plain.skin()));
        QCOMPARE(plain.sizeHint(), QSize(77, 33));
        plain.setStyleName("unknown");
        // The unknown name gives the default skin and does not leave the earlier ProbeSkin in
        // place.
        QVERIFY(dynamic_cast<DefaultButtonSkin*>(plain.skin()));
        // A skin for another kind of component is refused.
        CheckBox box;
        // A refusal is reported as false, and the box keeps the skin it had.
        QVERIFY(!box.setSkin(std::make_unique<FancyOnlySkin>()));
        QVERIFY(dynamic_cast<DefaultCheckBoxSkin*>(box.skin()));
    }
};

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
