/*
 * Checks the text validators and converters of the formal checks. Single-text validators run
 * through one table of function pointers; after them come the validators that take bounds, the
 * time zone and update period mappings, integer parsing, and the display of bus addresses, whose
 * level names come from the text provider. Each row states the expected result for one input, so
 * the rows record the accepted formats.
 */
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/TextProvider.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using Check = bool (*)(const QString &);
// Lets a validator function pointer be stored in a QTest data column.
Q_DECLARE_METATYPE(Check)

class TestFormalChecks : public QObject
{
    Q_OBJECT
private slots:
    void singleTextValidators_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");

        // Names each row after the call it makes, such as isDigitsOnly("12a"), so a failure shows
        // the validator and the text.
        const auto row = [](const char *name, Check check, const QString &text, bool expected) {
            QTest::newRow(qPrintable(QStringLiteral("%1(\"%2\")").arg(QLatin1String(name), text)))
                << check << text << expected;
        };
        // isDigitsOnly wants at least one ASCII digit and nothing else; leading zeros pass, while
        // blanks, signs and digits of other scripts fail.
        row("isDigitsOnly", isDigitsOnly, "", false);
        row("isDigitsOnly", isDigitsOnly, "12a", false);
        row("isDigitsOnly", isDigitsOnly, " 12", false);
        row("isDigitsOnly", isDigitsOnly, "-1", false);
        row("isDigitsOnly", isDigitsOnly, "0012", true);
        row("isDigitsOnly", isDigitsOnly, QStringLiteral("\u0663"), false); // Arabic-Indic three
        row("isDigitsText", isDigitsText, "0012", true);
        row("isDigitsText", isDigitsText, "", false);
        // A hash may stand once at the front and any number of times at the end, but not twice at
        // the front, inside the digits, or alone.
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "#5", true);
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "21##", true);
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "#21##", true);
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "##21", false);
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "#", false);
        row("isDigitsIgnoringHashes", isDigitsIgnoringHashes, "2#1", false);
        row("isDigitsMax6", isDigitsMax6, "123456", true);
        row("isDigitsMax6", isDigitsMax6, "1234567", false);
        // isDigit takes one digit after trimming blanks, while isRange0To6 below does not trim.
        row("isDigit", isDigit, "0", true);
        row("isDigit", isDigit, "9", true);
        row("isDigit", isDigit, "10", false);
        row("isDigit", isDigit, " 7 ", true);
        row("isDigit", isDigit, "", false);
        // Only levels 3 and 4 pass.
        row("isValidLevel", isValidLevel, "3", true);
        row("isValidLevel", isValidLevel, "4", true);
        row("isValidLevel", isValidLevel, "5", false);
        row("isValidLevel", isValidLevel, "x", false);
        // Scenario and interface addresses run from 1 to 99 without multiples of ten, and a
        // leading zero is allowed; an interface text too large for a number is refused, not
        // wrapped.
        row("isValidScenarioAddress", isValidScenarioAddress, "10", false);
        row("isValidScenarioAddress", isValidScenarioAddress, "0", false);
        row("isValidScenarioAddress", isValidScenarioAddress, "5", true);
        row("isValidScenarioAddress", isValidScenarioAddress, "05", true);
        row("isValidScenarioAddress", isValidScenarioAddress, "99", true);
        row("isValidScenarioAddress", isValidScenarioAddress, "100", false);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "10", false);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "0", false);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "5", true);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "05", true);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "", false);
        row("isValidInterfaceAddress", isValidInterfaceAddress, "99999", false);
        // Device addresses below 11 and multiples of ten fail in these rows.
        row("isValidDeviceAddress", isValidDeviceAddress, "5", false);
        row("isValidDeviceAddress", isValidDeviceAddress, "11", true);
        row("isValidDeviceAddress", isValidDeviceAddress, "20", false);
        // isRange0To6 refuses leading blanks and a value too large for 32 bits.
        row("isRange0To6", isRange0To6, "0", true);
        row("isRange0To6", isRange0To6, "6", true);
        row("isRange0To6", isRange0To6, "7", false);
        row("isRange0To6", isRange0To6, " 1", false);
        row("isRange0To6", isRange0To6, "99999999999", false);
        row("isRange1To3", isRange1To3, "1", true);
        row("isRange1To3", isRange1To3, "0", false);
        row("isRange1To3", isRange1To3, "4", false);
        // The timeout rows accept 60 and 900 but not 600, while the notify period accepts 600 and
        // 86400 but not 900.
        row("isValidWebTimeout", isValidWebTimeout, "60", true);
        row("isValidWebTimeout", isValidWebTimeout, "900", true);
        row("isValidWebTimeout", isValidWebTimeout, "600", false);
        row("isValidNotifyPeriod", isValidNotifyPeriod, "600", true);
        row("isValidNotifyPeriod", isValidNotifyPeriod, "86400", true);
        row("isValidNotifyPeriod", isValidNotifyPeriod, "900", false);
        row("isValidPingPort", isValidPingPort, "8080", true);
        row("isValidPingPort", isValidPingPort, "", false);
        // The password is 5 to 9 digits counted without leading zeros: "0012345" is 12345 and
        // passes, "00001234" is 1234 and fails although it has eight characters, and "1234567890"
        // has ten digits.
        row("isValidOpenPassword", isValidOpenPassword, "12345", true);
        row("isValidOpenPassword", isValidOpenPassword, "123456789", true);
        row("isValidOpenPassword", isValidOpenPassword, "1234", false);
        row("isValidOpenPassword", isValidOpenPassword, "1234567890", false);
        row("isValidOpenPassword", isValidOpenPassword, "00001234", false);
        row("isValidOpenPassword", isValidOpenPassword, "0012345", true);
        row("isValidOpenPassword", isValidOpenPassword, "12a45", false);
        row("isValidOpenPassword", isValidOpenPassword, "", false);
        row("isValidOpenPassword", isValidOpenPassword, "99999999999", false);
        // An empty host name passes, and a dotted pair of numbers does not.
        row("isHostName", isHostName, "", true);
        row("isHostName", isHostName, "1.2", false);
        row("isHostName", isHostName, "a1", true);
        // Server names are trimmed first, must not be blank or an IPv4 address, and may have at
        // most 255 characters.
        row("isValidServerName", isValidServerName, "host1", true);
        row("isValidServerName", isValidServerName, " host1 ", true);
        row("isValidServerName", isValidServerName, "192.168.1.1", false);
        row("isValidServerName", isValidServerName, "   ", false);
        row("isValidServerName", isValidServerName, QString(256, QLatin1Char('a')), false);
        row("isValidServerName", isValidServerName, QString(255, QLatin1Char('a')), true);
        // A range is a full IPv4 address, a dash, and then either a last part up to 255 or a
        // second full address.
        row("isValidIPRange", isValidIPRange, "192.168.1.10-20", true);
        row("isValidIPRange", isValidIPRange, "192.168.1.10-192.168.1.20", true);
        row("isValidIPRange", isValidIPRange, "192.168.1.10-256", false);
        row("isValidIPRange", isValidIPRange, "192.168.1-20", false);
        row("isValidIPRange", isValidIPRange, "192.168.1.10", false);
        row("isValidIPRange", isValidIPRange, "", false);
        // isAlphaNumeric accepts empty text and letters with accents, but no blanks, no
        // underscores and no letters outside that page.
        row("isAlphaNumeric", isAlphaNumeric, "", true);
        row("isAlphaNumeric", isAlphaNumeric, QStringLiteral("Caff\u00e8 2"), false);
        row("isAlphaNumeric", isAlphaNumeric, QStringLiteral("Caff\u00e82"), true);
        row("isAlphaNumeric", isAlphaNumeric, QStringLiteral("\u0160koda"), true); // in the ANSI page
        row("isAlphaNumeric", isAlphaNumeric, QStringLiteral("\u0431"), false);    // Cyrillic: not
        row("isAlphaNumeric", isAlphaNumeric, "a_b", false);
        // Open command text may contain only digits, '*' and '#'; empty text passes.
        row("isOpenCommandChars", isOpenCommandChars, "", true);
        row("isOpenCommandChars", isOpenCommandChars, "*1*1*21#4#05##", true);
        row("isOpenCommandChars", isOpenCommandChars, "*1*1*2a##", false);
        row("isOpenCommandChars", isOpenCommandChars, "*1 ", false);
    }

    void singleTextValidators()
    {
        QFETCH(Check, check);
        QFETCH(QString, text);
        // Calls the validator held in the row.
        QTEST(check(text), "expected");
    }

    void ipAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("firstNotZero");
        QTest::addColumn<bool>("expected");
        // An address has four dot-separated parts from 0 to 255, with blanks around a part
        // allowed; a leading 0 part is refused only when firstNotZero is set.
        QTest::newRow("ordinary") << "192.168.1.1" << false << true;
        QTest::newRow("five parts") << "1.2.3.4.5" << false << false;
        // The trailing dot makes a fifth, empty part.
        QTest::newRow("trailing dot") << "1.2.3.4." << false << false;
        QTest::newRow("three parts") << "192.168.1" << false << false;
        QTest::newRow("empty part") << "192.168..1" << false << false;
        QTest::newRow("first zero") << "0.1.2.3" << false << true;
        QTest::newRow("first zero refused") << "0.1.2.3" << true << false;
        QTest::newRow("256") << "1.2.3.256" << false << false;
        QTest::newRow("negative") << "1.2.3.-1" << false << false;
        QTest::newRow("letters") << "a.b.c.d" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("part overflows") << "1.2.3.99999" << false << false;
        QTest::newRow("blanks around parts") << "10. 0.0 .1" << false << true;
    }

    void ipAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, firstNotZero);
        QTEST(isValidIPAddress(text, firstNotZero), "expected");
    }

    void names_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("min");
        QTest::addColumn<bool>("expected");
        // isValidName(text, max, min) allows letters, digits and '_', '-', '.', in any mix, with a
        // length from min to max.
        QTest::newRow("separators") << "a_b-c.d" << 15 << 1 << true;
        QTest::newRow("separators only") << "___" << 15 << 1 << true;
        QTest::newRow("too long") << "abcdefghijklmnop" << 15 << 1 << false;
        QTest::newRow("too short") << "" << 15 << 1 << false;
        QTest::newRow("slash") << "a/b" << 15 << 1 << false;
    }

    void names()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(int, min);
        QTEST(isValidName(text, qint16(max), qint16(min)), "expected");
    }

    void projectName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("expected");
        QTest::newRow("ordinary") << "Villa Rossi" << 20 << true;
        QTest::newRow("20 characters") << QString(20, QLatin1Char('a')) << 20 << true;
        QTest::newRow("21 characters") << QString(21, QLatin1Char('a')) << 20 << false;
        // max -1 sets no bound from the caller, but names still stay at most 251 characters.
        QTest::newRow("no bound") << QString(100, QLatin1Char('a')) << -1 << true;
        QTest::newRow("longer than a file name") << QString(252, QLatin1Char('a')) << -1 << false;
        QTest::newRow("longest file name") << QString(251, QLatin1Char('a')) << -1 << true;
        QTest::newRow("empty") << "" << -1 << false;
        QTest::newRow("accents and dots") << QStringLiteral("Caf\u00e8.v2 (old)") << 20 << true;
        // Characters not allowed in Windows file names, plus tab and the NUL character, are
        // refused.
        for (const char *bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << 20 << false;
        QTest::newRow("tab") << "a\tb" << 20 << false;
        QTest::newRow("nul character") << QStringLiteral("a") + QChar(0) << 20 << false;
        // Windows device names are refused in any case, with an extension or with a trailing
        // blank. COM and LPT need a digit from 1 to 9 after them, and a longer word that only
        // starts with a device name passes.
        QTest::newRow("CON") << "CON" << 20 << false;
        QTest::newRow("con with extension") << "con.txt" << 20 << false;
        QTest::newRow("nul") << "Nul" << 20 << false;
        QTest::newRow("PRN") << "PRN" << 20 << false;
        QTest::newRow("AUX blank") << "AUX " << 20 << false;
        QTest::newRow("COM1") << "COM1" << 20 << false;
        QTest::newRow("lpt9") << "lpt9" << 20 << false;
        QTest::newRow("COM0 is a name") << "COM0" << 20 << true;
        QTest::newRow("COM10 is a name") << "COM10" << 20 << true;
        QTest::newRow("CONSOLE is a name") << "CONSOLE" << 20 << true;
    }

    void projectName()
    {
        QFETCH(QString, name);
        QFETCH(int, max);
        QTEST(isValidProjectName(name, qint16(max)), "expected");
    }

    // The check must neither create nor remove files. It runs in a temporary current folder with
    // keep.tmp present, and afterwards the folder holds only that file, with its data.
    void projectNameTouchesNoFile()
    {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QVERIFY(QFile::exists(dir.path()));
        const QString existing = QStringLiteral("keep.tmp");
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
        }
        QVERIFY(isValidProjectName(QStringLiteral("keep"), 20));
        QVERIFY(isValidProjectName(QStringLiteral("other"), 20));
        // The old folder is restored before the comparisons, so a failing one does not leave the
        // process inside the temporary folder.
        QDir::setCurrent(old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{existing});
        QFile f(dir.filePath(existing));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("data"));
    }

    void numberFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("min");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<bool>("nonZeroInRange");
        // isNumberInRange passes empty text and otherwise wants plain digits from min to max;
        // isNonZeroDigitsInRange also refuses any 0 digit, so 50 and 10 fail but 19 passes.
        QTest::newRow("empty") << "" << 99 << 1 << true << true;
        QTest::newRow("too long") << "100" << 99 << 1 << false << false;
        QTest::newRow("inside") << "50" << 99 << 1 << true << false;
        QTest::newRow("ten") << "10" << 99 << 1 << true << false;
        QTest::newRow("nineteen") << "19" << 99 << 1 << true << true;
        QTest::newRow("below") << "0" << 99 << 1 << false << false;
        QTest::newRow("octet") << "255" << 255 << 0 << true << true;
        QTest::newRow("octet over") << "256" << 255 << 0 << false << false;
        QTest::newRow("blank") << " 5" << 99 << 1 << false << false;
        QTest::newRow("sign") << "+5" << 99 << 1 << false << false;
        // A value beyond 32 bits fails instead of wrapping.
        QTest::newRow("beyond 32 bits") << "9999999999" << 2147483647 << 0 << false << false;
        QTest::newRow("password field") << "999999999" << 999999999 << 0 << true << true;
    }

    void numberFields()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(int, min);
        QTEST(isNumberInRange(text, max, min), "inRange");
        QTEST(isNonZeroDigitsInRange(text, max, min), "nonZeroInRange");
    }

    void timeZones_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        // Code 1NN is GMT-NN at index 12 - NN, and plain NN is GMT+NN at index 12 + NN: 101 gives
        // 11, 112 gives 0 and 009 gives 21. Text that is not a number gives the default argument.
        QTest::newRow("GMT-1") << "101" << 11;
        QTest::newRow("GMT+0") << "0" << 12;
        QTest::newRow("GMT-12") << "112" << 0;
        QTest::newRow("GMT+12") << "12" << 24;
        QTest::newRow("GMT+9 stored 009") << "009" << 21;
        QTest::newRow("GMT-6") << "106" << 6;
        QTest::newRow("empty gives the default") << "" << 12;
        QTest::newRow("not a number gives the default") << "x" << 12;
    }

    void timeZones()
    {
        QFETCH(QString, code);
        QTEST(int(timeZoneToIndex(code, 12)), "index");
    }

    void timeZoneCodes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        // indexToTimeZone writes three digits: below 12 it writes a 1 followed by 12 - index,
        // otherwise a 0 followed by index - 12, so 0 gives 112 and 22 gives 010.
        QTest::newRow("0") << 0 << "112";
        QTest::newRow("11") << 11 << "101";
        QTest::newRow("12") << 12 << "000";
        QTest::newRow("21") << 21 << "009";
        QTest::newRow("22") << 22 << "010";
        QTest::newRow("24") << 24 << "012";
    }

    void timeZoneCodes()
    {
        QFETCH(int, index);
        QTEST(indexToTimeZone(qint16(index)), "code");
    }

    void timeZoneRoundTrip()
    {
        // Every index from 0 to 24 survives the round trip, so the default -5 is never returned.
        for (qint16 i = 0; i <= 24; ++i)
            QCOMPARE(timeZoneToIndex(indexToTimeZone(i), -5), i);
    }

    void updatePeriods_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<int>("index");
        // 600, 1800, 3600, 21600 and 86400 seconds map to indexes 0 to 4, and 0 maps to -1; other
        // values, empty text, letters and overflow give the default argument.
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("600") << "600" << 0;
        QTest::newRow("1800") << "1800" << 1;
        QTest::newRow("3600") << "3600" << 2;
        QTest::newRow("21600") << "21600" << 3;
        QTest::newRow("86400") << "86400" << 4;
        QTest::newRow("900") << "900" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("letters") << "abc" << 7;
        QTest::newRow("overflow") << "99999999999" << 7;
    }

    void updatePeriods()
    {
        QFETCH(QString, seconds);
        QTEST(int(updateFreqToIndex(seconds, 7)), "index");
    }

    void numbersAndTexts()
    {
        // toIntOrZero trims blanks and returns its second argument, 0 unless one is given, when
        // the text is not a number or does not fit in qint16, as 99999 gives 3 here.
        QCOMPARE(toIntOrZero(QStringLiteral(" 42 ")), qint16(42));
        QCOMPARE(toIntOrZero(QStringLiteral("x")), qint16(0));
        QCOMPARE(toIntOrZero(QStringLiteral("99999"), 3), qint16(3));
        QCOMPARE(intToText(-7), QStringLiteral("-7"));
    }

    void busAddressDisplay_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // The display form is the address label with a two-digit device, then the level label with
        // the level name, then on the local bus the interface label with a two-digit interface.
        // Level 4 with no interface shows as the riser, and text that does not parse gives the
        // last argument.
        QTest::newRow("riser") << "21"
                               << "Address: 21 - Level: montante privato";
        QTest::newRow("one digit") << "5"
                                   << "Address: 05 - Level: montante privato";
        QTest::newRow("level 4 without interface") << "21#4"
                                                   << "Address: 21 - Level: montante privato";
        QTest::newRow("local bus") << "23#4#05"
                                   << "Address: 23 - Level: bus locale - Interface: 05";
        QTest::newRow("local bus 12") << "23#4#12"
                                      << "Address: 23 - Level: bus locale - Interface: 12";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("bad") << "2x#4"
                             << "none";
    }

    void busAddressDisplay()
    {
        QFETCH(QString, address);
        QTEST(formatBusAddress(address, QStringLiteral("Address"), QStringLiteral("Level"),
                               QStringLiteral("Interface"), QStringLiteral("none")),
              "expected");
    }

    void busAddressDisplayUsesTheLanguageTexts()
    {
        // The level names are read through text id 124 for the riser and 125 for the local bus,
        // falling back to the default text.
        setTextProvider([](int id, const QString &def) {
            return id == 124   ? QStringLiteral("private riser")
                   : id == 125 ? QStringLiteral("local bus")
                               : def;
        });
        QCOMPARE(formatBusAddress(QStringLiteral("21"), QStringLiteral("A"), QStringLiteral("L"),
                                  QStringLiteral("I"), QString()),
                 QStringLiteral("A: 21 - L: private riser"));
        // A one-digit interface is shown padded, here as 07.
        QCOMPARE(formatBusAddress(QStringLiteral("21#4#7"), QStringLiteral("A"), QStringLiteral("L"),
                                  QStringLiteral("I"), QString()),
                 QStringLiteral("A: 21 - L: local bus - I: 07"));
        // The provider is reset so later slots get the default texts.
        setTextProvider(nullptr);
    }
};

// Runs the slots without a GUI application, since none of them creates a widget.
QTEST_GUILESS_MAIN(TestFormalChecks)
#include "tst_formalchecks.moc"
