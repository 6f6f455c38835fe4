/*
 * Exercises the Ethernet, Clock, Authentication, scenario launcher and IP-address enabling pages
 * without a main window. Each test builds a Surface, which hands bare controls to CoreWindows and
 * loads the new-project template into gProjectXml. It then makes a page, fills the property grid
 * with drawNode, and drives afterEdit, customEdit, toolClick, doCrossChecks and getCSVString.
 * Modal dialogs are operated by whenShown, which queues an action that runs inside the dialog's
 * own modal loop. Message boxes run in MsgBox's test mode: they are answered from a queue and
 * recorded. Results are read back from the grid items, the tree entry, the tip frame and the saved
 * XML, queried with xmllint.
 */
#include "configurator/core/CoreWindows.h"
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/IconPaths.h"
#include "configurator/core/KeyedImageList.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/pages/Authentication.h"
#include "configurator/pages/Clock.h"
#include "configurator/pages/Ethernet.h"
#include "configurator/pages/IPAddressEnable.h"
#include "configurator/pages/ScenarioConfigurator.h"
#include "configurator/pages/frmIPAddress.h"
#include "configurator/pages/frmIPAddressRange.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// The controls of the main window the pages draw into, without the window, and a project made
// from the template of new projects.
struct Surface
{
    // The six controls are handed out by address through the access callback, so they must stay
    // where they are for the Surface's lifetime; every test only builds a Surface as a local.
    KeyedImageList images;
    KeyedImageList gridImages;
    QFrame tip;
    QLabel msg;
    PropertiesList grid;
    QTreeWidget tree;
    // Temporary home; xpath saves conf.xml here before querying it.
    TestSupport::TempHome home;

    Surface()
    {
        // The lambda captures this, so the destructor has to clear the access before the controls
        // are destroyed.
        CoreWindows::setMainWindowAccess([this] {
            return CoreWindows::MainWindowControls{&images, &gridImages, &tip, &msg, &grid, &tree};
        });
        // The two entries carry the node names in UserRole. IPAddressEnable rewrites the text of
        // entry 1 with its range count, so the starting text "old" shows whether the page touched
        // it.
        for (const char *name : {"root_node", "ipenable_node"}) {
            auto *entry = new QTreeWidgetItem(&tree);
            entry->setData(0, Qt::UserRole, QString::fromLatin1(name));
            entry->setText(0, QStringLiteral("old"));
        }
        gProjectXml = std::make_shared<HarvekXMLManager>();
        // On failure QVERIFY records it and returns from the constructor, skipping the flag reset;
        // KV_SOURCE_DIR must expand to a string literal for the concatenation.
        QVERIFY(gProjectXml->loadXMLFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml")));
        // Clearing after the load gives each test a clean modified flag, which ipEnableRows and
        // ipEnableIncompleteRange assert on.
        clearPrjModified();
    }
    ~Surface()
    {
        // The body runs before the members are destroyed, so no page can reach the controls
        // through the captured pointer afterwards.
        CoreWindows::setMainWindowAccess({});
        // Dropping the document and the flag keeps one test's edits from leaking into the next.
        gProjectXml.reset();
        clearPrjModified();
    }

    // Shorthand for the grid lookup by key, taking a Latin-1 literal.
    std::shared_ptr<PropertyItem> item(const char *key) const { return grid.item(QString::fromLatin1(key)); }
    // Entry 1 is the ipenable_node entry added in the constructor.
    QTreeWidgetItem *ipEntry() const { return tree.topLevelItem(1); }

    // The saved document queried with xmllint, as another program reading the project would.
    QString xpath(const QString &expression) const
    {
        // The document is saved on each call, so the query sees it as it stands after the page's
        // edits.
        const QString path = home.file(QStringLiteral("conf.xml"));
        // A failed save returns a marker that matches no expected value, so the comparison fails
        // with a readable text.
        if (!gProjectXml->saveToFile(path))
            return QStringLiteral("<not saved>");
        // With a string(...) expression, xmllint prints the element's text, or nothing when the
        // element is empty or missing; only standard output is used.
        const auto r =
            TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, path});
        QString out = QString::fromUtf8(r.out);
        // A single trailing newline, if present, is dropped so the text compares equal to the
        // expected value.
        if (out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        return out;
    }
};

// Runs the action on the modal dialog of the class once the page's modal loop has shown it.
template <class Dialog> void whenShown(std::function<void(Dialog &)> action)
{
    // A zero timer fires at the next event processing, which happens inside the modal loop the
    // page starts. whenShown must therefore be called before the call that opens the dialog, and
    // the action runs while that call is still blocked.
    QTimer::singleShot(0, [action] {
        // The active modal widget is tried first. If it is not of this class, the last visible
        // top-level widget of the class is used.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<Dialog *>(w); d && d->isVisible())
                    dialog = d;
        }
        // When no dialog is found the action is skipped, and the variables the test captured keep
        // their starting values.
        if (dialog)
            action(*dialog);
    });
}

void fill(QLineEdit *const *fields, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        fields[i]->setText(values.at(i));
}

