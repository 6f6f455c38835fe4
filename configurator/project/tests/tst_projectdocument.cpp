/*
 * Tests the project document's typed accessors, its template and its save path. A table of
 * accessor rows drives one data-driven round trip: each setter writes into an element the template
 * already holds, the getter converts the text back, and the value must survive a save and reload.
 * Other cases check that every path the accessors use occurs once in the template, the defaults
 * and exceptions of a document with no elements, raw-text conversions, the numbered
 * blocked-command list, the web and portal sections dropped or kept at save time, Latin-1 output,
 * and a failed save leaving the old file.
 */
#include "ProjectTestDocs.h"

#include "configurator/core/Globals.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace ProjectTestDocs;

namespace {

// One accessor pair: the setter writes, the getter reads back; `stored` is the element's text.
struct Accessor
{
    // Row name given to QTest::newRow.
    const char *name;
    // Path as getNode and getNodeList take it, either a relative tail such as clock/fuso or one
    // starting at configuratore.
    const char *path;
    std::function<void(HarvekXMLManager &)> set;
    std::function<QString(const HarvekXMLManager &)> get;
    // What the getter must return after the setter ran.
    QString expected;
    // The element's raw text, which differs from expected wherever the accessor converts.
    QString stored;
};

// Prints a bool as "true" or "false" so boolean getters compare as text.
QString b(bool v) { return v ? "true" : "false"; }

// One entry per item as desc=value, with "<end>" for the null item closing each list, so an empty
// list reads "<end>".
QString itemsText(const GenericItemList &list)
{
    QStringList out;
    for (const auto &i : list)
        out << (i ? i->getDesc() + "=" + i->getValue().toString() : QString("<end>"));
    return out.join('|');
}

const std::vector<Accessor> &accessors()
{
    using H = HarvekXMLManager;
    // Built once and indexed by the data and test functions. Where text and value differ the
    // getter converts: setFuso(0) stores "112" and reads 0, setFuso(24) stores "012" and reads 24;
    // setMasterSlave keeps the seconds but reads back an index, 3600 as 2 and 0 as -1; boolean
    // switches store "1", except the notification switch, which stores "0" when on; the channel
    // text reads back split at commas. Two elements each take two setters: nome for name and
    // project name, lingua for both language setters.
    static const std::vector<Accessor> table = {
        {"creator", "configuratore/creator_sw/name", [](H &d) { d.setCreator("Other"); },
         [](const H &d) { return d.getCreator(); }, "Other", "Other"},
        {"creator version", "configuratore/creator_sw/ver_sw", [](H &d) { d.setCreatorVersion("3.1.4"); },
         [](const H &d) { return d.getCreatorVersion(); }, "3.1.4", "3.1.4"},
        {"name", "configuratore/setup/generale/nome", [](H &d) { d.setName("Casa"); },
         [](const H &d) { return d.getProjectName(); }, "Casa", "Casa"},
        {"project name", "configuratore/setup/generale/nome", [](H &d) { d.setProjectName("Villa"); },
         [](const H &d) { return d.getProjectName(); }, "Villa", "Villa"},
        {"model", "configuratore/setup/generale/modello", [](H &d) { d.setModel("KV511"); },
         [](const H &d) { return d.getModel(); }, "KV511", "KV511"},
        {"ip address", "setup/ethernet/addressip", [](H &d) { d.setIPAddress("10.0.0.2"); },
         [](const H &d) { return d.getIPAddress(); }, "10.0.0.2", "10.0.0.2"},
        {"netmask", "setup/ethernet/netmask", [](H &d) { d.setNetmask("255.0.0.0"); },
         [](const H &d) { return d.getNetmask(); }, "255.0.0.0", "255.0.0.0"},
        {"router", "setup/ethernet/router", [](H &d) { d.setIPRouter("10.0.0.1"); },
         [](const H &d) { return d.getIPRouter(); }, "10.0.0.1", "10.0.0.1"},
        {"dns primary", "setup/ethernet/dnspri", [](H &d) { d.setDNSpri("8.8.8.8"); },
         [](const H &d) { return d.getDNSpri(); }, "8.8.8.8", "8.8.8.8"},
        {"dns secondary", "setup/ethernet/dnssec", [](H &d) { d.setDNSsec("8.8.4.4"); },
         [](const H &d) { return d.getDNSsec(); }, "8.8.4.4", "8.8.4.4"},
        {"time zone west", "clock/fuso", [](H &d) { d.setFuso(0); },
         [](const H &d) { return QString::number(d.getFuso()); }, "0", "112"},
        {"time zone east", "clock/fuso", [](H &d) { d.setFuso(24); },
         [](const H &d) { return QString::number(d.getFuso()); }, "24", "012"},
        {"clock master", "clock/master", [](H &d) { d.setMasterSlave(3600); },
         [](const H &d) { return QString::number(d.getMasterSlave()); }, "2", "3600"},
        {"clock slave", "clock/master", [](H &d) { d.setMasterSlave(0); },
         [](const H &d) { return QString::number(d.getMasterSlave()); }, "-1", "0"},
        {"language", "setup/generale/lingua", [](H &d) { d.setLingua(5); },
         [](const H &d) { return QString::number(d.getWebSiteLanguage(0)); }, "5", "5"},
        {"web language", "setup/generale/lingua", [](H &d) { d.setWebSiteLanguage(6); },
         [](const H &d) { return QString::number(d.getWebSiteLanguage(0)); }, "6", "6"},
        {"open password", "setup/sicurezza/pwd_open", [](H &d) { d.setPwdOPEN("12345"); },
         [](const H &d) { return d.getPwdOpen(); }, "12345", "12345"},
        {"ip range", "abilita_ip/range_7", [](H &d) { d.setIPRange("range_7", "10.0.0.1-5"); },
         [](const H &d) { return itemsText(d.getIPRange()); }, "range_7=10.0.0.1-5|<end>", "10.0.0.1-5"},
        {"remote aux", "setup/sicurezza/remoteaccess/aux", [](H &d) { d.setAUX(7); },
         [](const H &d) { return QString::number(d.getAUX()); }, "7", "7"},
        {"signal actuator", "setup/sicurezza/remoteaccess/addr_spia", [](H &d) { d.setSpia("23#4#05"); },
         [](const H &d) { return d.getSpia() + " / " + d.getSpiaFormatted("A", "L", "I"); },
         "23#4#05 / A: 23 - L: bus locale - I: 05", "23#4#05"},
        {"ethernet mail on", "setup/ethernet/email/abilitato", [](H &d) { d.setEthernetEmailEnable(true); },
         [](const H &d) { return b(d.getEthernetEmailEnable()); }, "true", "1"},
        {"ethernet mail sender", "setup/ethernet/email/email_mitt",
         [](H &d) { d.setEthernetEmailSource("a@b.it"); }, [](const H &d) { return d.getEthernetEmailSource(); },
         "a@b.it", "a@b.it"},
        {"ethernet mail server", "setup/ethernet/email/smtp", [](H &d) { d.setEthernetEmailSMTP("smtp.b.it"); },
         [](const H &d) { return d.getEthernetEmailSMTP(); }, "smtp.b.it", "smtp.b.it"},
        {"ethernet mail recipient", "setup/ethernet/email/email_dest",
         [](H &d) { d.setEthernetEmailDest("c@d.it"); }, [](const H &d) { return d.getEthernetEmailDest(); },
         "c@d.it", "c@d.it"},
        {"portal on", "setup/servizi/abil_portale", [](H &d) { d.setHestorPortalEnable(true); },
         [](const H &d) { return b(d.getHestorPortalEnable()); }, "true", "1"},
        {"web pages on", "setup/servizi/abil_pagine_web", [](H &d) { d.setPagineWebEnable(true); },
         [](const H &d) { return d.xml().getValueFromNode("servizi", "abil_pagine_web"); }, "1", "1"},
        {"control unit off", "setup/servizi/abil_centrale_domotica", [](H &d) { d.setCentraleDomEnable(false); },
         [](const H &d) { return d.xml().getValueFromNode("servizi", "abil_centrale_domotica"); }, "0", "0"},
        {"session timeout", "pagine_web/to_sessione", [](H &d) { d.setWebSiteTimeout(900); },
         [](const H &d) { return QString::number(d.getWebSiteTimeout(300)); }, "900", "900"},
        {"user login", "pagine_web/utenti/user/login", [](H &d) { d.setUserLogin("mario"); },
         [](const H &d) { return d.getUserLogin(); }, "mario", "mario"},
        {"user password", "pagine_web/utenti/user/password", [](H &d) { d.setUserPwd("pw1"); },
         [](const H &d) { return d.getUserPwd(); }, "pw1", "pw1"},
        {"admin login", "pagine_web/utenti/admin/login", [](H &d) { d.setAdminLogin("root"); },
         [](const H &d) { return d.getAdminLogin(); }, "root", "root"},
        {"admin password", "pagine_web/utenti/admin/password", [](H &d) { d.setAdminPwd("pw2"); },
         [](const H &d) { return d.getAdminPwd(); }, "pw2", "pw2"},
        {"notification on", "setup/nxe/type_ip_xdsl", [](H &d) { d.setIPaddressNotifyEnable(true); },
         [](const H &d) { return b(d.getIPaddressNotifyEnable()); }, "true", "0"},
        {"portal address", "setup/nxe/addr", [](H &d) { d.setNXWEBAddress("portal.it"); },
         [](const H &d) { return d.getNXWEBAddress("def"); }, "portal.it", "portal.it"},
        {"notify period", "setup/nxe/tempoping", [](H &d) { d.setIPAddressNotifyFrequency(86400); },
         [](const H &d) { return QString::number(d.getIPAddressNotifyFrequency(3600)); }, "86400", "86400"},
        {"ping port", "setup/nxe/portaping", [](H &d) { d.setPortaPing("8080"); },
         [](const H &d) { return d.xml().getValueFromNode("nxe", "portaping"); }, "8080", "8080"},
        {"contract", "setup/nxe/id_code", [](H &d) { d.setHestorPortalContract(123456); },
         [](const H &d) { return d.getHestorPortalContract(); }, "123456", "123456"},
        {"portal mail server", "setup/nxe/email/smtp", [](H &d) { d.setSMTPAddress("mx.it"); },
         [](const H &d) { return d.getSMTPAddress("def"); }, "mx.it", "mx.it"},
        {"portal mail sender", "setup/nxe/email/email_mitt", [](H &d) { d.setNXWEBAddressMitt("s@p.it"); },
         [](const H &d) { return d.xml().getValueFromNode("nxe", "email_mitt"); }, "s@p.it", "s@p.it"},
        {"portal mail recipient", "setup/nxe/email/email_dest", [](H &d) { d.setNXWEBAddressDest("r@p.it"); },
         [](const H &d) { return d.getNXWEBAddressDest("def"); }, "r@p.it", "r@p.it"},
        {"spontaneous channels", "setup/nxe/ev_spont/aux", [](H &d) { d.setEvSpontaux("1,2,3"); },
         [](const H &d) { return d.getEvSpontaux().join('|'); }, "1|2|3", "1,2,3"},
        {"thermo diagnosis", "pagine_web/termo/mail_diag", [](H &d) { d.setThermoDiagnosisEnabled(true); },
         [](const H &d) { return b(d.getThermoDiagnosisEnabled()); }, "true", "1"},
    };
    return table;
}

// The template with the sections the members create (portal, thermoregulation) added and kept.
std::unique_ptr<HarvekXMLManager> fullDocument()
{
    auto doc = fromTemplate();
    // The portal switch must read "1" for the portal section to survive a save, which the round
    // trip needs for the rows under setup/nxe.
    doc->setHestorPortalEnable(true);
    doc->createNXESection("1", "a", "3600", "80", "1", "s", "m", "d", "");
    doc->createWebSection(6);
    // Enabling keeps section 6 through a save.
    doc->enableWebSection(6);
    return doc;
}

} // namespace

