/*
 * Exercises three configurator dialogs: a guided wizard that builds a command string from linked
 * combo boxes, a manual-entry dialog that filters and checks typed text, and a list editor that
 * holds up to twenty commands. Tests drive the widgets directly, with pick choosing combo entries
 * by item data and fill seeding the editor without any dialog. Modal dialogs opened by the
 * editor's tools are answered by a ModalDriver whose steps are queued before the tool is clicked.
 * MsgBox runs in test mode, so questions take queued answers and shown messages are recorded, and
 * init empties that record before every case.
 */
#include "configurator/core/IconPaths.h"
#include "configurator/pages/frmCmdBlock.h"
#include "configurator/pages/frmCmdBlockAddManual.h"
#include "configurator/pages/frmCmdBlockAddWizard.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItemModel.h"

#include "ModalDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Selects the entry of a list holding the value, as the installer would.
void pick(QComboBox *list, int value)
{
    // findData gives -1 when no entry holds the value, so QVERIFY2 fails with the list's object
    // name; QVERIFY returns only from this helper, so the calling test records the failure but
    // keeps running.
    const int i = list->findData(value);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("no entry %1 in %2").arg(value).arg(list->objectName())));
    list->setCurrentIndex(i);
}

// Reads each row's caption in list order; tests compare it with the expected row numbers after
// adds and removals.
QStringList numbers(const frmCmdBlock &editor)
{
    QStringList captions;
    for (int i = 0; i < editor.prpListCmdBlock->itemCount(); ++i)
        captions << editor.prpListCmdBlock->itemAt(i)->caption();
    return captions;
}

// Numbers the commands from 1 in list order and adds them without opening a dialog, so {"a", "b"}
// becomes rows "1" and "2".
void fill(frmCmdBlock &editor, const QStringList &commands)
{
    for (int i = 0; i < commands.size(); ++i)
        editor.addCommand(QString::number(i + 1), commands.at(i));
}

// A step that types a command into the manual-entry dialog and confirms it.
ModalDriver::Step typeCommand(const QString &command)
{
    // The command is captured by value because the step runs later, when the driver hands over the
    // opened window; a window of another type casts to null and fails the step.
    return [command](QWidget *w) {
        auto *d = qobject_cast<frmCmdBlockAddManual *>(w);
        QVERIFY(d);
        d->txtOPEN->setText(command);
        d->okButton->click();
    };
}

} // namespace

// Each private slot is a QTest case: initTestCase runs once, init runs before every case, and
// slots with a _data twin run once per table row.
class TestOpenCommandDialogs : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;

