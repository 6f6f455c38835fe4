// An archive of the older configurator, made with Info-ZIP, opened through the open command as
// an installer would, then saved and opened again.
#include "OldProjectTestEnv.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/project/OldProjectConverter.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

// An old project archive as the older configurator made it: its XML document and its settings
// file, encrypted with the archive password.
bool makeOldArchive(const QString &target, const QByteArray &harvekXml)
{
    QTemporaryDir src;
    if (!writeFile(src.filePath(QStringLiteral("Harvek.xml")), harvekXml) ||
        !writeFile(src.filePath(QStringLiteral("harvekcfg.wws")),
                   "[WEBSERVER]\r\nModello=W610\r\nIsNewVer=1\r\n"))
        return false;
    // The password comes from the built-in secrets, so the archive is encrypted the way the open
    // command expects to decrypt it; zip's -P option takes it on the command line.
    const QString password = BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword);
    // The two file names are relative, so they resolve only because zip runs in the temporary
    // folder passed as the last argument; the archive then stores the bare names without any
    // folder part.
    const auto r = runTool(QStringLiteral("zip"),
                           {QStringLiteral("-q"), QStringLiteral("-P"), password, target,
                            QStringLiteral("Harvek.xml"), QStringLiteral("harvekcfg.wws")},
                           {}, 30000, src.path());
    // Any nonzero exit code counts as failure; initTestCase checks beforehand that zip can be
    // found.
    return r.exitCode == 0;
}

// Only plain file names are listed, so a folder left behind in "system" would not show up in the
// comparisons.
QStringList systemFiles()
{
    return QDir(tmpFolderPath(QStringLiteral("system"))).entryList(QDir::Files);
}

QByteArray systemConf()
{
    return readFile(Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml")));
}

} // namespace

class TestOldProjectOpen : public QObject
{
    Q_OBJECT

    std::unique_ptr<OpenCommand> m_command;

    // QCOMPARE inside this helper returns only from the helper, so a mismatch is recorded as a
    // failure but the calling test goes on with its next statements.
    void openWith(const QString &archive, bool expected) { QCOMPARE(m_command->open(archive), expected); }

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::hasTool(QStringLiteral("zip")));
        // One OpenCommand serves every test in this class; cleanupTestCase releases it after the
        // last one.
        m_command = std::make_unique<OpenCommand>();
    }

    void cleanupTestCase() { m_command.reset(); }

    void opensUnnamedAndSurvivesSaving()
    {
        OldProjectTestEnv env;
        const QString archive = env.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeOldArchive(archive, OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml"))));
        openWith(archive, true);
        // The text of the first shown box becomes the failure message; the emptiness check comes
        // first so the list is never indexed when it is empty.
        QVERIFY2(MsgBox::shown().empty(),
                 qPrintable(MsgBox::shown().empty() ? QString() : MsgBox::shown()[0].text));
        QVERIFY(gProjectXml);
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Villa Perù & Co"));
        QCOMPARE(gProjectXml->getPwdOpen(), QStringLiteral("54321"));
        QCOMPARE(gProjectXml->getCreator(), QStringLiteral("ZeKV510"));
        QCOMPARE(getCurrentFile(), QString()); // unnamed: the first save asks for a name
        // After the conversion the system folder holds conf.xml alone; neither Harvek.xml nor
        // harvekcfg.wws from the archive is left there.
        QCOMPARE(systemFiles(), QStringList{QStringLiteral("conf.xml")});
        // This copy of the converted configuration is the reference that the save and the second
        // open must reproduce byte for byte.
        const QByteArray converted = systemConf();

        const QString saved = env.file(QStringLiteral("saved.wwz"));
        QCOMPARE(m_command->saveAs(saved), qint32(SaveDone));
        QCOMPARE(getCurrentFile(), saved);
        QCOMPARE(systemConf(), converted);

        // The global project is dropped and the system folder is cleared, so the second open
        // cannot reuse anything left from the first one.
        gProjectXml.reset();
        ClearTmpFolder(QStringLiteral("system"), true);
        openWith(saved, true);
        QCOMPARE(systemConf(), converted);
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Villa Perù & Co"));
    }

    // An archive of another model is refused with the software it needs; the open project stays.
    void otherModelRefused()
    {
        OldProjectTestEnv env;
        const QString open = env.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeOldArchive(open, OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml"))));
        openWith(open, true);
        // A copy of the shared pointer: the identity check further down proves that the refused
        // open did not replace or reload the current project.
        const auto opened = gProjectXml;
        QVERIFY(opened);
        const QByteArray conf = systemConf();
        QVERIFY(!conf.isEmpty());
        // Boxes from the first open are forgotten, so the count below sees only the refusal.
        MsgBox::clearShown();

        const QString archive = env.file(QStringLiteral("w620.wwz"));
        QByteArray doc = OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml"));
        // Only the model changes, so the refusal can come from the model alone.
        doc.replace("<modello>KV510</modello>", "<modello>W620</modello>");
        QVERIFY(makeOldArchive(archive, doc));
        openWith(archive, false);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown()[0].text.contains(QStringLiteral("Software richiesto: Quenmar/Harvek")));
        // The refusal text must not reveal the OPEN password that the refused document carries.
        QVERIFY(!MsgBox::shown()[0].text.contains(QStringLiteral("54321")));
        QVERIFY(gProjectXml == opened);
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Villa Perù & Co"));
        QCOMPARE(systemConf(), conf);
    }
};

QTEST_MAIN(TestOldProjectOpen)
#include "tst_oldprojectopen.moc"
