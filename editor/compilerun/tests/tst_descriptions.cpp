// The description texts of time strings, WHAT values and elements.
#include "EditorDb.h"

#include "editor/compilerun/Descriptions.h"

#include <QLocale>
#include <QTest>

using namespace Descriptions;

namespace {
QString L(int id)
{
    return EditorDb::label(id);
}
// Description lines are joined with a carriage return.
const QString CR = QStringLiteral("\r");
} // namespace

// Label texts and the catalogue rows come from one EditorDb that lives for the whole run.
class TestDescriptions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorDb> m_db;

private slots:
    // One database for the whole run: the _data tables read label texts from it.
    void initTestCase() { m_db = std::make_unique<EditorDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    // The first bar-separated part loses a leading "ORAFROM=" and the fourth a leading
    // "DATAFROM=". The time is then its first two characters, ".", and its last two. The date is
    // its first two, "/", the next two, "/", and its last two.
    void timeTrigger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        // Without a bar the text has no parts to read, and the result is empty.
        QTest::newRow("no bar") << "ORAFROM=0730"
                                << "";
        // A date of all stars gives label 58 alone. A time with only some stars is shown as it
        // stands, "**.00".
        QTest::newRow("fresh dialog") << "ORAFROM=**00|x|y|DATAFROM=******" << L(58) + CR + L(1110) + "**.00";
        // A time of all stars gives label 1578 without label 1110.
        QTest::newRow("all open") << "ORAFROM=****|x|y|DATAFROM=******" << L(58) + CR + L(1578);
        QTest::newRow("full") << "ORAFROM=0730|x|y|DATAFROM=251207"
                              << L(1109) + "25/12/07" + CR + L(1110) + "07.30";
        // A missing fourth part reads as an empty date, giving "//".
        QTest::newRow("two parts") << "ORAFROM=0730|x" << L(1109) + "//" + CR + L(1110) + "07.30";
        QTest::newRow("empty time") << "|x|y|DATAFROM=251207" << L(1109) + "25/12/07" + CR + L(1110) + ".";
        QTest::newRow("small prefixes stay")
            << "orafrom=0730|x|y|datafrom=251207" << L(1109) + "da/ta/07" + CR + L(1110) + "or.30";
    }
    void timeTrigger()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GetTimeTriggerDescription(text), expected);
    }

    void timeRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Marks the first day and puts " - " in each of the six other places. The trailing space
        // is cut where the string is used.
        const QString days = L(1069) + QStringLiteral(" ") + QStringLiteral(" - ").repeated(6);
        QTest::newRow("start only, every day") << "ORAFROM=0715|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1|"
                                               << L(1623) + "07:15" + CR + L(1080) + CR + L(1078);
        QTest::newRow("band, Monday, March")
            << "ORAFROM=0800|ORATO=1230|SETT=01|DATAFROM=01032024|DATATO=31032024"
            << L(1622) + "08:00 - " + L(1623) + "12:30" + CR + days.left(days.size() - 1) + CR + L(1076) +
                   "01.03.24" + CR + L(1077) + "31.03.24";
        QTest::newRow("FF is every day") << "ORAFROM=-1|ORATO=-1|SETT=FF|DATAFROM=01032024|DATATO=-1"
                                         << L(1086) + CR + L(1080) + CR + L(1076) + "01.03.24";
        QTest::newRow("long mask, Monday")
            << "ORAFROM=-1|ORATO=-1|SETT=00000000000000000000001|DATAFROM=-1|DATATO=-1"
            << L(1086) + CR + days.left(days.size() - 1) + CR + L(1078);
        QTest::newRow("mask beyond 64 bits")
            << "ORAFROM=-1|ORATO=-1|SETT=1FFFFFFFFFFFFFFFFFF|DATAFROM=-1|DATATO=-1"
            << L(1086) + CR + L(1080) + CR + L(1078);
        QTest::newRow("end only") << "ORAFROM=-1|ORATO=0900|SETT=7F|DATAFROM=-1|DATATO=01012025"
                                  << CR + L(1080);
        QTest::newRow("lower-case keys are set")
            << "orafrom=-1|orato=-1|SETT=7F|DATAFROM=-1|DATATO=-1"
            << L(1622) + "00:00 - " + L(1623) + "00:00" + CR + L(1080) + CR + L(1078);
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no bar") << "ORAFROM=0715"
                                << "";
        // With two parts, only the time line is produced.
        QTest::newRow("two parts") << "ORAFROM=0715|ORATO=-1" << L(1623) + "07:15";
        // A run whose number does not fit an int reads as 0, as one that holds no number does.
        const QString everyDay = L(1086) + CR + L(1080) + CR + L(1076);
        QTest::newRow("year 7D11") << "ORAFROM=-1|ORATO=-1|SETT=7F|DATAFROM=01037D11|DATATO=-1"
                                   << everyDay + "01.03.00";
        QTest::newRow("years past both ends of the int range")
            << "ORAFROM=-1|ORATO=-1|SETT=7F|DATAFROM=0103-9E9|DATATO=31033E09"
            << everyDay + "01.03.00" + CR + L(1077) + "31.03.00";
        QTest::newRow("an exponent within range and one beyond")
            << "ORAFROM=-1|ORATO=-1|SETT=7F|DATAFROM=010325E1|DATATO=31039D99"
            << everyDay + "01.03.50" + CR + L(1077) + "31.03.00";
    }
    void timeRange()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QLocale before;
        // The C locale fixes ":" as the time separator. The default is restored before QCOMPARE,
        // which returns on failure and would otherwise leave the locale changed.
        QLocale::setDefault(QLocale::c());
        const QString got = GetTimeRangeDescription(text);
        QLocale::setDefault(before);
        QCOMPARE(got, expected);
    }

    void timeRangeFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("separator");
        // The expected separator is the one each locale's short time format uses.
        QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << ".";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ":";
        QTest::newRow("Italian") << QLocale(QLocale::Italian, QLocale::Italy) << ":";
        // "HH 'h' mm": the quoted letter is the separator, not an hour field.
        QTest::newRow("Canadian French") << QLocale(QLocale::French, QLocale::Canada) << "h";
    }
    void timeRangeFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, separator);
        const QLocale before;
        QLocale::setDefault(locale);
        const QString band =
            GetTimeRangeDescription(QStringLiteral("ORAFROM=0800|ORATO=1230|SETT=7F|DATAFROM=-1|DATATO=-1"));
        const QString single = GetTimeRangeDescription(QStringLiteral("ORAFROM=0715|ORATO=-1"));
        QLocale::setDefault(before);
        QCOMPARE(band.section(QLatin1Char('\r'), 0, 0),
                 L(1622) + "08" + separator + "00 - " + L(1623) + "12" + separator + "30");
        QCOMPARE(single, L(1623) + "07" + separator + "15");
        // The separator is the locale's own.
        QVERIFY(locale.timeFormat(QLocale::ShortFormat).contains(separator));
    }

    void what()
    {
        // WHAT 9101 is the catalogue row "On". An unknown id gives empty text.
        QCOMPARE(GetWhatDescription(9101), QStringLiteral("On"));
        QCOMPARE(GetWhatDescription(123456789), QString());
    }

    void element_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<int>("cosa");
        QTest::addColumn<int>("dove");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("addInt");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");
        const QString act = QStringLiteral("TMP_STEP_ACT"), cond = QStringLiteral("TMP_COND_OK"),
                      trig = QStringLiteral("TMP_TRIGGER");
        const QVariantList none;
        // A plain element shows only its WHERE name.
        QTest::newRow("plain") << 9001 << 9101 << 9201 << 0 << 5 << trig << none << "Room";
        QTest::newRow("level 4 with address")
            << 9001 << 9101 << 9201 << 9301 << 3 << trig << none << "Room-4-03";
        QTest::newRow("level 4 no address") << 9001 << 9101 << 9201 << 9301 << 0 << trig << none << "Room-4";
        // Level 9303 has a null LEVEL_OPEN, so no suffix is added.
        QTest::newRow("level without LEVEL_OPEN")
            << 9001 << 9101 << 9201 << 9303 << 3 << trig << none << "Room";
        QTest::newRow("no WHERE row") << 9001 << 9101 << 999999 << 0 << 0 << trig << none << "";
        QTest::newRow("24 in actions")
            << 24 << 9101 << 9201 << 9301 << 7 << act << none << L(1584) + " 21-4-07";
        QTest::newRow("24 in conditions") << 24 << 9101 << 9201 << 0 << 0 << cond << none << "Room";
        // Hall's number 4005 shows as "05" for objects 26, 27 and 28 in actions, and in full for
        // 49.
        QTest::newRow("26 offset") << 26 << 9101 << 9202 << 0 << 0 << act << none << L(1649) + " 05";
        QTest::newRow("27 offset") << 27 << 9101 << 9202 << 0 << 0 << act << none << L(1650) + " 05";
        QTest::newRow("49 stored") << 49 << 9101 << 9202 << 0 << 0 << act << none << L(1655) + " 4005";
        QTest::newRow("28 all loads") << 28 << 161 << 999999 << 0 << 0 << trig << none << L(1586);
        QTest::newRow("28 action") << 28 << 9101 << 9202 << 0 << 0 << act << none << L(1585) + " 05";
        QTest::newRow("29") << 29 << 9101 << 999999 << 0 << 0 << trig << none << L(1579);
        QTest::newRow("31 no suffix") << 31 << 9101 << 9201 << 9301 << 3 << act << none << L(1583) + " 21";
        QTest::newRow("33 alarm") << 33 << 258 << 999999 << 0 << 0 << trig << none << L(1582);
        QTest::newRow("41 other WHAT") << 41 << 9101 << 9201 << 0 << 0 << trig << none << "Room";
        // PARAM_1 215 is shown in tenths as "21.5" in label 1581, but only in the actions table.
        // In triggers the same row gives the name alone.
        QTest::newRow("34 set point") << 34 << 236 << 9201 << 0 << 0 << act << QVariantList{215}
                                      << "Room" + CR + QString(L(1581)).replace("%1", "21.5");
        QTest::newRow("34 in triggers") << 34 << 236 << 9201 << 0 << 0 << trig << QVariantList{215} << "Room";
        // 200 tenths is a whole number and shows as "20".
        QTest::newRow("37 whole degrees") << 37 << 237 << 9201 << 0 << 0 << act << QVariantList{200}
                                          << "Room" + CR + QString(L(1581)).replace("%1", "20");
        QTest::newRow("38 probe and comparison")
            << 38 << 9101 << 9201 << 0 << 0 << cond << QVariantList{3, 2, 215}
            << "Room" + CR + QString(L(1538)).replace("%1", "2") + CR +
                   QString(L(1580)).replace("%1", "<=").replace("%2", "21.5");
        QTest::newRow("38 comparison only")
            << 38 << 9101 << 9201 << 0 << 0 << cond << QVariantList{0, 1, 200}
            << "Room" + CR + QString(L(1580)).replace("%1", ">=").replace("%2", "20");
        QTest::newRow("38 zone probe, no comparison")
            << 38 << 9101 << 9201 << 0 << 0 << cond << QVariantList{1, 7, 0} << "Room" + CR + L(1537) + CR;
        QTest::newRow("38 probe empty")
            << 38 << 9101 << 9201 << 0 << 0 << cond << QVariantList{QVariant(), 1, 10} << "Room";
        // Object 39 shows the WHAT text followed by an empty line.
        QTest::newRow("39 WHAT first") << 39 << 9101 << 999999 << 0 << 0 << trig << none << "On" + CR;
        QTest::newRow("above 49") << 50 << 9101 << 9201 << 0 << 0 << act << none << "Room";
    }
    void element()
    {
        QFETCH(int, object);
        QFETCH(int, cosa);
        QFETCH(int, dove);
        QFETCH(int, level);
        QFETCH(int, addInt);
        QFETCH(QString, table);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        // Id 0 is passed unless params are given. In that case a row is stored in the given table
        // with PARAM_1, PARAM_2, and so on, so the description can read them by its id.
        qint32 id = 0;
        if (!params.isEmpty()) {
            QVariantMap row{{QStringLiteral("ID_OBJ"), object}};
            for (int i = 0; i < params.size(); ++i)
                row.insert(QStringLiteral("PARAM_%1").arg(i + 1), params.at(i));
            id = m_db->addPlain(table, row);
        }
        QCOMPARE(GetElementDescription(id, object, cosa, dove, level, addInt, table), expected);
    }

    void tenthsFollowTheUserNotation()
    {
        // The tests run in the C locale; a user's comma notation shows a comma.
        QCOMPARE(tenths(215), QStringLiteral("21") + QLocale::system().decimalPoint() + QStringLiteral("5"));
        // Only the size is checked, so the line holds whatever single-character decimal point the
        // system uses.
        QCOMPARE(tenths(-5).size(), 4);
        // A whole number of tenths drops the decimal part. twoDigits pads to two digits and keeps
        // longer numbers as they are.
        QCOMPARE(tenths(2150), QStringLiteral("215"));
        QCOMPARE(twoDigits(5), QStringLiteral("05"));
        QCOMPARE(twoDigits(123), QStringLiteral("123"));
    }
};

QTEST_MAIN(TestDescriptions)
#include "tst_descriptions.moc"
