/*
 * Plays short scripts of keep and find steps against a PictureMemory and checks which links are
 * left, their count and their bytes. All pictures are the same size, so budgets are multiples of
 * ONE, and each picture's red channel holds its link's letter, which lets a pixel prove that the
 * right picture came back.
 */
#include "app/learning/PictureMemory.h"

#include <QtTest>

using app::PictureMemory;

namespace {

// A picture of 100 x 100 ARGB pixels: 40000 bytes.
QImage picture(QRgb colour) {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}
constexpr qsizetype ONE = 100 * 100 * 4;

} // namespace

class TestPictureMemory : public QObject {
    Q_OBJECT
private slots:
    void keepsWithinTheBudget_data() {
        QTest::addColumn<qsizetype>("budget");
        QTest::addColumn<QStringList>("steps"); // "+a" keep a, "?a" find a
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all fit") << 3 * ONE << QStringList{"+a", "+b", "+c"} << QStringList{"a", "b", "c"};
        QTest::newRow("the oldest goes") << 2 * ONE << QStringList{"+a", "+b", "+c"} << QStringList{"b", "c"};
        // With room for two, finding a makes b the oldest, so keeping c drops b and leaves a and
        // c.
        QTest::newRow("a picture found is young again")
            << 2 * ONE << QStringList{"+a", "+b", "?a", "+c"} << QStringList{"a", "c"};
        QTest::newRow("kept again: no second copy") << 2 * ONE << QStringList{"+a", "+a", "+b"} << QStringList{"a", "b"};
        // The budget is 20000 bytes and a picture takes 40000: a goes when b arrives, but b stays.
        QTest::newRow("the newest stays above the budget") << ONE / 2 << QStringList{"+a", "+b"} << QStringList{"b"};
        QTest::newRow("a miss changes nothing") << 2 * ONE << QStringList{"+a", "+b", "?x", "+c"} << QStringList{"b", "c"};
    }
    void keepsWithinTheBudget() {
        QFETCH(qsizetype, budget);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        PictureMemory memory(budget);
        for (const QString& step : steps) {
            const QString link = step.mid(1);
            if (step.startsWith(u'+'))
                memory.keep(link, picture(qRgb(link.at(0).unicode(), 0, 0)));
            else
                memory.find(link);
        }
        QStringList present;
        // Links are probed in this fixed order, so the kept column must be alphabetical, not by
        // age.
        for (const QString link : {"a", "b", "c", "x"})
            if (memory.contains(link))
                present << link;
        QCOMPARE(present, kept);
        QCOMPARE(memory.count(), int(kept.size()));
        QCOMPARE(memory.bytes(), ONE * kept.size());
        for (const QString& link : kept)
            QCOMPARE(memory.find(link).pixel(5, 5), qRgb(link.at(0).unicode(), 0, 0));
    }

    void nullPicturesAndLinksAreNotKept() {
        PictureMemory memory;
        memory.keep("a", QImage());
        memory.keep(QString(), picture(qRgb(1, 2, 3)));
        QCOMPARE(memory.count(), 0);
        QVERIFY(memory.find("a").isNull());
    }
};

QTEST_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
