// The serial command protocol and the shell of kv510-sim, driven by an independent Python peer
// (binascii uuencode, its own check digits) and coreutils cksum.
#include "SimHarness.h"
#include "platform/testsupport/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

using namespace Step;

namespace {
// Builds a clock frame: the zone field, then the weekday as two digits, then the date as
// dd*MM*yyyy. QDate::dayOfWeek runs from 1 (Monday) to 7 (Sunday), so the % 7 turns Sunday into
// "00" and leaves the other days as 01 to 06. The zone defaults to "001", and the tests pass other
// zones to get a refused frame.
QString dateFrame(const QDate &d, const QString &zone = QStringLiteral("001"))
{
    // The time fields are fixed, so only the zone and the date vary between callers.
    return QStringLiteral(":31*14*05*09*%1*%2*%3")
        .arg(zone)
        .arg(d.dayOfWeek() % 7, 2, 10, QLatin1Char('0'))
        .arg(d.toString(QStringLiteral("dd*MM*yyyy")));
}
// The whole frame log as text.
QByteArray logText(const SimProcess &sim)
{
    // Puts each log entry on its own line as compact JSON, so a single contains() search covers
    // every field of every logged frame and event.
    QByteArray text;
    for (const QJsonObject &o : sim.log())
        text += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    return text;
}
} // namespace

class TestSimSerial : public QObject
{
    Q_OBJECT
private slots:
    // Skips the whole class when cksum is absent, because uploadStreamsTheArchive checks the
    // upload header against cksum output.
    void initTestCase()
    {
        if (!TestSupport::hasTool(QStringLiteral("cksum")))
            QSKIP("coreutils cksum missing");
    }

