/*
 * Holds small helpers shared by the editing forms: toasts, the online check, fault messages, the
 * busy switch, native dialogs and a radio group. Dialogs and toasts go through the native services
 * and do nothing where there are none. A dialog first subscribes for the answer and then opens,
 * and its handle holds one pending answer at a time.
 */
#include "app/views/edit/EditParts.h"

#include "app/MiraboApp.h"
#include "app/globals/QuarnContext.h"
#include "app/native/NativeEvent.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "client/event/FaultEvents.h"

#include <QEvent>
#include <QMouseEvent>


namespace app::edit {

namespace {

// Empty by default, in which case suppressBusy() uses MiraboApp; setting an empty function
// restores that.
std::function<void(bool)>& suppressor() {
    static std::function<void(bool)> fn;
    return fn;
}

} // namespace

void toastText(const QString& text, bool longDuration) {
    if (text.isEmpty())
        return;
    if (auto* native = NativeUtilFactory::instance())
        native->toast(text, longDuration);
}

void toast(const char* key, bool longDuration) { toastText(Locale::getString(QString::fromLatin1(key)), longDuration); }

// False means the learner has already been told, so callers simply return.
bool onlineOrToast(QuarnContext& context) {
    if (context.hasNetConnection())
        return true;
    toast("offline.function_unavailable");
    return false;
}

// Picks the most specific text there is: the message for the name, then the first entry in key
// order, then the general error text. With entries for "a_lang" and "q_lang" but none for "name",
// the one for "a_lang" is shown.
void showLessonFault(const client::QuarnFaultEvent& fault) {
    if (const auto* validation = dynamic_cast<const client::ValidationFaultEvent*>(&fault)) {
        const QVariantMap& data = validation->validationFault().error_data;
        QString message = data.value(QStringLiteral("name")).toString();
        if (message.isEmpty() && !data.isEmpty())
            message = data.cbegin().value().toString(); // a refusal of another field still says why
        if (message.isEmpty())
            message = validation->fault().error_text;
        toastText(message, true);
    } else if (const auto* json = dynamic_cast<const client::JsonFaultEvent*>(&fault)) {
        toastText(json->fault().error_text, true);
    }
}

void suppressBusy(bool suppress) {
    if (suppressor())
        suppressor()(suppress);
    else
        MiraboApp::supressBusy(suppress);
}

void setBusySuppressor(std::function<void(bool)> fn) { suppressor() = std::move(fn); }

void NativeDialog::listen(Answer answer) {
    // Drops a question still waiting, so its answer function is not called for the new dialog.
    // Without native services nothing is subscribed and the answer never runs.
    m_handle.remove();
    auto* native = NativeUtilFactory::instance();
    if (!native)
        return;
    m_handle = native->addEventListener(QStringLiteral("nativeDialog"), [this, answer = std::move(answer)](platform::Event& e) {
        // Stays -1 if the event brings no usable data. Callers must expect that value besides the
        // button or row indexes.
        int index = -1;
        // The answer arrives as the native services' NativeEvent.
        if (auto* event = dynamic_cast<NativeEvent*>(&e); event && event->data().isValid())
            index = event->data().toInt();
        m_handle.remove();
        answer(index);
    });
}

void NativeDialog::alert(const QStringList& buttons, const QString& title, const QString& message, Answer answer) {
    // Subscribes before the dialog is created, so an answer cannot come too early to be heard.
    listen(std::move(answer));
    if (auto* native = NativeUtilFactory::instance())
        native->createNativeAlertDialog(buttons, title, message);
}

void NativeDialog::list(const QStringList& buttons, const QString& title, const QStringList& items, int selected,
                        Answer answer) {
    listen(std::move(answer));
    if (auto* native = NativeUtilFactory::instance())
        native->createNativeListDialog(buttons, title, items, selected);
}

void RadioGroup::add(platform::ui::ToggleButtonBase* button, const QString& value, QWidget* label) {
    m_buttons.append({button, value});
    // The new state is ignored on purpose of the group rule: tapping the selected button again
    // selects it again, so a tap cannot leave the group without a choice.
    connect(button, &platform::ui::ToggleButtonBase::changed, this, [this, button](bool) { select(button, true); });
    if (label) {
        m_labels.insert(label, button);
        // The text beside the button is tapped too, so it must take presses itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        label->installEventFilter(this);
    }
}

// The first selected button in the order of adding decides; with none selected the value is empty.
QString RadioGroup::selectedValue() const {
    for (const auto& [button, value] : m_buttons)
        if (button->isSelected())
            return value;
    return {};
}

void RadioGroup::setSelectedValue(const QString& value) {
    // A value that belongs to no button clears the whole group.
    for (const auto& [button, v] : m_buttons)
        button->setSelected(v == value);
}

void RadioGroup::select(platform::ui::ToggleButtonBase* chosen, bool byUser) {
    const QString before = selectedValue();
    for (const auto& [button, value] : m_buttons)
        button->setSelected(button == chosen);
    if (byUser && selectedValue() != before)
        emit changed(selectedValue());
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // value() gives null for an object that is not a registered label, and the event then
        // takes its normal course.
        if (auto* button = m_labels.value(watched)) {
            select(button, true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app::edit
