/*
 * Paints sample rows and lists into PNG files and reports by name those that came out nearly
 * uniform. A test holds a Setup for one density and calls renderAll() while it lives. That puts a
 * picture into the user's cache, builds tables of Row and passes each to sheet(), which measures,
 * paints and then checks the rows with colours(). The names of blank rows gather in one list,
 * which the caller gets back; an empty list means that each checked row showed something.
 */
#pragma once

// Every row kind in its states, painted at one density into PNG files under the build folder, and
// a check that each row shows something (more than its background colour).

#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/LearnItemRenderer.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/ContextUtils.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/model/BinaryData.h"
#include "client/model/Set.h"
#include "client/model/ModelTypes.h"
#include "platform/ui/DeviceProfile.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace gallery {

inline QString folder() {
    // Relative to the working directory, so the pictures land wherever the test is started.
    // mkpath() makes the missing parents and also succeeds when the folder is there.
    const QString dir = QDir::current().filePath("gallery/comps");
    QDir().mkpath(dir);
    return dir;
}

// Colours in a picture, counted up to a limit.
inline int colours(const QImage& image, const QRect& area, int enough = 3) {
    // Reads every second pixel both ways, about a quarter of the area, and stops once enough
    // colours are found. QRect's bottom and right are inclusive, hence the <= in the loops; an
    // empty area gives 0 and so counts as blank.
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            seen.insert(image.pixel(x, y));
            if (seen.size() >= enough)
                return int(seen.size());
        }
    return int(seen.size());
}

// The renderer is not owned and must live until sheet() returns. Rows of a table share one
// renderer, so whatever differs between them has to come from the item and the state.
struct Row {
    QString name;
    app::QuarnItemRenderer* renderer;
    QVariant item;
    app::RowState state;
};

// Paints the rows one under the other at the given width; each row must show something.
inline QImage sheet(const QList<Row>& rows, int width, QStringList* blank) {
    // Measured once and kept, because the painting and the check below must walk through exactly
    // the same positions.
    QList<int> heights;
    int total = 0;
    for (const Row& r : rows) {
        heights << r.renderer->measure(r.item, width).height();
        // Two pixels more per row leave one above the first, two between rows and one below the
        // last. Heights of 60 and 40 give a total of 104, with rows at 1 to 60 and 63 to 102.
        total += heights.last() + 2;
    }
    QImage image(width, total, QImage::Format_ARGB32_Premultiplied);
    // QColor ignores the alpha of a plain RGB number, so this is an opaque grey although the top
    // byte is 0.
    image.fill(QColor(0xF0F0F0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    int y = 1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].renderer->paint(painter, QRect(0, y, width, heights[i]), rows[i].item, rows[i].state);
        y += heights[i] + 2;
    }
    // Painting has to be over before the pixels are read and the image is returned.
    painter.end();
    y = 1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Two pixels are left out at the top and bottom, so lines along a row's edge do not pass
        // for content: a row of 60 at y = 1 is checked from 3 to 58. Fewer than three colours
        // counts as blank.
        if (colours(image, QRect(0, y + 2, width, heights[i] - 4)) < 3 && blank)
            *blank << rows[i].name;
        y += heights[i] + 2;
    }
    return image;
}

inline client::Set lesson(quint32 id, const QString& name, quint32 count, quint32 remaining, const QString& image = {}) {
    client::Set s;
    s.id = id;
    s.name = s.shortName = name;
    s.flashcards_count = count;
    s.remaining = remaining;
    s.image = image;
    return s;
}

// The darker ellipse gives the picture a visible shape. It is inset by a fifth on each side, so at
// 180 pixels it spans 36 to 144.
inline QImage picture(QColor colour, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(colour.darker(140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.6, size.height() * 0.6));
    return image;
}

// The flags go by position, so a late one needs those before it spelled out: state(3, true, false,
// false, true) is a pressed last row.
inline app::RowState state(int index, bool down = false, bool selected = false, bool hovered = false, bool last = false) {
    app::RowState s;
    s.itemIndex = index;
    s.down = down;
    s.selected = selected;
    s.hovered = hovered;
    s.last = last;
    return s;
}

