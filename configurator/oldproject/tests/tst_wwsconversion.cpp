// Old ".wws" projects written by hand: the old XML document they become, hostile files, and
// the whole road through the open command, bare and inside an archive.
#include "OldProjectTestEnv.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/oldproject/OldValues.h"
#include "configurator/project/OldProjectConverter.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <sys/stat.h>

using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;
using namespace OldModel;

namespace {

// "12345" scrambled with the key in force and the first offset 16.
QByteArray OldValuesScrambled()
{
    // The scrambled text is turned into Latin-1 bytes so that it can be spliced into a raw ".wws"
    // byte array. villa and refusals both use it, so each project carries the same password, and
    // the tests can check that "12345" never shows up in a log or a message box.
    return OldValues::scrambleWithOffset(BuiltinSecrets::value(BuiltinSecrets::Secret::OldValueKey),
                                         QStringLiteral("12345"), 16)
        .toLatin1();
}

// This is the smallest setup section that the conversion reads as a new-version model. It ends in
// CR LF, so a row can append plain "KEY=value" lines and they still fall inside the same section.
const QByteArray kKv510 = "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1\r\n";

// A project of this controller with every value the conversion carries. "PWDOPEN" holds
// "12345" scrambled with the first offset 16.
QByteArray villa()
{
    // ROOT holds the byte 0x80, an ampersand and angle brackets. After conversion the tests expect
    // the byte to come back as the euro sign and the markup to come back unchanged, so both
    // Latin-1 decoding and escaping are checked together. GMT=-3 becomes 103 and GMTFREQ=30 with
    // GMTMASTER=1 becomes 1800 in the carried string.
    return "[SETUP]\r\n"
           "MODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1\r\n"
           "ROOT=Villa \x80 & <Co>\r\n"
           "INDIRIZZOIP_1=10\r\nINDIRIZZOIP_2=0\r\nINDIRIZZOIP_3=0\r\nINDIRIZZOIP_4=35\r\n"
           "NETMASK_1=255\r\nNETMASK_2=255\r\nNETMASK_3=0\r\nNETMASK_4=0\r\n"
           "ROUTER_1=10\r\nROUTER_2=0\r\nROUTER_3=0\r\nROUTER_4=1\r\n"
           "DNSPRI_1=8\r\nDNSPRI_2=8\r\nDNSPRI_3=4\r\nDNSPRI_4=4\r\n"
           "GMT=-3\r\nGMTFREQ=30\r\nGMTMASTER=1\r\nLINGUA=2\r\n"
           "[NXE]\r\nPWDOPEN=" +
           OldValuesScrambled() + "\r\n";
}

// Hashes the file as it sits on disk, so the open can be shown to leave the source project or
// archive byte for byte unchanged.
QByteArray sha256(const QString &file)
{
    // The whole file is read into memory before hashing, which is enough for the small fixtures
    // used here.
    return QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256);
}

// Reads the converted document from the "system" temporary folder. openBareAndZipped compares it
// before and after a save and reopen.
QByteArray systemConf()
{
    return readFile(Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml")));
}

// The XPath joins nine carried values with '|' into one string, so a single comparison covers them
// all. The order here must match the expected strings in carriedValues and openBareAndZipped.
const char *const kCarried =
    "concat(//generale/nome,'|',//ethernet/addressip,'|',//ethernet/netmask,'|',"
    "//ethernet/router,'|',//ethernet/dnspri,'|',//clock/fuso,'|',//clock/master,'|',"
    "//setup/generale/lingua,'|',//sicurezza/pwd_open)";

} // namespace

// Qt test case. Its private slots run in declaration order, and init runs before each function and
// before each data row. m_command lives for the whole run.
class TestWwsConversion : public QObject
{
    Q_OBJECT

    std::unique_ptr<OpenCommand> m_command;

    // Converts the bytes as a ".wws" through startConversion alone; the document written.
    static QByteArray convert(const OldProjectTestEnv &env, const QByteArray &wws)
    {
        // The fixed name means that each call overwrites the previous ".wws" in the same env.
        // documentFrame relies on this for its second conversion.
        const QString path = env.file(QStringLiteral("p.wws"));
        writeFile(path, wws);
        // The "~tmp" folder resolves to env.staging(), which is where the next line looks for
        // oldConf.xml.
        GenOldConf().startConversion(path, QStringLiteral("~tmp"));
        return readFile(Paths::join(env.staging(), QStringLiteral("oldConf.xml")));
    }

