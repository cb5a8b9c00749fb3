// Renders every kit widget in its states at the four usual densities to PNG files under the build
// folder (gallery/platform_ui/<density>/), one sheet per density beside them, and fails on a
// widget whose picture shows nothing.

#include "platform/ui/ActionBar.h"
#include "platform/ui/ApplicationFrame.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToggleSwitch.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/ViewNavigator.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace platform::ui;

namespace {

// One named picture of the gallery. make runs once for each density and hands over a new,
// parentless widget; the caller must give it a parent or delete it.
struct Sample {
    // Becomes the PNG's file name, so two samples with one name would overwrite each other.
    QString name;
    std::function<QWidget*(int width)> make;
};

// How much of the picture differs from its most common colour, and how many colours it has.
struct Ink {
    double share = 0;
    int colours = 0;
};

// Counts the pixels of each colour and takes the largest group as background. In a picture of 4000
// pixels with 3000 of one colour, share is 1 - 3000 / 4000 = 0.25. An empty image gives 0 and 0
// rather than a division by zero.
Ink inkOf(const QImage& image) {
    QHash<QRgb, int> counts;
    // A known 32-bit layout is needed before a scan line can be read as an array of QRgb.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // In this format a fully transparent pixel can still carry red, green and blue; folding
        // them all into 0 keeps an invisible picture at one colour.
        for (int x = 0; x < img.width(); ++x)
            ++counts[qAlpha(line[x]) == 0 ? 0 : line[x]];
    }
    int most = 0;
    for (int c : counts)
        most = std::max(most, c);
    const int total = img.width() * img.height();
    return {total ? 1.0 - double(most) / total : 0, int(counts.size())};
}

