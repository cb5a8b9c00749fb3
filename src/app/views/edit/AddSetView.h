#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/edit/EditParts.h"

#include <QTimer>

#include <optional>

namespace platform::ui {
class Button;
class CheckBox;
class Label;
class Picture;
} // namespace platform::ui

namespace client {
struct RecognizedImage;
}

namespace app {

class Camera;
class Progress;
class SpeechButton;
class SpeechInput;

// The lesson form: a new lesson's name, languages and visibility, or the header of an own lesson.
// The typing road hands a lesson that exists only on the device to the flashcard form; dictation
// and a photo of printed text make the lesson with its flashcards at once.
class AddSetView : public MiraboViewBase {
    Q_OBJECT
public:
    // Per-user values: the help of dictation and of the camera is not shown again.
    static inline const QString CREATE_SPEECH = QStringLiteral("create_speech");
    static inline const QString CREATE_CAMERA = QStringLiteral("create_camera");
    static constexpr unsigned CAMERA_QUALITY = 20;

    Q_INVOKABLE explicit AddSetView(QWidget* parent = nullptr);
    ~AddSetView() override;

    // The process-wide language list (codes, names, flag links), empty until it has been loaded.
    static const QStringList& choicesLang();
    static const QStringList& choicesString();
    static const QStringList& choicesLink();
    static void forgetLanguages();
    // The camera shared by every form.
    static Camera& camera();

    // The parts and state, for tests and the tour.
    platform::ui::Label* viewLabel() const { return m_viewLabel; }
    SpeechInput* setName() const { return m_setName; }
    platform::ui::Picture* fromImg() const { return m_fromImg; }
    platform::ui::Picture* toImg() const { return m_toImg; }
    platform::ui::CheckBox* pubButton() const { return m_pubButton; }
    platform::ui::CheckBox* privButton() const { return m_privButton; }
    platform::ui::Label* pubLabel() const { return m_pubLabel; }
    platform::ui::Label* privLabel() const { return m_privLabel; }
    platform::ui::Button* nextButton() const { return m_nextButton; }
    platform::ui::Button* deleteButton() const { return m_deleteButton; }
    SpeechButton* speechButton() const { return m_speechButton; }
    platform::ui::Button* ocrButton() const { return m_ocrButton; }
    platform::ui::Button* imageButton() const { return m_imageButton; }
    QString from() const { return m_from; }
    QString to() const { return m_to; }
    bool isPrivateSelected() const;
    bool isEditForm() const { return m_set && m_set->id > 0; }
    const std::optional<client::Set>& lesson() const { return m_set; }
    bool jobRunning() const { return m_jobRunning; }
    qint32 jobId() const { return m_jobId; }
    const QTimer& pollTimer() const { return m_pollTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    // The form keeps the window portrait while it is active.
    void activated() override;
    void deactivated() override;
    void returned(const QVariant& object) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void takeReturned(const QVariant& object);
    void fill();
    void layoutRoads();
    void loadLanguages();
    void showFlags();
    void showFlag(platform::ui::Picture* picture, platform::ui::Label* name, const QString& code);
    void chooseLanguage(bool question);
    void onNext();
    void goOn();
    void onDelete();
    void onSpeech();
    void onDictated(const QString& text);
    void onPhoto(bool fromCamera);
    void startPhoto(bool fromCamera);
    void onPicture(const QByteArray& jpeg);
    void onStatus(quint64 job, const client::RecognizedImage& status);
    void poll(quint64 job);
    void endJob();
    client::Set typedLesson() const;

    std::optional<client::Set> m_set;
    QString m_from = QStringLiteral("pl");
    QString m_to = QStringLiteral("en");
    bool m_opened = false;

    platform::ui::Label* m_viewLabel = nullptr;
    SpeechInput* m_setName = nullptr;
    platform::ui::Picture* m_fromImg = nullptr;
    platform::ui::Picture* m_toImg = nullptr;
    platform::ui::Label* m_fromName = nullptr;
    platform::ui::Label* m_toName = nullptr;
    platform::ui::CheckBox* m_pubButton = nullptr;
    platform::ui::CheckBox* m_privButton = nullptr;
    platform::ui::Label* m_pubLabel = nullptr;
    platform::ui::Label* m_privLabel = nullptr;
    edit::RadioGroup* m_publicBox = nullptr;
    platform::ui::Button* m_nextButton = nullptr;
    platform::ui::Button* m_deleteButton = nullptr;
    SpeechButton* m_speechButton = nullptr;
    platform::ui::Button* m_ocrButton = nullptr;
    platform::ui::Button* m_imageButton = nullptr;
    edit::NativeDialog m_dialog;

    // The recognition job: its id, the poll timer, and which job replies belong to.
    bool m_jobRunning = false;
    qint32 m_jobId = 0;
    quint64 m_job = 0;
    QTimer m_pollTimer;
    platform::ListenerHandle m_cancelHandle;
};

} // namespace app