    // Each row gives the simulator arguments, the probe sent and the answer expected. The
    // identification column holds the answer to ":00*0" without its check digits, and is empty
    // when no identification is asked for. With the --fault bad-check-digits option the
    // identification text is still right, and only the flag passed to expectFrame changes.
    void probesAndIdentification_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("probeAnswer");
        QTest::addColumn<QString>("identification");
        QTest::addColumn<bool>("badDigits");
        QTest::newRow("download") << QStringList() << ":98"
                                  << ":)"
                                  << ":00*2*1*6*5*2*5*1*512000" << false;
        QTest::newRow("update") << QStringList{"--firmware", "3.0.7", "--max-file-size", "300"} << ":94"
                                << ":)"
                                << ":00*3*0*6*7*2*5*1*300" << false;
        QTest::newRow("no PIC, other model") << QStringList{"--pic-hw", "-1", "--model", "W620"} << ":98"
                                             << ":)"
                                             << ":00*2*1*4*5*-1*-1*-1*512000" << false;
        QTest::newRow("PIC 3.9 hw 7") << QStringList{"--pic", "3.9", "--pic-hw", "7"} << ":98"
                                      << ":)"
                                      << ":00*2*1*6*5*7*9*3*512000" << false;
        QTest::newRow("wrong check digits") << QStringList{"--fault", "bad-check-digits"} << ":98"
                                            << ":)"
                                            << ":00*2*1*6*5*2*5*1*512000" << true;
        QTest::newRow("upload without archive") << QStringList() << ":97"
                                                << ":(" << QString() << false;
    }
    // Sends the probe, and only when a probe is accepted asks for the identification. Then it
    // checks that the simulator logged the probe as its first incoming serial frame, stored
    // without the CR.
    void probesAndIdentification()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, probe);
        QFETCH(QString, probeAnswer);
        QFETCH(QString, identification);
        QFETCH(bool, badDigits);
        // Each test passes --no-ftp, so the serial line is the only channel exercised.
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps{send(probe + "\r"), expect(probeAnswer + "\r", 5)};
        if (!identification.isEmpty())
            add(steps, {frame(":00*0"), expect(":)\r", 5), expectFrame(":00*", badDigits)});
        // The chat script runs in order and stops at the first step that fails; r.error says which
        // step failed.
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        if (!identification.isEmpty())
            QCOMPARE(r.captures.last().section('^', 0, 0), identification);
        QCOMPARE(sim.frames("serial", "in").value(0), probe);
    }

    // Each row pairs a board option set with the exact kernel answer expected to ":30*0".
    void kernelAnswerNamesTheBoard_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("answer");
        QTest::newRow("StrongARM") << QStringList() << ":30*2*4*19*1*0*0*0";
        QTest::newRow("XScale") << QStringList{"--board", "pxa255",         "--kernel",
                                               "2.6.11",  "--distribution", "3.1.2"}
                                << ":30*2*6*11*3*1*2*1";
    }
    void kernelAnswerNamesTheBoard()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, answer);
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r =
            chat("serial", sim.serial(), {frame(":30*0"), expect(":)\r", 5), expectFrame(":30*")});
        QVERIFY2(r.ok, qPrintable(r.error));
        // Only the fields before '^' are compared, as in probesAndIdentification.
        QCOMPARE(r.captures.last().section('^', 0, 0), answer);
    }

    // Runs five frames in a row, each faulty in one way, and the last one valid. Every refusal
    // must answer ":(" and leave the line usable for the next frame.
    void refusesFramesItCannotTrust()
    {
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QDate today = QDate::currentDate();
        // The check digits are the XOR of every byte before '^', written as two hex digits. For
        // ":00*0" that gives 3A^30^30^2A^30 = 0x20, so "^21" is wrong by one. The frame() steps
        // used elsewhere add correct digits.
        const ChatResult r = chat("serial", sim.serial(),
                                  {send(":00*0^21\r"), expect(":(\r", 5), // wrong check digits
                                   frame(":77*1"), expect(":(\r", 5),     // unknown code
                                   frame(":31*25*00*00*001*00*01*01*2009"), expect(":(\r", 5), // hour 25
                                   frame(dateFrame(today, "113")), expect(":(\r", 5),          // no such zone
                                   frame(dateFrame(today, "105")), expect(":)\r", 5)});
        QVERIFY2(r.ok, qPrintable(r.error));
        // Only the final frame, which uses zone 105, is valid, so at least one clock-set event
        // must show in the log.
        bool clockSet = false;
        for (const QJsonObject &o : sim.log())
            clockSet = clockSet || o.value("event") == QLatin1String("clock-set");
        QVERIFY(clockSet);
    }

    // Lines end with CR only (the LF of a CR LF is dropped), and check digits are exactly two
    // upper-case digits: every other form is refused, beside the nearest form that is taken.
    void refusesLooseFrames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("answer");
        // Check digits 0B: a frame whose digits hold a letter.
        const QString date = ":31*14*05*09*001*01*02*03*2009";
        // The rows run in pairs: the form that is taken, then a near form that is refused. A CR LF
        // is accepted because the LF after the CR is dropped.
        QTest::newRow("probe, CR") << ":98\r"
                                   << ":)\r";
        QTest::newRow("probe, CR LF") << ":98\r\n"
                                      << ":)\r";
        // The LF does not end ":98", so the next frame joins onto it and the whole line is
        // refused.
        QTest::newRow("probe ended by LF") << ":98\n:00*0^20\r"
                                           << ":(\r";
        QTest::newRow("frame ended by LF") << ":00*0^20\n:00*0^20\r"
                                           << ":(\r";
        QTest::newRow("upper-case digits") << date + "^0B\r"
                                           << ":)\r";
        QTest::newRow("lower-case digits") << date + "^0b\r"
                                           << ":(\r";
        QTest::newRow("a blank after the digits") << ":00*0^20 \r"
                                                  << ":(\r";
        QTest::newRow("text after the digits") << ":00*0^20:98\r"
                                               << ":(\r";
        QTest::newRow("one digit") << ":00*0^2\r"
                                   << ":(\r";
        // Shell commands accept CR LF in the same way, while a bare LF before the CR gives a shell
        // error and not the command's output.
        QTest::newRow("command, CR LF") << "uname\r\n"
                                        << "Linux\r\n";
        QTest::newRow("command ended by LF") << "uname\n\r"
                                             << "sh: syntax error\r\n";
    }
    // quiet(0.5) requires that nothing more arrives after the answer. The closing compare ties the
    // clock-set event to the one case where a ":31" frame is accepted, which is the upper-case
    // digits row.
    void refusesLooseFrames()
    {
        QFETCH(QString, input);
        QFETCH(QString, answer);
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Nothing but the answer: a refused input starts nothing that answers later.
        const ChatResult r = chat("serial", sim.serial(), {send(input), expect(answer, 5), quiet(0.5)});
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.last(), answer);
        bool clockSet = false;
        for (const QJsonObject &o : sim.log())
            clockSet = clockSet || o.value("event") == QLatin1String("clock-set");
        QCOMPARE(clockSet, answer == ":)\r" && input.startsWith(":31"));
    }

    // Each row pairs a probe, an identification choice and a header fault with the ":51" result
    // frame it must produce. The "multiple of 45" row fills whole uuencode lines, since each full
    // uuencode line carries 45 bytes. "no folders in names" checks that a name holding "../" is
    // refused.
    void downloadIsJudged_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("probe"); // empty: none
        QTest::addColumn<bool>("identify"); // the identification is read after the probe
        QTest::addColumn<QString>("result");
        const QString good = ":50*2*conf.zip*quorvel*{cksum:F}*{size:F}";
        QTest::newRow("accepted") << QStringList() << 3000 << good << ":98" << true << ":51*1*0";
        QTest::newRow("multiple of 45") << QStringList() << 450 << good << ":98" << true << ":51*1*0";
        QTest::newRow("empty file") << QStringList() << 0 << good << ":98" << true << ":51*1*0";
        QTest::newRow("wrong password") << QStringList() << 100 << ":50*2*conf.zip*other*{cksum:F}*{size:F}"
                                        << ":98" << true << ":51*0*2";
        QTest::newRow("wrong length") << QStringList() << 100 << ":50*2*conf.zip*quorvel*{cksum:F}*99"
                                      << ":98" << true << ":51*0*3";
        QTest::newRow("wrong checksum") << QStringList() << 100 << ":50*2*conf.zip*quorvel*12345*{size:F}"
                                        << ":98" << true << ":51*0*1";
        QTest::newRow("too large") << QStringList{"--max-file-size", "50"} << 100 << good << ":98" << true
                                   << ":51*0*3";
        QTest::newRow("firmware package")
            << QStringList() << 5000 << ":50*1*kzweb_app.zip*quorvel*{cksum:F}*{size:F}"
            << ":94" << true << ":51*1*0";
        QTest::newRow("package after a download probe")
            << QStringList() << 5000 << ":50*1*kzweb_app.zip*quorvel*{cksum:F}*{size:F}"
            << ":98" << true << ":51*0*4";
        QTest::newRow("no probe") << QStringList() << 100 << good << "" << false << ":51*0*4";
        QTest::newRow("forced code") << QStringList{"--result-code", "4"} << 100 << good << ":98" << true
                                     << ":51*0*4";
        QTest::newRow("configuration without identification")
            << QStringList() << 100 << good << ":98" << false << ":51*0*4";
        QTest::newRow("package without identification")
            << QStringList() << 5000 << ":50*1*kzweb_app.zip*quorvel*{cksum:F}*{size:F}"
            << ":94" << false << ":51*1*0";
        QTest::newRow("no folders in names")
            << QStringList() << 100 << ":50*2*../conf.zip*quorvel*{cksum:F}*{size:F}"
            << ":98" << true << ":51*0*1";
    }
    // Writes random data to a work file and sends the optional probe and identification. It then
    // sets the clock, streams the file uuencoded, sends the header, and reads the ":51" verdict.
    // Finally it checks that the password was masked and that the file was stored only on success.
    void downloadIsJudged()
    {
        QFETCH(QStringList, args);
        QFETCH(int, size);
        QFETCH(QString, header);
        QFETCH(QString, probe);
        QFETCH(bool, identify);
        QFETCH(QString, result);
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString file = sim.workFile("conf.zip");
        const QByteArray data = TestSupport::randomBytes(size, 7);
        QVERIFY(TestSupport::writeFile(file, data));
        QJsonArray steps;
        if (!probe.isEmpty())
            add(steps, {send(probe + "\r"), expect(":)\r", 5)});
        // The identification answer is taken in two parts, its start and its CR, and then
        // acknowledged with ":)".
        if (!probe.isEmpty() && identify)
            add(steps, {frame(":00*0"), expect(":00*", 5), expect("\r", 5), send(":)\r")});
        // The {cksum:F} and {size:F} placeholders are rewritten to name the written file, so the
        // checksum and length in the header match the data. Rows that hard-code 99 or 12345 keep
        // those wrong values.
        add(steps, {frame(dateFrame(QDate(2009, 3, 3))), expect(":)\r", 5),
                    QJsonObject{{"uufile", file}, {"name", "conf.zip"}},
                    frame(QString(header)
                              .replace("{cksum:F}", "{cksum:" + file + "}")
                              .replace("{size:F}", "{size:" + file + "}")),
                    expect(":)\r", 10), expectFrame(":51*"), send(":)\r")});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.last().section('^', 0, 0), result);
        // The archive password never reaches the log: the header is logged with it masked.
        QVERIFY(!logText(sim).contains(QString(header).section('*', 3, 3).toLatin1()));
        bool masked = false;
        for (const QString &f : sim.frames("serial", "in"))
            masked = masked || f.startsWith(QString(header).section('*', 0, 2) + "*****");
        QVERIFY(masked);
        // The stored name is taken from header field 2. For "../conf.zip" this points outside
        // home, and the else branch checks that nothing was written there.
        const QString stored = sim.home() + "/" + QString(header).section('*', 2, 2);
        if (result == ":51*1*0")
            QCOMPARE(TestSupport::readFile(stored), data);
        else
            QVERIFY(!QFile::exists(stored));
    }

    // The fault options each corrupt exactly one of the checksum and the check digits, and the two
    // flags record which one is expected to be wrong.
    void uploadStreamsTheArchive_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("checksumRight");
        QTest::addColumn<bool>("digitsRight");
        QTest::newRow("small") << QStringList() << 10 << true << true;
        QTest::newRow("larger") << QStringList() << 70000 << true << true;
        QTest::newRow("empty") << QStringList() << 0 << true << true;
        QTest::newRow("wrong checksum") << QStringList{"--fault", "bad-checksum"} << 500 << false << true;
        QTest::newRow("wrong check digits")
            << QStringList{"--fault", "bad-check-digits"} << 500 << true << false;
    }
    // Places the archive in a temporary home and uploads it after probe ":97" and identification.
    // It decodes the stream into a work file and checks the data, every header field, the password
    // masking and the check digits.
    void uploadStreamsTheArchive()
    {
        QFETCH(QStringList, args);
        QFETCH(int, size);
        QFETCH(bool, checksumRight);
        QFETCH(bool, digitsRight);
        // The archive has to exist before the simulator starts, because it is given as --home;
        // without it ":97" is answered with ":(", as in probesAndIdentification.
        QTemporaryDir home;
        const QByteArray data = TestSupport::randomBytes(size, 11);
        QVERIFY(TestSupport::writeFile(home.filePath("conf.zip"), data));
        SimProcess sim(args << "--no-ftp"
                            << "--home" << home.path());
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString out = sim.workFile("received.zip");
        const ChatResult r =
            chat("serial", sim.serial(),
                 {send(":97\r"), expect(":)\r", 5), frame(":00*0"), expect(":00*", 5), expect("\r", 5),
                  send(":)\r"), QJsonObject{{"decode_upload", out}, {"timeout", 30}}});
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(TestSupport::readFile(out), data);
        const QString header = r.captures.last();
        // The header must have exactly six fields: code, 2, name, password, checksum and length.
        const QStringList f = header.section('^', 0, 0).split('*');
        QCOMPARE(f.size(), 6);
        QCOMPARE(f.mid(0, 3), (QStringList{":50", "2", "conf.zip"}));
        // cksum prints "CRC SIZE path", so split(' ') gives field 0 as the CRC and field 1 as the
        // length. The length must always match, and the CRC must match only when no fault was
        // asked for.
        const TestSupport::ToolResult ck = TestSupport::runTool("cksum", {out});
        QCOMPARE(f[5], QString::fromLatin1(ck.out.split(' ').value(1)));
        QCOMPARE(f[4] == QString::fromLatin1(ck.out.split(' ').value(0)), checksumRight);
        // The controller sends its archive password; its log shows the header with it masked.
        QCOMPARE(f[3], QStringLiteral("quorvel"));
        QVERIFY(!logText(sim).contains("quorvel"));
        QVERIFY(logText(sim).contains(":50*2*conf.zip*****"));
        // Recomputes the check digits as the XOR of the header bytes before '^' and compares them
        // with the hex value after it.
        quint8 x = 0;
        for (const char c : header.section('^', 0, 0).toLatin1())
            x ^= quint8(c);
        QCOMPARE(header.section('^', 1).toUInt(nullptr, 16) == x, digitsRight);
    }

    // After the "begin" line the transfer must not reach "end" within one second. A probe sent
    // after that must then get no answer at all.
    void lineDropsMidTransfer()
    {
        QTemporaryDir home;
        QVERIFY(TestSupport::writeFile(home.filePath("conf.zip"), TestSupport::randomBytes(4000, 3)));
        SimProcess sim({"--no-ftp", "--home", home.path(), "--fault", "drop-line"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r =
            chat("serial", sim.serial(),
                 {send(":97\r"), expect(":)\r", 5), frame(":00*0"), expectFrame(":00*"), send(":)\r"),
                  expect("begin 644 conf.zip\n", 5), absent("\nend\n", 1.0), send(":98\r"), quiet(0.5)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // With silent-at=2 the first frame is answered, and from the second frame on nothing is,
    // including the shell command.
    void fallsSilentAtTheGivenFrame()
    {
        SimProcess sim({"--no-ftp", "--fault", "silent-at=2"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r =
            chat("serial", sim.serial(),
                 {send(":98\r"), expect(":)\r", 5), frame(":00*0"), quiet(0.5), send("uname\r"), quiet(0.3)});
        QVERIFY2(r.ok, qPrintable(r.error));
        // The last line has no answer: the simulator may still be reading it.
        QTRY_COMPARE_WITH_TIMEOUT(sim.frames("serial", "in").size(), 3, 5000);
    }

    // Each row is a shell command and text that must appear in its output; the shell answers only
    // the forms listed here.
    void shellCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("uname -s") << QStringList() << "uname -s"
                                  << "Linux\r\n";
        QTest::newRow("uname") << QStringList() << "uname"
                               << "Linux\r\n";
        QTest::newRow("model") << QStringList() << "cat /home/orvanti/sp/dbfiles_ws.xml | grep webserver_type"
                               << "  <webserver_type>KV510</webserver_type>\r\n";
        QTest::newRow("version") << QStringList{"--firmware", "3.2.1"}
                                 << "cat /home/orvanti/sp/dbfiles_ws.xml | grep ver_webserver"
                                 << "  <ver_webserver>3.2.1</ver_webserver>\r\n";
        QTest::newRow("lower-case model")
            << QStringList{"--model", "kv510"} << "cat /home/orvanti/sp/dbfiles_ws.xml | grep webserver_type"
            << "<webserver_type>kv510</webserver_type>";
        QTest::newRow("other file") << QStringList() << "cat /etc/shadow"
                                    << "No such file";
        QTest::newRow("unknown") << QStringList() << "rm -rf /"
                                 << "sh: rm: not found\r\n";
    }
    void shellCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, command);
        QFETCH(QString, answer);
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r = chat("serial", sim.serial(), {send(command + "\r"), expect(answer, 5)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // During the reboot a uname gets no answer. After "console ready" the shell answers again.
    void rebootComesBackToLinux()
    {
        // 20 s of boot at scale 0.05 take a second; nobody breaks into the boot loader.
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r = chat("serial", sim.serial(),
                                  {send("reboot\r"), expect("Executing boot", 5), send("uname\r"),
                                   expect("console ready\r\n", 20), send("uname\r"), expect("Linux\r\n", 5)});
        QVERIFY2(r.ok, qPrintable(r.error));
        // Capture 1 is the text read up to "console ready", which covers the time when the first
        // uname was sent during boot.
        QVERIFY(!r.captures.value(1).contains("Linux")); // asked while booting: no answer
    }
};

// Runs the tests without a GUI application object; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSimSerial)
#include "tst_simserial.moc"
