#include "configurator/core/CoreWindows.h"
#include "configurator/core/IconPaths.h"
#include "configurator/core/KeyedImageList.h"
#include "configurator/core/PageHeader.h"
#include "configurator/pages/Authentication.h"
#include "configurator/pages/Clock.h"
#include "configurator/pages/CommandBlock.h"
#include "configurator/pages/Ethernet.h"
#include "configurator/pages/GeneralParameters.h"
#include "configurator/pages/Hestor.h"
#include "configurator/pages/IPAddressEnable.h"
#include "configurator/pages/NetConnections.h"
#include "configurator/pages/ScenarioConfigurator.h"
#include "configurator/pages/Security.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// The controls of the main window the pages draw into, without the window.
struct Surface
{
    // The page tests check that every page's icon key is present in both lists right after the
    // page is constructed, before it draws.
    KeyedImageList images;
    KeyedImageList gridImages;
    QFrame tip;
    QLabel msg;
    PropertiesList grid;
    QTreeWidget tree;
    TestSupport::TempHome home;

    Surface()
    {
        // The lambda holds pointers into this object, so the destructor must clear the access
        // before the members are destroyed, or a later call would reach dead widgets.
        CoreWindows::setMainWindowAccess([this] {
            return CoreWindows::MainWindowControls{&images, &gridImages, &tip, &msg, &grid, &tree};
        });
        // This item carries the root page's node name; the rename test expects its text to become
        // an accepted name and to stay "old" when the name is refused.
        auto *root = new QTreeWidgetItem(&tree);
        root->setData(0, Qt::UserRole, QStringLiteral("root_node"));
        root->setText(0, QStringLiteral("old"));
        // rootPageRows expects the tip box to be hidden after the root page's check, so it starts
        // visible here.
        tip.show();
        // The "nome" element gives the root page its label and the value of its prjname row; the
        // rename test expects "Villa" back after a refused name.
        gProjectXml = std::make_shared<HarvekXMLManager>();
        gProjectXml->loadXML(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<configuratore>"
                           "<setup><generale><nome>Villa</nome></generale></setup>"
                           "</configuratore>"));
    }
    ~Surface()
    {
        CoreWindows::setMainWindowAccess({});
        // Later tests start without a document unless they build another Surface;
        // rootLabelWithoutName drops it itself to test the missing-document case.
        gProjectXml.reset();
    }
};

using Factory = std::function<TreePage *()>;

} // namespace

// Registering the factory type lets the data table carry it in a column and QFETCH read it back.
Q_DECLARE_METATYPE(Factory)

