// The accessor of old project documents, one table per failure regime: wrapper reads that give
// "" or a default, members that throw, members that fall back, writes and lists.
#include "configurator/oldproject/HarvekXMLManagerOld.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/xml/XmlCodec.h"

#include <QTest>
#include <functional>

namespace {

const QString kData = QStringLiteral(KV_TEST_DATA);
const QString kRaises = QStringLiteral("raises");

QByteArray doc(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<configuratore>\r\n" + body +
           "\r\n</configuratore>\r\n";
}

QByteArray fullDoc()
{
    return TestSupport::readFile(kData + QStringLiteral("/harvek_full.xml"));
}
QByteArray minimalDoc()
{
    return TestSupport::readFile(kData + QStringLiteral("/harvek_minimal.xml"));
}

// Decoded as its declaration says and loaded from the text: the conversion tests load through
// files already.
void load(HarvekXMLManagerOld &acc, const QByteArray &bytes)
{
    // The bytes are decoded by the encoding their own declaration names, here ISO-8859-1 for every
    // document built by doc. A failed QVERIFY records the failure and returns from load only, so
    // the calling test goes on with whatever the accessor holds.
    const std::optional<QString> text = XmlCodec::decode(bytes);
    QVERIFY(text);
    acc.loadXML(*text);
    // A non-empty xml() after loadXML is the check that the text parsed;
    // malformedDocumentReadsEmpty shows that a text which does not parse leaves the accessor
    // empty.
    QVERIFY(!acc.xml().isEmpty());
}

// Renders one item as desc=value, with /value2 appended only when value2 is valid. A null item
// renders as "-". Example: desc "Sala", value "*1*1*22##", value2 7 gives "Sala=*1*1*22##/7".
QString itemText(const GenericItemPtr &item)
{
    if (!item)
        return QStringLiteral("-");
    QString t = item->getDesc() + QLatin1Char('=') + item->getValue().toString();
    if (item->getValue2().isValid())
        t += QLatin1Char('/') + item->getValue2().toString();
    return t;
}

// A list as "count:" and its slots, "-" for an empty slot.
QString listText(const GenericItemList &list)
{
    QStringList parts;
    for (const GenericItemPtr &i : list)
        parts << itemText(i);
    return QString::number(list.size()) + QLatin1Char(':') + parts.join(QLatin1Char('|'));
}

// The count keeps an empty list apart from a list holding one empty string. The first gives "0:"
// and the second "1:", which is what the "channels missing" row expects.
QString textsText(const QStringList &list)
{
    return QString::number(list.size()) + QLatin1Char(':') + list.join(QLatin1Char('|'));
}

// An element as its children (name=text for a leaf, the name alone for a container), or its
// text for a leaf; "none" when there is no element.
QString summary(const XmlNode &node)
{
    if (!node)
        return QStringLiteral("none");
    // A node without element children takes the text branch, so an empty element reads as "". As a
    // child it shows as "name=", for example "setup=" in the plant rows.
    const XmlNodeList children = XMLManager::childElements(node);
    if (children.empty())
        return XMLManager::text(node);
    QStringList parts;
    for (const XmlNode &c : children)
        parts << (XMLManager::childElements(c).empty()
                      ? XMLManager::name(c) + QLatin1Char('=') + XMLManager::text(c)
                      : XMLManager::name(c));
    return parts.join(QLatin1Char(';'));
}

// Builds one GenericItem per string with only its value set, then appends a null slot. This gives
// the setters the same shape the getters return, which end in an empty slot. An empty input yields
// a list holding only the null slot.
GenericItemList items(const QStringList &values)
{
    GenericItemList list;
    for (const QString &v : values) {
        auto i = std::make_shared<GenericItem>();
        i->setValue(v);
        list << i;
    }
    list << nullptr;
    return list;
}

using Read = std::function<QString(const HarvekXMLManagerOld &)>;

// Turns integer results into text so every entry of the reads table has the same QString
// signature.
QString num(qint64 v)
{
    return QString::number(v);
}
// Booleans become "true" or "false" so they compare as strings in the tables.
QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Maps a row's member key to a call on a const accessor. A key holding arguments, such as
// "getWebPageButtons 1 2", fixes the call's arguments, because a row carries only the key. The
// defaults passed (77, 99, "dflt", 5) differ from every value in the documents, so a row can tell
// when the default came back.
const QMap<QString, Read> &reads()
{
    // The static local is built once, on first use, and is shared by every read table.
    static const QMap<QString, Read> m = {
        {"getCreator", [](const auto &a) { return a.getCreator(); }},
        {"getCreatorVersion", [](const auto &a) { return a.getCreatorVersion(); }},
        {"getName", [](const auto &a) { return a.getName(); }},
        {"getProjectName", [](const auto &a) { return a.getProjectName(); }},
        {"getIPAddress", [](const auto &a) { return a.getIPAddress(); }},
        {"getNetmask", [](const auto &a) { return a.getNetmask(); }},
        {"getIPRouter", [](const auto &a) { return a.getIPRouter(); }},
        {"getDNSpri", [](const auto &a) { return a.getDNSpri(); }},
        {"getDNSsec", [](const auto &a) { return a.getDNSsec(); }},
        {"getFuso", [](const auto &a) { return num(a.getFuso()); }},
        {"getMasterSlaveIndex", [](const auto &a) { return num(a.getMasterSlaveIndex()); }},
        {"getMasterSlave", [](const auto &a) { return num(a.getMasterSlave()); }},
        {"getLingua", [](const auto &a) { return num(a.getLingua()); }},
        {"getPwdOpen", [](const auto &a) { return a.getPwdOpen(); }},
        {"getAUX", [](const auto &a) { return num(a.getAUX()); }},
        {"getSpia", [](const auto &a) { return a.getSpia("Disp", "Liv", "Int"); }},
        {"getIPRange", [](const auto &a) { return listText(a.getIPRange()); }},
        {"getBloccoOPEN", [](const auto &a) { return listText(a.getBloccoOPEN()); }},
        {"getInterfaces", [](const auto &a) { return textsText(a.getInterfaces()); }},
        {"getActuators", [](const auto &a) { return listText(a.getActuators()); }},
        {"getEvSpontaux", [](const auto &a) { return textsText(a.getEvSpontaux()); }},
        {"getWebSiteTimeout", [](const auto &a) { return num(a.getWebSiteTimeout(77)); }},
        {"getIPaddressNotifyEnable", [](const auto &a) { return flag(a.getIPaddressNotifyEnable()); }},
        {"getNXWEBAddress", [](const auto &a) { return a.getNXWEBAddress("dflt"); }},
        {"getIPAddressNotifyFrequency", [](const auto &a) { return num(a.getIPAddressNotifyFrequency(99)); }},
        {"getPortaping", [](const auto &a) { return a.getPortaping("dflt"); }},
        {"getSMTPAddress", [](const auto &a) { return a.getSMTPAddress("dflt"); }},
        {"getNXWEBAddressDest", [](const auto &a) { return a.getNXWEBAddressDest("dflt"); }},
        {"getNXWEBAddressMitt", [](const auto &a) { return a.getNXWEBAddressMitt("dflt"); }},
        {"getHestorPortalContract", [](const auto &a) { return num(a.getHestorPortalContract(5)); }},
        {"getPagineWebEnable", [](const auto &a) { return flag(a.getPagineWebEnable()); }},
        {"getHestorPortalEnable", [](const auto &a) { return flag(a.getHestorPortalEnable()); }},
        {"getCentraleDomEnable", [](const auto &a) { return flag(a.getCentraleDomEnable()); }},
        {"getUserLogin", [](const auto &a) { return a.getUserLogin("dflt"); }},
        {"getUserPwd", [](const auto &a) { return a.getUserPwd("dflt"); }},
        {"getAdminLogin", [](const auto &a) { return a.getAdminLogin("dflt"); }},
        {"getAdminPwd", [](const auto &a) { return a.getAdminPwd("dflt"); }},
        {"getLoads", [](const auto &a) { return listText(a.getLoads()); }},
        {"getWebPageButtons 1 2", [](const auto &a) { return listText(a.getWebPageButtons(1, 2)); }},
        {"getWebPageButtons 0 -1", [](const auto &a) { return listText(a.getWebPageButtons(0, -1)); }},
        {"getWebPageButtons 9 1", [](const auto &a) { return listText(a.getWebPageButtons(9, 1)); }},
        {"getAlarmAux", [](const auto &a) { return summary(a.getAlarmAux()); }},
        {"getAlarmZone", [](const auto &a) { return summary(a.getAlarmZone()); }},
        {"getethemailenable", [](const auto &a) { return summary(a.getethemailenable()); }},
        {"getethemailsmtp", [](const auto &a) { return summary(a.getethemailsmtp()); }},
        {"getTermo", [](const auto &a) { return summary(a.getTermo()); }},
        {"getSicuRemote", [](const auto &a) { return summary(a.getSicuRemote()); }},
        {"getSicuBloccoOpen", [](const auto &a) { return summary(a.getSicuBloccoOpen()); }},
    };
    return m;
}

// The column layout shared by the four read tables, so all of them run through checkRead.
void addReadColumns()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");
}

