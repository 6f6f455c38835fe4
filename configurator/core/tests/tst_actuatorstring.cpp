/*
 * Tests of the actuator command string, both ways. buildActuatorString assembles address,
 * pushbutton, three groups and dimmer into "address*pushbutton*groups,dimmer". DispCmdParser reads
 * such a string back into its parts and logs address faults. setNewInterfaceAddress moves an
 * actuator onto a local-bus interface.
 */
#include "configurator/core/DispCmdParser.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"

#include <QTest>

class TestActuatorString : public QObject
{
    Q_OBJECT
private slots:
    // Argument order is address, pushbutton, group 1, 2, 3, dimmer.
    void build_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // An address without a level gets "#3", pushbutton "1" is written as "15", and trailing
        // zero groups are dropped.
        QTest::newRow("pushbutton, group 1, dimmer")
            << QStringList{"21", "1", "3", "0", "0", "1"} << "21#3*15*3,1";
        QTest::newRow("local bus, group 2 only")
            << QStringList{"21#4#05", "0", "0", "5", "0", "0"} << "21#4#05*0**5,0";
        QTest::newRow("no groups") << QStringList{"21", "0", "0", "0", "0", "0"} << "21#3*0,0";
        // Only "1" becomes "15"; any other pushbutton value, 15 included, is written as "0".
        QTest::newRow("pushbutton 15 is not 1") << QStringList{"21", "15", "0", "0", "0", "0"} << "21#3*0,0";
        QTest::newRow("all groups") << QStringList{"11", "1", "1", "2", "3", "0"} << "11#3*15*1*2*3,0";
        QTest::newRow("group 3 only") << QStringList{"11", "0", "0", "0", "7", "1"} << "11#3*0***7,1";
        // A negative group counts as no group.
        QTest::newRow("negative group is none") << QStringList{"11", "0", "-2", "0", "0", "0"} << "11#3*0,0";
        QTest::newRow("explicit riser untouched")
            << QStringList{"21#3", "0", "4", "0", "0", "0"} << "21#3*0*4,0";
    }

    void build()
    {
        QFETCH(QStringList, args);
        QTEST(buildActuatorString(args[0], args[1], args[2], args[3], args[4], args[5]), "expected");
    }

    // An empty or non-numeric pushbutton or group makes the builder raise a type mismatch instead
    // of returning a string.
    void buildRefusesNonNumbers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("empty pushbutton") << QStringList{"21", "", "0", "0", "0", "0"};
        QTest::newRow("letter group") << QStringList{"21", "0", "a", "0", "0", "0"};
        QTest::newRow("empty group 3") << QStringList{"21", "0", "0", "0", "", "0"};
    }

    void buildRefusesNonNumbers()
    {
        QFETCH(QStringList, args);
        try {
            buildActuatorString(args[0], args[1], args[2], args[3], args[4], args[5]);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), int(AppError::TypeMismatch));
        }
    }

    void read_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("pl");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("iface");
        QTest::addColumn<QString>("pul");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("dimmer");

        // For a riser address the reported address drops "#3". The device address is the first
        // digit (A) followed by the second (PL). The interface reads -1 when there is none.
        QTest::newRow("riser pushbutton") << "21#3*15*3,1"
                                          << "2"
                                          << "1"
                                          << "21" << 3 << -1 << "15" << QStringList{"3", "0", "0"} << 1;
        // The address reports the interface without its leading zero, as a bus address does.
        QTest::newRow("local bus") << "21#4#05*0**5,0"
                                   << "2"
                                   << "1"
                                   << "21#4#5" << 4 << 5 << "0" << QStringList{"0", "5", "0"} << 0;
        QTest::newRow("local bus pushbutton all groups")
            << "33#4#12*15*1*2*3,1"
            << "3"
            << "3"
            << "33#4#12" << 4 << 12 << "15" << QStringList{"1", "2", "3"} << 1;
        QTest::newRow("no groups after pushbutton")
            << "21#3*15,1"
            << "2"
            << "1"
            << "21" << 3 << -1 << "15" << QStringList{"0", "0", "0"} << 1;
        QTest::newRow("no groups") << "21#3*0,0"
                                   << "2"
                                   << "1"
                                   << "21" << 3 << -1 << "0" << QStringList{"0", "0", "0"} << 0;
        // Text without "*" is the address alone: pushbutton "0", no groups, dimmer 0.
        QTest::newRow("device only") << "23"
                                     << "2"
                                     << "3"
                                     << "23" << 3 << -1 << "0" << QStringList{"0", "0", "0"} << 0;
        // An empty string gives level 3 and interface -1, unlike a new object, which holds 0 for
        // both.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "" << 3 << -1 << "0" << QStringList{"0", "0", "0"} << 0;
        // Reading groups stops at the first non-number, so 9 is never read, yet the dimmer after
        // the comma is still read.
        QTest::newRow("bad group keeps earlier") << "21#3*0*4*x*9,1"
                                                 << "2"
                                                 << "1"
                                                 << "21" << 3 << -1 << "0" << QStringList{"4", "0", "0"} << 1;
    }

    void read()
    {
        QFETCH(QString, cmd);
        DispCmdParser p;
        // setDispCmd returns the string it was given, and getDispCmd keeps it exactly as given.
        QCOMPARE(p.setDispCmd(cmd), cmd);
        QCOMPARE(p.getDispCmd(), cmd);
        QTEST(p.getA(), "a");
        QTEST(p.getPL(), "pl");
        QCOMPARE(p.getDeviceAddress(), p.getA() + p.getPL());
        QTEST(p.getAddress(), "address");
        QTEST(int(p.getDBXLevel()), "level");
        QTEST(int(p.getInterfaceAddress()), "iface");
        QTEST(p.getPUL(), "pul");
        QFETCH(QStringList, groups);
        QCOMPARE(QStringList({p.getG1(), p.getG2(), p.getG3()}), groups);
        QTEST(int(p.getDimmer()), "dimmer");
    }

    void newObjectHoldsEmptyTextsAndZeros()
    {
        const DispCmdParser p;
        QCOMPARE(p.getAddress(), QString());
        QCOMPARE(p.getDispCmd(), QString());
        QCOMPARE(p.getInterfaceAddress(), qint16(0));
        QCOMPARE(p.getDBXLevel(), qint16(0));
        QCOMPARE(p.getPUL(), QStringLiteral("0"));
    }

    // Only an address fault writes a tagged log line; a string without groups writes nothing.
    void addressFaultIsLoggedGroupFaultIsNot()
    {
        TestSupport::TempHome home;
        gLogEnabled = true;
        DispCmdParser p;
        p.setDispCmd(QStringLiteral("21#4#xx*0,0")); // interface not a number
        p.setDispCmd(QStringLiteral("21#3*15,1"));   // no groups: quiet
        gLogEnabled = false;
        const QString log = QString::fromLatin1(TestSupport::readFile(Log::pathFor(QDate::currentDate())));
        QCOMPARE(log.count(QStringLiteral("[DispCmdParser]")), 1);
        QVERIFY(log.contains(
            QStringLiteral("[DispCmdParser][parseAddress] error during address parsing; cmd = 21#4#xx*0,0")));
        // The failed step keeps its earlier values.
        p.setDispCmd(QStringLiteral("21#4#05*0,0"));
        // An empty interface fails the address step, which keeps interface 5 and address "21#4#5"
        // from the string before, while A still updates to "3".
        p.setDispCmd(QStringLiteral("31#4#*0,0"));
        QCOMPARE(p.getInterfaceAddress(), qint16(5));
        QCOMPARE(p.getAddress(), QStringLiteral("21#4#5"));
        QCOMPARE(p.getA(), QStringLiteral("3"));
    }

    void moveToInterface_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("iface");
        QTest::addColumn<QString>("expected");
        // The level in the string becomes 4 and the interface is written with two digits, so 7
        // becomes "07".
        QTest::newRow("riser to 07") << "21#3*15*3,1" << 7 << "21#4#07*15*3,1";
        QTest::newRow("between interfaces") << "21#4#05*0**5,0" << 12 << "21#4#12*0**5,0";
    }

    void moveToInterface()
    {
        QFETCH(QString, cmd);
        QFETCH(int, iface);
        DispCmdParser p;
        p.setDispCmd(cmd);
        const qint16 oldLevel = p.getDBXLevel();
        p.setNewInterfaceAddress(qint16(iface));
        QTEST(p.getDispCmd(), "expected");
        QCOMPARE(int(p.getInterfaceAddress()), iface);
        // The stored level is not refreshed by the move; only reading the new string again gives
        // 4.
        QCOMPARE(p.getDBXLevel(), oldLevel); // not read again
        // Read back, the string is a well-formed local-bus actuator.
        DispCmdParser again;
        again.setDispCmd(p.getDispCmd());
        QCOMPARE(int(again.getInterfaceAddress()), iface);
        QCOMPARE(again.getDBXLevel(), qint16(4));
    }

    void moveWithoutStarIsAnError()
    {
        DispCmdParser p;
        p.setDispCmd(QStringLiteral("23"));
        // Without "*" the move raises AppError and the string stays as it was.
        QVERIFY_THROWS_EXCEPTION(AppError, p.setNewInterfaceAddress(7));
        QCOMPARE(p.getDispCmd(), QStringLiteral("23"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestActuatorString)
#include "tst_actuatorstring.moc"