class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // MsgBox test mode is what lets the tests read the boxes a page raised through
        // MsgBox::shown().
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        MsgBox::setTestMode(true);
    }
    // Clearing before every test function means shown() counts only that test's boxes; rename
    // expects exactly 0 or 1.
    void init() { MsgBox::clearShown(); }

    void nodeRecords_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("csv");
        // A folder-style print row puts the label in the first of five quoted fields, each
        // followed by ';'. For example, "Sicurezza" gives "Sicurezza";"";"";"";""; with each field
        // in double quotes.
        const auto folderRow = [](const char *label) {
            return QStringLiteral("\"%1\";\"\";\"\";\"\";\"\";").arg(QString::fromUtf8(label));
        };
        // The root page counts as bare even though it draws several rows, so its print text is
        // compared exactly and must be empty.
        QTest::newRow("root") << Factory([] { return new Hestor; }) << "root_node"
                              << "Villa"
                              << "home"
                              << "";
        QTest::newRow("network") << Factory([] { return new NetConnections; }) << "netconnection_node"
                                 << "Connessioni di rete"
                                 << "netconn" << folderRow("Connessioni di rete");
        // Unlike the folder rows, this page's label sits in the second of the five fields.
        QTest::newRow("ethernet") << Factory([] { return new Ethernet; }) << "ethernet_node"
                                  << "Ethernet"
                                  << "ethernet"
                                  << "\"\";\"Ethernet\";\"\";\"\";\"\";";
        QTest::newRow("general") << Factory([] { return new GeneralParameters; }) << "generalparams_node"
                                 << "Parametri generali"
                                 << "generalparams" << folderRow("Parametri generali");
        QTest::newRow("clock") << Factory([] { return new Clock; }) << "clock_node"
                               << "Orologio"
                               << "clock"
                               << "\"\";\"Orologio\";\"\";\"\";\"\";";
        QTest::newRow("security") << Factory([] { return new Security; }) << "security_node"
                                  << "Sicurezza"
                                  << "security" << folderRow("Sicurezza");
        QTest::newRow("authentication") << Factory([] { return new Authentication; }) << "authentication_node"
                                        << "Autenticazioni"
                                        << "authentication"
                                        << "\"\";\"Autenticazioni\";\"\";\"\";\"\";";
        QTest::newRow("ip enabling") << Factory([] { return new IPAddressEnable; }) << "ipenable_node"
                                     << "Abilitazione indirizzi IP"
                                     << "ipenable"
                                     << "\"\";\"Abilitazione indirizzi IP\";\"\";\"\";\"\";";
        // The command-block page draws only its header here, so this text is compared in full.
        // Rows are joined with CR LF, and the last row has no trailing CR LF.
        QTest::newRow("command block") << Factory([] { return new CommandBlock; }) << "commandblock_node"
                                       << "Blocco comandi da remoto"
                                       << "commandblock"
                                       << "\"\";\"Blocco comandi da remoto\";\"\";\"\";\"\";\r\n"
                                          "\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\"\";\r\n"
                                          "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                          "\"\";\"\";\"\";\"Evento di attivazione/disattivazione\";\"\";\r\n"
                                          "\"\";\"\";\"Attuatore di segnalazione\";\"\";\"\";\r\n"
                                          "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                          "\"\";\"\";\"\";\"Indirizzo\";\"\";\r\n"
                                          "\"\";\"\";\"Blocco comandi OPEN\";\"\";\"\";\r\n"
                                          "\"\";\"\";\"\";\"Abilitazione\";\"Disabilitato\";\r\n"
                                          "\"\";\"\";\"\";\"Comandi OPEN\";";
        QTest::newRow("scenarios") << Factory([] { return new ScenarioConfigurator; }) << "scenarioconf_node"
                                   << "Configuratore scenari"
                                   << "scenarioconf"
                                   << "";
    }
    // Each page's node record, icon, bare header, check and print rows.
    void nodeRecords()
    {
        QFETCH(Factory, make);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, image);
        QFETCH(QString, csv);
        // The Surface comes first, because the page's constructor already reads the controls (the
        // icon lists are checked before drawNode) and the document.
        Surface s;
        std::unique_ptr<TreePage> page(make());
        QCOMPARE(page->getNodeAttributes().name(), name);
        QCOMPARE(page->getNodeAttributes().label(), label);
        QCOMPARE(page->getNodeAttributes().IMAGE(), image);
        QVERIFY(s.gridImages.contains(image));
        QVERIFY(s.images.contains(image));
        page->drawNode();
        // Every page draws at least its header row, at index 0.
        QVERIFY(s.grid.itemCount() >= 1);
        auto header = s.grid.itemAt(0);
        QCOMPARE(header->kind(), PropertyKind::Header);
        // The authentication page adds its heading to the label.
        QVERIFY(header->caption() == label || header->caption().startsWith(label + QStringLiteral(" - ")));
        QCOMPARE(header->image(), image);
        // 255 is the foreground value every header is expected to carry.
        QCOMPARE(header->foreColor(), 255);
        QVERIFY(header->description().isEmpty());
        // Pages with rows of their own are tested in their own files: here their print rows
        // begin with the page row.
        const bool bare = s.grid.itemCount() == 1 || name == QLatin1String("root_node");
        // None of these pages shows grid tabs; only pages tested in their own files have rows of
        // their own.
        QCOMPARE(s.grid.pagesVisible(), false);
        if (!bare) {
            const QString rows = page->getCSVString();
            // An empty expected text means no print rows at all. Otherwise only the prefix is
            // checked, because the remaining rows belong to each page's own tests.
            QVERIFY(csv.isEmpty() ? rows.isEmpty() : rows.startsWith(csv));
            return;
        }
        QVERIFY(!s.grid.toolbarVisible());
        QCOMPARE(page->getCSVString(), csv);
        if (name != QLatin1String("root_node")) {
            // With showErrors set, the check passes on a fresh project. Except for the
            // command-block page, it must not add rows to the grid.
            QVERIFY(page->doCrossChecks(true));
            // The command-block page's rows are checked in tst_commandblock.
            if (name != QLatin1String("commandblock_node"))
                QCOMPARE(s.grid.itemCount(), 1);
        }
    }

    void pageHeaderTooltip()
    {
        Surface s;
        // A row drawn beforehand is gone afterwards, so drawPageHeader clears the grid before it
        // writes the header. Its third argument becomes the header's description, and the icon
        // name becomes its key.
        s.grid.addItem(QStringLiteral("x"), QStringLiteral("X"), PropertyKind::Text);
        drawPageHeader(QStringLiteral("Cap"), QStringLiteral("home"), QStringLiteral("Tip"));
        QCOMPARE(s.grid.itemCount(), 1);
        QCOMPARE(s.grid.itemAt(0)->description(), QStringLiteral("Tip"));
        QCOMPARE(s.grid.itemAt(0)->key(), QStringLiteral("home"));
    }

    void rootPageRows()
    {
        Surface s;
        // The version is set only around drawNode and then reset so that later tests see none. The
        // fwversion row keeps the value it read while drawing.
        setFirmwareVersionFw(QStringLiteral("2.1.7"));
        Hestor page;
        page.drawNode();
        setFirmwareVersionFw(QString());
        // The header plus the five keyed rows below; the loop offsets by one to skip the header.
        QCOMPARE(s.grid.itemCount(), 6);
        const QStringList keys{"prjname", "deviceInfos", "fwversion", "picversion", "platform"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(s.grid.itemAt(i + 1)->key(), keys.at(i));
        auto name = s.grid.item(QStringLiteral("prjname"));
        QVERIFY(name->isEditable());
        QCOMPARE(name->value().toString(), QStringLiteral("Villa"));
        QCOMPARE(name->caption(), QStringLiteral("Nome progetto"));
        QCOMPARE(s.grid.item(QStringLiteral("deviceInfos"))->kind(), PropertyKind::Heading);
        QCOMPARE(s.grid.item(QStringLiteral("fwversion"))->displayText(), QStringLiteral("2.1.7"));
        // With no PIC version known, the row shows this placeholder text.
        QCOMPARE(s.grid.item(QStringLiteral("picversion"))->displayText(),
                 QStringLiteral("- non rilevata -"));
        for (const char *key : {"fwversion", "picversion", "platform"})
            QVERIFY(!s.grid.item(QString::fromLatin1(key))->isEditable());
        QVERIFY(page.doCrossChecks(true));
        // The tip box was shown by Surface, so this checks that doCrossChecks hides it.
        QVERIFY(s.tip.isHidden()); // the check closes the tip box
    }

    void rootLabelWithoutName_data()
    {
        QTest::addColumn<bool>("document");
        QTest::newRow("empty name") << true;
        QTest::newRow("no document") << false;
    }
    void rootLabelWithoutName()
    {
        QFETCH(bool, document);
        Surface s;
        // The two ways to have no project name are an empty name in a document and no document at
        // all. Both fall back to the label "Hestor".
        if (document)
            gProjectXml->setProjectName(QString());
        else
            gProjectXml.reset();
        Hestor page;
        QCOMPARE(page.getNodeAttributes().label(), QStringLiteral("Hestor"));
        page.drawNode();
        QCOMPARE(s.grid.itemAt(0)->caption(), QStringLiteral("Hestor"));
        // The check fails in both cases, but only showErrors set to true marks the prjname row
        // (foreColor 255) and gives it the page's bad-name text.
        QVERIFY(!page.doCrossChecks(false));
        QCOMPARE(s.grid.item(QStringLiteral("prjname"))->foreColor(), 0); // not marked without show
        QVERIFY(!page.doCrossChecks(true));
        QCOMPARE(s.grid.item(QStringLiteral("prjname"))->foreColor(), 255);
        QCOMPARE(s.grid.item(QStringLiteral("prjname"))->errorText(), Hestor::badNameText());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // The accepted names are 1 to 20 characters long. Anything empty, 21 characters long, or
        // containing ':', '*' or '/' is refused.
        QTest::newRow("20 characters") << "abcdefghijklmnopqrst" << true;
        QTest::newRow("one character") << "A" << true;
        QTest::newRow("21 characters") << "abcdefghijklmnopqrstu" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("colon") << "Villa:1" << false;
        QTest::newRow("asterisk") << "Villa*" << false;
        QTest::newRow("slash") << "a/b" << false;
    }
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        Surface s;
        Hestor page;
        page.drawNode();
        auto row = s.grid.item(QStringLiteral("prjname"));
        QVariant value = name;
        bool cancel = false;
        bool recheck = true;
        // The value and flags are passed by reference, as the grid does. A refusal sets cancel,
        // and recheck is expected to stay true either way.
        page.afterEdit(row.get(), value, QVariant(), cancel, recheck);
        QCOMPARE(cancel, !accepted);
        QVERIFY(recheck);
        // On refusal the document, the node label and the header caption keep "Villa", and the
        // tree item keeps the "old" text it got from Surface.
        const QString expected = accepted ? name : QStringLiteral("Villa");
        QCOMPARE(gProjectXml->getProjectName(), expected);
        QCOMPARE(page.getNodeAttributes().label(), expected);
        QCOMPARE(s.grid.itemAt(0)->caption(), expected);
        QCOMPARE(s.tree.topLevelItem(0)->text(0), accepted ? name : QStringLiteral("old"));
        // A refusal raises exactly one error box with the page's bad-name text; an accepted name
        // raises none.
        QCOMPARE(MsgBox::shown().size(), size_t(accepted ? 0 : 1));
        if (!accepted) {
            QCOMPARE(MsgBox::shown().at(0).text, Hestor::badNameText());
            QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Errore"));
        }
        // Other rows of the page are not the page's to store.
        QVariant other = QStringLiteral("x");
        cancel = false;
        // afterEdit on a read-only row such as fwversion leaves cancel false, so that edit is not
        // refused.
        page.afterEdit(s.grid.item(QStringLiteral("fwversion")).get(), other, QVariant(), cancel, recheck);
        QVERIFY(!cancel);
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
