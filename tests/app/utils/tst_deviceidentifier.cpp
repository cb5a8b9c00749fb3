/*
 * Checks that an identifier is one prefix letter, "i" for iOS and "g" for the other platforms
 * tested, followed by the SHA-1 of the address in hex; an empty address hashes the text "imei"
 * instead.
 */
#include "app/utils/Device.h"
#include "app/utils/DeviceIdentifier.h"

#include <QtTest>

using namespace app;

class TestDeviceIdentifier : public QObject {
    Q_OBJECT
private slots:
    void identifier_data() {
        // The platform travels through the table as an int and is cast back to the enum in
        // identifier().
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // SHA-1 of "imei" and of "AA:BB:CC:DD:EE:FF".
        QTest::newRow("no address, desktop") << int(Device::Platform::Desktop) << QString()
                                             << "g" + QString(QCryptographicHash::hash("imei", QCryptographicHash::Sha1).toHex());
        QTest::newRow("address, android") << int(Device::Platform::Android) << "AA:BB:CC:DD:EE:FF"
                                          << "g" + QString(QCryptographicHash::hash("AA:BB:CC:DD:EE:FF", QCryptographicHash::Sha1).toHex());
        QTest::newRow("address, iOS") << int(Device::Platform::IOS) << "AA:BB:CC:DD:EE:FF"
                                      << "i" + QString(QCryptographicHash::hash("AA:BB:CC:DD:EE:FF", QCryptographicHash::Sha1).toHex());
    }
    void identifier() {
        QFETCH(int, platform);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const auto before = Device::platform();
        Device::setPlatform(Device::Platform(platform));
        QCOMPARE(deviceIdentifierFor(address), expected);
        Device::setPlatform(before);
    }
    void ownDevice() {
        const QString id = deviceIdentifier();
        // One prefix letter plus 40 hex digits, two for each of the 20 bytes of a SHA-1 digest,
        // whatever address this machine reports.
        QCOMPARE(id.size(), 41);
        QVERIFY(id.startsWith('g') || id.startsWith('i'));
    }
};

QTEST_GUILESS_MAIN(TestDeviceIdentifier)
#include "tst_deviceidentifier.moc"
