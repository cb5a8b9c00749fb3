#pragma once

#include "app/comps/validator/Validators.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/edit/EditParts.h"
#include "client/api/QuarnCommand.h"
#include "client/model/Suggestions.h"

#include <QImage>

#include <optional>

namespace platform::ui {
class Button;
class Group;
class Label;
class Picture;
} // namespace platform::ui

namespace app {

class SpeechInput;
class ValidationLabel;

// The flashcard form: adds flashcards to an own lesson one after another, or changes or deletes
// one. While the learner types, the service translates one side into the other; on request it
// offers completions, translations and pictures. A lesson that exists only on the device is
// created on the service at the first save.
class AddQuizView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit AddQuizView(QWidget* parent = nullptr);
    ~AddQuizView() override;

    QVariant createReturnObject() override;

    // The parts, for tests and the tour.
    SpeechInput* question() const { return m_question; }
    SpeechInput* answer() const { return m_answer; }
    platform::ui::Button* questionBulb() const;
    platform::ui::Button* answerBulb() const;
    platform::ui::Picture* image() const { return m_image; }
    platform::ui::Button* pictureButton() const { return m_pictureButton; }
    platform::ui::Button* saveButton() const { return m_saveButton; }
    platform::ui::Button* nextButton() const { return m_nextButton; }
    platform::ui::Button* deleteButton() const { return m_deleteButton; }
    platform::ui::Label* header() const { return m_header; }
    ValidationLabel* questionMessage() const { return m_questionMessage; }
    ValidationLabel* answerMessage() const { return m_answerMessage; }
    bool isEditMode() const;
    bool pictureShown() const;
    std::optional<client::ImageUrl> currentImage() const { return m_currentImage; }
    const std::optional<QList<client::ImageUrl>>& allImages() const { return m_allImages; }
    std::shared_ptr<AddSetViewData> viewData() const { return m_data; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void setBulbState();
    void onQuestionEdited();
    void onAnswerEdited();
    void translateInto(bool intoAnswer);
    void askTranslations();
    void askCompletions();
    void onPictureTap();
    void askImages();
    void onImages(const QList<client::ImageUrl>& images);
    void loadEntry(const client::ImageUrl& entry, unsigned mode);
    void onPictureArrived(const QString& link, const QImage& picture);
    void enterNoPicture();
    void save(bool next);
    void addFlashcard(bool next, bool afterNewLesson);
    void leave();
    void writeThenLeave(const std::shared_ptr<client::QuarnCommand>& command);
    void clearForm();
    void deleteFlashcard();
    bool validate();
    QString storedPicture() const;
    QString questionText() const;
    QString answerText() const;

    std::shared_ptr<AddSetViewData> m_data;
    bool m_opened = false;
    bool m_left = false;
    bool m_writing = false; // a change is on its way; the form leaves when it has arrived

    platform::ui::Label* m_header = nullptr;
    platform::ui::Group* m_inputs = nullptr;
    SpeechInput* m_question = nullptr;
    SpeechInput* m_answer = nullptr;
    ValidationLabel* m_questionMessage = nullptr;
    ValidationLabel* m_answerMessage = nullptr;
    platform::ui::Picture* m_image = nullptr;
    platform::ui::Button* m_pictureButton = nullptr;
    platform::ui::Button* m_saveButton = nullptr;
    platform::ui::Button* m_nextButton = nullptr;
    platform::ui::Button* m_deleteButton = nullptr;
    LocalizedStringValidator m_questionValidator;
    LocalizedStringValidator m_answerValidator;

    QString m_lastAutomaticTo;
    QString m_lastAutomaticFrom;
    std::optional<QList<client::ImageUrl>> m_allImages;
    std::optional<client::ImageUrl> m_currentImage;
    QString m_fromImage;
    bool m_cannotGoBack = false;
    QStringList m_completions;
    QStringList m_translations;
    edit::NativeDialog m_dialog;
};

} // namespace app
