/*
 * Drives the remote command-block page through its property grid the way the main window does. It
 * checks what the page shows, what it stores in the shared project document, what it prints and
 * what it saves. Each test builds a Surface, which registers the window controls the page draws
 * into, loads the project template into gProjectXml and forwards the grid's afterEdit and
 * customEdit signals to the page. Dialogs the page opens modally are answered by steps queued on a
 * ModalDriver before the action that opens them, in the order they appear. MsgBox runs in test
 * mode, so messages are recorded and answers can be queued.
 */
#include "configurator/core/CoreWindows.h"
#include "configurator/core/IconPaths.h"
#include "configurator/core/KeyedImageList.h"
#include "configurator/pages/CommandBlock.h"
#include "configurator/pages/frmCmdBlock.h"
#include "configurator/pages/frmCmdBlockAddManual.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include "ModalDriver.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Positions in the enable rows' two-entry choice lists, passed to choose() as the list position to
// pick.
constexpr int kOn = 0;  // list position of "Abilitato"
constexpr int kOff = 1; // list position of "Disabilitato"

// Address row text expected for the stored value 23#4#05: device 23 on the local bus, with
// interface 5 written padded to two digits.
const QString kSpiaShown = QStringLiteral("Indirizzo: 23 - Livello: bus locale - Ind Interfaccia: 05");

// The main window's controls the page draws into, a project made from the template, and the
// grid's events handed to the page as the main window hands them.
struct Surface
{
    // Image lists handed to the page through the main-window access; gridImages also backs the
    // grid's image lookup set in the constructor.
    KeyedImageList images;
    KeyedImageList gridImages;
    QFrame tip;
    QLabel msg;
    PropertiesList grid;
    QTreeWidget tree;
    // Temporary home folder where savedDocument writes its files; it lives exactly as long as the
    // Surface.
    TestSupport::TempHome home;
    // Created last in the constructor, so the window access and the project document are already
    // in place when the page is built.
    std::unique_ptr<CommandBlock> page;

