// Measures the plant page on the largest plant (10 interfaces, 871 actuators): opening the
// project into the main window (which validates every page), then a click on the plant page's
// tree entry (drawing and check of the interfaces), the switch to the actuators and their check,
// and the whole road from opening to the actuators shown.
//
// Usage: bench_plantpage [iterations]   (default 10; runs offscreen unless a platform is set)
//        bench_plantpage --grab FOLDER   (no timing: pictures of both grid pages and the two
//                                         address dialogs, for a look under xvfb-run)
#include "BenchStats.h"
#include "MaximalProject.h"

#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/pages/PlantConfiguratorBase.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/pages/frmInterfaceAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

QTreeWidgetItem *plantEntry(QTreeWidget *tree)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("plantconf_base_node"))
            return *it;
    }
    return nullptr;
}

bool save(QWidget &w, const QString &folder, const char *name)
{
    QCoreApplication::processEvents();
    return w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name));
}

// The two grid pages in the main window and the dialogs as the installer sees them.
int grab(frmMain &main, const QString &folder)
{
    main.resize(1100, 760);
    bool ok = save(main, folder, "plant_interfaces.png");
    main.PRP1->clickPage(PlantConfiguratorBase::kPageActuators);
    main.PRP1->selectItem(main.PRP1->item(QStringLiteral("actAddress_1")).get());
    ok = save(main, folder, "plant_actuators.png") && ok;
    frmDeviceAddress list(&main);
    list.useCombo(true);
    list.setInterfacesAddressList(gProjectXml->getInterfaces());
    list.setAddress(QStringLiteral("23#4#05"));
    list.show();
    ok = save(list, folder, "device_list_mode.png") && ok;
    frmDeviceAddress text(&main);
    text.txtBoxAttuatore[0]->setText(QStringLiteral("31"));
    text.show();
    ok = save(text, folder, "device_text_mode_riser.png") && ok;
    text.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
    text.txtBoxAttuatore[2]->setText(QStringLiteral("7"));
    ok = save(text, folder, "device_text_mode_bus.png") && ok;
    frmInterfaceAddress iface(&main);
    iface.setAllowNone(true);
    iface.txtBoxI->setText(QStringLiteral("5"));
    iface.show();
    ok = save(iface, folder, "interface.png") && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString grabFolder = args.size() > 2 && args[1] == QLatin1String("--grab") ? args[2] : QString();
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    const QString archive = writeMaximalArchive(dir.path());
    MsgBox::setTestMode(true);
    if (archive.isEmpty()) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }

    registerMainWindowAccess();
    frmMain &main = frmMain::instance();
    main.show();
    initConfigurator();
    PropertiesList *grid = main.PRP1;
    bool ok = true;
    const auto open = [&] {
        QString path = archive;
        QString title;
        ok = openProject(&main, true, path, title) && ok;
    };
    const auto showPlant = [&] {
        QTreeWidgetItem *entry = plantEntry(main.TreeViewMain);
        if (!entry) {
            ok = false;
            return;
        }
        emit main.TreeViewMain->itemClicked(entry, 0);
    };
    const auto showActuators = [&] {
        grid->clickPage(PlantConfiguratorBase::kPageActuators);
        // The check of the page on show, as after an accepted change.
        gConfigurator->recalculatePrjValidity(&main, gCurrentNode);
    };
    const auto showInterfaces = [&] { grid->clickPage(PlantConfiguratorBase::kPageInterfaces); };

    if (!grabFolder.isEmpty()) {
        open();
        showPlant();
        return ok ? grab(main, grabFolder) : 1;
    }
    std::printf("iterations: %d\n", iterations);
    report("open project (all pages checked)", measure(iterations, open));
    if (!ok || !gProjectXml || gProjectXml->getCountPCBaseActuator() != 871 ||
        gProjectXml->getCountPCBaseInterface() != 10) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    report("plant page: interfaces shown", measure(iterations, [&] {
               showInterfaces();
               showPlant();
           }));
    report("plant page: actuators shown", measure(iterations, [&] {
               showInterfaces();
               showActuators();
           }));
    const int rows = grid->itemCount();
    report("open, validate, actuators shown", measure(iterations, [&] {
               open();
               showPlant();
               showActuators();
           }));
    std::printf("rows on the actuators page: %d\n", rows);
    return ok && rows == 1 + 7 * 871 ? 0 : 1;
}
