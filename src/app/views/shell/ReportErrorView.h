#pragma once

#include "app/views/MiraboViewBase.h"

class QLabel;

namespace platform::ui {
class Button;
}

namespace app {

class QuarnTextArea;
class QuarnTextInput;

// The user's report to the learning service: about the application (a subject and a text, with
// the settings and the recent log lines added), or, with a flashcard's id as the navigation data,
// about that flashcard (a text only). The report waits in the postponed queue while the service
// cannot be reached; the screen thanks the user and goes back at once.
class ReportErrorView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ReportErrorView(QWidget* parent = nullptr);

    // The flashcard reported on; 0 for a report about the application.
    quint32 flashcardId() const;
    // The text of an application report: subject, " ### ", text, "\n", the settings dump, "\n",
    // the log buffer.
    static QString reportText(const QString& subject, const QString& text, const QString& settingsDump,
                              const QString& logBuffer);
    // The recent log lines of the application's categories (the log buffer, when one is set up).
    static QString logBuffer();

    void send();

    QuarnTextInput* labelInput() const { return m_subject; }
    QuarnTextArea* textArea() const { return m_text; }
    platform::ui::Button* sendButton() const { return m_send; }

protected:
    void activated() override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_info;
    QuarnTextInput* m_subject;
    QuarnTextArea* m_text;
    platform::ui::Button* m_send;
};

} // namespace app
