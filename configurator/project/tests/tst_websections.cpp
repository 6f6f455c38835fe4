/*
 * Exercises the web-page and portal parts of HarvekXMLManager on small documents built by fromText
 * or fromTemplate. Results are checked through getters, node lookups and the exact serialized text
 * of a node, line breaks included. MsgBox runs in test mode for the whole run, so error paths are
 * checked through the messages it records rather than through a dialog. init empties that record
 * and sets gMaxWebPages back to 10 before every test. Section index 0 is scenari, 1 illuminazione,
 * 3 elettrodomestici, 4 allarmi and 6 termo.
 */
#include "ProjectTestDocs.h"

#include "configurator/core/Globals.h"
#include "platform/base/AppError.h"
#include "platform/ui/MsgBox.h"

#include <QBuffer>
#include <QTest>
#include <QTextStream>

using namespace ProjectTestDocs;

namespace {

// A minimal project with CRLF line breaks: an empty sicurezza under setup and an empty pagine_web,
// so sections and the nxe block are created from nothing.
const char *const kSkeleton = "<configuratore>\r\n<setup>\r\n<sicurezza>\r\n</sicurezza>\r\n</setup>\r\n"
                              "<pagine_web>\r\n</pagine_web>\r\n</configuratore>";

// Serialized text of the first node the path finds, so markup and line breaks can be compared
// exactly.
QString pageContent(const HarvekXMLManager &doc, const QString &path)
{
    return doc.xml().getNodeStr(path);
}

} // namespace

