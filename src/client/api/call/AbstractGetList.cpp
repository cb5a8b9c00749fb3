/*
 * Constructs the two list bases, which keep the paging values and search texts and pass the result
 * type, event class, reviver and transformer up to JsonCommand. Sending is left to subclasses,
 * which read limit() and offset() in doCall as GetPackages does.
 */
#include "client/api/call/AbstractGetList.h"

#include "client/api/internal/JSONUtil.h"
#include "client/event/PageEvents.h"
#include "client/model/ResultLists.h"

namespace client {

AbstractGetList::AbstractGetList(QMetaType resultDataType, const ResultEventClass& resultEvent, quint32 limit,
                                 quint32 offset, std::shared_ptr<const IReviver> reviver,
                                 std::shared_ptr<const ITransformer> transformer, QString resultEventType)
    : JsonCommand(resultDataType, resultEvent, std::move(reviver), std::move(transformer), std::move(resultEventType)),
      m_limit(limit), m_offset(offset) {}

// The {} is the null reviver; it must stay so that PRIVATE_FILTER lands in the transformer's
// place.
GetSetsBase::GetSetsBase(QString query, QString tag, quint32 limit, quint32 offset, QString resultEventType)
    : AbstractGetList(QMetaType::fromType<Sets>(), resultEventClass<GetSetsEvent>(), limit, offset, {},
                      JSONUtil::PRIVATE_FILTER(), std::move(resultEventType)),
      m_query(std::move(query)), m_tag(std::move(tag)) {}

} // namespace client
