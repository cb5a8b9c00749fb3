// The portrait lock and the turn of the device, on a phone at 240 dpi.
#include "PortraitLockTests.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPortraitLock test(QStringLiteral("phone"));
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "moc_PortraitLockTests.cpp"
