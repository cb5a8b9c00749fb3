/*
 * Computes the rectangles of a speech input from plain numbers, working leftwards from the right
 * edge and touching no widgets.
 */
#include "app/comps/speech/SpeechInputLayout.h"

namespace app {

SpeechInputLayout::Output SpeechInputLayout::compute(const Input& in) {
    Output out;
    out.input = QRectF(0, 0, in.width, in.inputHeight);
    const qreal s = in.speech ? in.speech->width() : 0;
    // With W = 400, R = 0, L = 20 and a speech button 40 wide, edge is 400 - 10 - 40 = 350. Two
    // extra buttons 30 wide start at 320 and 280, leaving L / 2 = 10 between them.
    const qreal edge = in.width - in.paddingRight - in.inputPaddingLeft / 2 - s;
    auto place = [&](qreal x, QSizeF size) { return QRectF(QPointF(x, (in.inputHeight - size.height()) / 2), size); };
    if (in.speech)
        out.speech = place(edge, *in.speech);
    if (in.first && in.second) {
        out.second = place(edge - in.second->width(), *in.second);
        out.first = place(in.width - in.paddingRight - in.inputPaddingLeft - s - in.second->width() - in.first->width(),
                          *in.first);
    } else if (in.first) {
        out.first = place(edge - in.first->width(), *in.first);
    }
    return out;
}

} // namespace app
