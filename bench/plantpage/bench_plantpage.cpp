// Measures the plant page on the largest plant (10 interfaces, 871 actuators), one action of the
// installer at a time, each as the main window runs it: opening the project (which draws and
// checks every page), a click on the plant page's tree entry (drawing and check of the grid page
// it shows), and a click on a grid page tab (drawing only: a tab click checks nothing). Every
// action starts from the same state, set up outside the time taken. The whole road from opening
// to the actuators shown is measured too.
//
// After each action the state the installer sees (the grid's rows with their texts, colours,
// error texts and spans, the tabs and tools, the tree marks, the project validity and the table
// of bus addresses in use) is printed as a digest, so that two builds can be shown to agree.
//
// Usage: bench_plantpage [iterations]   (default 10; runs offscreen unless a platform is set)
//        bench_plantpage --grab FOLDER   (no timing: pictures of both grid pages and the two
//                                         address dialogs, for a look under xvfb-run)
#include "BenchStats.h"
#include "MaximalProject.h"

#include "configurator/core/AddressUsageTable.h"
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
#include "platform/ui/PropertyItemModel.h"
#include "platform/ui/PropertyView.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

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

// What the installer sees after an action, as a short digest.
QByteArray digest(frmMain &main)
{
    QByteArray text;
    const auto add = [&text](const QString &field) { text += field.toUtf8() + '\x1f'; };
    PropertiesList *grid = main.PRP1;
    for (int row = 0; row < grid->itemCount(); ++row) {
        const PropertyItem &item = *grid->itemAt(row);
        add(item.key());
        add(item.caption());
        add(QString::number(int(item.kind())));
        add(item.value().toString());
        add(item.displayText());
        add(item.image());
        add(item.description());
        add(item.errorText());
        add(QString::number(item.foreColor()));
        add(QString::number(item.enabled()));
        add(QString::number(grid->view()->columnSpan(row, 0)));
        for (const PropertyListEntry &e : item.entries())
            add(e.caption + QString::number(e.value) + e.image);
        text += '\n';
    }
    add(QString::number(grid->pageCount()));
    add(grid->currentPage() ? grid->currentPage()->key() : QString());
    for (const char *key : {"add", "remove"}) {
        const PropertyTool *tool = grid->tool(QString::fromLatin1(key));
        add(tool ? QString::number(tool->enabled()) : QStringLiteral("-"));
    }
    add(QString::number(grid->pagesVisible()) + QString::number(grid->toolbarVisible()));
    for (QTreeWidgetItemIterator it(main.TreeViewMain); *it; ++it) {
        add((*it)->data(0, Qt::UserRole).toString() + (*it)->text(0));
        add((*it)->foreground(0).color().name() + QString::number((*it)->font(0).bold()));
    }
    add(QString::number(gConfigurator->getPrjValidity()));
    for (int column = 0; column < AddressUsageTable::kColumns; ++column) {
        for (int address = 1; address <= AddressUsageTable::kAddresses; ++address)
            text += char('0' + (gAddressTable.mark(column, address) != 0));
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16);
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

    if (!grabFolder.isEmpty()) {
        open();
        showPlant();
        return ok ? grab(main, grabFolder) : 1;
    }
    const auto clickTab = [&](const QString &key) { grid->clickPage(key); };
    const auto onTab = [&](const QString &key) {
        const auto *page = dynamic_cast<PlantConfiguratorBase *>(gCurrentNode);
        if (page && page->currentGridPage() != key)
            clickTab(key);
    };
    // The plant page shown on a given grid page, as after the installer's clicks.
    const auto plantOn = [&](const QString &key) {
        showPlant();
        onTab(key);
    };
    const auto showRoot = [&] {
        QTreeWidget *tree = main.TreeViewMain;
        emit tree->itemClicked(tree->topLevelItem(0), 0);
    };
    std::vector<std::pair<const char *, QByteArray>> seen;
    const auto note = [&](const char *what) { seen.emplace_back(what, digest(main)); };

    std::printf("iterations: %d\n", iterations);
    report("open project (all pages checked)", measure(iterations, open));
    note("open project");
    if (!ok || !gProjectXml || gProjectXml->getCountPCBaseActuator() != 871 ||
        gProjectXml->getCountPCBaseInterface() != 10) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    // A tree click draws the grid page the plant page showed last and checks the page.
    report("tree click: plant, interfaces", measure(
                                                iterations,
                                                [&] {
                                                    plantOn(PlantConfiguratorBase::kPageInterfaces);
                                                    showRoot();
                                                },
                                                showPlant));
    note("tree click: plant, interfaces");
    report("tab click: actuators", measure(
                                       iterations, [&] { plantOn(PlantConfiguratorBase::kPageInterfaces); },
                                       [&] { clickTab(PlantConfiguratorBase::kPageActuators); }));
    note("tab click: actuators");
    const int rows = grid->itemCount();
    report("tab click: interfaces", measure(
                                        iterations, [&] { plantOn(PlantConfiguratorBase::kPageActuators); },
                                        [&] { clickTab(PlantConfiguratorBase::kPageInterfaces); }));
    note("tab click: interfaces");
    report("tree click: plant, actuators", measure(
                                               iterations,
                                               [&] {
                                                   plantOn(PlantConfiguratorBase::kPageActuators);
                                                   showRoot();
                                               },
                                               showPlant));
    note("tree click: plant, actuators");
    report("open, tree click, actuators tab", measure(iterations, [&] {
               open();
               showPlant();
               clickTab(PlantConfiguratorBase::kPageActuators);
           }));
    note("open, tree click, actuators tab");
    std::printf("rows on the actuators page: %d\n", rows);
    for (const auto &[what, hash] : seen)
        std::printf("state after %-32s %s\n", what, hash.constData());
    return ok && rows == 1 + 7 * 871 ? 0 : 1;
}
