// Renders every skin in its states at the four gallery densities to PNG files under the build
// folder (gallery/skins/<density>/), and fails on a skin that paints nothing where it should:
// an empty or one-colour picture, or a label that leaves no mark.
#include "app/comps/BusyIndicator.h"
#include "app/comps/Content.h"
#include "app/comps/MainGroup.h"
#include "app/globals/BrandIcons.h"
#include "app/globals/QuarnIcons.h"
#include "app/skins/MenuCalloutSkin.h"
#include "app/skins/RegisterSkins.h"
#include "app/skins/ScrollerSkins.h"
#include "app/skins/ViewMenuSkins.h"
#include "app/utils/Locale.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/ApplicationFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/List.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToggleSwitch.h"
#include "platform/ui/ViewMenu.h"
#include "support/ScreenInput.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QStandardItemModel>
#include <QtTest>

using namespace platform::ui;
using app::Locale;

namespace {

// Used both for making the folders and for the data rows, so a density added here gets its folder
// as well.
const int kDensities[] = {160, 240, 320, 480};

// Counts colours only up to the given limit, so the result is the smaller of the real count and
// that limit: 500 colours give 64. Alpha is part of a colour, so the transparent ground counts as
// one. An empty image gives 0.
int distinctColours(const QImage& image, int enough = 64) {
    QSet<QRgb> seen;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            seen.insert(img.pixel(x, y));
            if (seen.size() >= enough)
                return int(seen.size());
        }
    return int(seen.size());
}

// Both images are brought to one format first, because QImage treats different formats as unequal.
// A different size already counts as a difference, so callers looking for a change in the drawing
// must render both pictures at the same size.
bool differ(const QImage& a, const QImage& b) {
    return a.size() != b.size() || a.convertToFormat(QImage::Format_ARGB32) != b.convertToFormat(QImage::Format_ARGB32);
}

// The widget as it looks on a plain ground (its own pixels, no window background).
QImage render(QWidget* w, const QSize& size = {}) {
    // The default QSize is invalid and selects the size hint, raised to at least 1 by 1 so that
    // there is always an image to paint on.
    w->resize(size.isValid() ? size : w->sizeHint().expandedTo(QSize(1, 1)));
    w->ensurePolished();
    // Properties are often changed just before rendering, so the skin is told to bring itself up
    // to date first.
    if (auto* c = qobject_cast<Component*>(w))
        c->invalidateSkin();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves unpainted places transparent. A skin that
    // draws nothing then gives a picture of one colour, which checkPainted() catches.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A picture on a ground colour, so that white-on-transparent skins can be looked at.
QImage onGround(const QImage& image, const QColor& ground) {
    // Leaves a margin of 8 pixels on each side, so a 100 by 40 picture becomes 116 by 56.
    QImage out(image.size() + QSize(16, 16), QImage::Format_ARGB32_Premultiplied);
    out.fill(ground);
    QPainter p(&out);
    p.drawImage(8, 8, image);
    return out;
}

} // namespace

// The helpers share m_density and m_sheet. gallery() sets the density, save() files each picture
// under it and adds it to the sheet, and writeSheet() writes the collected sheet and empties it
// for the next density.
class TestSkinGallery : public QObject {
    Q_OBJECT

    QString m_dir;
    int m_density = 240;
    // Name and picture, already on its ground, in the order in which they were saved.
    QList<std::pair<QString, QImage>> m_sheet;

    void save(const QString& name, const QImage& image, const QColor& ground = QColor(0xF2F4F6)) {
        const QString file = QStringLiteral("%1/%2/%3.png").arg(m_dir).arg(m_density).arg(name);
        // A failing QVERIFY returns from this helper only. The test is marked failed and the
        // picture stays off the sheet, but the caller goes on with the remaining ones.
        QVERIFY(onGround(image, ground).save(file));
        m_sheet.append({name, onGround(image, ground)});
    }

    // The common check: something is drawn, in more than one colour.
    void checkPainted(const QString& name, const QImage& image) {
        QVERIFY2(!image.isNull() && image.width() > 0 && image.height() > 0, qPrintable(name));
        // The transparent ground is one colour, so at least one more must come from the skin. This
        // expects the result of render() before any ground is put under it.
        QVERIFY2(distinctColours(image) >= 2, qPrintable(name + " paints one colour or nothing"));
    }

