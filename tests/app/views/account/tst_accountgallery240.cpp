// The account screens on a phone of density 240, saved under the build folder.
#include "AccountGallery.h"

class TestAccountGallery240 : public QObject {
    Q_OBJECT
private slots:
    void screensAtDensity240() { accountgallery::run(QStringLiteral("phone"), QStringLiteral("240")); }
};

QTEST_MAIN(TestAccountGallery240)
#include "tst_accountgallery240.moc"