class GalleryView : public View {
    Q_OBJECT
public:
    // The navigator is given the meta object and no instance, and QMetaObject::newInstance can
    // call a constructor only if it is Q_INVOKABLE.
    Q_INVOKABLE explicit GalleryView(QWidget* parent = nullptr) : View(parent) {
        setTitle(QStringLiteral("Learn"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new Label(QStringLiteral("Flashcards for today: 12")));
        layout->addWidget(new Button(QStringLiteral("Start learning")));
        layout->addStretch();
        setActionContent(new Button(QStringLiteral("+")));
    }
};

class SecondView : public View {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SecondView(QWidget* parent = nullptr) : View(parent) {
        setTitle(QStringLiteral("Lesson: animals"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new Label(QStringLiteral("24 flashcards")));
        layout->addStretch();
    }
};

// Builds a list of factories and no widgets yet. The lambdas read Density when they run, so make
// must be called while the wanted density is in force; a widget built earlier would carry the
// sizes of another density.
QList<Sample> samples() {
    QList<Sample> out;
    // Gives back a second lambda that makes the button and then applies setup. It captures by
    // value since it is called after samples() has returned.
    const auto button = [](const QString& text, std::function<void(Button*)> setup) {
        return [=](int) {
            auto* b = new Button(text);
            setup(b);
            return static_cast<QWidget*>(b);
        };
    };
    out << Sample{"button_up", button("Start learning", [](Button*) {})};
    out << Sample{"button_down", button("Start learning", [](Button* b) {
                      QTest::mousePress(b, Qt::LeftButton, {}, QPoint(2, 2));
                  })};
    out << Sample{"button_disabled", button("Start learning", [](Button* b) { b->setEnabled(false); })};
    out << Sample{"button_icon", button("Add", [](Button* b) {
                      // 24 units at density 160: at 240 the icon is 36 px and its pen 6 px wide.
                      // Two strokes from 20 % to 80 % of the side form a plus.
                      const int s = int(24 * Density::application() / 160.0);
                      QPixmap icon(s, s);
                      icon.fill(Qt::transparent);
                      QPainter p(&icon);
                      p.setRenderHint(QPainter::Antialiasing);
                      p.setPen(QPen(QColor(0x2F6AAE), s / 6.0, Qt::SolidLine, Qt::RoundCap));
                      p.drawLine(QPointF(s / 2.0, s * 0.2), QPointF(s / 2.0, s * 0.8));
                      p.drawLine(QPointF(s * 0.2, s / 2.0), QPointF(s * 0.8, s / 2.0));
                      p.end();
                      b->setIcon(icon);
                  })};
    out << Sample{"button_long_label", button(QStringLiteral("A label far too long to fit in its button at all"),
                                              [](Button* b) { b->setMaximumWidth(160 * Density::application() / 160); })};
    // Works for both CheckBox and ToggleSwitch, as the parameter is auto. The press comes before
    // setEnabled because a disabled widget gets no mouse events.
    const auto toggle = [](auto* w, bool selected, bool pressed, bool enabled) {
        w->setSelected(selected);
        if (pressed)
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
        w->setEnabled(enabled);
        return static_cast<QWidget*>(w);
    };
    out << Sample{"checkbox_up", [=](int) { return toggle(new CheckBox("Shuffle flashcards"), false, false, true); }};
    out << Sample{"checkbox_selected", [=](int) { return toggle(new CheckBox("Shuffle flashcards"), true, false, true); }};
    out << Sample{"checkbox_down", [=](int) { return toggle(new CheckBox("Shuffle flashcards"), false, true, true); }};
    out << Sample{"checkbox_disabled_selected",
                  [=](int) { return toggle(new CheckBox("Shuffle flashcards"), true, false, false); }};
    out << Sample{"toggle_off", [=](int) { return toggle(new ToggleSwitch, false, false, true); }};
    out << Sample{"toggle_on", [=](int) { return toggle(new ToggleSwitch, true, false, true); }};
    out << Sample{"toggle_down", [=](int) { return toggle(new ToggleSwitch, true, true, true); }};
    out << Sample{"toggle_disabled", [=](int) { return toggle(new ToggleSwitch, false, false, false); }};
    out << Sample{"busy", [](int) { return static_cast<QWidget*>(new BusyIndicator); }};
    out << Sample{"label", [](int) { return static_cast<QWidget*>(new Label("Flashcards for today")); }};
    // Half the sample width is fixed here; the height stays open and comes later from the size
    // hint.
    out << Sample{"label_cut", [](int w) {
                      auto* l = new Label("A label far too long for the width it is given here");
                      l->setFixedWidth(w / 2);
                      return static_cast<QWidget*>(l);
                  }};
    const auto bar = [](bool nav, bool act, bool content, const QString& title) {
        return [=](int w) {
            auto* b = new ActionBar;
            b->setTitle(title);
            if (nav)
                b->setNavigationContent(new Button("Back"));
            if (act)
                b->setActionContent(new Button("+"));
            if (content)
                b->setTitleContent(new Label("Logo"));
            b->setFixedWidth(w);
            return static_cast<QWidget*>(b);
        };
    };
    out << Sample{"actionbar_title", bar(false, false, false, "Learn")};
    out << Sample{"actionbar_both", bar(true, true, false, "Learn")};
    out << Sample{"actionbar_long_title", bar(true, true, false, "The title of a lesson that is far too long")};
    out << Sample{"actionbar_title_content", bar(true, true, true, "")};
    const auto input = [](TextInput::Mode mode, const QString& text, const QString& prompt, bool enabled) {
        return [=](int w) {
            auto* i = new TextInput(mode);
            i->setText(text);
            i->setPrompt(prompt);
            i->setEnabled(enabled);
            i->setFixedWidth(w);
            return static_cast<QWidget*>(i);
        };
    };
    out << Sample{"textinput_prompt", input(TextInput::Mode::SingleLine, "", "User name", true)};
    out << Sample{"textinput_text", input(TextInput::Mode::SingleLine, "anna.nowak", "", true)};
    out << Sample{"textinput_disabled", input(TextInput::Mode::SingleLine, "anna.nowak", "", false)};
    out << Sample{"textarea", input(TextInput::Mode::MultiLine, "One line\nand another", "", true)};
    out << Sample{"list", [](int w) {
                      auto* l = new List;
                      QFont f("DejaVu Sans");
                      // The font size is given for density 240: 22 px there becomes 44 px at 480.
                      f.setPixelSize(int(22 * Density::application() / 240.0));
                      l->setRenderer(std::make_shared<TextItemRenderer>(f, int(12 * Density::scaleFactor())));
                      QStringList rows;
                      for (int i = 0; i < 40; ++i)
                          rows << QStringLiteral("Lesson %1").arg(i);
                      // Qt's views do not take ownership in setModel, so the list is made the
                      // model's parent and deletes it.
                      l->setModel(new QStringListModel(rows, l));
                      l->setFixedSize(w, w);
                      // A scroll bar clamps a value to its range, which depends on the rows and
                      // the size, so this comes after both.
                      l->verticalScrollBar()->setValue(100);
                      return static_cast<QWidget*>(l);
                  }};
    out << Sample{"callout", [](int) {
                      auto* c = new Callout;
                      auto* content = new QWidget;
                      auto* layout = new QVBoxLayout(content);
                      layout->addWidget(new Label("Settings"));
                      layout->addWidget(new Label("Sign out"));
                      c->setContent(content);
                      // The callout is never opened, so nothing else gives it a size; resize also
                      // marks it as sized, and the test then keeps this size.
                      c->resize(c->sizeHint());
                      return static_cast<QWidget*>(c);
                  }};
    out << Sample{"richtext", [](int w) {
                      auto* r = new RichText;
                      QFont f("DejaVu Sans");
                      f.setPixelSize(int(20 * Density::scaleFactor()));
                      r->setTextFont(f);
                      r->setHtml("<p><b>What's new</b></p><ul><li>Lessons from photos</li><li>Faster lists</li></ul>"
                                 "<p>Read the <a href=\"https://example.org/terms\">terms</a>.</p>");
                      // The height depends on font, text and width, so preferredHeight is asked
                      // last and with the same width that is then fixed.
                      r->setFixedSize(w, r->preferredHeight(w));
                      return static_cast<QWidget*>(r);
                  }};
    out << Sample{"picture_fit", [](int w) {
                      QImage img(160, 90, QImage::Format_ARGB32);
                      img.fill(QColor(0x8CC63F));
                      QPainter p(&img);
                      p.fillRect(QRect(20, 20, 50, 50), QColor(0x2F6AAE));
                      p.end();
                      auto* pic = new Picture;
                      pic->setImage(img);
                      pic->setFixedSize(w, w / 2);
                      return static_cast<QWidget*>(pic);
                  }};
    out << Sample{"viewmenu", [](int w) {
                      auto* m = new ViewMenu;
                      QList<ViewMenuItem*> items;
                      for (const char* t : {"Swap", "Report", "", "", "", "Browse", "Self-test", "Choose", "Retype", "Type"})
                          items << new ViewMenuItem(QString::fromLatin1(t));
                      // Entries 2 to 4 of the list above have no text; disabled, they stand as
                      // empty places between the first two items and the other five.
                      for (int i : {2, 3, 4})
                          items[i]->setEnabled(false);
                      m->setItems(items);
                      m->setFixedSize(w, m->sizeHint().height());
                      return static_cast<QWidget*>(m);
                  }};
    out << Sample{"scroller", [](int w) {
                      auto* s = new Scroller;
                      auto* content = new QWidget;
                      auto* layout = new QVBoxLayout(content);
                      for (int i = 0; i < 12; ++i)
                          layout->addWidget(new Label(QStringLiteral("Form row %1").arg(i)));
                      s->setWidget(content);
                      s->setFixedSize(w, w / 2);
                      return static_cast<QWidget*>(s);
                  }};
    out << Sample{"application", [](int w) {
                      auto* frame = new ApplicationFrame;
                      auto* nav = new ViewNavigator;
                      frame->setContent(nav);
                      nav->setNavigationContent(new Button("Menu"));
                      // Without a transition the view is in place at once, so the picture does not
                      // depend on timing.
                      nav->pushView(&GalleryView::staticMetaObject, {}, Transition::none());
                      frame->setFixedSize(w, w * 4 / 3);
                      return static_cast<QWidget*>(frame);
                  }};
    out << Sample{"navigator_mid_slide", [](int w) {
                      auto* nav = new ViewNavigator;
                      nav->setFixedSize(w, w * 4 / 3);
                      // The navigator is shown before it has a parent, so it would otherwise flash
                      // up as a window of its own.
                      nav->setAttribute(Qt::WA_DontShowOnScreen);
                      nav->show();
                      nav->pushView(&GalleryView::staticMetaObject, {}, Transition::none());
                      // Manual mode is set before the second push so that its slide waits for
                      // stepTransition. The first push uses no transition, which gives one settled
                      // view to slide away from; a single step then leaves the slide unfinished.
                      nav->setManualTransitions(true);
                      nav->pushView(&SecondView::staticMetaObject);
                      nav->stepTransition(0.4);
                      return static_cast<QWidget*>(nav);
                  }};
    return out;
}

} // namespace

class TestGallery : public QObject {
    Q_OBJECT

private slots:
    void everyWidgetPaintsSomethingAtEveryDensity_data() {
        QTest::addColumn<int>("density");
        for (int d : {160, 240, 320, 480})
            QTest::addRow("%d", d) << d;
    }
    void everyWidgetPaintsSomethingAtEveryDensity() {
        QFETCH(int, density);
        // Stays in force until the function ends, also when a failed check returns early, so
        // building, measuring and painting all use this density.
        Density::Override fixed(density);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/platform_ui/%1").arg(density);
        QVERIFY(QDir().mkpath(dir));
        // 300 px at density 240, so 200 at 160, 400 at 320 and 600 at 480.
        const int width = 300 * density / 240;
        QList<QPair<QString, QImage>> pictures;
        for (const Sample& sample : samples()) {
            // Each sample on a plain card, as a screen would show it.
            QWidget card;
            card.setAttribute(Qt::WA_DontShowOnScreen);
            card.setAutoFillBackground(true);
            QPalette pal = card.palette();
            pal.setColor(QPalette::Window, QColor(0xEEEEEE));
            card.setPalette(pal);
            QWidget* w = sample.make(width);
            // The card now owns the widget and deletes it at the end of each pass. setParent also
            // hides a widget, which is why it is shown again below.
            w->setParent(&card);
            // A fixed or given size stands; otherwise the widget's own measure, within its limits.
            QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
            // Equal limits mean a fixed side, which overrides the hint for that side alone:
            // label_cut keeps its width and takes its height from the hint.
            if (w->minimumWidth() == w->maximumWidth())
                size.setWidth(w->minimumWidth());
            if (w->minimumHeight() == w->maximumHeight())
                size.setHeight(w->minimumHeight());
            // The lower bound comes first and the upper bounds after it, so a widget's maximum
            // wins over the 8 px minimum. An invalid hint of -1 x -1 becomes 8 x 8, and at density
            // 240 nothing grows past 600 x 900.
            size = size.expandedTo(QSize(8, 8)).boundedTo(w->maximumSize()).boundedTo(QSize(width * 2, width * 3));
            w->setGeometry(4, 4, size.width(), size.height());
            card.resize(size + QSize(8, 8));
            card.show();
            w->show();
            // Lets pending layout and resize events run, so the grab below shows the final
            // arrangement.
            QApplication::processEvents();
            const QImage widgetPicture = w->grab().toImage();
            // Measured on the widget alone: the card's grey rim would add a second colour even to
            // a blank widget.
            const Ink ink = inkOf(widgetPicture);
            // The limit is half a per cent: a 200 x 40 widget needs more than 40 of its 8000
            // pixels off the main colour. A failure ends this density here, without a sheet, and
            // the other densities still run.
            QVERIFY2(ink.colours >= 2 && ink.share > 0.005,
                     qPrintable(QStringLiteral("%1 at %2 paints nothing (%3 colours, %4 % ink)")
                                    .arg(sample.name)
                                    .arg(density)
                                    .arg(ink.colours)
                                    .arg(ink.share * 100, 0, 'f', 2)));
            const QImage picture = card.grab().toImage();
            QVERIFY(picture.save(dir + "/" + sample.name + ".png"));
            pictures << qMakePair(sample.name, picture);
        }
        // One sheet per density to look at.
        int sheetHeight = 0;
        int sheetWidth = 0;
        for (const auto& [name, picture] : pictures) {
            // Each picture is followed by a 20 px gap, the same height as its name's text box, so
            // names cannot run into each other when a picture is low.
            sheetHeight += picture.height() + 20;
            sheetWidth = std::max(sheetWidth, picture.width());
        }
        QImage sheet(sheetWidth + 200, sheetHeight, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int y = 0;
        for (const auto& [name, picture] : pictures) {
            p.drawText(QRect(0, y, 195, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
            p.drawImage(200, y, picture);
            y += picture.height() + 20;
        }
        p.end();
        QVERIFY(sheet.save(dir + "/sheet.png"));
    }

    // The check itself: a blank or one-colour picture fails it, a label passes.
    void theInkCheckCatchesBlankPictures() {
        QImage blank(100, 40, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        QCOMPARE(inkOf(blank).colours, 1);
        blank.fill(QColor(0x2F6AAE));
        QCOMPARE(inkOf(blank).share, 0.0);
        Label label("Learn");
        label.resize(label.sizeHint());
        const Ink ink = inkOf(label.grab().toImage());
        QVERIFY(ink.colours >= 2 && ink.share > 0.005);
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
