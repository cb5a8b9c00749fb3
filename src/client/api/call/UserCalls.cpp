/*
 * Binds the user and search commands to their reply types, result events and API methods. Paging
 * values and search texts held by the base classes are read back through their getters when doCall
 * runs.
 */
#include "client/api/call/UserCalls.h"

#include "client/api/MiraboApi.h"
#include "client/api/internal/JSONUtil.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ResultLists.h"
#include "client/model/UserWithDetails.h"

namespace client {

GetUsers::GetUsers(quint32 limit, quint32 offset)
    : AbstractGetList(QMetaType::fromType<Users>(), resultEventClass<GetUsersEvent>(), limit, offset) {}

void GetUsers::doCall(MiraboApi& api) { api.getUsers(responder(), limit(), offset()); }

// The reply carries the key "private", which the filter renames to isPrivate, the property name of
// the data model, before the record is decoded.
GetUserWithDetails::GetUserWithDetails(quint32 id)
    : JsonCommand(QMetaType::fromType<UserWithDetails>(), resultEventClass<GetUserWithDetailsEvent>(), {},
                  JSONUtil::PRIVATE_FILTER()),
      m_id(id) {}

void GetUserWithDetails::doCall(MiraboApi& api) { api.getUserWithDetails(responder(), m_id); }

// No record class is decoded here: QVariant takes the plain JSON list as it is.
GetSearchSuggestions::GetSearchSuggestions(QString query, quint32 limit)
    : JsonCommand(QMetaType::fromType<QVariant>(), resultEventClass<GetSearchSuggestionsEvent>()),
      m_query(std::move(query)), m_limit(limit) {}

void GetSearchSuggestions::doCall(MiraboApi& api) { api.getSearchSuggestions(responder(), m_query, m_limit); }

// The base class gets the event type, which marks the result as coming from this search.
GetSets::GetSets(QString query, QString tag, quint32 limit, quint32 offset, QString imageSize)
    : GetSetsBase(std::move(query), std::move(tag), limit, offset, GetSetsEvent::GET_SETS),
      m_imageSize(std::move(imageSize)) {}

void GetSets::doCall(MiraboApi& api) { api.getSets(responder(), query(), tag(), limit(), offset(), m_imageSize); }

} // namespace client
