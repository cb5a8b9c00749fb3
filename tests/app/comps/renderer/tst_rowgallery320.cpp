// Every row kind in its states at density 320, saved under the build folder.
#include "RowGallery.h"

class TestRowGallery320 : public QObject {
    Q_OBJECT
    std::unique_ptr<gallery::Setup> setup;
private slots:
    void initTestCase() { setup = std::make_unique<gallery::Setup>(320); }
    void cleanupTestCase() { setup.reset(); }
    void everyRowShowsSomething() { QVERIFY2(gallery::renderAll(320, 320 * 2).isEmpty(), "a row shows nothing"); }
};

QTEST_MAIN(TestRowGallery320)
#include "tst_rowgallery320.moc"
