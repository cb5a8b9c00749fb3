#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/ui/Button.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace client {
class QuarnFaultEvent;
}

namespace app {

class QuarnContext;

namespace edit {

// A short (or long) toast of the text of a key.
void toast(const char* key, bool longDuration = false);
void toastText(const QString& text, bool longDuration = false);

// Online: true. Offline: the toast that the function is not available, and false, so that the form
// keeps what the learner typed and sends nothing.
bool onlineOrToast(QuarnContext& context);

// A fault of creating or changing a lesson: the long toast of the name's validation message, or of
// the service's message; nothing for a transport failure.
void showLessonFault(const client::QuarnFaultEvent& fault);

// Turns the application's busy state off for the length of a job that shows its own progress
// (MiraboApp::supressBusy; tests put a recorder in its place).
void suppressBusy(bool suppress);
void setBusySuppressor(std::function<void(bool)> suppressor);

// One native pop-up with its answer: the pressed button or the list entry selected when it
// closes (-1 for none). The listener goes when the answer has come (or with this object).
class NativeDialog {
public:
    using Answer = std::function<void(int index)>;
    NativeDialog() = default;
    NativeDialog(const NativeDialog&) = delete;
    NativeDialog& operator=(const NativeDialog&) = delete;

    void alert(const QStringList& buttons, const QString& title, const QString& message, Answer answer);
    void list(const QStringList& buttons, const QString& title, const QStringList& items, int selected,
              Answer answer);
    bool isOpen() const { return m_handle.isActive(); }

private:
    void listen(Answer answer);
    platform::ListenerHandle m_handle;
};

// Two buttons of which exactly one or none is selected; a tap on the text beside a button selects
// it too.
class RadioGroup : public QObject {
    Q_OBJECT
public:
    explicit RadioGroup(QObject* parent = nullptr) : QObject(parent) {}
    void add(platform::ui::ToggleButtonBase* button, const QString& value, QWidget* label = nullptr);
    // Empty when none is selected.
    QString selectedValue() const;
    void setSelectedValue(const QString& value);

signals:
    void changed(const QString& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(platform::ui::ToggleButtonBase* button, bool byUser);
    QList<QPair<platform::ui::ToggleButtonBase*, QString>> m_buttons;
    QHash<QObject*, platform::ui::ToggleButtonBase*> m_labels;
};

} // namespace edit
} // namespace app
