// The single values and whole elements of the old project document.
#include "configurator/oldproject/HarvekXMLManagerOld.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

namespace {

// The full prefix matters because a lookup matches the first element at any depth. With these
// prefixes, "generale" and "nxe" are taken under configuratore/setup and not from another section
// that has the same name.
const QString kGenerale = QStringLiteral("configuratore/setup/generale");
const QString kNxe = QStringLiteral("configuratore/setup/nxe");

// This turns a missing element into AppError 91, naming the path or the element. Because it is
// [[noreturn]], callers can check for a null node and go on without writing an else branch.
[[noreturn]] void missing(const QString &name)
{
    throw AppError(91, QStringLiteral("Element \"%1\" missing from the old project document").arg(name),
                   QString::fromLatin1(kHarvekOldSource));
}

// Runs a read that may fail; any error gives the fallback instead of a partial value.
template <typename T, typename Read> T orFallback(const T &fallback, Read read)
{
    // Every exception is caught, including AppError 91 from need() and the conversion errors of
    // VbNumber. A read therefore either finishes or yields the fallback as a whole.
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

} // namespace

XmlNode HarvekXMLManagerOld::need(const QString &path) const
{
    // getNode gives a null node when nothing matches. need() makes that case throw, where the
    // wrapper would return empty.
    const XmlNode n = m_xml.getNode(path);
    if (!n)
        missing(path);
    return n;
}

std::optional<QString> HarvekXMLManagerOld::textOf(const QString &path) const
{
    // A missing element gives nullopt, but a present element with empty text gives "". Callers
    // that use value_or(default) therefore return "" for an empty element, not the default.
    const XmlNode n = m_xml.getNode(path);
    if (!n)
        return std::nullopt;
    return XMLManager::text(n);
}

// ---- Identity ---------------------------------------------------------------------------------

void HarvekXMLManagerOld::setProjectName(const QString &name)
{
    // This matches the first "generale" anywhere in the document, not kGenerale. It then takes the
    // first "nome" at any depth below it and throws AppError 91 if either one is absent.
    XmlNode nome = XMLManager::findDescendant(need(QStringLiteral("generale")), QStringLiteral("nome"));
    if (!nome)
        missing(QStringLiteral("nome"));
    m_xml.setText(nome, name);
}

QString HarvekXMLManagerOld::getProjectName() const
{
    // This uses the same lookup as setProjectName, so both members read and write the same "nome"
    // element.
    const XmlNode nome = XMLManager::findDescendant(need(QStringLiteral("generale")), QStringLiteral("nome"));
    if (!nome)
        missing(QStringLiteral("nome"));
    return XMLManager::text(nome);
}

void HarvekXMLManagerOld::setCreator(const QString &text)
{
    // When "modello" is absent, nothing is written and nothing is reported.
    if (XmlNode n = m_xml.getNode(kGenerale + QStringLiteral("/modello")))
        m_xml.setText(n, text);
}

QString HarvekXMLManagerOld::getCreator() const
{
    return textOf(kGenerale + QStringLiteral("/modello")).value_or(QString());
}

void HarvekXMLManagerOld::setCreatorVersion(const QString &version)
{
    // The text is split at single blanks and empty pieces are kept. For example, "2 1 0" writes 2,
    // 1 and 0, "2  1" writes "2", "" and "1", and a fourth piece is ignored.
    const QStringList pieces = version.split(QLatin1Char(' '));
    const QString names[] = {QStringLiteral("harvek_maj"), QStringLiteral("harvek_min"),
                             QStringLiteral("harvek_rev")};
    for (qsizetype i = 0; i < 3 && i < pieces.size(); ++i) {
        XmlNode n = m_xml.getNode(kGenerale + QStringLiteral("/modello/") + names[i]);
        // Pieces written before a missing element stay written, so the version can be left partly
        // updated.
        if (!n)
            return;
        m_xml.setText(n, pieces[i]);
    }
}

QString HarvekXMLManagerOld::getCreatorVersion() const
{
    QStringList parts;
    // These are read as direct paths under "generale", not under "modello" where the setter
    // writes. For example, "2", "1" and "0" become "2.1.0", and a missing third element gives ""
    // even though the first two were found.
    for (const char *name : {"harvek_maj", "harvek_min", "harvek_rev"}) {
        const auto t = textOf(kGenerale + QLatin1Char('/') + QLatin1String(name));
        if (!t)
            return QString();
        parts << *t;
    }
    return parts.join(QLatin1Char('.'));
}

QString HarvekXMLManagerOld::getName() const
{
    // This reads kGenerale/nome and throws AppError 91 when it is missing, unlike getProjectName's
    // descendant search.
    return XMLManager::text(need(kGenerale + QStringLiteral("/nome")));
}

// ---- Network ----------------------------------------------------------------------------------
// The first "ethernet" element holds the addresses; "generale" may carry copies of the first two
// before it, which are not the ones of the Ethernet section.

QString HarvekXMLManagerOld::getIPAddress() const
{
    return m_xml.getValueFromNode("ethernet", "addressip");
}
QString HarvekXMLManagerOld::getNetmask() const
{
    return m_xml.getValueFromNode("ethernet", "netmask");
}
QString HarvekXMLManagerOld::getIPRouter() const
{
    return m_xml.getValueFromNode("ethernet", "router");
}
QString HarvekXMLManagerOld::getDNSpri() const
{
    return m_xml.getValueFromNode("ethernet", "dnspri");
}
QString HarvekXMLManagerOld::getDNSsec() const
{
    return m_xml.getValueFromNode("ethernet", "dnssec");
}
void HarvekXMLManagerOld::setIPAddress(const QString &t)
{
    // The bool from setValueIntoNode is dropped, so a missing ethernet element or child makes each
    // setter a silent no-op.
    m_xml.setValueIntoNode("ethernet", "addressip", t);
}
void HarvekXMLManagerOld::setNetmask(const QString &t)
{
    m_xml.setValueIntoNode("ethernet", "netmask", t);
}
void HarvekXMLManagerOld::setIPRouter(const QString &t)
{
    m_xml.setValueIntoNode("ethernet", "router", t);
}
void HarvekXMLManagerOld::setDNSpri(const QString &t)
{
    m_xml.setValueIntoNode("ethernet", "dnspri", t);
}
void HarvekXMLManagerOld::setDNSsec(const QString &t)
{
    m_xml.setValueIntoNode("ethernet", "dnssec", t);
}

// ---- Clock and language -----------------------------------------------------------------------

qint16 HarvekXMLManagerOld::getFuso() const
{
    // timeZoneToIndex receives the raw text and 12 as the fallback position.
    return timeZoneToIndex(m_xml.getValueFromNode("clock", "fuso"), 12);
}

qint16 HarvekXMLManagerOld::getMasterSlaveIndex() const
{
    // The raw clock/master text is converted with -1 as the fallback. It is the same child that
    // getMasterSlave reads through a stricter path.
    return updateFreqToIndex(m_xml.getValueFromNode("clock", "master"), -1);
}

qint32 HarvekXMLManagerOld::getMasterSlave() const
{
    // This reads the same value as getMasterSlaveIndex, but as plain seconds. A missing element
    // throws 91, and text that is not a number lets VbNumber's error through.
    return VbNumber::cLng(XMLManager::text(need(kGenerale + QStringLiteral("/clock/master"))));
}

void HarvekXMLManagerOld::setFuso(qint16 index)
{
    // The index goes through indexToTimeZone before it is written into the first "clock" element
    // found.
    m_xml.setValueIntoNode("clock", "fuso", indexToTimeZone(index));
}

void HarvekXMLManagerOld::setMasterSlave(qint32 seconds)
{
    // Seconds are written as plain decimal text, for example 3600 becomes "3600".
    m_xml.setValueIntoNode("clock", "master", QString::number(seconds));
}

qint32 HarvekXMLManagerOld::getLingua() const
{
    // A missing element or a language text that is not a number reaches the caller as an error.
    return VbNumber::cLng(XMLManager::text(need(kGenerale + QStringLiteral("/lingua"))));
}

// ---- Security and remote access ---------------------------------------------------------------

QString HarvekXMLManagerOld::getPwdOpen() const
{
    // This reads utenti/open/password, while setPwdOPEN writes sicurezza/pwd_open. A value that
    // was just set is therefore not what this returns.
    return m_xml.getValueFromNode("configuratore/setup/utenti/open", "password");
}

void HarvekXMLManagerOld::setPwdOPEN(const QString &t)
{
    m_xml.setValueIntoNode("sicurezza", "pwd_open", t);
}

void HarvekXMLManagerOld::setIPRange(const QString &childName, const QString &text)
{
    // childName picks which child of the first "abilita_ip" element receives the text.
    m_xml.setValueIntoNode("abilita_ip", childName, text);
}

qint16 HarvekXMLManagerOld::getAUX() const
{
    // The raw aux text is passed to toIntOrZero with 0 as its second argument.
    return toIntOrZero(m_xml.getValueFromNode("remoteaccess", "aux"), 0);
}
void HarvekXMLManagerOld::setAUX(qint16 value)
{
    m_xml.setValueIntoNode("remoteaccess", "aux", intToText(value));
}

QString HarvekXMLManagerOld::getSpia(const QString &deviceLabel, const QString &levelLabel,
                                     const QString &interfaceLabel) const
{
    // The raw addr_spia text is combined with the three labels and an empty fifth argument by
    // formatBusAddress.
    return formatBusAddress(m_xml.getValueFromNode("remoteaccess", "addr_spia"), deviceLabel, levelLabel,
                            interfaceLabel, QString());
}

void HarvekXMLManagerOld::setSpia(const QString &t)
{
    m_xml.setValueIntoNode("remoteaccess", "addr_spia", t);
}

// ---- Portal, services, users ------------------------------------------------------------------

qint16 HarvekXMLManagerOld::getWebSiteTimeout(qint16 defaultValue) const
{
    // Text rejected by isValidWebTimeout gives 0. Only a missing element or a failed cInt gives
    // defaultValue.
    return orFallback(defaultValue, [&]() -> qint16 {
        const QString t = XMLManager::text(need(kGenerale + QStringLiteral("/to_sessione")));
        return isValidWebTimeout(t) ? VbNumber::cInt(t) : qint16(0);
    });
}

bool HarvekXMLManagerOld::getIPaddressNotifyEnable() const
{
    // This is true only when the element exists with exactly "0". A missing element compares
    // nullopt and gives false.
    return textOf(kNxe + QStringLiteral("/type_ip_xdsl")) == QStringLiteral("0");
}

QString HarvekXMLManagerOld::getNXWEBAddress(const QString &defaultValue) const
{
    // The default applies only when "addr" is missing, not when it is empty.
    return textOf(kNxe + QStringLiteral("/addr")).value_or(defaultValue);
}

qint32 HarvekXMLManagerOld::getIPAddressNotifyFrequency(qint32 defaultValue) const
{
    return orFallback(defaultValue, [&] {
        const QString t = XMLManager::text(need(kNxe + QStringLiteral("/tempoping")));
        // Unlike the timeout, text that fails isValidNotifyPeriod falls back to defaultValue
        // rather than 0.
        return isValidNotifyPeriod(t) ? VbNumber::cLng(t) : defaultValue;
    });
}

QString HarvekXMLManagerOld::getPortaping(const QString &defaultValue) const
{
    const auto t = textOf(kNxe + QStringLiteral("/portaping"));
    // The default is returned both when the element is missing and when its text fails
    // isValidPingPort.
    return t && isValidPingPort(*t) ? *t : defaultValue;
}

QString HarvekXMLManagerOld::getSMTPAddress(const QString &defaultValue) const
{
    return textOf(kNxe + QStringLiteral("/smtp/addr")).value_or(defaultValue);
}

QString HarvekXMLManagerOld::getNXWEBAddressDest(const QString &defaultValue) const
{
    return textOf(kNxe + QStringLiteral("/mail/email_dest")).value_or(defaultValue);
}

QString HarvekXMLManagerOld::getNXWEBAddressMitt(const QString &defaultValue) const
{
    return textOf(kNxe + QStringLiteral("/mail/email_mitt")).value_or(defaultValue);
}

qint32 HarvekXMLManagerOld::getHestorPortalContract(qint32 defaultValue) const
{
    return orFallback(defaultValue, [&] {
        const QString t = XMLManager::text(need(kNxe + QStringLiteral("/id_code")));
        // Text rejected by isDigitsMax6 gives 0. A missing id_code or a failed conversion gives
        // defaultValue.
        return isDigitsMax6(t) ? VbNumber::cLng(t) : 0;
    });
}

bool HarvekXMLManagerOld::getPagineWebEnable() const
{
    // Values are never trimmed, so only exactly "1" enables the flag, and " 1" or a missing
    // element gives false.
    return textOf(QStringLiteral("configuratore/setup/servizi/abil_pagine_web")) == QStringLiteral("1");
}

bool HarvekXMLManagerOld::getHestorPortalEnable() const
{
    return textOf(QStringLiteral("configuratore/setup/servizi/abil_portale")) == QStringLiteral("1");
}

bool HarvekXMLManagerOld::getCentraleDomEnable() const
{
    return textOf(QStringLiteral("configuratore/setup/servizi/abil_centrale_domotica")) ==
           QStringLiteral("1");
}

QString HarvekXMLManagerOld::getUserLogin(const QString &) const
{
    // The default argument is unnamed and ignored, so a missing element yields "".
    return textOf(QStringLiteral("configuratore/setup/utenti/pic/login")).value_or(QString());
}

QString HarvekXMLManagerOld::getUserPwd(const QString &) const
{
    return textOf(QStringLiteral("configuratore/setup/utenti/pic/password")).value_or(QString());
}

QString HarvekXMLManagerOld::getAdminLogin(const QString &) const
{
    return textOf(QStringLiteral("configuratore/setup/utenti/admin/login")).value_or(QString());
}

QString HarvekXMLManagerOld::getAdminPwd(const QString &) const
{
    return textOf(QStringLiteral("configuratore/setup/utenti/admin/password")).value_or(QString());
}

// ---- Whole elements ---------------------------------------------------------------------------

XmlNode HarvekXMLManagerOld::getAlarmAux() const
{
    // Each whole-element getter returns getNode's null node when the path is absent, so callers
    // must test it before use.
    return m_xml.getNode("configuratore/antintrusione/ausiliari");
}
XmlNode HarvekXMLManagerOld::getAlarmZone() const
{
    return m_xml.getNode("configuratore/antintrusione/zone");
}
XmlNode HarvekXMLManagerOld::getethemailenable() const
{
    return m_xml.getNode("configuratore/setup/email_ethernet/abilitato");
}
XmlNode HarvekXMLManagerOld::getethemailmitt() const
{
    return m_xml.getNode("configuratore/setup/email_ethernet/email_mitt");
}
XmlNode HarvekXMLManagerOld::getethemaildest() const
{
    return m_xml.getNode("configuratore/setup/email_ethernet/email_dest");
}
XmlNode HarvekXMLManagerOld::getethemailsmtp() const
{
    return m_xml.getNode("configuratore/setup/email_ethernet/smtp");
}
XmlNode HarvekXMLManagerOld::getTermo() const
{
    return m_xml.getNode("configuratore/pagine_web/termo");
}
XmlNode HarvekXMLManagerOld::getSicuRemote() const
{
    return m_xml.getNode("configuratore/sicurezza/remoteaccess");
}
XmlNode HarvekXMLManagerOld::getSicuBloccoOpen() const
{
    return m_xml.getNode("configuratore/sicurezza/bloccoOpen");
}
