/*
 * Checks DBXAddressParser in both directions. parseDBXAddress splits a '#'-separated text of
 * device, level and interface into fields that are read back through the getters, and
 * buildDBXAddress joins numbers into such a text. Each parse row also states what isValid and
 * hasInterface report, and the defaults, level 3 and interface -1, that are left when a piece is
 * missing or rejected.
 */
#include "configurator/core/DBXAddressParser.h"

#include <QTest>

class TestBusAddress : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("iface");
        QTest::addColumn<bool>("hasInterface");

        // Valid rows. A one-digit device gets a leading zero but the device range is not checked;
        // the level may carry blanks though the device may not; an empty piece keeps its default;
        // with noDevice the text starts at the level.
        QTest::newRow("riser") << "21" << false << true << "21" << 3 << -1 << false;
        QTest::newRow("one digit gets a zero") << "5" << false << true << "05" << 3 << -1 << false;
        QTest::newRow("explicit riser") << "21#3" << false << true << "21" << 3 << -1 << false;
        QTest::newRow("local bus") << "21#4#12" << false << true << "21" << 4 << 12 << true;
        QTest::newRow("level 4 without interface") << "21#4" << false << true << "21" << 4 << -1 << false;
        // hasInterface reports that an interface piece is present, even an empty one, yet the row
        // with a fourth piece expects false.
        QTest::newRow("empty pieces") << "21##" << false << true << "21" << 3 << -1 << true;
        QTest::newRow("level blank-padded") << "21# 4#12" << false << true << "21" << 4 << 12 << true;
        QTest::newRow("extra pieces ignored") << "21#4#12#7" << false << true << "21" << 4 << 12 << false;
        QTest::newRow("device range untested") << "123" << false << true << "123" << 3 << -1 << false;
        QTest::newRow("without device") << "4#12" << true << true << "" << 4 << 12 << true;
        QTest::newRow("without device, level only") << "3" << true << true << "" << 3 << -1 << false;

        // Invalid rows keep the fields parsed before the faulty piece: a bad level leaves level 3,
        // a bad interface leaves level 4 and interface -1, and a bad device leaves the device
        // empty.
        QTest::newRow("level 5") << "21#5#12" << false << false << "21" << 3 << -1 << true;
        QTest::newRow("interface multiple of 10") << "21#4#10" << false << false << "21" << 4 << -1 << true;
        QTest::newRow("interface 100") << "21#4#100" << false << false << "21" << 4 << -1 << true;
        QTest::newRow("interface not a number") << "21#4#x" << false << false << "21" << 4 << -1 << true;
        QTest::newRow("level overflows") << "21#99999#12" << false << false << "21" << 3 << -1 << true;
        QTest::newRow("device with a letter") << "x1" << false << false << "" << 3 << -1 << false;
        QTest::newRow("no device") << "#21" << false << false << "" << 3 << -1 << false;
        QTest::newRow("device with blank") << " 21" << false << false << "" << 3 << -1 << false;
        QTest::newRow("empty") << "" << false << false << "" << 3 << -1 << false;
        QTest::newRow("blanks") << "   " << false << false << "" << 3 << -1 << false;
        // "-1" and "-5" are refused even though they are numbers.
        QTest::newRow("no address") << "-1" << false << false << "" << 3 << -1 << false;
        QTest::newRow("negative device") << "-5" << false << false << "" << 3 << -1 << false;
        QTest::newRow("without device, bad level") << "12" << true << false << "" << 3 << -1 << false;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, noDevice);
        DBXAddressParser p;
        p.parseDBXAddress(QStringLiteral("99#4#99"), false); // a reused parser forgets the last address
        p.parseDBXAddress(text, noDevice);
        QTEST(p.isValid(), "valid");
        QTEST(p.getDeviceAddress(), "device");
        QTEST(int(p.getDBXLevel()), "level");
        QTEST(int(p.getInterfaceAddress()), "iface");
        QTEST(p.hasInterface(), "hasInterface");
    }

    void build_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("iface");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("valid");

        // Level 3 leaves the interface out, and building adds no zero padding; any row that fails
        // gives an empty text and isValid false.
        QTest::newRow("riser drops the interface") << 5 << 3 << 12 << "5" << true;
        QTest::newRow("local bus") << 5 << 4 << 12 << "5#4#12" << true;
        QTest::newRow("two digits") << 21 << 4 << 5 << "21#4#5" << true;
        // The interface is still checked at level 3, so -1 fails even though it would be dropped
        // from the text.
        QTest::newRow("interface tested on the riser") << 5 << 3 << -1 << "" << false;
        QTest::newRow("level 5") << 21 << 5 << 12 << "" << false;
        QTest::newRow("interface 10") << 21 << 4 << 10 << "" << false;
        QTest::newRow("negative device") << -1 << 4 << 12 << "" << false;
    }

    void build()
    {
        QFETCH(int, device);
        QFETCH(int, level);
        QFETCH(int, iface);
        DBXAddressParser p;
        QTEST(p.buildDBXAddress(qint16(device), qint16(level), qint16(iface)), "expected");
        QTEST(p.isValid(), "valid");
        // Building never sets hasInterface, whether the result is valid or not.
        QVERIFY(!p.hasInterface());
    }
};

QTEST_GUILESS_MAIN(TestBusAddress)
#include "tst_busaddress.moc"
