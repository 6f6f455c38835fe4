/*
 * Qt Test suite for the plant page, PlantConfiguratorBase, which lists interfaces and actuators on
 * two grid tabs. The Plant fixture builds a project from an interface string and actuator strings,
 * clears the address-usage table, creates the page and wires the grid's signals to it as the main
 * window does, then draws it. Tests drive the page through grid clicks and edits, or through
 * customEdit, whose modal address dialogs are answered by timers that whenShown, answerInterface
 * and answerDevice arm beforehand. Results are read back from gProjectXml, getAddressUsage, the
 * recorded message boxes and the grid rows. Where xmllint is available, the saved file is also
 * queried with it.
 */
#include "configurator/core/AddressUsageTable.h"
#include "configurator/core/CoreWindows.h"
#include "configurator/core/IconPaths.h"
#include "configurator/core/KeyedImageList.h"
#include "configurator/pages/PlantConfiguratorBase.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/pages/frmInterfaceAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// A project whose plant is given: interfaces as "livello4" holds them, actuators as stored.
QString projectText(const QString &interfaces, const QStringList &actuators)
{
    // The interface string goes in verbatim; the page's stored form joins two-digit addresses with
    // '*', as in "05*12".
    QString plant = QStringLiteral("<livello4>") + interfaces + QStringLiteral("</livello4>");
    for (int n = 0; n < actuators.size(); ++n)
        plant += QStringLiteral("<disp%1>%2</disp%1>").arg(n + 1).arg(actuators[n]);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<configuratore><setup>"
                          "<generale><nome>Villa</nome></generale><impianto>") +
           plant + QStringLiteral("</impianto></setup></configuratore>");
}

// The controls of the main window the page draws into, a project, and the page (made the way
// the device model makes it: with an empty table of addresses in use).
struct Plant
{
    KeyedImageList images;
    KeyedImageList gridImages;
    QFrame tip;
    QLabel msg;
    PropertiesList grid;
    QTreeWidget tree;
    TestSupport::TempHome home;
    // This is a pointer so the destructor can drop the page before the controls and document it
    // was drawn with.
    std::unique_ptr<PlantConfiguratorBase> page;

    explicit Plant(const QString &interfaces = QString(), const QStringList &actuators = {})
    {
        CoreWindows::setMainWindowAccess([this] {
            return CoreWindows::MainWindowControls{&images, &gridImages, &tip, &msg, &grid, &tree};
        });
        gProjectXml = std::make_shared<HarvekXMLManager>();
        gProjectXml->loadXML(projectText(interfaces, actuators));
        // The address-usage table is global, so it is emptied before each page is created; entries
        // left by an earlier fixture would otherwise read as conflicts.
        clearAddressTable();
        page = std::make_unique<PlantConfiguratorBase>();
        // The main window hands the grid's events to the page on show.
        QObject::connect(&grid, &PropertiesList::toolClick, [this](PropertyTool *t) { page->toolClick(t); });
        QObject::connect(&grid, &PropertiesList::pageChange,
                         [this](PropertyPage *pg) { page->pageChange(pg); });
        QObject::connect(&grid, &PropertiesList::afterEdit,
                         [this](PropertyItem *item, QVariant *value, const QVariant &extra, bool *cancel) {
                             bool recheck = true;
                             page->afterEdit(item, *value, extra, *cancel, recheck);
                         });
        // The first drawing is of the interfaces tab, as nodeRecordAndEmptyPlant checks.
        page->drawNode();
    }
    ~Plant()
    {
        // The page goes first, while the controls and the document it used still exist; then the
        // access and the document are cleared for the next test.
        page.reset();
        CoreWindows::setMainWindowAccess({});
        gProjectXml.reset();
    }

    // This goes through the grid, so the page learns of the switch from the pageChange signal
    // connected above.
    void showActuators() { grid.clickPage(PlantConfiguratorBase::kPageActuators); }
    std::shared_ptr<PropertyItem> row(const QString &key) const { return grid.item(key); }
    void select(const QString &key) { grid.selectItem(grid.item(key).get()); }

    QString livello4() const { return gProjectXml->getValueFromNode("impianto", "livello4"); }
    QString disp(int n) const
    {
        return gProjectXml->getValueFromNode("impianto", QStringLiteral("disp%1").arg(n));
    }
    QStringList actuators() const
    {
        QStringList out;
        // Empty entries in the actuator list are skipped, so the result lists only the stored
        // strings, in order.
        for (const GenericItemPtr &item : gProjectXml->getActuators()) {
            if (item)
                out << item->getValue().toString();
        }
        return out;
    }

    // An empty array stands for a failed save. The tests compare these bytes before and after a
    // refused edit to show that nothing changed.
    QByteArray savedBytes()
    {
        const QString path = home.file(QStringLiteral("conf.xml"));
        return gProjectXml->saveToFile(path) ? TestSupport::readFile(path) : QByteArray();
    }