    Surface()
    {
        // The lambda captures this, so the access hands out pointers into this Surface; the
        // destructor replaces it with an empty one before these members go away.
        CoreWindows::setMainWindowAccess([this] {
            return CoreWindows::MainWindowControls{&images, &gridImages, &tip, &msg, &grid, &tree};
        });
        // KV_SOURCE_DIR is a string literal pasted next to the path; without the template the
        // whole run stops through qFatal.
        QFile file(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no project template");
        // A fresh document for every Surface, so no test sees another test's settings.
        gProjectXml = std::make_shared<HarvekXMLManager>();
        gProjectXml->loadXML(QString::fromLatin1(file.readAll()));
        // Keys missing from gridImages give a null QPixmap instead of being looked up.
        grid.setImageLookup([this](const QString &key) {
            return gridImages.contains(key) ? gridImages.picture(key) : QPixmap();
        });
        page = std::make_unique<CommandBlock>();
        // The grid is the context object, so the connection ends with the grid. The page's
        // afterEdit takes the value and cancel flag by reference, so it can change the edited
        // value or cancel the edit; recheck is a local whose result is dropped.
        QObject::connect(&grid, &PropertiesList::afterEdit, &grid,
                         [this](PropertyItem *item, QVariant *value, const QVariant &extra, bool *cancel) {
                             bool recheck = true;
                             page->afterEdit(item, *value, extra, *cancel, recheck);
                         });
        // The bool that the page's customEdit returns is dropped here; tests that check it call
        // customEdit directly.
        QObject::connect(&grid, &PropertiesList::customEdit, &grid,
                         [this](PropertyItem *item) { page->customEdit(item); });
    }
    // Clears the access before the members are destroyed, so nothing can hand out pointers into a
    // dead Surface, and drops the shared document.
    ~Surface()
    {
        CoreWindows::setMainWindowAccess({});
        gProjectXml.reset();
    }

    PropertyItem *row(const char *key) const { return grid.item(QString::fromLatin1(key)).get(); }
    QString shown(const char *key) const { return row(key)->displayText(); }
    // Picks the entry at position as a user would; the page sees the change through the afterEdit
    // connection made in the constructor.
    void choose(const char *key, int position) { grid.editItem(row(key), position); }
    // After the block is switched off, the document holds a single null entry (see
    // commandBlockIsOfferedAgain). A list set here therefore keeps a trailing null after its
    // commands.
    void setCommands(const QStringList &commands)
    {
        GenericItemList list;
        for (const QString &c : commands) {
            auto item = std::make_shared<GenericItem>();
            item->setValue(c);
            list.append(item);
        }
        list.append(nullptr);
        gProjectXml->setBloccoOPEN(list);
    }
    // Reads back only the non-null items, so a list holding just the trailing null reads as empty.
    QStringList storedCommands() const
    {
        QStringList out;
        for (const GenericItemPtr &item : gProjectXml->getBloccoOPEN())
            if (item)
                out << item->getValue().toString();
        return out;
    }
    // Cuts the sicurezza element out of a saved file, end tag included: 12 is the length of the
    // end tag. With the start tag at 100 and the end tag at 300, mid(100, 212) ends just after its
    // closing bracket. Returns empty when either tag is missing.
    QString section(const QString &path) const
    {
        const QString text = QString::fromLatin1(TestSupport::readFile(path));
        const qsizetype from = text.indexOf(QStringLiteral("<sicurezza>"));
        const qsizetype to = text.indexOf(QStringLiteral("</sicurezza>"));
        return from < 0 || to < 0 ? QString() : text.mid(from, to - from + 12);
    }
};

// Steps of the list editor.
ModalDriver::Step confirmEditor(QStringList *seen = nullptr)
{
    // Optionally records the list the editor opened with, then confirms with OK.
    return [seen](QWidget *w) {
        auto *editor = qobject_cast<frmCmdBlock *>(w);
        QVERIFY(editor);
        if (seen)
            *seen = editor->commands();
        editor->okButton->click();
    };
}

// The list editor gets the commands through the manual-entry dialog and is confirmed.
void addThroughEditor(ModalDriver &driver, const QStringList &commands)
{
    // Queued before the manual-entry steps because the editor opens first. Each add_manual click
    // opens one manual dialog, answered in turn by the steps queued below, and OK is pressed only
    // after all n have been added.
    driver.then([n = commands.size()](QWidget *w) {
        auto *editor = qobject_cast<frmCmdBlock *>(w);
        QVERIFY(editor);
        for (qsizetype i = 0; i < n; ++i)
            editor->prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        editor->okButton->click();
    });
    // One step per command in the given order, so the stored list keeps that order.
    for (const QString &c : commands)
        driver.then([c](QWidget *w) {
            auto *d = qobject_cast<frmCmdBlockAddManual *>(w);
            QVERIFY(d);
            d->txtOPEN->setText(c);
            d->okButton->click();
        });
}

// Leaves the list editor through Cancel, whatever it holds.
ModalDriver::Step cancelEditor()
{
    return [](QWidget *w) {
        auto *editor = qobject_cast<frmCmdBlock *>(w);
        QVERIFY(editor);
        editor->CancelButton->click();
    };
}

} // namespace

