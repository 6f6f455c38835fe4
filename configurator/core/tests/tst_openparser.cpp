/*
 * Table tests for OpenParser, which both reads and builds star-separated frames that close with
 * "##". Command frames carry WHO, WHAT and WHERE, and a WHERE may add "#level#interface". Answer
 * frames open with "*#", and their dimension number decides which version string (firmware,
 * hardware or PIC) the values fill. Every parse starts from defaults: level 3, interface -1, WHO
 * and WHAT -1, empty strings. The build rows check which values the builder refuses, and that any
 * frame it does write parses back to the same fields.
 */
#include "configurator/core/OpenParser.h"

#include <QTest>

class TestOpenParser : public QObject
{
    Q_OBJECT
private slots:
    void parseCommand_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("refuseLevel");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("iface");
        QTest::addColumn<bool>("hasInterface");
        QTest::addColumn<bool>("pointToPoint");

        // A WHERE with no '#' keeps the defaults, level 3 and interface -1. WHERE 21 counts as
        // point to point.
        QTest::newRow("point to point")
            << "*1*1*21##" << false << true << 1 << 1 << "21" << 3 << -1 << false << true;
        // "21#4#12" splits into WHERE 21, level 4 and interface 12. getWHERE(false) returns only
        // the 21.
        QTest::newRow("with level and interface")
            << "*1*1*21#4#12##" << false << true << 1 << 1 << "21" << 4 << 12 << true << true;
        // With refuseLevel set, a level makes the frame invalid. WHO, WHAT and WHERE are still
        // read and hasInterface is still set, but level and interface stay at their defaults.
        QTest::newRow("level refused")
            << "*1*1*21#4#12##" << true << false << 1 << 1 << "21" << 3 << -1 << true << true;
        QTest::newRow("level alone refused")
            << "*1*1*21#4##" << true << false << 1 << 1 << "21" << 3 << -1 << false << true;
        // The refusal only matters when a level is present.
        QTest::newRow("plain where with refusal")
            << "*1*1*21##" << true << true << 1 << 1 << "21" << 3 << -1 << false << true;
        // The parser accepts level 7 and interface 100, although the builder refuses level 5 and
        // interface 10.
        QTest::newRow("level not range-tested")
            << "*1*1*21#7#100##" << false << true << 1 << 1 << "21" << 7 << 100 << true << true;
        // A WHERE that starts with '#' is kept whole as "#5". It is not split into a level, and it
        // is not point to point.
        QTest::newRow("general") << "*1*1*#5##" << false << true << 1 << 1 << "#5" << 3 << -1 << false
                                 << false;
        // After "#5", the "#4#12" that follows is still read as level and interface.
        QTest::newRow("general with level")
            << "*2*1*#5#4#12##" << false << true << 2 << 1 << "#5" << 4 << 12 << true << false;
        // Of the WHERE values in these rows, only 21 is point to point; 0, 10 and 100 are not.
        QTest::newRow("area zero") << "*1*0*0##" << false << true << 1 << 0 << "0" << 3 << -1 << false
                                   << false;
        QTest::newRow("where 10 not point to point")
            << "*1*1*10##" << false << true << 1 << 1 << "10" << 3 << -1 << false << false;
        QTest::newRow("where 100") << "*1*1*100##" << false << true << 1 << 1 << "100" << 3 << -1 << false
                                   << false;
        // Letters in WHO leave it at -1, but the frame stays valid because its other fields are
        // numbers.
        QTest::newRow("letters in WHO")
            << "*A*1*21##" << false << true << -1 << 1 << "21" << 3 << -1 << false << true;
        // WHO alone is enough for a valid frame; WHAT stays -1 and WHERE empty.
        QTest::newRow("no WHERE") << "*5##" << false << true << 5 << -1 << "" << 3 << -1 << false << false;
        // Fields after WHERE are not read.
        QTest::newRow("more fields ignored")
            << "*1*1*21*9##" << false << true << 1 << 1 << "21" << 3 << -1 << false << true;
        // A fourth '#' part keeps level 4 and interface 12 but clears hasInterface.
        QTest::newRow("three hashes in the last field")
            << "*1*1*21#4#12#9##" << false << true << 1 << 1 << "21" << 4 << 12 << false << true;