    // Works in two passes, because the image must have its full size before anything is drawn on
    // it. Pictures of 100 by 40 and 60 by 20 need a sheet of 320 by 72: the wider one plus 220,
    // and each height plus a gap of 6.
    void writeSheet() {
        int w = 0, h = 0;
        for (auto& [name, img] : m_sheet) {
            w = qMax(w, img.width() + 220);
            h += img.height() + 6;
        }
        // At least one pixel each way, since a QImage of zero size is null and cannot be painted
        // on.
        QImage sheet(qMax(w, 1), qMax(h, 1), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int y = 0;
        for (auto& [name, img] : m_sheet) {
            p.setPen(Qt::black);
            p.drawText(QRect(4, y, 210, img.height()), Qt::AlignVCenter, name);
            // Names take the 210 pixels from x 4, and pictures start at 216. The 220 added to the
            // width above leaves 4 pixels free on the right.
            p.drawImage(216, y, img);
            y += img.height() + 6;
        }
        // The painter must be finished before the image it draws on is saved.
        p.end();
        sheet.save(QStringLiteral("%1/%2/_sheet.png").arg(m_dir).arg(m_density));
        m_sheet.clear();
    }

private slots:
    void initTestCase() {
        m_dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/skins");
        // QImage::save() creates no folders, so they have to exist before the first picture is
        // written.
        for (int d : kDensities)
            QVERIFY(QDir().mkpath(QStringLiteral("%1/%2").arg(m_dir).arg(d)));
        Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("en-US")});
        Locale::initialize();
        QTRY_VERIFY(!Locale::manager().isLoading());
        // An empty list is the good result. Compared this way, a failure shows what was returned,
        // and a failed initTestCase() keeps Qt Test from running the gallery at all.
        QCOMPARE(app::registerSkins(), QStringList());
    }

    void cleanupTestCase() {
        Locale::reset();
        // An empty optional takes the language override away again.
        Locale::setPreferredLanguagesOverride(std::nullopt);
    }

    void gallery_data() {
        QTest::addColumn<int>("density");
        for (int d : kDensities)
            QTest::addRow("%d", d) << d;
    }

    void gallery() {
        QFETCH(int, density);
        m_density = density;
        // Must be in force before the first widget is built and stays so until the sheet is
        // written, since sizes and pictures follow the density. A failed check ends only the
        // helper it is in, so the later helpers and the sheet still get their turn.
        Density::Override at(density);
        actionBars();
        buttons();
        navigationButtons();
        toggles();
        checkBoxes();
        textInputs();
        chrome();
        lists();
        menuCallout();
        optionsMenu();
        icons();
        writeSheet();
    }

