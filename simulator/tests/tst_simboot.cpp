// The boot loader of kv510-sim: banner and break-in, console commands, a YMODEM load sent by
// lrzsz sz through socat, its checksum against coreutils cksum, flash writes with their marks.
#include "SimHarness.h"
#include "platform/testsupport/TestSupport.h"

#include <QRegularExpression>
#include <QTest>
#include <csignal>

using namespace Step;

namespace {
QJsonArray breakIn()
{
    return {send("reboot\r"), expect("Executing boot", 10), send(QString(QChar(3))), expect("RedBoot> ", 5)};
}

QJsonObject sz(const QString &file, const QStringList &args = {}, int limitSeconds = 60)
{
    return {{"sz", file}, {"args", QJsonArray::fromStringList(args)}, {"limit", limitSeconds}};
}

QString ctrlC()
{
    return QString(QChar(3));
}

// One input line of the log as a test reads it: the bytes, then what the line says of them.
QString described(const QJsonObject &o)
{
    QString d = o.contains("block") ? QString() : o.value("data").toString();
    if (o.contains("n"))
        d += " #";
    if (o.contains("block"))
        d += QStringLiteral(" block %1/%2").arg(o.value("block").toInt()).arg(o.value("size").toInt());
    if (o.value("dropped").toBool())
        d += " dropped";
    return d;
}

QStringList described(const QList<QJsonObject> &lines)
{
    QStringList out;
    for (const QJsonObject &o : lines)
        out << described(o);
    return out;
}

// As `described`, with each run of dropped bytes in one line: how the system cuts the input into
// reads is not the controller's doing.
QStringList describedJoined(const QList<QJsonObject> &lines)
{
    QList<QJsonObject> joined;
    const auto dropped = [](const QJsonObject &o) {
        return o.value("dropped").toBool() && !o.contains("block");
    };
    for (const QJsonObject &o : lines) {
        if (!joined.isEmpty() && dropped(o) && dropped(joined.last()))
            joined.last()["data"] = joined.last().value("data").toString() + o.value("data").toString();
        else
            joined << o;
    }
    return described(joined);
}

// How the boot loader's banner begins, after a restart.
const QString kBannerStart = QStringLiteral("\r\nRedBoot(tm) bootstrap");

// True for the steps whose reading chat.py captures.
bool capturing(const QJsonObject &step)
{
    for (const char *key : {"expect", "expect_frame", "decode_upload", "sz", "ymodem"})
        if (step.contains(QLatin1String(key)))
            return true;
    return step.value("ftp") == QLatin1String("nlst");
}

int events(const SimProcess &sim, const QString &name)
{
    int n = 0;
    for (const QJsonObject &o : sim.log())
        n += o.value("event") == name ? 1 : 0;
    return n;
}
} // namespace