// Renders every row kind at the density the test set up; returns the names of rows that showed
// nothing.
inline QStringList renderAll(int density, int width) {
    QStringList blank;
    const QString dir = folder();
    const QString suffix = QStringLiteral("_%1.png").arg(density);

    // A picture in the user's response cache, as a loaded one would be.
    auto cache = app::ContextUtils::cache(app::QuarnContext::instance());
    const QString cached = QStringLiteral("https://pictures.example/lesson-1.png");
    // Stored under a LoadImage call for the same address that the sample lessons carry, so that a
    // request for it can be met from the cache without a network.
    cache->put(QVariant::fromValue(client::ImageData(client::LoadImage(cached).link(), picture(QColor(0x5DADE2), {180, 180}))),
               client::LoadImage(cached));

    app::QuarnIconItemRenderer icon;
    icon.labelField = QStringLiteral("name");
    icon.messageField = QStringLiteral("desc");
    icon.iconField = QStringLiteral("image");
    // Scaled, so the density must be set before this runs; at a factor of 2 the icon is 128 pixels
    // wide.
    icon.iconWidth = icon.iconHeight = 64 * app::SizeUtil::scaleFactor();
    icon.decorator = app::QuarnIcons::instance().TRIANGLE;
    // The long name makes the label wrap, so the measured height has to allow for more than one
    // line.
    client::Set withDesc = lesson(1, "Animals at the zoo, a lesson whose name is long enough to wrap onto a second line", 20, 5, cached);
    withDesc.desc = "12 flashcards · Polish → English";
    QList<Row> icons{
        {"icon normal", &icon, QVariant::fromValue(withDesc), state(0)},
        {"icon hovered", &icon, QVariant::fromValue(withDesc), state(1, false, false, true)},
        {"icon selected", &icon, QVariant::fromValue(withDesc), state(2, false, true)},
        {"icon pressed", &icon, QVariant::fromValue(withDesc), state(3, true, false, false, true)},
    };
    sheet(icons, width, &blank).save(dir + "/row_icon" + suffix);

    app::SetInFolderItemRenderer lessons;
    // The share learned is what is no longer remaining: 20 flashcards with 5 remaining give 15 of
    // 20, or 75%. The last row has 0 of 0, where a share cannot be worked out by dividing.
    QList<Row> learn{
        {"lesson 75%", &lessons, QVariant::fromValue(lesson(1, "Animals", 20, 5, cached)), state(0)},
        {"lesson done", &lessons, QVariant::fromValue(lesson(2, "Colours", 12, 0)), state(1)},
        {"lesson new", &lessons, QVariant::fromValue(lesson(3, "At the station: asking the way", 40, 40)), state(2)},
        {"lesson pressed", &lessons, QVariant::fromValue(lesson(4, "Numbers", 10, 3)), state(3, true)},
        {"lesson empty", &lessons, QVariant::fromValue(lesson(5, "No flashcards yet", 0, 0)), state(4, false, false, false, true)},
    };
    sheet(learn, width, &blank).save(dir + "/row_learn" + suffix);

    app::DraggableIconItemRenderer flashcards;
    // The items are maps and not objects with named fields, so functions fetch the question and
    // the answer.
    flashcards.labelFunction = [](const QVariant& v) { return v.toMap().value("q").toString(); };
    flashcards.messageFunction = [](const QVariant& v) { return v.toMap().value("a").toString(); };
    flashcards.decorator = app::QuarnIcons::instance().SORT;
    QList<Row> cards{
        {"flashcard", &flashcards, QVariantMap{{"q", "pies"}, {"a", "dog"}}, state(0)},
        {"flashcard pressed", &flashcards, QVariantMap{{"q", "kot"}, {"a", "cat"}}, state(1, true, false, false, true)},
    };
    sheet(cards, width, &blank).save(dir + "/row_flashcard" + suffix);

    app::QuarnLabelItemRenderer labels;
    app::QuarnDispatchingIconItemRenderer menu;
    menu.labelField = QStringLiteral("toString");
    QList<Row> text{
        {"label", &labels, QString("animals"), state(0)},
        {"label hovered", &labels, QString("animal farm"), state(1, false, false, true)},
        {"menu entry", &menu, QString("Settings"), state(2)},
        {"powered by", &menu, QString("powered by Mirabo"), state(3, false, false, false, true)},
    };
    sheet(text, width, &blank).save(dir + "/row_text" + suffix);

    app::SettingItemRenderer settings;
    auto row = [](app::Setting s) { return QVariant::fromValue(s); };
    QList<Row> settingRows{
        {"section", &settings, row(app::Setting("s", "Learning")), state(0)},
        {"check box on", &settings, row(app::Setting("a", "Play recordings", "Recordings play when a flashcard shows", app::SettingType::CHECKBOX, true)), state(1)},
        {"check box off", &settings, row(app::Setting("b", "Random order", "Flashcards come in a random order, and the label of this row is long enough to wrap", app::SettingType::CHECKBOX, false)), state(2)},
        {"check box pressed", &settings, row(app::Setting("b", "Random order", "Pressed", app::SettingType::CHECKBOX, false)), state(3, true)},
        {"disabled", &settings, row(app::Setting("v", "Version", "1.0.0-dev", app::SettingType::DISABLEDTEXT)), state(4)},
        {"disabled pressed", &settings, row(app::Setting("v", "Version", "1.0.0-dev", app::SettingType::DISABLEDTEXT)), state(5, true, false, false, true)},
    };
    sheet(settingRows, width, &blank).save(dir + "/row_settings" + suffix);

    // Lists as a learner sees them: an empty one and one of lessons.
    app::EmptyAwareList empty;
    empty.resize(width, width / 2);
    empty.setDataProvider({});
    empty.show();
    // Lets the events posted by show() be handled before the widget is grabbed.
    QCoreApplication::processEvents();
    const QImage emptyShot = empty.grab().toImage();
    emptyShot.save(dir + "/list_empty" + suffix);
    if (colours(emptyShot, emptyShot.rect()) < 3)
        blank << "empty list";

    app::EmptyAwareList list;
    app::SetInFolderItemRenderer listRows;
    list.setItemRenderer(&listRows);
    QVariantList items;
    // The remaining count cycles through 0, 3, 6 and 9 and stays below the total, which starts at
    // 10: the fourth lesson has 13 flashcards and 9 remaining. Only the first carries the cached
    // picture.
    for (int i = 0; i < 12; ++i)
        items << QVariant::fromValue(lesson(10 + i, QStringLiteral("Lesson %1").arg(i + 1), 10 + i, quint32(i % 4 * 3),
                                            i == 0 ? cached : QString()));
    list.setDataProvider(items);
    // Five to three in whole pixels, the shape of a phone held upright: 480 wide gives 800 high.
    list.resize(width, width * 5 / 3);
    list.show();
    QTest::qWait(100); // the placeholders' loads fail (no such address) and leave the placeholder
    list.grab().save(dir + "/list_lessons" + suffix);
    return blank;
}



// What a gallery test of one density holds while it runs.
struct Setup {
    // The density has to cover the shell's whole life: it is set before the shell is built and
    // lifted after the shell is gone.
    std::unique_ptr<platform::ui::Density::Override> density;
    std::unique_ptr<testsupport::ShellFixture> shell;
    explicit Setup(int densityClass) {
        // Comes first, so that the model types are known before the shell or a sample row uses
        // them.
        client::registerModelTypes();
        density = std::make_unique<platform::ui::Density::Override>(densityClass);
        shell = std::make_unique<testsupport::ShellFixture>();
    }
    ~Setup() {
        // Spelled out so that the order of taking down does not hang on the order in which the
        // members are declared.
        shell.reset();
        density.reset();
    }
};

} // namespace gallery
