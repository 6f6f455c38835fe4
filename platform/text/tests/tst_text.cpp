/*
 * Qt Test cases for the text helpers: space-only trimming, Windows-1252, Latin-1 and UTF-16LE
 * conversion, Val's leading-number reading, and CLng/CInt rounding, range and error numbers. Each
 * data-driven test pairs a _data method that adds named rows with a test method that fetches each
 * row's columns.
 */
#include "platform/base/AppError.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"
#include "platform/text/VbText.h"

#include <QTest>

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void trimTakesSpacesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("spaces both sides") << QStringLiteral("  a b  ") << QStringLiteral("a b");
        // A text of spaces only trims to nothing, which compares equal to a null QString.
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString() << QString();
        // TAB, CR and LF are not spaces here, so only the outer spaces go.
        QTest::newRow("TAB and line end stay") << QStringLiteral(" \tx\r\n ") << QStringLiteral("\tx\r\n");
    }
    void trimTakesSpacesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(VbText::trim(text).toString(), trimmed);
    }

    void cp1252RoundTripsEveryByte()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        // Every byte value from 0 to 255 must survive decoding and encoding back unchanged.
        QCOMPARE(Ansi::toCp1252(Ansi::fromCp1252(all)), all);
        QCOMPARE(Ansi::fromCp1252("\x80\x99\xe8"), QString::fromUtf8("€™è"));
        // A character outside the code page is written as '?', as the last byte shows.
        QCOMPARE(Ansi::toCp1252(QString::fromUtf8("€è中")), QByteArray("\x80\xe8?"));
        QVERIFY(!Ansi::fitsCp1252(QString::fromUtf8("中")));
        QCOMPARE(Ansi::toLatin1(QString::fromUtf8("è€")), QByteArray("\xe8?"));
    }

    void utf16le()
    {
        QCOMPARE(Ansi::toUtf16Le(QStringLiteral("A"), true), QByteArray("\xff\xfe\x41\x00", 4));
        QCOMPARE(Ansi::toUtf16Le(QString::fromUtf8("è"), false), QByteArray("\xe8\x00", 2));
        QCOMPARE(Ansi::fromUtf16Le(QByteArray("\xff\xfe\x41\x00\xe8\x00", 6)), QString::fromUtf8("Aè"));
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading number") << "12abc" << 12.0;
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        QTest::newRow("decimal") << "-3.5x" << -3.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("D exponent") << "2D2" << 200.0;
        QTest::newRow("hex") << "&HFF" << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("letters") << "abc" << 0.0;
        // Reading is in the C locale, so a comma ends the number instead of being a decimal
        // separator.
        QTest::newRow("comma stops") << "1,5" << 1.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(VbNumber::val(text), expected);
    }

    void cLng_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // error number when negative
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("blanks") << "  7 " << 7;
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("negative half") << "-2.5" << -2;
        QTest::newRow("hex") << "&H10" << 16;
        QTest::newRow("letters") << "abc" << -13;
        QTest::newRow("empty") << "" << -13;
        QTest::newRow("trailing junk") << "12a" << -13;
        // Three thousand million exceeds the qint32 maximum of 2147483647, so the error is 6,
        // overflow.
        QTest::newRow("too big") << "3000000000" << -6;
    }
    void cLng()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        try {
            QCOMPARE(VbNumber::cLng(text), expected);
            // A success may only give a negative result when the text itself starts with a minus.
            QVERIFY(expected >= 0 || text.startsWith(QLatin1Char('-')));
        } catch (const AppError &e) {
            QCOMPARE(-e.number(), expected);
            // Whenever the throwing form raises an error, the non-throwing form must give nothing.
            QVERIFY(!VbNumber::tryCLng(text));
        }
    }

    void cIntRange()
    {
        QCOMPARE(VbNumber::cInt(QStringLiteral("32767")), qint16(32767));
        QCOMPARE(VbNumber::cInt(QStringLiteral("-32768")), qint16(-32768));
        QVERIFY_THROWS_EXCEPTION(AppError, VbNumber::cInt(QStringLiteral("32768")));
        // 32767.5 rounds half to even up to 32768, one past the qint16 range, so the result is
        // empty.
        QCOMPARE(VbNumber::tryCInt(QStringLiteral("32767.5")), std::nullopt);
        QCOMPARE(VbNumber::roundHalfEven(0.5), 0.0);
        QCOMPARE(VbNumber::roundHalfEven(1.5), 2.0);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