    void openWith(const QString &file, bool expected) { QCOMPARE(m_command->open(file), expected); }

private slots:
    // Both tools must be installed. A failing check here aborts the whole test case before any
    // test function runs.
    void initTestCase()
    {
        // wellFormed and xpath are used on every converted document, and zip builds the archives
        // in openBareAndZipped and readOnlyStagedCopyStops.
        QVERIFY(TestSupport::hasTool(QStringLiteral("xmllint")));
        QVERIFY(TestSupport::hasTool(QStringLiteral("zip")));
        m_command = std::make_unique<OpenCommand>();
    }

    // Releases the shared command once all test functions have run.
    void cleanupTestCase() { m_command.reset(); }

    // Clears the global old-project state before each function and each data row, so values set
    // directly in modelOnlyCases cannot leak into the conversions that follow.
    void init() { resetState(); }

    // The frame: header, CR LF on every line, no indentation, empty leaves as start and end tag.
    void documentFrame()
    {
        OldProjectTestEnv env;
        const QByteArray doc = convert(env, kKv510);
        QVERIFY(doc.startsWith(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<configuratore>\r\n<setup>\r\n"));
        QVERIFY(doc.endsWith("</configuratore>\r\n"));
        // Equal counts mean that every LF is preceded by a CR. A bare LF anywhere in the document
        // would make this fail.
        QCOMPARE(doc.count("\r\n"), doc.count('\n'));
        // No line begins with a space, so nothing is indented.
        QVERIFY(!doc.contains("\n "));
        // Empty elements must be written as a start tag and an end tag; a self-closing tag
        // anywhere fails here.
        QVERIFY(!doc.contains("/>"));
        QVERIFY(doc.contains("\r\n<dnspri></dnspri>\r\n"));
        const QFileInfo info(Paths::join(env.staging(), QStringLiteral("oldConf.xml")));
        // On Unix the "User" flags describe the current user, who owns the file here. So exactly
        // owner read and write is expected, with nothing for group or others.
        QCOMPARE(info.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
        // A second conversion replaces the document.
        const QByteArray again = convert(env, kKv510 + "ROOT=Due\r\n");
        QVERIFY(again.contains("<nome>Due</nome>"));
    }

    // Each row gives substrings that the converted document must contain and substrings that it
    // must not. Every row is also checked for well-formed XML.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("wws");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The absent list shows whole sections that this model's document leaves out, even though
        // the defaults fill in other fields.
        QTest::newRow("KV510") << kKv510
                               << QStringList{"<modello>KV510</modello>",
                                              "<lingua>0</lingua>",
                                              "<fuso>001</fuso>",
                                              "<master>0</master>",
                                              "<to_sessione>120</to_sessione>",
                                              "<harvek_maj>2</harvek_maj>",
                                              "<harvek_rev>63</harvek_rev>",
                                              "<abilitato>1</abilitato>",
                                              "<addressip></addressip>",
                                              "<sicurezza>\r\n</sicurezza>",
                                              "<pic>\r\n<login></login>"}
                               << QStringList{"<addpi>",        "<admin>",      "<isp>",
                                              "<remoteaccess>", "<bloccoOpen>", "coordinate_dbx_ai"};
        // The address keys have no default: an absent one empties what the defaults had put.
        QTest::newRow("old W610 gets the defaults")
            << QByteArray("[SETUP]\r\n")
            << QStringList{"<modello>W620</modello>", "<addressip></addressip>", "<router></router>",
                           "<to_sessione>120</to_sessione>"}
            << QStringList{};
        // The file has no CR LF after its last line, so a final value without a line end must
        // still be read.
        QTest::newRow("W610V new, type 1")
            << QByteArray("[SETUP]\r\nMODELLO=W610V\r\nISNEWVER=1\r\nWHICHTYPE=1")
            << QStringList{"<modello>NXServer2</modello>"} << QStringList{};
        // The UTF-8 signature in front of "[SETUP]" must be skipped, or the section header would
        // not match and the model would be lost.
        QTest::newRow("UTF-8 signature")
            << "\xEF\xBB\xBF" + kKv510 + "ROOT=Casa"
            << QStringList{"<modello>KV510</modello>", "<nome>Casa</nome>"} << QStringList{};
        // Traced: GMT=-12 gives fuso 112, and GMTMASTER=1 with GMTFREQ=10 gives master 600, the
        // same ratio as 30 to 1800 in villa.
        QTest::newRow("clock") << kKv510 + "GMT=-12\r\nGMTMASTER=1\r\nGMTFREQ=10"
                               << QStringList{"<fuso>112</fuso>", "<master>600</master>"} << QStringList{};
        // A three-digit GMT is written with four digits rather than being cut down to three.
        QTest::newRow("fuso wide") << kKv510 + "GMT=123" << QStringList{"<fuso>0123</fuso>"} << QStringList{};
        // GMTFREQ is the largest 32-bit int. The master element is then left out entirely, and
        // clock closes right after fuso.
        QTest::newRow("master overflow")
            << kKv510 + "GMTMASTER=1\r\nGMTFREQ=2147483647" << QStringList{"<fuso>001</fuso>\r\n</clock>"}
            << QStringList{"<master>"};
        // Only the first address part is set. The others stay empty, but their dots are still
        // written.
        QTest::newRow("first part only")
            << kKv510 + "INDIRIZZOIP_1=192" << QStringList{"<addressip>192...</addressip>"} << QStringList{};
        // The public name is escaped inside xdsl/addr.
        QTest::newRow("public name") << kKv510 + "WWWPUB=casa&co\r\nIPPUB_1=1"
                                     << QStringList{"<xdsl>\r\n<addr>casa&amp;co</addr>"} << QStringList{};
        QTest::newRow("NXServer") << QByteArray("[SETUP]\r\nMODELLO=W610AV\r\nISNEWVER=1\r\nUIDAdmin=root\r\n"
                                                "PWDISP=p<w\r\nDNSPRIISP_2=8\r\n")
                                  << QStringList{"<modello>NXServer2</modello>",
                                                 "<admin>\r\n<login>root</login>",
                                                 "<password>p&lt;w</password>",
                                                 "<dnspri></dnspri>\r\n<dnssec>",
                                                 "<coordinate_dbx_ai>\r\n<ACK_OLD_dbx>1</ACK_OLD_dbx>\r\n"
                                                 "<dbx_addr></dbx_addr>"}
                                  << QStringList{};
        // SCRIPTABIL=-1 sets both the domotics flag and the dbx address as listed.
        QTest::newRow("scenarios") << kKv510 + "SCRIPTABIL=-1"
                                   << QStringList{"<ACK_OLD_dbx>1</ACK_OLD_dbx>\r\n<dbx_addr>CD</dbx_addr>",
                                                  "<abil_centrale_domotica>-1</abil_centrale_domotica>"}
                                   << QStringList{};
        // Traced: REMOTEA=1 and REMOTEPL=5 are joined into "15", then "#", REMOTELIV 4, "#" and
        // REMOTEINT 01, giving "15#4#01".
        QTest::newRow("remote access")
            << kKv510 + "REMOTEACOM=3\r\nREMOTEA=1\r\nREMOTEPL=5\r\nREMOTELIV=4\r\nREMOTEINT=01"
            << QStringList{"<remoteaccess>\r\n<aux>3</aux>\r\n<addr_spia>15#4#01</addr_spia>"}
            << QStringList{};
        // Without REMOTEA the address cannot be built, so addr_spia is empty.
        QTest::newRow("remote access, no room") << kKv510 + "REMOTEACOM=3\r\nREMOTEPL=5"
                                                << QStringList{"<addr_spia></addr_spia>"} << QStringList{};
        // FILTRO3 and FILTRO7 become open01 and open02. Frames are numbered in the order found, so
        // the gaps in the key numbers disappear.
        QTest::newRow("blocked frames") << kKv510 + "[FILTROOPEN]\r\nFILTRO3=*1*1*11##\r\nFILTRO7=*2*1*21##"
                                        << QStringList{"<bloccoOpen>\r\n<open01>*1*1*11##</open01>\r\n"
                                                       "<open02>*2*1*21##</open02>\r\n</bloccoOpen>"}
                                        << QStringList{};
        // NUMERO=1 places DESCR and ISALLARM in slot 1. The other slots are still written, with an
        // empty name and 0, and zones one to eight are present even though none are given.
        QTest::newRow("alarms")
            << kKv510 + "[ausiliario1]\r\nKEY=ausiliario1\r\nDESCR=Pompa\r\nNUMERO=1\r\nISALLARM=1"
            << QStringList{"<zone>\r\n<zona1></zona1>", "<zona8></zona8>\r\n<is_mon_zona1>0",
                           "<ausiliario1>Pompa</ausiliario1>\r\n<isallarm1>1</isallarm1>",
                           "<ausiliario2></ausiliario2>\r\n<isallarm2>0</isallarm2>"}
            << QStringList{};
        // The ampersand and brackets are escaped, 0x80 becomes &#8364;, and the control bytes 0x01
        // and tab after it are dropped. The space before the euro sign stays.
        QTest::newRow("markup in a name")
            << kKv510 + "ROOT=A & B <c> \x80\x01\t" << QStringList{"<nome>A &amp; B &lt;c&gt; &#8364;</nome>"}
            << QStringList{};
        // A NUMERO that is not a number must not be used to build an element name. The
        // neighbouring slots stay empty, and no markup from the value reaches the tags.
        QTest::newRow("number not a name")
            << kKv510 + "[ausiliario2]\r\nKEY=ausiliario2\r\nNUMERO=<a\r\nDESCR=x"
            << QStringList{"<ausiliario1></ausiliario1>", "<ausiliario3></ausiliario3>"}
            << QStringList{"<ausiliario<", "&lt;a", "<isallarm<"};
    }
    void lines()
    {
        QFETCH(QByteArray, wws);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        OldProjectTestEnv env;
        // The document declares ISO-8859-1, so it is decoded as Latin-1 to search it.
        const QString doc = QString::fromLatin1(convert(env, wws));
        for (const QString &p : present)
            QVERIFY2(doc.contains(p), qPrintable(p + QStringLiteral(" missing in\n") + doc));
        for (const QString &a : absent)
            QVERIFY2(!doc.contains(a), qPrintable(a));
        QString why;
        // Checks the file itself, not the decoded copy, so any byte-level fault would be caught
        // too.
        QVERIFY2(wellFormed(Paths::join(env.staging(), QStringLiteral("oldConf.xml")), why), qPrintable(why));
    }

    // Cases the reader cannot make: an old W610 and a switched-off network.
    void modelOnlyCases()
    {
        OldProjectTestEnv env;
        // A fresh WEBServer is installed, with IsNewVer left at its initial value.
        state().webServer = std::make_shared<WEBServer>();
        WEBServer &w = *state().webServer;
        w.Modello = QStringLiteral("W610");
        w.LAN_GEN->IPADD->Dot1 = QStringLiteral("10");
        state().filtroOpen[0] = QStringLiteral("*1##");
        w.RemoteACOM = 1;
        QString doc = QString::fromLatin1(oldConfXml());
        QVERIFY(doc.contains(QStringLiteral("<modello>NXServer</modello>")));
        QVERIFY(doc.contains(
            QStringLiteral("<harvek_rev>63</harvek_rev>\r\n<addressip>192.168.1.35</addressip>")));
        QVERIFY(doc.contains(QStringLiteral("<abilitato>0</abilitato>")));
        QVERIFY(doc.contains(QStringLiteral("<router></router>")));
        // Neither the security section nor the clock section is written for this model.
        QVERIFY(!doc.contains(QStringLiteral("<sicurezza>")));
        QVERIFY(!doc.contains(QStringLiteral("<clock>")));

        state().segreteria = std::make_shared<Segreteria>();
        // PI and PI2 differ so that the next checks can tell which one fills addpi_ciclo.
        state().segreteria->PI = 7;
        state().segreteria->PI2 = 9;
        // With IsNewVer 1 both addpi_ciclo and indirizzo_ciclamento take PI (7). With 2,
        // addpi_ciclo takes PI2 (9).
        w.IsNewVer = 1;
        doc = QString::fromLatin1(oldConfXml());
        QVERIFY(doc.contains(
            QStringLiteral("<nome></nome>\r\n<addpi>7</addpi>\r\n<addpi_ciclo>7</addpi_ciclo>")));
        QVERIFY(doc.contains(QStringLiteral("<indirizzo_pi>7</indirizzo_pi>\r\n<indirizzo_ciclamento>7<")));
        w.IsNewVer = 2;
        doc = QString::fromLatin1(oldConfXml());
        QVERIFY(doc.contains(QStringLiteral("<addpi_ciclo>9</addpi_ciclo>")));
    }

    // Each row gives a file meant to break the reader and one substring the document must still
    // contain. hostile then checks that the XML stays well formed.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("wws");
        QTest::addColumn<QString>("present");
        // The fixed seed 32 makes the 64 KiB of random bytes the same on every run, so a failure
        // can be repeated.
        QByteArray binary(64 * 1024, 0);
        QRandomGenerator gen(32);
        for (char &c : binary)
            c = char(gen.bounded(256));
        // An empty file gets the defaults, including the same model as a bare setup section.
        QTest::newRow("empty") << QByteArray() << "<modello>W620</modello>";
        QTest::newRow("binary") << binary << "<modello>";
        // The explicit length 20 keeps the embedded NULs. Built from a C string alone, the array
        // would stop at the first NUL.
        QTest::newRow("NUL bytes") << QByteArray("[SETUP]\0\r\nROOT=a\0b\r\n", 20) << "<modello>";
        // The length 12 keeps the NUL inside the value. NUL, 0x01 and 0x1f are dropped, leaving
        // "ab".
        QTest::newRow("NUL in a value")
            << kKv510 + QByteArray("ROOT=a\0b\x01\x1f\r\n", 12) << "<nome>ab</nome>";
        QTest::newRow("1 MB line") << kKv510 + "ROOT=" + QByteArray(1024 * 1024, 'x') << "<nome>xxxx";
        // One MiB with no line end, and no complete header, still yields a document.
        QTest::newRow("1 MB without line end") << QByteArray(1024 * 1024, '[') << "<configuratore>";
        // 200,000 empty sections with LF-only endings come before the real setup section, which
        // must still be found.
        QTest::newRow("many sections")
            << QByteArray("[s]\n").repeated(200000) + kKv510 << "<modello>KV510</modello>";
        // A scrambled value that is not valid gives an empty password rather than an error.
        QTest::newRow("bad scrambled") << kKv510 + "[NXE]\r\nPWDOPEN=ZZ!\r\nIDCODE=1"
                                       << "<password></password>";
        // This row and the next feed scrambled values that must still leave the security part well
        // formed.
        QTest::newRow("scrambled NUL") << kKv510 + "[NXE]\r\nPWDOPEN=FF44FF"
                                       << "<open>\r\n<login></login>";
        QTest::newRow("scrambled high codes")
            << kKv510 + "[NXE]\r\nPWDOPEN=00" + QByteArray("FFFEFDFC8180") << "<open>";
        // 2147483648 is one past the 32-bit maximum, so GMT is ignored and fuso keeps its default
        // 001.
        QTest::newRow("whole past range") << QByteArray("[SETUP]\r\nGMT=2147483648") << "<fuso>001</fuso>";
        // A leading number past range with trailing text is ignored, and the session timeout keeps
        // its default of 120.
        QTest::newRow("leading past range")
            << QByteArray("[SETUP]\r\nSESSIONE=2147483648 s") << "<to_sessione>120<";
        // A CDATA end, a comment start, 0x80 and a literal "&#0;" are all escaped, so no character
        // reference to NUL appears in the output.
        QTest::newRow("markup and euro") << kKv510 + "ROOT=]]><!--\x80&#0;"
                                         << "<nome>]]&gt;&lt;!--&#8364;&amp;#0;</nome>";
        // This row and the next two give NUMERO values that are not plain numbers: markup, a
        // blank, and a byte beyond Latin-1. The aux list must still open and be followed by the
        // slot the row names.
        QTest::newRow("Numero <a") << kKv510 + "[ausiliario1]\r\nKEY=ausiliario1\r\nNUMERO=<a"
                                   << "<ausiliari>\r\n<ausiliario2>";
        QTest::newRow("Numero with blank") << kKv510 + "[ausiliario1]\r\nKEY=ausiliario1\r\nNUMERO=1 x"
                                           << "<ausiliari>\r\n<ausiliario2>";
        QTest::newRow("Numero beyond Latin-1") << kKv510 + "[ausiliario1]\r\nKEY=ausiliario1\r\nNUMERO=\x80"
                                               << "<ausiliari>\r\n<ausiliario2>";
        // The lines end in CR alone, and the file must still convert.
        QTest::newRow("CR only lines") << QByteArray("[SETUP]\rMODELLO=W610\rROOT=x\r") << "<configuratore>";
    }
    void hostile()
    {
        QFETCH(QByteArray, wws);
        QFETCH(QString, present);
        OldProjectTestEnv env;
        const QString doc = QString::fromLatin1(convert(env, wws));
        // Only the first 2000 characters are printed, since some documents here are a mebibyte
        // long.
        QVERIFY2(doc.contains(present), qPrintable(doc.left(2000)));
        QString why;
        QVERIFY2(wellFormed(Paths::join(env.staging(), QStringLiteral("oldConf.xml")), why), qPrintable(why));
    }

    // A file far larger than any project is refused before it is read.
    void oversizedRefused()
    {
        OldProjectTestEnv env;
        const QString path = env.file(QStringLiteral("big.wws"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize extends the file to one byte over the limit without writing any data, so the size
        // check is reached without building a large buffer.
        QVERIFY(f.resize(OldValues::OldIni::kMaxBytes + 1));
        f.close();
        try {
            GenOldConf().startConversion(path, QStringLiteral("~tmp"));
            QFAIL("refused");
        } catch (const AppError &e) {
            // The failure is reported as AppError 999, and no partial oldConf.xml is left behind.
            QCOMPARE(e.number(), 999);
        }
        QVERIFY(!QFileInfo::exists(Paths::join(env.staging(), QStringLiteral("oldConf.xml"))));
    }

    // A ".wws" that is not a regular file once links are followed, or that cannot be read, is a
    // failed load through the open (999, text 102), refused before any read and without
    // blocking; it never passes for a project of another model (text 99).
    void unreadableRefused_data()
    {
        // Each row names the kind of hostile path that the test body builds.
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"FIFO without writer", "link to /dev/zero", "folder", "missing", "unreadable", "too large"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void unreadableRefused()
    {
        QFETCH(QString, kind);
        OldProjectTestEnv env;
        const QString wws = env.file(QStringLiteral("hostile.wws"));
        if (kind == QLatin1String("FIFO without writer")) {
            // Opening a FIFO for reading with no writer would block, so it must be refused from
            // its file type alone.
            QCOMPARE(::mkfifo(QFile::encodeName(wws).constData(), 0600), 0);
        } else if (kind == QLatin1String("link to /dev/zero")) {
            // The link leads to an endless device, and it must be refused after the link is
            // followed.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), wws));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(wws));
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(writeFile(wws, villa()));
            // Write-only for the owner. If the read still succeeds, as it does for a user with
            // full rights, the row cannot be tested and is skipped.
            QVERIFY(QFile::setPermissions(wws, QFileDevice::WriteOwner));
            if (QFile(wws).open(QIODevice::ReadOnly))
                QSKIP("this user reads every file");
        } else if (kind == QLatin1String("too large")) {
            QFile f(wws);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // f closes when this branch ends, before readFile looks at the file.
            QVERIFY(f.resize(OldValues::OldIni::kMaxBytes + 1));
        }
        // readFile gives an empty result for every kind, before the open is tried.
        QVERIFY(!OldValues::OldIni::readFile(wws));
        openWith(wws, false);
        // Exactly one message box: the generic conversion error. The refusal text of another model
        // must not appear.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        const QString text = MsgBox::shown()[0].text;
        QVERIFY2(text.contains(QStringLiteral("errore generico durante la conversione del file di progetto")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Software richiesto")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(Paths::join(env.staging(), QStringLiteral("oldConf.xml"))));
        // Gives the owner read and write again. The result is not checked, because for the missing
        // kind there is no file.
        QFile::setPermissions(wws, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A file of exactly the limit is still read.
    void readUpToTheLimit()
    {
        OldProjectTestEnv env;
        const QString wws = env.file(QStringLiteral("full.wws"));
        QFile f(wws);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header comes first. resize then pads with zero bytes up to exactly the limit.
        QVERIFY(f.write(kKv510) == kKv510.size());
        QVERIFY(f.resize(OldValues::OldIni::kMaxBytes));
        f.close();
        const auto bytes = OldValues::OldIni::readFile(wws);
        QVERIFY(bytes);
        // All kMaxBytes bytes come back, so the limit itself is included.
        QCOMPARE(bytes->size(), OldValues::OldIni::kMaxBytes);
        QVERIFY(bytes->startsWith(kKv510));
    }

    // startConversion then old2new, as the upgrade runs them: the carried values.
    void carriedValues()
    {
        OldProjectTestEnv env;
        convert(env, villa());
        // Second stage: oldConf.xml becomes conf.xml in the same staging folder.
        QVERIFY(GeneralMod::old2new(Paths::join(env.staging(), QStringLiteral("oldConf.xml")),
                                    QStringLiteral("~tmp")));
        const QString conf = Paths::join(env.staging(), QStringLiteral("conf.xml"));
        QString why;
        QVERIFY2(wellFormed(conf, why), qPrintable(why));
        QCOMPARE(xpath(conf, kCarried),
                 QStringLiteral("Villa € & <Co>|10.0.0.35|255.255.0.0|10.0.0.1|8.8.4.4|103|1800|2|12345"));
        // old2new removes the old document once conf.xml is written.
        QVERIFY(!QFileInfo::exists(Paths::join(env.staging(), QStringLiteral("oldConf.xml"))));
        // The decoded password must never reach the log.
        QVERIFY(!env.log().contains("12345"));
    }

    // Rows cover a bare file, a bare file with a UTF-8 signature, and archives whose single entry
    // has a different name or letter case each time.
    void openBareAndZipped_data()
    {
        QTest::addColumn<bool>("zipped");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("signature");
        QTest::newRow("bare") << false << QString() << false;
        QTest::newRow("bare, UTF-8 signature") << false << QString() << true;
        QTest::newRow("harvekcfg.wws") << true << QStringLiteral("harvekcfg.wws") << false;
        QTest::newRow("HESTOR.WWS") << true << QStringLiteral("HESTOR.WWS") << false;
        QTest::newRow("named like the archive") << true << QStringLiteral("Villa.Wws") << false;
    }
    void openBareAndZipped()
    {
        QFETCH(bool, zipped);
        QFETCH(QString, entry);
        QFETCH(bool, signature);
        OldProjectTestEnv env;
        QTemporaryDir src;
        QString project;
        QString wws;
        // The signature goes in front of the whole project, before "[SETUP]".
        const QByteArray bytes = signature ? "\xEF\xBB\xBF" + villa() : villa();
        if (zipped) {
            wws = src.filePath(entry);
            QVERIFY(writeFile(wws, bytes));
            project = env.file(QStringLiteral("villa.wwz"));
            // zip runs in src, so the entry is stored without a folder. The password comes from
            // the built-in secret, and the run is given 30000 ms.
            const auto r =
                runTool(QStringLiteral("zip"),
                        {QStringLiteral("-q"), QStringLiteral("-P"),
                         BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword), project, entry},
                        {}, 30000, src.path());
            QCOMPARE(r.exitCode, 0);
        } else {
            // The extension is in upper case, so a bare file is recognised whatever the case of
            // ".wws".
            wws = env.file(QStringLiteral("Villa.WWS"));
            QVERIFY(writeFile(wws, bytes));
            project = wws;
        }
        const QByteArray before = sha256(zipped ? project : wws);
        // Dropping the project document makes the name and password checked below come only from
        // this open.
        gProjectXml.reset();
        openWith(project, true);
        // On failure, the text of the first box shown is printed.
        QVERIFY2(MsgBox::shown().empty(),
                 qPrintable(MsgBox::shown().empty() ? QString() : MsgBox::shown()[0].text));
        QCOMPARE(sha256(zipped ? project : wws), before);
        // The converted project is not tied to any file yet, so the user must save it under a
        // name.
        QCOMPARE(getCurrentFile(), QString());
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Villa € & <Co>"));
        QCOMPARE(gProjectXml->getPwdOpen(), QStringLiteral("12345"));
        const QString conf = Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml"));
        QCOMPARE(xpath(conf, kCarried),
                 QStringLiteral("Villa € & <Co>|10.0.0.35|255.255.0.0|10.0.0.1|8.8.4.4|103|1800|2|12345"));
        // After a successful open, no staged ".wws" copy or oldConf.xml is left behind.
        QStringList leftovers =
            QDir(env.staging())
                .entryList({QStringLiteral("*.wws"), QStringLiteral("oldConf.xml")}, QDir::Files);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
        const QByteArray converted = systemConf();

        // As a new user would: save under a name, open again, the same document.
        const QString saved = env.file(QStringLiteral("saved.wwz"));
        QCOMPARE(m_command->saveAs(saved), qint32(SaveDone));
        gProjectXml.reset();
        // Clearing the system folder forces the reopen to rebuild conf.xml from the saved archive,
        // so the comparison below is meaningful.
        ClearTmpFolder(QStringLiteral("system"), true);
        openWith(saved, true);
        QCOMPARE(systemConf(), converted);
    }

    // A staged copy that cannot be deleted stops the upgrade before the second stage.
    void readOnlyStagedCopyStops()
    {
        OldProjectTestEnv env;
        QTemporaryDir src;
        QVERIFY(writeFile(src.filePath(QStringLiteral("harvekcfg.wws")), villa()));
        const QString archive = env.file(QStringLiteral("villa.wwz"));
        const auto r = runTool(QStringLiteral("zip"),
                               {QStringLiteral("-q"), QStringLiteral("-P"),
                                BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword), archive,
                                QStringLiteral("harvekcfg.wws")},
                               {}, 30000, src.path());
        QCOMPARE(r.exitCode, 0);
        bool secondStage = false;
        // The hooks are replaced: the first stage makes the staged copy owner-read-only and then
        // converts it for real, and the second stage only records that it ran.
        OldProjectConverter c;
        c.startConversion = [](const QString &file, const QString &folder) {
            QFile::setPermissions(file, QFileDevice::ReadOwner);
            GenOldConf().startConversion(file, folder);
        };
        c.old2new = [&](const QString &, const QString &) { secondStage = true; };
        setOldProjectConverter(c);
        QString path = archive;
        int error = 0;
        try {
            upgradeProject(QStringLiteral("~tmp"), path, nullptr, false);
        } catch (const AppError &e) {
            error = e.number();
        }
        // The normal converter is restored before any check, so a failing QCOMPARE, which returns
        // early, cannot leave the stub in place for later tests.
        installOldProjectConverter();
        // The upgrade must fail with AppError 70 and must never reach old2new.
        QCOMPARE(error, 70);
        QVERIFY(!secondStage);
    }

    // Each row is a setup that the open refuses, with the software name that the refusal message
    // must give.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("software");
        QTest::newRow("W620") << QByteArray("MODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=0") << "Quenmar/Harvek";
        QTest::newRow("W620V") << QByteArray("MODELLO=W610V\r\nISNEWVER=1\r\nWHICHTYPE=0")
                               << "Quenmar/Harvek";
        QTest::newRow("NXServer") << QByteArray("MODELLO=NXServer\r\nISNEWVER=0") << "Quenmar/Harvek";
        QTest::newRow("NXServer2") << QByteArray("MODELLO=W610AV\r\nISNEWVER=1") << "NXServer2";
        QTest::newRow("W670") << QByteArray("MODELLO=W670\r\nISNEWVER=1") << "NXServer2";
    }
    void refusals()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, software);
        OldProjectTestEnv env;
        const QString wws = env.file(QStringLiteral("other.wws"));
        // The same scrambled password as villa, so the message and the log can be checked for it.
        QVERIFY(
            writeFile(wws, "[SETUP]\r\n" + setup + "\r\n[NXE]\r\nPWDOPEN=" + OldValuesScrambled() + "\r\n"));
        gProjectXml.reset();
        openWith(wws, false);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY2(MsgBox::shown()[0].text.contains(QStringLiteral("Software richiesto: ") + software),
                 qPrintable(MsgBox::shown()[0].text));
        // The refusal message must not reveal the decoded password.
        QVERIFY(!MsgBox::shown()[0].text.contains(QStringLiteral("12345")));
        QVERIFY(!QFileInfo::exists(Paths::join(env.staging(), QStringLiteral("oldConf.xml"))));
        // The log is on and has followed the conversion, but never holds the password.
        const QByteArray log = env.log();
        // The log records the conversion step, which shows that logging was active while the
        // password passed through.
        QVERIFY(log.contains("wws -> xml"));
        QVERIFY(!log.contains("12345"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this ".cpp".
QTEST_MAIN(TestWwsConversion)
#include "tst_wwsconversion.moc"