private slots:
    void initTestCase()
    {
        // The program folder comes from the KV_BIN_DIR build definition and is set before the icon
        // paths are initialised.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        MsgBox::setTestMode(true);
    }
    // Without this clearing, MsgBox::shown() would also hold messages from earlier cases and the
    // size checks would fail.
    void init() { MsgBox::clearShown(); }

    // ---- guided entry ---------------------------------------------------------------------------

    void wizardOpensOnFirstScenario()
    {
        // A new wizard already shows the first system, command, level and address with a preview
        // built from them; the interface list stays empty and disabled while level 0 is chosen.
        frmCmdBlockAddWizard d;
        QCOMPARE(d.cmbCHI->currentText(), QStringLiteral("Scenari"));
        QCOMPARE(d.cmbCosa->currentText(), QStringLiteral("Pulsante 1"));
        QCOMPARE(d.cmbLivello->currentText(), QStringLiteral("montante privato"));
        QVERIFY(d.cmbLivello->isEnabled());
        QCOMPARE(d.cmbINDINT->count(), 0);
        QVERIFY(!d.cmbINDINT->isEnabled());
        QCOMPARE(d.cmbDOVE->currentText(), QStringLiteral("Centralina 01"));
        QCOMPARE(d.lblOpen->text(), QStringLiteral("*0*1*01##"));
        QVERIFY(d.okButton->isEnabled());
        QVERIFY(!d.cancelled);
    }

    void wizardPreview_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("command"); // -1: none to choose
        QTest::addColumn<int>("level");   // -1: no level list
        QTest::addColumn<int>("interface");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("preview");
        // Address 1 of a scenario shows as "01", while the next row's lights address 3 shows as
        // plain "3".
        QTest::newRow("scenario 1, unit 1") << 0 << 1 << 0 << 0 << 1 << "*0*1*01##";
        QTest::newRow("lights ON, room 3") << 1 << 1 << 0 << 0 << 3 << "*1*1*3##";
        // Address data 10002 shows as "#2", as 10009 shows as "#9" for automation below.
        QTest::newRow("lights blink 1 s, group 2") << 1 << 21 << 0 << 0 << 10002 << "*1*21*#2##";
        QTest::newRow("lights OFF, general") << 1 << 0 << 0 << 0 << 0 << "*1*0*0##";
        // Level 4 adds "#4#" and the interface as two digits: 5 becomes "05", 12 stays "12".
        QTest::newRow("lights ON, point 11, interface 5") << 1 << 1 << 4 << 5 << 11 << "*1*1*11#4#05##";
        QTest::newRow("lights ON, point 11, interface 12") << 1 << 1 << 4 << 12 << 11 << "*1*1*11#4#12##";
        QTest::newRow("lights blink 5 s, last point") << 1 << 29 << 0 << 0 << 99 << "*1*29*99##";
        QTest::newRow("scenario 16, unit 3, interface 1") << 0 << 16 << 4 << 1 << 3 << "*0*16*03#4#01##";
        QTest::newRow("scenario 2, unit 45") << 0 << 2 << 0 << 0 << 45 << "*0*2*45##";
        QTest::newRow("automation down, group 9") << 2 << 2 << 0 << 0 << 10009 << "*2*2*#9##";
        // System data 10005 shows as "#5"; this system has no command or level lists, and its
        // command field shows only "0".
        QTest::newRow("burglar alarm") << 10005 << -1 << -1 << 0 << 0 << "*#5*0##";
        QTest::newRow("temperature OFF, zone 99") << 4 << 302 << -1 << 0 << 10099 << "*4*302*#99##";
        QTest::newRow("temperature antifreeze, unit") << 4 << 102 << -1 << 0 << 0 << "*4*102*0##";
        QTest::newRow("load force, priority 8") << 3 << 2 << -1 << 0 << 10008 << "*3*2*#8##";
        // The CCTV address 4004 is written unchanged.
        QTest::newRow("CCTV video OFF, camera D") << 6 << 9 << -1 << 0 << 4004 << "*6*9*4004##";
    }
    void wizardPreview()
    {
        QFETCH(int, system);
        QFETCH(int, command);
        QFETCH(int, level);
        QFETCH(int, interface);
        QFETCH(int, address);
        QFETCH(QString, preview);
        frmCmdBlockAddWizard d;
        pick(d.cmbCHI, system);
        // A command of -1 means the chosen system leaves the command list empty and disabled.
        if (command >= 0)
            pick(d.cmbCosa, command);
        else
            QVERIFY(!d.cmbCosa->isEnabled() && d.cmbCosa->count() == 0);
        if (level >= 0) {
            pick(d.cmbLivello, level);
            // The interface is picked only for a level other than 0, since level 0 leaves the
            // interface list empty.
            if (level != 0)
                pick(d.cmbINDINT, interface);
        } else {
            QVERIFY(!d.cmbLivello->isEnabled() && d.cmbLivello->count() == 0);
            QVERIFY(!d.cmbINDINT->isEnabled() && d.cmbINDINT->count() == 0);
        }
        // The address is picked last, so the preview compared next reflects every choice made
        // above.
        pick(d.cmbDOVE, address);
        QCOMPARE(d.lblOpen->text(), preview);
        QVERIFY(d.okButton->isEnabled());
    }

    void wizardListSizes_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("commands");
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("levels");
        QTest::newRow("scenarios") << 0 << 16 << 90 << 2;
        // The lights' table: values 0 to 18 and 20 to 29.
        QTest::newRow("lights") << 1 << 29 << 100 << 2;
        QTest::newRow("automations") << 2 << 3 << 100 << 2;
        QTest::newRow("load control") << 3 << 1 << 8 << 0;
        QTest::newRow("temperature") << 4 << 3 << 100 << 0;
        QTest::newRow("burglar alarm") << 10005 << 0 << 1 << 0;
        QTest::newRow("CCTV") << 6 << 2 << 4 << 0;
    }
    void wizardListSizes()
    {
        QFETCH(int, system);
        QFETCH(int, commands);
        QFETCH(int, addresses);
        QFETCH(int, levels);
        frmCmdBlockAddWizard d;
        pick(d.cmbCHI, 1); // leave the first system, so every row is a real change
        pick(d.cmbCHI, system);
        QCOMPARE(d.cmbCosa->count(), commands);
        QCOMPARE(d.cmbDOVE->count(), addresses);
        QCOMPARE(d.cmbLivello->count(), levels);
        // Changing system always leaves the interface list empty until a level is picked again.
        QCOMPARE(d.cmbINDINT->count(), 0);
        // The alarm system has no commands, so its current index is -1; any other system selects
        // its first entry.
        QCOMPARE(d.cmbCosa->currentIndex(), commands > 0 ? 0 : -1);
        QCOMPARE(d.cmbDOVE->currentIndex(), 0);
        if (system == 1) {
            // Value 19 is the gap in the lights table, so its 19 entries from 0 and 10 from 20
            // make the 29 counted above.
            QVERIFY(d.cmbCosa->findData(19) < 0);
            QCOMPARE(d.cmbCosa->itemText(d.cmbCosa->findData(29)), QStringLiteral("Blinking 5 s"));
        }
    }

    // With lights, address 11 and level 4, the list holds 90 interfaces running from "Interfaccia
    // 01" at index 0 to "Interfaccia 99" at index 89.
    void wizardLevelSwitchesInterfaces()
    {
        frmCmdBlockAddWizard d;
        pick(d.cmbCHI, 1);
        pick(d.cmbDOVE, 11);
        pick(d.cmbLivello, 4);
        QVERIFY(d.cmbINDINT->isEnabled());
        QCOMPARE(d.cmbINDINT->count(), 90);
        QCOMPARE(d.cmbINDINT->currentText(), QStringLiteral("Interfaccia 01"));
        QCOMPARE(d.cmbINDINT->itemText(89), QStringLiteral("Interfaccia 99"));
        // The command stays at the lights' first entry, so the preview reads command 0, address
        // 11, level 4 and interface 01.
        QCOMPARE(d.lblOpen->text(), QStringLiteral("*1*0*11#4#01##"));
        pick(d.cmbLivello, 0);
        QCOMPARE(d.cmbINDINT->count(), 0);
        QVERIFY(!d.cmbINDINT->isEnabled());
        QCOMPARE(d.lblOpen->text(), QStringLiteral("*1*0*11##"));
        // Another system starts again from its first entries, the interface list empty.
        pick(d.cmbLivello, 4);
        pick(d.cmbCHI, 2);
        // Level 4 was chosen before the switch, yet the new system's level returns to index 0.
        QCOMPARE(d.cmbLivello->currentIndex(), 0);
        QCOMPARE(d.cmbINDINT->count(), 0);
        QCOMPARE(d.lblOpen->text(), QStringLiteral("*2*0*0##"));
    }

    // Each block scopes its own dialog, so every check starts from a fresh window that is
    // destroyed at the brace.
    void wizardKeysAndClosing()
    {
        {
            frmCmdBlockAddWizard d;
            d.show();
            // Return on a combo box accepts the dialog: it hides and is not marked cancelled.
            QTest::keyClick(d.cmbDOVE, Qt::Key_Return);
            QVERIFY(!d.isVisible());
            QVERIFY(!d.cancelled);
        }
        {
            frmCmdBlockAddWizard d;
            d.show();
            QTest::keyClick(d.cmbCHI, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
            QVERIFY(d.cancelled);
        }
        {
            frmCmdBlockAddWizard d;
            d.show();
            d.close();
            QVERIFY(d.cancelled);
        }
    }

    // ---- manual entry ---------------------------------------------------------------------------

    void manualRefusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("message");
        // Rows expecting 0 are the well-formed ones; every other row expects a nonzero code.
        QTest::newRow("command") << "*1*1*12##" << 0;
        QTest::newRow("level and interface") << "*1*1*23#4#05##" << 0;
        QTest::newRow("group") << "*1*1*#5##" << 0;
        QTest::newRow("one final hash") << "*1*1*12#" << 3110;
        QTest::newRow("no leading star") << "1*1*12##" << 3110;
        QTest::newRow("empty") << "" << 3110;
        QTest::newRow("no numeric field") << "***##" << 3110;
        QTest::newRow("two hashes before the last field") << "*1#2#3*4##" << 3110;
        // "*1*1*" is 5 characters, plus 23 ones and "##" makes 30, which is accepted; with 24 ones
        // the text reaches 31 and gets its own code, not the malformed-text one.
        QTest::newRow("30 characters") << "*1*1*" + QString(23, QLatin1Char('1')) + "##" << 0;
        QTest::newRow("31 characters") << "*1*1*" + QString(24, QLatin1Char('1')) + "##" << 3187;
    }
    void manualRefusal()
    {
        QFETCH(QString, text);
        QFETCH(int, message);
        // refusal is static, so the rules are checked without building a dialog.
        QCOMPARE(frmCmdBlockAddManual::refusal(text), message);
    }

    // OK on a malformed command records one critical message and leaves the dialog open with the
    // text as typed; Return on valid text then accepts it.
    void manualOkShowsTheMessageAndStays()
    {
        frmCmdBlockAddManual d;
        d.show();
        d.txtOPEN->setText(QStringLiteral("*1*1*12#"));
        d.okButton->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.txtOPEN->text(), QStringLiteral("*1*1*12#"));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text, QStringLiteral("Comando OPEN digitato non corretto"));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Attenzione"));
        QCOMPARE(MsgBox::shown()[0].icon, MsgBox::Icon::Critical);
        d.txtOPEN->setText(QStringLiteral("*1*1*23#4#05##"));
        QTest::keyClick(d.txtOPEN, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.cancelled);
        QCOMPARE(d.txtOPEN->text(), QStringLiteral("*1*1*23#4#05##"));
    }

    void manualFilterKeepsTextAndCaret()
    {
        frmCmdBlockAddManual d;
        d.show();
        // The window is activated and the field focused so the simulated key presses reach the
        // line edit.
        d.activateWindow();
        d.txtOPEN->setFocus();
        // The letter and the space are dropped as they are typed, leaving "*1#" with the caret
        // after the 3 characters kept.
        QTest::keyClicks(d.txtOPEN, QStringLiteral("*a 1#"));
        QCOMPARE(d.txtOPEN->text(), QStringLiteral("*1#"));
        QCOMPARE(d.txtOPEN->cursorPosition(), 3);
        QTest::keyClick(d.txtOPEN, Qt::Key_Left);
        QTest::keyClick(d.txtOPEN, Qt::Key_Left);
        // A refused key changes neither the text nor the caret, which stays at position 1.
        QTest::keyClick(d.txtOPEN, Qt::Key_X);
        QCOMPARE(d.txtOPEN->text(), QStringLiteral("*1#"));
        QCOMPARE(d.txtOPEN->cursorPosition(), 1);
        // A paste with a letter is refused whole.
        d.txtOPEN->setText(QStringLiteral("*1*a##"));
        QCOMPARE(d.txtOPEN->text(), QStringLiteral("*1#"));
        // The field holds 30 characters at most.
        d.txtOPEN->setText(QString(30, QLatin1Char('1')));
        // The caret goes to the end without selecting, so the typed 2 would be appended if the
        // limit let it.
        d.txtOPEN->end(false);
        QTest::keyClick(d.txtOPEN, Qt::Key_2);
        QCOMPARE(d.txtOPEN->text(), QString(30, QLatin1Char('1')));
        // Filtered keys, refused pastes and the length limit raise no message.
        QVERIFY(MsgBox::shown().empty());
    }

    // Escape and the window's close both count as cancelling.
    void manualCancelAndClose()
    {
        {
            frmCmdBlockAddManual d;
            d.show();
            QTest::keyClick(d.txtOPEN, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
            QVERIFY(d.cancelled);
        }
        {
            frmCmdBlockAddManual d;
            d.show();
            d.close();
            QVERIFY(d.cancelled);
        }
    }

    // ---- list editor ----------------------------------------------------------------------------

    void editorLooks()
    {
        // The editor's title, its two column headers and its four tools are checked on a window
        // never shown.
        frmCmdBlock editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("Inserimento comandi OPEN"));
        PropertyItemModel *model = editor.prpListCmdBlock->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Comando OPEN"));
        QCOMPARE(editor.prpListCmdBlock->toolCount(), 4);
        QCOMPARE(editor.prpListCmdBlock->tool(QStringLiteral("remove_all"))->text(),
                 QStringLiteral("Elimina Tutto"));
    }

    void editorAddsManualAndGuided()
    {
        frmCmdBlock editor;
        editor.show();
        // The editor's own window is passed to ignore, and each dialog's step is queued before its
        // tool is clicked, since the modal dialog opens during the click.
        ModalDriver driver;
        driver.ignore(&editor);
        driver.then(typeCommand(QStringLiteral("*1*1*12##")));
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<frmCmdBlockAddWizard *>(w);
            QVERIFY(d);
            // Only the system is chosen, so the accepted command uses the CCTV first command and
            // first address, giving "*6*0*4001##".
            pick(d->cmbCHI, 6);
            d->okButton->click();
        });
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_wizard"));
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(editor.commands(), QStringList({"*1*1*12##", "*6*0*4001##"}));
        QCOMPARE(numbers(editor), QStringList({"1", "2"}));
        // Adding commands enables the remove tool.
        QVERIFY(editor.prpListCmdBlock->tool(QStringLiteral("remove"))->enabled());
    }

    // Duplicates are matched as exact strings.
    void editorRefusesDuplicates()
    {
        frmCmdBlock editor;
        fill(editor, {QStringLiteral("*1*1*12##")});
        editor.show();
        ModalDriver driver;
        driver.ignore(&editor);
        driver.then(typeCommand(QStringLiteral("*1*1*12##")));
        // After the message a fresh, empty dialog opens; Cancel there leaves the list alone.
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<frmCmdBlockAddManual *>(w);
            QVERIFY(d);
            QVERIFY(d->txtOPEN->text().isEmpty());
            d->CancelButton->click();
        });
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        QVERIFY(driver.done());
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text, QStringLiteral("Comando OPEN già inserito"));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Errore"));
        // The duplicate message uses an exclamation icon and "Errore", unlike the critical
        // "Attenzione" shown for malformed text.
        QCOMPARE(MsgBox::shown()[0].icon, MsgBox::Icon::Exclamation);
        QCOMPARE(editor.commands(), QStringList({"*1*1*12##"}));

        // One character apart is another command.
        driver.then(typeCommand(QStringLiteral("*1*1*13##")));
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        QCOMPARE(editor.commands(), QStringList({"*1*1*12##", "*1*1*13##"}));
        QCOMPARE(driver.unexpected(), 0);
    }

    // Twenty commands, *1*1*11## through *1*1*30##, fill the editor to its limit.
    void editorStopsAtTwenty()
    {
        frmCmdBlock editor;
        QStringList commands;
        for (int i = 11; i <= 30; ++i)
            commands << QStringLiteral("*1*1*%1##").arg(i);
        fill(editor, commands);
        editor.show();
        ModalDriver driver;
        driver.ignore(&editor);
        // At twenty rows neither add tool opens a window: no step is queued, no unexpected window
        // is counted and no message appears.
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_wizard"));
        // Pending events are processed so that any window opened later would still be seen before
        // the checks.
        QCoreApplication::processEvents();
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(editor.commands().size(), 20);
        QVERIFY(MsgBox::shown().empty());

        // The fifth row (*1*1*15##) is removed once the confirmation is answered Yes.
        editor.prpListCmdBlock->selectItem(editor.prpListCmdBlock->itemAt(4).get());
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        editor.prpListCmdBlock->clickTool(QStringLiteral("remove"));
        QCOMPARE(editor.commands().size(), 19);
        driver.then(typeCommand(QStringLiteral("*1*1*99##")));
        editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
        QVERIFY(driver.done());
        QCOMPARE(editor.commands().size(), 20);
        QCOMPARE(editor.commands().last(), QStringLiteral("*1*1*99##"));
        // The new command goes to the end and, after the earlier removal renumbered the rows,
        // takes number 20.
        QCOMPARE(numbers(editor).last(), QStringLiteral("20"));
    }

    void editorRemovesAndRenumbers()
    {
        frmCmdBlock editor;
        fill(editor, {QStringLiteral("*1*1*11##"), QStringLiteral("*1*1*12##"), QStringLiteral("*1*1*13##")});
        editor.show();
        PropertiesList *list = editor.prpListCmdBlock;
        list->selectItem(list->itemAt(1).get());
        // Answering No keeps all three rows, but the question is still recorded.
        MsgBox::queueAnswer(MsgBox::Answer::No);
        list->clickTool(QStringLiteral("remove"));
        QCOMPARE(editor.commands().size(), 3);
        QCOMPARE(MsgBox::shown().back().text, QStringLiteral("Sei sicuro di voler cancellare il comando?"));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Question);
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("Attenzione"));

        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        list->clickTool(QStringLiteral("remove"));
        // Yes removes the selected middle row and the remaining rows are renumbered 1 and 2.
        QCOMPARE(editor.commands(), QStringList({"*1*1*11##", "*1*1*13##"}));
        QCOMPARE(numbers(editor), QStringList({"1", "2"}));

        MsgBox::queueAnswer(MsgBox::Answer::No);
        list->clickTool(QStringLiteral("remove_all"));
        QCOMPARE(editor.commands().size(), 2);
        QCOMPARE(MsgBox::shown().back().text, QStringLiteral("Sei sicuro di voler cancellare i comandi?"));
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        list->clickTool(QStringLiteral("remove_all"));
        QVERIFY(editor.commands().isEmpty());
        // With the list empty, both removal tools are disabled.
        QVERIFY(!list->tool(QStringLiteral("remove"))->enabled());
        QVERIFY(!list->tool(QStringLiteral("remove_all"))->enabled());
    }

    void editorRemovingTheLastRowDisablesTheTools()
    {
        frmCmdBlock editor;
        fill(editor, {QStringLiteral("*1*1*11##")});
        editor.show();
        PropertiesList *list = editor.prpListCmdBlock;
        // Asked, but with no row selected nothing goes.
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        list->clickTool(QStringLiteral("remove"));
        QCOMPARE(editor.commands().size(), 1);
        list->selectItem(list->itemAt(0).get());
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        list->clickTool(QStringLiteral("remove"));
        QVERIFY(editor.commands().isEmpty());
        QVERIFY(!list->tool(QStringLiteral("remove"))->enabled());
        QVERIFY(!list->tool(QStringLiteral("remove_all"))->enabled());
        ModalDriver driver;
        driver.ignore(&editor);
        // Adding a command to the empty list enables both removal tools again.
        driver.then(typeCommand(QStringLiteral("*2*1*11##")));
        list->clickTool(QStringLiteral("add_manual"));
        QVERIFY(list->tool(QStringLiteral("remove"))->enabled());
        QVERIFY(list->tool(QStringLiteral("remove_all"))->enabled());
    }

    void editorRefusesEditsInPlace()
    {
        frmCmdBlock editor;
        fill(editor, {QStringLiteral("*1*1*11##")});
        PropertiesList *list = editor.prpListCmdBlock;
        // An in-place edit with arbitrary text leaves the stored command unchanged.
        list->editItem(list->itemAt(0).get(), QStringLiteral("garbage"));
        QCOMPARE(editor.commands(), QStringList({"*1*1*11##"}));
    }

    void editorOkCancelAndClose()
    {
        {
            frmCmdBlock editor;
            editor.show();
            // Return accepts the editor: it hides and is not marked cancelled.
            QTest::keyClick(&editor, Qt::Key_Return);
            QVERIFY(!editor.isVisible());
            QVERIFY(!editor.cancelled);
        }
        {
            frmCmdBlock editor;
            editor.show();
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(editor.cancelled);
        }
        {
            frmCmdBlock editor;
            editor.show();
            ModalDriver driver;
            driver.ignore(&editor);
            driver.then(typeCommand(QStringLiteral("*1*1*12##")));
            // A command was added before closing, yet closing the window still marks the editor
            // cancelled.
            editor.prpListCmdBlock->clickTool(QStringLiteral("add_manual"));
            editor.close();
            QVERIFY(editor.cancelled);
        }
    }

    // The three windows drawn; saved as pictures to look at when ZEKV510_SHOTS names a folder.
    void pictures()
    {
        // Without the variable the windows are still drawn and checked, but nothing is saved.
        const QString folder = qEnvironmentVariable("ZEKV510_SHOTS");
        frmCmdBlock editor;
        fill(editor,
             {QStringLiteral("*1*1*12##"), QStringLiteral("*1*1*23#4#05##"), QStringLiteral("*#5*0##")});
        frmCmdBlockAddManual manual;
        manual.txtOPEN->setText(QStringLiteral("*1*1*12##"));
        frmCmdBlockAddWizard wizard;
        pick(wizard.cmbCHI, 1);
        pick(wizard.cmbLivello, 4);
        pick(wizard.cmbDOVE, 11);
        // The editor holds three rows, the manual dialog a valid command and the wizard a level-4
        // choice, so each picture shows filled content.
        const std::pair<QWidget *, const char *> windows[] = {
            {&editor, "list-editor.png"}, {&manual, "manual-entry.png"}, {&wizard, "guided-entry.png"}};
        for (const auto &[window, name] : windows) {
            window->show();
            // Waiting for exposure ensures the window is drawn before grab captures it.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QPixmap picture = window->grab();
            QVERIFY(!picture.isNull());
            if (!folder.isEmpty())
                QVERIFY(picture.save(folder + QLatin1Char('/') + QLatin1String(name)));
            // Hiding each window before the next keeps only one shown at a time.
            window->hide();
        }
    }
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestOpenCommandDialogs)
#include "tst_opencommanddialogs.moc"
