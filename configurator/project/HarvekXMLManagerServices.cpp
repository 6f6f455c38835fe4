// Services, notification, e-mail and web users of the project document; imports of elements of
// another document; the tree dump.
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QTextStream>

namespace {

// Every member here ends quietly on a failure, keeping what it changed before it.
template <typename Body> void guarded(Body body)
{
    // Only AppError is absorbed here; an exception of any other type still reaches the caller of
    // the member.
    try {
        body();
    } catch (const AppError &) {
    }
}

} // namespace

// ---- Switches ---------------------------------------------------------------------------------

bool HarvekXMLManager::switchAt(const QString &path, const char *onText) const
{
    // A missing node reads as off, and the match is an exact text comparison, so a value such as
    // "1 " or "true" also counts as off.
    const XmlNode n = m_xml.getNode(path);
    return n && XMLManager::text(n) == QLatin1String(onText);
}

void HarvekXMLManager::setSwitchAt(const QString &path, bool on, bool inverted)
{
    // The stored digit is "1" when on and inverted differ. For example, on=true with
    // inverted=false writes "1", and on=true with inverted=true writes "0". Calls that pass two
    // arguments use the declared default for inverted.
    setTextAt(path, (on != inverted) ? QStringLiteral("1") : QStringLiteral("0"));
}

bool HarvekXMLManager::getEthernetEmailEnable() const
{
    // An absent abilitato element reads as false, the same as a stored "0".
    return switchAt("setup/ethernet/email/abilitato", "1");
}
void HarvekXMLManager::setEthernetEmailEnable(bool on)
{
    setSwitchAt("setup/ethernet/email/abilitato", on);
}
bool HarvekXMLManager::getThermoDiagnosisEnabled() const
{
    return switchAt("pagine_web/termo/mail_diag", "1");
}

void HarvekXMLManager::setThermoDiagnosisEnabled(bool on)
{
    guarded([&] {
        // The switch element is created on demand under termo, between line breaks, so the saved
        // file keeps one element per line. If termo itself is absent, the lambda returns before
        // any write.
        if (!m_xml.getNode("pagine_web/termo/mail_diag")) {
            XmlNode termo = m_xml.getNode("pagine_web/termo");
            if (!termo)
                return;
            m_xml.appendChild(termo, m_xml.createTextNode("\r\n"));
            m_xml.appendChild(termo, m_xml.createElement("mail_diag"));
            m_xml.appendChild(termo, m_xml.createTextNode("\r\n"));
        }
        // Reached both for a mail_diag that already existed and for one just appended; an AppError
        // from either step ends the call through guarded.
        setSwitchAt("pagine_web/termo/mail_diag", on);
    });
}

bool HarvekXMLManager::getHestorPortalEnable() const
{
    return switchAt("setup/servizi/abil_portale", "1");
}
void HarvekXMLManager::setHestorPortalEnable(bool on)
{
    setSwitchAt("setup/servizi/abil_portale", on);
}
void HarvekXMLManager::setPagineWebEnable(bool on)
{
    setSwitchAt("setup/servizi/abil_pagine_web", on);
}
void HarvekXMLManager::setCentraleDomEnable(bool on)
{
    setSwitchAt("setup/servizi/abil_centrale_domotica", on);
}
// The stored flag is inverted: "0" means the notification is on.
bool HarvekXMLManager::getIPaddressNotifyEnable() const
{
    return switchAt("setup/nxe/type_ip_xdsl", "0");
}
void HarvekXMLManager::setIPaddressNotifyEnable(bool on)
{
    // Passing inverted=true stores "0" for on and "1" for off, the counterpart of the "0" test in
    // the getter.
    setSwitchAt("setup/nxe/type_ip_xdsl", on, true);
}

// ---- Texts ------------------------------------------------------------------------------------

