// The speech input as the learner types into it: at every density the end of the text and the
// cursor stay clear of the speech and bulb buttons, which draw no face and stay inside the
// input's height; the gallery pictures of the input with both buttons, enabled and disabled.
#include "app/comps/FormInputs.h"
#include "app/comps/speech/QuarnSpeech.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/globals/QuarnIcons.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/Microphone.h"
#include "platform/ui/DeviceProfile.h"
#include "support/ShellFixture.h"
#include "SpeechFakes.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

using namespace app;
using namespace testsupport;

class TestSpeechInput : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

private slots:
    void initTestCase() {
        platform::ui::disableQtHighDpiScaling();
        registerSkins();
    }
    void init() {
        shell = std::make_unique<ShellFixture>();
        shell->context->setConfig({{QuarnSpeech::CONFIG_KEY, true}});
        Microphone::setShared(std::make_shared<FeedMicrophone>());
    }
    void cleanup() {
        Microphone::setShared(nullptr);
        shell.reset();
    }

    void textEndNeverUnderAButton_data() {
        QTest::addColumn<int>("dpi");
        for (int dpi : {160, 240, 320, 480})
            QTest::newRow(qPrintable(QString::number(dpi))) << dpi;
    }
    void textEndNeverUnderAButton() {
        QFETCH(int, dpi);
        platform::ui::Density::Override density(dpi);
        QWidget window;
        const int width = 300 * dpi / 160;
        QPixmap bulb = QPixmap::fromImage(QuarnIcons::instance().BULB_GRAY);
        bulb.setDevicePixelRatio(1);
        auto* input = new SpeechInput(&window, bulb);
        input->setGeometry(0, 0, width, input->sizeHint().height());
        window.resize(width, input->height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(input->speechButton());
        QVERIFY(input->button());

        const int h = input->textInput()->height();
        int leftmost = width;
        for (QWidget* button : {static_cast<QWidget*>(input->speechButton()), static_cast<QWidget*>(input->button())}) {
            QVERIFY2(button->geometry().top() >= 0 && button->geometry().bottom() < h,
                     qPrintable(QStringLiteral("button %1 in an input %2 high").arg(QDebug::toString(button->geometry())).arg(h)));
            leftmost = std::min(leftmost, button->geometry().left());
        }

        // The learner taps the input's text and types past its end.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20 * dpi / 160, h / 2));
        QLineEdit* line = input->textInput()->lineEdit();
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a rather long answer that runs past the end WWWW"));
        QCOMPARE(input->textInput()->text().right(4), QStringLiteral("WWWW"));
        QImage picture = window.grab().toImage(); // as drawn: the line has scrolled to its cursor
        const QRect editor(line->mapTo(input, QPoint(0, 0)), line->size());
        const int cursorRight = line->mapTo(input, line->inputMethodQuery(Qt::ImCursorRectangle).toRect().topRight()).x();
        QVERIFY2(editor.right() < leftmost, qPrintable(QStringLiteral("text to %1, buttons from %2").arg(editor.right()).arg(leftmost)));
        QVERIFY2(cursorRight < leftmost, qPrintable(QStringLiteral("cursor at %1, buttons from %2").arg(cursorRight).arg(leftmost)));

        // No grey face behind the icons: a button's corners show what the input shows without it.
        input->speechButton()->hide();
        input->button()->hide();
        const QImage bare = window.grab().toImage();
        input->speechButton()->show();
        input->button()->show();
        for (QWidget* button : {static_cast<QWidget*>(input->speechButton()), static_cast<QWidget*>(input->button())}) {
            const QRect r = button->geometry().adjusted(1, 1, -1, -1);
            for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                QCOMPARE(picture.pixelColor(corner), bare.pixelColor(corner));
        }
        const QString dir = QDir::current().filePath(QStringLiteral("gallery/speechinput"));
        QDir().mkpath(dir);
        picture.save(QStringLiteral("%1/typed_%2.png").arg(dir).arg(dpi));
        input->setInputEnabled(false);
        window.grab().save(QStringLiteral("%1/disabled_%2.png").arg(dir).arg(dpi));
    }
};

QTEST_MAIN(TestSpeechInput)
#include "tst_speechinput.moc"
