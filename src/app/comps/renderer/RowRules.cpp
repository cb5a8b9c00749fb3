/*
 * Computes decorator positions, progress, tap zones and style names for list rows from plain
 * arguments, without painting or stored state. Callers pass sizes and settings in and act on the
 * answers; the result of dragWidth, for example, is meant to be handed to tapEdits. The one
 * function that changes its argument is SettingRowRules::tap, which writes a flipped check box
 * value back.
 */
#include "app/comps/renderer/RowRules.h"

#include <cmath>

namespace app {

QPointF IconRowRules::decoratorPosition(QSizeF row, QSizeF decorator, qreal paddingTop, qreal paddingBottom,
                                        qreal paddingRight, std::optional<qreal> placement) {
    // With a row 100 high, paddings of 10 and a decorator 20 high, 60 is free, so the default
    // placement gives y = 10 + 30 = 40.
    const qreal free = row.height() - paddingTop - paddingBottom - decorator.height();
    return {row.width() - paddingRight - decorator.width(), paddingTop + std::round(placement.value_or(0.5) * free)};
}

double LessonRowRules::progress(quint32 flashcards, quint32 remaining) {
    if (flashcards == 0)
        return 0;
    if (remaining == 0)
        return 1;
    // The counts are unsigned, so they are widened before subtracting; more remaining than
    // flashcards then gives a negative part instead of a huge wrapped one. 20 flashcards with 5
    // remaining give 0.75.
    return double(qint64(flashcards) - qint64(remaining)) / double(flashcards);
}

QString LessonRowRules::progressText(double progress) {
    return QString::number(qint64(std::floor(100 * progress + 0.5))) + u'%';
}

bool LessonRowRules::tapLearns(std::optional<qreal> decoratorWidth, qreal paddingRight, qreal rowWidth, qreal tapX) {
    if (!decoratorWidth)
        return false;
    // A width of 60.5 with padding 10 makes a zone of 80; in a row 320 wide, x = 241 learns and x
    // = 240 does not.
    const qreal zone = std::trunc(*decoratorWidth + 2 * paddingRight);
    return rowWidth - tapX < zone;
}

std::optional<qreal> FlashcardRowRules::dragWidth(qreal rowWidth, qreal paddingRight,
                                                  std::optional<qreal> decoratorWidth) {
    if (!decoratorWidth)
        return std::nullopt;
    // A row 320 wide with padding 10 and a decorator 50 wide gives 320 - (20 + 10) = 290.
    return rowWidth - (2 * paddingRight + 0.2 * *decoratorWidth);
}

bool FlashcardRowRules::tapEdits(std::optional<qreal> dragWidth, qreal tapX) { return dragWidth && tapX < *dragWidth; }

QString SettingRowRules::downColorStyle(const Setting& setting) {
    return setting.type() == SettingType::DISABLEDTEXT ? QStringLiteral("settingsDisabledColor")
                                                       : QStringLiteral("settingsColor");
}

QString SettingRowRules::labelStyleName(const Setting& setting, bool pressed) {
    if (isSection(setting))
        return QStringLiteral("settingsSection");
    if (setting.type() == SettingType::DISABLEDTEXT)
        return pressed ? QStringLiteral("settingsDisabledSelected") : QStringLiteral("settingsDisabled");
    return QStringLiteral("settingsLabel");
}

QString SettingRowRules::messageStyleName(const Setting& setting, bool pressed) {
    const bool disabled = setting.type() == SettingType::DISABLEDTEXT;
    if (pressed)
        return disabled ? QStringLiteral("settingsMessageDisabledSelected") : QStringLiteral("settingsMessageSelected");
    return disabled ? QStringLiteral("settingsMessageDisabled") : QStringLiteral("settingsMessage");
}

bool SettingRowRules::showsChecked(const Setting& setting) {
    return setting.type() == SettingType::CHECKBOX && setting.value.toBool();
}

SettingRowRules::Tap SettingRowRules::tap(Setting& setting) {
    Tap out;
    if (setting.type() == SettingType::CHECKBOX) {
        out.kind = Tap::Kind::Flipped;
        out.oldValue = setting.value.toBool();
        out.newValue = !out.oldValue;
        setting.value = out.newValue;
    } else if (setting.type() == SettingType::FUNCTION) {
        // An action that tests false is not called, and the result stays Nothing.
        if (setting.value.canConvert<SettingAction>())
            if (const auto action = setting.value.value<SettingAction>()) {
                out.kind = Tap::Kind::Ran;
                action();
            }
    }
    return out;
}

} // namespace app
