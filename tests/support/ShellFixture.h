#pragma once

#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/NativeUtilService.h"
#include "platform/services/ServiceOwner.h"
#include "platform/store/StorageLocation.h"
#include "support/MemorySecretStore.h"
#include "support/RecordingFacade.h"
#include "support/RecordingNativeUtil.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The shell's services over a fresh private storage folder: a context over a recording facade, a
// recording native service and a secret store in memory. The monitor is never started; tests set
// its state and send its events themselves. Every service the test touches lives in the fixture's
// own service owner and goes with it, before the facade and the folder it used.
struct ShellFixture {
    QTemporaryDir dir;
    std::shared_ptr<RecordingFacade> facade = std::make_shared<RecordingFacade>();
    std::shared_ptr<RecordingNativeUtil> native = std::make_shared<RecordingNativeUtil>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    app::QuarnContext* context = nullptr;
    platform::ServiceOwner services; // last: destroyed first

    ShellFixture() {
        platform::setStorageDirectory(dir.path());
        app::NativeUtilFactory::setInstance(native);
        makeContext();
    }

    // A new context over the same facade and storage, as after a restart of the application.
    app::QuarnContext& makeContext() {
        app::QuarnContext::setInstance(nullptr);
        auto made = std::make_unique<app::QuarnContext>(*facade, QStringLiteral("https://127.0.0.1:9"),
                                                        QStringLiteral("gtestdevice"),
                                                        std::make_unique<app::CredentialsFile>(secrets));
        context = made.get();
        app::QuarnContext::setInstance(std::move(made));
        return *context;
    }

    QString path(const QString& relative) const { return platform::storagePath(relative); }
};

} // namespace testsupport