class TestCommandBlock : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test: program folder and icon paths are set before any page draws,
    // and MsgBox records messages instead of waiting for the user.
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        MsgBox::setTestMode(true);
    }
    // Each test starts with no recorded messages.
    void init() { MsgBox::clearShown(); }

    // The template project draws twelve rows: a title at position 0 and the eleven keyed rows in
    // the listed order. Each enable row is off, each value row is greyed with its empty text, the
    // channel list offers nine channels, and the cross-checks pass.
    void newProjectShowsEverythingOff()
    {
        Surface s;
        s.page->drawNode();
        QCOMPARE(s.grid.itemCount(), 12);
        const char *keys[] = {"header1",         "aux_header",      "aux_enable", "aux",
                              "addrspia_header", "addrspia_enable", "addrspia",   "header2",
                              "cmdblock_header", "cmdblock_enable", "cmdblock"};
        // Positions are shifted by one because position 0 holds the title row.
        for (int i = 0; i < 11; ++i)
            QCOMPARE(s.grid.itemAt(i + 1)->key(), QString::fromLatin1(keys[i]));
        QCOMPARE(s.grid.itemAt(0)->caption(), QStringLiteral("Blocco comandi da remoto"));
        QCOMPARE(s.row("header1")->caption(), QStringLiteral("Accesso remoto"));
        QCOMPARE(s.row("header2")->caption(), QStringLiteral("Blocco comandi OPEN"));
        for (const char *key : {"aux_enable", "addrspia_enable", "cmdblock_enable"})
            QCOMPARE(s.shown(key), QStringLiteral("Disabilitato"));
        QVERIFY(!s.row("aux")->enabled());
        QVERIFY(!s.row("addrspia")->enabled());
        QVERIFY(!s.row("cmdblock")->enabled());
        QCOMPARE(s.shown("aux"), QStringLiteral("nessun canale inserito"));
        QCOMPARE(s.shown("addrspia"), QStringLiteral("nessun indirizzo inserito"));
        QCOMPARE(s.shown("cmdblock"), QStringLiteral("nessun comando OPEN inserito"));
        QCOMPARE(s.row("aux")->entries().size(), 9);
        QCOMPARE(s.row("aux")->entries().at(8).caption, QStringLiteral("Canale 9"));
        QVERIFY(s.page->doCrossChecks(true));
    }

    void switchingTheEventOnSelectsChannelOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("off") << "0";
        QTest::newRow("channel 5 stored") << "5";
    }
    // Switching the event on always selects channel 1, whatever channel was stored before. Picking
    // list position 6 stores channel 7, since positions count from 0 and channels from 1.
    // Switching off stores 0 and greys the row.
    void switchingTheEventOnSelectsChannelOne()
    {
        QFETCH(QString, before);
        Surface s;
        // AUX 0 means off; any other value is the channel number.
        gProjectXml->setAUX(qint16(before.toInt()));
        s.page->drawNode();
        // Switched off first where it was on, so that switching on is a change.
        if (before != QLatin1String("0"))
            s.choose("aux_enable", kOff);
        // Both data rows reach this point with AUX 0.
        QCOMPARE(gProjectXml->getAUX(), qint16(0));
        s.choose("aux_enable", kOn);
        QCOMPARE(gProjectXml->getAUX(), qint16(1));
        QVERIFY(s.row("aux")->enabled());
        QCOMPARE(s.shown("aux"), QStringLiteral("Canale 1"));
        s.choose("aux", 6);
        QCOMPARE(gProjectXml->getAUX(), qint16(7));
        QCOMPARE(s.shown("aux"), QStringLiteral("Canale 7"));
        s.choose("aux_enable", kOff);
        QCOMPARE(gProjectXml->getAUX(), qint16(0));
        QVERIFY(!s.row("aux")->enabled());
        QCOMPARE(s.shown("aux"), QStringLiteral("nessun canale inserito"));
    }

    // Shown address texts are parsed back into fields and rebuilt as stored addresses. Local bus
    // is level 1 and is stored as device#4#interface with the interface padded to two digits, so 5
    // becomes 05. The private riser is level 0 and stores the device alone. The empty-address text
    // and an empty string give empty fields and an empty address.
    void addressFieldsRoundTrip_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("interfaceText");
        QTest::addColumn<QString>("address");
        QTest::newRow("local bus") << kSpiaShown << "23" << 1 << "5"
                                   << "23#4#05";
        QTest::newRow("interface 12") << "Indirizzo: 41 - Livello: bus locale - Ind Interfaccia: 12"
                                      << "41" << 1 << "12"
                                      << "41#4#12";
        QTest::newRow("private riser") << "Indirizzo: 99 - Livello: montante privato"
                                       << "99" << 0 << ""
                                       << "99";
        QTest::newRow("no address") << "nessun indirizzo inserito"
                                    << "" << 0 << ""
                                    << "";
        QTest::newRow("empty") << ""
                               << "" << 0 << ""
                               << "";
    }
    void addressFieldsRoundTrip()
    {
        QFETCH(QString, shown);
        QFETCH(QString, device);
        QFETCH(int, level);
        QFETCH(QString, interfaceText);
        QFETCH(QString, address);
        Surface s;
        // Parses the given text alone, so no drawing is needed first.
        const CommandBlock::AddressFields f = s.page->fieldsFromShown(shown);
        QCOMPARE(f.device, device);
        QCOMPARE(f.level, level);
        QCOMPARE(f.interfaceText, interfaceText);
        QCOMPARE(CommandBlock::addressFromFields(f), address);
    }

    // Enabling the signalling address opens the address dialog; cancelling leaves the row off and
    // stores nothing. Confirming stores the address, reopening preloads the stored fields, a level
    // change rewrites it, and switching off clears it.
    void signallingActuator()
    {
        Surface s;
        s.page->drawNode();
        ModalDriver driver;
        QStringList seen;
        // Records what the dialog opened with as device, level index and interface joined by bars.
        const auto look = [&seen](frmDeviceAddress *d) {
            seen << d->txtBoxAttuatore[0]->text() + QLatin1Char('|') +
                        QString::number(d->cmdLevel->currentIndex()) + QLatin1Char('|') +
                        d->txtBoxAttuatore[2]->text();
        };
        const auto cancel = [look](QWidget *w) {
            auto *d = qobject_cast<frmDeviceAddress *>(w);
            QVERIFY(d);
            look(d);
            d->CancelButton->click();
        };

        // Switched on and cancelled: back to off, nothing stored.
        driver.then(cancel);
        s.choose("addrspia_enable", kOn);
        // On a new project the dialog opens with empty fields and level index 0.
        QCOMPARE(seen, QStringList({"|0|"}));
        QCOMPARE(s.shown("addrspia_enable"), QStringLiteral("Disabilitato"));
        QVERIFY(!s.row("addrspia")->enabled());
        QVERIFY(gProjectXml->getSpia().isEmpty());

        driver.then([](QWidget *w) {
            auto *d = qobject_cast<frmDeviceAddress *>(w);
            QVERIFY(d);
            QTest::keyClicks(d->txtBoxAttuatore[0], QStringLiteral("23"));
            d->cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
            QTest::keyClicks(d->txtBoxAttuatore[2], QStringLiteral("5"));
            d->okButton->click();
        });
        s.choose("addrspia_enable", kOn);
        // Device 23, local bus and interface 5 are stored as 23#4#05.
        QCOMPARE(gProjectXml->getSpia(), QStringLiteral("23#4#05"));
        QCOMPARE(s.shown("addrspia"), kSpiaShown);
        QCOMPARE(s.shown("addrspia_enable"), QStringLiteral("Abilitato"));

        // Reopening shows what is stored; a cancelled edit changes nothing.
        driver.then(cancel);
        // customEdit returns false when the dialog is cancelled and true when it is confirmed.
        QVERIFY(!s.page->customEdit(s.row("addrspia")));
        // Reopened with the stored fields: device 23, level index 1, interface 5 without padding.
        QCOMPARE(seen.last(), QStringLiteral("23|1|5"));
        QCOMPARE(gProjectXml->getSpia(), QStringLiteral("23#4#05"));

        // Moved to the private riser.
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<frmDeviceAddress *>(w);
            QVERIFY(d);
            // Only the level changes; on the private riser the interface is dropped, so 23 alone
            // is stored.
            d->cmdLevel->setCurrentIndex(frmDeviceAddress::kPrivateRiser);
            d->okButton->click();
        });
        QVERIFY(s.page->customEdit(s.row("addrspia")));
        QCOMPARE(gProjectXml->getSpia(), QStringLiteral("23"));
        QCOMPARE(s.shown("addrspia"), QStringLiteral("Indirizzo: 23 - Livello: montante privato"));
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected(), 0);

        // Drawn again from the document.
        gProjectXml->setSpia(QStringLiteral("23#4#05"));
        s.page->drawNode();
        QCOMPARE(s.shown("addrspia"), kSpiaShown);
        QVERIFY(s.row("addrspia")->enabled());

        s.choose("addrspia_enable", kOff);
        QVERIFY(gProjectXml->getSpia().isEmpty());
        QCOMPARE(s.shown("addrspia"), QStringLiteral("nessun indirizzo inserito"));
        QVERIFY(!s.row("addrspia")->enabled());
    }

    // A stored address that does not parse is drawn as none: enable off and the empty-address
    // text.
    void unreadableAddressReadsAsNone()
    {
        Surface s;
        gProjectXml->setSpia(QStringLiteral("2x#9"));
        s.page->drawNode();
        QCOMPARE(s.shown("addrspia_enable"), QStringLiteral("Disabilitato"));
        QCOMPARE(s.shown("addrspia"), QStringLiteral("nessun indirizzo inserito"));
    }

    // Switching the block off empties the document, but the page keeps the last list. The greyed
    // row still shows its count, and switching on again opens the editor with those commands,
    // which are stored on OK.
    void commandBlockIsOfferedAgain()
    {
        Surface s;
        s.page->drawNode();
        ModalDriver driver;
        addThroughEditor(driver, {QStringLiteral("*1*1*12##"), QStringLiteral("*1*1*23#4#05##")});
        s.choose("cmdblock_enable", kOn);
        QVERIFY(driver.done());
        QCOMPARE(s.storedCommands(), QStringList({"*1*1*12##", "*1*1*23#4#05##"}));
        QCOMPARE(s.shown("cmdblock_enable"), QStringLiteral("Abilitato"));
        QCOMPARE(s.shown("cmdblock"), QStringLiteral("2 comandi OPEN inseriti"));
        QVERIFY(s.row("cmdblock")->enabled());

        s.choose("cmdblock_enable", kOff);
        QVERIFY(s.storedCommands().isEmpty());
        // The off state is a list holding one null entry.
        QVERIFY(gProjectXml->getBloccoOPEN().size() == 1);
        // The count comes from the commands the page remembers, not from the document.
        QCOMPARE(s.shown("cmdblock"), QStringLiteral("2 comandi OPEN inseriti"));
        QVERIFY(!s.row("cmdblock")->enabled());

        QStringList offered;
        driver.then(confirmEditor(&offered));
        s.choose("cmdblock_enable", kOn);
        QCOMPARE(offered, QStringList({"*1*1*12##", "*1*1*23#4#05##"}));
        QCOMPARE(s.storedCommands(), offered);
        QCOMPARE(driver.unexpected(), 0);
    }

    // Confirming the editor with no commands turns the block back off and leaves nothing
    // remembered.
    void confirmingAnEmptyListSwitchesOff()
    {
        Surface s;
        s.page->drawNode();
        ModalDriver driver;
        driver.then(confirmEditor());
        s.choose("cmdblock_enable", kOn);
        QVERIFY(driver.done());
        QCOMPARE(s.shown("cmdblock_enable"), QStringLiteral("Disabilitato"));
        QCOMPARE(s.shown("cmdblock"), QStringLiteral("nessun comando OPEN inserito"));
        QVERIFY(!s.row("cmdblock")->enabled());
        QVERIFY(s.page->rememberedCommands().isEmpty());
    }

    // Cancelling from the off state leaves the block off with nothing stored.
    void cancellingTheEditorFromOffSwitchesOff()
    {
        Surface s;
        s.page->drawNode();
        ModalDriver driver;
        driver.then(cancelEditor());
        s.choose("cmdblock_enable", kOn);
        QVERIFY(driver.done());
        QCOMPARE(s.shown("cmdblock_enable"), QStringLiteral("Disabilitato"));
        QVERIFY(!s.row("cmdblock")->enabled());
        QVERIFY(s.storedCommands().isEmpty());
    }

    // Removing a command inside the editor and then closing it without OK keeps the stored list,
    // and customEdit returns false.
    void cancellingTheEditorChangesNothing()
    {
        Surface s;
        s.setCommands({QStringLiteral("*1*1*12##")});
        s.page->drawNode();
        ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *editor = qobject_cast<frmCmdBlock *>(w);
            QVERIFY(editor);
            // Remove is enabled because the editor opens holding the one stored command.
            QVERIFY(editor->prpListCmdBlock->tool(QStringLiteral("remove"))->enabled());
            editor->prpListCmdBlock->selectItem(editor->prpListCmdBlock->itemAt(0).get());
            // Queued before the click because removing asks for confirmation through MsgBox.
            MsgBox::queueAnswer(MsgBox::Answer::Yes);
            editor->prpListCmdBlock->clickTool(QStringLiteral("remove"));
            editor->close();
        });
        QVERIFY(!s.page->customEdit(s.row("cmdblock")));
        QVERIFY(driver.done());
        QCOMPARE(s.storedCommands(), QStringList({"*1*1*12##"}));
        // A single command is shown in the singular, without a number.
        QCOMPARE(s.shown("cmdblock"), QStringLiteral("comando OPEN inserito"));
    }

    void commandCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << 1 << "comando OPEN inserito";
        QTest::newRow("three") << 3 << "3 comandi OPEN inseriti";
        QTest::newRow("twenty") << 20 << "20 comandi OPEN inseriti";
    }
    // One command reads in the singular; from two on the count is written out, as the rows for 3
    // and 20 show.
    void commandCount()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        Surface s;
        QStringList commands;
        for (int i = 0; i < count; ++i)
            commands << QStringLiteral("*1*1*%1##").arg(11 + i);
        s.setCommands(commands);
        s.page->drawNode();
        QCOMPARE(s.shown("cmdblock"), shown);
        // Stored commands alone are enough for drawNode to show the block on and to remember the
        // list.
        QCOMPARE(s.shown("cmdblock_enable"), QStringLiteral("Abilitato"));
        QCOMPARE(s.page->rememberedCommands(), commands);
    }

    // Every CSV line has five quoted fields, each followed by a semicolon, and ends with CRLF;
    // nested rows move their caption one column right. Each command takes its own line in the last
    // column, with a blank line between commands. The text has no line break after its last line.
    void printFile_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("golden");
        // Title line and the event heading shared by both rows.
        const QString head =
            QStringLiteral("\"\";\"Blocco comandi da remoto\";\"\";\"\";\"\";\r\n"
                           "\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\"\";\r\n");
        QTest::newRow("empty project")
            << false
            << head + QStringLiteral("\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                     "\"\";\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\r\n"
                                     "\"\";\"\";\"Attuatore di segnalazione\";\"\";\"\";\r\n"
                                     "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                     "\"\";\"\";\"\";\"Indirizzo\";\"\";\r\n"
                                     "\"\";\"\";\"Blocco comandi OPEN\";\"\";\"\";\r\n"
                                     "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                     "\"\";\"\";\"\";\"Comandi OPEN\";");
        QTest::newRow("three commands")
            << true
            << head +
                   QStringLiteral("\"\";\"\";\"\";\"Abilitazione\";\"Abilitato\";\r\n"
                                  "\"\";\"\";\"\";\"Evento di attivazione/disattivazione\";\"Canale 7\";\r\n"
                                  "\"\";\"\";\"Attuatore di segnalazione\";\"\";\"\";\r\n"
                                  "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                  "\"\";\"\";\"\";\"Indirizzo\";\"\";\r\n"
                                  "\"\";\"\";\"Blocco comandi OPEN\";\"\";\"\";\r\n"
                                  "\"\";\"\";\"\";\"Abilitazione\";\"Abilitato\";\r\n"
                                  "\"\";\"\";\"\";\"Comandi OPEN\";\r\n"
                                  "\"\";\"\";\"\";\"\";\"*1*1*12##\";\r\n\r\n"
                                  "\"\";\"\";\"\";\"\";\"*#5*0##\";\r\n\r\n"
                                  "\"\";\"\";\"\";\"\";\"*1*1*23#4#05##\";");
    }
    void printFile()
    {
        QFETCH(bool, filled);
        QFETCH(QString, golden);
        Surface s;
        if (filled) {
            gProjectXml->setAUX(7);
            s.setCommands(
                {QStringLiteral("*1*1*12##"), QStringLiteral("*#5*0##"), QStringLiteral("*1*1*23#4#05##")});
        }
        QCOMPARE(s.page->getCSVString(), golden);
        if (!filled)
            return;
        // Set after the first comparison, so the golden texts show the address off; the second
        // print must show it enabled with its display text.
        gProjectXml->setSpia(QStringLiteral("23#4#05"));
        QVERIFY(s.page->getCSVString().contains(
            QStringLiteral(
                "\"\";\"\";\"\";\"Abilitazione\";\"Abilitato\";\r\n\"\";\"\";\"\";\"Indirizzo\";\"") +
            kSpiaShown + QStringLiteral("\";\r\n")));
    }

    // Commands added through the editor are saved under bloccoopen as open01, open02 and open03 in
    // the order entered, each line ending with CRLF. The file loads and saves again to the same
    // bytes, and once the block is off the element is not written.
    void savedDocument()
    {
        Surface s;
        s.page->drawNode();
        ModalDriver driver;
        addThroughEditor(driver, {QStringLiteral("*1*1*12##"), QStringLiteral("*4*302*#99##"),
                                  QStringLiteral("*3*2*#8##")});
        s.choose("cmdblock_enable", kOn);
        QVERIFY(driver.done());
        const QString first = s.home.file(QStringLiteral("a.xml"));
        QVERIFY(gProjectXml->saveToFile(first));
        QCOMPARE(s.section(first),
                 QStringLiteral("<sicurezza>\r\n<pwd_open/>\r\n<remoteaccess>\r\n<aux>0</aux>\r\n"
                                "<addr_spia/>\r\n</remoteaccess>\r\n<bloccoopen>\r\n"
                                "<open01>*1*1*12##</open01>\r\n<open02>*4*302*#99##</open02>\r\n"
                                "<open03>*3*2*#8##</open03>\r\n</bloccoopen>\r\n</sicurezza>"));

        // Loaded and saved again: the same bytes; switched off: the element goes.
        auto again = std::make_shared<HarvekXMLManager>();
        // A separate document, independent of gProjectXml, so the round trip never passes through
        // the page.
        again->loadXML(QString::fromLatin1(TestSupport::readFile(first)));
        const QString second = s.home.file(QStringLiteral("b.xml"));
        QVERIFY(again->saveToFile(second));
        QCOMPARE(TestSupport::readFile(second), TestSupport::readFile(first));
        s.choose("cmdblock_enable", kOff);
        // Overwrites b.xml, which has already been compared.
        QVERIFY(gProjectXml->saveToFile(second));
        QVERIFY(!s.section(second).contains(QStringLiteral("bloccoopen")));
    }

    // The page drawn; saved as a picture to look at when ZEKV510_SHOTS names a folder.
    void picture()
    {
        // The event, the address and two commands are all set, so every row is drawn enabled.
        Surface s;
        gProjectXml->setAUX(3);
        gProjectXml->setSpia(QStringLiteral("23#4#05"));
        s.setCommands({QStringLiteral("*1*1*12##"), QStringLiteral("*#5*0##")});
        s.page->drawNode();
        s.grid.resize(560, 420);
        s.grid.show();
        // Waits for the window to be exposed before grabbing, so the grab has drawn content.
        QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
        const QPixmap picture = s.grid.grab();
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("ZEKV510_SHOTS");
        if (!folder.isEmpty())
            QVERIFY(picture.save(folder + QStringLiteral("/command-block-page.png")));
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCommandBlock)
#include "tst_commandblock.moc"