class TestSimBoot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"sz", "socat", "cksum"})
            if (!TestSupport::hasTool(QString::fromLatin1(tool)))
                QSKIP("lrzsz, socat or coreutils missing");
    }

    void bannerAndConsole_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("blocks");
        QTest::newRow("StrongARM 64 blocks") << QStringList() << "StrongARM 1110"
                                             << "64 blocks";
        QTest::newRow("StrongARM 32 blocks") << QStringList{"--flash-blocks", "32"} << "StrongARM 1110"
                                             << "32 blocks";
        QTest::newRow("XScale") << QStringList{"--board", "pxa255"} << "XScale PXA255"
                                << "64 blocks";
    }
    void bannerAndConsole()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, cpu);
        QFETCH(QString, blocks);
        SimProcess sim(args << "--no-ftp"
                            << "--model"
                            << "KV510");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        add(steps,
            {send("FIS LIST\r"), expect("RedBoot> ", 5), send("alias MACHINE \r"), expect("RedBoot> ", 5),
             send("mfill -b 0x100000 -l 0x300000 -p 0xff -1\r"), expect("RedBoot> ", 5),
             send("fis erase -f 0x50040000 -l 0x100000 \r"), expect("RedBoot> ", 10), send("frobnicate\r"),
             expect("RedBoot> ", 5), send("\r"), expect("RedBoot> ", 5)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.captures[0].contains("Platform") && r.captures[0].contains(cpu) &&
                r.captures[0].contains(blocks));
        QVERIFY(r.captures[2].contains("Name"));
        // Every area of the image directory lies inside the flash the banner announces.
        const QRegularExpressionMatch flash =
            QRegularExpression(R"(FLASH: 0x([0-9a-f]{8}) - 0x([0-9a-f]{8}),)").match(r.captures[0]);
        QVERIFY2(flash.hasMatch(), qPrintable(r.captures[0]));
        const quint64 flashFrom = flash.captured(1).toULongLong(nullptr, 16);
        const quint64 flashTo = flash.captured(2).toULongLong(nullptr, 16);
        QCOMPARE(flashTo - flashFrom, blocks.section(' ', 0, 0).toULongLong() * 0x20000);
        int areas = 0;
        const QRegularExpression area(R"(\n(\S[^\r]*?) +0x([0-9a-f]{8})  0x[0-9a-f]{8}  0x([0-9a-f]{8}) )");
        for (auto it = area.globalMatch(r.captures[2]); it.hasNext(); ++areas) {
            const QRegularExpressionMatch m = it.next();
            const quint64 at = m.captured(2).toULongLong(nullptr, 16);
            QVERIFY2(at >= flashFrom && at + m.captured(3).toULongLong(nullptr, 16) <= flashTo,
                     qPrintable(m.captured(0)));
        }
        QCOMPARE(areas, 6);
        // As the configurator reads it: the text after "=", without quotes, line ends and prompt.
        QString alias = r.captures[3].section('=', 1, 1);
        alias.remove("RedBoot>").remove('\'').remove('\r').remove('\n');
        QCOMPARE(alias.trimmed(), QStringLiteral("KV510"));
        QCOMPARE(r.captures[5].section(": ", 1).count('.'), 8); // one per 128 KB block
        QVERIFY(r.captures[6].contains("Illegal command"));
        QVERIFY(sim.frames("boot", "in").contains("alias MACHINE "));
    }

    // The fault that hides the image list's header: the areas are listed, "Name" never comes.
    void listWithoutItsHeader()
    {
        SimProcess sim({"--no-ftp", "--fault", "no-list-header"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        add(steps, {send("FIS LIST\r"), expect("RedBoot> ", 5)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!r.captures.last().contains("Name"));
        QVERIFY(r.captures.last().contains("kzweb_appl_copy"));
    }

    void ymodemLoadMatchesCksum_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("szArgs");
        QTest::addColumn<bool>("same");
        QTest::newRow("128-byte blocks") << QStringList() << 3001 << QStringList() << true;
        QTest::newRow("1K blocks") << QStringList{"--board", "pxa255"} << 70000 << QStringList{"--1k"}
                                   << true;
        QTest::newRow("exact blocks") << QStringList() << 4096 << QStringList{"--1k"} << true;
        QTest::newRow("one byte") << QStringList() << 1 << QStringList() << true;
        QTest::newRow("wrong checksum")
            << QStringList{"--fault", "bad-checksum"} << 2000 << QStringList() << false;
    }
    void ymodemLoadMatchesCksum()
    {
        QFETCH(QStringList, args);
        QFETCH(int, size);
        QFETCH(QStringList, szArgs);
        QFETCH(bool, same);
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString file = sim.workFile("zImage");
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(size, 21)));
        QJsonArray steps = breakIn();
        add(steps,
            {send("load -m ymodem zImage -r -b 0x100000\r"), expect("-b 0x100000\r\n", 5), sz(file, szArgs),
             send("\r"), expect("RedBoot> ", 5),
             send(QStringLiteral("cksum -b 0x100000 -l 0x%1\r").arg(QString::number(size, 16).toUpper())),
             expect("POSIX cksum = ", 5), expect(")\r\n", 5)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.value(3), QStringLiteral("sz exit 0"));
        // "POSIX cksum = <decimal> <length> (0x<hex> 0x<hex length>)", as the configurator reads it.
        const QRegularExpressionMatch m =
            QRegularExpression(R"(^(\d+) (\d+) \(0x([0-9a-fA-F]{8}) 0x([0-9a-fA-F]{8})\)\r\n)")
                .match(r.captures.last());
        QVERIFY2(m.hasMatch(), qPrintable(r.captures.last()));
        const QList<QByteArray> ck = TestSupport::runTool("cksum", {file}).out.split(' ');
        QCOMPARE(m.captured(2), QString::fromLatin1(ck.value(1)));
        QCOMPARE(m.captured(3).toUInt(nullptr, 16), m.captured(1).toUInt());
        QCOMPARE(m.captured(1) == QString::fromLatin1(ck.value(0)), same);
        bool loaded = false;
        for (const QJsonObject &o : sim.log())
            loaded =
                loaded || (o.value("event") == QLatin1String("ymodem-end") && o.value("ok").toBool() &&
                           o.value("name") == QLatin1String("zImage") && o.value("size").toInt() == size);
        QVERIFY(loaded);
    }

    void lineDropsDuringLoad()
    {
        SimProcess sim({"--no-ftp", "--fault", "drop-line"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString file = sim.workFile("zImage");
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(20000, 2)));
        QJsonArray steps = breakIn();
        add(steps, {send("load -m ymodem zImage -r -b 0x100000\r"), expect("-b 0x100000\r\n", 5),
                    sz(file, {"--1k"}, 4), send("\r"), absent("RedBoot", 1.0)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.captures.value(3) != QStringLiteral("sz exit 0"));
    }

    void fisWriteAsksAndMarksProgress_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<int>("marks");
        QTest::newRow("2 MB") << "0x200000" << 32;
        QTest::newRow("decimal, part of a mark") << "100000" << 2;
    }
    void fisWriteAsksAndMarksProgress()
    {
        QFETCH(QString, length);
        QFETCH(int, marks);
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        add(steps, {send("fis write -b 0x100000 -l " + length + " -f 0x50440000 \r"), expect("(y/n)", 5),
                    send("n\r"), expect("RedBoot> ", 5),
                    send("fis write -b 0x100000 -l " + length + " -f 0x50440000 \r"), expect("(y/n)", 5),
                    send("y\r"), expect("RedBoot> ", 20)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures[3].count("bp") + r.captures[3].count("be"), 0); // refused: nothing written
        QCOMPARE(r.captures.last().count("be"), marks);
        QCOMPARE(r.captures.last().count("bp"), marks);
        int writes = 0;
        for (const QJsonObject &o : sim.log())
            writes += o.value("event") == QLatin1String("flash-write") ? 1 : 0;
        QCOMPARE(writes, 1);
    }

    // The answer to "(y/n)" is a line: a lone "y" starts nothing (the echo only), ctrl-C still
    // refuses at once, and the CR that follows later is what starts the write. Both boards.
    void writeAnswerNeedsItsCr_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("StrongARM") << QStringList();
        QTest::newRow("XScale") << QStringList{"--board", "pxa255"};
    }
    void writeAnswerNeedsItsCr()
    {
        QFETCH(QStringList, args);
        SimProcess sim(args << "--no-ftp");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString write = "fis write -b 0x100000 -l 0x20000 -f 0x50740000 \r";
        QJsonArray steps = breakIn();
        add(steps, {send(write), expect("(y/n)", 5), send("y"), absent("Erase", 1.5), send(QString(QChar(3))),
                    expect("RedBoot> ", 5), send(write), expect("(y/n)", 5), send("y"), absent("Erase", 1.5),
                    send("\r"), expect("RedBoot> ", 20)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.last().count("bp"), 2);
        int writes = 0;
        for (const QJsonObject &o : sim.log())
            writes += o.value("event") == QLatin1String("flash-write") ? 1 : 0;
        QCOMPARE(writes, 1);
        // Only the answer completed by its CR reached the console as a line.
        QCOMPARE(sim.frames("boot", "in").count("y"), 1);
    }

    // Inputs the configurator never sends, each refused with nothing written, beside the nearest
    // input that is taken. A row with `thenCr` sends its input, shows that nothing started, and
    // then completes the line with a CR.
    void consoleRefusesLooseInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("setup"); // a write whose "(y/n)" the input answers, or nothing
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("thenCr");
        QTest::addColumn<QString>("sign"); // what shows that the input was taken
        QTest::addColumn<bool>("taken");
        const QStringList none;
        const QStringList small{"--flash-blocks", "32"};
        const QStringList xscale{"--board", "pxa255"};
        const QString write = "fis write -b 0x100000 -l 0x20000 -f 0x50440000 \r";
        QTest::newRow("answer y") << none << write << "y\r" << false << "... Program from" << true;
        QTest::newRow("answer y, CR LF") << none << write << "y\r\n" << false << "... Program from" << true;
        QTest::newRow("answer y ended by LF") << none << write << "y\n"
                                              << true << "... Program from" << false;
        QTest::newRow("answer Y with blanks")
            << none << write << " Y \r" << false << "... Program from" << false;
        QTest::newRow("answer Y") << none << write << "Y\r" << false << "... Program from" << false;
        QTest::newRow("answer yes") << none << write << "yes\r" << false << "... Program from" << false;
        QTest::newRow("command ended by LF") << none << QString() << "alias MACHINE \n"
                                             << true << "'MACHINE' =" << false;
        QTest::newRow("command, CR LF") << none << QString() << "alias MACHINE \r\n"
                                        << false << "'MACHINE' =" << true;
        QTest::newRow("erase of the last block")
            << small << QString() << "fis erase -f 0x503e0000 -l 0x20000 \r" << false << "... Erase from"
            << true;
        QTest::newRow("erase after the flash")
            << small << QString() << "fis erase -f 0x50400000 -l 0x20000 \r" << false << "... Erase from"
            << false;
        QTest::newRow("erase across the end") << none << QString() << "fis erase -f 0x507e0000 -l 0x40000 \r"
                                              << false << "... Erase from" << false;
        QTest::newRow("erase before the flash")
            << xscale << QString() << "fis erase -f 0x4ffe0000 -l 0x40000 \r" << false << "... Erase from"
            << false;
        QTest::newRow("write of the last block")
            << xscale << QString() << "fis write -b 0x100000 -l 0x20000 -f 0x507e0000 \r" << false << "(y/n)"
            << true;
        QTest::newRow("write across the end")
            << xscale << QString() << "fis write -b 0x100000 -l 0x200000 -f 0x50740000 \r" << false << "(y/n)"
            << false;
        QTest::newRow("write after the flash")
            << small << QString() << "fis write -b 0x100000 -l 0x20000 -f 0x50400000 \r" << false << "(y/n)"
            << false;
    }
    void consoleRefusesLooseInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, setup);
        QFETCH(QString, input);
        QFETCH(bool, thenCr);
        QFETCH(QString, sign);
        QFETCH(bool, taken);
        SimProcess sim(args << "--no-ftp"
                            << "--model"
                            << "KV510");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        if (!setup.isEmpty())
            add(steps, {send(setup), expect("(y/n)", 5)});
        add(steps, {send(input)});
        if (thenCr)
            add(steps, {absent(sign, 1.0), send("\r")});
        add(steps, {expect(sign == "(y/n)" && taken ? "(y/n)" : "RedBoot> ", 20)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.last().contains(sign), taken);
        if (!taken)
            QVERIFY2(r.captures.last().contains("Error") || !setup.isEmpty(), qPrintable(r.captures.last()));
        int writes = 0;
        for (const QJsonObject &o : sim.log())
            writes += o.value("event") == QLatin1String("flash-write") ? 1 : 0;
        QCOMPARE(writes, taken && !setup.isEmpty() ? 1 : 0);
    }

    // The load is done only when the batch is closed by its empty header block.
    void loadNeedsTheEndOfBatch_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("ok");
        QTest::newRow("closed") << "empty" << true;
        QTest::newRow("never closed") << "none" << false;
        QTest::newRow("second file") << "second" << false;
    }
    void loadNeedsTheEndOfBatch()
    {
        QFETCH(QString, end);
        QFETCH(bool, ok);
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString file = sim.workFile("zImage");
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(1000, 5)));
        QJsonArray steps = breakIn();
        add(steps,
            {send("load -m ymodem zImage -r -b 0x100000\r"), expect("-b 0x100000\r\n", 5),
             QJsonObject{{"ymodem", file}, {"name", "zImage"}, {"end", end}}, expect("RedBoot> ", 10)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.captures.last().contains("Raw file loaded"), ok);
        int ends = 0;
        for (const QJsonObject &o : sim.log())
            if (o.value("event") == QLatin1String("ymodem-end")) {
                ++ends;
                QCOMPARE(o.value("ok").toBool(), ok);
            }
        QCOMPARE(ends, 1);
    }

    // Every input has its line in the log, and only the frames, commands and console lines are
    // counted: ctrl-C at the console, what the boot script and a booting system drop, a line cut
    // off by ctrl-C, each YMODEM block with its number and size, EOT and CAN.
    void logShowsEveryInput()
    {
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString file = sim.workFile("zImage");
        const QByteArray image = TestSupport::randomBytes(300, 8);
        QVERIFY(TestSupport::writeFile(file, image));
        const QString load = "load -m ymodem zImage -r -b 0x100000";
        QJsonArray steps{send("reboot\r"), expect("to abort\r\n", 10), send("early"), quiet(0.3),
                         send(ctrlC()),    expect("RedBoot> ", 5),     send(ctrlC()), expect("RedBoot> ", 5),
                         send("fis li"),   expect("fis li", 5),        send(ctrlC()), expect("RedBoot> ", 5)};
        add(steps, {send(load + "\r"), expect("-b 0x100000\r\n", 5),
                    QJsonObject{{"ymodem", file}, {"name", "zImage"}, {"end", "empty"}},
                    expect("RedBoot> ", 10), send(load + "\r"), expect("-b 0x100000\r\n", 5), expect("C", 5),
                    send(QString(QChar(0x18)) + QChar(0x18)), expect("RedBoot> ", 5), send("reset\r"),
                    expect("Uncompressing", 20), send("uname\r"), expect("console ready\r\n", 20),
                    send("una" + ctrlC()), quiet(0.3), send("uname\r"), expect("Linux\r\n", 5)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));

        const QStringList serial = described(sim.inputs("serial"));
        QCOMPARE(serial, (QStringList{"reboot #", "early dropped", ctrlC() + " #", "uname\r dropped",
                                      "una dropped", ctrlC(), "uname #"}));
        // 300 bytes: the header block, three data blocks, EOT twice, the closing header.
        QStringList boot{ctrlC(), "fis li dropped", ctrlC(), load + " #"};
        boot << " block 0/128"
             << " block 1/128"
             << " block 2/128"
             << " block 3/128" << QString(QChar(4)) << QString(QChar(4)) << " block 0/128";
        boot << load + " #" << QString(QChar(0x18)) + QChar(0x18) << "reset #";
        QCOMPARE(described(sim.inputs("boot")), boot);
        // Each block's line holds its bytes as received.
        QByteArray sent;
        for (const QJsonObject &o : sim.inputs("boot"))
            if (o.value("block").toInt() > 0) {
                const QByteArray raw = o.value("data").toString().toLatin1();
                QCOMPARE(raw.size(), 3 + 128 + 2);
                QCOMPARE(quint8(raw[1]), quint8(o.value("block").toInt()));
                sent += raw.mid(3, 128);
            }
        QCOMPARE(sent.left(image.size()), image);
        // The frames counted are numbered without a gap, whatever else came between them.
        int n = 0;
        for (const QJsonObject &o : sim.log())
            if (o.contains("n"))
                QCOMPARE(o.value("n").toInt(), ++n);
        QCOMPARE(n, 6);
        QCOMPARE(sim.frames("boot", "in"), (QStringList{load, load, "reset"}));
    }

    // The input lines of one face, in the order the log shows them: empty lines of the Linux
    // serial line without a count (the boot loader's stay counted), what a reset cuts off of a
    // YMODEM load, and the lines the simulator's README names as out of the order the bytes came
    // in (a console line beyond its longest, a ctrl-C and an empty line inside a uuencoded body).
    // A step {"button": true} presses the reset button; what the simulator writes from then to
    // its banner is `beforeBanner`: a load the reset cut off ends without its closing line and
    // without a prompt, which the restarted controller would not print.
    void inputLinesInTheLog_data()
    {
        QTest::addColumn<bool>("atBootLoader"); // broken into the boot loader first
        QTest::addColumn<QString>("face");
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("beforeBanner");
        const QString load = "load -m ymodem zImage -r -b 0x100000";
        const QJsonObject button{{"button", true}};
        const QJsonArray loading{send(load + "\r"), expect("-b 0x100000\r\n", 5), expect("C", 5)};
        const auto then = [](QJsonArray steps, std::initializer_list<QJsonObject> more) {
            add(steps, more);
            return steps;
        };
        QTest::newRow("empty Linux lines")
            << false << "serial"
            << QJsonArray{send("\r\r\nuname\r"), expect("Linux\r\n", 5), send("\r"), quiet(0.3),
                          send("uname\r"),       expect("Linux\r\n", 5)}
            << QStringList{"", "", "uname #", "", "uname #"} << QString();
        QTest::newRow("empty boot-loader line")
            << true << "boot" << QJsonArray{send("\r"), expect("RedBoot> ", 5)} << QStringList{" #"}
            << QString();
        // 13 bytes of the header block, then the reset button.
        const QString part = QString(QChar(1)) + QChar(0) + QChar(0xFF) + "zImage" + QChar(0) + "300";
        QTest::newRow("reset in the middle of a YMODEM block")
            << true << "boot" << then(loading, {send(part), quiet(0.5), button, expect("Executing boot", 10)})
            << QStringList{load + " #", part + " dropped"} << QString();
        QTest::newRow("reset after a lone CAN")
            << true << "boot"
            << then(loading, {send(QString(QChar(0x18))), quiet(0.5), button, expect("Executing boot", 10)})
            << QStringList{load + " #", QString(QChar(0x18)) + " dropped"} << QString();
        // The console keeps 1024 characters of a line: the rest is dropped as it arrives, before
        // the line is taken at its CR.
        QTest::newRow("console line beyond its longest")
            << true << "boot" << QJsonArray{send(QString(1030, 'x') + "\r"), expect("RedBoot> ", 5)}
            << QStringList{"xxxxxx dropped", QString(1024, 'x') + " #"} << QString();
        const QString begin = "begin 644 conf.zip\r\n#86)C\r\n";
        const QString body = "begin 644 conf.zip\n#86)C\n`\nend\n #";
        QTest::newRow("ctrl-C inside a uuencoded body")
            << false << "serial"
            << QJsonArray{send(begin + "M12" + ctrlC() + "`\r\nend\r\nuname\r"), expect("Linux\r\n", 5)}
            << QStringList{"M12 dropped", ctrlC(), body, "uname #"} << QString();
        QTest::newRow("empty line inside a uuencoded body")
            << false << "serial"
            << QJsonArray{send(begin + "\r\n`\r\nend\r\nuname\r"), expect("Linux\r\n", 5)}
            << QStringList{"", body, "uname #"} << QString();
    }
    void inputLinesInTheLog()
    {
        QFETCH(bool, atBootLoader);
        QFETCH(QString, face);
        QFETCH(QJsonArray, steps);
        QFETCH(QStringList, expected);
        QFETCH(QString, beforeBanner);
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray all = atBootLoader ? breakIn() : QJsonArray();
        // The capture that holds what came after the button: that of the first step after it that
        // captures.
        qsizetype afterButton = -1;
        qsizetype captures = 0;
        for (const QJsonValue &step : all)
            captures += capturing(step.toObject()) ? 1 : 0;
        for (const QJsonValue &step : steps) {
            const bool button = step.toObject().contains("button");
            if (button && afterButton < 0)
                afterButton = captures;
            captures += capturing(step.toObject()) ? 1 : 0;
            all.append(button ? QJsonObject{{"kill", sim.pid()}, {"signal", int(SIGUSR1)}} : step.toObject());
        }
        const ChatResult r = chat("serial", sim.serial(), all);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(describedJoined(sim.inputs(face)), expected);
        if (afterButton >= 0) {
            QVERIFY(afterButton < r.captures.size());
            const QString written = r.captures[afterButton];
            const qsizetype banner = written.indexOf(kBannerStart);
            QVERIFY2(banner >= 0, qPrintable(written));
            QCOMPARE(written.left(banner), beforeBanner);
        }
        // The counted lines keep their numbers, whatever else the log holds.
        int n = 0;
        for (const QJsonObject &o : sim.log())
            if (o.contains("n"))
                QCOMPARE(o.value("n").toInt(), ++n);
    }

    // A controller whose flash holds an area erased and not written again: after a reset (the
    // command or the button) its boot script's load fails and it stays at the boot loader's
    // prompt, until every erased area was written again.
    void erasedFlashStopsTheBootScript_data()
    {
        QTest::addColumn<QStringList>("erased");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("boots");
        const QString kernel = "0x50040000 -l 0x20000";
        const QString system = "0x50140000 -l 0x40000";
        QTest::newRow("nothing erased") << QStringList() << QStringList() << true;
        QTest::newRow("one area erased") << QStringList{kernel} << QStringList() << false;
        QTest::newRow("one area erased and written") << QStringList{kernel} << QStringList{kernel} << true;
        QTest::newRow("two erased, one written")
            << QStringList{kernel, system} << QStringList{system} << false;
        QTest::newRow("two erased, both written")
            << QStringList{kernel, system} << QStringList{system, kernel} << true;
        QTest::newRow("written in part")
            << QStringList{system} << QStringList{"0x50140000 -l 0x20000"} << false;
        // A write erases before it programs: one the reset cuts off leaves its area erased.
        QTest::newRow("write cut off") << QStringList() << QStringList{"cut 0x50140000 -l 0x40000"} << false;
    }
    void erasedFlashStopsTheBootScript()
    {
        QFETCH(QStringList, erased);
        QFETCH(QStringList, written);
        QFETCH(bool, boots);
        SimProcess sim({"--no-ftp", "--boot-seconds", "2"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        for (const QString &area : erased)
            add(steps, {send("fis erase -f " + area + " \r"), expect("RedBoot> ", 10)});
        const QJsonObject button{{"kill", sim.pid()}, {"signal", int(SIGUSR1)}};
        bool cut = false;
        for (QString area : written) {
            cut = area.startsWith("cut ");
            area.remove("cut ");
            const QString flash = area.section(' ', 0, 0);
            const QString length = area.section(' ', 2, 2);
            add(steps, {send("fis write -b 0x100000 -l " + length + " -f " + flash + " \r"),
                        expect("(y/n)", 5), send("y\r")});
            // While it writes the console takes no command: only the button resets it.
            add(steps, {cut ? expect("be", 5) : expect("RedBoot> ", 20)});
        }
        const QJsonObject down = boots ? expect("console ready\r\n", 20) : expect("fis load zImage\r\n", 20);
        add(steps, {cut ? button : send("reset\r"), expect("Executing boot", 10), down});
        if (!boots) {
            // At the prompt, with no system coming, also after the reset button.
            add(steps,
                {expect("RedBoot> ", 5), absent("console ready", 2.0), send("uname\r"),
                 expect("Illegal command", 5), button, expect("Executing boot", 10),
                 expect("fis load zImage\r\n", 20), expect("RedBoot> ", 5), absent("console ready", 2.0)});
        }
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(events(sim, "boot-failed"), boots ? 0 : 2);
        QCOMPARE(events(sim, "system-up"), boots ? 1 : 0);
    }

    void resetButtonRestartsFromAnyState()
    {
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Pressed while the line is open: the banner follows at once.
        const ChatResult r =
            chat("serial", sim.serial(),
                 {QJsonObject{{"kill", sim.pid()}, {"signal", int(SIGUSR1)}}, expect("Executing boot", 10),
                  send(QString(QChar(3))), expect("RedBoot> ", 5)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    void resetBootsLinuxAgain()
    {
        SimProcess sim({"--no-ftp"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = breakIn();
        add(steps, {send("reset\r"), expect("Executing boot", 10), expect("console ready\r\n", 20),
                    send("uname\r"), expect("Linux\r\n", 5)});
        const ChatResult r = chat("serial", sim.serial(), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
    }
};

QTEST_GUILESS_MAIN(TestSimBoot)
#include "tst_simboot.moc"
