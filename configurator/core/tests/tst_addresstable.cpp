/*
 * Exercises the global address usage table, a grid of columns 0 to 99 and addresses 1 to 99. As
 * the tests read it, column 0 serves the riser and any other column serves the local bus behind
 * the interface with that number. Each slot starts from an empty table through init, then marks or
 * reads cells directly through gAddressTable. It checks the allocators allocFreeAddress and
 * allocActuatorAddress and the level-aware accessors getAddressUsage and setAddressUsage. Bad
 * input is checked through errorNumber, which turns a thrown AppError into its number.
 */
#include "configurator/core/AddressUsageTable.h"
#include "platform/base/AppError.h"

#include <QTest>

namespace {

// Multiples of ten get marked too, so a test that wants to see them ignored must clear one itself,
// as fullColumnGivesZeroAndMarksNothing does.
void markWholeColumn(int column)
{
    for (int a = 1; a <= 99; ++a)
        gAddressTable.setMark(column, a, kAddressInUse);
}

// Returns the number of the AppError that f throws, or 0 when f returns normally; exceptions of
// other types pass on to QTest.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TestAddressTable : public QObject
{
    Q_OBJECT
private slots:
    // gAddressTable is shared by every slot, so each one starts from an empty table.
    void init() { clearAddressTable(); }

    void allocatesInOrderSkippingMultiplesOfTen()
    {
        QList<int> got;
        // Ten allocations from address 1 in column 0 give 1 to 9 and then 11: 10 is skipped, and
        // each result is marked so the next call moves on.
        for (int i = 0; i < 10; ++i)
            got << allocFreeAddress(0, 1, kUsageDevice);
        QCOMPARE(got, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
        // Level 3 with no interface text reads column 0, where the allocation was marked.
        QCOMPARE(getAddressUsage(11, 3, QString()), kAddressInUse);
        QCOMPARE(getAddressUsage(10, 3, QString()), qint16(0));
    }

    void allocatesFromTheLowest()
    {
        // The search starts at the given address, so the second call finds 11 taken and returns
        // 12; address 5, below the start, is left alone.
        QCOMPARE(allocFreeAddress(0, 11, kUsageDevice), qint16(11));
        QCOMPARE(allocFreeAddress(0, 11, kUsageDevice), qint16(12));
        QCOMPARE(getAddressUsage(5, 3, QString()), qint16(0));
    }

    void fullColumnGivesZeroAndMarksNothing()
    {
        markWholeColumn(7);
        gAddressTable.setMark(7, 10, 0); // multiples of 10 never count
        // With 1 to 99 taken except 10, the search still finds nothing, returns 0, and leaves 10
        // unmarked.
        QCOMPARE(allocFreeAddress(7, 1, kUsageDevice), qint16(0));
        QCOMPARE(gAddressTable.mark(7, 10), qint16(0));
    }

    void localBusAllocationMarksThatColumn()
    {
        QCOMPARE(allocFreeAddress(5, 11, kUsageDevice), qint16(11));
        // At level 4 the interface text names the column and is read as a number, so "5" and "05"
        // both reach column 5 while column 0 stays free.
        QCOMPARE(getAddressUsage(11, 4, QStringLiteral("5")), kAddressInUse);
        QCOMPARE(getAddressUsage(11, 4, QStringLiteral("05")), kAddressInUse);
        QCOMPARE(getAddressUsage(11, 3, QString()), qint16(0));
    }

    void interfaceMarksRiserAndItsOwnBus()
    {
        // For the interface kind one call writes two cells: the address in column 0 and the
        // address in the column numbered by that address, here 12; column 13 is untouched.
        setAddressUsage(12, 3, QString(), kAddressInUse, kUsageInterface);
        QCOMPARE(getAddressUsage(12, 3, QString()), kAddressInUse);
        QCOMPARE(getAddressUsage(12, 4, QStringLiteral("12")), kAddressInUse);
        QCOMPARE(getAddressUsage(12, 4, QStringLiteral("13")), qint16(0));
        setAddressUsage(12, 4, QStringLiteral("99"), 0, kUsageInterface); // level and text play no part
        // Clearing undoes both cells even though it was given level 4 and interface 99.
        QCOMPARE(getAddressUsage(12, 3, QString()), qint16(0));
        QCOMPARE(getAddressUsage(12, 4, QStringLiteral("12")), qint16(0));
    }

    void deviceMarksByLevel()
    {
        // A device at level 3 writes column 0 and ignores the interface text; at level 4 it writes
        // the interface column, storing the given value, here 1, as it is.
        setAddressUsage(21, 3, QStringLiteral("5"), kAddressInUse, kUsageDevice);
        QCOMPARE(gAddressTable.mark(0, 21), kAddressInUse);
        QCOMPARE(gAddressTable.mark(5, 21), qint16(0));
        setAddressUsage(22, 4, QStringLiteral("5"), 1, kUsageDevice);
        QCOMPARE(gAddressTable.mark(5, 22), qint16(1));
        setAddressUsage(23, 3, QString(), kAddressInUse, 2); // unknown kind writes nothing
        QCOMPARE(gAddressTable.mark(0, 23), qint16(0));
    }

    void noInterfaceTextReadsTheRiser_data()
    {
        QTest::addColumn<QString>("iface");
        QTest::newRow("empty") << "";
        QTest::newRow("minus one") << "-1";
        QTest::newRow("zero") << "0";
    }

    void noInterfaceTextReadsTheRiser()
    {
        QFETCH(QString, iface);
        // Empty, "-1" and "0" as interface text all fall back to column 0, for reading and for
        // writing, even at level 4.
        gAddressTable.setMark(0, 33, kAddressInUse);
        QCOMPARE(getAddressUsage(33, 4, iface), kAddressInUse);
        setAddressUsage(34, 4, iface, kAddressInUse, kUsageDevice);
        QCOMPARE(gAddressTable.mark(0, 34), kAddressInUse);
    }

    void outsideTheTableIsAnErrorAndChangesNothing_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("iface");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        // Columns: address, level, interface text, kind passed as an int, and the AppError number
        // that both setAddressUsage and getAddressUsage must raise.
        QTest::newRow("address 0") << 0 << 3 << "" << 1 << 9;
        QTest::newRow("address 100") << 100 << 3 << "" << 1 << 9;
        QTest::newRow("interface address 100") << 100 << 3 << "" << 0 << 9;
        QTest::newRow("column 100") << 5 << 4 << "100" << 1 << 9;
        QTest::newRow("negative column") << 5 << 4 << "-2" << 1 << 9;
        QTest::newRow("column not a number") << 5 << 4 << "x" << 1 << 13;
        QTest::newRow("column overflows") << 5 << 4 << "99999" << 1 << 6;
    }

    void outsideTheTableIsAnErrorAndChangesNothing()
    {
        QFETCH(int, address);
        QFETCH(int, level);
        QFETCH(QString, iface);
        QFETCH(int, kind);
        // The same bad input must fail the same way for writing and for reading.
        QTEST(
            errorNumber([&] { setAddressUsage(qint16(address), qint16(level), iface, kAddressInUse, kind); }),
            "error");
        QTEST(errorNumber([&] { getAddressUsage(qint16(address), qint16(level), iface); }), "error");
        // Afterwards every cell, columns 0 to 99 and addresses 1 to 99, must still be zero, so a
        // failing call writes nothing.
        for (int c = 0; c < 100; ++c)
            for (int a = 1; a <= 99; ++a)
                QCOMPARE(gAddressTable.mark(c, a), qint16(0));
    }

    void badColumnForTheAllocator()
    {
        // Columns outside 0 to 99 raise the same error number as the accessors do.
        QCOMPARE(errorNumber([] { allocFreeAddress(100, 1, kUsageDevice); }), 9);
        QCOMPARE(errorNumber([] { allocFreeAddress(-1, 1, kUsageDevice); }), 9);
    }

    void actuatorOnTheRiser()
    {
        // With room in column 0 the actuator gets the bare address text and the interface list is
        // not used; the second call passes no list at all.
        QCOMPARE(allocActuatorAddress(0, 11, kUsageDevice, true, QStringLiteral("05*12")),
                 QStringLiteral("11"));
        QCOMPARE(allocActuatorAddress(0, 1, kUsageInterface, false, std::nullopt), QStringLiteral("1"));
    }

    void actuatorBehindTheFirstInterfaceWithRoom()
    {
        // With column 0 full, interfaces in the '*'-separated list are tried in order. The result
        // is address#4#interface, with the interface text as listed, and the cell is marked in
        // that interface's column; once column 5 is full the next call moves on to 12.
        markWholeColumn(0);
        QCOMPARE(allocActuatorAddress(0, 11, kUsageDevice, true, QStringLiteral("05*12")),
                 QStringLiteral("11#4#05"));
        QCOMPARE(gAddressTable.mark(5, 11), kAddressInUse);
        markWholeColumn(5);
        QCOMPARE(allocActuatorAddress(0, 11, kUsageDevice, true, QStringLiteral("05*12")),
                 QStringLiteral("11#4#12"));
        QCOMPARE(gAddressTable.mark(12, 11), kAddressInUse);
    }

    void actuatorNowhere_data()
    {
        QTest::addColumn<QString>("interfaces");
        QTest::addColumn<bool>("tryInterfaces");
        QTest::newRow("no interfaces") << "" << true;
        QTest::newRow("not allowed to try") << "05*12" << false;
        QTest::newRow("interfaces full") << "07" << true;
    }

    void actuatorNowhere()
    {
        QFETCH(QString, interfaces);
        QFETCH(bool, tryInterfaces);
        // Columns 0 and 7 are full, so every row ends with "00": no list, a list that may not be
        // tried, or a list whose only interface is full; column 5 must stay unmarked.
        markWholeColumn(0);
        markWholeColumn(7);
        QCOMPARE(allocActuatorAddress(0, 11, kUsageDevice, tryInterfaces, interfaces), QStringLiteral("00"));
        QCOMPARE(gAddressTable.mark(5, 11), qint16(0));
    }

    void actuatorWithoutPlantElementsIsAnError()
    {
        markWholeColumn(0);
        // Asking to try interfaces without a list raises an error when the riser is full, while
        // not asking just returns "00".
        QCOMPARE(errorNumber([] { allocActuatorAddress(0, 11, kUsageDevice, true, std::nullopt); }), 91);
        QCOMPARE(allocActuatorAddress(0, 11, kUsageDevice, false, std::nullopt), QStringLiteral("00"));
    }
};

QTEST_GUILESS_MAIN(TestAddressTable)
#include "tst_addresstable.moc"
