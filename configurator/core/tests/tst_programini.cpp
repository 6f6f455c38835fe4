/*
 * Tests the signed program INI. The shipped file carries a fixed marker as its CRC value, and the
 * first read replaces it with a signature of the file's counted lines. Later reads compare the
 * file with that signature, showing a box and calling the exit handler on a mismatch. initTestCase
 * swaps that handler for one that throws ExitCalled and puts MsgBox in recording mode, so
 * readPasses can turn an ended program into false and tests can count the boxes. init gives each
 * test a fresh temporary home with no program INI and resets the language, log and text-provider
 * globals. installSigned then builds the signed starting file that most tests edit.
 */
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/ChildCheck.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Thrown by the exit handler set in initTestCase. A failed integrity check then unwinds to
// readPasses instead of ending the test process.
struct ExitCalled
{
};

// The CRC value of an unsigned file. Only this exact text is taken as unsigned: the "other marker"
// row shows that a different value makes the check fail.
const QByteArray kMarker = "51051063";

// A program INI as shipped: unsigned, CR LF lines.
QByteArray shippedIni()
{
    // The other tests find their edit targets as exact byte substrings of this text through
    // replaced(), so its spelling, CR LF line ends and blank line matter to them.
    return "[GENERALE]\r\n"
           "CRC=" +
           kMarker +
           "\r\n"
           "DEBUG=FALSE\r\n"
           "RESCLASS=ZeKV510_0100LangENG\r\n"
           "XMLDEF=ZeKV510_0100XML\r\n"
           "\r\n"
           "[WEBPAGES]\r\n"
           "MAX_WEBPAGES=25\r\n"
           "[DEFAULTS]\r\n"
           "DEFVALUEIPADDR=192.168.1.35\r\n";
}

QString iniPath()
{
    return ProgramIni::path();
}

QString storedCrc()
{
    // Splits on '\n' and trims, which drops the '\r' of a CR LF line. The first line starting with
    // "CRC=" wins, and an empty text means there is no such line.
    const QByteArray data = TestSupport::readFile(iniPath());
    for (const QByteArray &line : data.split('\n'))
        if (line.startsWith("CRC="))
            return QString::fromLatin1(line.mid(4).trimmed());
    return QString();
}

// Reads one program-INI key; true when the read returned (the check passed).
bool readPasses(const QString &key = QStringLiteral("DEBUG"))
{
    // The value read is ignored; only whether the exit handler threw counts. Any other exception
    // leaves the function and fails the test.
    try {
        readIni(iniPath(), QStringLiteral("GENERALE"), key, QStringLiteral("dflt"));
        return true;
    } catch (const ExitCalled &) {
        return false;
    }
}

QByteArray replaced(QByteArray data, const QByteArray &from, const QByteArray &to)
{
    // Replaces only the first occurrence. The assert stops a debug build when the target is
    // absent, instead of writing the file back unchanged.
    const qsizetype at = data.indexOf(from);
    Q_ASSERT(at >= 0);
    return data.replace(at, from.size(), to);
}

} // namespace

// m_home is created in init and dropped in cleanup, so each test starts with no program INI;
// missingProgramIni relies on that.
class TestProgramIni : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSupport::TempHome> m_home;

    // A signed program INI: the shipped file after its first read.
    void installSigned(const QByteArray &content = shippedIni())
    {
        // Writing the file and reading it once triggers the signing. The recorded boxes are then
        // cleared, so later counts see only the test's own boxes.
        QVERIFY(TestSupport::writeFile(iniPath(), content));
        QVERIFY(readPasses());
        QCOMPARE(storedCrc().size(), 44);
        MsgBox::clearShown();
    }

