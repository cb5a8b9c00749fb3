// The skins on real components: what they choose and place, checked without looking at
// pictures, plus a few pixels where the colour itself is the rule.
#include "app/comps/Content.h"
#include "app/comps/MainGroup.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/skins/BorderlessTransparentNavigationButtonSkin.h"
#include "app/skins/QuarnActionBarSkin.h"
#include "app/skins/QuarnButtonSkin.h"
#include "app/skins/QuarnCheckBoxSkin.h"
#include "app/skins/QuarnTextInputSkin.h"
#include "app/skins/QuarnViewNavigatorApplicationSkin.h"
#include "app/skins/RegisterSkins.h"
#include "app/skins/ToggleSkin.h"
#include "app/skins/ViewMenuSkins.h"
#include <QDir>
#include "app/globals/QuarnIcons.h"
#include "app/skins/ViewNavigatorApplicationGradientSkin.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/ApplicationFrame.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewMenu.h"
#include "support/ScreenInput.h"

#include <QBoxLayout>
#include <QLabel>
#include <QtTest>

using namespace platform::ui;
using namespace app;

namespace {

// Gives the widget a size, polishes it and paints it off screen, so a test can read pixels without
// showing a window. The widget keeps the new size afterwards; menuEntryFillAndIcon relies on that
// when it asks for the icon's place after a render.
QImage render(QWidget* w, const QSize& size) {
    w->resize(size);
    w->ensurePolished();
    if (auto* c = qobject_cast<Component*>(w))
        c->invalidateSkin();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Starting from transparent makes a pixel the widget did
    // not paint come out with alpha 0 instead of leftover memory.
    image.fill(Qt::transparent);
    w->render(&image);
    return image;
}

// Compares channel by channel and ignores alpha. An unpainted pixel reads as 0, 0, 0, so it would
// pass as black; compare with another colour when the question is whether something was painted at
// all.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A bar with one navigation button and one action button, skinned by QuarnActionBarSkin.
// The buttons are made only for the groups the bar has, which then own them.
struct Bar {
    ActionBar bar;
    // Both pointers stay null when their group was not asked for, so a test may use back only with
    // navigation true and add only with action true.
    Button* back = nullptr;
    Button* add = nullptr;
    // The contents and the title are in place before the skin is set, so the skin meets a complete
    // bar. The bar is never shown here, which is why it is polished by hand at the end.
    Bar(bool navigation, bool action, const QString& title) {
        if (navigation) {
            auto* nav = new NavigationContent;
            nav->add(back = new Button(QStringLiteral("Back")));
            bar.setNavigationContent(nav);
        }
        if (action) {
            auto* act = new ActionContent;
            act->add(add = new Button(QStringLiteral("Add")));
            bar.setActionContent(act);
        }
        bar.setTitle(title);
        bar.setSkin(std::make_unique<QuarnActionBarSkin>());
        bar.ensurePolished();
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// exists. The tests build their own components and share only the registration done in
// initTestCase. Most of them never show a window, so they polish, resize and call the skin's
// layout themselves.
class TestSkins : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots, and Qt Test skips those if it fails. Comparing with an empty
    // list, rather than testing for emptiness, prints the first difference when registerSkins
    // returns entries.
    void initTestCase() { QCOMPARE(registerSkins(), QStringList()); }

    // Four kinds of child go in before the first polish: a button named logo, a plain button, a
    // QLabel and a Label. Only the plain button may come out with the navigation skin.
    void contentSkinsItsButtonsExceptTheLogo() {
        NavigationContent content;
        auto* logo = new Button(QStringLiteral("logo"));
        // The object name has to be set before the polish, because that is when the children get
        // their skins.
        logo->setObjectName(QStringLiteral("logo"));
        auto* menu = new Button(QStringLiteral("menu"));
        auto* picture = new QLabel(QStringLiteral("picture"));
        auto* label = new Label(QStringLiteral("text"));
        content.add(logo);
        content.add(menu);
        content.add(picture);
        content.add(label);
        content.ensurePolished();
        QVERIFY(content.childrenSkinned());
        QVERIFY(dynamic_cast<BorderlessTransparentNavigationButtonSkin*>(menu->skin()));
        QVERIFY(!dynamic_cast<BorderlessTransparentNavigationButtonSkin*>(logo->skin()));
        // Passes in two cases: the label has no skinClass style at all, or it has one that names
        // another skin.
        QVERIFY(!label->styles().has(QStringLiteral("skinClass")) ||
                label->styles().text(QStringLiteral("skinClass")) != "BorderlessTransparentNavigationButtonSkin");
        // Item 1 is the menu button, the second child added, so the order of the add calls above
        // matters here.
        QCOMPARE(content.boxLayout()->itemAt(1)->alignment(), Qt::AlignVCenter);
        QCOMPARE(content.styleName(), QStringLiteral("borderless"));

        // Skinned once: a button added afterwards keeps its own skin.
        auto* late = new Button(QStringLiteral("late"));
        content.add(late);
        // ensurePolished does nothing on a widget that is already polished, so a second polish
        // event is sent directly. Without it the late button would keep its skin simply because
        // nothing had run again.
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(&content, &polish);
        QVERIFY(!dynamic_cast<BorderlessTransparentNavigationButtonSkin*>(late->skin()));
    }

    void actionContentPaddingIsNotScaled_data() {
        QTest::addColumn<int>("density");
        for (int d : {120, 160, 240, 320, 480, 640})
            QTest::addRow("%d", d) << d;
    }
    void actionContentPaddingIsNotScaled() {
        QFETCH(int, density);
        // The override comes before the component because the margins are set up while the
        // component is built. The same order is kept in the other density tests.
        Density::Override at(density);
        ActionContent content;
        // The right margin must be 15 at each of the six densities; with scaling, 15 at 160 would
        // become 45 at 480.
        QCOMPARE(content.boxLayout()->contentsMargins(), QMargins(0, 0, 15, 0));
    }

    // The expected values follow 40 pixels at 480 in proportion: 40 * 240 / 480 is 20, and 40 *
    // 160 / 480 is 13.3, which becomes 13.
    void mainGroupMetrics_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("pixels");
        QTest::newRow("160: 13.3") << 160 << 13;
        QTest::newRow("240") << 240 << 20;
        QTest::newRow("480") << 480 << 40;
    }
    void mainGroupMetrics() {
        QFETCH(int, density);
        QFETCH(int, pixels);
        Density::Override at(density);
        MainGroup group;
        QCOMPARE(group.boxLayout()->spacing(), pixels);
        // The same measure serves as the spacing and as three of the margins; the bottom margin
        // stays 0.
        QCOMPARE(group.boxLayout()->contentsMargins(), QMargins(pixels, pixels, pixels, 0));
        QCOMPARE(group.orientation(), Qt::Vertical);
    }

