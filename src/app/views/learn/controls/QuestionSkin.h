#pragma once

#include "app/views/learn/controls/Question.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Skin.h"

#include <QImage>
#include <QPointer>

namespace app {

// Draws the flashcard face: the picture box over the upper half (its bottom on the middle line),
// and below the middle line a vertical scroller holding the question and the answer block, of
// which only the side in view shows. Loads both pictures of a new flashcard (the question's
// first) and chooses the one shown when a picture arrives.
class QuestionSkin : public platform::ui::SkinFor<QuestionComp> {
public:
    QuestionSkin();
    ~QuestionSkin() override;

    void attached() override;
    void detached() override;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void stateChanged(const QString& from, const QString& to) override;

    // Brings the parts in line with the host: a new flashcard's texts and picture requests, the
    // block in view.
    void commit();

    Question* question() const { return m_question; }
    Question* answer() const { return m_answer; }
    platform::ui::Picture* image() const { return m_image; }
    platform::ui::Scroller* scroller() const { return m_scroller; }
    QWidget* viewportGroup() const { return m_viewport; }
    QImage questionImage() const { return m_questionImage; }
    QImage answerImage() const { return m_answerImage; }

    // The address a side's picture is loaded from: its picture, or the list-size picture when
    // the reply gave only that one; empty for none.
    static QString pictureAddress(const client::Question& side);

private:
    void requestPicture(bool questionSide);
    void pictureArrived(bool questionSide, const QString& link, const QImage& bitmap);
    void showPicture(const QImage& image);

    QPointer<platform::ui::Picture> m_image;
    QPointer<platform::ui::Scroller> m_scroller;
    QPointer<QWidget> m_viewport;
    QPointer<Question> m_question;
    QPointer<Question> m_answer;
    QImage m_questionImage;
    QImage m_answerImage;
    client::Flashcard m_committed;
    bool m_hasCommitted = false;
    bool m_committing = false;
    QString m_questionLink; // URI-encoded, as the replies name their pictures
    QString m_answerLink;
    platform::ListenerHandle m_flashcardChanged;
    // Replies of earlier skins or flashcards carry an older number and are passed over.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace app
