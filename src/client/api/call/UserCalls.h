/*
 * Commands that list users, load one user, complete a search text and search for lessons. The list
 * commands take limit and offset from their base classes, and the others keep their own values.
 * The argument-free constructors let the meta-object system create a command whose properties are
 * set before it runs.
 */
#pragma once

#include "client/api/call/AbstractGetList.h"

// Users and search.

namespace client {

class GetUsers final : public AbstractGetList {
    Q_OBJECT
public:
    // Limit 0 is still sent: the API implementation leaves out null texts but not zero numbers.
    Q_INVOKABLE GetUsers() : GetUsers(0) {}
    explicit GetUsers(quint32 limit, quint32 offset = 0);

protected:
    void doCall(MiraboApi& api) override;
};

class GetUserWithDetails final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
public:
    // Id 0 is only a starting value; setId has to give the real one before the call goes out.
    Q_INVOKABLE GetUserWithDetails() : GetUserWithDetails(0) {}
    explicit GetUserWithDetails(quint32 id);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
};

// Completions of a search text, as a list of texts.
class GetSearchSuggestions final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery)
    Q_PROPERTY(quint32 limit READ limit WRITE setLimit)
public:
    Q_INVOKABLE GetSearchSuggestions() : GetSearchSuggestions(QString()) {}
    explicit GetSearchSuggestions(QString query, quint32 limit = 0);

    QString query() const { return m_query; }
    void setQuery(const QString& query) { m_query = query; }
    quint32 limit() const { return m_limit; }
    void setLimit(quint32 limit) { m_limit = limit; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_query;
    quint32 m_limit;
};

// Lessons by search text or tag, in a GetSetsEvent of type "getSets".
class GetSets final : public GetSetsBase {
    Q_OBJECT
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    Q_INVOKABLE GetSets() : GetSets(QString()) {}
    // A default search asks for the first 20 lessons with picture size "180"; a null query or tag
    // is left out of the request.
    explicit GetSets(QString query, QString tag = {}, quint32 limit = 20, quint32 offset = 0,
                     QString imageSize = QStringLiteral("180"));

    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_imageSize;
};

} // namespace client