    void navigatorTurnsPointerInputOnBeforeAChange() {
        QuarnViewNavigator navigator;
        navigator.resize(240, 400);
        // Input is switched off first, so the last check can pass only if pushView switched it on
        // again.
        navigator.setPointerInputEnabled(false);
        QVERIFY(navigator.pushView(&View::staticMetaObject));
        QVERIFY(navigator.isPointerInputEnabled());
    }

    void applicationSkinMakesTheNavigator() {
        ApplicationFrame frame;
        QVERIFY(frame.setSkin(std::make_unique<QuarnViewNavigatorApplicationSkin>()));
        // The frame starts without a navigator from the test. Setting the skin has to put one in
        // as the frame's content, and the cast gives null for content of another class.
        auto* navigator = qobject_cast<QuarnViewNavigator*>(frame.content());
        QVERIFY(navigator);
        QCOMPARE(navigator->objectName(), QStringLiteral("navigator"));
    }

    // A centred title sits in the middle of the whole bar, with one group as with both.
    void centredTitleOnTheWholeBar_data() {
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("action");
        QTest::newRow("navigation only") << true << false;
        QTest::newRow("action only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void centredTitleOnTheWholeBar() {
        QFETCH(bool, navigation);
        QFETCH(bool, action);
        Density::Override at(240);
        Bar b(navigation, action, QStringLiteral("Learn"));
        b.bar.resize(480, 65);
        // The bar is not shown, so no layout pass comes from the window system. The skin is asked
        // to place the parts for the size just given.
        b.bar.skin()->layout(b.bar.size());
        const QRect title = b.bar.titleDisplay()->geometry();
        QVERIFY(!b.bar.titleDisplay()->isHidden());
        // The middle of 480 is 240. QRect::center works on whole pixels and rounds down: a title
        // at 190 with width 100 has its centre at 239, so one pixel of difference is allowed.
        QVERIFY(std::abs(title.center().x() - 240) <= 1);
        // The title text is left-aligned inside the display, which is centred instead.
        QCOMPARE(b.bar.titleDisplay()->styles().text(QStringLiteral("textAlign")), QStringLiteral("left"));
    }

    void titleAlignFollowsTheStyle_data() {
        QTest::addColumn<QString>("align");
        QTest::addColumn<QString>("textAlign");
        QTest::addColumn<bool>("afterNavigation");  // starts after the group and the title padding
        QTest::newRow("left") << "left" << "left" << true;
        QTest::newRow("right") << "right" << "right" << true;
        QTest::newRow("center is done by placing") << "center" << "left" << false;
    }
    void titleAlignFollowsTheStyle() {
        QFETCH(QString, align);
        QFETCH(QString, textAlign);
        QFETCH(bool, afterNavigation);
        Density::Override at(160);
        Bar b(true, false, QStringLiteral("Learn"));
        // A fixed width keeps the group's size independent of the font. The expected title
        // position below still asks the group for its own hint, so the group's margins are counted
        // too.
        b.back->setFixedWidth(40);
        // The style changes after the skin is set and the bar polished, and textAlign is checked
        // before any layout. The skin must therefore pass the change on at once.
        b.bar.setStyle(QStringLiteral("titleAlign"), align);
        QCOMPARE(b.bar.titleDisplay()->styles().text(QStringLiteral("textAlign")), textAlign);
        b.bar.resize(320, 43);
        b.bar.skin()->layout(b.bar.size());
        // For center the title is placed by the middle of the bar, not by the group, so only the
        // left and right rows check where it starts. The 13 is the title padding at 160.
        if (afterNavigation)
            QCOMPARE(b.bar.titleDisplay()->geometry().x(), b.bar.navigationGroup()->sizeHint().width() + 13);
    }

    // 172 at 640 scales to 43 at 160, but to only 32.25 at 120. The second row therefore asks that
    // the bar at 120 be no lower than at 160.
    void barHeightFollowsTheDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("height");
        QTest::newRow("640") << 640 << 172;
        QTest::newRow("120") << 120 << 43;
    }
    void barHeightFollowsTheDensity() {
        QFETCH(int, density);
        QFETCH(int, height);
        Density::Override at(density);
        Bar b(false, false, QStringLiteral("x"));
        // This is a lower bound, since the hint may also grow with the title's font.
        QVERIFY(b.bar.sizeHint().height() >= height);
    }

