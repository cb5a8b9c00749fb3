/*
 * Reads and changes folders and the lessons in them. GetFolders and GetSetsInFolder choose between
 * a signed-in and an anonymous API method when they run, but keep the same result type and event,
 * so listeners need not tell the two apart. The commands that add something read an Id as the
 * answer, while those that update, reorder or delete read an EmptyObject.
 */
#include "client/api/call/FolderCalls.h"

#include "client/api/MiraboApi.h"
#include "client/api/internal/JSONUtil.h"
#include "client/event/AddEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ResultLists.h"
#include "client/model/SetsInFolder.h"
#include "client/model/SmallResults.h"

namespace client {

// The {} keeps the reviver null so that NEWCOUNT_TRANSFORMER takes the transformer's place. The
// sign-in state is the caller's statement, stored as given.
GetFolders::GetFolders(bool isLoggedIn, quint32 limit, quint32 offset, QString resultEventType, QString imageSize)
    : AbstractGetList(QMetaType::fromType<Folders>(), resultEventClass<GetFoldersEvent>(), limit, offset, {},
                      JSONUtil::NEWCOUNT_TRANSFORMER(), std::move(resultEventType)),
      m_isLoggedIn(isLoggedIn), m_imageSize(std::move(imageSize)) {}

void GetFolders::doCall(MiraboApi& api) {
    // The flag selects only the method; paging and image size are the same in both branches. It is
    // not compared with the API's own session, so a command built before a sign-in still takes the
    // anonymous branch.
    if (m_isLoggedIn)
        api.getFolders(responder(), limit(), offset(), m_imageSize);
    else
        api.getFoldersAnonymous(responder(), limit(), offset(), m_imageSize);
}

// Uses the same transformer as GetFolders, so a folder read alone is converted in the same way as
// one from the list.
GetFolderDetails::GetFolderDetails(quint32 folderId)
    : JsonCommand(QMetaType::fromType<Folder>(), resultEventClass<GetFolderDetailsEvent>(), {},
                  JSONUtil::NEWCOUNT_TRANSFORMER()),
      m_folderId(folderId) {}

void GetFolderDetails::doCall(MiraboApi& api) { api.getFolderDetails(responder(), m_folderId); }

AddFolder::AddFolder(QString name, QString description)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddFolderEvent>()), m_name(std::move(name)),
      m_description(std::move(description)) {}

void AddFolder::doCall(MiraboApi& api) { api.addFolder(responder(), m_name, m_description); }

UpdateFolder::UpdateFolder(quint32 folderId, QString folderName, QString folderDescr)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<UpdateFolderEvent>()), m_folderId(folderId),
      m_folderName(std::move(folderName)), m_folderDescr(std::move(folderDescr)) {}

// Name and description go to the API together; the command keeps no record of which of them was
// changed.
void UpdateFolder::doCall(MiraboApi& api) { api.updateFolder(responder(), m_folderId, m_folderName, m_folderDescr); }

DeleteFolder::DeleteFolder(quint32 folderId)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<DeleteFolderEvent>()), m_folderId(folderId) {}

void DeleteFolder::doCall(MiraboApi& api) { api.deleteFolder(responder(), m_folderId); }

UpdateFoldersOrder::UpdateFoldersOrder(QVariantList order)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<UpdateFoldersOrderEvent>()),
      m_order(std::move(order)) {}

// The order reaches the API exactly as set, an empty list included.
void UpdateFoldersOrder::doCall(MiraboApi& api) { api.updateFoldersOrder(responder(), m_order); }

// Built directly on JsonCommand, so it has no limit or offset: the lessons of a folder are
// requested without paging. SET_TRANSFORMER prepares the answer before it is read as SetsInFolder.
GetSetsInFolder::GetSetsInFolder(quint32 folderId, bool isLoggedIn, QString imageSize)
    : JsonCommand(QMetaType::fromType<SetsInFolder>(), resultEventClass<GetSetsInFolderEvent>(), {},
                  JSONUtil::SET_TRANSFORMER()),
      m_folderId(folderId), m_isLoggedIn(isLoggedIn), m_imageSize(std::move(imageSize)) {}

void GetSetsInFolder::doCall(MiraboApi& api) {
    // The same choice as in GetFolders, with the folder's id passed in both cases.
    if (m_isLoggedIn)
        api.getSetsInFolder(responder(), m_folderId, m_imageSize);
    else
        api.getSetsInFolderAnonymous(responder(), m_folderId, m_imageSize);
}

AddSetToFolder::AddSetToFolder(quint32 folderId, quint32 setId)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<AddSetToFolderEvent>()), m_folderId(folderId),
      m_setId(setId) {}

// Folder first, lesson second. Both are quint32, so the compiler would not notice an exchange:
// folder 3 and lesson 40 must arrive as 3, 40.
void AddSetToFolder::doCall(MiraboApi& api) { api.addSetToFolder(responder(), m_folderId, m_setId); }

// Needs both ids because it addresses the lesson's place in one folder, whereas DeleteSet names
// the lesson alone.
DeleteSetFromFolder::DeleteSetFromFolder(quint32 folderId, quint32 setId)
    : JsonCommand(QMetaType::fromType<EmptyObject>(), resultEventClass<DeleteSetFromFolderEvent>()),
      m_folderId(folderId), m_setId(setId) {}

// The same order of ids as in AddSetToFolder, and just as easy to exchange unnoticed.
void DeleteSetFromFolder::doCall(MiraboApi& api) { api.deleteSetFromFolder(responder(), m_folderId, m_setId); }

} // namespace client
