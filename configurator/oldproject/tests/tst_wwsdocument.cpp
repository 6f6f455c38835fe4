// Whole old ".wws" projects with every section filled: the old XML document each becomes
// (byte for byte against a golden), hostile projects, and the road a user takes through open
// and save.
#include "OldProjectTestEnv.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/oldproject/OldValues.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;
using namespace OldModel;

namespace {

// Scrambles readable text with the built-in old-value key and the fixed offset, so fixtures can
// hold plain placeholders while the project carries scrambled values; carriedIntoCurrentDocument
// reads "12345" back from //sicurezza/pwd_open, so the conversion must unscramble what this
// produces.
QString scrambled(const char *plain)
{
    return OldValues::scrambleWithOffset(BuiltinSecrets::value(BuiltinSecrets::Secret::OldValueKey),
                                         QLatin1String(plain), 16);
}

// A fixture of tests/data/wws with its scrambled values filled in.
QByteArray project(const QString &name)
{
    // Fixtures hold the placeholders @ID@ and @PWD@ rather than scrambled bytes; every occurrence
    // of each is replaced before the text is used.
    QByteArray wws = OldProjectTestEnv::fixture(QStringLiteral("wws/") + name + QStringLiteral(".wws"));
    wws.replace("@ID@", scrambled("00123").toLatin1());
    wws.replace("@PWD@", scrambled("12345").toLatin1());
    return wws;
}

// The conversion writes its old document into the staging folder of the environment, and both the
// golden and the hostile checks read it from there.
QString oldConfPath(const OldProjectTestEnv &env)
{
    return Paths::join(env.staging(), QStringLiteral("oldConf.xml"));
}

// Writes the project as p.wws, converts it with the "~tmp" folder name and returns the bytes of
// the resulting oldConf.xml; the write result is not checked here.
QByteArray convert(const OldProjectTestEnv &env, const QByteArray &wws)
{
    const QString path = env.file(QStringLiteral("p.wws"));
    writeFile(path, wws);
    GenOldConf().startConversion(path, QStringLiteral("~tmp"));
    return readFile(oldConfPath(env));
}

// Ten node values of the current document joined with '|', so one comparison in
// carriedIntoCurrentDocument checks all of them; the expected string there lists the values in
// this order.
const char *const kCarried =
    "concat(//generale/nome,'|',//ethernet/addressip,'|',//ethernet/netmask,'|',"
    "//ethernet/router,'|',//ethernet/dnspri,'|',//clock/fuso,'|',//clock/master,'|',"
    "//setup/generale/lingua,'|',//sicurezza/pwd_open,'|',//generale/modello)";

} // namespace

// One OpenCommand serves every test: it is built in initTestCase and dropped in cleanupTestCase,
// while init resets the shared model state before each test so no project read leaks into the
// next.
class TestWwsDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<OpenCommand> m_command;

