#pragma once

#include "app/comps/FormInputs.h"
#include "client/event/FaultEvents.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

#include <QHash>
#include <QString>

namespace app {

class QuarnContext;

// A label that reads as a link and reports a tap.
class LinkLabel : public platform::ui::Label {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text = {}, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// A validation message that wraps over as many lines as it needs, so that a long message of the
// service is read whole rather than cut.
class WrappingValidationLabel : public ValidationLabel {
    Q_OBJECT
public:
    explicit WrappingValidationLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One input of a form: its caption above it and its message below.
struct FormField {
    platform::ui::Label* caption = nullptr;
    QuarnTextInput* input = nullptr;
    WrappingValidationLabel* message = nullptr;

    // Adds the three parts to the group.
    static FormField make(platform::ui::Group& into, const QString& captionKey, QWidget* owner);
    // The message shown below the input; empty hides it.
    void setError(const QString& text) const;
    QString error() const;
};

// What the account screens do with the faults of their requests.
struct AccountFaults {
    // The message of a fault for the learner: for a validation fault the first message of its
    // field data (empty when it names none), otherwise the fault's text.
    static QString messageOf(const client::JsonFaultEvent& event);

    // Hands a fault the screen does not show on its form to the listeners of every command's
    // faults, so that it is shown the way any unhandled fault is (the long toast for an obsolete
    // client, the connection message while online for a failed transport).
    static void passOn(QuarnContext& context, const client::QuarnFaultEvent& event);

    // The platform the learner runs, as the service records it with a new account: the runtime's
    // version, a blank, the operating system's name and version.
    static QString platformVersion();
};

} // namespace app
