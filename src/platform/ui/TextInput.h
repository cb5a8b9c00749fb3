#pragma once

#include "platform/ui/Component.h"

class QLineEdit;
class QPlainTextEdit;

namespace platform::ui {

// A text field drawn by its skin around an editor part: one line (QLineEdit) or several
// (QPlainTextEdit). textEdited() reports the user's edits only; setText() from code reports
// nothing. States: "normal", "focused", "disabled".
class TextInput : public Component {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum class Mode { SingleLine, MultiLine };
    explicit TextInput(Mode mode = Mode::SingleLine, QWidget* parent = nullptr);
    explicit TextInput(QWidget* parent) : TextInput(Mode::SingleLine, parent) {}

    Mode mode() const { return m_mode; }
    QString text() const;
    void setText(const QString& text);
    QString prompt() const;
    void setPrompt(const QString& prompt);
    void setDisplayAsPassword(bool password);
    void setMaxChars(int max);
    void setEditable(bool editable);
    void selectAll();

    // The editor part, which the skin places; exactly one of the two is set.
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_area; }
    QWidget* editor() const;

signals:
    void textEdited(const QString& text);   // the user changed the text
    void enter();                           // the user pressed Enter in a single-line input
    void focusIn();
    void focusOut();

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    Mode m_mode;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_area = nullptr;
    bool m_settingFromCode = false;
    bool m_focused = false;
};

class TextInputSkin : public SkinFor<TextInput> {};

// A white rounded field with a "borderColor" outline ("focusColor" while focused); the editor
// sits inside paddings.
class DefaultTextInputSkin : public TextInputSkin {
public:
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& p) override;
    void attached() override;
};

} // namespace platform::ui