private slots:
    // The tests run xmllint, file and zip as external programs; requiring them here stops the run
    // at the start instead of letting a later test fail on a missing program.
    void initTestCase()
    {
        QVERIFY(TestSupport::hasTool(QStringLiteral("xmllint")));
        QVERIFY(TestSupport::hasTool(QStringLiteral("file")));
        QVERIFY(TestSupport::hasTool(QStringLiteral("zip")));
        m_command = std::make_unique<OpenCommand>();
    }
    void cleanupTestCase() { m_command.reset(); }
    void init() { resetState(); }

    // Each model's project becomes the document written by hand for it.
    void golden_data()
    {
        // One row per model; each name needs both tests/data/wws/<name>.wws and the golden
        // <name>.oldConf.xml beside it.
        QTest::addColumn<QString>("name");
        for (const char *name : {"kv510", "w620", "w610v", "nxserver", "nxgsm"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void golden()
    {
        QFETCH(QString, name);
        OldProjectTestEnv env;
        convert(env, project(name));
        const QString golden = QStringLiteral(KV_TEST_DATA "/wws/") + name + QStringLiteral(".oldConf.xml");
        // cmp exits with 0 only when the two files are identical byte for byte; otherwise its
        // report becomes the failure message.
        const auto cmp = runTool(QStringLiteral("cmp"), {golden, oldConfPath(env)});
        QVERIFY2(cmp.exitCode == 0, cmp.out.constData());
        QString why;
        QVERIFY2(wellFormed(oldConfPath(env), why), qPrintable(why));
        // file -b describes the document; it must be read as ISO-8859 text with CRLF line ends,
        // matching the bytes the golden holds.
        const auto kind = runTool(QStringLiteral("file"), {QStringLiteral("-b"), oldConfPath(env)});
        QVERIFY2(kind.out.contains("ISO-8859") && kind.out.contains("CRLF"), kind.out.constData());
        // The message file the project names is never looked for.
        QCOMPARE(state().segreteria->PathMessaggio, QString());
        QCOMPARE(state().segreteria->Messaggio, QStringLiteral("../../../etc/passwd"));
    }

    // The project of this controller becomes a current document with the values carried.
    void carriedIntoCurrentDocument()
    {
        OldProjectTestEnv env;
        convert(env, project(QStringLiteral("kv510")));
        // old2new reads oldConf.xml and writes conf.xml into the same staging folder, which is
        // then queried with kCarried.
        QVERIFY(GeneralMod::old2new(oldConfPath(env), QStringLiteral("~tmp")));
        const QString conf = Paths::join(env.staging(), QStringLiteral("conf.xml"));
        QString why;
        QVERIFY2(wellFormed(conf, why), qPrintable(why));
        // The accented name checks that a non-ASCII character survives the ISO-8859 document and
        // reaches the current one unchanged.
        QCOMPARE(xpath(conf, kCarried), QStringLiteral("Villa Rosà|192.168.1.50|255.255.255.0|192.168.1.1|"
                                                       "8.8.8.8|001|1800|0|12345|KV510"));
    }

    void hostile_data()
    {
        QTest::addColumn<QByteArray>("wws");
        QTest::addColumn<QString>("present");
        // kv declares a W610 of type 0 and nx a W610AV; each row appends its sections to one of
        // these headers.
        const QByteArray kv = "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=0\r\n";
        const QByteArray nx = "[SETUP]\r\nMODELLO=W610AV\r\nISNEWVER=1\r\n";
        // Ten pages sistema0 to sistema9 with 140 buttons each, 1410 sections, every description
        // holding markup, a CDATA terminator and non-ASCII and control bytes.
        QByteArray everyButton;
        for (int i = 0; i <= 9; ++i) {
            everyButton += "[sistema" + QByteArray::number(i) + "]\r\nKEY=sistema" + QByteArray::number(i) +
                           "\r\nNUMERO=" + QByteArray::number(i) + "\r\nABILITATA=1\r\n";
            for (int j = 1; j <= 140; ++j)
                everyButton += "[sistema" + QByteArray::number(i) + "pulsante" + QByteArray::number(j) +
                               "]\r\nKEY=pulsante" + QByteArray::number(j) +
                               "\r\nCHI=1\r\nDESCR=<b>]]>\x80\x01" + "\r\nDOVE=#" + QByteArray::number(j) +
                               "\r\n";
        }
        // 3000 camera sections with LF-only line ends; the row expects at least the thousandth
        // camera in the document.
        QByteArray cameras = "[sistema6]\r\nKEY=sistema6\r\nABILITATA=1\r\n";
        for (int k = 1; k <= 3000; ++k)
            cameras += "[sistema6telecamera" + QByteArray::number(k) + "]\nKEY=t" + QByteArray::number(k) +
                       "\nINDIRIZZO=" + QByteArray::number(k) + "\n";
        // Markup, ampersands, CDATA terminators and control bytes in every kind of value; the
        // expected fragment shows < and & escaped as entities inside the open element.
        QTest::newRow("markup everywhere")
            << nx +
                   "[sistema101]\r\nKEY=sistema101\r\nABILITATA=1\r\nADDPE1=<&]]>\r\nMESSAGGIO=<x>\r\n"
                   "[sistema1]\r\nKEY=sistema1\r\nABILITATA=1\r\nNUMERO=<&\r\n[sistema1pulsante1]\r\n"
                   "KEY=pulsante1\r\nDESCR=\x80<&]]>\x7f\r\nCOME=]]>\r\nDOVE=<#>\r\nLIVELLO=4<\r\n"
                   "QUANDO=\x01\x02\r\n[sistema6]\r\nKEY=sistema6\r\nABILITATA=1\r\n[sistema6telecamera1]\r\n"
                   "KEY=<t>\r\nDESCRIZIONE=]]>&\x80\r\nINDIRIZZO=<\r\n[NXE]\r\nABILITAZIONE=1\r\nURLNXE=<&>"
                   "\r\n"
                   "EMAILDEST=]]>"
            << "<open>*&lt;&amp;**#0#4&lt;*##</open>";
        QTest::newRow("140 buttons on every page") << kv + everyButton << "<tasto8>";
        QTest::newRow("cameras past the cap") << nx + cameras << "<telecamera1000>";
        // Section and item keys that repeat, some differing only in case; the document must still
        // hold the lighting page with its first button.
        QTest::newRow("duplicate keys")
            << kv + "[sistema1]\r\nKEY=sistema1\r\nABILITATA=1\r\n[sistema1]\r\nKEY=sistema2\r\n"
                    "[sistema2]\r\nKEY=sistema1\r\nDESCR=due\r\n[sistema1pulsante1]\r\nKEY=pulsante1\r\n"
                    "[sistema1pulsante2]\r\nKEY=Pulsante1\r\n[sistema1pulsante3]\r\nKEY=pulsante1\r\n"
                    "[zona1]\r\nKEY=zona1\r\n[zona2]\r\nKEY=zona1\r\n[zona1_sensore1]\r\nKEY=s\r\n"
                    "[zona1_sensore2]\r\nKEY=S"
            << "<illuminazione>\r\n<Pagina1>\r\n<tasto1>";
        // REFRESHIP at the largest 32-bit value and two 250-digit numbers; 250 nines round to the
        // nearest double, whose exact decimal expansion starts with the expected digits.
        QTest::newRow("huge numbers")
            << nx +
                   "[NXE]\r\nABILITAZIONE=1\r\nIDCODE=\r\nTIPOIP=1\r\nREFRESHIP=2147483647\r\n"
                   "[sistema101]\r\nKEY=sistema101\r\nADDPE1=" +
                   QByteArray(250, '9') +
                   "\r\n"
                   "[sistema4]\r\nKEY=sistema4\r\nABILITATA=1\r\n[sistema4pulsante1]\r\nKEY=pulsante1\r\nCHI="
                   "1\r\n"
                   "DOVE=" +
                   QByteArray(250, '9')
            // Whole numbers are written in plain digits, never with an exponent.
            << "<addpe1>99999999999999992109683308321470265755404276937522223728665176967184126166393360";
    }
    void hostile()
    {
        QFETCH(QByteArray, wws);
        QFETCH(QString, present);
        OldProjectTestEnv env;
        // Latin-1 maps each byte to one character, so raw bytes in the document are compared as
        // they are; a failure prints only the first 4000 characters.
        const QString doc = QString::fromLatin1(convert(env, wws));
        QVERIFY2(doc.contains(present), qPrintable(doc.left(4000)));
        QString why;
        QVERIFY2(wellFormed(oldConfPath(env), why), qPrintable(why));
    }

    // A million camera sections do not fit in a project file: refused before reading.
    void millionCamerasRefused()
    {
        // The file is written in chunks of about 1 MiB so the million sections never sit in memory
        // at once; the size check proves the refusal comes from the byte limit.
        OldProjectTestEnv env;
        const QString path = env.file(QStringLiteral("cams.wws"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SETUP]\r\nMODELLO=W610V\r\nISNEWVER=1\r\n[sistema6]\r\nKEY=sistema6\r\n");
        QByteArray chunk;
        for (int k = 1; k <= 1000000; ++k) {
            chunk += "[SISTEMA6TELECAMERA" + QByteArray::number(k) + "]\r\nKEY=t\r\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        f.close();
        QVERIFY(QFileInfo(path).size() > OldValues::OldIni::kMaxBytes);
        // The conversion must throw an AppError numbered 999; reaching QFAIL means it returned
        // normally.
        try {
            GenOldConf().startConversion(path, QStringLiteral("~tmp"));
            QFAIL("refused");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 999);
        }
    }

    // As a new user would: the KV510 project converts, saves and reopens identically; an
    // NXServer archive is refused naming the older software.
    void openAsUser()
    {
        // Opens a KV510 project the way the user does: no message box may appear and the project
        // name comes from the converted settings.
        OldProjectTestEnv env;
        const QString wws = env.file(QStringLiteral("Villa.wws"));
        QVERIFY(writeFile(wws, project(QStringLiteral("kv510"))));
        gProjectXml.reset();
        QVERIFY(m_command->open(wws));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Villa Rosà"));
        // conf.xml under the "system" temp folder is kept as it was after conversion, to compare
        // with the one rebuilt from the saved archive.
        const QString conf = Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml"));
        const QByteArray converted = readFile(conf);
        const QString saved = env.file(QStringLiteral("villa.wwz"));
        QCOMPARE(m_command->saveAs(saved), qint32(SaveDone));
        // Resetting the project and clearing the temp folder forces the reopen to rebuild conf.xml
        // from the .wwz alone.
        gProjectXml.reset();
        ClearTmpFolder(QStringLiteral("system"), true);
        QVERIFY(m_command->open(saved));
        QCOMPARE(readFile(conf), converted);

        // The NXServer project, marked old by ISNEWVER=0, is zipped with the archive password
        // under the name harvekcfg.wws; zip runs in the source folder so the entry carries no
        // path.
        QTemporaryDir src;
        QByteArray nx = project(QStringLiteral("nxserver"));
        nx.replace("ISNEWVER=1", "ISNEWVER=0");
        QVERIFY(writeFile(src.filePath(QStringLiteral("harvekcfg.wws")), nx));
        const QString archive = env.file(QStringLiteral("nx.wwz"));
        const auto r = runTool(QStringLiteral("zip"),
                               {QStringLiteral("-q"), QStringLiteral("-P"),
                                BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword), archive,
                                QStringLiteral("harvekcfg.wws")},
                               {}, 30000, src.path());
        QCOMPARE(r.exitCode, 0);
        // Shown boxes are cleared first, so exactly one message must come from this open and it
        // must name the required software.
        MsgBox::clearShown();
        gProjectXml.reset();
        QVERIFY(!m_command->open(archive));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY2(MsgBox::shown()[0].text.contains(QStringLiteral("Software richiesto: Quenmar/Harvek")),
                 qPrintable(MsgBox::shown()[0].text));
    }
};

QTEST_MAIN(TestWwsDocument)
#include "tst_wwsdocument.moc"