// Joins with CR LF and adds nothing after the last line, matching what getCSVString returns.
QString rows(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Qt Test class: each private slot is a test, each *_data slot supplies the rows of the test with
// the same name, and initTestCase and init run once and before every row respectively.
class TestNetPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        // In test mode a message box does not block; it takes its answer from the queue filled by
        // queueAnswer and is recorded in shown().
        MsgBox::setTestMode(true);
    }
    // Clears the recorded boxes before each row, so shown() counts only that row's boxes.
    void init() { MsgBox::clearShown(); }

    // ---- Ethernet ---------------------------------------------------------------------------

    void ethernetRows()
    {
        // The Surface comes before the page, so the page's constructor already finds the controls
        // and the template. The restore image in gridImages shows that the constructor registers
        // its grid images.
        Surface s;
        Ethernet page;
        QVERIFY(s.gridImages.contains(QStringLiteral("restore")));
        page.drawNode();
        // Six items: one at position 0, followed by the five address rows checked below, which
        // start at position 1.
        QCOMPARE(s.grid.itemCount(), 6);
        const QStringList keys{"addressip", "netmask", "router", "dnspri", "dnssec"};
        // The values come from the project template, where both DNS entries are empty.
        const QStringList values{"192.168.1.35", "255.255.255.0", "192.168.1.1", "", ""};
        for (int i = 0; i < keys.size(); ++i) {
            auto item = s.grid.itemAt(i + 1);
            QCOMPARE(item->key(), keys.at(i));
            QCOMPARE(item->kind(), PropertyKind::Custom);
            QCOMPARE(item->value().toString(), values.at(i));
        }
        QCOMPARE(s.item("addressip")->caption(), QStringLiteral("IP gateway"));
        QCOMPARE(s.item("addressip")->description(), QStringLiteral("Inserire l'indirizzo IP del gateway"));
        QVERIFY(s.grid.toolbarVisible());
        QVERIFY(!s.grid.pagesVisible());
        // The only tool is the reset button, drawn with the restore image.
        QCOMPARE(s.grid.toolCount(), 1);
        QCOMPARE(s.grid.tool(QStringLiteral("reset"))->image(), QStringLiteral("restore"));
        QCOMPARE(s.grid.tool(QStringLiteral("reset"))->text(),
                 QStringLiteral("Ripristina valori di default"));
        // The template values pass every check, so the tip stays hidden.
        QVERIFY(page.doCrossChecks(true));
        QVERIFY(s.tip.isHidden());
    }

    void ethernetChecks_data()
    {
        QTest::addColumn<QStringList>("values"); // address, netmask, router, dns1, dns2
        QTest::addColumn<QStringList>("marked"); // key=text of every marked item
        QTest::addColumn<QString>("tip");        // "" when valid
        // Each marked item carries its own error text. When several fields fail, the tip shows the
        // text of the last one to fail, as the rows "empty address and netmask" and "last failing
        // text wins" show.
        const QString subnet = QStringLiteral("IP gateway e IP Router non validi rispetto a Subnet Mask");
        const QString dns1 = QStringLiteral("Campo IP DNS primario non valido (non obbligatorio)");
        const QString dns2 = QStringLiteral("Campo IP DNS secondario non valido (non obbligatorio)");
        const QString address = QStringLiteral("Campo IP gateway non valido (obbligatorio)");
        const QString router = QStringLiteral("Campo IP router non valido (non obbligatorio)");
        const QString netmask = QStringLiteral("Campo Subnet mask non valido (obbligatorio)");
        QTest::newRow("router on another subnet")
            << QStringList{"192.168.1.35", "255.255.255.0", "192.168.2.1", "", ""}
            << QStringList{"addressip=" + subnet, "router=" + subnet} << subnet;
        QTest::newRow("same subnet") << QStringList{"192.168.1.35", "255.255.255.0", "192.168.1.1", "", ""}
                                     << QStringList{} << "";
        // An empty or all-blank router is not compared with the address, so no subnet error
        // appears.
        QTest::newRow("empty router skips the subnet")
            << QStringList{"10.0.0.1", "255.255.255.0", "", "", ""} << QStringList{} << "";
        QTest::newRow("blank router skips the subnet")
            << QStringList{"10.0.0.1", "255.255.255.0", "   ", "", ""} << QStringList{} << "";
        QTest::newRow("address 0.0.0.0 passes")
            << QStringList{"0.0.0.0", "255.255.255.0", "", "", ""} << QStringList{} << "";
        QTest::newRow("blank DNS passes")
            << QStringList{"192.168.1.35", "255.255.255.0", "", "  ", " "} << QStringList{} << "";
        QTest::newRow("bad primary DNS") << QStringList{"192.168.1.35", "255.255.255.0", "", "8.8.8", ""}
                                         << QStringList{"dnspri=" + dns1} << dns1;
        QTest::newRow("empty address and netmask")
            << QStringList{"", "", "", "", ""} << QStringList{"addressip=" + address, "netmask=" + netmask}
            << netmask;
        QTest::newRow("last failing text wins")
            << QStringList{"1.2.3", "255.255.255.0", "300.1.1.1", "", "x"}
            << QStringList{"addressip=" + address, "router=" + router, "dnssec=" + dns2} << dns2;
        QTest::newRow("mask 0 admits any router")
            << QStringList{"10.1.1.1", "0.0.0.0", "192.168.1.1", "", ""} << QStringList{} << "";
    }
    void ethernetChecks()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, marked);
        QFETCH(QString, tip);
        Surface s;
        Ethernet page;
        page.drawNode();
        const QStringList keys{"addressip", "netmask", "router", "dnspri", "dnssec"};
        // The values go into the grid items only, not the document, so the differing results prove
        // the checks read the grid.
        for (int i = 0; i < keys.size(); ++i)
            s.grid.item(keys.at(i))->setValue(values.at(i));
        // Showing the tip first proves that a valid check hides it.
        s.tip.show();
        QCOMPARE(page.doCrossChecks(true), tip.isEmpty());
        // For each key the expected text comes from its key=text entry, or is empty when the key
        // is not marked. Marked items are drawn in colour 255, all others in 0.
        for (const QString &key : keys) {
            QString expected;
            for (const QString &m : marked)
                if (m.startsWith(key + QLatin1Char('=')))
                    expected = m.mid(key.size() + 1);
            auto item = s.grid.item(key);
            QCOMPARE(item->errorText(), expected);
            QCOMPARE(item->foreColor(), expected.isEmpty() ? 0 : 255);
        }
        QCOMPARE(s.tip.isHidden(), tip.isEmpty());
        // The message label holds the tip text, which is empty when the page is valid.
        QCOMPARE(s.msg.text(), tip);
        // Without show the items are still marked, the tip is left alone.
        s.tip.hide();
        // The result is the same as with show, so the flag affects only the tip.
        QCOMPARE(page.doCrossChecks(false), tip.isEmpty());
        QVERIFY(s.tip.isHidden());
    }

    // Editing through the dialog: what is offered, what is stored.
    void ethernetEdit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action"); // ok:<a.b.c.d>, none, cancel
        QTest::addColumn<bool>("noneOffered");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("stored");
        // The leading zero typed in 010 is not stored: the value becomes 10.0.0.7.
        QTest::newRow("address ok") << "addressip"
                                    << "192.168.1.35"
                                    << "ok:010.0.0.7" << false << true << "10.0.0.7";
        // Address and netmask never offer the no-address button.
        QTest::newRow("netmask never none") << "netmask"
                                            << "255.255.255.0"
                                            << "ok:255.255.0.0" << false << true << "255.255.0.0";
        QTest::newRow("router none") << "router"
                                     << "192.168.1.1"
                                     << "none" << true << true << "";
        // An empty router opens with four empty fields and without the no-address button.
        QTest::newRow("empty router not offered none") << "router"
                                                       << ""
                                                       << "ok:192.168.1.2" << false << true << "192.168.1.2";
        QTest::newRow("dns none") << "dnspri"
                                  << "8.8.8.8"
                                  << "none" << true << true << "";
        // Escape closes the dialog without a change: customEdit returns false and the value stays.
        QTest::newRow("cancel") << "dnssec"
                                << "8.8.4.4"
                                << "cancel" << true << false << "8.8.4.4";
    }
    void ethernetEdit()
    {
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(bool, noneOffered);
        QFETCH(bool, changed);
        QFETCH(QString, stored);
        Surface s;
        Ethernet page;
        page.drawNode();
        auto item = s.grid.item(key);
        // Writing before into both the grid and the document makes them agree, so the xpath check
        // reflects only the dialog's outcome.
        item->setValue(before);
        page.updateXMLItem(item.get(), before);
        // Starts at the opposite of the expected answer, so the comparison fails if the dialog
        // never appeared.
        bool offered = !noneOffered;
        QStringList preset;
        // Registered before customEdit, so it runs inside the dialog's modal loop.
        whenShown<frmIPAddress>([&](frmIPAddress &d) {
            offered = d.noIPButton->isVisible();
            for (QLineEdit *f : d.ipText)
                preset.append(f->text());
            if (action.startsWith(QLatin1String("ok:"))) {
                fill(d.ipText, action.mid(3).split(QLatin1Char('.')));
                QTest::keyClick(d.ipText[3], Qt::Key_Return);
            } else if (action == QLatin1String("none")) {
                d.noIPButton->click();
            } else {
                QTest::keyClick(d.ipText[0], Qt::Key_Escape);
            }
        });
        QCOMPARE(page.customEdit(item.get()), changed);
        QCOMPARE(offered, noneOffered);
        // The dialog is preset from the current value. An empty value gives four empty fields,
        // which join as three dots.
        QCOMPARE(preset.join(QLatin1Char('.')), before.isEmpty() ? QStringLiteral("...") : before);
        QCOMPARE(item->value().toString(), stored);
        const QString xmlKey = key;
        // The element under setup/ethernet has the same name as the grid key.
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/setup/ethernet/%1)").arg(xmlKey)), stored);
    }

    void ethernetRestore_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("customAddress");
        QTest::addColumn<QStringList>("expected");
        // With yes and no DEFAULTS section, every field returns to its template value.
        QTest::newRow("no defaults section")
            << "yes" << false << QStringList{"192.168.1.35", "255.255.255.0", "192.168.1.1", "", ""};
        // DEFVALUEIPADDR replaces only the address default; the other fields still come from the
        // template.
        QTest::newRow("from the INI")
            << "yes" << true << QStringList{"10.0.0.2", "255.255.255.0", "192.168.1.1", "", ""};
        // Answering no leaves the values set below untouched.
        QTest::newRow("answer no") << "no" << true
                                   << QStringList{"1.1.1.1", "255.0.0.0", "", "9.9.9.9", "1.2.3.4"};
    }
    void ethernetRestore()
    {
        QFETCH(QString, answer);
        QFETCH(bool, customAddress);
        QFETCH(QStringList, expected);
        Surface s;
        // Written in every row, so the rows differ only in the DEFAULTS section.
        writeIni(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("DEBUG"),
                 QStringLiteral("FALSE"));
        if (customAddress)
            writeIni(ProgramIni::path(), QStringLiteral("DEFAULTS"), QStringLiteral("DEFVALUEIPADDR"),
                     QStringLiteral("10.0.0.2"));
        // These values differ from every default in the rows, so the result shows which fields
        // were restored.
        gProjectXml->setIPAddress(QStringLiteral("1.1.1.1"));
        gProjectXml->setNetmask(QStringLiteral("255.0.0.0"));
        gProjectXml->setIPRouter(QString());
        gProjectXml->setDNSpri(QStringLiteral("9.9.9.9"));
        gProjectXml->setDNSsec(QStringLiteral("1.2.3.4"));
        Ethernet page;
        page.drawNode();
        // Queued before the click, because the box takes its answer from the queue at the moment
        // it is shown.
        MsgBox::queueAnswer(answer == QLatin1String("yes") ? MsgBox::Answer::Yes : MsgBox::Answer::No);
        page.toolClick(s.grid.tool(QStringLiteral("reset")));
        // Exactly one Yes/No box appears, whatever the answer.
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().at(0).text,
                 QStringLiteral("Sei sicuro di voler ripristinare i valori di default?"));
        QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Attenzione"));
        QCOMPARE(MsgBox::shown().at(0).buttons, MsgBox::Buttons::YesNo);
        // Read from the document in the order address, netmask, router, primary DNS, secondary
        // DNS.
        const QStringList document{gProjectXml->getIPAddress(), gProjectXml->getNetmask(),
                                   gProjectXml->getIPRouter(), gProjectXml->getDNSpri(),
                                   gProjectXml->getDNSsec()};
        QCOMPARE(document, expected);
        // The grid shows the same values as the document, checked at the first and last rows.
        QCOMPARE(s.item("addressip")->value().toString(), expected.at(0));
        QCOMPARE(s.item("dnssec")->value().toString(), expected.at(4));
    }

    void ethernetPrintRows()
    {
        Surface s;
        // Printing reads the document directly, so no drawNode is needed.
        gProjectXml->setDNSpri(QStringLiteral("8.8.8.8"));
        Ethernet page;
        // Rows are quoted fields, each followed by a semicolon. A section row has the page name in
        // the second field; each setting row has its caption in the third field and its value in
        // the fourth.
        QCOMPARE(page.getCSVString(),
                 rows({"\"\";\"Ethernet\";\"\";\"\";\"\";", "\"\";\"\";\"IP gateway\";\"192.168.1.35\";\"\";",
                       "\"\";\"\";\"Subnet mask\";\"255.255.255.0\";\"\";",
                       "\"\";\"\";\"IP router\";\"192.168.1.1\";\"\";",
                       "\"\";\"\";\"DNS primario\";\"8.8.8.8\";\"\";",
                       "\"\";\"\";\"DNS secondario\";\"\";\"\";\"\";"}));
    }

    // ---- Clock ------------------------------------------------------------------------------

    void clockShows_data()
    {
        // fuso is the stored time-zone code and master the update period in seconds; zone, role
        // and period are what the grid shows.
        QTest::addColumn<QString>("fuso");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("period"); // "" = disabled, no value
        // The template holds fuso 000 and master 0, which read as GMT 0 and Slave with the period
        // disabled.
        QTest::newRow("template") << "000"
                                  << "0"
                                  << "GMT 0"
                                  << "Slave"
                                  << "";
        // Empty elements read like the template.
        QTest::newRow("empty elements") << ""
                                        << ""
                                        << "GMT 0"
                                        << "Slave"
                                        << "";
        // 1200 seconds is not among the offered periods, so the clock reads as Slave.
        QTest::newRow("unknown period") << "105"
                                        << "1200"
                                        << "GMT -5"
                                        << "Slave"
                                        << "";
        // Code 112 reads as GMT -12, and 21600 seconds, six hours, reads as Master with that
        // period.
        QTest::newRow("six hours") << "112"
                                   << "21600"
                                   << "GMT -12"
                                   << "Master"
                                   << "6 ore";
        // 86400 seconds is one day.
        QTest::newRow("every day") << "012"
                                   << "86400"
                                   << "GMT +12"
                                   << "Master"
                                   << "ogni giorno";
        // The short code 5 still reads as GMT +5, and 600 seconds is ten minutes.
        QTest::newRow("two-digit code") << "5"
                                        << "600"
                                        << "GMT +5"
                                        << "Master"
                                        << "10 min";
        // Codes not in the list, such as 50 and 150, read as GMT 0.
        QTest::newRow("code outside the list reads GMT 0") << "50"
                                                           << "0"
                                                           << "GMT 0"
                                                           << "Slave"
                                                           << "";
        QTest::newRow("code 150 outside the list") << "150"
                                                   << "0"
                                                   << "GMT 0"
                                                   << "Slave"
                                                   << "";
    }
    void clockShows()
    {
        QFETCH(QString, fuso);
        QFETCH(QString, master);
        QFETCH(QString, zone);
        QFETCH(QString, role);
        QFETCH(QString, period);
        Surface s;
        // Replaces the template with a document that holds only the clock element.
        gProjectXml->loadXML(QStringLiteral("<configuratore><clock><fuso>%1</fuso><master>%2</master></clock>"
                                            "</configuratore>")
                                 .arg(fuso, master));
        Clock page;
        page.drawNode();
        // Four items, three of them keyed timezone, masterslave and frequpdate.
        QCOMPARE(s.grid.itemCount(), 4);
        // 25 zones, one per hour from GMT -12 to GMT +12.
        QCOMPARE(s.item("timezone")->entries().size(), 25);
        QCOMPARE(s.item("timezone")->entries().first().caption, QStringLiteral("GMT -12"));
        QCOMPARE(s.item("timezone")->entries().last().caption, QStringLiteral("GMT +12"));
        QCOMPARE(s.item("timezone")->displayText(), zone);
        QCOMPARE(s.item("masterslave")->displayText(), role);
        QCOMPARE(s.item("frequpdate")->displayText(), period);
        // A disabled period also has no value, so it holds an invalid QVariant.
        QCOMPARE(s.item("frequpdate")->enabled(), !period.isEmpty());
        QCOMPARE(s.item("frequpdate")->value().isValid(), !period.isEmpty());
        QVERIFY(!s.grid.toolbarVisible());
        // The print file shows the same texts as the grid, and an empty period prints an empty
        // field.
        QCOMPARE(
            page.getCSVString(),
            rows({"\"\";\"Orologio\";\"\";\"\";\"\";", "\"\";\"\";\"Fuso orario\";\"" + zone + "\";\"\";",
                  "\"\";\"\";\"Imposta orologio\";\"" + role + "\";\"\";",
                  "\"\";\"\";\"Frequenza aggiornamento\";\"" + period + "\";\"\";"}));
        s.tip.show();
        // No clock setting can fail the check, and the check hides the tip.
        QVERIFY(page.doCrossChecks(false));
        QVERIFY(s.tip.isHidden());
    }

    void clockStoresTimeZone_data()
    {
        // position is the index in the 25-entry list and code is the stored fuso. The index is 12
        // plus the offset, so GMT -5 is 7 and GMT +5 is 17. Negative zones are stored with a
        // leading 1: -5 is 105 and +5 is 005.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("code");
        QTest::newRow("GMT -5") << 7 << "105";
        QTest::newRow("GMT +5") << 17 << "005";
        QTest::newRow("GMT 0") << 12 << "000";
        QTest::newRow("GMT -12") << 0 << "112";
        QTest::newRow("GMT +12") << 24 << "012";
    }
    void clockStoresTimeZone()
    {
        QFETCH(int, position);
        QFETCH(QString, code);
        Surface s;
        Clock page;
        page.drawNode();
        QVariant value = position;
        bool cancel = false;
        bool recheck = true;
        // afterEdit takes the new value by reference and an empty old value; cancel left false
        // means the edit was accepted.
        page.afterEdit(s.item("timezone").get(), value, QVariant(), cancel, recheck);
        QVERIFY(!cancel);
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/clock/fuso)")), code);
    }

    // Role and period are one number in the document: 0 for a slave, the seconds for a master.
    void clockRoleAndPeriod()
    {
        Surface s;
        Clock page;
        page.drawNode();
        auto role = s.item("masterslave");
        auto period = s.item("frequpdate");
        // afterEdit only writes the document, so the item is set afterwards, as the grid would do,
        // and later edits see the new role.
        const auto edit = [&](const std::shared_ptr<PropertyItem> &item, int v) {
            QVariant value = v;
            bool cancel = false;
            bool recheck = true;
            page.afterEdit(item.get(), value, QVariant(), cancel, recheck);
            QVERIFY(!cancel);
            item->setValue(value); // the grid stores the accepted value
        };
        // Becoming Master writes the default of 600 seconds and enables the period row at 10 min.
        edit(role, 0); // Master
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/clock/master)")), QStringLiteral("600"));
        QVERIFY(period->enabled());
        QCOMPARE(period->displayText(), QStringLiteral("10 min"));
        // Period entry 4 is one day, 86400 seconds.
        edit(period, 4);
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/clock/master)")), QStringLiteral("86400"));
        // Slave writes 0, disables the period and clears its value.
        edit(role, 1); // Slave
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/clock/master)")), QStringLiteral("0"));
        QVERIFY(!period->enabled());
        QVERIFY(!period->value().isValid());
        // Returning to Master writes 600 again, not the earlier 86400.
        edit(role, 0);
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/clock/master)")), QStringLiteral("600"));
    }

    // ---- Authentication ---------------------------------------------------------------------

    void password_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused
        // A password is accepted when it has 5 to 9 digits once leading zeros are removed. The
        // stripped form is what is stored, so 0012345 becomes 12345.
        QTest::newRow("five digits") << "12345"
                                     << "12345";
        QTest::newRow("nine digits") << "123456789"
                                     << "123456789";
        QTest::newRow("leading zeros stripped") << "0012345"
                                                << "12345";
        QTest::newRow("four digits") << "1234"
                                     << "";
        QTest::newRow("ten digits") << "1234567890"
                                    << "";
        // 00001234 strips to 1234, which has four digits, so it is refused.
        QTest::newRow("four left after zeros") << "00001234"
                                               << "";
        QTest::newRow("letter") << "12a45"
                                << "";
        QTest::newRow("blank") << "123 45"
                               << "";
        // A minus sign counts as a non-digit.
        QTest::newRow("minus") << "-12345"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void password()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Surface s;
        // Starts from a valid password, so a refused edit can be seen leaving it in place.
        gProjectXml->setPwdOPEN(QStringLiteral("555555"));
        Authentication page;
        page.drawNode();
        QCOMPARE(s.grid.itemCount(), 3);
        QCOMPARE(s.grid.itemAt(0)->caption(), QStringLiteral("Autenticazioni - Sistema automatico"));
        QCOMPARE(s.item("automaticSystem")->kind(), PropertyKind::Heading);
        auto row = s.item("pwdopen");
        QCOMPARE(row->kind(), PropertyKind::Text);
        QVariant value = typed;
        bool cancel = false;
        bool recheck = true;
        // On refusal afterEdit sets cancel and shows one critical error box. On acceptance it
        // rewrites value to the stripped digits.
        page.afterEdit(row.get(), value, QVariant(), cancel, recheck);
        const bool accepted = !stored.isEmpty();
        QCOMPARE(cancel, !accepted);
        if (accepted)
            QCOMPARE(value.toString(), stored);
        const QString expected = accepted ? stored : QStringLiteral("555555");
        // A refused edit leaves both the row and the document at 555555.
        QCOMPARE(row->value().toString(), expected);
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/setup/sicurezza/pwd_open)")), expected);
        QCOMPARE(int(MsgBox::shown().size()), accepted ? 0 : 1);
        if (!accepted) {
            QVERIFY(MsgBox::shown().at(0).text.startsWith(
                QStringLiteral("Il campo password OPEN deve essere composto da caratteri numerici")));
            QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Errore"));
            QCOMPARE(MsgBox::shown().at(0).icon, MsgBox::Icon::Critical);
        }
    }

    // The grid never shows the password; the check marks a bad stored one; the print file keeps it.
    void passwordShownMaskedPrintedPlain()
    {
        // 1234 has only four digits, so the stored value starts out invalid.
        Surface s;
        gProjectXml->setPwdOPEN(QStringLiteral("1234"));
        Authentication page;
        page.drawNode();
        auto row = s.item("pwdopen");
        QVERIFY(row->masked());
        // The grid shows one bullet, U+2022, per character in place of the digits.
        QCOMPARE(row->displayText(), QString(4, QChar(0x2022)));
        // Without show the check still fails but leaves the row uncoloured. With show it colours
        // the row 255 and sets the error text, yet the tip frame stays hidden.
        QVERIFY(!page.doCrossChecks(false));
        QCOMPARE(row->foreColor(), 0);
        QVERIFY(!page.doCrossChecks(true));
        QCOMPARE(row->foreColor(), 255);
        QVERIFY(row->errorText().startsWith(QStringLiteral("Il campo password OPEN")));
        QVERIFY(s.tip.isHidden());
        // A valid grid value clears the mark on the next check.
        row->setValue(QStringLiteral("98765"));
        QVERIFY(page.doCrossChecks(true));
        QCOMPARE(row->foreColor(), 0);
        QVERIFY(row->errorText().isEmpty());
        // Printing reads the document, which still holds 1234, because setValue changed only the
        // grid item.
        QCOMPARE(page.getCSVString(), rows({"\"\";\"Autenticazioni\";\"\";\"\";\"\";",
                                            "\"\";\"\";\"Password OPEN\";\"1234\";\"\";"}));
    }

    // ---- Scenario configuration -------------------------------------------------------------

    void scenarioStatus()
    {
        Surface s;
        ScenarioConfigurator page;
        page.drawNode();
        // Two items, one of them the pcs row, which shows whether scenarios exist.
        QCOMPARE(s.grid.itemCount(), 2);
        auto item = s.item("pcs");
        QCOMPARE(item->kind(), PropertyKind::Custom);
        QCOMPARE(item->caption(), QStringLiteral("Configurazione scenari"));
        QCOMPARE(item->value().toString(), QStringLiteral("Nessuno scenario configurato"));
        // The file's presence is enough: an empty file switches the text once drawNode runs again.
        QVERIFY(QDir().mkpath(QFileInfo(scenarioProjectPath()).path()));
        QFile f(scenarioProjectPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        page.drawNode();
        QCOMPARE(s.item("pcs")->value().toString(), QStringLiteral("Scenari configurati"));
        // This page adds nothing to the print file.
        QCOMPARE(page.getCSVString(), QString());
        s.tip.show();
        QVERIFY(page.doCrossChecks(false));
        QVERIFY(s.tip.isHidden());
    }

    void scenarioRun_data()
    {
        // answers are MsgBox::Answer values queued in order; texts are the expected box texts in
        // order, where * accepts any text.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers"); // 6 yes, 7 no
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("texts");
        const QString save =
            QStringLiteral("Per poter attivare l'applicazione è necessario salvare le modifiche "
                           "finora apportate. Salvare i cambiamenti?");
        const QString run =
            QStringLiteral("Sei sicuro di voler eseguire l'applicazione di configurazione degli "
                           "scenari?");
        // An unmodified project is only asked whether to run; answering no stops there, and
        // customEdit returns false.
        QTest::newRow("no to the run question") << false << QList<int>{7} << false << QStringList{run};
        // A modified project is first asked to save; answering no stops before the run question,
        // and the flag stays set.
        QTest::newRow("no to the save question") << true << QList<int>{7} << false << QStringList{save};
        // The editor plug-in is not registered in a fresh data folder: its failure is reported
        // by the launcher and the page still redraws.
        QTest::newRow("editor missing") << false << QList<int>{6} << true << QStringList{run, "*"};
    }
    void scenarioRun()
    {
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(bool, result);
        QFETCH(QStringList, texts);
        Surface s;
        // Marks unsaved changes so that the save question comes first.
        if (modified)
            setPrjModified();
        ScenarioConfigurator page;
        page.drawNode();
        for (int a : answers)
            MsgBox::queueAnswer(MsgBox::Answer(a));
        QCOMPARE(page.customEdit(s.item("pcs").get()), result);
        QCOMPARE(int(MsgBox::shown().size()), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i) != QLatin1String("*"))
                QCOMPARE(MsgBox::shown().at(size_t(i)).text, texts.at(i));
        }
        // The second box comes from the launcher and carries its own title.
        if (texts.size() == 2)
            QCOMPARE(MsgBox::shown().at(1).title, QStringLiteral("ZeKV510"));
        // On every path the first box is a Yes/No warning.
        QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Attenzione"));
        QCOMPARE(MsgBox::shown().at(0).buttons, MsgBox::Buttons::YesNo);
        // In each row the flag ends as it started.
        QCOMPARE(isPrjModified(), modified);
        // No scenario file is present, so the status text is unchanged after the redraw.
        QCOMPARE(s.item("pcs")->value().toString(), QStringLiteral("Nessuno scenario configurato"));
    }

    // ---- IP-address enabling ----------------------------------------------------------------

    void ipEnableRows()
    {
        Surface s;
        // Only range 3 is enabled.
        gProjectXml->setIPRange(QStringLiteral("range_3"), QStringLiteral("192.168.1.1-254"));
        IPAddressEnable page;
        page.drawNode();
        // 31 items: one at position 0 and three per range for ten ranges.
        QCOMPARE(s.grid.itemCount(), 31);
        // The tree entry shows the number of enabled ranges in parentheses and turns bold when
        // that number is above zero.
        QCOMPARE(s.ipEntry()->text(0), QStringLiteral("Abilitazione indirizzi IP (1)"));
        QVERIFY(s.ipEntry()->font(0).bold());
        // Range n sits at positions 3n-2 for the heading, 3n-1 for the switch and 3n for the
        // range, so range 3 is items 7, 8 and 9. Switch keys count from 0 and range keys from 1,
        // so ipedit_2 belongs to range_3.
        for (int n = 1; n <= 10; ++n) {
            auto heading = s.grid.itemAt(3 * n - 2);
            auto enabling = s.grid.itemAt(3 * n - 1);
            auto range = s.grid.itemAt(3 * n);
            QCOMPARE(heading->caption(), QStringLiteral("Range %1").arg(n));
            QCOMPARE(heading->image(), QStringLiteral("range"));
            QCOMPARE(enabling->key(), QStringLiteral("ipedit_%1").arg(n - 1));
            QCOMPARE(range->key(), QStringLiteral("range_%1").arg(n));
            QCOMPARE(range->kind(), PropertyKind::Custom);
            const bool on = n == 3;
            // An enabled range's heading is drawn in colour 0, a disabled one in another colour.
            QCOMPARE(heading->foreColor() == 0, on);
            QCOMPARE(enabling->displayText(),
                     on ? QStringLiteral("Abilitato") : QStringLiteral("Disabilitato"));
            QCOMPARE(range->enabled(), on);
            QCOMPARE(range->value().toString(), on ? QStringLiteral("192.168.1.1-254") : QString());
        }
        QVERIFY(page.doCrossChecks(true));
        // Drawing alone does not mark the project modified.
        QVERIFY(!isPrjModified());
        QVERIFY(s.tip.isHidden());
    }

    void ipEnableWithoutRanges()
    {
        Surface s;
        // An empty abilita_ip element holds no ranges, so the entry shows no count and is not
        // bold.
        gProjectXml->loadXML(QStringLiteral("<configuratore><abilita_ip/></configuratore>"));
        IPAddressEnable page;
        page.drawNode();
        QCOMPARE(s.ipEntry()->text(0), QStringLiteral("Abilitazione indirizzi IP"));
        QVERIFY(!s.ipEntry()->font(0).bold());
        QVERIFY(page.doCrossChecks(true));
    }

    // Switching a row on opens the range dialog; its answer decides the row.
    void ipEnableSwitchOn_data()
    {
        QTest::addColumn<QString>("before"); // range text left in a row switched off, or ""
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("action"); // ok, cancel, none
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("enabling");
        QTest::newRow("subnet") << "" << QStringList{"192", "168", "1", "1", "192", "168", "1", "254"} << "ok"
                                << "192.168.1.1-254" << 1;
        // When all parts are equal, a single address is stored.
        QTest::newRow("one address") << "" << QStringList{"10", "0", "0", "1", "10", "0", "0", "1"} << "ok"
                                     << "10.0.0.1" << 1;
        // Leading zeros are dropped before comparing: 010 and 10 give 10, 0 and 255 give 0-255, 00
        // and 0 give 0, and 1 and 254 give 1-254.
        QTest::newRow("leading zeros")
            << "" << QStringList{"010", "0", "00", "1", "10", "255", "0", "254"} << "ok"
            << "10.0-255.0.1-254" << 1;
        // Closing the dialog switches the row back off and stores nothing.
        QTest::newRow("cancel turns the row back") << "" << QStringList{} << "cancel"
                                                   << "" << 0;
        // The no-address button is offered only when the row already holds text; clicking it
        // switches the row off and leaves the document empty.
        QTest::newRow("none on a remembered range") << "10.0.0.1" << QStringList{} << "none"
                                                    << "" << 0;
    }
    void ipEnableSwitchOn()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, fields);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(int, enabling);
        Surface s;
        IPAddressEnable page;
        page.drawNode();
        // ipedit_1 switches range_2, which is row 2.
        auto sw = s.item("ipedit_1");
        auto range = s.item("range_2");
        // This sets the grid text only; the document holds no range_2.
        range->setValue(before);
        QStringList preset;
        bool noneVisible = true;
        QString boxes;
        whenShown<frmIPAddressRange>([&](frmIPAddressRange &d) {
            for (QLineEdit *f : d.ipText)
                preset.append(f->text());
            for (QCheckBox *b : d.Check)
                boxes += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            noneVisible = d.noIPButton->isVisible();
            if (action == QLatin1String("ok")) {
                fill(d.ipText, fields);
                d.okButton->click();
            } else if (action == QLatin1String("none")) {
                d.noIPButton->click();
            } else {
                d.close();
            }
        });
        // Switching on calls afterEdit with 1, and the dialog's answer rewrites value to 0 when
        // the row ends up off.
        QVariant value = 1;
        bool cancel = false;
        bool recheck = true;
        page.afterEdit(sw.get(), value, QVariant(), cancel, recheck);
        // In every row cancel stays false and recheck stays true, whatever the dialog's answer.
        QVERIFY(!cancel);
        QVERIFY(recheck);
        QVERIFY(!page.rangeDialog()); // unloaded at the end of the edit
        QCOMPARE(noneVisible, !before.isEmpty());
        if (before.isEmpty()) {
            // A row without text opens with eight empty fields and no box checked.
            QCOMPARE(preset, QStringList(8, QString()));
            QCOMPARE(boxes, QStringLiteral("0000"));
        }
        QCOMPARE(value.toInt(), enabling);
        QCOMPARE(sw->value().toInt(), enabling);
        QCOMPARE(range->enabled(), enabling == 1);
        // The heading is drawn in colour 0 only when the row ended enabled.
        QCOMPARE(s.grid.itemAt(4)->foreColor() == 0, enabling == 1); // row 2's heading
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/abilita_ip/range_2)")), stored);
        // The tree entry's count includes row 2 only when it ended enabled.
        QCOMPARE(s.ipEntry()->text(0), enabling ? QStringLiteral("Abilitazione indirizzi IP (1)")
                                                : QStringLiteral("Abilitazione indirizzi IP"));
    }

    void ipEnableSwitchOff()
    {
        Surface s;
        // Ranges 1 and 4 are enabled, which gives a count of 2.
        gProjectXml->setIPRange(QStringLiteral("range_1"), QStringLiteral("10.0.0.1"));
        gProjectXml->setIPRange(QStringLiteral("range_4"), QStringLiteral("10.0.0.2"));
        IPAddressEnable page;
        page.drawNode();
        QCOMPARE(s.ipEntry()->text(0), QStringLiteral("Abilitazione indirizzi IP (2)"));
        QVariant value = 0;
        bool cancel = false;
        bool recheck = true;
        // ipedit_3 switches range_4.
        page.afterEdit(s.item("ipedit_3").get(), value, QVariant(), cancel, recheck);
        // Switching off empties the document element, while the grid row is disabled rather than
        // cleared.
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/abilita_ip/range_4)")), QString());
        QCOMPARE(s.item("range_4")->value().toString(), QStringLiteral("10.0.0.2")); // kept on screen
        QVERIFY(!s.item("range_4")->enabled());
        QCOMPARE(s.ipEntry()->text(0), QStringLiteral("Abilitazione indirizzi IP (1)"));
    }

    // Editing a range from its own button presets the dialog from the row's text.
    void ipEnableRangePreset()
    {
        Surface s;
        // Range 5 is enabled with a single first part followed by three spans.
        gProjectXml->setIPRange(QStringLiteral("range_5"), QStringLiteral("10.0-255.0-255.1-254"));
        IPAddressEnable page;
        page.drawNode();
        QStringList preset;
        QString boxes;
        whenShown<frmIPAddressRange>([&](frmIPAddressRange &d) {
            // The preset splits each part. A span fills the first and last fields with its two
            // ends and checks its box; a single number fills both fields with the same value.
            for (QLineEdit *f : d.ipText)
                preset.append(f->text());
            for (QCheckBox *b : d.Check)
                boxes += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            d.Check[3]->setChecked(false);
            d.ipText[3]->setText(QStringLiteral("5"));
            d.ipText[7]->setText(QStringLiteral("9"));
            // Return on the last field accepts, making the last part 5-9.
            QTest::keyClick(d.ipText[7], Qt::Key_Return);
        });
        // customEdit returns true when the dialog was accepted.
        QVERIFY(page.customEdit(s.item("range_5").get()));
        QCOMPARE(preset, (QStringList{"10", "0", "0", "1", "10", "255", "255", "254"}));
        QCOMPARE(boxes, QStringLiteral("0111"));
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/abilita_ip/range_5)")),
                 QStringLiteral("10.0-255.0-255.5-9"));
        // The dialog stays loaded until the next after-edit, and a second use starts afresh.
        QVERIFY(page.rangeDialog());
        whenShown<frmIPAddressRange>([&](frmIPAddressRange &d) {
            boxes.clear();
            for (QCheckBox *b : d.Check)
                boxes += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            d.CancelButton->click();
        });
        // Cancel makes customEdit return false and leaves the document as it was.
        QVERIFY(!page.customEdit(s.item("range_5").get()));
        // The reopened dialog shows 0110, matching the box the first use unchecked, not 0111 from
        // the row text.
        QCOMPARE(boxes, QStringLiteral("0110"));
        QVariant value = 0;
        bool cancel = false;
        bool recheck = true;
        // Any later after-edit, here switching range 1 off, unloads the dialog.
        page.afterEdit(s.item("ipedit_0").get(), value, QVariant(), cancel, recheck);
        QVERIFY(!page.rangeDialog());
    }

    // A stored range with fewer than four parts is switched off by the check; the page stays
    // valid, but the change is marked and explained.
    void ipEnableIncompleteRange()
    {
        Surface s;
        // A range of only three parts: drawing still shows the row enabled and does not mark the
        // project.
        gProjectXml->setIPRange(QStringLiteral("range_2"), QStringLiteral("192.168.1"));
        IPAddressEnable page;
        page.drawNode();
        QCOMPARE(s.item("ipedit_1")->value().toInt(), 1);
        QVERIFY(!isPrjModified());
        // The check still passes, but it switches the row off, empties the document element, marks
        // the project modified, and shows "Range non valido" on the row and in the tip.
        QVERIFY(page.doCrossChecks(true));
        QCOMPARE(s.item("ipedit_1")->value().toInt(), 0);
        QCOMPARE(s.xpath(QStringLiteral("string(/configuratore/abilita_ip/range_2)")), QString());
        QVERIFY(isPrjModified());
        QCOMPARE(s.item("range_2")->errorText(), QStringLiteral("Range non valido"));
        QCOMPARE(s.item("range_2")->foreColor(), 255);
        QVERIFY(!s.tip.isHidden());
        QCOMPARE(s.msg.text(), QStringLiteral("Range non valido"));
        QCOMPARE(s.ipEntry()->text(0), QStringLiteral("Abilitazione indirizzi IP"));
        // A second check finds nothing to change.
        clearPrjModified();
        QVERIFY(page.doCrossChecks(true));
        // Queued events run before the assertion, so a deferred change would also be seen.
        QCoreApplication::processEvents();
        QVERIFY(!isPrjModified());
        QVERIFY(s.tip.isHidden());
    }

    void ipEnablePrintRows()
    {
        Surface s;
        gProjectXml->setIPRange(QStringLiteral("range_2"), QStringLiteral("192.168.1.1-254"));
        IPAddressEnable page;
        // A section row, then for each range a heading row and two rows for the switch and the
        // text, with captions in the fourth field and values in the fifth: 1 + 10 × 3 = 31 rows.
        QStringList expected{"\"\";\"Abilitazione indirizzi IP\";\"\";\"\";\"\";"};
        for (int n = 1; n <= 10; ++n) {
            expected.append(QStringLiteral("\"\";\"\";\"Range %1\";\"\";\"\";").arg(n));
            expected.append(n == 2 ? "\"\";\"\";\"\";\"Abilitazione range\";\"Abilitato\";"
                                   : "\"\";\"\";\"\";\"Abilitazione range\";\"Disabilitato\";");
            expected.append(n == 2 ? "\"\";\"\";\"\";\"Range indirizzi IP\";\"192.168.1.1-254\";"
                                   : "\"\";\"\";\"\";\"Range indirizzi IP\";\"\";");
        }
        QCOMPARE(expected.size(), 31);
        const QString csv = page.getCSVString();
        QCOMPARE(csv, rows(expected));
        // No line ending follows the last row.
        QVERIFY(!csv.endsWith(QLatin1Char('\n')));
    }
};

// Creates the application object that the widgets and dialogs need and runs every test slot; the
// moc include supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestNetPages)
#include "tst_netpages.moc"
