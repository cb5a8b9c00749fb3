#pragma once

#include "client/api/JsonCommand.h"
#include "client/api/MiraboApi.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvent.h"
#include "client/model/ResultLists.h"

namespace testsupport {

// The folders call as a plain JSON command, for the tests of the road under the call classes.
class FoldersCall final : public client::JsonCommand {
public:
    FoldersCall()
        : JsonCommand(QMetaType::fromType<client::Folders>(), client::resultEventClass<client::GetFoldersEvent>(), {}, {},
                      client::GetFoldersEvent::GET_FOLDERS) {}

protected:
    void doCall(client::MiraboApi& api) override { api.getFolders(responder(), 0, 0, "100"); }
};

} // namespace testsupport
