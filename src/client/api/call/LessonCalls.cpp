/*
 * Implements the commands for a lesson's details and comments and for the tag categories.
 * Constructors fix the reply type, the event class and any JSON preparation; doCall then passes
 * the responder and the current parameters to MiraboApi.
 */
#include "client/api/call/LessonCalls.h"

#include "client/api/MiraboApi.h"
#include "client/api/internal/JSONUtil.h"
#include "client/event/AddEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/model/SmallResults.h"
#include "client/model/Tag.h"

namespace client {

GetSetWithDetails::GetSetWithDetails(quint32 id, QString imageSize)
    : JsonCommand(QMetaType::fromType<SetWithDetails>(), resultEventClass<GetSetWithDetailsEvent>(),
                  JSONUtil::ONE_ANSWER_SET(), JSONUtil::SET_WITH_DETAILS()),
      m_id(id), m_imageSize(std::move(imageSize)) {}

void GetSetWithDetails::doCall(MiraboApi& api) { api.getSetDetails(responder(), m_id, m_imageSize); }

// Only the paging values go to the base class, which keeps them; doCall reads them back through
// limit() and offset(). Comments need no JSON helper, unlike the lesson itself.
GetSetComments::GetSetComments(quint32 id, quint32 limit, quint32 offset)
    : AbstractGetList(QMetaType::fromType<Comments>(), resultEventClass<GetSetCommentsEvent>(), limit, offset),
      m_id(id) {}

void GetSetComments::doCall(MiraboApi& api) { api.getSetComments(responder(), m_id, limit(), offset()); }

AddSetComment::AddSetComment(quint32 setId, QString comment)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddSetCommentEvent>()), m_setId(setId),
      m_comment(std::move(comment)) {}

void AddSetComment::doCall(MiraboApi& api) { api.addSetComment(responder(), m_setId, m_comment); }

// The empty third argument fills the place where GetSetWithDetails passes ONE_ANSWER_SET, so that
// CATEGORIES lands in the transformer's place.
GetCategories::GetCategories()
    : JsonCommand(QMetaType::fromType<Categories>(), resultEventClass<GetCategoriesEvent>(), {},
                  JSONUtil::CATEGORIES()) {}

QString GetCategories::encapsulate(const QString& text) {
    // Uses the same transformer as the constructor, so both wrap alike: [] becomes
    // {"categories":[]}. It works on bytes, hence the UTF-8 conversion both ways.
    return QString::fromUtf8(JSONUtil::CATEGORIES()->transform(text.toUtf8()));
}

void GetCategories::doCall(MiraboApi& api) { api.getCategories(responder()); }

} // namespace client
