// The painting-free decisions of the rows: decorator placement, lesson progress and learn zone,
// the flashcard row's drag zone, and the settings row's styles and taps.
#include "app/comps/renderer/RowRules.h"

#include <QtTest>

using namespace app;

// Lets the tables carry optional numbers, so that an unset value is a case of its own beside 0.
Q_DECLARE_METATYPE(std::optional<qreal>)

class TestRowRules : public QObject {
    Q_OBJECT
private slots:
    void decoratorPlacement_data() {
        QTest::addColumn<std::optional<qreal>>("placement");
        QTest::addColumn<QPointF>("at");
        // Row 300 x 100, paddings top 10, bottom 20, right 15; decorator 30 x 40: free height 30.
        QTest::newRow("top") << std::optional<qreal>(0) << QPointF(255, 10);
        // The placement is a fraction of the free height, added to the top padding: 10 + 1 * 30 =
        // 40. The x is the same in each case, 300 - 15 - 30 = 255.
        QTest::newRow("bottom") << std::optional<qreal>(1) << QPointF(255, 40);
        // Unset acts like 0.5 and centres between the paddings, 10 + 15 = 25, not in the whole
        // row, which would give 30.
        QTest::newRow("unset: centred") << std::optional<qreal>() << QPointF(255, 25);
        // A third of 30 may come out slightly off 10 in floating point; rounding gives whole
        // pixels.
        QTest::newRow("a third, rounded") << std::optional<qreal>(1.0 / 3) << QPointF(255, 20);
    }
    void decoratorPlacement() {
        QFETCH(std::optional<qreal>, placement);
        QFETCH(QPointF, at);
        QCOMPARE(IconRowRules::decoratorPosition({300, 100}, {30, 40}, 10, 20, 15, placement), at);
    }

    void lessonProgress_data() {
        QTest::addColumn<int>("flashcards");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        // Progress is the share no longer remaining: (20 - 5) / 20 = 0.75.
        QTest::newRow("20, 5 remaining") << 20 << 5 << 0.75 << "75%";
        QTest::newRow("all done") << 20 << 0 << 1.0 << "100%";
        QTest::newRow("none done") << 20 << 20 << 0.0 << "0%";
        // Without flashcards the division would be 0 / 0; the result is fixed at 0.
        QTest::newRow("no flashcards") << 0 << 0 << 0.0 << "0%";
        // (8 - 7) / 8 is 12.5 %, and the half rounds up to 13. Cutting it off would show 12%.
        QTest::newRow("half up") << 8 << 7 << 0.125 << "13%";
        QTest::newRow("two thirds") << 3 << 1 << 2.0 / 3 << "67%";
    }
    void lessonProgress() {
        QFETCH(int, flashcards);
        QFETCH(int, remaining);
        QFETCH(double, progress);
        QFETCH(QString, text);
        const double got = LessonRowRules::progress(quint32(flashcards), quint32(remaining));
        QCOMPARE(got, progress);
        // Formats the computed value, not the table's, so the test covers the way from counts to
        // text as the two functions are chained.
        QCOMPARE(LessonRowRules::progressText(got), text);
    }

    // The zone at the right edge is the button plus the right padding on both of its sides, cut to
    // a whole number. A tap has to lie strictly inside: with 60 + 2 * 15 = 90 in a 480 row the
    // limit is x 390, so 391 learns and 390 does not.
    void learnZone_data() {
        QTest::addColumn<std::optional<qreal>>("button");
        QTest::addColumn<qreal>("paddingRight");
        QTest::addColumn<qreal>("tapX");
        QTest::addColumn<bool>("learns");
        // A 480-pixel row; button 60 wide, paddingRight 15: the 90 rightmost pixels learn.
        QTest::newRow("89 from the edge") << std::optional<qreal>(60) << 15.0 << 391.0 << true;
        QTest::newRow("90 from the edge") << std::optional<qreal>(60) << 15.0 << 390.0 << false;
        QTest::newRow("at the left") << std::optional<qreal>(60) << 15.0 << 10.0 << false;
        // 60.7 + 30 = 90.7 is cut to 90, which leaves the limit at 390. Uncut it would lie at
        // 389.3 and this tap would learn.
        QTest::newRow("zone width is cut to a whole number") << std::optional<qreal>(60.7) << 15.0 << 390.0 << false;
        // Without a button no tap learns, not even one on the last pixel.
        QTest::newRow("no button") << std::optional<qreal>() << 15.0 << 479.0 << false;
        // Density 480: a 92-pixel button, paddingRight 30.
        QTest::newRow("480: 151 from the edge") << std::optional<qreal>(92) << 30.0 << 329.0 << true;
        // Here 92 + 2 * 30 = 152 puts the limit at 328. The row is still 480 wide, since only
        // button and padding change with the density.
        QTest::newRow("480: 152 from the edge") << std::optional<qreal>(92) << 30.0 << 328.0 << false;
    }
    void learnZone() {
        QFETCH(std::optional<qreal>, button);
        QFETCH(qreal, paddingRight);
        QFETCH(qreal, tapX);
        QFETCH(bool, learns);
        QCOMPARE(LessonRowRules::tapLearns(button, paddingRight, 480, tapX), learns);
    }

