// The account screens on a phone of density 480, saved under the build folder.
#include "AccountGallery.h"

class TestAccountGallery480 : public QObject {
    Q_OBJECT
private slots:
    void screensAtDensity480() { accountgallery::run(QStringLiteral("phone-hd"), QStringLiteral("480")); }
};

QTEST_MAIN(TestAccountGallery480)
#include "tst_accountgallery480.moc"