    // The saved document asked with xmllint, the independent reader.
    QString xpath(const QString &expression)
    {
        const QString path = home.file(QStringLiteral("conf.xml"));
        // The sentinel strings turn a failed save or a failed xmllint run into a comparison
        // mismatch that names the cause.
        if (!gProjectXml->saveToFile(path))
            return QStringLiteral("<not saved>");
        const auto r =
            TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, path});
        return r.exitCode == 0 ? QString::fromLatin1(r.out).trimmed() : QStringLiteral("<xmllint failed>");
    }
};

// Works the next modal dialog as soon as it is up; the caller then opens it.
template <class Dialog> void whenShown(std::function<void(Dialog &)> work)
{
    // A zero-delay timer fires only once the event loop runs, which happens inside the modal
    // dialog's exec, so this must be armed before the call that opens the dialog. If another modal
    // widget is up instead, it is closed so the blocked call returns and the test does not hang.
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("expected dialog not shown");
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        work(*dialog);
    });
}

void answerInterface(const QString &keys)
{
    whenShown<frmInterfaceAddress>([keys](frmInterfaceAddress &d) {
        // Selecting all and then pressing Backspace empties the field before the new digits are
        // typed.
        d.txtBoxI->selectAll();
        QTest::keyClick(d.txtBoxI, Qt::Key_Backspace);
        QTest::keyClicks(d.txtBoxI, keys);
        // If the page refuses the address, the dialog stays open after OK; Cancel then closes it
        // so customEdit can return.
        d.okButton->click();
        // A refusal keeps the dialog up: leave it.
        if (d.isVisible())
            d.CancelButton->click();
    });
}

void answerDevice(const QString &device, int level, const QString &entry)
{
    whenShown<frmDeviceAddress>([=](frmDeviceAddress &d) {
        d.txtBoxAttuatore[0]->clear();
        QTest::keyClicks(d.txtBoxAttuatore[0], device);
        // The level is a combo index. The interface list matters only for the local bus, where the
        // entry is picked by its text, such as "05".
        d.cmdLevel->setCurrentIndex(level);
        if (level == frmDeviceAddress::kLocalBus)
            d.cmbInterfaces->setCurrentIndex(d.cmbInterfaces->findText(entry));
        d.okButton->click();
        if (d.isVisible())
            d.CancelButton->click();
    });
}

QString lastMessage()
{
    // An empty string stands for no boxes shown yet, so a comparison against an expected message
    // fails cleanly instead of reading past the end.
    return MsgBox::shown().empty() ? QString() : MsgBox::shown().back().text;
}

// A plant of `interfaceCount` interfaces (01..09, 11) and `count` actuators: the riser first,
// then behind each interface in turn; no two on one bus share an address.
QStringList interfaceList(int interfaceCount)
{
    QStringList out;
    for (int i = 0; i < interfaceCount; ++i)
        out << QStringLiteral("%1").arg(i < 9 ? i + 1 : 11, 2, 10, QLatin1Char('0'));
    return out;
}

QStringList actuatorList(int count, const QStringList &interfaces)
{
    QStringList out;
    // The empty bus stands for the riser and is filled first; then each interface's bus is filled
    // in the order given.
    QStringList buses = {QString()};
    buses += interfaces;
    for (const QString &bus : buses) {
        for (int a = 11; a <= 99 && out.size() < count; ++a) {
            // Multiples of 10 are skipped everywhere. On the riser, an address equal to an
            // interface's address is skipped (only "11" can match, since the others have a leading
            // zero). Behind a bus, its own number is skipped. With 10 interfaces, the riser yields
            // 80 addresses, buses 01–09 yield 81 each and bus 11 yields 80, for 889 in all.
            if (a % 10 == 0 || (bus.isEmpty() && interfaces.contains(QString::number(a))) || bus.toInt() == a)
                continue;
            // A riser actuator is written as "a#3*0,0" and a bus actuator as "a#4#bus*0,0", for
            // example "23#4#05*0,0".
            out << (bus.isEmpty() ? QStringLiteral("%1#3*0,0").arg(a)
                                  : QStringLiteral("%1#4#%2*0,0").arg(a).arg(bus));
        }
    }
    return out;
}

// The page follows these texts with the 1-based position of the interface or actuator hit; the
// test data appends that number.
const QString kConflictInterface =
    QStringLiteral("Indirizzo non valido, in conflitto con l'indirizzo dell'interfaccia: ");
const QString kConflictActuator =
    QStringLiteral("Indirizzo non valido, in conflitto con l'indirizzo dell'attuatore: ");

} // namespace

class TestPlantPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        MsgBox::setTestMode(true);
    }
    void init() { MsgBox::clearShown(); }

    void nodeRecordAndEmptyPlant()
    {
        Plant p;
        QCOMPARE(p.page->getNodeAttributes().name(), QStringLiteral("plantconf_base_node"));
        QCOMPARE(p.page->getNodeAttributes().label(), QStringLiteral("Configurazione impianto"));
        QCOMPARE(p.page->getNodeAttributes().IMAGE(), QStringLiteral("plantconf_advanced"));
        // These are the icon keys the page's construction is expected to register in the grid's
        // image list.
        for (const char *key : {"plantconf_advanced", "attuatore", "interfaccia", "enabled", "forbidden",
                                "add", "delete", "dimmer"})
            QVERIFY2(p.gridImages.contains(QString::fromLatin1(key)), key);
        // An empty plant draws the header alone, yet shows two tabs and the toolbar. Add is
        // enabled, while remove stays disabled with nothing selected.
        QCOMPARE(p.grid.itemCount(), 1); // the page header alone
        QCOMPARE(p.grid.itemAt(0)->kind(), PropertyKind::Header);
        QVERIFY(p.grid.pagesVisible());
        QVERIFY(p.grid.toolbarVisible());
        QCOMPARE(p.grid.pageCount(), 2);
        QCOMPARE(p.grid.currentPage()->key(), PlantConfiguratorBase::kPageInterfaces);
        QVERIFY(p.grid.tool(QStringLiteral("add"))->enabled());
        QVERIFY(!p.grid.tool(QStringLiteral("remove"))->enabled());
        QVERIFY(p.page->doCrossChecks(true));
    }

    // What the installer does, asked of the saved document with xmllint.
    void documentAfterEdits()
    {
        // The whole test relies on the independent reader, so it is skipped without it rather than
        // half-run.
        if (!TestSupport::hasTool(QStringLiteral("xmllint")))
            QSKIP("xmllint missing");
        Plant p;
        p.grid.clickTool(QStringLiteral("add"));
        p.grid.clickTool(QStringLiteral("add"));
        // Two adds give the first free addresses in order, 01 and 02. The new row is keyed from 0
        // ("int_1") but captioned from 1 ("Interfaccia 2"), and it is left selected.
        QCOMPARE(p.xpath(QStringLiteral("string(//impianto/livello4)")), QStringLiteral("01*02"));
        QCOMPARE(p.row(QStringLiteral("int_1"))->caption(), QStringLiteral("Interfaccia 2"));
        QCOMPARE(p.grid.selectedItem(), p.row(QStringLiteral("int_1")).get());

        // p is not used again: q's constructor replaces the shared document, the control access
        // and the address table.
        Plant q;
        q.showActuators();
        q.grid.clickTool(QStringLiteral("add"));
        // A new actuator takes the first free riser address, 11, with the defaults stored as
        // "*0,0" and shown as disabled or none.
        QCOMPARE(q.xpath(QStringLiteral("string(//impianto/disp1)")), QStringLiteral("11#3*0,0"));
        QCOMPARE(q.row(QStringLiteral("actPUL_0"))->displayText(), QStringLiteral("Disabilitato"));
        QCOMPARE(q.row(QStringLiteral("actG1_0"))->displayText(), QStringLiteral("Nessuno"));
        QCOMPARE(q.row(QStringLiteral("actDimmer_0"))->displayText(), QStringLiteral("Disabilitato"));
        QCOMPARE(q.row(QStringLiteral("actAddress_0"))->displayText(),
                 QStringLiteral("Indirizzo: 11 - Livello: montante privato"));
        // The entry of value 4 in group 2 (position 4 of "Nessuno", "Gruppo 1" .. "Gruppo 9").
        q.grid.editItem(q.row(QStringLiteral("actG2_0")).get(), 4);
        // Group 1 stays empty, so the group-2 value lands in the next '*' field: "11#3*0**4,0".
        QCOMPARE(q.xpath(QStringLiteral("string(//impianto/disp1)")), QStringLiteral("11#3*0**4,0"));
        QCOMPARE(q.row(QStringLiteral("actG2_0"))->displayText(), QStringLiteral("Gruppo 4"));
        q.grid.editItem(q.row(QStringLiteral("actPUL_0")).get(), 0); // "Abilitato"
        q.grid.editItem(q.row(QStringLiteral("actDimmer_0")).get(), 2);
        // Enabling PUL writes 15 in the first field after the address, and dimmer index 2 goes
        // after the comma.
        QCOMPARE(q.xpath(QStringLiteral("string(//impianto/disp1)")), QStringLiteral("11#3*15**4,2"));
    }

    void interfaceMoveCarriesActuators()
    {
        // Interface 05 has two actuators behind it, and 12 has one; 23 on the riser shares a
        // number with the actuator behind 05 but lives on another level.
        Plant p(QStringLiteral("05*12"), {QStringLiteral("23#4#05*0,0"), QStringLiteral("31#4#05*15*1,1"),
                                          QStringLiteral("23#3*0,0"), QStringLiteral("41#4#12*0,0")});
        answerInterface(QStringLiteral("7"));
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("intAddress_0")).get()));
        // The typed "7" is stored padded as "07". The actuators behind 05 follow the move to 07,
        // while the riser actuator and the one behind 12 keep their strings.
        QCOMPARE(p.row(QStringLiteral("intAddress_0"))->value().toString(), QStringLiteral("07"));
        QCOMPARE(p.livello4(), QStringLiteral("07*12"));
        QCOMPARE(p.actuators(), QStringList({"23#4#07*0,0", "31#4#07*15*1,1", "23#3*0,0", "41#4#12*0,0"}));
        if (TestSupport::hasTool(QStringLiteral("xmllint")))
            QCOMPARE(p.xpath(QStringLiteral("string(//impianto/disp2)")), QStringLiteral("31#4#07*15*1,1"));
        // 7 taken on the riser and as a bus, 5 free in both.
        QVERIFY(getAddressUsage(7, 3, QString()) != 0);
        QVERIFY(getAddressUsage(23, 4, QStringLiteral("7")) != 0);
        QCOMPARE(getAddressUsage(5, 3, QString()), qint16(0));
        QCOMPARE(getAddressUsage(23, 4, QStringLiteral("5")), qint16(0));
        QVERIFY(MsgBox::shown().empty());
    }

    // Refused edits: the message, and nothing changed anywhere.
    void conflictsRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("device"); // typed in the dialog
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        // The fixture has interface 1 at 05 and interface 2 at 12, with actuator 1 (27) and
        // actuator 2 (31) behind 05 and actuator 3 (23) on the riser. Each message ends with the
        // position of what was hit, so moving interface 1 to 23 hits actuator 3.
        QTest::newRow("interface onto a riser actuator")
            << "intAddress_0"
            << "23" << 0 << "" << kConflictActuator + QStringLiteral("3");
        QTest::newRow("interface onto an interface")
            << "intAddress_0"
            << "12" << 0 << "" << kConflictInterface + QStringLiteral("2");
        // actAddress_2 is the riser actuator 23. Moving it behind 05 as 31 hits actuator 2, which
        // already holds 31 there.
        QTest::newRow("actuator onto an actuator behind the same interface")
            << "actAddress_2"
            << "31" << 1 << "05" << kConflictActuator + QStringLiteral("2");
        QTest::newRow("actuator onto an interface on the riser")
            << "actAddress_0"
            << "12" << 0 << "" << kConflictInterface + QStringLiteral("2");
        QTest::newRow("actuator onto a riser actuator")
            << "actAddress_0"
            << "23" << 0 << "" << kConflictActuator + QStringLiteral("3");
        // An actuator behind the interface whose own address is the new address of the interface.
        QTest::newRow("interface onto an actuator behind it")
            << "intAddress_0"
            << "31" << 0 << "" << kConflictActuator + QStringLiteral("2");
    }
    void conflictsRefused()
    {
        QFETCH(QString, row);
        QFETCH(QString, device);
        QFETCH(int, level);
        QFETCH(QString, entry);
        Plant p(QStringLiteral("05*12"), {QStringLiteral("27#4#05*0,0"), QStringLiteral("31#4#05*15*1,1"),
                                          QStringLiteral("23#3*0,0")});
        if (row.startsWith(QLatin1String("act")))
            p.showActuators();
        // The saved bytes and the row's value, taken before the edit, must both be unchanged after
        // the refusal.
        const QByteArray before = p.savedBytes();
        const QString value = p.row(row)->value().toString();
        if (row.startsWith(QLatin1String("int")))
            answerInterface(device);
        else
            answerDevice(device, level, entry);
        // customEdit returns false on refusal and raises a Critical box titled "Errore".
        QVERIFY(!p.page->customEdit(p.row(row).get()));
        QTEST(lastMessage(), "message");
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("Errore"));
        QCOMPARE(p.savedBytes(), before);
        QCOMPARE(p.row(row)->value().toString(), value);
    }

    void sameDeviceBehindAnotherInterface()
    {
        // Actuator 1 moves from 05 (as 27) to 12 (as 31). This is accepted although 31 is taken
        // behind 05, because addresses conflict only on the same bus. The tail "*0*1,0" is kept.
        Plant p(QStringLiteral("05*12"), {QStringLiteral("27#4#05*0*1,0"), QStringLiteral("31#4#05*0,0")});
        p.showActuators();
        answerDevice(QStringLiteral("31"), frmDeviceAddress::kLocalBus, QStringLiteral("12"));
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("actAddress_0")).get()));
        QCOMPARE(p.disp(1), QStringLiteral("31#4#12*0*1,0"));
        QCOMPARE(p.row(QStringLiteral("actAddress_0"))->displayText(),
                 QStringLiteral("Indirizzo: 31 - Livello: bus locale - Ind Interfaccia: 12"));
        QVERIFY(getAddressUsage(31, 4, QStringLiteral("12")) != 0);
        // The old use, 27 on bus 5, is released when the actuator moves.
        QCOMPARE(getAddressUsage(27, 4, QStringLiteral("5")), qint16(0));
        // The dialog opened with the stored address.
        answerDevice(QStringLiteral("31"), frmDeviceAddress::kLocalBus, QStringLiteral("12"));
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("actAddress_0")).get()));
        QVERIFY(MsgBox::shown().empty());
    }

    void deviceDialogPreset()
    {
        // The first actuator is behind 12. The second uses level 5, which the dialog cannot read,
        // so its dialog opens empty on the private-riser level.
        Plant p(QStringLiteral("05*12"), {QStringLiteral("23#4#12*0,0"), QStringLiteral("15#5*0,0")});
        p.showActuators();
        QString device;
        int level = -1;
        QString entry;
        whenShown<frmDeviceAddress>([&](frmDeviceAddress &d) {
            device = d.txtBoxAttuatore[0]->text();
            level = d.cmdLevel->currentIndex();
            entry = d.cmbInterfaces->currentText();
            d.CancelButton->click();
        });
        // Cancelling makes customEdit return false and leaves both stored strings untouched.
        QVERIFY(!p.page->customEdit(p.row(QStringLiteral("actAddress_0")).get()));
        QCOMPARE(device, QStringLiteral("23"));
        QCOMPARE(level, int(frmDeviceAddress::kLocalBus));
        QCOMPARE(entry, QStringLiteral("12"));
        // An address that cannot be read opens the dialog empty.
        whenShown<frmDeviceAddress>([&](frmDeviceAddress &d) {
            device = d.txtBoxAttuatore[0]->text();
            level = d.cmdLevel->currentIndex();
            d.CancelButton->click();
        });
        QVERIFY(!p.page->customEdit(p.row(QStringLiteral("actAddress_1")).get()));
        QCOMPARE(device, QString());
        QCOMPARE(level, int(frmDeviceAddress::kPrivateRiser));
        QCOMPARE(p.disp(1), QStringLiteral("23#4#12*0,0"));
    }

    void unchangedAddressRewritesFromRows()
    {
        // The stored group 12 and dimmer 7 show as none and disabled. Confirming the unchanged
        // address rewrites the string from the rows, dropping both values: "23#3*0,0".
        Plant p(QString(), {QStringLiteral("23#3*0*12,7")});
        p.showActuators();
        // Group 12 and dimmer 7 show as none and disabled; confirming stores what the rows show.
        QCOMPARE(p.row(QStringLiteral("actG1_0"))->value().toInt(), 0);
        answerDevice(QStringLiteral("23"), frmDeviceAddress::kPrivateRiser, QString());
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("actAddress_0")).get()));
        QCOMPARE(p.disp(1), QStringLiteral("23#3*0,0"));
        QVERIFY(MsgBox::shown().empty());
    }

    void removedInterfaceLeavesNoStaleMarks()
    {
        // Removing interface 05 asks first; the queued default answer goes ahead and also removes
        // actuator 21 behind it.
        Plant p(QStringLiteral("05*01"), {QStringLiteral("21#4#05*0,0"), QStringLiteral("22#3*0,0")});
        p.select(QStringLiteral("intAddress_0"));
        p.grid.clickTool(QStringLiteral("remove"));
        QCOMPARE(lastMessage(),
                 QStringLiteral("La cancellazione dell'interfaccia causerà la cancellazione degli "
                                "eventuali attuatori associati, proseguire?"));
        QCOMPARE(p.livello4(), QStringLiteral("01"));
        QCOMPARE(p.actuators(), QStringList({"22#3*0,0"}));
        // The remaining interface takes the removed one's address; an actuator behind it takes
        // the removed actuator's address: both accepted.
        answerInterface(QStringLiteral("5"));
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("intAddress_0")).get()));
        p.showActuators();
        answerDevice(QStringLiteral("21"), frmDeviceAddress::kLocalBus, QStringLiteral("05"));
        // The box list is cleared so the next assertion looks only at the actuator edit.
        MsgBox::clearShown();
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("actAddress_0")).get()));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(p.disp(1), QStringLiteral("21#4#05*0,0"));
        // A new actuator finds 11 on the riser.
        p.grid.clickTool(QStringLiteral("add"));
        QCOMPARE(p.disp(2), QStringLiteral("11#3*0,0"));
    }

    void removeInterfaceSelectsPrevious()
    {
        // int_2 is interface 03; removing it removes actuators 1 and 3 behind it and leaves 22
        // behind 02.
        Plant p(
            QStringLiteral("01*02*03*04*05"),
            {QStringLiteral("21#4#03*0,0"), QStringLiteral("22#4#02*0,0"), QStringLiteral("23#4#03*0,0")});
        p.select(QStringLiteral("int_2"));
        p.grid.clickTool(QStringLiteral("remove"));
        QCOMPARE(p.livello4(), QStringLiteral("01*02*04*05"));
        QCOMPARE(p.actuators(), QStringList({"22#4#02*0,0"}));
        // After a removal, the previous interface's row is selected; removing the first one leaves
        // nothing selected.
        QCOMPARE(p.grid.selectedItem(), p.row(QStringLiteral("int_1")).get());
        // The first: nothing selected afterwards. A "No" changes nothing.
        p.select(QStringLiteral("int_0"));
        // A queued "No" answers the confirmation, and the removal is abandoned.
        MsgBox::queueAnswer(MsgBox::Answer::No);
        p.grid.clickTool(QStringLiteral("remove"));
        QCOMPARE(p.livello4(), QStringLiteral("01*02*04*05"));
        p.select(QStringLiteral("int_0"));
        p.grid.clickTool(QStringLiteral("remove"));
        QCOMPARE(p.livello4(), QStringLiteral("02*04*05"));
        QCOMPARE(p.grid.selectedItem(), nullptr);
    }

    void removeActuator()
    {
        Plant p(QString(),
                {QStringLiteral("21#3*0,0"), QStringLiteral("22#3*0,0"), QStringLiteral("23#3*0,0")});
        p.showActuators();
        // The page header selected: nothing asked, nothing changed.
        p.grid.selectItem(p.grid.itemAt(0).get());
        p.grid.clickTool(QStringLiteral("remove"));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(p.actuators().size(), 3);
        // Any row of actuator 1 (here its group 3 row) picks that actuator for removal. Afterwards
        // the previous actuator's header is selected.
        p.select(QStringLiteral("actG3_1"));
        p.grid.clickTool(QStringLiteral("remove"));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Question);
        QCOMPARE(p.actuators(), QStringList({"21#3*0,0", "23#3*0,0"}));
        QCOMPARE(p.grid.selectedItem(), p.row(QStringLiteral("actHeader_0")).get());
        // 22 is free again.
        QCOMPARE(getAddressUsage(22, 3, QString()), qint16(0));
    }

    void toolLimits_data()
    {
        QTest::addColumn<bool>("actuators");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("addEnabled");
        QTest::addColumn<bool>("removeEnabled");
        // The add tool switches off at 10 interfaces and at 871 actuators; remove stays on.
        QTest::newRow("9 interfaces") << false << 9 << true << true;
        QTest::newRow("10 interfaces") << false << 10 << false << true;
        QTest::newRow("870 actuators") << true << 870 << true << true;
        QTest::newRow("871 actuators") << true << 871 << false << true;
    }
    void toolLimits()
    {
        QFETCH(bool, actuators);
        QFETCH(int, count);
        // Actuator rows always use 10 interfaces, so that 871 distinct addresses exist (up to 889
        // are possible). Interface rows use no actuators.
        const QStringList interfaces = interfaceList(actuators ? 10 : count);
        const QStringList list = actuatorList(actuators ? count : 0, interfaces);
        QCOMPARE(list.size(), actuators ? count : 0);
        Plant p(interfaces.join(QLatin1Char('*')), list);
        if (actuators)
            p.showActuators();
        QTEST(p.grid.tool(QStringLiteral("add"))->enabled(), "addEnabled");
        QTEST(p.grid.tool(QStringLiteral("remove"))->enabled(), "removeEnabled");
        QVERIFY(p.page->doCrossChecks(true));
        const QStringList before = p.actuators();
        const QString levels = p.livello4();
        // At the limit the command does nothing even when asked.
        p.page->toolClick(p.grid.tool(QStringLiteral("add")));
        if (count == 10 || count == 871) {
            QCOMPARE(p.actuators(), before);
            QCOMPARE(p.livello4(), levels);
        }
    }

    void noFreeAddress()
    {
        // Every riser address from 11 taken and no interface: the actuator cannot be added.
        QStringList list;
        // This takes 81 riser addresses, 11 to 99 without the multiples of 10. With no interfaces
        // there is no bus left either.
        for (int a = 11; a <= 99; ++a) {
            if (a % 10 != 0)
                list << QStringLiteral("%1#3*0,0").arg(a);
        }
        Plant p(QString(), list);
        p.showActuators();
        p.grid.clickTool(QStringLiteral("add"));
        QVERIFY(lastMessage().startsWith(QStringLiteral("Non ci sono più indirizzi liberi")));
        // The add is refused with the no-free-address message, and the list is unchanged.
        QCOMPARE(p.actuators(), list);
    }

    // The interface-address dialog as the page shows it, over the main window: digits typed as
    // soon as it is up replace the address it shows, and Enter takes them.
    void interfaceAddressTypedAtOnce_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one digit over 05") << "intAddress_0"
                                           << "7"
                                           << "07*12";
        QTest::newRow("two digits over 12") << "intAddress_1"
                                            << "31"
                                            << "05*31";
    }
    void interfaceAddressTypedAtOnce()
    {
        QFETCH(QString, row);
        QFETCH(QString, keys);
        QWidget owner;
        // The window is shown, made active and returned by the mainWindow hook, so the page
        // parents its dialog on it. The saved hooks are restored right after customEdit, before
        // any assertion can return early.
        owner.setObjectName(QStringLiteral("frmMain"));
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
        const PrjMngHooks::Hooks saved = hooks;
        hooks.mainWindow = [&owner] { return &owner; };
        PrjMngHooks::setHooks(hooks);
        Plant p(QStringLiteral("05*12"));
        bool active = false;
        // The name, not the widget: the dialog and its field are gone once the edit returns.
        QString focus;
        // This fires inside the dialog's exec, once the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmInterfaceAddress *>(QApplication::activeModalWidget());
            if (!dialog) {
                qWarning("the interface-address dialog is not up");
                return;
            }
            // The owner counts as active for its dialog: wait for the dialog itself.
            active = QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
            if (QWidget *w = QApplication::focusWidget())
                focus = w->objectName();
            // Keys as the window system delivers them: to whatever has the focus.
            for (QChar c : keys)
                QTest::keyClick(dialog->windowHandle(), c.toLatin1());
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
            // If the typed address is refused, Cancel closes the dialog so customEdit returns.
            if (dialog->isVisible())
                dialog->CancelButton->click();
        });
        const bool accepted = p.page->customEdit(p.row(row).get());
        PrjMngHooks::setHooks(saved);
        QVERIFY(active);
        QCOMPARE(focus, QStringLiteral("txtBoxI"));
        QVERIFY(accepted);
        QTEST(p.livello4(), "stored");
        QVERIFY(MsgBox::shown().empty());
    }

    void cancelledEditStoresNothing()
    {
        Plant p(QString(), {QStringLiteral("21#3*0,0")});
        p.showActuators();
        QVariant value = 4;
        bool cancel = true;
        bool recheck = true;
        // With cancel already set, afterEdit stores nothing.
        p.page->afterEdit(p.row(QStringLiteral("actG1_0")).get(), value, QVariant(), cancel, recheck);
        QCOMPARE(p.disp(1), QStringLiteral("21#3*0,0"));
        cancel = false;
        // Without cancel, group 4 is stored in the group-1 field, and afterEdit clears recheck.
        p.page->afterEdit(p.row(QStringLiteral("actG1_0")).get(), value, QVariant(), cancel, recheck);
        QCOMPARE(p.disp(1), QStringLiteral("21#3*0*4,0"));
        QVERIFY(!recheck);
        QVERIFY(!cancel);
    }

    void pageSwitchRedraws()
    {
        Plant p(QStringLiteral("05"), {QStringLiteral("21#3*0,0")});
        auto first = p.row(QStringLiteral("int_0"));
        p.grid.clickPage(PlantConfiguratorBase::kPageInterfaces);
        // Clicking the tab already shown keeps the same row objects; leaving and coming back
        // builds new ones.
        QCOMPARE(p.row(QStringLiteral("int_0")), first); // the tab already shown: no redraw
        p.showActuators();
        QCOMPARE(p.page->currentGridPage(), PlantConfiguratorBase::kPageActuators);
        // The actuators tab holds the header plus seven rows per actuator.
        QCOMPARE(p.grid.itemCount(), 1 + 7);
        p.grid.clickPage(PlantConfiguratorBase::kPageInterfaces);
        QVERIFY(p.row(QStringLiteral("int_0")) != first);
        // The page reopens where it was.
        p.showActuators();
        // drawNode keeps the tab last shown, so the actuator rows are there again.
        p.page->drawNode();
        QVERIFY(p.row(QStringLiteral("actHeader_0")));
    }

    void checksJudgeTheDocument()
    {
        // The second actuator uses level 5, which the page treats as invalid.
        Plant p(QStringLiteral("05"), {QStringLiteral("21#3*0,0"), QStringLiteral("15#5*0,0")});
        // Only the interfaces are drawn, yet the bad actuator makes the page invalid.
        QVERIFY(!p.page->doCrossChecks(false));
        QVERIFY(!p.page->doCrossChecks(true));
        p.showActuators();
        QVERIFY(!p.page->doCrossChecks(false));
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->foreColor(), 0); // not marked without showErrors
        QVERIFY(!p.page->doCrossChecks(true));
        // Marking sets 255 and an error text on the bad actuator's address row and header. The
        // other rows of both actuators stay at 0, and the tip box is hidden.
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->foreColor(), 255);
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->errorText(), QStringLiteral("Indirizzo non valido"));
        // No bus address to show: the row shows what is stored.
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->displayText(), QStringLiteral("15#5"));
        QCOMPARE(p.row(QStringLiteral("actHeader_1"))->foreColor(), 255);
        for (const char *key : {"actPUL_1", "actG1_1", "actDimmer_1", "actHeader_0", "actAddress_0"})
            QCOMPARE(p.row(QString::fromLatin1(key))->foreColor(), 0);
        QVERIFY(p.tip.isHidden());
        // Mended through the dialog: valid again.
        answerDevice(QStringLiteral("15"), frmDeviceAddress::kPrivateRiser, QString());
        QVERIFY(p.page->customEdit(p.row(QStringLiteral("actAddress_1")).get()));
        QVERIFY(p.page->doCrossChecks(true));
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->foreColor(), 0);
        QVERIFY(p.row(QStringLiteral("actAddress_1"))->errorText().isEmpty());
    }

    // The page may read the actuators once for a drawing and the check after it; a change of the
    // document in between, by whatever road, or another document, is seen by the check, the
    // next drawing, the table of addresses in use and the print rows.
    void readingFollowsTheDocument()
    {
        Plant p(QStringLiteral("05"), {QStringLiteral("21#3*0,0"), QStringLiteral("22#3*0,0")});
        p.showActuators();
        QVERIFY(p.page->doCrossChecks(true));
        // The index here is 1-based, like disp2, and the document is changed directly rather than
        // through the page. The next check still sees the change.
        gProjectXml->setPCBaseActuatorAdd(2, QStringLiteral("15#5*0,0"));
        QVERIFY(!p.page->doCrossChecks(true));
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->foreColor(), 255);
        gProjectXml->setPCBaseActuatorAdd(2, QStringLiteral("23#3*0,0"));
        QVERIFY(p.page->doCrossChecks(true));
        // Redrawing updates the row, the address table (23 taken, 22 freed) and the print rows.
        p.page->drawNode();
        QCOMPARE(p.row(QStringLiteral("actAddress_1"))->value().toString(), QStringLiteral("23"));
        QVERIFY(getAddressUsage(23, 3, QString()) != 0);
        QCOMPARE(getAddressUsage(22, 3, QString()), qint16(0));
        QVERIFY(p.page->getCSVString().contains(QStringLiteral("\"Indirizzo: 23 ")));

        auto other = std::make_shared<HarvekXMLManager>();
        other->loadXML(projectText(QStringLiteral("05"), {QStringLiteral("31#4#05*0,0")}));
        // Swapping in another document is seen too. The table is rebuilt from it, so 21 on the
        // riser is free and 31 behind 05 is taken.
        gProjectXml = other;
        QVERIFY(p.page->doCrossChecks(true));
        p.page->drawNode();
        QCOMPARE(p.grid.itemCount(), 1 + 7);
        // Behind a bus, the row's value holds the whole address part, "31#4#05".
        QCOMPARE(p.row(QStringLiteral("actAddress_0"))->value().toString(), QStringLiteral("31#4#05"));
        QVERIFY(getAddressUsage(31, 4, QStringLiteral("5")) != 0);
        QCOMPARE(getAddressUsage(21, 3, QString()), qint16(0));
    }

    void badInterfaceMarked()
    {
        // The second interface, 100, fails the check; both its header and address rows are marked,
        // and the first interface's rows are not.
        Plant p(QStringLiteral("05*100"));
        QVERIFY(!p.page->doCrossChecks(true));
        QCOMPARE(p.row(QStringLiteral("intAddress_1"))->foreColor(), 255);
        QCOMPARE(p.row(QStringLiteral("int_1"))->foreColor(), 255);
        QCOMPARE(p.row(QStringLiteral("int_0"))->foreColor(), 0);
    }

    void printFileGolden()
    {
        // The mixed strings cover groups, PUL, dimmer and an out-of-range dimmer value against the
        // stored golden print text.
        Plant p(QStringLiteral("05*12"), {QStringLiteral("23#3*15*1*3,0"), QStringLiteral("31#4#05*0**9,2"),
                                          QStringLiteral("32#3*0,7")});
        const QByteArray golden = TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/plant_print.txt"));
        QVERIFY(!golden.isEmpty());
        QString rows = p.page->getCSVString();
        // Every row ends with CR LF, the last one too.
        QVERIFY(rows.endsWith(QStringLiteral(";\r\n")));
        // Equal counts mean every '\n' comes as part of a CR LF pair. Only then are the pairs
        // turned into '\n' to compare with the golden file.
        QCOMPARE(rows.count(QStringLiteral("\r\n")), rows.count(QLatin1Char('\n')));
        rows.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(rows, QString::fromUtf8(golden));
    }
};

QTEST_MAIN(TestPlantPage)
#include "tst_plantpage.moc"
