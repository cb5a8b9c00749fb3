#pragma once

#include "app/model/SettingType.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

namespace app {

// The action of a FUNCTION row, held in its value.
using SettingAction = std::function<void()>;

// One row of the settings screen, and the keys of every setting.
class Setting {
    QString m_id;
    QString m_label;
    QString m_text;
    QString m_type;

public:
    // Managed settings.
    static inline const QString VERSION = QStringLiteral("ver");
    static inline const QString SHOW_EXAMPLE = QStringLiteral("show_example");
    static inline const QString PLAY_EXAMPLE = QStringLiteral("play_example");
    static inline const QString AUTOPLAY = QStringLiteral("learn_play"); // also marks a filled file
    static inline const QString LEARN_PLAY_NATIVE = QStringLiteral("learn_play_native");
    static inline const QString VIBRATE = QStringLiteral("use_vibration");
    static inline const QString HIDE_TUTORIAL = QStringLiteral("hide_tutorial");
    static inline const QString RANDOMIZE = QStringLiteral("randomize");
    static inline const QString HIDE_PROPOSAL = QStringLiteral("hide_proposal");
    static inline const QString ADVANCED_LOGGING = QStringLiteral("adv_logging");
    static inline const QString REPEAT_ROUND_THRESHOLD = QStringLiteral("repeatRoundThreshold");
    static inline const QString REC_FORCE_QUARN_SPEECH = QStringLiteral("rec-force-quarn-speech");
    // Declared keys nothing reads; files that hold them keep them.
    static inline const QString ENDPOINT = QStringLiteral("endpoint");
    static inline const QString LEARN_OFFLINE = QStringLiteral("learn_offline");
    static inline const QString REC_SILENCE_TIMEOUT = QStringLiteral("rec-silence-timeout");
    static inline const QString REC_SAMPLING_RATE = QStringLiteral("rec-sampling-rate");
    static inline const QString REC_GAIN = QStringLiteral("rec-gain");
    static inline const QString REC_SILENCE_LEVEL = QStringLiteral("rec-silence-level");
    static inline const QString REC_SILENCE_TOLERANCE = QStringLiteral("rec-silence-tolerance");
    static inline const QString REC_SAMPLE_BITDEPTH = QStringLiteral("rec-sample-bitdepth");
    // An unmanaged value: the versions whose news the user has seen.
    static inline const QString SEEN_WHATSNEW = QStringLiteral("seen_whats-new");

    // text: a null text for none (a section header); value: invalid for none.
    Setting(QString id, QString label, QString text = {}, QString type = SettingType::TEXT, QVariant value = {},
            bool forceUpdate = false)
        : m_id(std::move(id)), m_label(std::move(label)), m_text(std::move(text)), m_type(std::move(type)),
          value(std::move(value)), forceUpdate(forceUpdate) {}

    const QString& id() const { return m_id; }
    const QString& label() const { return m_label; }
    const QString& text() const { return m_text; }
    const QString& type() const { return m_type; }
    bool isWrittable() const { return SettingType::isWrittable(m_type); }

    // true or false for a check box, a text for a hidden row, a SettingAction for an action row.
    QVariant value;
    // Loading keeps the row's own value instead of the stored one.
    bool forceUpdate = false;
};

using SettingsRows = QList<Setting>;

} // namespace app

Q_DECLARE_METATYPE(app::SettingAction)
