#pragma once

#include "client/model/Flashcard.h"

#include <QTextLayout>

#include <array>
#include <memory>
#include <QWidget>

namespace app {

// Draws one side of a flashcard as three centred paragraphs: the text (bold), the hint (small,
// light grey) and the first example (three quarters of the size). Texts go in as plain text.
// Its height follows its width: the preferred height is that of the wrapped paragraphs. The
// paragraphs are laid out when first needed (measured or painted), so a side out of view costs
// nothing until it shows.
class Question : public QWidget {
    Q_OBJECT
public:
    explicit Question(QWidget* parent = nullptr);

    // The side shown; an absent value gives an empty paragraph. Examples stay hidden when
    // hideExample was set before this call.
    void setQuestion(const client::Question& side);
    const client::Question& question() const { return m_side; }
    // Takes effect at the next setQuestion.
    void setHideExample(bool hide) { m_hideExample = hide; }
    bool hideExample() const { return m_hideExample; }

    // The base size, 32 pixels at density 240.
    qreal baseFontSize() const { return m_fontSize; }
    // The three paragraphs as shown now.
    QStringList paragraphs() const;

    int preferredHeight(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return preferredHeight(width); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The preferred height changed (new text, or wrapped at a new width).
    void preferredHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build() const;
    // Breaks the paragraphs into lines at the width; gives their height.
    qreal layOut(int width) const;

    client::Question m_side;
    bool m_hideExample = false;
    bool m_sideHidesExample = false; // hideExample as it was when the side came
    mutable bool m_built = false;
    qreal m_fontSize;
    struct Paragraph {
        QString text;
        QColor colour;
        std::unique_ptr<QTextLayout> layout;
    };
    mutable std::array<Paragraph, 3> m_paragraphs;
    mutable int m_laidOutWidth = -1;
    mutable qreal m_height = 0;
};

} // namespace app