void checkRead()
{
    QFETCH(QString, member);
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    // reads() is const, so operator[] on a missing key would return an empty std::function, and
    // calling it would throw something other than AppError. This check turns a mistyped key into a
    // named failure instead.
    QVERIFY2(reads().contains(member), qPrintable(member));
    // A fresh accessor per row, so no document or state carries over between rows.
    HarvekXMLManagerOld acc;
    load(acc, document);
    QString got;
    // Only AppError becomes kRaises. Any other exception escapes and fails the row.
    try {
        got = reads()[member](acc);
    } catch (const AppError &) {
        got = kRaises;
    }
    QCOMPARE(got, expected);
}

// Both generale and ethernet/lan hold an address and a netmask with different values, so a row
// shows which of the two a member reads or writes.
const QByteArray kEthernetAfterGenerale = doc(
    "<setup><generale><addressip>1.1.1.1</addressip><netmask>255.0.0.0</netmask></generale>"
    "<ethernet><lan><addressip>2.2.2.2</addressip><netmask>255.255.0.0</netmask></lan></ethernet></setup>");

// fuso and master are spliced in as raw text, so rows can pass empty, alphabetic or oversized
// values.
QByteArray clock(const QByteArray &fuso, const QByteArray &master)
{
    return doc("<setup><generale><clock><fuso>" + fuso + "</fuso><master>" + master +
               "</master></clock></generale></setup>");
}

// Places inner under setup/nxe, the section the notify, ping and contract rows read.
QByteArray nxe(const QByteArray &inner)
{
    return doc("<setup><nxe>" + inner + "</nxe></setup>");
}

// Puts the given buttons on Pagina1 of the elettrodomestici section, which is where getLoads
// reads.
QByteArray loads(const QByteArray &buttons)
{
    return doc("<pagine_web><elettrodomestici><Pagina1>" + buttons +
               "</Pagina1></elettrodomestici></pagine_web>");
}

