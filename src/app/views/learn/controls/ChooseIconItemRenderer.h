#pragma once

#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "client/model/Flashcard.h"

#include <QMetaType>

namespace app {

// One answer row of multiple choice as the list holds it.
struct ChoiceRow {
    client::Flashcard flashcard; // its answer side is the text shown
    bool right = false;          // the flashcard on the face
    bool selected = false;
    bool marked = false;         // its YES or NO mark is in view
};

// The multiple-choice row: the answer text, wrapped over as many lines as it needs, and at the
// right edge a square mark, YES on the right answer and NO on any other, hidden until the row
// is marked. Room for the mark is kept from the start, so the text does not move when it shows.
class ChooseIconItemRenderer : public QuarnIconItemRenderer {
    Q_OBJECT
public:
    // The mark's side: 32 pixels at density 240, scaled with the density so that it stays in
    // proportion to the text on dense screens.
    static int markSize();

    explicit ChooseIconItemRenderer(QObject* parent = nullptr);

    static ChoiceRow rowOf(const QVariant& item) { return item.value<ChoiceRow>(); }
    QImage decoratorFor(const QVariant& item) const override;

    QSize measure(const QVariant& item, int width) const override;
    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;

    // Where the text and the mark go in a row of the given size.
    QRectF textRect(QSize size) const;
    QRectF markRect(QSize size) const;

private:
    QImage m_yes;
    QImage m_no;
};

} // namespace app

Q_DECLARE_METATYPE(app::ChoiceRow)
