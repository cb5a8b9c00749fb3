/*
 * Builds a form with a hint, a subject, a text area and a send button, and turns it into one of
 * two service calls. The navigation data decides which: showEvent shapes the form by flashcardId,
 * and send asks flashcardId again. An application report joins the typed texts with
 * SettingsView::toString and logBuffer, while a flashcard report carries just the id and the text.
 * Both calls are postponable and get no callback here, so the screen thanks the user and pops
 * without waiting for an answer.
 */
#include "app/views/shell/ReportErrorView.h"

#include "app/comps/Content.h"
#include "app/comps/FormInputs.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/views/shell/SettingsView.h"
#include "app/views/shell/ShellLooks.h"
#include "client/api/CallMode.h"
#include "client/api/call/ReportCalls.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app {

ReportErrorView::ReportErrorView(QWidget* parent) : MiraboViewBase(parent) {
    setTitle(Locale::getString(QStringLiteral("report")));
    setActionBarVisible(true);
    setActionContent(new ActionContent);
    auto* layout = new QVBoxLayout(this);
    const int pad = shell::scaled(24);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(shell::scaled(16));
    // The hint starts empty because its wording depends on the navigation data, which showEvent
    // reads.
    m_info = shell::textLabel(QString(), QStringLiteral("shellHint"), this);
    m_info->setObjectName(QStringLiteral("info"));
    layout->addWidget(m_info);
    m_subject = new QuarnTextInput(this);
    m_subject->setObjectName(QStringLiteral("labelInput"));
    m_subject->setPrompt(Locale::getString(QStringLiteral("report_subject")));
    layout->addWidget(m_subject);
    m_text = new QuarnTextArea(this);
    m_text->setObjectName(QStringLiteral("textArea"));
    m_text->setPrompt(Locale::getString(QStringLiteral("report_text")));
    layout->addWidget(m_text, 1);
    m_send = shell::actionButton(Locale::getString(QStringLiteral("report_send")), this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    layout->addWidget(m_send);
    connect(m_send, &platform::ui::Button::clicked, this, &ReportErrorView::send);
}

quint32 ReportErrorView::flashcardId() const {
    bool ok = false;
    // Data that is missing or no number, such as "abc", clears ok and gives 0, which selects the
    // application report; a text "42" gives 42.
    const uint id = data().toUInt(&ok);
    return ok ? id : 0;
}

QString ReportErrorView::reportText(const QString& subject, const QString& text, const QString& settingsDump,
                                    const QString& logBuffer) {
    // A dump from SettingsView::toString already ends each row with a line break, so the one added
    // here leaves a blank line before the log: "a true\n" and "x" become "a true\n\nx".
    return subject + QStringLiteral(" ### ") + text + u'\n' + settingsDump + u'\n' + logBuffer;
}

QString ReportErrorView::logBuffer() {
    // The cast gives null for other kinds of target, so the first buffering target in the list
    // supplies the text.
    for (const auto& target : platform::Log::targets())
        if (auto buffer = std::dynamic_pointer_cast<BufferLoggingTarget>(target))
            return buffer->log();
    return {};
}

void ReportErrorView::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    // A flashcard report has no subject, and the subject takes no room then.
    const bool flashcard = flashcardId() != 0;
    m_subject->setVisible(!flashcard);
    m_info->setText(Locale::getString(flashcard ? QStringLiteral("report_flashcard_info")
                                                : QStringLiteral("report_info")));
}

void ReportErrorView::activated() {
    MiraboViewBase::activated();
    // The area is asked first and its inner editor, when there is one, second, so the later
    // request decides where the focus ends.
    m_text->setFocus();
    if (QWidget* editor = m_text->editor())
        editor->setFocus();
}

void ReportErrorView::send() {
    if (const quint32 id = flashcardId())
        call(std::make_shared<client::ReportFlashcard>(id, m_text->text()), client::CallMode::POSTPONABLE);
    else
        call(std::make_shared<client::ReportError>(reportText(m_subject->text(), m_text->text(), SettingsView::toString(),
                                                              logBuffer()),
                                                   client::ReportError::TYPE_USER),
             client::CallMode::POSTPONABLE);
    // The wording follows the connection at this moment, not the outcome of the call. Without a
    // native service the toast is left out, and the screen still goes back.
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(context().hasNetConnection() ? QStringLiteral("thanks")
                                                                     : QStringLiteral("thanks_offline")));
    navigate(QString(), {}, NavigatorAction::POP);
}

} // namespace app
