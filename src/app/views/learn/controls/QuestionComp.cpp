/*
 * Keeps the flashcard in view and whether its answer shows, and leaves the drawing to its skin,
 * which learns of changes through the state and FLASHCARD_CHANGED. The setters store their values
 * before they invalidate or dispatch, so whoever reacts reads the new ones. The text blocks and
 * the picture belong to the skin, so their accessors give null while the skin is not a
 * QuestionSkin.
 */
#include "app/views/learn/controls/QuestionComp.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/views/learn/controls/QuestionSkin.h"
#include "client/api/call/LoadImage.h"

#include <QResizeEvent>

namespace app {

QuestionComp::QuestionComp(QWidget* parent) : Component(parent), m_loader(defaultImageLoader()) {
    auto& skins = platform::ui::SkinRegistry::instance();
    if (!skins.contains(QStringLiteral("QuestionSkin")))
        skins.add<QuestionSkin>(QStringLiteral("QuestionSkin"));
    setStyle(QStringLiteral("skinClass"), QStringLiteral("QuestionSkin"));
}

QuestionComp::~QuestionComp() = default;

QuestionComp::ImageLoader QuestionComp::defaultImageLoader() {
    return [](const std::shared_ptr<client::LoadImage>& command) {
        ContextUtils::fromCacheOrCallAndStore(QuarnContext::instance(), command, client::CallMode::OPTIONAL);
    };
}

void QuestionComp::setFlashcard(const client::Flashcard& flashcard) {
    if (m_hasFlashcard && flashcard == m_flashcard)
        return;
    m_flashcard = flashcard;
    m_hasFlashcard = true;
    // m_answered is left alone: if it is still true, the state stays "answer" and the new
    // flashcard opens on its answer.
    m_flashcardAnswered = false;
    invalidateState();
    dispatchEvent(std::make_shared<platform::Event>(FLASHCARD_CHANGED));
}

void QuestionComp::setAnswered(bool answered) {
    if (answered == m_answered)
        return;
    m_answered = answered;
    // Turning back does not clear this, which is what tells "question" from "new":
    // setAnswered(true) and then setAnswered(false) lead from "new" over "answer" to "question".
    if (answered)
        m_flashcardAnswered = true;
    invalidateState();
    invalidateSkin();
    dispatchEvent(std::make_shared<platform::Event>(ANSWER_CHANGED));
}

QString QuestionComp::computeState() const {
    if (m_answered)
        return STATE_ANSWER;
    return m_flashcardAnswered ? STATE_QUESTION : STATE_NEW;
}

std::unique_ptr<platform::ui::Skin> QuestionComp::makeDefaultSkin() const { return std::make_unique<QuestionSkin>(); }

Question* QuestionComp::questionBlock() const {
    auto* s = dynamic_cast<QuestionSkin*>(skin());
    return s ? s->question() : nullptr;
}

Question* QuestionComp::answerBlock() const {
    auto* s = dynamic_cast<QuestionSkin*>(skin());
    return s ? s->answer() : nullptr;
}

platform::ui::Picture* QuestionComp::image() const {
    auto* s = dynamic_cast<QuestionSkin*>(skin());
    return s ? s->image() : nullptr;
}

void QuestionComp::resizeEvent(QResizeEvent* event) {
    // A layout pass that hands out no room leaves the face as it was.
    if (event->size().width() + event->size().height() <= 0 && m_lastSize.isValid()) {
        resize(m_lastSize);
        return;
    }
    m_lastSize = event->size();
    Component::resizeEvent(event);
}

} // namespace app
