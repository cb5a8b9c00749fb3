#pragma once

#include "client/api/JsonCommand.h"

namespace client {

// The base of the list calls: a page of results from offset, at most limit of them (0: as many
// as the service gives).
class AbstractGetList : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 limit READ limit WRITE setLimit)
    Q_PROPERTY(quint32 offset READ offset WRITE setOffset)
public:
    quint32 limit() const { return m_limit; }
    void setLimit(quint32 limit) { m_limit = limit; }
    quint32 offset() const { return m_offset; }
    void setOffset(quint32 offset) { m_offset = offset; }

protected:
    AbstractGetList(QMetaType resultDataType, const ResultEventClass& resultEvent, quint32 limit = 0,
                    quint32 offset = 0, std::shared_ptr<const IReviver> reviver = {},
                    std::shared_ptr<const ITransformer> transformer = {}, QString resultEventType = {});

private:
    quint32 m_limit;
    quint32 m_offset;
};

// The base of the lesson searches: Sets in a GetSetsEvent, "private" read as isPrivate.
class GetSetsBase : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery)
    Q_PROPERTY(QString tag READ tag WRITE setTag)
public:
    QString query() const { return m_query; }
    void setQuery(const QString& query) { m_query = query; }
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

protected:
    explicit GetSetsBase(QString query = {}, QString tag = {}, quint32 limit = 20, quint32 offset = 0,
                         QString resultEventType = {});

private:
    QString m_query;
    QString m_tag;
};

} // namespace client