    void barGradientFromInToOut() {
        Density::Override at(240);
        // No buttons and no title, so nothing covers the middle column where the colours are read.
        Bar b(false, false, QString());
        b.bar.setStyle(QStringLiteral("inColor"), QStringLiteral("#FF0000"));
        b.bar.setStyle(QStringLiteral("outColor"), QStringLiteral("#0000FF"));
        const QImage image = render(&b.bar, QSize(200, 100));
        // The first and last rows lie slightly inside the gradient, not exactly on its end
        // colours, hence the wider tolerance.
        QVERIFY(near(image.pixelColor(100, 0), QColor(0xFF0000), 8));
        QVERIFY(near(image.pixelColor(100, 99), QColor(0x0000FF), 8));
    }

    // Only the pressed state differs between the platforms: a picture of its own off iOS, the up
    // picture at half opacity on iOS. The disabled rows expect the up picture undimmed on both.
    void navigationButtonLooks_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("ios");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("up") << "up" << false << "nav_button_up.svg" << 1.0;
        QTest::newRow("down") << "down" << false << "nav_button_down.svg" << 1.0;
        QTest::newRow("disabled is not dimmed") << "disabled" << false << "nav_button_up.svg" << 1.0;
        QTest::newRow("ios up") << "up" << true << "nav_button_up.svg" << 1.0;
        QTest::newRow("ios down: up picture at half opacity") << "down" << true << "nav_button_up.svg" << 0.5;
        QTest::newRow("ios disabled") << "disabled" << true << "nav_button_up.svg" << 1.0;
    }
    void navigationButtonLooks() {
        QFETCH(QString, state);
        QFETCH(bool, ios);
        QFETCH(QString, picture);
        QFETCH(qreal, opacity);
        QCOMPARE(BorderlessTransparentNavigationButtonSkin::borderPicture(state, ios), picture);
        QCOMPARE(BorderlessTransparentNavigationButtonSkin::opacityFor(state, ios), opacity);
    }

