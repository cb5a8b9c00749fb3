/*
 * Commands for the language list and for suggestions on a text: completions, translations and
 * pictures. A command is filled by its constructor, or created empty and filled through its
 * properties where it has them. The values are read in doCall, so a setter has to run before the
 * command is executed. Strings left null are dropped from the request by MiraboApiImpl, while
 * empty but non-null ones are sent.
 */
#pragma once

#include "client/api/JsonCommand.h"

// Languages and the service's suggestions while a flashcard is edited.

namespace client {

class GetLanguages final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // Q_INVOKABLE lets the meta-object system create the command without arguments; imageSize then
    // stays null, and no such parameter is sent until setImageSize gives it a value.
    Q_INVOKABLE GetLanguages() : GetLanguages(QString()) {}
    explicit GetLanguages(QString imageSize);

    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_imageSize;
};

// Completions of a text in its language.
class EnrichComplete : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE EnrichComplete() : EnrichComplete(QString(), QString()) {}
    EnrichComplete(QString text, QString lang, quint32 limit = 3);

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_text;
    QString m_lang;
    qint32 m_limit;
};

// Translations of a text from lang to toLang.
class EnrichTranslate : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString lang READ lang WRITE setLang)
    Q_PROPERTY(qint32 limit READ limit WRITE setLimit)
    Q_PROPERTY(QString toLang READ toLang WRITE setToLang)
public:
    Q_INVOKABLE EnrichTranslate() : EnrichTranslate(QString(), QString(), QString()) {}
    // Without an explicit limit, 3 translations are asked for.
    EnrichTranslate(QString text, QString lang, QString toLang, quint32 limit = 3);

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString lang() const { return m_lang; }
    void setLang(const QString& lang) { m_lang = lang; }
    qint32 limit() const { return m_limit; }
    // Takes the signed type that is stored, so no conversion happens here, unlike in the
    // constructor.
    void setLimit(qint32 limit) { m_limit = limit; }
    QString toLang() const { return m_toLang; }
    void setToLang(const QString& toLang) { m_toLang = toLang; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_text;
    QString m_lang;
    QString m_toLang;
    qint32 m_limit;
};

// Pictures for a flashcard, found by its question (and answer) text; always asks for 7.
class EnrichImages : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString lang READ lang WRITE setLang)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
    Q_PROPERTY(QString text2 READ text2 WRITE setText2)
    Q_PROPERTY(QString lang2 READ lang2 WRITE setLang2)
public:
    // doCall passes this constant, so the number of pictures cannot be set per command.
    static constexpr qint32 LIMIT = 7;

    Q_INVOKABLE EnrichImages() : EnrichImages(QString(), QString()) {}
    // The three defaults are null strings, not empty ones. That matters for text2 and lang2: the
    // API implementation sends them only when both are non-null.
    EnrichImages(QString text, QString lang, QString imageSize = {}, QString text2 = {}, QString lang2 = {});

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString lang() const { return m_lang; }
    void setLang(const QString& lang) { m_lang = lang; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }
    QString text2() const { return m_text2; }
    // Has an effect only together with setLang2: a second text whose language is still null is
    // left out of the request.
    void setText2(const QString& text2) { m_text2 = text2; }
    QString lang2() const { return m_lang2; }
    void setLang2(const QString& lang2) { m_lang2 = lang2; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_text;
    QString m_lang;
    QString m_imageSize;
    QString m_text2;
    QString m_lang2;
};

} // namespace client