class TestWebSections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MsgBox::setTestMode(true); }
    void init()
    {
        MsgBox::clearShown();
        // A test that changes the limit must not leak it into the next one.
        gMaxWebPages = 10;
    }

    void countPages_data()
    {
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<int>("count");
        QTest::newRow("limit 10") << 10 << 10;
        QTest::newRow("limit 1") << 1 << 1;
        // Twelve paginaN pages sit beside an xpaginay element, an other element and bare text. The
        // limit caps the count, and at 20 it reads 13, one more than the paginaN elements, so
        // those are not the only nodes counted.
        QTest::newRow("limit 20") << 20 << 13;
    }
    void countPages()
    {
        QFETCH(int, maxPages);
        QFETCH(int, count);
        QString xml = "<configuratore><pagine_web><scenari>";
        for (int i = 1; i <= 12; ++i)
            xml += QString("<pagina%1/>").arg(i);
        xml += "<xpaginay/><other/>text</scenari></pagine_web></configuratore>";
        auto doc = fromText(xml);
        gMaxWebPages = maxPages;
        QCOMPARE(int(doc->getCountPages(0)), count);
        // Section 1 has no node in this document, so it counts zero pages.
        QCOMPARE(doc->getCountPages(1), qint16(0));
    }

    void pageDescription()
    {
        auto doc = fromText("<configuratore><pagine_web><scenari><pagina1><tasto1/></pagina1>"
                            "<pagina2><desc>old</desc></pagina2><pagina3/></scenari></pagine_web></configuratore>");
        // The description goes in as the page's first child after a CRLF, with its leading spaces
        // kept.
        doc->setWebPageDescription(0, 1, "  first");
        QCOMPARE(pageContent(*doc, "pagina1"), QString("<pagina1>\r\n<desc>  first</desc><tasto1/></pagina1>"));
        QCOMPARE(doc->getWebPageDescription(0, 1), QString("  first"));
        // Text of blanks only removes an existing desc and leaves the page empty; empty text on a
        // page without desc changes nothing.
        doc->setWebPageDescription(0, 2, "   ");
        QCOMPARE(pageContent(*doc, "pagina2"), QString("<pagina2/>"));
        doc->setWebPageDescription(0, 3, "");
        QCOMPARE(pageContent(*doc, "pagina3"), QString("<pagina3/>"));
        doc->setWebPageDescription(0, 3, "third");
        QCOMPARE(pageContent(*doc, "pagina3"), QString("<pagina3>\r\n<desc>third</desc></pagina3>"));
        doc->setWebPageDescription(0, 9, "none"); // no page: nothing
        QCOMPARE(doc->getWebPageDescription(0, 9), QString());
        // Section 3 is absent here, so reading from it yields an empty string.
        QCOMPARE(doc->getWebPageDescription(3, 1), QString());
    }

    void deletePageAndMoveDown()
    {
        const QString xml = "<configuratore><pagine_web><scenari>"
                            "<pagina1><tasto1>a</tasto1></pagina1>\r\n"
                            "<pagina2><tasto1>b</tasto1></pagina2>\r\n"
                            "<pagina3><desc>c</desc>\r\n<tasto2>c</tasto2></pagina3>\r\n"
                            "<pagina4><tasto3>d</tasto3></pagina4>\r\n"
                            "</scenari></pagine_web></configuratore>";
        auto doc = fromText(xml);
        // Removing page 2 of 4 renames pages 3 and 4 to 2 and 3. The expected text has LF where
        // the source had CRLF, and ends with one more line break than there are pages left.
        doc->deleteWebPageSel(0, 2, 4);
        QCOMPARE(pageContent(*doc, "scenari"),
                 QString("<scenari><pagina1><tasto1>a</tasto1></pagina1>\n"
                         "<pagina2><desc>c</desc>\n<tasto2>c</tasto2></pagina2>\n"
                         "<pagina3><tasto3>d</tasto3></pagina3>\n\n</scenari>"));
        auto last = fromText(xml);
        // Removing the last page renames nothing; a second attempt finds no page 4 and throws
        // AppError.
        last->deleteWebPageSel(0, 4, 4);
        QVERIFY(!last->getNode("pagina4"));
        QVERIFY(last->getNode("pagina3"));
        QVERIFY_THROWS_EXCEPTION(AppError, last->deleteWebPageSel(0, 4, 4));
        last->deleteWebPage(0, 1);
        QVERIFY(!last->getNode("pagina1"));
        QVERIFY(last->getNode("pagina2")); // no renumbering
        // Section 2 has no node here, so removing a page from it throws.
        QVERIFY_THROWS_EXCEPTION(AppError, last->deleteWebPage(2, 1));
    }

    void createSections()
    {
        auto doc = fromText(kSkeleton);
        // Section 4 is allarmi, created with eight named zones and their is_mon flags at 0, then
        // nine auxiliaries, each with an isallarm flag at 0.
        const XmlNode alarms = doc->createWebSection(4);
        QCOMPARE(XMLManager::name(alarms), QString("allarmi"));
        QString zone = "<zone>\r\n";
        for (int n = 1; n <= 8; ++n)
            zone += QString("<zona%1>Zona %1</zona%1>\r\n").arg(n);
        for (int n = 1; n <= 8; ++n)
            zone += QString("<is_mon_zona%1>0</is_mon_zona%1>\r\n").arg(n);
        QString aux = "<ausiliari>\r\n";
        for (int n = 1; n <= 9; ++n)
            aux += QString("<ausiliario%1>Ausiliario %1</ausiliario%1>\r\n<isallarm%1>0</isallarm%1>\r\n").arg(n);
        const QString expected = "<allarmi>\r\n\r\n" + zone + "</zone>\r\n" + aux + "</ausiliari>\r\n</allarmi>";
        QCOMPARE(pageContent(*doc, "allarmi"), expected);
        // Creating a section that already exists leaves its content as it was.
        doc->createWebSection(4);
        QCOMPARE(pageContent(*doc, "allarmi"), expected);
        doc->createWebSection(3);
        QCOMPARE(pageContent(*doc, "elettrodomestici"), QString("<elettrodomestici>\r\n</elettrodomestici>"));
        // Index 9 throws, and so does any section in a document with no pagine_web.
        QVERIFY_THROWS_EXCEPTION(AppError, doc->createWebSection(9));
        QVERIFY_THROWS_EXCEPTION(AppError, fromText("<configuratore/>")->createWebSection(0));
    }

    void createPages()
    {
        auto doc = fromText("<configuratore><pagine_web><scenari><pagina1/><pagina2/></scenari>"
                            "</pagine_web></configuratore>");
        // The new page goes after the last one, wrapped in CRLF breaks.
        const XmlNode page = doc->createWebPage(0, 3);
        QCOMPARE(XMLManager::name(page), QString("pagina3"));
        QCOMPARE(pageContent(*doc, "scenari"),
                 QString("<scenari><pagina1/><pagina2/>\r\n\r\n<pagina3>\r\n</pagina3>\r\n</scenari>"));
        // Asking again for pagina3 creates no second node, but one more CRLF appears before it and
        // another inside it.
        doc->createWebPage(0, 3);
        QCOMPARE(doc->getNodeList("pagina3").size(), size_t(1));
        QCOMPARE(pageContent(*doc, "scenari"),
                 QString("<scenari><pagina1/><pagina2/>\r\n\r\n\r\n<pagina3>\r\n\r\n</pagina3>\r\n</scenari>"));
        // A new section comes with its page.
        QVERIFY(doc->createWebPage(1, 1));
        QVERIFY(doc->getNode("pagine_web/illuminazione/pagina1"));
        QVERIFY(MsgBox::shown().empty());

        // Without pagine_web, createWebPage returns a null node and reports through one message
        // instead of throwing.
        auto broken = fromText("<configuratore/>");
        QVERIFY(!broken->createWebPage(0, 1));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown()[0].text.startsWith("Internal errorElement"));
    }

    void flags()
    {
        auto doc = fromText(kSkeleton);
        // The skeleton holds a flag for each of these six sections, all off, and enableWebSection
        // turns each one on.
        for (int s : {0, 1, 2, 3, 4, 6}) {
            QCOMPARE(doc->isWebSectionEnabled(s), std::optional<bool>(false));
            doc->enableWebSection(s);
            QCOMPARE(doc->isWebSectionEnabled(s), std::optional<bool>(true));
        }
        // Section 5 has no flag, so toggling it creates none and its state reads as empty, just as
        // for index -1.
        doc->toggleWebSection(5, true);
        QVERIFY(!doc->isWebSectionEnabled(5));
        QVERIFY(!doc->isWebSectionEnabled(-1));
        doc->createWebSection(0);
        // Deleting the section's node leaves its flag as it was.
        doc->deleteWebSection(0);
        QVERIFY(!doc->getNode("scenari"));
        QCOMPARE(doc->isWebSectionEnabled(0), std::optional<bool>(true));
        doc->deleteWebSection(0); // absent: nothing
    }

    void switches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        // Only the exact text 1 switches e-mail on; true, a leading blank or empty text all read
        // as off.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("spaced") << " 1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void switches()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
        auto doc = fromTemplate();
        doc->xml().setText(doc->getNode("setup/ethernet/email/abilitato"), text);
        QCOMPARE(doc->getEthernetEmailEnable(), on);
        // With no e-mail block the switch reads off.
        doc->removeNode("setup/ethernet/email");
        QVERIFY(!doc->getEthernetEmailEnable());
    }

    void checkedNumbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("languageRead");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<int>("timeoutRead");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("periodRead");
        // 7, 90 and 3601 are refused while 06, 900 and 86400 are read, so a leading zero passes.
        // Signs, letters and empty text fall back to the default given to each getter.
        QTest::newRow("out of range") << "7" << 2 << "90" << 300 << "3601" << 3600;
        QTest::newRow("signed") << "-1" << 2 << "-60" << 300 << "-600" << 3600;
        QTest::newRow("letters") << "x" << 2 << "x" << 300 << "x" << 3600;
        QTest::newRow("empty") << "" << 2 << "" << 300 << "" << 3600;
        QTest::newRow("valid") << "06" << 6 << "900" << 900 << "86400" << 86400;
    }
    void checkedNumbers()
    {
        QFETCH(QString, language);
        QFETCH(int, languageRead);
        QFETCH(QString, timeout);
        QFETCH(int, timeoutRead);
        QFETCH(QString, period);
        QFETCH(int, periodRead);
        auto doc = fromTemplate();
        doc->removeNXESection(); // as the first save of a new project does, the portal being off
        // The period is the third argument, which ends up in tempoping.
        doc->createNXESection("1", "", period, "", "", "", "", "", "");
        doc->xml().setText(doc->getNode("setup/generale/lingua"), language);
        doc->xml().setText(doc->getNode("pagine_web/to_sessione"), timeout);
        QCOMPARE(int(doc->getWebSiteLanguage(2)), languageRead);
        QCOMPARE(int(doc->getWebSiteTimeout(300)), timeoutRead);
        QCOMPARE(int(doc->getIPAddressNotifyFrequency(3600)), periodRead);
    }

    void portalSection()
    {
        auto doc = fromText(kSkeleton);
        // The arguments fill type_ip_xdsl, addr, tempoping, portaping, id_code, the three e-mail
        // fields and aux, in that order. A first argument of 0 is written as type_ip_xdsl 1.
        doc->createNXESection("0", "portal.it", "600", "8080", "42", "mx.it", "from@p.it", "to@p.it", "1,");
        QCOMPARE(pageContent(*doc, "nxe"),
                 QString("<nxe>\r\n<type_ip_xdsl>1</type_ip_xdsl>\r\n<addr>portal.it</addr>\r\n"
                         "<tempoping>600</tempoping>\r\n<portaping>8080</portaping>\r\n<id_code>42</id_code>\r\n"
                         "<email>\r\n<smtp>mx.it</smtp>\r\n<email_mitt>from@p.it</email_mitt>\r\n"
                         "<email_dest>to@p.it</email_dest>\r\n</email>\r\n"
                         "<ev_spont>\r\n<aux>1,</aux>\r\n</ev_spont>\r\n</nxe>"));
        // The nxe block is appended as the last child of setup.
        QVERIFY(pageContent(*doc, "setup").endsWith("</nxe>\r\n</setup>"));
        QVERIFY(!doc->getIPaddressNotifyEnable());
        // aux is split on commas, so a trailing comma yields an empty last item, and empty text
        // yields an empty list.
        QCOMPARE(doc->getEvSpontaux(), QStringList({"1", ""}));
        doc->setEvSpontaux("");
        QVERIFY(doc->getEvSpontaux().isEmpty());
        // With nxe already present, a second create keeps the existing address.
        doc->createNXESection("1", "other", "", "", "", "", "", "", "");
        QCOMPARE(doc->getNXWEBAddress("def"), QString("portal.it"));
        // type_ip_xdsl 0 reads as notification on and 1 as off.
        doc->setIPaddressNotifyEnable(true);
        QCOMPARE(XMLManager::text(doc->getNode("type_ip_xdsl")), QString("0"));
        QVERIFY(doc->getIPaddressNotifyEnable());
        doc->removeHestorPortalContract();
        QVERIFY(!doc->getNode("nxe/id_code"));
        QCOMPARE(doc->getHestorPortalContract(), QString());
        doc->removeNXWEBAddressMitt();
        QVERIFY(!doc->getNode("nxe/email/email_mitt"));
        doc->removeNXESection();
        // With nxe gone, the getters return their defaults and the setters create nothing.
        QCOMPARE(doc->getNXWEBAddress("def"), QString("def"));
        QCOMPARE(doc->getSMTPAddress("d2"), QString("d2"));
        doc->setNXWEBAddress("x"); // absent: nothing created
        QVERIFY(!doc->getNode("nxe"));
    }

    void thermoDiagnosis()
    {
        auto doc = fromText(kSkeleton);
        doc->setThermoDiagnosisEnabled(true); // no section: nothing
        QVERIFY(!doc->getNode("mail_diag"));
        // Section 6 is termo; once it exists, the flag is written as mail_diag 1 or 0 after a
        // CRLF.
        doc->createWebSection(6);
        doc->setThermoDiagnosisEnabled(true);
        QCOMPARE(pageContent(*doc, "termo"), QString("<termo>\r\n\r\n<mail_diag>1</mail_diag>\r\n</termo>"));
        doc->setThermoDiagnosisEnabled(false);
        QCOMPARE(pageContent(*doc, "termo"), QString("<termo>\r\n\r\n<mail_diag>0</mail_diag>\r\n</termo>"));
        QVERIFY(!doc->getThermoDiagnosisEnabled());
    }

    void importsFromAnotherDocument()
    {
        XMLManager old;
        old.loadXML("<old><bloccoOpen><a>1</a><b>2</b><c>3</c></bloccoOpen>"
                    "<remoteaccess><aux>4</aux><addr_spia>21</addr_spia></remoteaccess>"
                    "<ausiliari><ausiliario1>A</ausiliario1></ausiliari>"
                    "<termo><zone/><mail_diag>1</mail_diag></termo><mail>1</mail></old>");
        auto doc = fromText(kSkeleton);
        // The children of the other document's bloccoOpen move into a new bloccoopen element,
        // leaving the source element empty.
        doc->setSicuBloccoOpen(old.getNode("bloccoOpen"));
        QCOMPARE(pageContent(*doc, "bloccoopen"), QString("<bloccoopen><a>1</a><b>2</b><c>3</c></bloccoopen>"));
        QVERIFY(!old.getNode("bloccoOpen").first_child()); // moved out
        // remoteaccess moves as a whole and is removed from the old document; getAUX then reads
        // its aux value.
        doc->setSicuRemote(old.getNode("remoteaccess"));
        QCOMPARE(doc->getAUX(), qint16(4));
        QVERIFY(!old.getNode("remoteaccess"));
        // The ausiliari block is moved under a newly created allarmi.
        doc->setAlarmAux(old.getNode("ausiliari"));
        QCOMPARE(pageContent(*doc, "allarmi"),
                 QString("<allarmi>\r\n<ausiliari><ausiliario1>A</ausiliario1></ausiliari></allarmi>"));
        // termo keeps its zone and mail_diag children, gains centrale and apprendi after zone, and
        // lands after allarmi.
        doc->setTermo(old.getNode("termo"));
        QCOMPARE(pageContent(*doc, "pagine_web"),
                 QString("<pagine_web>\n<allarmi>\r\n<ausiliari><ausiliario1>A</ausiliario1></ausiliari>"
                         "</allarmi>\r\n<termo><zone/><centrale/>\r\n<apprendi/>\r\n<mail_diag>1</mail_diag>"
                         "</termo>\r\n</pagine_web>"));
        doc->setethemailenable(old.getNode("mail")); // no e-mail block here: nothing
        QVERIFY(MsgBox::shown().empty());

        auto noSecurity = fromText("<configuratore/>");
        XMLManager other;
        other.loadXML("<remoteaccess/>");
        // A document with no security section cannot take the block: the call shows one
        // internal-error message and throws nothing.
        noSecurity->setSicuRemote(other.getRootElement());
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text, QString("Internal error: HarvekXMLManager::setSicuRemote"));
    }

    void treeDump()
    {
        auto doc = fromText("<a>\r\n<b>x</b>\r\n</a>");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextStream out(&buffer);
        // Each element becomes a line of quoted cells, each ended by a semicolon. The name moves
        // one cell right per level, and any text goes in the cell after it.
        doc->ScanXMLTree(out, doc->xml().getRootElement(), 0, 1);
        QCOMPARE(buffer.data(), QByteArray("\"a\";\"\";\"\";\r\n\"\";\"b\";\"x\";\r\n"));
        // For this two-level tree it then reads 1.
        QCOMPARE(doc->numLevelXML(), qint16(1));
    }
};

QTEST_MAIN(TestWebSections)
#include "tst_websections.moc"