    // dragWidth() gives the x at which the drag zone begins, and tapEdits() accepts taps left of
    // it, the limit itself excluded. Both limits fit row - 2 * padding - decorator / 5: 480 - 30 -
    // 4 = 446 and 320 - 20 - 2.6 = 297.4.
    void dragZone_data() {
        QTest::addColumn<qreal>("rowWidth");
        QTest::addColumn<qreal>("paddingRight");
        QTest::addColumn<std::optional<qreal>>("decorator");
        QTest::addColumn<qreal>("tapX");
        QTest::addColumn<bool>("edits");
        QTest::newRow("left of the zone") << 480.0 << 15.0 << std::optional<qreal>(20) << 445.0 << true;
        QTest::newRow("zone begins at 446") << 480.0 << 15.0 << std::optional<qreal>(20) << 446.0 << false;
        // An empty zone start means that the row does not edit at all, rather than that its whole
        // width edits.
        QTest::newRow("no decorator, no zone, no event") << 480.0 << 15.0 << std::optional<qreal>() << 10.0 << false;
        QTest::newRow("density 160") << 320.0 << 10.0 << std::optional<qreal>(13) << 297.0 << true;
        QTest::newRow("density 160, in the zone") << 320.0 << 10.0 << std::optional<qreal>(13) << 297.4 << false;
    }
    void dragZone() {
        QFETCH(qreal, rowWidth);
        QFETCH(qreal, paddingRight);
        QFETCH(std::optional<qreal>, decorator);
        QFETCH(qreal, tapX);
        QFETCH(bool, edits);
        const auto width = FlashcardRowRules::dragWidth(rowWidth, paddingRight, decorator);
        // The zone exists exactly when there is a decorator, so callers can test the optional
        // instead of asking for the decorator again.
        QCOMPARE(width.has_value(), decorator.has_value());
        QCOMPARE(FlashcardRowRules::tapEdits(width, tapX), edits);
    }

    // A press changes the message style of a check box or function row but leaves its label style
    // alone; a disabled row changes both. The down colour style takes no pressed argument, so it
    // depends on the setting only.
    void settingStyles_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("downColor");
        // A text setting with an empty text is styled as a section heading.
        QTest::newRow("section") << SettingType::TEXT << "" << false << "settingsSection" << "settingsMessage" << "settingsColor";
        QTest::newRow("check box") << SettingType::CHECKBOX << "t" << false << "settingsLabel" << "settingsMessage" << "settingsColor";
        QTest::newRow("check box pressed") << SettingType::CHECKBOX << "t" << true << "settingsLabel" << "settingsMessageSelected" << "settingsColor";
        QTest::newRow("disabled") << SettingType::DISABLEDTEXT << "t" << false << "settingsDisabled" << "settingsMessageDisabled" << "settingsDisabledColor";
        QTest::newRow("disabled pressed") << SettingType::DISABLEDTEXT << "t" << true << "settingsDisabledSelected"
                                          << "settingsMessageDisabledSelected" << "settingsDisabledColor";
        QTest::newRow("function pressed") << SettingType::FUNCTION << "t" << true << "settingsLabel" << "settingsMessageSelected" << "settingsColor";
    }
    void settingStyles() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, pressed);
        QFETCH(QString, label);
        QFETCH(QString, message);
        QFETCH(QString, downColor);
        const Setting s("id", "Label", text, type);
        QCOMPARE(SettingRowRules::labelStyleName(s, pressed), label);
        QCOMPARE(SettingRowRules::messageStyleName(s, pressed), message);
        QCOMPARE(SettingRowRules::downColorStyle(s), downColor);
    }

    void checkBoxTapsFlipTheValue() {
        Setting s("randomize", "Random order", "text", SettingType::CHECKBOX); // value unset
        // A check box whose value was never set shows as unchecked, and its first tap therefore
        // goes from false to true.
        QVERIFY(!SettingRowRules::showsChecked(s));
        // tap() changes the setting it is given and reports the old and new value, so a caller can
        // announce the change without reading the setting before and after.
        auto first = SettingRowRules::tap(s);
        QCOMPARE(first.kind, SettingRowRules::Tap::Kind::Flipped);
        QCOMPARE(first.oldValue, false);
        QCOMPARE(first.newValue, true);
        QVERIFY(SettingRowRules::showsChecked(s));
        auto second = SettingRowRules::tap(s);
        QCOMPARE(second.oldValue, true);
        QCOMPARE(second.newValue, false);
        // After two taps the value is an explicit false, no longer unset.
        QCOMPARE(s.value, QVariant(false));
    }

    void otherTaps() {
        int ran = 0;
        // A function setting keeps its action in the value, wrapped in a QVariant. The action
        // counts its runs through a reference to the local above.
        Setting function("f", "Log out", "text", SettingType::FUNCTION, QVariant::fromValue(SettingAction([&] { ++ran; })));
        QCOMPARE(SettingRowRules::tap(function).kind, SettingRowRules::Tap::Kind::Ran);
        QCOMPARE(ran, 1);
        // A function setting without an action is allowed; tapping it does nothing and reports
        // that.
        Setting broken("f", "Nothing", "text", SettingType::FUNCTION);
        QCOMPARE(SettingRowRules::tap(broken).kind, SettingRowRules::Tap::Kind::Nothing);
        // These types ignore taps even when they hold a boolean. The value starts as true so that
        // an unwanted flip would show.
        for (const QString& type : {SettingType::TEXT, SettingType::DISABLEDTEXT, SettingType::TEXTINPUT, SettingType::HIDDEN}) {
            Setting s("x", "X", "t", type, true);
            QCOMPARE(SettingRowRules::tap(s).kind, SettingRowRules::Tap::Kind::Nothing);
            QCOMPARE(s.value, QVariant(true));
        }
        Setting section("s", "Section");
        QCOMPARE(SettingRowRules::tap(section).kind, SettingRowRules::Tap::Kind::Nothing);
    }
};

// These rules need neither widgets nor painting, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRowRules)
#include "tst_rowrules.moc"
