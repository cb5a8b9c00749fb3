#pragma once

#include "app/globals/QuarnContext.h"
#include "app/learning/SoundPlayer.h"
#include "app/views/MiraboViewBase.h"
#include "client/api/Credentials.h"
#include "client/api/Mirabo.h"
#include "client/api/QuarnCommand.h"
#include "client/event/FaultEvents.h"
#include "platform/events/EventDispatcher.h"
#include "platform/services/ServiceOwner.h"

#include <QWidget>
#include <QtTest>

#include <memory>

namespace platform::ui {
class Button;
class ViewNavigator;
} // namespace platform::ui

namespace app {
class QuizViewBase;
}

namespace testsupport {

class StandInService;

// A sound player that plays nothing.
struct SilentSoundPlayer : app::SoundPlayer {
    void play(const QByteArray&, const QString&) override {}
    void stopAll() override {}
};

// Calls the command and waits for its result (the event, cloned) or its fault (nullptr).
template <typename Event>
std::shared_ptr<Event> callAndWait(app::QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                   unsigned mode, int timeoutMs = 20000) {
    std::shared_ptr<Event> got;
    bool done = false;
    command->addCallback([&](Event& e) {
        got = std::static_pointer_cast<Event>(e.clone());
        done = true;
    });
    command->addFaultCallback([&](client::QuarnFaultEvent&) {
        done = true;
        return true;
    });
    context.call(command, mode);
    if (!QTest::qWaitFor([&done] { return done; }, timeoutMs))
        qWarning("no answer to the command within %d ms", timeoutMs);
    return got;
}

// The empty first screen of a test's navigator; the screens under test are pushed over it.
class BlankStartView : public app::MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit BlankStartView(QWidget* parent = nullptr) : app::MiraboViewBase(parent) {}
};

// One run of the client against the stand-in service: its services, a context over the real
// facade signed in as the learner, and the learning screens in a phone-sized window. With a
// player given, recordings go to it instead of the application's own.
struct LearningClient : platform::EventDispatcher {
    platform::ServiceOwner services;
    std::unique_ptr<client::Mirabo> facade = std::make_unique<client::Mirabo>();
    app::QuarnContext* context = nullptr;
    QWidget window;
    platform::ui::ViewNavigator* navigator = nullptr;

    LearningClient(const StandInService& service, const QString& storage, const QString& installation,
                   const client::Credentials& learner, std::shared_ptr<app::SoundPlayer> player = nullptr);
    ~LearningClient() override;

    template <typename Event>
    std::shared_ptr<Event> run(const std::shared_ptr<client::QuarnCommand>& command) {
        return callAndWait<Event>(*context, command, client::CallMode::REQUIRED);
    }

    app::QuizViewBase* quiz() const;
    // The quiz controls' button with that label, when it can be tapped.
    platform::ui::Button* button(const QString& label) const;

private:
    bool m_ownPlayer = false;
};

} // namespace testsupport
