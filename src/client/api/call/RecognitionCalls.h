#pragma once

#include "client/api/JsonCommand.h"

#include <QByteArray>

// Speech recognition of a recording and text recognition of a photo, with the polling of its job.

namespace client {

// recording: the raw bytes of a recording in format ("wav": RIFF WAVE); they travel in Base64.
class SpeechToText : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QByteArray recording READ recording WRITE setRecording)
    Q_PROPERTY(QString lang READ lang WRITE setLang)
    Q_PROPERTY(QString format READ format WRITE setFormat)
public:
    Q_INVOKABLE SpeechToText() : SpeechToText(QByteArray(), QString()) {}
    SpeechToText(QByteArray recording, QString lang, QString format = QStringLiteral("wav"));

    QByteArray recording() const { return m_recording; }
    void setRecording(const QByteArray& recording) { m_recording = recording; }
    QString lang() const { return m_lang; }
    void setLang(const QString& lang) { m_lang = lang; }
    QString format() const { return m_format; }
    void setFormat(const QString& format) { m_format = format; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QByteArray m_recording;
    QString m_lang;
    QString m_format;
};

// Starts a text-recognition job that turns a photo (content, raw JPEG bytes, which travel in
// Base64) into a new lesson named name. The reply tells the job's state; OCRStatus polls it.
class OCR : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QByteArray content READ content WRITE setContent)
    Q_PROPERTY(QString qLang READ qLang WRITE setQLang)
    Q_PROPERTY(QString aLang READ aLang WRITE setALang)
    Q_PROPERTY(bool isPrivate READ isPrivate WRITE setIsPrivate)
    Q_PROPERTY(QString format READ format WRITE setFormat)
public:
    Q_INVOKABLE OCR() : OCR(QByteArray(), QString(), QString(), QString(), false) {}
    OCR(QByteArray content, QString name, QString qLang, QString aLang, bool isPrivate,
        QString format = QStringLiteral("jpg"));

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QByteArray content() const { return m_content; }
    void setContent(const QByteArray& content) { m_content = content; }
    QString qLang() const { return m_qLang; }
    void setQLang(const QString& qLang) { m_qLang = qLang; }
    QString aLang() const { return m_aLang; }
    void setALang(const QString& aLang) { m_aLang = aLang; }
    bool isPrivate() const { return m_isPrivate; }
    void setIsPrivate(bool isPrivate) { m_isPrivate = isPrivate; }
    QString format() const { return m_format; }
    void setFormat(const QString& format) { m_format = format; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QByteArray m_content;
    QString m_name;
    QString m_qLang;
    QString m_aLang;
    bool m_isPrivate;
    QString m_format;
};

// One poll of a text-recognition job, by the id an earlier reply gave. Each poll is a new call.
class OCRStatus : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(qint32 id READ id WRITE setId)
public:
    Q_INVOKABLE OCRStatus() : OCRStatus(0) {}
    explicit OCRStatus(qint32 id);

    qint32 id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    qint32 m_id;
};

} // namespace client