QString HarvekXMLManager::getEthernetEmailSource() const
{
    return textAt("setup/ethernet/email/email_mitt");
}
void HarvekXMLManager::setEthernetEmailSource(const QString &v)
{
    // Writes through setTextAt on the same path that getEthernetEmailSource reads, so the value
    // read back is the one written here.
    setTextAt("setup/ethernet/email/email_mitt", v);
}
QString HarvekXMLManager::getEthernetEmailSMTP() const
{
    return textAt("setup/ethernet/email/smtp");
}
void HarvekXMLManager::setEthernetEmailSMTP(const QString &v)
{
    setTextAt("setup/ethernet/email/smtp", v);
}
QString HarvekXMLManager::getEthernetEmailDest() const
{
    return textAt("setup/ethernet/email/email_dest");
}
void HarvekXMLManager::setEthernetEmailDest(const QString &v)
{
    setTextAt("setup/ethernet/email/email_dest", v);
}
QString HarvekXMLManager::getHestorPortalContract() const
{
    // Read back as text here but written as a number by setHestorPortalContract, which stores
    // QString::number(value).
    return textAt("setup/nxe/id_code");
}
void HarvekXMLManager::setPortaPing(const QString &v)
{
    setTextAt("setup/nxe/portaping", v);
}
QString HarvekXMLManager::getUserLogin() const
{
    // Only the first user element's login is addressed by this path.
    return textAt("pagine_web/utenti/user/login");
}
void HarvekXMLManager::setUserLogin(const QString &v)
{
    setTextAt("pagine_web/utenti/user/login", v);
}
QString HarvekXMLManager::getUserPwd() const
{
    return textAt("pagine_web/utenti/user/password");
}
void HarvekXMLManager::setUserPwd(const QString &v)
{
    setTextAt("pagine_web/utenti/user/password", v);
}
QString HarvekXMLManager::getAdminLogin() const
{
    return textAt("pagine_web/utenti/admin/login");
}
void HarvekXMLManager::setAdminLogin(const QString &v)
{
    setTextAt("pagine_web/utenti/admin/login", v);
}
QString HarvekXMLManager::getAdminPwd() const
{
    return textAt("pagine_web/utenti/admin/password");
}
void HarvekXMLManager::setAdminPwd(const QString &v)
{
    setTextAt("pagine_web/utenti/admin/password", v);
}
void HarvekXMLManager::setEvSpontaux(const QString &v)
{
    setTextAt("setup/nxe/ev_spont/aux", v);
}
void HarvekXMLManager::setNXWEBAddress(const QString &v)
{
    setTextAt("setup/nxe/addr", v);
}
void HarvekXMLManager::setNXWEBAddressDest(const QString &v)
{
    setTextAt("setup/nxe/email/email_dest", v);
}
void HarvekXMLManager::setNXWEBAddressMitt(const QString &v)
{
    setTextAt("setup/nxe/email/email_mitt", v);
}
void HarvekXMLManager::setSMTPAddress(const QString &v)
{
    setTextAt("setup/nxe/email/smtp", v);
}

namespace {
QString textOr(const XmlNode &n, const QString &defaultValue)
{
    // Tells a missing node from an empty one: an absent element yields the caller's default, while
    // a present but empty element yields an empty string.
    return n ? XMLManager::text(n) : defaultValue;
}
} // namespace

QString HarvekXMLManager::getNXWEBAddress(const QString &d) const
{
    // The default is used only while setup/nxe/addr is missing, for example after
    // removeNXESection.
    return textOr(getNode("setup/nxe/addr"), d);
}
QString HarvekXMLManager::getNXWEBAddressDest(const QString &d) const
{
    return textOr(getNode("setup/nxe/email/email_dest"), d);
}
QString HarvekXMLManager::getSMTPAddress(const QString &d) const
{
    return textOr(getNode("setup/nxe/email/smtp"), d);
}

// ---- Numbers ----------------------------------------------------------------------------------

