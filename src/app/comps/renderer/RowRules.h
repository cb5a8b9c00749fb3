#pragma once

#include "app/model/Setting.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The decisions of the list rows that need no painting: where the decorator goes, what a tap
// sends, which style class a part takes. The rows apply them; tests drive them as tables.
namespace app {

struct IconRowRules {
    // The decorator at its preferred size: at the right padding, placed between the inner top and
    // bottom edges by "decoratorPlacement" (0 top, 1 bottom, 0.5 when unset).
    static QPointF decoratorPosition(QSizeF row, QSizeF decorator, qreal paddingTop, qreal paddingBottom,
                                     qreal paddingRight, std::optional<qreal> placement);
};

// The row of one lesson in a folder's list.
struct LessonRowRules {
    // 0 without flashcards, 1 with none remaining, else the part done.
    static double progress(quint32 flashcards, quint32 remaining);
    // The nearest whole percent, halves up, and "%".
    static QString progressText(double progress);
    // A tap closer to the right edge than the learn zone (the learn button's width plus twice
    // "paddingRight") learns; anything else opens the lesson. No button: no learn zone.
    static bool tapLearns(std::optional<qreal> decoratorWidth, qreal paddingRight, qreal rowWidth, qreal tapX);
};

// The row of one flashcard in a lesson's list.
struct FlashcardRowRules {
    // Where the drag zone begins; none without a decorator (then there is no zone).
    static std::optional<qreal> dragWidth(qreal rowWidth, qreal paddingRight, std::optional<qreal> decoratorWidth);
    // A tap left of the drag zone edits the flashcard; one in the zone, or on a row without a zone,
    // sends nothing.
    static bool tapEdits(std::optional<qreal> dragWidth, qreal tapX);
};

// The row of the settings screen.
struct SettingRowRules {
    static bool isSection(const Setting& setting) { return setting.text().isEmpty(); }
    // The style holding the colour of a pressed row.
    static QString downColorStyle(const Setting& setting);
    // The style class of the label ("settingsSection", "settingsDisabledSelected",
    // "settingsDisabled", "settingsLabel").
    static QString labelStyleName(const Setting& setting, bool pressed);
    // The style class of the message.
    static QString messageStyleName(const Setting& setting, bool pressed);
    static bool showsChecked(const Setting& setting);

    // What a tap does: flips a check box row (old and new value), runs a function row, or nothing.
    struct Tap {
        enum class Kind { Nothing, Flipped, Ran } kind = Kind::Nothing;
        bool oldValue = false;
        bool newValue = false;
    };
    static Tap tap(Setting& setting);
};

} // namespace app
