#include "support/LearningClient.h"

#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnSettings.h"
#include "app/views/QuarnViews.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "app/views/learn/controls/QuizControls.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewNavigator.h"
#include "support/MemorySecretStore.h"
#include "support/StandInService.h"

namespace testsupport {

using namespace app;

LearningClient::LearningClient(const StandInService& service, const QString& storage, const QString& installation,
                               const client::Credentials& learner, std::shared_ptr<SoundPlayer> player)
    : navigator(new platform::ui::ViewNavigator(&window)), m_ownPlayer(player != nullptr) {
    platform::setStorageDirectory(storage);
    QuarnSettings::reset();
    auto made = std::make_unique<QuarnContext>(*facade, service.baseUrl(), installation,
                                               std::make_unique<CredentialsFile>(std::make_shared<MemorySecretStore>()));
    // The raw pointer is taken before the move empties `made`; ownership goes to setInstance.
    context = made.get();
    QuarnContext::setInstance(std::move(made));
    // The stored sign-in is read first, as at the start of the application.
    bool ready = false;
    context->initializeContext([&ready] { ready = true; });
    // Waiting runs the event loop, which the in-memory secret store needs to answer. A timeout
    // only warns, and the sign-in still follows.
    if (!QTest::qWaitFor([&ready] { return ready; }, 10000))
        qWarning("the context did not get ready within 10 s");
    context->logIn(learner);
    if (player)
        SoundPlayer::setInstance(std::move(player));
    registerLearnViews();
    QuarnViews::add<BlankStartView>();
    MiraboViewBase::setRootDispatcher(this);
    window.resize(480, 800);
    navigator->setGeometry(0, 0, 480, 800);
    navigator->pushView(&BlankStartView::staticMetaObject, {}, platform::ui::Transition::none());
    window.show();
}

LearningClient::~LearningClient() {
    MiraboViewBase::setRootDispatcher(nullptr);
    // Deleted by hand although the window is its parent: the window member dies after this body,
    // when context and facade are gone.
    delete navigator;
    navigator = nullptr;
    if (m_ownPlayer)
        SoundPlayer::setInstance(nullptr);
    QuarnContext::setInstance(nullptr);
    facade.reset();
    QuarnSettings::reset();
}

QuizViewBase* LearningClient::quiz() const { return qobject_cast<QuizViewBase*>(navigator->activeView()); }

platform::ui::Button* LearningClient::button(const QString& label) const {
    if (!quiz() || !quiz()->quizControls())
        return nullptr;
    // A hidden or disabled button with the same label is passed over, and the search goes on.
    for (auto* b : quiz()->quizControls()->findChildren<platform::ui::Button*>())
        if (b->text() == label && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace testsupport
