#pragma once

#include "client/model/Flashcard.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Component.h"

#include <functional>
#include <memory>

namespace client {
class LoadImage;
}

namespace platform::ui {
class Picture;
}

namespace app {

class Question;

// The flashcard face: the flashcard's picture in the upper half and the side in view in the
// lower half. Its state tells whether the answer is in view ("answer"), was in view before and
// the face was turned back ("question"), or has not been in view yet ("new"). Drawn by
// QuestionSkin, which also loads the pictures.
class QuestionComp : public platform::ui::Component, public platform::EventDispatcher {
    Q_OBJECT
public:
    static inline const QString FLASHCARD_CHANGED = QStringLiteral("flashcardChanged");
    static inline const QString ANSWER_CHANGED = QStringLiteral("answerchanged");
    static inline const QString STATE_NEW = QStringLiteral("new");
    static inline const QString STATE_QUESTION = QStringLiteral("question");
    static inline const QString STATE_ANSWER = QStringLiteral("answer");

    // Starts a picture download (the command carries its callback). The default answers from
    // the user's response cache when it holds the picture, else sends the command in OPTIONAL
    // mode and stores the reply there.
    using ImageLoader = std::function<void(const std::shared_ptr<client::LoadImage>& command)>;

    explicit QuestionComp(QWidget* parent = nullptr);
    ~QuestionComp() override;

    const client::Flashcard& flashcard() const { return m_flashcard; }
    // An equal flashcard changes nothing; another one is shown from its question side's state
    // "new" on (the caller sets answered to false first) and its pictures are requested.
    void setFlashcard(const client::Flashcard& flashcard);
    bool hasFlashcard() const { return m_hasFlashcard; }

    bool answered() const { return m_answered; }
    void setAnswered(bool answered);
    bool flashcardAnswered() const { return m_flashcardAnswered; }

    // Reaches the text blocks with the next flashcard.
    bool hideExample() const { return m_hideExample; }
    void setHideExample(bool hide) { m_hideExample = hide; }

    void setImageLoader(ImageLoader loader) { m_loader = std::move(loader); }
    const ImageLoader& imageLoader() const { return m_loader; }
    static ImageLoader defaultImageLoader();

    // The skin's parts.
    Question* questionBlock() const;
    Question* answerBlock() const;
    platform::ui::Picture* image() const;

protected:
    QString computeState() const override;
    std::unique_ptr<platform::ui::Skin> makeDefaultSkin() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    client::Flashcard m_flashcard;
    bool m_hasFlashcard = false;
    bool m_answered = false;
    bool m_flashcardAnswered = false;
    bool m_hideExample = false;
    ImageLoader m_loader;
    QSize m_lastSize;
};

} // namespace app
