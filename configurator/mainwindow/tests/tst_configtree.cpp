/*
 * Checks the configuration tree and the page grid once a project is open. OpenProject loads the
 * fixture conf.xml as gProjectXml, then builds pages and tree through PrjMngHooks and runs the
 * full validity check as an open does. The tests then look at entry order and labels, red bold
 * marks for bad names, renames through the grid, tree clicks that check one page and show error
 * tips, and the UTF-16 CSV print with its failure paths. The constructor sets the globals
 * gProjectXml, gConfigurator, gCurrentNode and the frmMain singleton, and the destructor releases
 * them, so only one OpenProject may live at a time.
 */
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Globals.h"
#include "configurator/core/ITreeNode.h"
#include "configurator/core/Log.h"
#include "configurator/core/NodeTypeClass.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/PageEvents.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItemModel.h"
#include "platform/ui/PropertyView.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Twenty-one characters, one past the 20-character name limit: the whole string is a bad name,
// while left(20) is a good one.
const QString kTwentyOne = QStringLiteral("abcdefghijklmnopqrstu");

// An opened project: the fixture document as gProjectXml, the tree built and checked as an open
// builds it.
struct OpenProject
{
    // Declared first: it is built before the constructor body writes ProgramIni::path(), and
    // destroyed only after the destructor body has released the globals.
    TestSupport::TempHome home;

    explicit OpenProject(const QString &name)
    {
        // The program ini gets a CRC line with the BuiltinSecrets marker, in CRLF lines, before
        // any code that reads ProgramIni::path() runs.
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        TestSupport::writeFile(ProgramIni::path(), "[GENERALE]\r\nCRC=" + marker + "\r\n");
        gProjectXml = std::make_shared<HarvekXMLManager>();
        // qFatal ends the whole run and not just one test, because every later step needs the
        // document.
        if (!gProjectXml->loadXMLFile(QStringLiteral(KV_TEST_DATA "/conf.xml")))
            qFatal("fixture not loaded");
        // Set after the load so it replaces the fixture's stored name; the root entry and the
        // header row show this name.
        gProjectXml->setProjectName(name);
        registerMainWindowAccess();
        frmMain::instance().show();
        // Same order as an open. initNodes fills gConfigurator with pages and buildTreeView needs
        // them. recalculatePrjValidity marks the entries and sets the icon. Clearing the modified
        // flag last means each test starts unmodified.
        const PrjMngHooks::Hooks &h = PrjMngHooks::hooks();
        h.initNodes();
        h.buildTreeView();
        h.recalculatePrjValidity(PrjMngHooks::mainWindow());
        clearPrjModified();
    }
    ~OpenProject()
    {
        // gCurrentNode points at a page that gConfigurator owns, so it is nulled before the model
        // goes. gLogEnabled is switched off because printFailures switches it on.
        gCurrentNode = nullptr;
        gConfigurator.reset();
        gProjectXml.reset();
        frmMain::unload();
        gLogEnabled = false;
    }

    frmMain &w() { return frmMain::instance(); }
    QTreeWidget *tree() { return w().TreeViewMain; }
    PropertiesList *grid() { return w().PRP1; }
    // Assumes the model built by initNodes is a KV510.
    KV510 &model() { return static_cast<KV510 &>(*gConfigurator); }

