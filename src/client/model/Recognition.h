#pragma once

#include "client/model/Set.h"

#include <QMetaType>
#include <QString>

namespace client {

// The state of one text-recognition job of a photographed page.
struct RecognizedImage {
    Q_GADGET
    Q_PROPERTY(qint32 id MEMBER id)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint32 delay MEMBER delay)
    Q_PROPERTY(qint32 percent MEMBER percent)
    Q_PROPERTY(client::Set set MEMBER set)
public:
    static inline const QString STATUS_SUCCESS = QStringLiteral("success");
    static inline const QString STATUS_ERROR = QStringLiteral("error");

    qint32 id = 0;  // named by the next poll
    QString status; // "success", "error", anything else while the job runs
    QString text;   // progress message, or the error message
    qint32 delay = 0; // milliseconds before the next poll
    qint32 percent = 0;
    Set set; // the new lesson on success

    bool operator==(const RecognizedImage&) const = default;
};

// One recognised piece of a dictation.
struct RecognizedSpeech {
    Q_GADGET
    Q_PROPERTY(QString utterance MEMBER utterance)
    Q_PROPERTY(double confidence MEMBER confidence)
public:
    QString utterance;
    double confidence = 0;

    bool operator==(const RecognizedSpeech&) const = default;
};

} // namespace client