namespace {
template <typename Check> qint32 checkedNumber(const XmlNode &n, qint32 defaultValue, Check check)
{
    // Three cases fall back to the default: no node, text the check rejects, and text
    // VbNumber::tryCLng cannot convert. The check runs on the raw text, so conversion is tried
    // only once the check accepts it.
    if (!n)
        return defaultValue;
    const QString text = XMLManager::text(n);
    if (!check(text))
        return defaultValue;
    return VbNumber::tryCLng(text).value_or(defaultValue);
}
} // namespace

qint16 HarvekXMLManager::getWebSiteLanguage(qint16 defaultValue) const
{
    // The qint32 result of checkedNumber is narrowed to qint16 with a plain cast.
    return qint16(checkedNumber(getNode("setup/generale/lingua"), defaultValue, isRange0To6));
}

void HarvekXMLManager::setWebSiteLanguage(qint16 value)
{
    setTextAt("setup/generale/lingua", QString::number(value));
}

qint16 HarvekXMLManager::getWebSiteTimeout(qint16 defaultValue) const
{
    return qint16(checkedNumber(getNode("pagine_web/to_sessione"), defaultValue, isValidWebTimeout));
}

void HarvekXMLManager::setWebSiteTimeout(qint16 value)
{
    setTextAt("pagine_web/to_sessione", QString::number(value));
}

qint32 HarvekXMLManager::getIPAddressNotifyFrequency(qint32 defaultValue) const
{
    // Unlike the two qint16 readers, this period is returned at the full 32-bit width.
    return checkedNumber(getNode("setup/nxe/tempoping"), defaultValue, isValidNotifyPeriod);
}

void HarvekXMLManager::setIPAddressNotifyFrequency(qint32 value)
{
    setTextAt("setup/nxe/tempoping", QString::number(value));
}

void HarvekXMLManager::setHestorPortalContract(qint32 value)
{
    setTextAt("setup/nxe/id_code", QString::number(value));
}

