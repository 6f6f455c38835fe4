/*
 * Sets up the shared surroundings of the old-project tests and drives the project open and save
 * commands without a user. The environment turns message boxes to test mode, makes any program
 * exit fatal, points the program folder at the build's binaries, binds the XML definitions once
 * per process and creates the staging folder. OpenCommand installs the converter and hooks whose
 * file dialog hands out queued answers, so open and saveAs each queue a file before calling the
 * command. xpath and wellFormed run the external xmllint tool and report its output or complaint.
 */
#include "OldProjectTestEnv.h"

#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/project/OldProjectConverter.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QTest>

OldProjectTestEnv::OldProjectTestEnv()
{
    MsgBox::setTestMode(true);
    // An exit inside the code under test aborts the run through qFatal, so it shows as a failure
    // instead of ending the process quietly.
    setExitHandler([] { qFatal("the program would end here"); });
    gLogEnabled = true;
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    QString message;
    // The definitions are bound only when no earlier environment has bound them; a failure is only
    // warned about, so tests that never need them still run.
    if (!gXmlRes && !instanceXMLRes(message))
        qWarning("XML definitions: %s", qPrintable(message));
    // Starts each test with an empty record of shown boxes, so checks on them see only this test's
    // messages.
    MsgBox::clearShown();
    createTmpFolder(QStringLiteral("~tmp"));
}

OldProjectTestEnv::~OldProjectTestEnv()
{
    MsgBox::clearShown();
}

QString OldProjectTestEnv::staging() const
{
    return tmpFolderPath(QStringLiteral("~tmp"));
}

QString OldProjectTestEnv::stageOld(const QByteArray &bytes) const
{
    const QString path = Paths::join(staging(), QStringLiteral("Harvek.xml"));
    return TestSupport::writeFile(path, bytes) ? path : QString();
}

QByteArray OldProjectTestEnv::log() const
{
    return TestSupport::readFile(Log::pathFor(QDate::currentDate()));
}

QByteArray OldProjectTestEnv::fixture(const QString &name)
{
    return TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/") + name);
}

QString xpath(const QString &file, const char *expression)
{
    const auto r = TestSupport::runTool(QStringLiteral("xmllint"),
                                        {QStringLiteral("--xpath"), QString::fromLatin1(expression), file});
    // A failed run gives a text beginning "xmllint failed: ", so a comparison with the expected
    // value fails and shows the tool's message.
    return r.exitCode == 0 ? QString::fromUtf8(r.out).trimmed()
                           : QStringLiteral("xmllint failed: ") + QString::fromUtf8(r.err);
}

bool wellFormed(const QString &file, QString &why)
{
    const auto r = TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    why = QString::fromUtf8(r.err);
    return r.exitCode == 0;
}

OpenCommand::OpenCommand()
{
    installOldProjectConverter();
    PrjMngHooks::Hooks h;
    // The lambdas capture this, so the hooks are only valid while this object lives; the
    // destructor removes them.
    h.mainWindow = [this] { return &m_window; };
    h.fileDialog = [this](QWidget *, const PrjMngHooks::FileDialogRequest &) {
        // Each dialog takes the oldest queued answer; with none queued it answers an empty path.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    };
    PrjMngHooks::setHooks(h);
}

OpenCommand::~OpenCommand()
{
    // Cleared first, so nothing later reaches the destroyed window or answer list through the
    // hooks.
    PrjMngHooks::setHooks({});
    setOldProjectConverter({});
    gProjectXml.reset();
}

bool OpenCommand::open(const QString &file)
{
    // The dialog hook that openProject goes through takes this answer; path and title are filled
    // by the command and not used here.
    m_answers << file;
    QString path;
    QString title;
    return openProject(&m_window, true, path, title);
}

qint32 OpenCommand::saveAs(const QString &file)
{
    m_answers << file;
    return saveProject(&m_window);
}