    // Walks every level in pre-order and matches the node key kept in column 0's UserRole. It
    // returns nullptr when no entry has that key, so mark and clickEntry must get keys that exist.
    QTreeWidgetItem *entry(const QString &key)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        }
        return nullptr;
    }
    // "red bold", "black regular" or something else.
    QString mark(const QString &key)
    {
        QTreeWidgetItem *e = entry(key);
        const QColor c = e->foreground(0).color();
        const bool bold = e->font(0).bold();
        if (c == QColor(Qt::red) && bold)
            return QStringLiteral("red bold");
        if (c == QColor(Qt::black) && !bold)
            return QStringLiteral("black regular");
        return QStringLiteral("mixed");
    }
    void clickEntry(const QString &key)
    {
        QTreeWidgetItem *e = entry(key);
        // Clicks the centre of the entry's rectangle, so the entry must be visible;
        // elevenEntriesInOrder checks that the parents are expanded.
        const QRect r = tree()->visualItemRect(e);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Each key is prefixed only with its direct parent's key. For example, ethernet_node under
// netconnection_node gives "netconnection_node/ethernet_node", while the top-level root keeps its
// bare key. The keys are joined with spaces in pre-order.
QString preOrder(QTreeWidget *tree)
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString k = (*it)->data(0, Qt::UserRole).toString();
        if ((*it)->parent())
            k = (*it)->parent()->data(0, Qt::UserRole).toString() + QLatin1Char('/') + k;
        keys << k;
    }
    return keys.join(QLatin1Char(' '));
}

} // namespace

class TestConfigTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Resources are looked up under the build's bin folder. In test mode message boxes do not
        // block: they are recorded in MsgBox::shown() and answered from the queue.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        MsgBox::setTestMode(true);
    }
    // Emptied before every test, so the counts of shown boxes start at zero.
    void init() { MsgBox::clearShown(); }

    // The eleven entries under their parents, in the collection's order, the root on show.
    void elevenEntriesInOrder()
    {
        OpenProject p(QStringLiteral("Villa"));
        QCOMPARE(p.tree()->topLevelItemCount(), 1);
        QCOMPARE(preOrder(p.tree()),
                 QStringLiteral(
                     "root_node root_node/netconnection_node netconnection_node/ethernet_node "
                     "root_node/generalparams_node generalparams_node/clock_node root_node/security_node "
                     "security_node/authentication_node security_node/ipenable_node "
                     "security_node/commandblock_node root_node/scenarioconf_node "
                     "root_node/plantconf_base_node"));
        QStringList labels;
        for (QTreeWidgetItemIterator it(p.tree()); *it; ++it) {
            labels << (*it)->text(0);
            // Every entry has an icon, and every entry that has children is expanded.
            QVERIFY(!(*it)->icon(0).isNull());
            QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
        }
        QCOMPARE(labels, (QStringList{"Villa", "Connessioni di rete", "Ethernet", "Parametri generali",
                                      "Orologio", "Sicurezza", "Autenticazioni",
                                      "Abilitazione indirizzi IP (1)", "Blocco comandi da remoto",
                                      "Configuratore scenari", "Configurazione impianto"}));
        // Page i of the model has the name in row i of KV510::nodeTable, so the page order is the
        // table order.
        for (int i = 0; i < p.model().pageCount(); ++i)
            QCOMPARE(p.model().pageAt(i)->getNodeAttributes().name(),
                     QString::fromLatin1(KV510::nodeTable().at(size_t(i)).name));
        // The root entry selected and its page in the grid, header first.
        QCOMPARE(p.tree()->currentItem(), p.entry(QStringLiteral("root_node")));
        QCOMPARE(gCurrentNode, p.model().pageAt(0));
        // Six rows on the root page. Row 0 is a header with the project name in foreColor 255, the
        // same value a failing row gets in treeClickMarksRowsAndTips.
        QCOMPARE(p.grid()->itemCount(), 6);
        QCOMPARE(p.grid()->itemAt(0)->kind(), PropertyKind::Header);
        QCOMPARE(p.grid()->itemAt(0)->caption(), QStringLiteral("Villa"));
        QCOMPARE(p.grid()->itemAt(0)->foreColor(), 255);
        // Header rows 0 and 2 span both columns; row 1 is a plain caption and value row.
        QCOMPARE(p.grid()->view()->columnSpan(0, 0), 2); // headings run across both columns
        QCOMPARE(p.grid()->view()->columnSpan(1, 0), 1);
        QCOMPARE(p.grid()->view()->columnSpan(2, 0), 2);
        // No device has been read, so the firmware row shows the placeholder text.
        QCOMPARE(p.grid()->item(QStringLiteral("fwversion"))->displayText(),
                 QStringLiteral("- non rilevata -"));
        QVERIFY(p.model().getPrjValidity());
        QCOMPARE(p.w().validityPicture(), QStringLiteral("enabled.ico"));
        QVERIFY(p.tree()->isVisible() && p.grid()->isVisible());

        // A second project replaces every entry; an unknown node name is an error.
        ITreeNode *oldRoot = p.model().pageAt(0);
        // A second initNodes and buildTreeView with no reset in between: the pages are new objects
        // and the tree is cleared rather than added to, so it still has 11 entries.
        PrjMngHooks::hooks().initNodes();
        PrjMngHooks::hooks().buildTreeView();
        QCOMPARE(p.model().pageCount(), 11);
        QVERIFY(p.model().pageAt(0) != oldRoot);
        QCOMPARE(QTreeWidgetItemIterator(p.tree()).operator*()->data(0, Qt::UserRole).toString(),
                 QStringLiteral("root_node"));
        int count = 0;
        for (QTreeWidgetItemIterator it(p.tree()); *it; ++it)
            ++count;
        QCOMPARE(count, 11);
        // A name that is not in the node table throws AppError rather than returning null.
        QVERIFY_THROWS_EXCEPTION(AppError, p.model().getClassFromNodeName(QStringLiteral("web_node")));
    }

    void projectNameMarks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rootText");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("validity");
        // An empty name shows a fixed text on the root and still fails. Twenty-one characters and
        // a colon fail, twenty characters pass. Accented letters pass because only the listed
        // characters are forbidden.
        QTest::newRow("empty shows the fixed text") << ""
                                                    << "Hestor"
                                                    << "red bold"
                                                    << "Cancel.ico";
        QTest::newRow("21 characters") << kTwentyOne << kTwentyOne << "red bold"
                                       << "Cancel.ico";
        QTest::newRow("20 characters") << kTwentyOne.left(20) << kTwentyOne.left(20) << "black regular"
                                       << "enabled.ico";
        QTest::newRow("a colon") << "Villa:Rossi"
                                 << "Villa:Rossi"
                                 << "red bold"
                                 << "Cancel.ico";
        QTest::newRow("accented") << "Villa Rossi - città"
                                  << "Villa Rossi - città"
                                  << "black regular"
                                  << "enabled.ico";
    }
    void projectNameMarks()
    {
        QFETCH(QString, name);
        QFETCH(QString, rootText);
        QFETCH(QString, mark);
        QFETCH(QString, validity);
        OpenProject p(name);
        // The root entry's text and the grid header caption both follow the name.
        QCOMPARE(p.entry(QStringLiteral("root_node"))->text(0), rootText);
        QCOMPARE(p.grid()->itemAt(0)->caption(), rootText);
        QCOMPARE(p.mark(QStringLiteral("root_node")), mark);
        QCOMPARE(p.w().validityPicture(), validity);
        // getPrjValidity agrees with the icon: true exactly when it is enabled.ico.
        QCOMPARE(p.model().getPrjValidity(), validity == QLatin1String("enabled.ico"));
        // Folder entries stay black and regular even when the root fails, so a mark does not
        // spread to other entries.
        for (const char *folder :
             {"netconnection_node", "generalparams_node", "security_node", "ethernet_node"})
            QCOMPARE(p.mark(QString::fromLatin1(folder)), QStringLiteral("black regular"));
        // The full check does not mark rows: the name row is not red until the page is checked
        // on its own.
        QCOMPARE(p.grid()->item(QStringLiteral("prjname"))->foreColor(), 0);
    }

    // A rename through the grid fixes the tree mark and the validity icon; a bad one is refused.
    void renameThroughTheGrid()
    {
        // Starts with a bad name, so the later good rename shows the mark and the icon being
        // cleared.
        OpenProject p(kTwentyOne);
        QCOMPARE(p.mark(QStringLiteral("root_node")), QStringLiteral("red bold"));
        auto row = p.grid()->item(QStringLiteral("prjname"));

        // '*' is a forbidden character. editItem goes through the same path as a user's edit.
        p.grid()->editItem(row.get(), QStringLiteral("bad*name"));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // The exact text, with CRLF breaks and the double space before the character list.
        QCOMPARE(
            MsgBox::shown().at(0).text,
            QStringLiteral("Nome di file di progetto non valido\r\nIl nome non può contenere i seguenti  "
                           "caratteri:\\ / : * \" < > | \r\nLa lunghezza massima del nome deve essere di 20 "
                           "caratteri."));
        QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Errore"));
        QCOMPARE(MsgBox::shown().at(0).icon, MsgBox::Icon::Critical);
        // A refused edit changes nothing: the row value, the project name and the modified flag
        // keep their earlier state.
        QCOMPARE(row->value().toString(), kTwentyOne);
        QCOMPARE(gProjectXml->getProjectName(), kTwentyOne);
        QVERIFY(!isPrjModified());

        // A good rename updates the document, the root text, the header caption, the mark and the
        // icon, and sets the modified flag.
        p.grid()->editItem(row.get(), QStringLiteral("Casa Bianchi"));
        QCOMPARE(row->value().toString(), QStringLiteral("Casa Bianchi"));
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("Casa Bianchi"));
        QCOMPARE(p.entry(QStringLiteral("root_node"))->text(0), QStringLiteral("Casa Bianchi"));
        QCOMPARE(p.grid()->itemAt(0)->caption(), QStringLiteral("Casa Bianchi"));
        QCOMPARE(p.mark(QStringLiteral("root_node")), QStringLiteral("black regular"));
        QCOMPARE(p.w().validityPicture(), QStringLiteral("enabled.ico"));
        QVERIFY(p.model().getPrjValidity());
        QVERIFY(isPrjModified());
        // The page events report no edit in progress, so later edits are not held back.
        QVERIFY(!p.w().pageEvents->editBusy());
        // Later drawings of the page keep the new name.
        p.model().pageAt(0)->drawNode();
        QCOMPARE(p.grid()->itemAt(0)->caption(), QStringLiteral("Casa Bianchi"));
    }

    // A tree click draws the page and checks it alone, marking its failing rows; pointing at
    // and clicking a failing row shows and toggles its error text.
    void treeClickMarksRowsAndTips()
    {
        // An empty name, so the root page fails when it is checked on its own.
        OpenProject p{QString()};
        // In pre-order security_node is index 5: root 0, netconnection 1, ethernet 2,
        // generalparams 3, clock 4, security 5. Its page has only its header row.
        p.clickEntry(QStringLiteral("security_node"));
        QCOMPARE(gCurrentNode, p.model().pageAt(5));
        QCOMPARE(p.grid()->itemCount(), 1);
        QCOMPARE(p.grid()->itemAt(0)->caption(), QStringLiteral("Sicurezza"));
        p.clickEntry(QStringLiteral("root_node"));
        QCOMPARE(gCurrentNode, p.model().pageAt(0));
        // A click checks the clicked page on its own. Unlike the full check in projectNameMarks,
        // which left the row at 0, this marks prjname with 255 and an error text.
        auto row = p.grid()->item(QStringLiteral("prjname"));
        QCOMPARE(row->foreColor(), 255);
        QVERIFY(row->errorText().startsWith(QStringLiteral("Nome di file di progetto non valido\r\n")));
        QCOMPARE(p.mark(QStringLiteral("root_node")), QStringLiteral("red bold"));
        QVERIFY(!p.model().getPrjValidity());

        PropertyView *view = p.grid()->view();
        // The row's place in the grid model gives the view index, and the pointer goes to the
        // centre of its column 0.
        const int r = p.grid()->model()->rowOf(row.get());
        const QPoint at = view->visualRect(p.grid()->model()->index(r, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        // QTRY polls, because the tip appears only after the hover event is handled.
        QTRY_VERIFY(!p.w().frameTip->isHidden());
        QCOMPARE(p.w().lblMsg->text(), row->errorText());
        // While the tip is shown a click hides it; the next click on the same row shows it again.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); // shown: the click closes it
        QVERIFY(p.w().frameTip->isHidden());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!p.w().frameTip->isHidden());
    }

    void printFile()
    {
        OpenProject p(QStringLiteral("Villa"));
        // Content longer than the new file, so any leftover tail would show up in the exact
        // comparison below: the print must replace the old file, not write over its start.
        const QString path = p.home.file(QStringLiteral("conf_Villa.csv"));
        QVERIFY(
            TestSupport::writeFile(path, "older and longer content than the new file will have, quite long"));
        QVERIFY(p.model().scanPrjForCsv(path));
        const QByteArray bytes = TestSupport::readFile(path);
        // The UTF-16LE byte order mark FF FE.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QString ipRows = QStringLiteral("\"\";\"Abilitazione indirizzi IP\";\"\";\"\";\"\";");
        for (int n = 1; n <= 10; ++n)
            ipRows += QStringLiteral("\r\n\"\";\"\";\"Range %1\";\"\";\"\";\r\n"
                                     "\"\";\"\";\"\";\"Abilitazione range\";\"%2\";\r\n"
                                     "\"\";\"\";\"\";\"Range indirizzi IP\";\"%3\";")
                          .arg(n)
                          .arg(n == 1 ? QStringLiteral("Abilitato") : QStringLiteral("Disabilitato"),
                               n == 1 ? QStringLiteral("10.0.0.1-10.0.0.99") : QString());
        // Five quoted fields separated by semicolons. The level shows in which field holds the
        // text: section in the first, entry in the second, row in the third, sub-row in the fourth
        // with its value in the fifth.
        const QString rows = QStringLiteral("\"Connessioni di rete\";\"\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"Ethernet\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"IP gateway\";\"10.0.0.35\";\"\";\r\n"
                                            "\"\";\"\";\"Subnet mask\";\"255.255.255.0\";\"\";\r\n"
                                            "\"\";\"\";\"IP router\";\"10.0.0.1\";\"\";\r\n"
                                            "\"\";\"\";\"DNS primario\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"DNS secondario\";\"\";\"\";\"\";\r\n"
                                            "\"Parametri generali\";\"\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"Orologio\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"Fuso orario\";\"GMT 0\";\"\";\r\n"
                                            "\"\";\"\";\"Imposta orologio\";\"Slave\";\"\";\r\n"
                                            "\"\";\"\";\"Frequenza aggiornamento\";\"\";\"\";\r\n"
                                            "\"Sicurezza\";\"\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"Autenticazioni\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"Password OPEN\";\"12345\";\"\";\r\n") +
                             ipRows + QStringLiteral("\r\n"
                                            "\"\";\"Blocco comandi da remoto\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                            "\"\";\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\r\n"
                                            "\"\";\"\";\"Attuatore di segnalazione\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                            "\"\";\"\";\"\";\"Indirizzo\";\"\";\r\n"
                                            "\"\";\"\";\"Blocco comandi OPEN\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                            "\"\";\"\";\"\";\"Comandi OPEN\";\r\n"
                                            "\"Configurazione impianto\";\"\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"Interfacce\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"Interfaccia 1\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Indirizzo\";\"Indirizzo: 01 - Livello: montante privato\";\r\n"
                                            "\"\";\"\";\"Interfaccia 2\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Indirizzo\";\"Indirizzo: 02 - Livello: montante privato\";\r\n"
                                            "\"\";\"Attuatori\";\"\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"Attuatore 1\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Indirizzo\";\"Indirizzo: 12 - Livello: montante privato\";\r\n"
                                            "\"\";\"\";\"\";\"PUL\";\"Abilitato\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 1\";\"Gruppo 1\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 2\";\"Gruppo 3\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 3\";\"Nessuno\";\r\n"
                                            "\"\";\"\";\"\";\"Dimmer\";\"Disabilitato\";\r\n"
                                            "\"\";\"\";\"Attuatore 2\";\"\";\"\";\r\n"
                                            "\"\";\"\";\"\";\"Indirizzo\";\"Indirizzo: 34 - Livello: bus locale - Ind Interfaccia: 01\";\r\n"
                                            "\"\";\"\";\"\";\"PUL\";\"Disabilitato\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 1\";\"Gruppo 2\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 2\";\"Nessuno\";\r\n"
                                            "\"\";\"\";\"\";\"Gruppo 3\";\"Nessuno\";\r\n"
                                            "\"\";\"\";\"\";\"Dimmer\";\"Disabilitato\";\r\n"
                                            // the plant page's rows end with an empty line
                                            "\r\n");
        // rows holds no U+FEFF, so the leading FF FE is dropped when Ansi::fromUtf16Le decodes the
        // bytes.
        QCOMPARE(Ansi::fromUtf16Le(bytes), rows);
        // Runs only where iconv is installed, as a second decoder. Its UTF-8 output keeps the mark
        // as EF BB BF.
        if (TestSupport::hasTool(QStringLiteral("iconv"))) {
            const auto r = TestSupport::runTool(QStringLiteral("iconv"),
                                                {QStringLiteral("-f"), QStringLiteral("UTF-16LE"),
                                                 QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, QByteArray("\xEF\xBB\xBF") + rows.toUtf8()); // the mark comes through
        }
    }

    // A print that cannot be written reports false, logs why and leaves no wait window; a print
    // cut short keeps the file that was there.
    void printFailures()
    {
        OpenProject p(QStringLiteral("Villa"));
        // Logging on, so the failure writes its line to the day's log.
        gLogEnabled = true; // the log line of the failure
        // An ordinary file used as a folder in the target path, so the CSV cannot be created.
        const QString blocker = p.home.file(QStringLiteral("plain-file"));
        QVERIFY(TestSupport::writeFile(blocker, "x"));
        QVERIFY(!p.model().scanPrjForCsv(blocker + QStringLiteral("/conf_Villa.csv")));
        // After the failure no wait window text is left and the main window is enabled again.
        QVERIFY(waitWindowText().isEmpty());
        QVERIFY(p.w().isEnabled());
        const QString log = QString::fromUtf8(TestSupport::readFile(Log::pathFor(QDate::currentDate())));
        // The error line is there and the success line is not.
        QVERIFY(log.contains(QStringLiteral("[KV510][IConfigurator_scanPrjForCsv] prj error: ")));
        QVERIFY(!log.contains(QStringLiteral("[KV510][IConfigurator_scanPrjForCsv] end ok")));

        const QString path = p.home.file(QStringLiteral("conf_Villa.csv"));
        // 4096 bytes of 'k' as the file already on disk.
        const QByteArray before(4096, 'k');
        QVERIFY(TestSupport::writeFile(path, before));
        gLogEnabled = false; // the log would meet the size limit too
        {
            // While the limit is in scope, writes past 64 bytes fail, so the print fails part way
            // through; the limit ends before the file is read back.
            TestSupport::FileSizeLimit limit(64);
            QVERIFY(!p.model().scanPrjForCsv(path));
        }
        // The failed print left the earlier 4096 bytes exactly as they were.
        QCOMPARE(TestSupport::readFile(path), before);
        QVERIFY(waitWindowText().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestConfigTree)
#include "tst_configtree.moc"
