/*
 * Makes the "phone-hd" device profile current and then runs the shared gallery with 480 and 1080
 * by 1920.
 */
#include "LearnGallery.h"

class TestLearnGallery480 : public QObject {
    Q_OBJECT
private slots:
    void gallery() {
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(QStringLiteral("phone-hd")));
        gallery::run(480, {1080, 1920});
    }
};

QTEST_MAIN(TestLearnGallery480)
#include "tst_learngallery480.moc"
#include "moc_LearnHarness.cpp"