private slots:
    void initTestCase()
    {
        // In test mode, boxes are recorded in MsgBox::shown() and never displayed.
        MsgBox::setTestMode(true);
        setExitHandler([] { throw ExitCalled{}; });
    }

    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        MsgBox::clearShown();
        // With gLangReady off, the boxes use the texts checked in handEditEndsTheProgram;
        // warningTextsOnceLanguageIsBound switches it on to get the other set.
        gLangReady = false;
        gLogEnabled = false;
        setTextProvider(nullptr);
    }

    void cleanup() { m_home.reset(); }

    // The digest is 32 characters (the MD5 hex checked below). The cipher keeps that length, and
    // Base64 of 32 bytes needs 11 groups of 4, which gives 44 characters with one '=' since 32 mod
    // 3 is 2.
    void markerIsSignedOnFirstRead()
    {
        QVERIFY(TestSupport::writeFile(iniPath(), shippedIni()));
        QCOMPARE(readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QString()),
                 QStringLiteral("ZeKV510_0100LangENG"));
        const QString crc = storedCrc();
        QCOMPARE(crc.size(), 44);
        QVERIFY(crc.endsWith(QLatin1Char('=')));
        QCOMPARE(crc, signIniDigest(getIniDigest(iniPath())));
        // Only the CRC value changed.
        QCOMPARE(TestSupport::readFile(iniPath()), replaced(shippedIni(), kMarker, crc.toLatin1()));
        QVERIFY(readPasses());
        QVERIFY(readPasses(QStringLiteral("XMLDEF")));
        QVERIFY(MsgBox::shown().empty());
    }

    // The digest is MD5 of the lines without "CRC", joined; the value is RC4 + Base64 of it.
    void integrityValueMatchesOutsideTools()
    {
        if (!TestSupport::hasTool(QStringLiteral("md5sum")) ||
            !TestSupport::hasTool(QStringLiteral("openssl")))
            QSKIP("md5sum or openssl missing");
        QVERIFY(TestSupport::writeFile(iniPath(), shippedIni()));
        // Every line except the CRC line and the blank line, with line ends dropped and nothing
        // between them.
        const QByteArray joined = "[GENERALE]DEBUG=FALSERESCLASS=ZeKV510_0100LangENGXMLDEF=ZeKV510_0100XML"
                                  "[WEBPAGES]MAX_WEBPAGES=25[DEFAULTS]DEFVALUEIPADDR=192.168.1.35";
        QVERIFY(joined.size() % 64 < 56); // a length where the padding is the standard one
        const auto sum = TestSupport::runTool(QStringLiteral("md5sum"), {}, joined);
        const QString digest = getIniDigest(iniPath());
        // md5sum prints the 32 hex characters first, and getIniDigest must return the same hex
        // text.
        QCOMPARE(digest, QString::fromLatin1(sum.out.left(32)));

        const QByteArray key = BuiltinSecrets::value(BuiltinSecrets::Secret::IniIntegrityKey).toLatin1();
        // openssl gets the key twice over as hex, with no salt. Its RC4 output over the digest
        // text, Base64-encoded, must equal what signIniDigest gives.
        const auto enc = TestSupport::runTool(
            QStringLiteral("openssl"),
            {QStringLiteral("enc"), QStringLiteral("-rc4"), QStringLiteral("-provider"),
             QStringLiteral("legacy"), QStringLiteral("-provider"), QStringLiteral("default"),
             QStringLiteral("-K"), QString::fromLatin1((key + key).toHex()), QStringLiteral("-nosalt")},
            digest.toLatin1());
        QCOMPARE(enc.exitCode, 0);
        QCOMPARE(signIniDigest(digest), QString::fromLatin1(enc.out.toBase64()));
    }

    // Each row changes a counted line: a value, a key's case, an added section line, the order of
    // two lines, a removed line, or a trailing blank. Each must break the signature, so the check
    // is exact in case, order and spacing.
    void handEditEndsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("value changed") << QByteArray("DEBUG=FALSE") << QByteArray("DEBUG=TRUE");
        QTest::newRow("key case changed") << QByteArray("DEBUG=FALSE") << QByteArray("debug=FALSE");
        QTest::newRow("section line added") << QByteArray("[WEBPAGES]") << QByteArray("[NEW]\r\n[WEBPAGES]");
        QTest::newRow("lines swapped") << QByteArray("DEBUG=FALSE\r\nRESCLASS=ZeKV510_0100LangENG")
                                       << QByteArray("RESCLASS=ZeKV510_0100LangENG\r\nDEBUG=FALSE");
        QTest::newRow("line removed") << QByteArray("XMLDEF=ZeKV510_0100XML\r\n") << QByteArray();
        QTest::newRow("trailing blank in value") << QByteArray("DEBUG=FALSE") << QByteArray("DEBUG=FALSE ");
    }

    void handEditEndsTheProgram()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        // A single box is shown, with this exact text, title, icon and buttons, and the read does
        // not return.
        installSigned();
        const QByteArray signedIni = TestSupport::readFile(iniPath());
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(signedIni, from, to)));
        QVERIFY(!readPasses());
        QCOMPARE(int(MsgBox::shown().size()), 1);
        const MsgBox::Shown &box = MsgBox::shown().front();
        QCOMPARE(box.text, QStringLiteral("Corrupted or altered ini file, please reinstall application"));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, MsgBox::Icon::Exclamation);
        QCOMPARE(box.buttons, MsgBox::Buttons::Ok);
    }

    // The rows cover a missing CRC line, an empty value, a value that is neither the marker nor
    // the signature, and the signed value in small letters.
    void badStoredValueEndsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("CRC line deleted") << QByteArray();
        QTest::newRow("empty") << QByteArray("CRC=\r\n");
        QTest::newRow("other marker") << QByteArray("CRC=51051064\r\n");
        QTest::newRow("value in other case") << QByteArray("lower");
    }

    void badStoredValueEndsTheProgram()
    {
        QFETCH(QByteArray, line);
        installSigned();
        const QByteArray signedIni = TestSupport::readFile(iniPath());
        const QByteArray crcLine = "CRC=" + storedCrc().toLatin1() + "\r\n";
        // Lowering the whole line also turns the key into "crc=". The check must reject the file
        // in that form.
        if (line == "lower")
            line = crcLine.toLower();
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(signedIni, crcLine, line)));
        QVERIFY(!readPasses());
        QCOMPARE(int(MsgBox::shown().size()), 1);
    }

    // With the language bound, the built-in texts change to the other set. Once a text provider is
    // set, the box asks it for ids 114 (text) and 42 (title), which the "text %1" provider makes
    // visible.
    void warningTextsOnceLanguageIsBound()
    {
        installSigned();
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(TestSupport::readFile(iniPath()), "25", "26")));
        gLangReady = true;
        QVERIFY(!readPasses());
        QCOMPARE(MsgBox::shown().back().text,
                 QStringLiteral("Il file di inizializzazione \u00e8 alterato o corrotto, rieseguire "
                                "l'installazione del software di configurazione"));
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("Attenzione"));
        setTextProvider([](int id, const QString &) { return QStringLiteral("text %1").arg(id); });
        QVERIFY(!readPasses());
        QCOMPARE(MsgBox::shown().back().text, QStringLiteral("text 114"));
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("text 42"));
    }

    // Any line holding "CRC", such as a comment or the key XCRCX, and blank lines are left out of
    // the digest. Line ends are dropped before joining, so an LF in place of a CR LF does not
    // count either.
    void crcLinesAndBlankLinesDoNotCount_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("comment with CRC added")
            << QByteArray("[WEBPAGES]") << QByteArray("; the CRC line is ours\r\n[WEBPAGES]");
        QTest::newRow("key holding CRC added")
            << QByteArray("[DEFAULTS]") << QByteArray("XCRCX=1\r\n[DEFAULTS]");
        QTest::newRow("blank line added") << QByteArray("[DEFAULTS]") << QByteArray("\r\n\r\n[DEFAULTS]");
        QTest::newRow("blank line removed")
            << QByteArray("\r\n\r\n[WEBPAGES]") << QByteArray("\r\n[WEBPAGES]");
        QTest::newRow("LF alone for CR LF") << QByteArray("DEBUG=FALSE\r\n") << QByteArray("DEBUG=FALSE\n");
    }

    void crcLinesAndBlankLinesDoNotCount()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        installSigned();
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(TestSupport::readFile(iniPath()), from, to)));
        QVERIFY(readPasses());
        QVERIFY(MsgBox::shown().empty());
    }

    void writeResignsWhateverTheFileHolds()
    {
        // Each write re-signs the file. A hand edit that a write follows is therefore accepted:
        // the first "FALSE" replaced is the DEBUG value, so readLogSwitch then gives true.
        installSigned();
        writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                 QStringLiteral("ZeKV510_0100LangGER"));
        QVERIFY(readPasses());
        QCOMPARE(readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QString()),
                 QStringLiteral("ZeKV510_0100LangGER"));
        // A hand edit followed by a write is accepted: the write signs the file as it is.
        QVERIFY(
            TestSupport::writeFile(iniPath(), replaced(TestSupport::readFile(iniPath()), "FALSE", "TRUE")));
        writeIni(iniPath(), QStringLiteral("NEWSECTION"), QStringLiteral("NEWKEY"), QStringLiteral("v"));
        QVERIFY(readPasses());
        QVERIFY(readLogSwitch());
        QVERIFY(MsgBox::shown().empty());
    }

    void sectionsAndKeysInAnyCase()
    {
        installSigned();
        // Sections and keys are matched in any case. A write replaces the line in place with the
        // key spelled as stored, and "true" in small letters still turns the log on.
        QCOMPARE(readIni(iniPath(), QStringLiteral("generale"), QStringLiteral("resclass"), QString()),
                 QStringLiteral("ZeKV510_0100LangENG"));
        writeIni(iniPath(), QStringLiteral("Generale"), QStringLiteral("Debug"), QStringLiteral("true"));
        const QByteArray data = TestSupport::readFile(iniPath());
        QVERIFY(data.contains("\r\nDEBUG=true\r\n")); // replaced in place, key spelled as it was
        QVERIFY(!data.contains("Debug"));
        QVERIFY(readLogSwitch()); // small letters turn the log on
    }

    void untouchedBytesSurviveAWrite()
    {
        // The odd parts are a comment before any section, blanks around the key and value, a
        // quoted value, a line holding only a tab, and no line end at the end of the file.
        const QByteArray odd = "; shipped by the installer\r\n"
                               "[GENERALE]\r\n"
                               "CRC=" +
                               kMarker +
                               "\r\n"
                               "  DEBUG = FALSE  \r\n"
                               "RESCLASS=\"ZeKV510_0100LangITA\"\r\n"
                               "\t\r\n"
                               "[MISC]\r\n"
                               "DEBUGMODEM=false\r\n"
                               "[WEBPAGES]\r\n"
                               "MAX_WEBPAGES=10"; // no line end at the end of the file
        installSigned(odd);
        const QByteArray before = TestSupport::readFile(iniPath());
        writeIni(iniPath(), QStringLiteral("MISC"), QStringLiteral("DEBUGMODEM"), QStringLiteral("TRUE"));
        const QByteArray after = TestSupport::readFile(iniPath());
        // The signature takes the 44 characters after "CRC=". Old and new differ because the
        // digest covers the changed DEBUGMODEM line; every other byte must stay as it was.
        const QByteArray oldCrc = "CRC=" + before.mid(before.indexOf("CRC=") + 4, 44);
        const QByteArray newCrc = "CRC=" + after.mid(after.indexOf("CRC=") + 4, 44);
        QVERIFY(oldCrc != newCrc);
        QByteArray expected = replaced(before, "DEBUGMODEM=false", "DEBUGMODEM=TRUE");
        expected = replaced(expected, oldCrc, newCrc);
        QCOMPARE(after, expected);
        QVERIFY(readPasses());
        // The quoted value reads back without its quotes.
        QCOMPARE(readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QString()),
                 QStringLiteral("ZeKV510_0100LangITA"));
    }

    void emptyValueAndLongValue()
    {
        installSigned();
        // A value written as empty reads as the caller's default, here "FALSE".
        writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QString());
        QCOMPARE(
            readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QStringLiteral("FALSE")),
            QStringLiteral("FALSE"));
        // The value is 250 'v' followed by 50 'w'. A read gives the first 254 characters, all the
        // v's and four w's, so the cut point shows.
        const QString longValue =
            QString(300, QLatin1Char('v')).replace(250, 50, QString(50, QLatin1Char('w')));
        writeIni(iniPath(), QStringLiteral("DEFAULTS"), QStringLiteral("DEFVALUEDNSP"), longValue);
        QCOMPARE(readIni(iniPath(), QStringLiteral("DEFAULTS"), QStringLiteral("DEFVALUEDNSP"), QString()),
                 longValue.left(254));
        // The cut is a read rule only: the file keeps all 300 characters.
        QVERIFY(TestSupport::readFile(iniPath()).contains("DEFVALUEDNSP=" + longValue.toLatin1() + "\r\n"));
        QVERIFY(readPasses());
    }

    // With no program INI the first read warns and gives "", the log stays off; the language
    // binding's writes then create a signed file.
    void missingProgramIni()
    {
        QVERIFY(!QFile::exists(iniPath()));
        // Without a file, readLogSwitch shows one "Error" box and gives false.
        gLogEnabled = readLogSwitch();
        QVERIFY(!gLogEnabled);
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().front().title, QStringLiteral("Error"));
        // The failed check gives "", not the caller's default "dflt".
        QCOMPARE(readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                         QStringLiteral("dflt")),
                 QString());
        // The log is off, so no .LOG file appears in the home.
        writeLog(QStringLiteral("[test] not written"));
        QVERIFY(QDir(m_home->path()).entryList({QStringLiteral("*.LOG")}).isEmpty());

        MsgBox::clearShown();
        // The writes create a signed file without any box. keyNames shows the order: RESCLASS,
        // then the CRC line, then XMLDEF from the second write.
        writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                 ProgramIni::defaultOf(ProgramIni::ResClass));
        writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("XMLDEF"),
                 ProgramIni::defaultOf(ProgramIni::XmlDef));
        QVERIFY(MsgBox::shown().empty());
        QVERIFY(readPasses());
        QCOMPARE(IniFile::keyNames(iniPath(), QStringLiteral("GENERALE")),
                 (QStringList{QStringLiteral("RESCLASS"), QStringLiteral("CRC"), QStringLiteral("XMLDEF")}));
    }

    // A FIFO or a device in place of the program INI is read as a missing file: the integrity
    // check finds no file, the first read warns and gives "", and nothing waits or floods. A
    // write leaves it in place. In a child with a time limit, so that a blocking read fails.
    void programIniThatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void programIniThatIsNoRegularFile()
    {
        QFETCH(bool, fifo);
        QVERIFY(TestSupport::makeNoRegularFile(iniPath(), fifo));
        // The child runs under a 20-second limit, so a read that blocks on the FIFO or keeps
        // reading the device fails the test. getIniDigest must raise AppError number 53 before the
        // ordinary calls are checked.
        QVERIFY(TestSupport::passesInChild(20000, [] {
            try {
                getIniDigest(iniPath());
                return false;
            } catch (const AppError &e) {
                if (e.number() != 53)
                    return false;
            }
            const bool logOn = readLogSwitch();
            const bool warned =
                MsgBox::shown().size() == 1 && MsgBox::shown().front().title == QLatin1String("Error");
            const QString value = readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                                          QStringLiteral("dflt"));
            writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                     ProgramIni::defaultOf(ProgramIni::ResClass));
            return !logOn && warned && value.isEmpty();
        }));
        // lstat does not follow links, so it shows that the FIFO or the symlink is still in place
        // after the child's write.
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(iniPath()).constData(), &st), 0);
        QVERIFY(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }

    // The program INI is recognised by its exact path text only.
    void otherSpellingIsAnOrdinaryIni_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("small letters") << QStringLiteral("zekv510.ini");
        QTest::newRow("dot segment") << QStringLiteral("./ZeKV510.ini");
    }

    // The invalid CRC value does not stop the read, the write leaves the file unsigned, and no box
    // appears. The dot segment row shows that the path is compared without being normalised.
    void otherSpellingIsAnOrdinaryIni()
    {
        QFETCH(QString, name);
        const QString path = Paths::dataFolder() + QLatin1Char('/') + name;
        const QByteArray bad = replaced(shippedIni(), kMarker, "not-a-valid-value");
        QVERIFY(TestSupport::writeFile(path, bad));
        QCOMPARE(readIni(path, QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QString()),
                 QStringLiteral("ZeKV510_0100LangENG"));
        writeIni(path, QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QStringLiteral("TRUE"));
        QCOMPARE(TestSupport::readFile(path), replaced(bad, "DEBUG=FALSE", "DEBUG=TRUE")); // not re-signed
        QVERIFY(MsgBox::shown().empty());
        // An ordinary INI without the file gives the default.
        QCOMPARE(readIni(path + QStringLiteral(".none"), QStringLiteral("A"), QStringLiteral("B"),
                         QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // The accepted range is -32768 to 32767, and halves round to even: 12.5 gives 12 and 13.5
    // gives 14. Empty values, trailing text, non-numbers and values out of range give the default,
    // 10.
    void readIniInt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("25") << QByteArray("25") << 25;
        QTest::newRow("0") << QByteArray("0") << 0;
        QTest::newRow("lowest") << QByteArray("-32768") << -32768;
        QTest::newRow("half to even down") << QByteArray("12.5") << 12;
        QTest::newRow("half to even up") << QByteArray("13.5") << 14;
        QTest::newRow("empty gives default") << QByteArray() << 10;
        QTest::newRow("not a number gives default") << QByteArray("ten") << 10;
        QTest::newRow("number then text gives default") << QByteArray("12abc") << 10;
        QTest::newRow("too big gives default") << QByteArray("32768") << 10;
        QTest::newRow("too small gives default") << QByteArray("-40000") << 10;
    }

    void readIniInt()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        QVERIFY(TestSupport::writeFile(iniPath(),
                                       replaced(shippedIni(), "MAX_WEBPAGES=25", "MAX_WEBPAGES=" + value)));
        QCOMPARE(int(::readIniInt(iniPath(), QStringLiteral("WEBPAGES"), QStringLiteral("MAX_WEBPAGES"), 10)),
                 expected);
        QVERIFY(MsgBox::shown().empty());
    }

    void readIniIntOnMissingProgramIni()
    {
        // The failed check gives "", which is no number: the caller's default.
        QCOMPARE(int(::readIniInt(iniPath(), QStringLiteral("WEBPAGES"), QStringLiteral("MAX_WEBPAGES"), 10)),
                 10);
        QCOMPARE(int(MsgBox::shown().size()), 1);
    }

    // Only TRUE, in any case, turns the log on. A missing, empty or "yes" value leaves it off.
    void logSwitch_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("on");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("DEBUG=\r\n") << false;
        QTest::newRow("FALSE") << QByteArray("DEBUG=FALSE\r\n") << false;
        QTest::newRow("yes") << QByteArray("DEBUG=yes\r\n") << false;
        QTest::newRow("TRUE") << QByteArray("DEBUG=TRUE\r\n") << true;
        QTest::newRow("true") << QByteArray("DEBUG=true\r\n") << true;
    }

    void logSwitch()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, on);
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(shippedIni(), "DEBUG=FALSE\r\n", line)));
        gLogEnabled = readLogSwitch();
        QCOMPARE(gLogEnabled, on);
        writeLog(QStringLiteral("[logSwitch] line"));
        // The day's log file exists only when the switch is on.
        QCOMPARE(QFile::exists(Log::pathFor(QDate::currentDate())), on);
        // Resets the switch so that later tests write no log.
        gLogEnabled = false;
    }

    // rebuildCRC signs a hand-edited file so that reads pass again. It logs tab-led start and ok
    // lines ending in CR LF, leaves the signature value out of the log, and raises AppError when
    // the file is gone.
    void rebuildCRCSignsAHandEdit()
    {
        installSigned();
        QVERIFY(TestSupport::writeFile(iniPath(), replaced(TestSupport::readFile(iniPath()), "25", "30")));
        gLogEnabled = true;
        rebuildCRC();
        gLogEnabled = false;
        QVERIFY(readPasses());
        const QByteArray log = TestSupport::readFile(Log::pathFor(QDate::currentDate()));
        QVERIFY(log.contains("\t[rebuildCRC] start...\r\n"));
        QVERIFY(log.contains("\t[rebuildCRC] ok!\r\n"));
        QVERIFY(!log.contains(storedCrc().toLatin1()));
        QFile::remove(iniPath());
        QVERIFY_THROWS_EXCEPTION(AppError, rebuildCRC());
    }

    // A read-only file holding the marker is never signed, yet every read goes on.
    void readOnlyMarkedFileStaysUnsigned()
    {
        // Owner read only: the attempt to sign on a read leaves the marker in place. Both reads
        // still pass without a box.
        QVERIFY(TestSupport::writeFile(iniPath(), shippedIni()));
        QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner));
        QVERIFY(readPasses());
        QVERIFY(readPasses());
        QCOMPARE(storedCrc(), QString::fromLatin1(kMarker));
        QVERIFY(MsgBox::shown().empty());
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A digest input over 32,767 characters cannot be made: warning, "", the program goes on.
    void oversizedProgramIni()
    {
        // The 400 added lines take 10×83 + 90×84 + 300×85 = 33,890 characters without line ends,
        // which is above the limit before the shipped lines are even counted.
        QByteArray big = shippedIni();
        big += "[BIG]\r\n";
        for (int i = 0; i < 400; ++i)
            big += "K" + QByteArray::number(i) + "=" + QByteArray(80, 'x') + "\r\n";
        QVERIFY(TestSupport::writeFile(iniPath(), big));
        QCOMPARE(
            readIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QStringLiteral("d")),
            QString());
        // The read gives "" with one box. The write warns again but still changes the file.
        QCOMPARE(int(MsgBox::shown().size()), 1);
        writeIni(iniPath(), QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QStringLiteral("TRUE"));
        QCOMPARE(int(MsgBox::shown().size()), 2);
        QVERIFY(TestSupport::readFile(iniPath()).contains("\r\nDEBUG=TRUE\r\n")); // the write itself stays
    }

    void workingFoldersRemovedOnExit()
    {
        // removeWorkingFolders deletes "~tmp", "system" (even with a file inside) and "tmpFW" with
        // their subfolders. It leaves other folders and the program INI.
        const QString data = Paths::dataFolder();
        for (const char *name : {"~tmp", "system", "tmpFW", "keep"})
            QVERIFY(QDir().mkpath(data + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/sub")));
        QVERIFY(TestSupport::writeFile(data + QStringLiteral("/system/conf.xml"), "<configuratore/>"));
        QVERIFY(TestSupport::writeFile(iniPath(), shippedIni()));
        removeWorkingFolders();
        for (const char *name : {"~tmp", "system", "tmpFW"})
            QVERIFY(!QFileInfo::exists(data + QLatin1Char('/') + QLatin1String(name)));
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/keep/sub")));
        QVERIFY(QFileInfo::exists(iniPath()));
    }

    void keyTable()
    {
        // The defaults are looked up in any case, and an unknown section or key gives "". The
        // table has 12 keys, and the program INI sits directly in the data folder.
        QCOMPARE(ProgramIni::defaultValue(QStringLiteral("generale"), QStringLiteral("resclass")),
                 QStringLiteral("ZeKV510_0100LangITA"));
        QCOMPARE(ProgramIni::defaultValue(QStringLiteral("WEBPAGES"), QStringLiteral("MAX_WEBPAGES")),
                 QStringLiteral("10"));
        QCOMPARE(ProgramIni::defaultValue(QStringLiteral("DEFAULTS"), QStringLiteral("DEFVALUENETMASK")),
                 QStringLiteral("255.255.255.0"));
        QCOMPARE(ProgramIni::defaultValue(QStringLiteral("MISC"), QStringLiteral("DEBUGMODEM")),
                 QStringLiteral("FALSE"));
        QCOMPARE(ProgramIni::defaultValue(QStringLiteral("X"), QStringLiteral("Y")), QString());
        QCOMPARE(int(ProgramIni::keys().size()), 12);
        QVERIFY(iniPath().endsWith(QStringLiteral("/ZeKV510.ini")));
        QCOMPARE(QFileInfo(iniPath()).absolutePath(), Paths::dataFolder());
    }
};

QTEST_GUILESS_MAIN(TestProgramIni)
#include "tst_programini.moc"
