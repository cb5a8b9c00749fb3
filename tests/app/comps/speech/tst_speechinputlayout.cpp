// The speech input's buttons inside the right edge of its text input.
#include "app/comps/speech/SpeechInputLayout.h"

#include <QtTest>

using namespace app;

// Pure geometry, without widgets. The buttons are placed from the right edge leftwards, each
// centred vertically in the input height of 40.
class TestSpeechInputLayout : public QObject {
    Q_OBJECT

    static SpeechInputLayout::Input base() {
        SpeechInputLayout::Input in;
        in.width = 400;
        in.paddingRight = 4;
        in.inputPaddingLeft = 10;
        in.inputHeight = 40;
        in.speech = QSizeF(30, 30);
        return in;
    }

private slots:
    void speechButtonAlone() {
        const auto out = SpeechInputLayout::compute(base());
        QCOMPARE(out.input, QRectF(0, 0, 400, 40));
        // The 5 pixels at the right equal half of inputPaddingLeft; the top is (40 - 30) / 2 = 5.
        QCOMPARE(out.speech.value(), QRectF(361, 5, 30, 30)); // 400 - 4 - 5 - 30
        QVERIFY(!out.first && !out.second);
    }

    void oneExtraButton() {
        auto in = base();
        in.first = QSizeF(24, 20);
        const auto out = SpeechInputLayout::compute(in);
        // Directly left of the speech button, with no gap: 361 - 24 = 337.
        QCOMPARE(out.first.value(), QRectF(337, 10, 24, 20));
    }

    void twoExtraButtonsKeepHalfAnLBetweenThem() {
        auto in = base();
        in.first = QSizeF(24, 20);
        in.second = QSizeF(26, 36);
        const auto out = SpeechInputLayout::compute(in);
        QCOMPARE(out.second.value(), QRectF(335, 2, 26, 36));
        // The second button starts at 361 - 26 = 335, so the first one is at 335 - 5 - 24 = 306.
        QCOMPARE(out.first.value(), QRectF(306, 10, 24, 20));
        // From the right: speech button, second extra button, 5 pixels, first extra button.
        QCOMPARE(out.second->left() - out.first->right(), 5.0);
        QVERIFY(out.speech->left() == out.second->right());
    }

    void noSpeechButton() {
        auto in = base();
        in.speech.reset();
        in.first = QSizeF(24, 20);
        const auto out = SpeechInputLayout::compute(in);
        QVERIFY(!out.speech);
        // Without a speech button the extra one moves into its place: 400 - 4 - 5 - 24 = 367.
        QCOMPARE(out.first.value(), QRectF(367, 10, 24, 20));
    }

    void rightPaddingCountsTheSpeechButtonAlways() {
        QCOMPARE(SpeechInputLayout::inputPaddingRight(30, 0), 30.0);
        // One button width for each extra button and one more for the speech button: 60 * (2 + 1)
        // = 180.
        QCOMPARE(SpeechInputLayout::inputPaddingRight(60, 2), 180.0);
    }
};

QTEST_GUILESS_MAIN(TestSpeechInputLayout)
#include "tst_speechinputlayout.moc"
