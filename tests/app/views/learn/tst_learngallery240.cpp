/*
 * Runs the shared gallery with 240 and a size of 480 by 800.
 */
#include "LearnGallery.h"

class TestLearnGallery240 : public QObject {
    Q_OBJECT
private slots:
    void gallery() { gallery::run(240, {480, 800}); }
};

QTEST_MAIN(TestLearnGallery240)
#include "tst_learngallery240.moc"
#include "moc_LearnHarness.cpp"
