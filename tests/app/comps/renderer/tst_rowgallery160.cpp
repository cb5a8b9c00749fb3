// Every row kind in its states at density 160, saved under the build folder.
#include "RowGallery.h"

class TestRowGallery160 : public QObject {
    Q_OBJECT
    std::unique_ptr<gallery::Setup> setup;
private slots:
    void initTestCase() { setup = std::make_unique<gallery::Setup>(160); }
    void cleanupTestCase() { setup.reset(); }
    void everyRowShowsSomething() { QVERIFY2(gallery::renderAll(160, 160 * 2).isEmpty(), "a row shows nothing"); }
};

QTEST_MAIN(TestRowGallery160)
#include "tst_rowgallery160.moc"
