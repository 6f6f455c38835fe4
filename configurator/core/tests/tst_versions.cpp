/*
 * Tests compareVersions, the creator lookups and countSubstring. compareVersions takes two dotted
 * version texts and a mode and returns a small code, or throws an AppError with a number for
 * malformed input; the table rows spell out what each mode's codes mean. Mode -1 compares against
 * a pattern in which 'x' or 'X' matches any part. Modes 0 and 1 compare numeric parts, and modes 2
 * and 3 compare only the first part as text.
 */
#include "configurator/core/VersionCompare.h"
#include "platform/base/AppError.h"

#include <QTest>

class TestVersions : public QObject
{
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");

        // In pattern mode the result is 2 when A fits the pattern or is not older, 0 when A is
        // newer and 1 when A is older; for 3.0.0 against 2.x.x the major 3 > 2 gives 0.
        QTest::newRow("pattern match") << "2.1.5"
                                       << "2.x.x" << -1 << 2;
        QTest::newRow("pattern newer major") << "3.0.0"
                                             << "2.x.x" << -1 << 0;
        QTest::newRow("pattern older major") << "1.9.9"
                                             << "2.x.x" << -1 << 1;
        // Only as many parts as A has are read, so the third part of B is not looked at.
        QTest::newRow("pattern, B's extra part unread") << "2.1"
                                                        << "2.x.x" << -1 << 2;
        // A capital X is a wildcard too, and the major 2 < 3 gives 1.
        QTest::newRow("pattern capital X") << "2.1.5"
                                           << "3.X.X" << -1 << 1;
        QTest::newRow("pattern wildcard in A") << "x.1.5"
                                               << "3.1.5" << -1 << 2;
        QTest::newRow("part by part, minor decides") << "2.4.19"
                                                     << "2.4.20" << -1 << 1;
        QTest::newRow("part by part, not older") << "2.0.0"
                                                 << "2.0.0" << -1 << 2;
        // Parts compare as numbers, so 10 > 9 gives 0, while as text "10" would sort before "9".
        QTest::newRow("part by part, numbers not texts") << "2.10.0"
                                                         << "2.9.0" << -1 << 0;
        QTest::newRow("empty A in pattern mode") << ""
                                                 << "2.x.x" << -1 << 2;

        // In modes 0 and 1 the result is 0 when A's major is higher and 1 when it is lower; with
        // equal majors it is 3 if A is newer and 2 otherwise, equal or older.
        QTest::newRow("same major, A newer") << "2.1.5"
                                             << "2.1.4" << 0 << 3;
        QTest::newRow("same major, A older") << "2.1.4"
                                             << "2.1.5" << 0 << 2;
        QTest::newRow("equal") << "2.1.5"
                               << "2.1.5" << 1 << 2;
        QTest::newRow("newer minor") << "2.2.0"
                                     << "2.1.9" << 1 << 3;
        QTest::newRow("major higher") << "3.0.0"
                                      << "2.9.9" << 0 << 0;
        QTest::newRow("major lower") << "1.0.0"
                                     << "2.0.0" << 0 << 1;
        // Parts are read as numbers, so leading zeros do not matter.
        QTest::newRow("leading zeros") << "02.01.07"
                                       << "2.1.7" << 1 << 2;
        QTest::newRow("extra parts ignored") << "2.1.5.9"
                                             << "2.1.5.1" << 0 << 2;

