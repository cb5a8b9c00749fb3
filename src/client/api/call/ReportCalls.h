#pragma once

#include "client/api/JsonCommand.h"

// The server configuration and the error and flashcard reports.

namespace client {

// The server configuration, kept as parsed (other parts read keys such as actionSpeechToText).
class ServerConfig final : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE ServerConfig();

protected:
    void doCall(MiraboApi& api) override;
};

// A report of an uncaught error or one the user wrote. Every parameter is a read-write property,
// so a report waiting in the persisted queue comes back complete.
class ReportError final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString id READ id WRITE setId)
public:
    static inline const QString TYPE_APP = QStringLiteral("application");
    static inline const QString TYPE_USER = QStringLiteral("user");

    Q_INVOKABLE ReportError() : ReportError(QString()) {}
    explicit ReportError(QString text, QString type = {}, QString id = {});

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    QString id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_text;
    QString m_type;
    QString m_id;
};

// A learner's report of a fault in one flashcard.
class ReportFlashcard final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    Q_INVOKABLE ReportFlashcard() : ReportFlashcard(0) {}
    explicit ReportFlashcard(quint32 id, QString text = {});

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
    QString m_text;
};

} // namespace client
