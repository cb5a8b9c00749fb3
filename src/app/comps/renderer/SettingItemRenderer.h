#pragma once

#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/model/Setting.h"

namespace app {

// The row of the settings screen: the setting's label as a wrapping title, its text as the
// message below. A row without text is a section header in the chrome colour. Check box rows
// show the check box pictures and flip their value on a tap, reporting "settingsChange"; function
// rows run their function. It draws its own background.
class SettingItemRenderer : public QuarnIconItemRenderer {
    Q_OBJECT
public:
    static inline const QString SETTING_CHANGE = QStringLiteral("settingsChange");

    explicit SettingItemRenderer(QObject* parent = nullptr);

    static QImage checkPicture(bool checked, int densityClass);
    // The Setting an item holds, if it holds one.
    static std::optional<Setting> settingOf(const QVariant& item);

    QImage decoratorFor(const QVariant& item) const override;
    Geometry geometry(const QVariant& item, QSize size) const override;
    QSize measure(const QVariant& item, int width) const override;
    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;
    // The item is a Setting; a check box row's new value is written into `setting`.
    void tapSetting(Setting& setting, platform::EventDispatcher& target);

private:
    QImage m_checked;
    QImage m_unchecked;
};

// The event of a changed check box row: bubbling and cancelable, kind "checkbox", the setting's
// id as the property, the old and the new value.
class SettingsChangeEvent : public platform::Event {
public:
    SettingsChangeEvent(QString kind, QString property, bool oldValue, bool newValue)
        : Event(SettingItemRenderer::SETTING_CHANGE, true, true), kind(std::move(kind)), property(std::move(property)),
          oldValue(oldValue), newValue(newValue) {}
    platform::EventPtr clone() const override { return std::make_shared<SettingsChangeEvent>(*this); }

    QString kind;
    QString property;
    bool oldValue;
    bool newValue;
};

} // namespace app

Q_DECLARE_METATYPE(app::Setting)
