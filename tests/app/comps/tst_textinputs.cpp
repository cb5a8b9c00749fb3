// The form inputs as the learner sees them: a multi-line input (the error report's message) shows
// the kit's scroll bar rather than a desktop bar with arrows, and a disabled input dims its text as
// well as its frame. Gallery pictures at two densities.
#include "app/comps/FormInputs.h"
#include "app/skins/RegisterSkins.h"
#include "app/skins/ScrollerSkins.h"
#include "platform/ui/DeviceProfile.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

using namespace app;

namespace {

QString galleryDir() {
    const QString dir = QDir::current().filePath(QStringLiteral("gallery/inputs"));
    QDir().mkpath(dir);
    return dir;
}

// The darkest grey in a picture: where text was drawn.
int darkest(const QImage& image) {
    int low = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            low = std::min(low, qGray(image.pixel(x, y)));
    return low;
}

} // namespace

class TestTextInputs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        platform::ui::disableQtHighDpiScaling();
        registerSkins();
    }

    void densities_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("160") << 160;
        QTest::newRow("320") << 320;
    }

    void multilineInputShowsTheKitsScrollBar_data() { densities_data(); }
    void multilineInputShowsTheKitsScrollBar() {
        QFETCH(int, dpi);
        platform::ui::Density::Override density(dpi);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* area = new QuarnTextArea(&window);
        area->setGeometry(0, 0, 300 * dpi / 160, 120 * dpi / 160);
        window.resize(area->size());
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("Line %1 of what went wrong").arg(i);
        area->setText(lines.join(u'\n'));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* editor = area->textEdit();
        QVERIFY(!editor->verticalScrollBar()->isVisible()); // no desktop bar, no arrows
        QVERIFY(editor->verticalScrollBar()->maximum() > 0);

        // The learner taps the text and goes to its end.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(editor->verticalScrollBar()->value() > editor->verticalScrollBar()->maximum() / 2);
        const QImage shown = window.grab().toImage();
        shown.save(QStringLiteral("%1/multiline_%2.png").arg(galleryDir()).arg(dpi));
        // The thumb stands at the bottom right of the text, over it.
        const QRect view(editor->viewport()->mapTo(&window, QPoint(0, 0)), editor->viewport()->size());
        const QRect corner(view.right() - 8 * dpi / 160, view.bottom() - 30 * dpi / 160, 8 * dpi / 160, 25 * dpi / 160);
        QVERIFY2(darkest(shown.copy(corner)) < 200, "no thumb at the bottom right");
    }

    void disabledInputDimsItsText_data() { densities_data(); }
    void disabledInputDimsItsText() {
        QFETCH(int, dpi);
        platform::ui::Density::Override density(dpi);
        for (bool single : {true, false}) {
            QWidget window;
            window.setAutoFillBackground(true);
            platform::ui::TextInput* input = single ? static_cast<platform::ui::TextInput*>(new QuarnTextInput(&window))
                                                    : new QuarnTextArea(&window);
            input->setText(QStringLiteral("Something typed"));
            input->setGeometry(0, 0, 260 * dpi / 160, input->sizeHint().height());
            window.resize(input->size());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const int enabled = darkest(window.grab().toImage());
            input->setEnabled(false);
            const QImage disabled = window.grab().toImage();
            disabled.save(QStringLiteral("%1/disabled_%2_%3.png").arg(galleryDir(), single ? "line" : "area").arg(dpi));
            QVERIFY2(darkest(disabled) > enabled + 40,
                     qPrintable(QStringLiteral("text %1 enabled, %2 disabled").arg(enabled).arg(darkest(disabled))));
        }
    }
};

QTEST_MAIN(TestTextInputs)
#include "tst_textinputs.moc"
