/*
 * Reads a session's switches and remembered choices from the settings store at every call, holding
 * no copy here. Switches pass through one reader that turns stored text or another value type into
 * a truth value and falls back to the default its caller gives. The remembered mode and the
 * exchange of sides go through the unmanaged values instead, under a prefix joined to the
 * identifier, so a later read finds them only with the identifier used for the write.
 */
#include "app/learning/LearningSettings.h"

#include "app/globals/QuarnSettings.h"
#include "app/learning/QuizViewData.h"
#include "app/model/Setting.h"

namespace app {

namespace {

bool truthOf(const QVariant& value, bool fallback) {
    if (!value.isValid() || value.isNull())
        return fallback;
    // QVariant would turn a text such as "no" into true, so text is read here: " TRUE " gives
    // true, an empty text gives false even where the default is on, and "yes" gives the default.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0" || text.isEmpty())
            return false;
        return fallback;
    }
    return value.toBool();
}

} // namespace

bool LearningSettings::flag(const QString& key, bool fallback) {
    return truthOf(QuarnSettings::getValue(key), fallback);
}

bool LearningSettings::randomize() { return flag(Setting::RANDOMIZE, false); }
bool LearningSettings::autoplay() { return flag(Setting::AUTOPLAY, true); }
bool LearningSettings::autoplayNative() { return flag(Setting::LEARN_PLAY_NATIVE, false); }
bool LearningSettings::showExample() { return flag(Setting::SHOW_EXAMPLE, true); }
bool LearningSettings::playExample() { return flag(Setting::PLAY_EXAMPLE, true); }
bool LearningSettings::vibrate() { return flag(Setting::VIBRATE, true); }

int LearningSettings::repeatRoundThreshold() {
    bool ok = false;
    const int value = QuarnSettings::getValue(Setting::REPEAT_ROUND_THRESHOLD).toString().trimmed().toInt(&ok);
    // Text that is no whole number leaves ok false: "15" gives 15, while "0", "-3" and "abc" give
    // the default.
    return ok && value > 0 ? value : QuizViewData::DEFAULT_REPEAT_ROUND_THRESHOLD;
}

QString LearningSettings::rememberedMode(const QString& identifier) {
    const QVariant value = QuarnSettings::getUnmanagedValue(MODE_PREFIX + identifier);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void LearningSettings::rememberMode(const QString& identifier, const QString& pageName) {
    QuarnSettings::setUnmanagedValue(MODE_PREFIX + identifier, pageName);
}

bool LearningSettings::swapped(const QString& identifier) {
    return truthOf(QuarnSettings::getUnmanagedValue(SWAP_PREFIX + identifier), false);
}

void LearningSettings::setSwapped(const QString& identifier, bool swapped) {
    QuarnSettings::setUnmanagedValue(SWAP_PREFIX + identifier, swapped);
}

} // namespace app