class TestProjectDocument : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void templatePathsOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("child"); // looked up as ".//child" below the path when not empty
        // Paths that must each match exactly one element of the template, so getNode on them is
        // unambiguous.
        const char *full[] = {
            "configuratore/creator_sw/name", "configuratore/creator_sw/ver_sw",
            "configuratore/setup/generale/nome", "configuratore/setup/generale/modello",
            "setup/generale/lingua", "setup/ethernet/email/abilitato", "setup/ethernet/email/email_mitt",
            "setup/ethernet/email/smtp", "setup/ethernet/email/email_dest", "setup/servizi/abil_portale",
            "setup/servizi/abil_pagine_web", "setup/servizi/abil_centrale_domotica", "configuratore/setup",
            "setup/sicurezza", "setup/sicurezza/remoteaccess", "setup/sicurezza/bloccoopen", "pagine_web",
            "pagine_web/to_sessione", "pagine_web/utenti/user/login", "pagine_web/utenti/user/password",
            "pagine_web/utenti/admin/login", "pagine_web/utenti/admin/password", "impianto", "livello4",
            "bloccoopen", "ver_sw",
            // The portal section, the web sections and the thermoregulation switch:
            // their setters create nothing.
            "setup/nxe", "setup/nxe/type_ip_xdsl", "setup/nxe/addr", "setup/nxe/tempoping",
            "setup/nxe/portaping", "setup/nxe/id_code", "setup/nxe/email/smtp", "setup/nxe/email/email_mitt",
            "setup/nxe/email/email_dest", "setup/nxe/ev_spont/aux", "pagine_web/scenari",
            "pagine_web/illuminazione", "pagine_web/automatismi", "pagine_web/elettrodomestici",
            "pagine_web/allarmi", "pagine_web/videocontrollo", "pagine_web/termo",
            "pagine_web/termo/mail_diag", "allarmi/zone", "allarmi/ausiliari"};
        for (const char *p : full)
            QTest::newRow(p) << QString(p) << QString();
        // Pairs checked by a walk below the parent: the child name must occur once there, and the
        // bare name must resolve to that occurrence.
        const std::pair<const char *, const char *> children[] = {
            {"generale", "nome"},      {"ethernet", "addressip"},    {"ethernet", "netmask"},
            {"ethernet", "router"},    {"ethernet", "dnspri"},       {"ethernet", "dnssec"},
            {"clock", "fuso"},         {"clock", "master"},          {"setup", "lingua"},
            {"sicurezza", "pwd_open"}, {"remoteaccess", "aux"},      {"remoteaccess", "addr_spia"},
            {"impianto", "livello4"},  {"servizi", "abil_portale"},
        };
        for (const auto &[parent, child] : children)
            QTest::newRow(qPrintable(QString("%1 .//%2").arg(parent, child))) << QString(parent) << QString(child);
        // The ten IP range slots, range_1 to range_10.
        for (int i = 1; i <= 10; ++i)
            QTest::newRow(qPrintable(QString("abilita_ip .//range_%1").arg(i)))
                << QString("abilita_ip") << QString("range_%1").arg(i);
    }
    void templatePathsOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, child);
        XMLManager x;
        // A plain XMLManager loads the template text, without the project document around it.
        x.loadXML(templateText());
        const XmlNodeList found = x.getNodeList(path);
        QCOMPARE(found.size(), size_t(1));
        if (child.isEmpty())
            return;
        int count = 0;
        // Pre-order walk bounded by the parent: step into the first child if any, otherwise climb
        // until a node has a next sibling or the parent is reached, then move to that sibling or
        // stop on a null node.
        for (XmlNode n = found.front().first_child(); n;) {
            if (n.type() == pugi::node_element && XMLManager::name(n) == child)
                ++count;
            // next node in document order below the parent
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            while (n && n != found.front() && !n.next_sibling())
                n = n.parent();
            n = (n && n != found.front()) ? n.next_sibling() : XmlNode();
        }
        QCOMPARE(count, 1);
        // The element reached by name is the one below the parent ("aux" is also a child of the
        // portal section, further down).
        QVERIFY(x.getNode(child) == XMLManager::findDescendant(found.front(), child));
    }

    void templateIdentity()
    {
        auto doc = fromTemplate();
        QCOMPARE(doc->getCreator(), QString("ZeKV510"));
        QCOMPARE(doc->getCreatorVersion(), QString("2.0.63"));
        QCOMPARE(doc->getModel(), QString("KV510"));
        QCOMPARE(doc->getPwdOpen(), QString()); // no built-in password
        QVERIFY(!doc->isOldFormat());
        // Fuso reads 12 and the clock index -1, the same values a document with no elements gives.
        QCOMPARE(doc->getFuso(), qint16(12));
        QCOMPARE(doc->getMasterSlave(), qint16(-1));
        // No IP range and no blocked command is filled, so each list is just its terminator.
        QCOMPARE(itemsText(doc->getIPRange()), QString("<end>"));
        QCOMPARE(itemsText(doc->getBloccoOPEN()), QString("<end>"));
        // Every web section is there and on; the portal is off.
        QVERIFY(doc->scenariosEnabled() && doc->lightEnabled() && doc->automationEnabled() &&
                doc->loadsEnabled() && doc->alarmsEnabled() && doc->thermoregulationEnabled());
        QVERIFY(!doc->getHestorPortalEnable());
        QVERIFY(!doc->getThermoDiagnosisEnabled());
        QVERIFY(!doc->getIPaddressNotifyEnable());
    }

    // A new project is what the template gives: the setters that only write into existing
    // elements work on it; its first save drops the portal section (the portal is off) and keeps
    // the web sections; the alarm section is the one createWebSection builds.
    void newProjectFromTemplate()
    {
        auto doc = fromTemplate();
        XMLManager loads;
        loads.loadXML("<elettrodomestici><pagina1/><pagina2/></elettrodomestici>");
        // Replaces the loads section with the given element; section 3 then counts its two pages.
        doc->setElettrodomestici(loads.getRootElement());
        QCOMPARE(doc->getCountPages(3), qint16(2));
        doc->setThermoDiagnosisEnabled(true);
        QVERIFY(doc->getThermoDiagnosisEnabled());
        // The switch is written into the template's existing mail_diag rather than a new one.
        QCOMPARE(doc->xml().getNodeList("mail_diag").size(), size_t(1));

        // A bare document whose alarm section comes from createWebSection(4) is compared with the
        // template's, child by child as name=text.
        auto built = fromText("<configuratore><pagine_web/></configuratore>");
        built->createWebSection(4);
        for (const char *path : {"allarmi/zone", "allarmi/ausiliari"}) {
            QStringList a, b;
            for (const XmlNode &n : XMLManager::childElements(built->getNode(path)))
                a << XMLManager::name(n) + '=' + XMLManager::text(n);
            for (const XmlNode &n : XMLManager::childElements(doc->getNode(path)))
                b << XMLManager::name(n) + '=' + XMLManager::text(n);
            QCOMPARE(b, a);
            // The list must not be empty, or two missing sections would compare equal.
            QVERIFY(!a.isEmpty());
        }

        const QString file = m_dir.filePath("new.xml");
        // A non-empty result from saveAndCheck is taken as a successful save.
        QVERIFY(!saveAndCheck(*doc, file).isEmpty());
        // The clean-up also changes the document in memory: the portal section is gone once saved.
        QVERIFY(!doc->getNode("setup/nxe"));
        HarvekXMLManager back;
        QVERIFY(back.loadXMLFile(file));
        for (qint32 section : {0, 1, 2, 3, 4, 5, 6})
            QVERIFY(back.isWebSectionPresent(section));
        QCOMPARE(back.getCountPages(3), qint16(2));
    }

    void accessorRoundTrip_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < accessors().size(); ++i)
            QTest::newRow(accessors()[i].name) << int(i);
    }
    void accessorRoundTrip()
    {
        QFETCH(int, index);
        // Each row starts from a fresh full document, so rows cannot affect each other.
        const Accessor &a = accessors()[size_t(index)];
        auto doc = fullDocument();
        a.set(*doc);
        QCOMPARE(a.get(*doc), a.expected);
        QCOMPARE(XMLManager::text(doc->getNode(a.path)), a.stored);
        // The setter must write into the one existing element and never add a second.
        QCOMPARE(doc->getNodeList(a.path).size(), size_t(1));
        // Through the file: what was written reads back the same.
        const QString file = m_dir.filePath("conf.xml");
        // The file is reloaded into a new document and read through the same getter.
        QVERIFY(!saveAndCheck(*doc, file).isEmpty());
        HarvekXMLManager back;
        QVERIFY(back.loadXMLFile(file));
        QCOMPARE(a.get(back), a.expected);
    }

    void missingElements()
    {
        // Most getters on an empty document fall back to a default, while the project name throws
        // in both directions.
        HarvekXMLManager empty;
        QCOMPARE(empty.getCreator(), QString());
        QCOMPARE(empty.getIPAddress(), QString());
        QCOMPARE(empty.getFuso(), qint16(12));
        QCOMPARE(empty.getMasterSlave(), qint16(-1));
        QCOMPARE(empty.getAUX(), qint16(0));
        QCOMPARE(empty.getSpiaFormatted("A", "L", "I"), QString());
        QVERIFY_THROWS_EXCEPTION(AppError, empty.getProjectName());
        QVERIFY_THROWS_EXCEPTION(AppError, empty.setProjectName("x"));
        empty.setIPAddress("1.2.3.4"); // nothing to write into, nothing created
        QVERIFY(empty.xml().isEmpty());
        // A document with no elements counts as old format.
        QVERIFY(empty.isOldFormat());
        QCOMPARE(empty.getNXWEBAddress("def"), QString("def"));
        // Splitting empty text gives one empty entry, not an empty list.
        QCOMPARE(empty.getEvSpontaux(), QStringList{QString()});
        QVERIFY(!empty.getEthernetEmailEnable());
    }

    void convertedValues_data()
    {
        QTest::addColumn<QString>("fuso");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("master");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("aux");
        QTest::addColumn<int>("auxValue");
        // Fuso is read as an offset centred on 12: "12" gives 24, "101" 11, "112" 0, "00" and
        // empty 12; the period maps 3600 to 2 and 86400 to 4, with 0, 7200 and empty giving -1;
        // aux is an integer, unreadable or empty text giving 0.
        QTest::newRow("empty") << "" << 12 << "" << -1 << "" << 0;
        QTest::newRow("gmt") << "00" << 12 << "0" << -1 << "x" << 0;
        QTest::newRow("east") << "12" << 24 << "3600" << 2 << "9" << 9;
        QTest::newRow("west") << "101" << 11 << "7200" << -1 << "3" << 3;
        QTest::newRow("far west") << "112" << 0 << "86400" << 4 << "-2" << -2;
    }
    void convertedValues()
    {
        QFETCH(QString, fuso);
        QFETCH(int, zone);
        QFETCH(QString, master);
        QFETCH(int, period);
        QFETCH(QString, aux);
        QFETCH(int, auxValue);
        auto doc = fromTemplate();
        // Raw text goes straight into the template's elements, bypassing the setters, so only the
        // getters' conversions are tested.
        doc->xml().setText(doc->getNode("clock/fuso"), fuso);
        doc->xml().setText(doc->getNode("clock/master"), master);
        doc->xml().setText(doc->getNode("remoteaccess/aux"), aux);
        QCOMPARE(int(doc->getFuso()), zone);
        QCOMPARE(int(doc->getMasterSlave()), period);
        QCOMPARE(int(doc->getAUX()), auxValue);
    }

    void blockedCommands()
    {
        auto doc = fromTemplate();
        GenericItemList list;
        // Twelve commands of the form *1*(i mod 2)*(i+10)##, so the ninth is *1*1*19##.
        for (int i = 1; i <= 12; ++i) {
            auto item = std::make_shared<GenericItem>();
            item->setValue(QString("*1*%1*%2##").arg(i % 2).arg(i + 10));
            list.append(item);
        }
        list.append(nullptr);
        doc->setBloccoOPEN(list);
        QStringList names;
        for (const XmlNode &c : XMLManager::childElements(doc->getNode("bloccoopen")))
            names << XMLManager::name(c);
        // Element names are open plus a two-digit number from 01.
        QCOMPARE(names, QStringList({"open01", "open02", "open03", "open04", "open05", "open06", "open07",
                                     "open08", "open09", "open10", "open11", "open12"}));
        const GenericItemList back = doc->getBloccoOPEN();
        // Twelve items plus the null terminator; descriptions count from 1.
        QCOMPARE(back.size(), 13);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(back[i]->getDesc(), QString::number(i + 1));
            QCOMPARE(back[i]->getValue().toString(), list[i]->getValue().toString());
        }
        QVERIFY(!back.last());
        // Each command on a line of its own in the file.
        const QString file = m_dir.filePath("block.xml");
        const QByteArray bytes = saveAndCheck(*doc, file);
        // Commands 9 and 10 in the saved bytes, each on its own CRLF-terminated line.
        QVERIFY(bytes.contains("\r\n<open09>*1*1*19##</open09>\r\n<open10>*1*0*20##</open10>\r\n"));

        // An empty text is skipped and the numbering has no gap.
        doc->xml().setText(doc->getNode("bloccoopen/open02"), "");
        // Eleven commands plus the terminator; item 2 now holds open03's value, the third command
        // *1*1*13##.
        QCOMPARE(doc->getBloccoOPEN().size(), 12);
        QCOMPARE(doc->getBloccoOPEN()[1]->getDesc(), QString("2"));
        QCOMPARE(doc->getBloccoOPEN()[1]->getValue().toString(), QString("*1*1*13##"));

        // An empty list removes the element; without one, an empty one is created in "sicurezza".
        doc->setBloccoOPEN({nullptr});
        QVERIFY(!doc->getNode("bloccoopen"));
        // The second call finds no element and creates an empty one.
        doc->setBloccoOPEN({nullptr});
        const XmlNode created = doc->getNode("setup/sicurezza/bloccoopen");
        QVERIFY(created);
        QVERIFY(!created.first_child());
        // The new element sits right before the last child of sicurezza.
        QCOMPARE(doc->getNode("sicurezza").last_child().previous_sibling(), created);

        HarvekXMLManager empty;
        // With nowhere to put the element the setter throws.
        QVERIFY_THROWS_EXCEPTION(AppError, empty.setBloccoOPEN(list));
    }

    void ipRanges()
    {
        // range_1 is empty and other is not a range, so only range_2 is listed.
        auto doc = fromText("<configuratore><abilita_ip><range_1></range_1><range_2>1.2.3.4-9</range_2>"
                            "<other>x</other></abilita_ip></configuratore>");
        QCOMPARE(itemsText(doc->getIPRange()), QString("range_2=1.2.3.4-9|<end>"));
    }

    void sectionFlagsAndCleanUp()
    {
        // scenari has a page and termo is empty; both count as enabled, while sections absent from
        // the document count as disabled.
        auto doc = fromText("<configuratore><setup><servizi><abil_portale>0</abil_portale></servizi></setup>"
                            "<pagine_web><scenari><pagina1/></scenari><termo/></pagine_web>"
                            "</configuratore>");
        QVERIFY(doc->scenariosEnabled());
        QVERIFY(doc->thermoregulationEnabled());
        QVERIFY(!doc->lightEnabled() && !doc->automationEnabled() && !doc->loadsEnabled() && !doc->alarmsEnabled());
        // Section 5 has no enable flag and 9 is no section, so neither yields a value.
        QVERIFY(!doc->isWebSectionEnabled(5).has_value());
        QVERIFY(!doc->isWebSectionEnabled(9).has_value());

        doc->createWebSection(4);    // not enabled: goes at the next save
        doc->createWebSection(1);    // enabled below: stays
        doc->enableWebSection(1);
        doc->createWebSection(5);    // no flag: never removed
        doc->disableWebSection(0);   // stays until the save
        QVERIFY(doc->getNode("scenari"));
        // The portal section is created while the portal switch reads "0", so the save must drop
        // it.
        doc->createNXESection("1", "a", "600", "80", "1", "s", "m", "d", "1,2");

        const QString file = m_dir.filePath("sections.xml");
        QVERIFY(!saveAndCheck(*doc, file).isEmpty());
        // From the numbers used above: 4 is allarmi and 0 scenari, both removed by the save; 1 is
        // illuminazione and 5 videocontrollo, both kept, as is termo.
        QVERIFY(!doc->getNode("allarmi"));
        QVERIFY(!doc->getNode("scenari"));
        QVERIFY(!doc->getNode("setup/nxe")); // portal off
        QVERIFY(doc->getNode("illuminazione"));
        QVERIFY(doc->getNode("videocontrollo"));
        QVERIFY(doc->getNode("termo"));

        HarvekXMLManager back;
        QVERIFY(back.loadXMLFile(file));
        QVERIFY(back.lightEnabled() && back.thermoregulationEnabled());
        QVERIFY(!back.scenariosEnabled() && !back.alarmsEnabled());
        // Section 5 is present after the reload; 9 is no section.
        QVERIFY(back.isWebSectionPresent(5));
        QVERIFY(!back.isWebSectionPresent(9));
    }

    void portalSectionKeptOnlyWhenOn_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on") << "1" << true;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("empty") << "" << false;
        // Only the exact text "1" keeps the section; the leading space in " 1" is not trimmed.
        QTest::newRow("spaced") << " 1" << false;
    }
    void portalSectionKeptOnlyWhenOn()
    {
        QFETCH(QString, portal);
        QFETCH(bool, kept);
        auto doc = fromTemplate();
        doc->createNXESection("0", "portal.it", "3600", "80", "42", "smtp", "from", "to", "1,2");
        doc->xml().setText(doc->getNode("abil_portale"), portal);
        QVERIFY(doc->save() == false); // no file yet: the path is empty
        // The clean-up runs although the write fails, so the section's presence follows the
        // switch.
        QVERIFY(!doc->getNode("setup/nxe") == !kept);
    }

    void latin1FileWithAccentedName()
    {
        auto doc = fromTemplate();
        // The name mixes two characters ISO-8859-1 can hold with one it cannot.
        const QString name = QString::fromUtf8("Caff\xC3\xA8 \xC3\x80 \xE2\x82\xAC");
        doc->setProjectName(name);
        doc->setPwdOPEN("a\tb"); // a TAB inside a value is data
        const QString file = m_dir.filePath("latin1.xml");
        const QByteArray bytes = saveAndCheck(*doc, file);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
        // Characters inside ISO-8859-1 are written as single bytes, the third as a numeric
        // character reference.
        QVERIFY2(bytes.contains("<nome>Caff\xE8 \xC0 &#8364;</nome>\r\n"), bytes.constData());
        // The TAB in the value is written as a character reference and reads back as a TAB.
        QVERIFY(bytes.contains("<pwd_open>a&#9;b</pwd_open>\r\n"));
        // When xmllint is installed, a separate parser must read the same name out of the file.
        if (TestSupport::hasTool("xmllint")) {
            const auto r = TestSupport::runTool(
                "xmllint", {"--xpath", "string(/configuratore/setup/generale/nome)", file});
            QCOMPARE(QString::fromUtf8(r.out).trimmed(), name);
        }
        HarvekXMLManager back;
        QVERIFY(back.loadXMLFile(file));
        QCOMPARE(back.getProjectName(), name);
        QCOMPARE(back.getPwdOpen(), QString("a\tb"));
        // One element per line: the template's layout survives the clean-up.
        QVERIFY(bytes.contains("\r\n<ethernet>\r\n<addressip>192.168.1.35</addressip>\r\n"));
    }

    void failedSaveKeepsPreviousFile()
    {
        auto doc = fromTemplate();
        const QString file = m_dir.filePath("kept.xml");
        QVERIFY(TestSupport::writeFile(file, "previous"));
        // Saving into a folder that does not exist fails.
        QVERIFY(!doc->saveToFile(m_dir.filePath("missing/conf.xml")));
        HarvekXMLManager empty;
        // An empty document refuses to save, and the file already there keeps its bytes.
        QVERIFY(!empty.saveToFile(file));
        QCOMPARE(TestSupport::readFile(file), QByteArray("previous"));
    }
};

QTEST_MAIN(TestProjectDocument)
#include "tst_projectdocument.moc"