// The button number is text, so rows can build tasto0 or tastox as well as valid numbers.
QByteArray button(const QByteArray &n, const QByteArray &descr, const QByteArray &open)
{
    return "<tasto" + n + "><descrizione>" + descr + "</descrizione><open>" + open + "</open></tasto" + n +
           ">";
}

} // namespace

// Data-driven tests: each *_data slot fills a table and its test slot runs one row at a time. The
// read tables share checkRead, while writes compares either a summary of the element at a path or
// the whole serialized document.
class TestOldXmlAccessor : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function, so a missing full fixture fails at once rather than as
    // a string mismatch in every row.
    void init() { QVERIFY(!fullDoc().isEmpty()); }

    // Reads through the wrapper: never throw, "" (or the converter's default) when missing.
    void wrapperReads_data()
    {
        addReadColumns();
        // A root with no children, where every element a member looks for is missing.
        const QByteArray empty = doc("");
        QTest::newRow("creator") << "getCreator" << fullDoc() << "KV510";
        QTest::newRow("creator missing") << "getCreator" << empty << "";
        // The wrapper returns the text exactly as stored, blanks included.
        QTest::newRow("creator untrimmed")
            << "getCreator" << doc("<setup><generale><modello> W620 </modello></generale></setup>")
            << " W620 ";
        QTest::newRow("creator version") << "getCreatorVersion" << fullDoc() << "1.4.12";
        // With harvek_rev absent the version is "", not a partial "1.2".
        QTest::newRow("creator version incomplete")
            << "getCreatorVersion"
            << doc("<setup><generale><harvek_maj>1</harvek_maj><harvek_min>2</harvek_min></generale></setup>")
            << "";
        // The address comes from ethernet/lan even though generale, earlier in the document, also
        // has one.
        QTest::newRow("address of ethernet, not of generale")
            << "getIPAddress" << kEthernetAfterGenerale << "2.2.2.2";
        QTest::newRow("netmask of ethernet") << "getNetmask" << kEthernetAfterGenerale << "255.255.0.0";
        QTest::newRow("address without ethernet")
            << "getIPAddress" << doc("<setup><generale><addressip>1.1.1.1</addressip></generale></setup>")
            << "";
        QTest::newRow("router") << "getIPRouter" << fullDoc() << "192.168.7.1";
        QTest::newRow("dns primary") << "getDNSpri" << fullDoc() << "192.168.7.2";
        QTest::newRow("dns secondary") << "getDNSsec" << fullDoc() << "8.8.4.4";
        QTest::newRow("OPEN password, not the web user's") << "getPwdOpen" << fullDoc() << "54321";
        QTest::newRow("OPEN password missing") << "getPwdOpen" << empty << "";
        QTest::newRow("OPEN password empty") << "getPwdOpen" << minimalDoc() << "";
        // The stored code is a sign digit plus two digits, mapped onto 0..24 around 12. "012"
        // gives 12+12=24, "1" gives 12+1=13, "105" gives 12-5=7 and "112" gives 12-12=0. Text that
        // does not parse, or a missing element, gives 12.
        QTest::newRow("fuso 012") << "getFuso" << clock("012", "0") << "24";
        QTest::newRow("fuso 1") << "getFuso" << clock("1", "0") << "13";
        QTest::newRow("fuso 105") << "getFuso" << clock("105", "0") << "7";
        QTest::newRow("fuso 112") << "getFuso" << clock("112", "0") << "0";
        QTest::newRow("fuso empty") << "getFuso" << clock("", "0") << "12";
        QTest::newRow("fuso letters") << "getFuso" << clock("GMT", "0") << "12";
        QTest::newRow("fuso missing") << "getFuso" << empty << "12";
        // Only some master values have an index: 600 gives 0 and 86400 gives 4. The values 0, ""
        // and 45 all give -1 rather than throwing.
        QTest::newRow("master 600 index") << "getMasterSlaveIndex" << clock("0", "600") << "0";
        QTest::newRow("master 86400 index") << "getMasterSlaveIndex" << clock("0", "86400") << "4";
        QTest::newRow("master 0 index") << "getMasterSlaveIndex" << clock("0", "0") << "-1";
        QTest::newRow("master empty index") << "getMasterSlaveIndex" << clock("0", "") << "-1";
        QTest::newRow("master 45 index") << "getMasterSlaveIndex" << clock("0", "45") << "-1";
        QTest::newRow("aux") << "getAUX" << fullDoc() << "3";
        // Non-numeric or missing aux text reads as 0.
        QTest::newRow("aux letters")
            << "getAUX" << doc("<sicurezza><remoteaccess><aux>x</aux></remoteaccess></sicurezza>") << "0";
        QTest::newRow("aux missing") << "getAUX" << empty << "0";
        // The three labels passed in appear in the output, joined to the fields of addr_spia.
        QTest::newRow("spy address") << "getSpia" << fullDoc() << "Disp: 21 - Liv: montante privato";
        // An address that does not split into fields gives "" rather than an error.
        QTest::newRow("spy address not parsing")
            << "getSpia" << doc("<remoteaccess><addr_spia>zz</addr_spia></remoteaccess>") << "";
    }
    void wrapperReads() { checkRead(); }

    // Members that let a missing element or a text that is not a number reach the caller.
    void raisingReads_data()
    {
        addReadColumns();
        // Has generale but no nome, clock or lingua, so it is the missing case for several rows
        // below.
        const QByteArray noName = doc("<setup><generale><modello>KV510</modello></generale></setup>");
        QTest::newRow("name") << "getName" << fullDoc() << "Villa Perù & Co";
        QTest::newRow("name empty") << "getName" << doc("<setup><generale><nome></nome></generale></setup>")
                                    << "";
        QTest::newRow("name missing") << "getName" << noName << kRaises;
        // getName reads nome only where it sits directly in generale; a nome under isp does not
        // count.
        QTest::newRow("name of isp is not the name")
            << "getName" << doc("<setup><generale/><isp><nome>x</nome></isp></setup>") << kRaises;
        // Unlike getName, getProjectName finds nome at any depth below generale.
        QTest::newRow("project name at any depth")
            << "getProjectName" << doc("<generale><a><nome>deep</nome></a></generale>") << "deep";
        QTest::newRow("project name missing") << "getProjectName" << noName << kRaises;
        QTest::newRow("master 600") << "getMasterSlave" << clock("0", "600") << "600";
        QTest::newRow("master empty") << "getMasterSlave" << clock("0", "") << kRaises;
        QTest::newRow("master letters") << "getMasterSlave" << clock("0", "ten") << kRaises;
        // A value beyond the integer range raises, like letters and empty text do.
        QTest::newRow("master too big") << "getMasterSlave" << clock("0", "99999999999") << kRaises;
        QTest::newRow("master missing") << "getMasterSlave" << noName << kRaises;
        QTest::newRow("language") << "getLingua" << fullDoc() << "2";
        QTest::newRow("language letters")
            << "getLingua" << doc("<setup><generale><lingua>it</lingua></generale></setup>") << kRaises;
        QTest::newRow("language empty")
            << "getLingua" << doc("<setup><generale><lingua></lingua></generale></setup>") << kRaises;
        QTest::newRow("language missing") << "getLingua" << noName << kRaises;
        // Only range_<n> elements count. The empty range_2 and the note are skipped, each item has
        // an empty desc (hence "="), and the list ends in a null slot.
        QTest::newRow("ranges") << "getIPRange"
                                << doc("<abilita_ip><range_1>10.0.0.1-9</range_1><range_2></range_2>"
                                       "<note>x</note><range_3>10.0.1.1-5</range_3></abilita_ip>")
                                << "3:=10.0.0.1-9|=10.0.1.1-5|-";
        // With no abilita_ip the list holds only the trailing null slot.
        QTest::newRow("ranges missing") << "getIPRange" << doc("") << "1:-";
        // A range element without a number after the underscore raises, rather than being skipped.
        QTest::newRow("range without number")
            << "getIPRange" << doc("<abilita_ip><range_x>1.1.1.1-2</range_x></abilita_ip>") << kRaises;
    }
    void raisingReads() { checkRead(); }

    // Members that catch their own errors and fall back to a stated value.
    void fallbackReads_data()
    {
        addReadColumns();
        const QByteArray empty = doc("");
        QTest::newRow("timeout 300") << "getWebSiteTimeout" << fullDoc() << "300";
        // A present value that is not accepted (45) gives 0, while a missing element gives the
        // default 77. The two cases fall back differently.
        QTest::newRow("timeout 45")
            << "getWebSiteTimeout" << doc("<setup><generale><to_sessione>45</to_sessione></generale></setup>")
            << "0";
        QTest::newRow("timeout missing") << "getWebSiteTimeout" << empty << "77";
        // A type of 0 reads as true and a type of 1 as false.
        QTest::newRow("notify 0") << "getIPaddressNotifyEnable" << nxe("<type_ip_xdsl>0</type_ip_xdsl>")
                                  << "true";
        QTest::newRow("notify 1") << "getIPaddressNotifyEnable" << nxe("<type_ip_xdsl>1</type_ip_xdsl>")
                                  << "false";
        QTest::newRow("notify missing") << "getIPaddressNotifyEnable" << empty << "false";
        QTest::newRow("portal address") << "getNXWEBAddress" << fullDoc() << "portal.example.net";
        QTest::newRow("portal address missing") << "getNXWEBAddress" << empty << "dflt";
        QTest::newRow("period 3600") << "getIPAddressNotifyFrequency" << fullDoc() << "3600";
        // Here an unaccepted period returns the default 99, the same as a missing element.
        QTest::newRow("period 45") << "getIPAddressNotifyFrequency" << nxe("<tempoping>45</tempoping>")
                                   << "99";
        QTest::newRow("period missing") << "getIPAddressNotifyFrequency" << empty << "99";
        QTest::newRow("ping port") << "getPortaping" << fullDoc() << "8080";
        // The port must be all digits. "80a" and empty text both return the default.
        QTest::newRow("ping port not digits")
            << "getPortaping" << nxe("<portaping>80a</portaping>") << "dflt";
        QTest::newRow("ping port empty") << "getPortaping" << nxe("<portaping></portaping>") << "dflt";
        QTest::newRow("smtp") << "getSMTPAddress" << fullDoc() << "smtp.example.net";
        QTest::newRow("smtp missing") << "getSMTPAddress" << empty << "dflt";
        QTest::newRow("recipient") << "getNXWEBAddressDest" << fullDoc() << "owner@example.net";
        QTest::newRow("sender") << "getNXWEBAddressMitt" << fullDoc() << "KZ_4711@portal.example.net";
        QTest::newRow("sender missing") << "getNXWEBAddressMitt" << empty << "dflt";
        QTest::newRow("contract") << "getHestorPortalContract" << fullDoc() << "4711";
        // A seven-digit code reads as 0, while a missing element gives the default 5.
        QTest::newRow("contract of seven digits")
            << "getHestorPortalContract" << nxe("<id_code>1234567</id_code>") << "0";
        QTest::newRow("contract missing") << "getHestorPortalContract" << empty << "5";
        QTest::newRow("web pages on") << "getPagineWebEnable" << fullDoc() << "true";
        QTest::newRow("portal on") << "getHestorPortalEnable" << fullDoc() << "true";
        QTest::newRow("home automation off") << "getCentraleDomEnable" << fullDoc() << "false";
        QTest::newRow("services missing") << "getPagineWebEnable" << empty << "false";
        QTest::newRow("user login") << "getUserLogin" << fullDoc() << "user";
        QTest::newRow("user password") << "getUserPwd" << fullDoc() << "userpw-9";
        // These members return "" when the value is absent, not the "dflt" passed in.
        QTest::newRow("user login missing ignores default") << "getUserLogin" << empty << "";
        QTest::newRow("admin missing ignores default") << "getAdminPwd" << fullDoc() << "";
        // The channels come from the full fixture, and the missing case yields one empty string
        // ("1:") rather than an empty list.
        QTest::newRow("channels") << "getEvSpontaux" << fullDoc() << "3:1|4|9";
        QTest::newRow("channels missing") << "getEvSpontaux" << empty << "1:";
        // A page gives eight slots indexed by button number, and button 9 falls outside them. Only
        // tasto3 fills a slot in the fixture.
        QTest::newRow("loads: slot 3 filled, button 9 ignored")
            << "getLoads" << fullDoc() << "8:-|-|Forno=*1*1*33##|-|-|-|-|-";
        // The star before the last field is dropped, so "*1*1*21*2##" becomes "*1*1*212##". A
        // trailing "*##" likewise becomes "##".
        QTest::newRow("loads: last field joined")
            << "getLoads" << loads(button("1", "Luce", "*1*1*21*2##")) << "8:Luce=*1*1*212##|-|-|-|-|-|-|-";
        // Two buttons with the same number fill the same slot, and the later one wins.
        QTest::newRow("loads: later button replaces")
            << "getLoads" << loads(button("2", "a", "*1*0*1*##") + button("2", "b", "*1*0*2*##"))
            << "8:-|b=*1*0*2##|-|-|-|-|-|-";
        // Each of these malformed buttons empties the whole list ("0:") instead of only its own
        // slot.
        QTest::newRow("loads: button 0") << "getLoads" << loads(button("0", "a", "*1*0*1*##")) << "0:";
        QTest::newRow("loads: frame without star") << "getLoads" << loads(button("1", "a", "none")) << "0:";
        QTest::newRow("loads: empty frame") << "getLoads" << loads(button("1", "a", "")) << "0:";
        QTest::newRow("loads: number not a number") << "getLoads" << loads(button("x", "a", "*1##")) << "0:";
        QTest::newRow("loads: button without text")
            << "getLoads" << loads("<tasto1><open>*1*1*1*##</open></tasto1>") << "0:";
        // Without the page the list is still eight empty slots.
        QTest::newRow("loads: no page") << "getLoads" << empty << "8:-|-|-|-|-|-|-|-";
        // Section 1 and page 2 select Pagina2 of illuminazione here, so the Pagina1 button is
        // ignored. The tipo element becomes value2, rendered as "/7".
        QTest::newRow("buttons: section 1, page 2")
            << "getWebPageButtons 1 2"
            << doc("<pagine_web><illuminazione><Pagina1>" + button("1", "wrong", "*1*1*1*##") +
                   "</Pagina1><Pagina2><tasto2><descrizione>Sala</descrizione><open>*1*1*22*##</open>"
                   "<tipo>7</tipo></tasto2></Pagina2></illuminazione></pagine_web>")
            << "8:-|Sala=*1*1*22##/7|-|-|-|-|-|-";
        // Page -1 reads buttons directly under section 0's element (scenari here), and tasto8
        // fills the last slot.
        QTest::newRow("buttons: no page number")
            << "getWebPageButtons 0 -1" << doc("<scenari>" + button("8", "Notte", "*0*3*##") + "</scenari>")
            << "8:-|-|-|-|-|-|-|Notte=*0*3##";
        // An unknown section gives eight empty slots rather than an error.
        QTest::newRow("buttons: no such section")
            << "getWebPageButtons 9 1" << fullDoc() << "8:-|-|-|-|-|-|-|-";
        // These members return the element itself, shown by summary as its leaf children. "none"
        // means the element was not found.
        QTest::newRow("alarm auxiliaries") << "getAlarmAux" << fullDoc() << "ausiliario1=Sirena;isallarm1=1";
        QTest::newRow("alarm zones") << "getAlarmZone" << fullDoc() << "zona1=Ingresso;is_mon_zona1=1";
        QTest::newRow("alarm zones missing") << "getAlarmZone" << empty << "none";
        QTest::newRow("e-mail switch") << "getethemailenable" << fullDoc() << "1";
        QTest::newRow("e-mail server") << "getethemailsmtp" << fullDoc() << "10.0.0.25";
        QTest::newRow("temperature page missing") << "getTermo" << fullDoc() << "none";
        QTest::newRow("remote access") << "getSicuRemote" << fullDoc() << "aux=3;addr_spia=21";
        // getSicuBloccoOpen finds the fixture's capitalised element, which getBloccoOPEN misses
        // (see the lists rows).
        QTest::newRow("blocked frames, capital O") << "getSicuBloccoOpen" << fullDoc() << "open01=*1*1*21##";
    }
    void fallbackReads() { checkRead(); }

    // The lists of the plant and of the blocked frames.
    void lists_data()
    {
        addReadColumns();
        QTest::newRow("interfaces") << "getInterfaces" << fullDoc() << "3:12|34|56";
        QTest::newRow("interfaces empty")
            << "getInterfaces" << doc("<impianto><livello4></livello4></impianto>") << "0:";
        // A trailing star leaves an empty last entry, so "12*" gives two entries.
        QTest::newRow("interfaces trailing star")
            << "getInterfaces" << doc("<impianto><livello4>12*</livello4></impianto>") << "2:12|";
        // livello4 is read only inside impianto.
        QTest::newRow("interfaces without plant")
            << "getInterfaces" << doc("<livello4>12</livello4>") << "0:";
        // Each actuator is its disp number as desc and its text as value, followed by a null slot.
        QTest::newRow("actuators with display")
            << "getActuators" << fullDoc() << "4:1=21#3*15*3,1|2=22#4#12*0*0|3=31#3*15*0|-";
        // Only the first impianto is read.
        QTest::newRow("actuators of the first plant only")
            << "getActuators"
            << doc("<impianto><disp1>a</disp1></impianto><impianto><disp1>b</disp1></impianto>") << "2:1=a|-";
        // With no impianto only the trailing null slot remains.
        QTest::newRow("actuators without plant") << "getActuators" << doc("<disp1>a</disp1>") << "1:-";
        // Frames are numbered from their openNN suffix, so open03 becomes desc "3" after the empty
        // open02 is skipped. Non-open children are ignored.
        QTest::newRow("blocked frames, lower case")
            << "getBloccoOPEN"
            << doc("<sicurezza><bloccoopen><open01>*1*1*21##</open01><open02></open02><x>y</x>"
                   "<open03>*2*1*31##</open03></bloccoopen></sicurezza>")
            << "3:1=*1*1*21##|2=*2*1*31##|-";
        // The full fixture's element uses a capital O and is not found, leaving only the null
        // slot.
        QTest::newRow("blocked frames, capital O not found") << "getBloccoOPEN" << fullDoc() << "1:-";
    }
    void lists() { checkRead(); }

    // Writes: the element written, or the whole document unchanged ("unchanged"), or an error.
    void writes_data()
    {
        // path is handed to getNode after the write. Its summary must equal expected, unless
        // expected is "unchanged" (whole document compared) or kRaises.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The version fields sit inside modello, so the row's path is modello.
        const QByteArray version =
            doc("<setup><generale><modello>KV510<harvek_maj/><harvek_min/><harvek_rev/>"
                "</modello></generale></setup>");
        // Carries CRLF text, a note and a sibling on each side of impianto, so the rows can show
        // what a rebuild keeps and where the plant stays.
        const QByteArray plant = doc("<setup/><impianto>\r\n<livello4>12*34</livello4>\r\n<disp1>old</disp1>"
                                     "<note>x</note></impianto><pagine_web/>");
        QTest::newRow("creator") << "setCreator W620" << fullDoc() << "modello"
                                 << "W620";
        // A write whose element is missing changes nothing and does not raise.
        QTest::newRow("creator missing") << "setCreator W620" << doc("") << ""
                                         << "unchanged";
        // The argument is cut at blanks into the three fields. Without blanks the whole text goes
        // into harvek_maj and the other two fields become empty.
        QTest::newRow("version cut at blanks") << "setCreatorVersion 2 0 63" << version << "modello"
                                               << "harvek_maj=2;harvek_min=0;harvek_rev=63";
        QTest::newRow("version without blanks") << "setCreatorVersion 2.0.63" << version << "modello"
                                                << "harvek_maj=2.0.63;harvek_min=;harvek_rev=";
        // On the full fixture these writes leave the document byte-for-byte as it was.
        QTest::newRow("version on a converted document") << "setCreatorVersion 2 0 63" << fullDoc() << ""
                                                         << "unchanged";
        QTest::newRow("OPEN password on a converted document") << "setPwdOPEN 1" << fullDoc() << ""
                                                               << "unchanged";
        QTest::newRow("OPEN password")
            << "setPwdOPEN 99999" << doc("<sicurezza><pwd_open>1</pwd_open></sicurezza>") << "pwd_open"
            << "99999";
        QTest::newRow("project name")
            << "setProjectName Nuovo" << fullDoc() << "configuratore/setup/generale/nome"
            << "Nuovo";
        QTest::newRow("project name missing") << "setProjectName Nuovo" << doc("") << "" << kRaises;
        // The address is written into ethernet/lan, and the next row checks that generale keeps
        // 10.0.0.99.
        QTest::newRow("address into ethernet") << "setIPAddress 3.3.3.3" << fullDoc() << "lan/addressip"
                                               << "3.3.3.3";
        QTest::newRow("address, generale untouched")
            << "setIPAddress 3.3.3.3" << fullDoc() << "generale/addressip"
            << "10.0.0.99";
        // dnssec outside ethernet is not written to.
        QTest::newRow("dns without ethernet") << "setDNSsec 1.1.1.1" << doc("<dnssec/>") << ""
                                              << "unchanged";
        // The inverse of the fuso read: 13 gives "001", 0 gives "112" and 24 gives "012".
        QTest::newRow("fuso GMT+1") << "setFuso 13" << fullDoc() << "fuso"
                                    << "001";
        QTest::newRow("fuso GMT-12") << "setFuso 0" << fullDoc() << "fuso"
                                     << "112";
        QTest::newRow("fuso GMT+12") << "setFuso 24" << fullDoc() << "fuso"
                                     << "012";
        QTest::newRow("master") << "setMasterSlave 1800" << fullDoc() << "clock/master"
                                << "1800";
        QTest::newRow("aux") << "setAUX -2" << fullDoc() << "remoteaccess/aux"
                             << "-2";
        QTest::newRow("spy") << "setSpia 31#4#02" << fullDoc() << "addr_spia"
                             << "31#4#02";
        // The first word names the range element and the second is its value.
        QTest::newRow("range") << "setIPRange range_2 1.2.3.4-5"
                               << doc("<abilita_ip><range_1/><range_2/></abilita_ip>") << "abilita_ip"
                               << "range_1=;range_2=1.2.3.4-5";
        // The last entry is treated as the spare and dropped. "12 34" writes "12", the trailing
        // blank in "12 34 " adds an empty spare so "12*34" is kept, and no words writes "".
        QTest::newRow("interfaces: last entry is the spare")
            << "setInterfaces 12 34" << fullDoc() << "livello4"
            << "12";
        QTest::newRow("interfaces: one spare entry") << "setInterfaces 12 34 " << fullDoc() << "livello4"
                                                     << "12*34";
        QTest::newRow("interfaces: no entry") << "setInterfaces" << fullDoc() << "livello4"
                                              << "";
        // items appends a null slot, so "a b" is [a, b, null]. The rebuild keeps livello4, writes
        // disp1 and disp2, and drops the old disp and the note.
        QTest::newRow("actuators rebuild the plant") << "setActuators a b" << plant << "impianto"
                                                     << "livello4=12*34;disp1=a;disp2=b";
        QTest::newRow("actuators: none") << "setActuators" << plant << "impianto"
                                         << "livello4=12*34";
        // The rebuilt impianto keeps its place between setup and pagine_web.
        QTest::newRow("actuators: plant stays in place") << "setActuators a" << plant << "configuratore"
                                                         << "setup=;impianto;pagine_web=";
        // Without livello4 or without impianto the write raises and the document stays as loaded.
        QTest::newRow("actuators without livello4")
            << "setActuators a" << doc("<impianto><disp1>x</disp1></impianto>") << "" << kRaises;
        QTest::newRow("actuators without plant") << "setActuators a" << doc("<livello4/>") << "" << kRaises;
        // Twelve frames are numbered open01 to open12 with two digits.
        QTest::newRow("blocked frames: twelve")
            << "setBloccoOPEN f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 f11 f12" << doc("<sicurezza/>") << "bloccoopen"
            << "open01=f1;open02=f2;open03=f3;open04=f4;open05=f5;open06=f6;open07=f7;open08=f8;open09=f9;"
               "open10=f10;open11=f11;open12=f12";
        // The existing children, x included, are replaced by the new frames.
        QTest::newRow("blocked frames: replaced")
            << "setBloccoOPEN g"
            << doc("<sicurezza><bloccoopen><open01>f</open01><x/></bloccoopen></sicurezza>") << "bloccoopen"
            << "open01=g";
        // A list holding only the null slot removes bloccoopen, so getNode finds nothing and
        // summary gives "none".
        QTest::newRow("blocked frames: spare only removes")
            << "setBloccoOPEN" << doc("<sicurezza><bloccoopen><open01>f</open01></bloccoopen></sicurezza>")
            << "bloccoopen"
            << "none";
        // Without a sicurezza section the write raises.
        QTest::newRow("blocked frames: no security section") << "setBloccoOPEN f" << doc("") << "" << kRaises;
    }
    void writes()
    {
        QFETCH(QString, member);
        QFETCH(QByteArray, document);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        HarvekXMLManagerOld acc;
        load(acc, document);
        // Snapshot used for the "unchanged" rows and for refused writes.
        const QByteArray before = acc.xml().serialized();
        // The first word is the setter's name. The rest goes to string setters joined as arg, and
        // to list setters as the separate words.
        QStringList words = member.split(QLatin1Char(' '));
        const QString name = words.takeFirst();
        const QString arg = words.join(QLatin1Char(' '));
        // The lambdas capture acc, arg and words by reference, so they act on this row's accessor.
        const QMap<QString, std::function<void()>> calls = {
            {"setCreator", [&] { acc.setCreator(arg); }},
            {"setCreatorVersion", [&] { acc.setCreatorVersion(arg); }},
            {"setPwdOPEN", [&] { acc.setPwdOPEN(arg); }},
            {"setProjectName", [&] { acc.setProjectName(arg); }},
            {"setIPAddress", [&] { acc.setIPAddress(arg); }},
            {"setDNSsec", [&] { acc.setDNSsec(arg); }},
            {"setFuso", [&] { acc.setFuso(qint16(arg.toInt())); }},
            {"setMasterSlave", [&] { acc.setMasterSlave(arg.toInt()); }},
            {"setAUX", [&] { acc.setAUX(qint16(arg.toInt())); }},
            {"setSpia", [&] { acc.setSpia(arg); }},
            {"setIPRange", [&] { acc.setIPRange(words.value(0), words.value(1)); }},
            {"setInterfaces", [&] { acc.setInterfaces(words); }},
            {"setActuators", [&] { acc.setActuators(items(words)); }},
            {"setBloccoOPEN", [&] { acc.setBloccoOPEN(items(words)); }},
        };
        // calls is const, so a missing name would yield an empty std::function. This check reports
        // it by name instead.
        QVERIFY2(calls.contains(name), qPrintable(name));
        try {
            calls[name]();
        } catch (const AppError &) {
            QCOMPARE(kRaises, expected);
            QCOMPARE(acc.xml().serialized(), before); // a refused write changes nothing
            return;
        }
        if (expected == QLatin1String("unchanged"))
            QCOMPARE(acc.xml().serialized(), before);
        else
            QCOMPARE(summary(acc.getNode(path)), expected);
    }

    // The rebuilt plant keeps the document's layout: one element per line.
    void actuatorsLayout()
    {
        HarvekXMLManagerOld acc;
        // The plant holds livello4 and one old actuator, which the write replaces.
        load(acc, doc("<impianto><livello4>12</livello4><disp1>old</disp1></impianto>"));
        acc.setActuators(items({"a", "b"}));
        // The container's text gathers the whitespace between children along with their texts. The
        // expected CRLF and tab before each child is the one-element-per-line layout.
        QCOMPARE(XMLManager::text(acc.getNode("impianto")), QStringLiteral("\r\n\t12\r\n\ta\r\n\tb\r\n"));
    }

    // What a list getter gives, its setter takes back unchanged.
    void listRoundTrip()
    {
        HarvekXMLManagerOld acc;
        load(acc, fullDoc());
        const QByteArray before = acc.xml().serialized();
        // Writing the getter's own output twice must leave the same list, so the spare null slot
        // is consumed, not added again.
        acc.setActuators(acc.getActuators());
        acc.setActuators(acc.getActuators());
        QCOMPARE(listText(acc.getActuators()), QStringLiteral("4:1=21#3*15*3,1|2=22#4#12*0*0|3=31#3*15*0|-"));
        // setInterfaces drops the last entry as the spare, so an empty string is appended to keep
        // all three.
        acc.setInterfaces(acc.getInterfaces() << QString());
        QCOMPARE(textsText(acc.getInterfaces()), QStringLiteral("3:12|34|56"));
        // Frames are seeded first, since the full fixture's capital-O element reads as empty.
        acc.setBloccoOPEN(items({"*1*1*21##", "*2*1*31##"}));
        acc.setBloccoOPEN(acc.getBloccoOPEN());
        QCOMPARE(listText(acc.getBloccoOPEN()), QStringLiteral("3:1=*1*1*21##|2=*2*1*31##|-"));
        // Writing bloccoopen does change the document, so the equal lists above are not an
        // unchanged document.
        QVERIFY(acc.xml().serialized() != before);
    }

    // Load, save, load, save: the same content and the same bytes, odd values included.
    void saveRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("name");
        // Each row pairs a document with the name getName must read after one save and reload.
        QTest::newRow("full fixture") << fullDoc() << QStringLiteral("Villa Perù & Co");
        QTest::newRow("markup characters")
            << doc("<setup><generale><nome>a &lt;b&gt; &amp; \"c\" 'd'</nome></generale></setup>")
            << QStringLiteral("a <b> & \"c\" 'd'");
        QTest::newRow("TAB and blanks kept")
            << doc("<setup><generale><nome>\tx  y </nome></generale></setup>") << QStringLiteral("\tx  y ");
        // The comment before setup must not disturb the read, and the CDATA content comes back as
        // literal text.
        QTest::newRow("comment and CDATA")
            << doc("<!-- note --><setup><generale><nome><![CDATA[<raw>]]></nome></generale></setup>")
            << QStringLiteral("<raw>");
        // Characters outside Latin-1 must survive a save in an ISO-8859-1 file and read back the
        // same.
        QTest::newRow("character reference beyond Latin-1")
            << doc("<setup><generale><nome>&#8364; &#233;</nome></generale></setup>")
            << QStringLiteral("€ é");
    }
    void saveRoundTrip()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, name);
        // The temporary directory and both files are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.xml"));
        const QString second = dir.filePath(QStringLiteral("second.xml"));
        HarvekXMLManagerOld acc;
        load(acc, document);
        QVERIFY(acc.saveToFile(first));
        HarvekXMLManagerOld again;
        QVERIFY(again.loadXMLFile(first));
        QCOMPARE(again.getName(), name);
        QVERIFY(again.saveToFile(second));
        // The second save must match the first byte for byte, not only in content.
        QCOMPARE(TestSupport::readFile(second), TestSupport::readFile(first));
        // xmllint with --noout only parses the file, and exit code 0 means it is well-formed.
        QCOMPARE(
            TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), second}).exitCode, 0);
    }

    // A document that does not parse leaves the accessor empty: reads give their missing case.
    void malformedDocumentReadsEmpty()
    {
        HarvekXMLManagerOld acc;
        // The root and setup are never closed, so the text does not parse.
        acc.loadXML(QStringLiteral("<configuratore><setup>"));
        QCOMPARE(acc.getCreator(), QString());
        // Each read gives its missing case: "" for the wrapper, 12 for fuso, an AppError for
        // getName and eight empty slots for loads.
        QCOMPARE(acc.getFuso(), qint16(12));
        QVERIFY_THROWS_EXCEPTION(AppError, acc.getName());
        QCOMPARE(acc.getLoads().size(), 8);
    }
};

// Generates main with a QCoreApplication, since no GUI is needed, and runs every private slot of
// the class.
QTEST_GUILESS_MAIN(TestOldXmlAccessor)
#include "tst_oldxmlaccessor.moc"