QStringList HarvekXMLManager::getEvSpontaux() const
{
    // There are three outcomes. A missing aux element gives a one-item list holding an empty
    // string, and an empty aux gives an empty list. Otherwise the text is split on commas with
    // empty parts kept and nothing trimmed, so "1,2,,3" yields four items.
    const XmlNode n = getNode("setup/nxe/ev_spont/aux");
    if (!n)
        return {QString()};
    const QString text = XMLManager::text(n);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

// ---- Portal section ---------------------------------------------------------------------------

void HarvekXMLManager::removeHestorPortalContract()
{
    m_xml.discard(getNode("setup/nxe/id_code"));
}
void HarvekXMLManager::removeNXWEBAddressMitt()
{
    m_xml.discard(getNode("setup/nxe/email/email_mitt"));
}
void HarvekXMLManager::removeNXESection()
{
    // Drops the notification switch, portal address, ping settings, e-mail block and event
    // channels together; createNXESection can build them again.
    m_xml.discard(getNode("setup/nxe"));
}

void HarvekXMLManager::createNXESection(const QString &notifySwitch, const QString &portalAddress,
                                        const QString &period, const QString &pingPort,
                                        const QString &contract, const QString &smtp, const QString &sender,
                                        const QString &recipient, const QString &channels)
{
    guarded([&] {
        // An existing nxe section is left as it is and all arguments are ignored. To change
        // values, the caller uses the single setters or removes the section first.
        if (getNode("setup/nxe"))
            return;
        XmlNode setup = need("configuratore/setup");
        // Children separated by line breaks, one element per line once saved.
        auto block = [this](const QString &name, const std::vector<XmlNode> &children) {
            XmlNode el = m_xml.createElement(name);
            m_xml.appendChild(el, m_xml.createTextNode("\r\n"));
            for (const XmlNode &child : children) {
                m_xml.appendChild(el, child);
                m_xml.appendChild(el, m_xml.createTextNode("\r\n"));
            }
            return el;
        };
        auto leaf = [this](const QString &name, const QString &text) {
            XmlNode el = m_xml.createElement(name);
            m_xml.setText(el, text);
            return el;
        };
        // Stored inverted, as getIPaddressNotifyEnable reads it. An argument of "0" (off) is
        // written as "1", and any other argument is written as "0".
        const QString inverted =
            notifySwitch == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        // Children are built bottom-up, so email and ev_spont end up nested inside nxe in the
        // listed order, after the five leaves.
        XmlNode email =
            block("email", {leaf("smtp", smtp), leaf("email_mitt", sender), leaf("email_dest", recipient)});
        XmlNode events = block("ev_spont", {leaf("aux", channels)});
        XmlNode nxe = block("nxe", {leaf("type_ip_xdsl", inverted), leaf("addr", portalAddress),
                                    leaf("tempoping", period), leaf("portaping", pingPort),
                                    leaf("id_code", contract), email, events});
        // Attaching to setup is the last step, so an AppError raised while building leaves setup
        // without a partial nxe section.
        m_xml.appendChild(setup, nxe);
        m_xml.appendChild(setup, m_xml.createTextNode("\r\n"));
    });
}

// ---- Imports ----------------------------------------------------------------------------------

void HarvekXMLManager::setethemailenable(const XmlNode &e)
{
    // Takes the imported element's text through XMLManager::text and writes it to the matching
    // path of this document; a failure of setTextAt ends the call.
    guarded([&] { setTextAt("setup/ethernet/email/abilitato", XMLManager::text(e)); });
}
void HarvekXMLManager::setethemailmitt(const XmlNode &e)
{
    guarded([&] { setTextAt("setup/ethernet/email/email_mitt", XMLManager::text(e)); });
}
void HarvekXMLManager::setethemaildest(const XmlNode &e)
{
    guarded([&] { setTextAt("setup/ethernet/email/email_dest", XMLManager::text(e)); });
}
void HarvekXMLManager::setethemailsmtp(const XmlNode &e)
{
    guarded([&] { setTextAt("setup/ethernet/email/smtp", XMLManager::text(e)); });
}

void HarvekXMLManager::setAlarmElement(const XmlNode &element)
{
    guarded([&] {
        // A null element is ignored. The allarmi container is created under pagine_web on first
        // use, and each import is appended after a line break, so repeated imports accumulate
        // instead of replacing each other.
        if (!element)
            return;
        XmlNode alarms = getNode("pagine_web/allarmi");
        if (!alarms)
            alarms = m_xml.appendChild(need("pagine_web"), m_xml.createElement("allarmi"));
        m_xml.appendChild(alarms, m_xml.createTextNode("\r\n"));
        m_xml.appendChild(alarms, adopt(element));
    });
}

void HarvekXMLManager::setAlarmAux(const XmlNode &element)
{
    // Auxiliary channels and zones go through the same routine, so both end up side by side inside
    // allarmi in the order they were imported.
    setAlarmElement(element);
}
void HarvekXMLManager::setAlarmZone(const XmlNode &element)
{
    setAlarmElement(element);
}

void HarvekXMLManager::setTermo(const XmlNode &element)
{
    guarded([&] {
        if (!element)
            return;
        // Replaces the whole termo section. The existing one is passed to discard before the
        // imported element is attached through adopt, so any mail_diag the old section held is
        // gone unless the import carries one.
        XmlNode pages = need("pagine_web");
        m_xml.discard(getNode("pagine_web/termo"));
        m_xml.appendChild(pages, m_xml.createTextNode("\r\n"));
        m_xml.appendChild(pages, adopt(element));
        const auto insert = [this](XmlNode node) {
            // Both paths are resolved again on every call, after the new termo is attached. The
            // four inserts therefore give centrale, line break, apprendi, line break, all ahead of
            // the imported mail_diag.
            m_xml.insertBefore(need("pagine_web/termo"), node, getNode("pagine_web/termo/mail_diag"));
        };
        insert(m_xml.createElement("centrale"));
        insert(m_xml.createTextNode("\r\n"));
        insert(m_xml.createElement("apprendi"));
        insert(m_xml.createTextNode("\r\n"));
        m_xml.appendChild(pages, m_xml.createTextNode("\r\n"));
    });
}

void HarvekXMLManager::setSicuRemote(const XmlNode &element)
{
    // Unlike the guarded imports, a failure here is reported in a message box. The null test comes
    // before the try, so an empty import shows nothing. The old remoteaccess is removed first, so
    // sicurezza keeps a single one.
    if (!element)
        return;
    try {
        XmlNode security = need("setup/sicurezza");
        m_xml.discard(getNode("setup/sicurezza/remoteaccess"));
        m_xml.appendChild(security, adopt(element));
    } catch (const AppError &) {
        MsgBox::show(QStringLiteral("Internal error: HarvekXMLManager::setSicuRemote"), MsgBox::Icon::None,
                     MsgBox::Buttons::Ok);
    }
}

void HarvekXMLManager::setSicuBloccoOpen(const XmlNode &element)
{
    guarded([&] {
        // The bloccoopen element is appended before the null test, so even an empty import leaves
        // an empty bloccoopen under sicurezza.
        m_xml.appendChild(need("setup/sicurezza"), m_xml.createElement("bloccoopen"));
        if (!element)
            return;
        // The loop ends only once element has no first child, so it depends on adopt taking c out
        // of element on each pass.
        while (XmlNode c = element.first_child())
            m_xml.appendChild(need("setup/sicurezza/bloccoopen"), adopt(c));
    });
}

void HarvekXMLManager::setElettrodomestici(const XmlNode &element)
{
    guarded([&] {
        if (!element)
            return;
        // Children go after whatever elettrodomestici already holds; the path is resolved through
        // need on every pass.
        while (XmlNode c = element.first_child())
            m_xml.appendChild(need("pagine_web/elettrodomestici"), adopt(c));
    });
}

// ---- Tree dump --------------------------------------------------------------------------------

void HarvekXMLManager::ScanXMLTree(QTextStream &out, const XmlNode &element, qint16 level,
                                   qint16 deepestLevel)
{
    // m_numLevelXML keeps the deepest level reached over all calls; it is only raised here.
    if (level > m_numLevelXML)
        m_numLevelXML = level;
    // Each cell is a quoted text followed by a semicolon, and level empty cells in front of the
    // name indent the row.
    const auto field = [](const QString &text) { return QLatin1Char('"') + text + QLatin1String("\";"); };
    QString line = field(QString()).repeated(level) + field(XMLManager::name(element));
    int childCount = 0;
    // Counting stops at two, which is enough to tell a branch from a leaf. A node with one child
    // is treated as a leaf: its text is written and that child is not visited.
    for (XmlNode c = element.first_child(); c && childCount < 2; c = c.next_sibling())
        ++childCount;
    // Every row has deepestLevel + 2 cells. With deepestLevel 3, a leaf lingua holding 2 at level
    // 1 gives "";"lingua";"2";"";""; and a branch setup at level 1 gives "";"setup";"";"";"";.
    const bool branch = childCount >= 2;
    if (branch)
        line += field(QString()).repeated(qMax(0, deepestLevel - level + 1));
    else
        line += field(XMLManager::text(element)) + field(QString()).repeated(qMax(0, deepestLevel - level));
    out << line << "\r\n";
    out.flush();
    // The stream is flushed after each row so that a write failure shows at once. It throws
    // AppError 57, which ends the whole dump because nothing here catches it.
    if (out.status() != QTextStream::Ok)
        throw AppError(57, QStringLiteral("Device I/O error"), kHarvekSource);
    if (!branch)
        return;
    // Children are visited in document order at level + 1. deepestLevel stays fixed for the whole
    // walk, so the rows line up.
    for (const XmlNode &c : XMLManager::childElements(element))
        ScanXMLTree(out, c, qint16(level + 1), deepestLevel);
}