    void disabledNavigationButtonAtFullOpacity() {
        Button button;
        QVERIFY(button.setSkin(std::make_unique<BorderlessTransparentNavigationButtonSkin>()));
        button.setEnabled(false);
        // Confirms that the button really reached the disabled state; otherwise full opacity would
        // prove nothing.
        QCOMPARE(button.state(), QStringLiteral("disabled"));
        QCOMPARE(button.drawOpacity(), 1.0);
    }

    void navigationButtonDefaultSizeAt480() {
        Density::Override at(480);
        // The button has no label, so the hint is the skin's default size and does not depend on a
        // font.
        Button button;
        QVERIFY(button.setSkin(std::make_unique<BorderlessTransparentNavigationButtonSkin>()));
        QCOMPARE(button.sizeHint(), QSize(79, 64));
    }

    // A label wider than the default: the border (2 at 480, 1 at 240) on each side, then the
    // paddings, around it.
    void navigationButtonLabelSitsInsideTheBorder_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("paddings");
        QTest::newRow("480") << 480 << 2 << 30;
        QTest::newRow("240") << 240 << 1 << 16;
    }
    void navigationButtonLabelSitsInsideTheBorder() {
        QFETCH(int, dpi);
        QFETCH(int, border);
        // The sum of the left and right paddings. At 480 the button is wider than its label by 2 *
        // 2 + 30 = 34, at 240 by 2 * 1 + 16 = 18.
        QFETCH(int, paddings);
        Density::Override at(dpi);
        Button button(QStringLiteral("A rather long label"));
        QVERIFY(button.setSkin(std::make_unique<BorderlessTransparentNavigationButtonSkin>()));
        // The text is measured with the button's own font, so the test holds whatever font the
        // machine supplies.
        const int label = QFontMetrics(button.styles().font()).horizontalAdvance(button.text());
        QCOMPARE(button.sizeHint().width(), label + 2 * border + paddings);
    }

    // At rest the face runs from inColor at the top to outColor at the bottom. While pressed it is
    // outColor throughout, and after the release the gradient must come back.
    void pressedButtonFaceIsFlat() {
        Density::Override at(240);
        Button button;
        button.setStyle(QStringLiteral("inColor"), QStringLiteral("#FFFFFF"));
        button.setStyle(QStringLiteral("outColor"), QStringLiteral("#008000"));
        button.setStyle(QStringLiteral("borderColor"), QStringLiteral("#000000"));
        QVERIFY(button.setSkin(std::make_unique<QuarnButtonSkin>()));
        const QSize size(264, 68);
        const QImage up = render(&button, size);
        QVERIFY(near(up.pixelColor(132, 1), QColor(0xFFFFFF), 16));
        QVERIFY(near(up.pixelColor(132, 66), QColor(0x008000), 16));
        testsupport::press(&button, QPoint(5, 5));
        const QImage down = render(&button, size);
        // Near the top the gradient would still be almost white, so a green pixel here shows that
        // the face is flat. The tolerance of 1 leaves no room for a slight gradient.
        QVERIFY(near(down.pixelColor(132, 3), QColor(0x008000), 1));
        QVERIFY(near(down.pixelColor(132, 66), QColor(0x008000), 1));
        testsupport::release(&button, QPoint(5, 5));
        QVERIFY(near(render(&button, size).pixelColor(132, 1), QColor(0xFFFFFF), 16));
    }

    void buttonLabelIsCutTheSameForItsShadow() {
        Density::Override at(240);
        Button button(QStringLiteral("A label far too long for a button of this small width"));
        auto skin = std::make_unique<QuarnButtonSkin>();
        // setSkin takes over the skin, so the plain pointer is fetched before the move. It stays
        // valid as long as the button keeps this skin. Several tests below do the same.
        auto* s = skin.get();
        QVERIFY(button.setSkin(std::move(skin)));
        const auto place = s->placeLabel(QSize(200, 68));
        // U+2026 is the ellipsis, the sign that the text was cut. With a width of 2000 the whole
        // label fits and must come back unchanged.
        QVERIFY(place.shown.endsWith(QChar(0x2026)));
        QVERIFY(place.rect.width() <= 170);
        QCOMPARE(s->placeLabel(QSize(2000, 68)).shown, button.text());
    }

    // The width has a floor and a ceiling at 480: a two-letter label still gets 349, and a label
    // that wants more than 528 gets just that.
    void expandingButtonWidths() {
        Density::Override at(480);
        Button shortOne(QStringLiteral("Go"));
        QVERIFY(shortOne.setSkin(std::make_unique<QuarnExpandingButtonSkin>()));
        QCOMPARE(shortOne.sizeHint().width(), 349);  // 348.48, whole pixels up
        Button longOne(QStringLiteral("A label that wants more room than the widest button may take"));
        QVERIFY(longOne.setSkin(std::make_unique<QuarnExpandingButtonSkin>()));
        QCOMPARE(longOne.sizeHint().width(), 528);
    }

    void toggleThumbDarkensWhilePressed() {
        ToggleSwitch sw;
        sw.setStyle(QStringLiteral("chromeColor"), QStringLiteral("#F0A032"));
        auto skin = std::make_unique<ToggleSkin>();
        auto* s = skin.get();
        QVERIFY(sw.setSkin(std::move(skin)));
        QCOMPARE(s->thumbColor(QStringLiteral("up")), QColor(0xF0A032));
        // Pressing takes 60 off each channel and stops at 0: F0 becomes B4, A0 becomes 64, and 32
        // hex, which is 50, becomes 0. With #202020 each channel is 32, so the thumb turns black.
        QCOMPARE(s->thumbColor(QStringLiteral("downAndSelected")), QColor(0xB46400));
        // The style is changed with the skin already in place, so thumbColor has to read the
        // current style and not a colour kept from the start.
        sw.setStyle(QStringLiteral("chromeColor"), QStringLiteral("#202020"));
        QCOMPARE(s->thumbColor(QStringLiteral("down")), QColor(0, 0, 0));
    }

    void toggleLabels() {
        Density::Override at(240);
        ToggleSwitch sw;
        // A key that no bundle has must give an empty label, not the key itself on the switch.
        sw.setStyle(QStringLiteral("selectedLabel"), QStringLiteral("no_such_key_in_any_bundle"));
        sw.setStyle(QStringLiteral("unselectedLabel"), QStringLiteral("no_such_key_either"));
        auto skin = std::make_unique<ToggleSkin>();
        auto* s = skin.get();
        QVERIFY(sw.setSkin(std::move(skin)));
        QCOMPARE(s->selectedLabel(), QString());
        QCOMPARE(s->unselectedLabel(), QString());
        QCOMPARE(sw.minimumSizeHint(), QSize(72, 72));
        QCOMPARE(sw.sizeHint().height(), 44);
        // A label set later is only stored.
        s->setSelectedLabel(QStringLiteral("later"));
        QCOMPARE(s->shownSelectedLabel(), QString());
    }

    void toggleFollowsTheThumb() {
        Density::Override at(240);
        ToggleSwitch sw;
        auto skin = std::make_unique<ToggleSkin>();
        auto* s = skin.get();
        QVERIFY(sw.setSkin(std::move(skin)));
        sw.resize(200, 44);
        sw.setThumbPosition(0);
        QCOMPARE(s->geometry().slideX, 0.0);
        sw.setThumbPosition(1);
        // A thumb position from 0 to 1 maps to the distance the slide can travel, here 128 pixels
        // on a switch 200 wide.
        QCOMPARE(s->geometry().slideX, 198.0 - 70.0);
    }

    // The six rows cover the states of the box. Only selected changes the prefix; pressing or
    // disabling keeps the same picture.
    void checkBoxPictureByState_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("up") << false << true << false << "checkbox_off_";
        QTest::newRow("down") << false << true << true << "checkbox_off_";
        QTest::newRow("disabled") << false << false << false << "checkbox_off_";
        QTest::newRow("upAndSelected") << true << true << false << "checkbox_on_";
        QTest::newRow("downAndSelected") << true << true << true << "checkbox_on_";
        QTest::newRow("disabledAndSelected") << true << false << false << "checkbox_on_";
    }
    void checkBoxPictureByState() {
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(QString, prefix);
        Density::Override at(320);
        CheckBox box;
        auto skin = std::make_unique<QuarnCheckBoxSkin>();
        auto* s = skin.get();
        QVERIFY(box.setSkin(std::move(skin)));
        box.setSelected(selected);
        box.setEnabled(enabled);
        // The box needs its size before the press, so that the point 3, 3 lies inside it.
        box.resize(100, 100);
        if (pressed)
            testsupport::press(&box, QPoint(3, 3));
        // The number in the picture name follows the density, so at 320 the upAndSelected row
        // expects checkbox_on_320.svg.
        QCOMPARE(s->pictureFor(box.state()), prefix + "320.svg");
    }

    void textInputBorderPictureAt120() {
        Density::Override at(120);
        TextInput input;
        auto skin = std::make_unique<QuarnTextInputSkin>();
        auto* s = skin.get();
        QVERIFY(input.setSkin(std::move(skin)));
        // At 120 the picture for 160 is used.
        QCOMPARE(s->borderPicture(), QStringLiteral("text_input_border_160.svg"));
    }

    void menuEntryFillAndIcon() {
        ViewMenuItem entry;
        entry.setStyle(QStringLiteral("focusColor"), QStringLiteral("#FF0000"));
        entry.setStyle(QStringLiteral("chromeColor"), QStringLiteral("#00FF00"));
        QPixmap icon(40, 20);
        icon.fill(Qt::blue);
        entry.setIcon(icon);
        auto skin = std::make_unique<QuarnViewMenuItemSkin>();
        auto* s = skin.get();
        QVERIFY(entry.setSkin(std::move(skin)));
        QCOMPARE(entry.sizeHint(), QSize(0, 0));
        const QSize size(100, 100);
        // QCOMPARE on colours is exact and includes alpha, unlike near, so the fill has to be
        // fully opaque. The point 2, 2 lies outside the icon and shows the fill alone.
        QCOMPARE(render(&entry, size).pixelColor(2, 2), QColor(0x00FF00));
        // The 40 by 20 icon is enlarged to 60 by 30, keeping its shape, and centred: (100 - 60) /
        // 2 is 20 and (100 - 30) / 2 is 35.
        QCOMPARE(s->iconRect(), QRectF(20, 35, 60, 30));
        QCOMPARE(render(&entry, size).pixelColor(50, 50), QColor(Qt::blue));
        testsupport::press(&entry, QPoint(5, 5));
        // While pressed the fill comes from focusColor instead of chromeColor.
        QCOMPARE(render(&entry, size).pixelColor(2, 2), QColor(0xFF0000));
        testsupport::release(&entry, QPoint(5, 5));
    }

    void optionsMenuLaysOutItsEntries() {
        Density::Override at(240);
        QWidget window;  // the menu opens in it and is then its child
        window.resize(480, 800);
        auto* menuOwned = new ViewMenu(&window);
        ViewMenu& menu = *menuOwned;
        // Ten entries in five columns make two rows: 0 to 4 in the first, 5 to 9 in the second.
        // The indexes checked below depend on that.
        QList<ViewMenuItem*> entries;
        for (int i = 0; i < 10; ++i)
            entries << new ViewMenuItem(QString::number(i));
        menu.setItems(entries);
        QVERIFY(menu.setSkin(std::make_unique<app::ViewMenuSkin>()));
        QCOMPARE(menu.columns(), 5);
        QCOMPARE(menu.sizeHint().height(), 200);
        menu.resize(480, 200);
        menu.skin()->layout(menu.size());
        QCOMPARE(entries[0]->geometry().top(), 3);  // divider 1 + separator 2
        // QRect::bottom is the last row of pixels inside the rectangle, so 1 is added to reach the
        // edge, then 2 for the separator between the rows.
        QCOMPARE(entries[5]->geometry().top(), entries[0]->geometry().bottom() + 1 + 2);
        QCOMPARE(entries[4]->geometry().top(), entries[0]->geometry().top());
        menu.open(&window);
        auto* skin = static_cast<app::ViewMenuSkin*>(menu.skin());
        QVERIFY(skin->transition());
        // Jumps to the end of the opening fade. Otherwise the opacity checked below would be that
        // of the running transition and not that of the disabled state.
        skin->transition()->setCurrentTime(app::ViewMenuSkin::TRANSITION_MS);
        menu.setEnabled(false);
        QCOMPARE(menu.state(), QStringLiteral("disabled"));
        QCOMPARE(menu.drawOpacity(), 1.0);
    }

    // Opening fades the menu in while it rises a little from below; closing fades it
    // out while it sinks, and only then hides it.
    void optionsMenuOpensAndClosesWithTransitions() {
        Density::Override at(240);
        registerSkins();
        QWidget window;
        window.resize(480, 800);
        window.setStyleSheet(QStringLiteral("background: #FFFFFF"));
        window.setAutoFillBackground(true);
        auto* menu = new ViewMenu(&window);
        QList<ViewMenuItem*> entries;
        for (int i = 0; i < 10; ++i) {
            entries << new ViewMenuItem(QString::number(i));
            entries.back()->setIcon(QPixmap::fromImage(app::QuarnIcons::instance().SPEECH));
        }
        menu->setItems(entries);
        QVERIFY(menu->setSkin(std::make_unique<app::ViewMenuSkin>()));
        // isVisible is true only when the parent window is shown as well, so the checks on closing
        // need a window that is really on screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The grabs go below the current working directory, for people to look at; no check reads
        // them.
        const QString dir = QDir::current().filePath(QStringLiteral("gallery/skins"));
        QDir().mkpath(dir);

        menu->open(&window);
        auto* skin = static_cast<app::ViewMenuSkin*>(menu->skin());
        // The resting place, with the menu's lower edge on the window's lower edge. It is worked
        // out after open, once the menu has its height.
        const int rest = window.height() - menu->height();
        QVERIFY(skin->transition());
        // Paused so that the clock cannot move the transition on while it is set to its middle,
        // checked and grabbed.
        skin->transition()->pause();
        skin->transition()->setCurrentTime(app::ViewMenuSkin::TRANSITION_MS / 2);
        // Only the range is checked, not an exact value, so the test does not depend on how the
        // fade is eased.
        QVERIFY(menu->drawOpacity() > 0 && menu->drawOpacity() < 1);
        QVERIFY(menu->y() > rest && menu->y() < window.height());
        window.grab().save(dir + "/menu_opening_240.png");
        // Setting the time to the full length finishes the transition, which must leave the menu
        // opaque and exactly at rest.
        skin->transition()->setCurrentTime(app::ViewMenuSkin::TRANSITION_MS);
        QCOMPARE(menu->drawOpacity(), 1.0);
        QCOMPARE(menu->y(), rest);

        menu->close();
        // close only starts the transition. The menu must stay visible until that ends, or there
        // would be nothing to see fading.
        QVERIFY(menu->isVisible());
        QVERIFY(skin->transition());
        skin->transition()->pause();
        skin->transition()->setCurrentTime(app::ViewMenuSkin::TRANSITION_MS / 2);
        QVERIFY(menu->drawOpacity() > 0 && menu->drawOpacity() < 1);
        QVERIFY(menu->y() > rest);
        window.grab().save(dir + "/menu_closing_240.png");
        skin->transition()->setCurrentTime(app::ViewMenuSkin::TRANSITION_MS);
        QVERIFY(!menu->isVisible());
        // The opacity is back at 1 once the menu is hidden, so the fade leaves nothing behind on
        // the menu.
        QCOMPARE(menu->drawOpacity(), 1.0);
    }

    void applicationBackground() {
        ApplicationFrame frame;
        frame.setStyle(QStringLiteral("inColor"), QStringLiteral("#FF0000"));
        frame.setStyle(QStringLiteral("outColor"), QStringLiteral("#0000FF"));
        QVERIFY(frame.setSkin(std::make_unique<ViewNavigatorApplicationGradientSkin>()));
        // A height of 510 is twice 255, which puts the end of the gradient on a whole pixel.
        const QImage image = render(&frame, QSize(100, 510));
        QVERIFY(near(image.pixelColor(50, 0), QColor(0xFF0000), 4));
        // 122/255 of 510 is 244: plain outColor from there down.
        for (int y : {246, 300, 509})
            QCOMPARE(image.pixelColor(50, y), QColor(0x0000FF));
        // Row 122 is half way down the gradient, where the colour is still about half red. This
        // fails if the background turns plain blue too early.
        QVERIFY(!near(image.pixelColor(50, 122), QColor(0x0000FF), 20));
    }
};

// Supplies main with the application object that widgets and pixmaps need. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