        // Every invalid row below expects all fields at their defaults, except where a row lists
        // values.
        QTest::newRow("empty") << "" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        QTest::newRow("blanks") << "   " << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        QTest::newRow("no piece of digits")
            << "*A*B*C##" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        // The frame must open with '*' exactly. A leading blank is not trimmed (see the last row),
        // and a missing star is refused.
        QTest::newRow("no leading star")
            << "1*1*21##" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        QTest::newRow("no closing") << "*1*1*21#" << false << false << -1 << -1 << "" << 3 << -1 << false
                                    << false;
        // A "##" inside a middle field ends the frame early and makes it invalid.
        QTest::newRow("two hashes in a middle field")
            << "*1*##1*21##" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        // 99999 does not fit the qint16 that getWHO returns, so the whole frame is refused.
        // Letters, by contrast, only set -1.
        QTest::newRow("WHO overflows")
            << "*99999*1*21##" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
        // A level that is not a number makes the frame invalid but keeps WHO, WHAT and WHERE.
        QTest::newRow("level not a number")
            << "*1*1*21#x##" << false << false << 1 << 1 << "21" << 3 << -1 << false << true;
        QTest::newRow("leading blank")
            << " *1*1*21##" << false << false << -1 << -1 << "" << 3 << -1 << false << false;
    }

    void parseCommand()
    {
        QFETCH(QString, frame);
        QFETCH(bool, refuseLevel);
        OpenParser p;
        p.parseOPENCmd(QStringLiteral("*#13**16*9*9*9##"), false); // reuse forgets the last frame
        p.parseOPENCmd(frame, refuseLevel);
        QTEST(p.isValid(), "valid");
        QTEST(int(p.getWHO()), "who");
        QTEST(int(p.getWHAT()), "what");
        QTEST(p.getWHERE(false), "where");
        QTEST(int(p.getDBXLevel()), "level");
        QTEST(int(p.getInterfaceAddress()), "iface");
        QTEST(p.hasInterface(), "hasInterface");
        QTEST(p.isPointToPoint(), "pointToPoint");
        // The answer parsed first set a firmware version. An empty one here shows that the second
        // parse cleared it.
        QCOMPARE(p.getFWVersion(), QString());
    }

    void parseAnswer_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("fw");
        QTest::addColumn<QString>("hw");
        QTest::addColumn<QString>("pic");

        // Dimension 16 fills the firmware version, joining the values with dots.
        QTest::newRow("firmware") << "*#13**16*1*2*3##" << true << "1.2.3"
                                  << ""
                                  << "";
        // A trailing acknowledgement, positive or negative, leaves the answer valid and its
        // version read.
        QTest::newRow("firmware acknowledged") << "*#13**16*1*2*3##*#*1##" << true << "1.2.3"
                                               << ""
                                               << "";
        QTest::newRow("firmware refused") << "*#13**16*2*1*5##*#*0##" << true << "2.1.5"
                                          << ""
                                          << "";
        // Dimension 17 fills the hardware version from two values, and 20 fills the PIC version
        // from three.
        QTest::newRow("hardware") << "*#13**17*2*0##" << true << ""
                                  << "2.0"
                                  << "";
        QTest::newRow("PIC") << "*#13**20*3*1*5##*#*1##" << true << ""
                             << ""
                             << "3.1.5";
        // Other dimensions, 15 among them, are valid but fill none of the three versions.
        QTest::newRow("other dimension") << "*#13**99*1##" << true << ""
                                         << ""
                                         << "";
        QTest::newRow("model answer") << "*#13**15*5##*#*1##" << true << ""
                                      << ""
                                      << "";
        // A dimension with no values is still valid, with all version strings empty.
        QTest::newRow("no value fields") << "*#13**16*##" << true << ""
                                         << ""
                                         << "";
        // An acknowledgement with no answer in front of it is not valid.
        QTest::newRow("acknowledgement alone") << "*#*1##" << false << ""
                                               << ""
                                               << "";
        QTest::newRow("negative answer alone") << "*#*0##" << false << ""
                                               << ""
                                               << "";
        // Without a star after the dimension, the frame is a request, not an answer, and it is
        // refused.
        QTest::newRow("request, no star after dimension") << "*#13**16##" << false << ""
                                                          << ""
                                                          << "";
        // An empty dimension, a non-numeric one or one that overflows makes the answer invalid.
        QTest::newRow("nothing before the star") << "*#13***1##" << false << ""
                                                 << ""
                                                 << "";
        QTest::newRow("dimension not a number") << "*#13**ab*1##" << false << ""
                                                << ""
                                                << "";
        QTest::newRow("dimension overflows") << "*#13**99999*1##" << false << ""
                                             << ""
                                             << "";
        QTest::newRow("short request") << "*#1*21##" << false << ""
                                       << ""
                                       << "";
        QTest::newRow("star hash only") << "*#" << false << ""
                                        << ""
                                        << "";
        QTest::newRow("star and closing only") << "*##" << false << ""
                                               << ""
                                               << "";
    }

    void parseAnswer()
    {
        QFETCH(QString, frame);
        OpenParser p;
        p.parseOPENCmd(frame, true);
        QTEST(p.isValid(), "valid");
        // Every row, valid or not, must report WHO 13, including frames that carry no 13 at all,
        // such as "*##".
        QCOMPARE(p.getWHO(), qint16(13));
        QTEST(p.getFWVersion(), "fw");
        QTEST(p.getHWVersion(), "hw");
        QTEST(p.getPICVersion(), "pic");
    }

    void whereWithLevel_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("where");
        QTest::newRow("riser") << "*1*1*21##"
                               << "21";
        // Level 3 is the default, so getWHERE(true) leaves it out together with the interface.
        QTest::newRow("level 3 shows nothing") << "*1*1*21#3#12##"
                                               << "21";
        QTest::newRow("level 4 and interface") << "*1*1*21#4#12##"
                                               << "21#4#12";
        QTest::newRow("level 4 alone") << "*1*1*21#4##"
                                       << "21#4";
        // Interface 0 is left out, while level 4 is still shown.
        QTest::newRow("interface 0 not shown") << "*1*1*21#4#0##"
                                               << "21#4";
    }

    void whereWithLevel()
    {
        QFETCH(QString, frame);
        OpenParser p;
        p.parseOPENCmd(frame, false);
        QVERIFY(p.isValid());
        QTEST(p.getWHERE(true), "where");
    }

    void build_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("hasInterface");

        QTest::newRow("with interface") << 1 << 0 << "21#4#12"
                                        << "*1*0*21#4#12##" << true;
        // A level without an interface is checked but not written to the frame, and hasInterface
        // stays false.
        QTest::newRow("level tested, not written") << 1 << 0 << "21#4"
                                                   << "*1*0*21##" << false;
        QTest::newRow("plain") << 1 << 1 << "21"
                               << "*1*1*21##" << false;
        // WHO 0 pads a one-digit WHERE to two digits, so 5 becomes 05; WHO 1 writes it unpadded.
        QTest::newRow("WHO 0 pads the WHERE") << 0 << 1 << "5"
                                              << "*0*1*05##" << false;
        QTest::newRow("WHO 1 does not pad") << 1 << 1 << "5"
                                            << "*1*1*5##" << false;
        QTest::newRow("general") << 1 << 1 << "#5"
                                 << "*1*1*#5##" << false;
        // For WHO 13, a negative WHO or a negative WHAT, the builder returns an empty string.
        QTest::newRow("WHO 13") << 13 << 1 << "21"
                                << "" << false;
        QTest::newRow("negative WHO") << -1 << 1 << "21"
                                      << "" << false;
        QTest::newRow("negative WHAT") << 1 << -1 << "21"
                                       << "" << false;
        // Level 5 and interface 10 are refused, but hasInterface is still set from the WHERE.
        QTest::newRow("level 5") << 1 << 0 << "21#5#12"
                                 << "" << true;
        QTest::newRow("interface 10") << 1 << 0 << "21#4#10"
                                      << "" << true;
        QTest::newRow("empty WHERE") << 1 << 0 << ""
                                     << "" << false;
        QTest::newRow("letters in WHERE") << 1 << 0 << "2a"
                                          << "" << false;
        // Empty level and interface parts are refused, yet hasInterface reads true.
        QTest::newRow("empty level and interface") << 1 << 0 << "21##"
                                                   << "" << true;
    }

    void build()
    {
        QFETCH(int, who);
        QFETCH(int, what);
        QFETCH(QString, where);
        QFETCH(QString, frame);
        OpenParser p;
        QCOMPARE(p.buildOPENCmd(qint16(who), qint16(what), where), frame);
        // The builder counts as valid exactly when it returned a frame.
        QCOMPARE(p.isValid(), !frame.isEmpty());
        QTEST(p.hasInterface(), "hasInterface");
        if (frame.isEmpty())
            return;
        // What the builder writes, the parser reads back to the same values.
        OpenParser back;
        back.parseOPENCmd(frame, false);
        QVERIFY(back.isValid());
        QCOMPARE(back.getWHO(), p.getWHO());
        QCOMPARE(back.getWHAT(), p.getWHAT());
        QCOMPARE(back.getWHERE(false), p.getWHERE(false));
        // The full WHERE is compared only when an interface was written. Level-only input loses
        // its level in the frame, so it cannot match.
        if (p.hasInterface())
            QCOMPARE(back.getWHERE(true), p.getWHERE(true));
    }
};

QTEST_GUILESS_MAIN(TestOpenParser)
#include "tst_openparser.moc"
