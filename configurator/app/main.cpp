// The configurator ZeKV510. Its entry is the start form: loading it takes the command-line
// switches, its first timer tick runs the start sequence and hands over to the start menu.

#include "configurator/app/CommandLine.h"
#include "configurator/app/SessionEnd.h"
#include "configurator/app/SingleInstance.h"
#include "configurator/app/StartupTrace.h"
#include "configurator/app/frmSplash.h"
#include "configurator/app/frmStartMenu.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/wizards/WizardHooks.h"
#include "configurator/wizards/frmUpdFw.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // "/GETVER" only writes "ver.txt": it needs no window and works where no display is.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        if (hasCmdSwitch(CommandLine::text(arguments), QStringLiteral("GETVER")))
            return CommandLine::writeVersionFile(kVersionMajor, kVersionMinor, kVersionBuild) ? 0 : 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZeKV510"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.63"));
    // The program ends only through its exit routine or a start-up failure, never because its
    // last shown window closed (the start menu hides itself while a wizard runs).
    QApplication::setQuitOnLastWindowClosed(false);

    StartupTrace::install();
    setExitHandler([] { WorkFolders::endProgram([] { SingleInstance::release(); }); });
    registerMainWindowAccess();
    // "info" of the main window shows the start form again as the information window.
    frmMain::setInfoWindowOpener([] { (new frmSplash(QString()))->show(); });
    registerUpdateWizardAccess();
    WizardHooks::setHooks({[] { initConfigurator(); },
                           [](bool &valid) {
                               if (!gConfigurator)
                                   return false;
                               valid = gConfigurator->getPrjValidity();
                               return true;
                           },
                           [] { frmStartMenu::unload(); }});
    installOldProjectConverter();
    SessionEnd::install();

    auto *splash = new frmSplash(CommandLine::text(QCoreApplication::arguments()));
    splash->show();
    return QApplication::exec();
}
