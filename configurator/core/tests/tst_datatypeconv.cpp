/*
 * Checks the conversions between doubles that hold an unsigned 32-bit value and qint32.
 * toSignedLong keeps the bit pattern of a value from 0 up to 2^32, rounding to the nearest integer
 * with ties to even, and raises AppError::Overflow outside that range; toUnsignedValue maps back.
 */
#include "configurator/core/DataTypeConv.h"
#include "platform/base/AppError.h"

#include <QTest>
#include <cmath>

class TestDataTypeConv : public QObject
{
    Q_OBJECT
private slots:
    void toSignedLong_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("largest signed") << 2147483647.0 << 2147483647;
        // 2^31 wraps to the smallest qint32, and 2^32 - 1 wraps to -1.
        QTest::newRow("smallest above") << 2147483648.0 << qint32(-2147483647 - 1);
        QTest::newRow("all ones") << 4294967295.0 << -1;
        QTest::newRow("half to even down") << 2.5 << 2;
        QTest::newRow("half to even up") << 3.5 << 4;
        QTest::newRow("fraction above the middle") << 4294967294.6 << -1;
        // 4294967295.6 passes the range check, rounds to 2^32 and wraps to 0 rather than
        // overflowing.
        QTest::newRow("near 2^32 rounds to 0") << 4294967295.6 << 0;
    }

    void toSignedLong()
    {
        QFETCH(double, value);
        QFETCH(qint32, expected);
        QCOMPARE(DataTypeConv::toSignedLong(value), expected);
    }

    void toSignedLongOverflow_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("2^32") << 4294967296.0;
        QTest::newRow("negative") << -1.0;
        // Any negative value overflows, even -0.25, which would round to 0.
        QTest::newRow("small negative") << -0.25;
        QTest::newRow("NaN") << std::nan("");
    }

    void toSignedLongOverflow()
    {
        QFETCH(double, value);
        try {
            DataTypeConv::toSignedLong(value);
            QFAIL("no overflow");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), int(AppError::Overflow));
        }
    }

    void toUnsignedValue()
    {
        QCOMPARE(DataTypeConv::toUnsignedValue(-1), 4294967295.0);
        QCOMPARE(DataTypeConv::toUnsignedValue(0), 0.0);
        QCOMPARE(DataTypeConv::toUnsignedValue(-2147483647 - 1), 2147483648.0);
        QCOMPARE(DataTypeConv::toUnsignedValue(2147483647), 2147483647.0);
        // Converting to the unsigned value and back returns the same qint32.
        for (qint32 v : {-5, 7, -123456789, 123456789})
            QCOMPARE(DataTypeConv::toSignedLong(DataTypeConv::toUnsignedValue(v)), v);
    }
};

QTEST_GUILESS_MAIN(TestDataTypeConv)
#include "tst_datatypeconv.moc"