        // Modes 2 and 3 compare the first part as case-sensitive text: 2 when equal, 0 when A
        // sorts after, 1 when it sorts before. So "2A" comes before "2a", and "10" comes before
        // "9".
        QTest::newRow("text equal") << "2a"
                                    << "2a" << 2 << 2;
        QTest::newRow("text after") << "2b"
                                    << "2a" << 3 << 0;
        QTest::newRow("text before") << "2A"
                                     << "2a" << 2 << 1;
        QTest::newRow("text, only the first part") << "2.9"
                                                   << "2.1" << 3 << 2;
        QTest::newRow("text, not numbers") << "10"
                                           << "9" << 2 << 1;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, mode);
        QTEST(int(compareVersions(a, b, mode)), "expected");
    }

    void badVersionsRaise_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("error");
        // Error 9 comes from a version with too few parts for the mode, or an empty one in the
        // text modes. Error 13 comes from a part that is not a number, and error 6 from a part too
        // large to read.
        QTest::newRow("two parts in mode 0") << "2.1"
                                             << "2.1.5" << 0 << 9;
        QTest::newRow("B short in mode 1") << "2.1.5"
                                           << "2" << 1 << 9;
        QTest::newRow("letters in mode 0") << "2.a.5"
                                           << "2.1.5" << 0 << 13;
        QTest::newRow("overflow in mode 0") << "99999.1.5"
                                            << "2.1.5" << 0 << 6;
        QTest::newRow("empty in mode 2") << ""
                                         << "2" << 2 << 9;
        QTest::newRow("empty B in mode 3") << "2"
                                           << "" << 3 << 9;
        // In pattern mode B needs at least as many parts as A; 2.x has two against A's three.
        QTest::newRow("B shorter than A in pattern mode") << "2.1.5"
                                                          << "2.x" << -1 << 9;
        QTest::newRow("letters in pattern mode") << "2.b.5"
                                                 << "2.1.5" << -1 << 13;
        // An empty part between two dots counts as not a number.
        QTest::newRow("empty part in pattern mode") << "2..5"
                                                    << "2.1.5" << -1 << 13;
    }

    void badVersionsRaise()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, mode);
        // QFAIL is reached only when no exception came out; an exception other than AppError
        // escapes the slot.
        try {
            compareVersions(a, b, mode);
            QFAIL("no error");
        } catch (const AppError &e) {
            QTEST(e.number(), "error");
        }
    }

    void creators_data()
    {
        QTest::addColumn<QString>("creator");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("software");
        // Only the exact text KV510 is supported. The software lookup ignores case for it, puts
        // three other creators under one shared name, and returns any other creator text
        // unchanged.
        QTest::newRow("KV510") << "KV510" << true << "ZeKV510 1.x";
        QTest::newRow("kv510") << "kv510" << false << "ZeKV510 1.x";
        QTest::newRow("W620") << "W620" << false << "Quenmar/Harvek";
        QTest::newRow("w620v") << "w620v" << false << "Quenmar/Harvek";
        QTest::newRow("NXServer") << "NXServer" << false << "Quenmar/Harvek";
        QTest::newRow("Other") << "Other" << false << "Other";
        QTest::newRow("empty") << "" << false << "";
        // The lookup takes the whole text, so a trailing ';' makes it a different creator.
        QTest::newRow("list separator is not a creator") << "KV510;" << false << "KV510;";
    }

    void creators()
    {
        QFETCH(QString, creator);
        QTEST(isSupportedCreator(creator), "supported");
        QTEST(getCreatorSoftware(creator), "software");
    }

    void substrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("count");
        // countSubstring counts case-sensitive occurrences that do not overlap, and returns 0 for
        // an empty piece or text; "aaa" holds "aa" once because a second match would reuse a
        // character.
        QTest::newRow("hashes") << "a#b#c"
                                << "#" << 2;
        QTest::newRow("no overlap") << "aaa"
                                    << "aa" << 1;
        QTest::newRow("empty piece") << "abc"
                                     << "" << 0;
        QTest::newRow("empty text") << ""
                                    << "#" << 0;
        QTest::newRow("case counts") << "AaA"
                                     << "a" << 1;
        QTest::newRow("double hashes") << "21##4##"
                                       << "##" << 2;
    }

    void substrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, piece);
        QTEST(int(countSubstring(text, piece)), "count");
    }
};

QTEST_GUILESS_MAIN(TestVersions)
#include "tst_versions.moc"