private:
    void actionBars() {
        struct Case {
            const char* name;
            const char* title;
            bool navigation, action, content;
            // Zero stands for the full screen width, and a negative value for a bar too narrow to
            // hold its title.
            int width;
        };
        const Case cases[] = {
            {"actionbar_title", "Lessons", false, false, false, 0},
            {"actionbar_navigation", "Lessons", true, false, false, 0},
            {"actionbar_both", "Learn", true, true, false, 0},
            {"actionbar_long_title_cut", "A very long lesson title that cannot fit the bar", true, true, false, 0},
            {"actionbar_title_content", "", true, true, true, 0},
            {"actionbar_no_room", "Learn", true, true, false, -1},
        };
        // The screen is 480 pixels wide at density 240, which makes 320 at 160 and 960 at 480.
        const int screenWidth = int(480 * m_density / 240.0);
        for (const Case& c : cases) {
            ActionBar bar;
            bar.setTitle(QString::fromUtf8(c.title));
            if (c.navigation) {
                auto* nav = new app::NavigationContent;
                auto* back = new Button(QStringLiteral("Back"));
                nav->add(back);
                bar.setNavigationContent(nav);
            }
            if (c.action) {
                auto* act = new app::ActionContent;
                auto* plus = new Button;
                plus->setIcon(QPixmap::fromImage(app::QuarnIcons::instance().PLUS));
                act->add(plus);
                auto* search = new Button;
                search->setIcon(QPixmap::fromImage(app::QuarnIcons::instance().SEARCH));
                act->add(search);
                bar.setActionContent(act);
            }
            if (c.content) {
                auto* logo = new QLabel;
                logo->setPixmap(QPixmap::fromImage(app::BrandIcons::instance().LOGO_MENU));
                bar.setTitleContent(logo);
            }
            // The narrow case takes the whole title and one more pixel off the wanted width. If
            // the bar asks for 300 and its title for 80, it gets 219, so the title has no room at
            // all.
            const int width = c.width < 0 ? bar.sizeHint().width() - bar.titleDisplay()->sizeHint().width() - 1
                                          : screenWidth;
            const QImage image = render(&bar, QSize(width, bar.sizeHint().height()));
            checkPainted(c.name, image);
            QVERIFY(image.height() >= bar.minimumSizeHint().height());
            save(QString::fromUtf8(c.name), image);
            // Only bars of full width with a title text are tested for the mark. The bar with
            // title content has no text, and the narrow one has no room for it.
            if (qstrlen(c.title) > 0 && c.width == 0) {
                QVERIFY2(!bar.titleDisplay()->isHidden(), c.name);
                bar.setTitle(QString());
                // Rendered again at the same size, so a difference can come only from the drawing
                // and not from a changed size hint.
                QVERIFY2(differ(render(&bar, image.size()), image), "the title leaves no mark");
            }
        }
    }

    // Takes a button through up, down and disabled, saving each picture, and hands it back enabled
    // with its text restored. Pass checkLabel as false for a button without text, as clearing an
    // empty label changes nothing.
    void buttonStates(Button& button, const QString& name, bool checkLabel, const QColor& ground = QColor(0xF2F4F6)) {
        const QImage up = render(&button);
        checkPainted(name + "_up", up);
        save(name + "_up", up, ground);
        // The button is held down while it is rendered and let go only afterwards, as the down
        // state lasts no longer than the press.
        testsupport::press(&button, QPoint(4, 4));
        // Compares the first four letters only, so longer state names that begin with "down" pass
        // too.
        QCOMPARE(button.state().left(4), QStringLiteral("down"));
        const QImage down = render(&button);
        checkPainted(name + "_down", down);
        save(name + "_down", down, ground);
        testsupport::release(&button, QPoint(4, 4));
        button.setEnabled(false);
        const QImage disabled = render(&button);
        checkPainted(name + "_disabled", disabled);
        save(name + "_disabled", disabled, ground);
        button.setEnabled(true);
        if (checkLabel) {
            const QString text = button.text();
            button.setText(QString());
            // The size of the first picture is forced here. Without its text the button could ask
            // for less room, and the two pictures would then differ by size alone, whether or not
            // the label was drawn.
            QVERIFY2(differ(render(&button, up.size()), up), qPrintable(name + ": the label leaves no mark"));
            button.setText(text);
        }
    }

    void buttons() {
        for (const char* style : {"greenButton2", "redButton2", "grayButton2"}) {
            Button b(QStringLiteral("I know it"));
            b.setStyleName(QString::fromLatin1(style));
            buttonStates(b, QString::fromLatin1(style), true);
        }
        Button expanding(QStringLiteral("Next round"));
        expanding.setStyleName(QStringLiteral("greenButton2"));
        // The skin is named on this one button while the style name stays, so the same green style
        // is shown with another skin class.
        expanding.setStyle(QStringLiteral("skinClass"), QStringLiteral("QuarnExpandingButtonSkin"));
        buttonStates(expanding, QStringLiteral("expanding"), true);
        Button withIcon(QStringLiteral("Play"));
        withIcon.setStyleName(QStringLiteral("grayButton2"));
        withIcon.setIcon(QPixmap::fromImage(app::QuarnIcons::instance().PLAY));
        // The icon is present in both pictures of the label check, so the difference found there
        // still comes from the text.
        buttonStates(withIcon, QStringLiteral("icon_button"), true);
    }

    void navigationButtons() {
        for (const char* skin :
             {"BorderlessTransparentNavigationButtonSkin", "MenuBorderlessTransparentNavigationButtonSkin"}) {
            Button b(QStringLiteral("Back"));
            b.setStyleName(QStringLiteral("borderless"));
            b.setStyle(QStringLiteral("skinClass"), QString::fromLatin1(skin));
            // The first four letters of the skin names, "Bord" and "Menu", keep the two sets of
            // files apart. The blue ground goes only into the saved pictures; the checks look at
            // the transparent ones.
            buttonStates(b, QStringLiteral("nav_%1").arg(QString::fromLatin1(skin).left(4)), true, QColor(0x2A79C6));
        }
        Button icon;
        icon.setStyle(QStringLiteral("skinClass"), QStringLiteral("BorderlessTransparentNavigationButtonSkin"));
        icon.setIcon(QPixmap::fromImage(app::QuarnIcons::instance().SEARCH));
        // This button has an icon and no text, so there is no label to test.
        buttonStates(icon, QStringLiteral("nav_icon"), false, QColor(0x2A79C6));
    }

    void toggles() {
        for (bool selected : {false, true}) {
            ToggleSwitch sw;
            sw.setSelected(selected);
            // The thumb is placed as well as the selection, so the picture shows it at its end
            // position. Positions run from 0 for off to 1 for on.
            sw.setThumbPosition(selected ? 1 : 0);
            const QString name = selected ? QStringLiteral("toggle_on") : QStringLiteral("toggle_off");
            const QImage up = render(&sw);
            checkPainted(name, up);
            save(name, up);
            testsupport::press(&sw, QPoint(4, 4));
            const QImage down = render(&sw);
            QVERIFY2(differ(down, up), "pressing does not darken the thumb");
            save(name + "_down", down);
            // Released outside the switch, so that the press does not end as a tap on it and the
            // disabled picture below keeps the selection under test.
            testsupport::release(&sw, QPoint(-5, -5));
            sw.setEnabled(false);
            const QImage disabled = render(&sw);
            checkPainted(name + "_disabled", disabled);
            save(name + "_disabled", disabled);
        }
        ToggleSwitch half;
        // Halfway between the ends, a position seen only while the thumb slides.
        half.setThumbPosition(0.5);
        save(QStringLiteral("toggle_sliding"), render(&half));
    }

    void checkBoxes() {
        CheckBox box(QStringLiteral("Shuffle the flashcards"));
        const QImage up = render(&box);
        checkPainted("checkbox_up", up);
        save(QStringLiteral("checkbox_up"), up);
        box.setSelected(true);
        const QImage on = render(&box);
        QVERIFY2(differ(on, up), "the selected box looks unselected");
        save(QStringLiteral("checkbox_upAndSelected"), on);
        box.setEnabled(false);
        save(QStringLiteral("checkbox_disabledAndSelected"), render(&box));
        box.setSelected(false);
        save(QStringLiteral("checkbox_disabled"), render(&box));
        // Selection and enabled state are put back to what they were for the first picture. Only
        // the missing label is then left to make a difference.
        box.setEnabled(true);
        box.setText(QString());
        QVERIFY2(differ(render(&box, up.size()), up), "the check box label leaves no mark");
    }

    void textInputs() {
        TextInput input;
        input.setText(QStringLiteral("dog"));
        const QImage normal = render(&input);
        checkPainted("textinput_normal", normal);
        save(QStringLiteral("textinput_normal"), normal);
        TextInput prompt;
        prompt.setPrompt(QStringLiteral("Search lessons"));
        save(QStringLiteral("textinput_prompt"), render(&prompt));
        input.setEnabled(false);
        save(QStringLiteral("textinput_disabled"), render(&input));
        TextInput area(TextInput::Mode::MultiLine);
        area.setText(QStringLiteral("Several lines\nof text"));
        save(QStringLiteral("textinput_multiline"), render(&area));
    }

    void chrome() {
        ApplicationFrame frame;
        // The frame measures 160 by 240 at density 160 and grows in proportion, to 480 by 720 at
        // density 480.
        const QImage background = render(&frame, QSize(int(160 * m_density / 160.0), int(240 * m_density / 160.0)));
        checkPainted("application_background", background);
        save(QStringLiteral("application_background"), background);

        app::BusyIndicator busy;
        busy.resize(busy.sizeHint());
        const QImage spinner = render(&busy);
        checkPainted("busy", spinner);
        // A darker ground than the default one, to make the spinner stand out in the saved
        // picture.
        save(QStringLiteral("busy"), spinner, QColor(0x555555));

        app::MainGroup group;
        group.add(new Label(QStringLiteral("User name")));
        auto* name = new TextInput;
        name->setText(QStringLiteral("anna"));
        group.add(name);
        auto* go = new Button(QStringLiteral("Sign in"));
        go->setStyleName(QStringLiteral("greenButton2"));
        group.add(go);
        // The group gets the same screen width as the action bars and the height it asks for with
        // its three children.
        const QImage form = render(&group, QSize(int(480 * m_density / 240.0), group.sizeHint().height()));
        checkPainted("main_group", form);
        save(QStringLiteral("main_group"), form);
    }

    void lists() {
        // Declared outside the loop because setModel() does not take ownership: the model has to
        // outlive both lists.
        QStandardItemModel model;
        for (int i = 0; i < 40; ++i)
            model.appendRow(new QStandardItem(QStringLiteral("Lesson %1").arg(i + 1)));
        for (bool bars : {true, false}) {
            List list;
            app::ScrollToListSkin::apply(list);
            // The scroller skin is chosen after the list skin has been applied, so this choice is
            // the last one made before the list is shown.
            list.setModel(&model);
            if (bars)
                list.setScrollerSkin(std::make_unique<app::InitialFadeScrollerSkin>());
            else
                list.setScrollerSkin(std::make_unique<app::NoScrollBarScrollerSkin>());
            const int w = int(240 * m_density / 160.0);
            list.resize(w, list.sizeHint().height());
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            // Grabbed as soon as the list is exposed, while the bar that fades away is still
            // there. Unlike render(), grab() includes the widget's background.
            const QImage image = list.grab().toImage();
            const QString name = bars ? QStringLiteral("list_initial_bars") : QStringLiteral("list_no_bars");
            checkPainted(name, image);
            save(name, image);
            // The fading bar shows at first at the right edge; without bars that edge is plain.
            const QImage edge = image.copy(image.width() - 12, 0, 12, image.height());
            // Up to two colours count as a plain edge, and a third one is taken as the bar. The
            // comparison works both ways: a missing bar fails the first pass and an unwanted one
            // the second.
            QCOMPARE(distinctColours(edge) > 2, bars);
        }
    }

    void menuCallout() {
        QWidget window;
        window.resize(int(320 * m_density / 160.0), int(480 * m_density / 160.0));
        auto* anchor = new Button(QStringLiteral("Menu"), &window);
        anchor->move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (bool enabled : {true, false}) {
            // A new callout for each pass, declared inside the loop, so it is gone before the
            // window and its anchor.
            Callout callout;
            QVERIFY(callout.setSkin(std::make_unique<app::MenuCalloutSkin>()));
            // The static cast relies on the skin set in the line above; another skin class there
            // would make it invalid.
            auto* group = static_cast<app::MenuCalloutSkin*>(callout.skin())->group();
            for (const char* entry : {"Settings", "Sign out"})
                static_cast<Group*>(group)->add(new Label(QString::fromLatin1(entry)));
            callout.setEnabled(enabled);
            callout.open(anchor, false);
            const QString name = enabled ? QStringLiteral("menucallout_normal") : QStringLiteral("menucallout_disabled");
            QCOMPARE(callout.state(), enabled ? QStringLiteral("normal") : QStringLiteral("disabled"));
            callout.resize(int(200 * m_density / 160.0), callout.sizeHint().height() + 8);
            // The layout is run by hand because the picture is taken before the event loop could
            // do it for the new size.
            callout.skin()->layout(callout.size());
            // Drawn as it shows in its window: half opacity reaches the picture only there.
            const QImage image = window.grab(callout.geometry()).toImage();
            checkPainted(name, image);
            save(name, image);
            callout.close();
        }
    }

    // The quiz screen's ten entries: two actions, three empty disabled ones, the five modes.
    void optionsMenu() {
        QWidget window;  // the menu opens in it and is then its child
        window.resize(int(320 * m_density / 160.0), 800);
        // Made with new and given the window as parent, so the window deletes it. As a local
        // object it could be destroyed twice.
        auto* menuOwned = new ViewMenu(&window);
        ViewMenu& menu = *menuOwned;
        const auto& i = app::QuarnIcons::instance();
        // Empty braces give a null picture, and the loop below turns each of those into a disabled
        // entry without an icon.
        const app::Picture pictures[] = {i.COPY, i.NO, {}, {}, {}, i.LOOKING_BLUE, i.IF_KNOW, i.CHOOSE, i.COPY, i.TEXT};
        QList<ViewMenuItem*> entries;
        for (const app::Picture& picture : pictures) {
            auto* entry = new ViewMenuItem(QString());
            if (picture.isNull())
                entry->setEnabled(false);
            else
                entry->setIcon(QPixmap::fromImage(app::SizeUtil::multiScaleAt(m_density, picture, app::SizeUtil::TO_HEIGHT, 24)));
            entries << entry;
        }
        menu.setItems(entries);
        // No skin is set in this function, so the two casts show that the registered defaults
        // reach the menu and its entries.
        QVERIFY(dynamic_cast<app::ViewMenuSkin*>(menu.skin()));
        QVERIFY(dynamic_cast<app::QuarnViewMenuItemSkin*>(entries[0]->skin()));
        menu.open(&window);
        const QImage image = render(&menu, QSize(int(320 * m_density / 160.0), menu.sizeHint().height()));
        checkPainted(QStringLiteral("options_menu"), image);
        save(QStringLiteral("options_menu"), image);
        // Entry 1 has a picture and is enabled. Entries 2 to 4 are disabled and so could not show
        // a pressed look.
        testsupport::press(entries[1], QPoint(3, 3));
        // Same size as before, so that only the look of the pressed entry can make the difference.
        const QImage pressed = render(&menu, image.size());
        QVERIFY2(differ(pressed, image), "a pressed entry looks the same");
        save(QStringLiteral("options_menu_pressed"), pressed);
        testsupport::release(entries[1], QPoint(3, 3));
    }

    void icons() {
        // The icons are built from an environment filled in here and not taken from the shared
        // instances, so each density gets its own set.
        app::IconEnvironment e;
        e.density = m_density;
        // The screen metrics stay at 480 by 800 for all four densities, so between runs only the
        // density changes.
        e.metrics = app::SizeUtil::Metrics::forResolution(QSize(480, 800));
        e.fullPictureSize = QStringLiteral("90");
        // Must come first, because the icon set below is built from the same environment and from
        // these brand icons.
        const app::BrandIcons brand(e);
        const app::QuarnIcons i(e, brand);
        const QImage row1[] = {i.SEARCH, i.PLUS, i.OPT, i.KURSY, i.TRASH, brand.BACK, brand.LOGO_MENU};
        const QImage row2[] = {i.PLAY, i.PLAY_GRAY, i.LIST_BUTTON, i.LIST_BUTTON_INACTIVE, i.CAMERA, i.IMAGE,
                               i.EDIT, i.KEYBOARD_WHITE, i.SPEECH, i.SPEECH_GRAY, i.SPEECH_WHITE, i.BULB,
                               i.BULB_GRAY, i.NAPIS, i.DELETE, i.TRIANGLE, i.SORT, i.PIC_GRAY};
        const QImage row3[] = {i.MIC_INACTIVE, i.MIC_ACTIVE, i.MIC_OK, i.MIC_FAIL, i.MIC_SPINNER};
        QList<QImage> row4;
        // These pictures are scaled to a height of 32 for the current density, while the three
        // rows above go in at the size they were built. The loop runs over pointers, so the
        // pictures are not copied into the list.
        for (const app::Picture* p : {&i.LOOKING, &i.IF_KNOW, &i.CHOOSE, &i.COPY, &i.TEXT, &i.LOOKING_BLUE,
                                      &i.IF_KNOW_BLUE, &i.CHOOSE_BLUE, &i.COPY_BLUE, &i.TEXT_BLUE, &i.YES, &i.NO,
                                      &i.PLACEHOLDER, &i.SET_PLACEHOLDER})
            row4.append(app::SizeUtil::multiScaleAt(m_density, *p, app::SizeUtil::TO_HEIGHT, 32));
        // Sets images side by side with 8 pixels around and between them. Widths of 20 and 30 give
        // 8 + 28 + 38 = 74, and the height is that of the tallest image plus 16.
        auto strip = [](const auto& images, const QColor& ground) {
            int w = 8, h = 0;
            for (const QImage& img : images) {
                w += img.width() + 8;
                h = qMax(h, img.height());
            }
            QImage out(w, h + 16, QImage::Format_ARGB32_Premultiplied);
            out.fill(ground);
            QPainter p(&out);
            int x = 8;
            for (const QImage& img : images) {
                // Centres each image on the row: with a tallest image of 40, one of 24 starts at 8
                // + (40 - 24) / 2 = 16.
                p.drawImage(x, 8 + (h - img.height()) / 2, img);
                x += img.width() + 8;
            }
            return out;
        };
        // The ground is passed twice, once for the strip and once for the margin that save() adds,
        // so that no frame shows between them.
        save(QStringLiteral("icons_actionbar"), strip(row1, QColor(0x2A79C6)), QColor(0x2A79C6));
        save(QStringLiteral("icons_small"), strip(row2, QColor(0x9DB3C8)), QColor(0x9DB3C8));
        save(QStringLiteral("icons_microphone"), strip(row3, Qt::white), Qt::white);
        save(QStringLiteral("icons_pictures"), strip(row4, Qt::white), Qt::white);
    }
};

QTEST_MAIN(TestSkinGallery)
#include "tst_skingallery.moc"
