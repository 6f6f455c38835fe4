#pragma once

#include "configurator/core/GenericItem.h"
#include "platform/xml/XMLManager.h"

#include <QString>
#include <QStringList>
#include <optional>

// The old project document (root "configuratore"): the "Harvek.xml" of archives made by the
// older web-server configurator and the "oldConf.xml" that the ".wws" conversion writes.
//
// Lookups: an element path P finds the first element matching "//P" (at any depth); a child
// name C inside it finds the first descendant named C. Names are exact, values are never
// trimmed.
//
// Failures, member by member:
// - members marked "throws" let a missing element or a text that is not a number reach the
//   caller as AppError (91 missing, 13 not a number, 6 out of range);
// - members with a fallback catch every error of their own and return the fallback, never a
//   partly built value;
// - the wrapper reads ("" when missing) and writes (nothing when missing) never throw.
//
// Item lists returned by getIPRange, getBloccoOPEN and getActuators, and the lists the setters
// take, hold the items in slots 0..n-1 and one empty slot (null) at n. getLoads and
// getWebPageButtons return 8 fixed slots, slot k for button k+1, or no slot at all after an
// error.

// The source named in the errors of the old project document.
inline constexpr const char *kHarvekOldSource = "HarvekXMLManagerOld";

class HarvekXMLManagerOld
{
public:
    HarvekXMLManagerOld() = default;
    HarvekXMLManagerOld(const HarvekXMLManagerOld &) = delete;
    HarvekXMLManagerOld &operator=(const HarvekXMLManagerOld &) = delete;

    XMLManager &xml() { return m_xml; }
    const XMLManager &xml() const { return m_xml; }

    // ---- Document members, as the wrapper has them ---------------------------------------------
    bool loadXMLFile(const QString &path) { return m_xml.loadXMLFile(path); }
    void loadXML(const QString &text) { m_xml.loadXML(text); }
    XmlNode getNode(const QString &path) const { return m_xml.getNode(path); }
    XmlNodeList getNodeList(const QString &path) const { return m_xml.getNodeList(path); }
    bool save() { return m_xml.save(); }
    bool saveToFile(const QString &path) { return m_xml.saveToFile(path); }
    QString getValueFromNode(const QString &path, const QString &childName) const
    {
        return m_xml.getValueFromNode(path, childName);
    }
    bool setValueIntoNode(const QString &path, const QString &childName, const QString &value)
    {
        return m_xml.setValueIntoNode(path, childName, value);
    }
    XmlNode addNode(const QString &parentPath, const QString &name)
    {
        return m_xml.addNode(parentPath, name);
    }
    XmlNode removeNode(const QString &path) { return m_xml.removeNode(path); }
    XmlNode removeNodeFromNode(const QString &path, const QString &childPath)
    {
        return m_xml.removeNodeFromNode(path, childPath);
    }
    XmlNode createTextNode(const QString &text) { return m_xml.createTextNode(text); }
    XmlNode createElement(const QString &name) { return m_xml.createElement(name); }

    // ---- Identity -----------------------------------------------------------------------------
    void setProjectName(const QString &name); // throws
    QString getProjectName() const;           // throws
    void setCreator(const QString &text);
    QString getCreator() const; // "" when missing
    // Cut at blanks: the first three pieces go to harvek_maj, harvek_min and harvek_rev below
    // "modello"; stops at the first missing element or piece.
    void setCreatorVersion(const QString &version);
    // "maj.min.rev" of "generale"; "" unless all three elements are there.
    QString getCreatorVersion() const;
    QString getName() const; // throws

    // ---- Network --------------------------------------------------------------------------------
    QString getIPAddress() const;
    QString getNetmask() const;
    QString getIPRouter() const;
    QString getDNSpri() const;
    QString getDNSsec() const;
    void setIPAddress(const QString &text);
    void setNetmask(const QString &text);
    void setIPRouter(const QString &text);
    void setDNSpri(const QString &text);
    void setDNSsec(const QString &text);

    // ---- Clock and language -------------------------------------------------------------------
    qint16 getFuso() const;             // position 0..24 in GMT-12..GMT+12; 12 when missing or unreadable
    qint16 getMasterSlaveIndex() const; // 0..4 for 600..86400 s, -1 for 0, missing or unreadable
    qint32 getMasterSlave() const;      // seconds; throws
    void setFuso(qint16 index);
    void setMasterSlave(qint32 seconds);
    qint32 getLingua() const; // throws

    // ---- Security and remote access ------------------------------------------------------------
    QString getPwdOpen() const;
    void setPwdOPEN(const QString &text);
    void setIPRange(const QString &childName, const QString &text);
    GenericItemList getIPRange() const;              // throws on a range name without a number
    GenericItemList getBloccoOPEN() const;           // "bloccoopen", lower case
    void setBloccoOPEN(const GenericItemList &list); // throws
    qint16 getAUX() const;
    void setAUX(qint16 value);
    QString getSpia(const QString &deviceLabel, const QString &levelLabel,
                    const QString &interfaceLabel) const;
    void setSpia(const QString &text);

    // ---- Plant ----------------------------------------------------------------------------------
    QStringList getInterfaces() const;              // "livello4" split at every "*"; "" gives none
    void setInterfaces(const QStringList &list);    // the last entry is the spare and is not written
    GenericItemList getActuators() const;           // children of "impianto" named like "*disp*"
    void setActuators(const GenericItemList &list); // throws without "impianto" or its "livello4"

    // ---- Portal, services, users --------------------------------------------------------------------
    qint16 getWebSiteTimeout(qint16 defaultValue) const;
    bool getIPaddressNotifyEnable() const;
    QString getNXWEBAddress(const QString &defaultValue) const;
    qint32 getIPAddressNotifyFrequency(qint32 defaultValue) const;
    QString getPortaping(const QString &defaultValue) const;
    QString getSMTPAddress(const QString &defaultValue) const;
    QString getNXWEBAddressDest(const QString &defaultValue) const;
    QString getNXWEBAddressMitt(const QString &defaultValue) const;
    qint32 getHestorPortalContract(qint32 defaultValue) const;
    QStringList getEvSpontaux() const;
    bool getPagineWebEnable() const;
    bool getHestorPortalEnable() const;
    bool getCentraleDomEnable() const;
    // The default is not used: a missing element gives "".
    QString getUserLogin(const QString &defaultValue) const;
    QString getUserPwd(const QString &defaultValue) const;
    QString getAdminLogin(const QString &defaultValue) const;
    QString getAdminPwd(const QString &defaultValue) const;

    // ---- Whole elements (none when missing) ---------------------------------------------------
    XmlNode getAlarmAux() const;
    XmlNode getAlarmZone() const;
    XmlNode getethemailenable() const;
    XmlNode getethemailmitt() const;
    XmlNode getethemaildest() const;
    XmlNode getethemailsmtp() const;
    XmlNode getTermo() const;
    XmlNode getSicuRemote() const;
    XmlNode getSicuBloccoOpen() const;

    // ---- Buttons of the web pages ---------------------------------------------------------------
    GenericItemList getLoads() const;
    // Section 0..6 ("scenari" .. "termo"); page -1 reads the buttons directly in the section.
    GenericItemList getWebPageButtons(qint16 section, qint16 page) const;

private:
    // The element of the path; throws AppError 91 when there is none.
    XmlNode need(const QString &path) const;
    // The text of the first element of the path, or nothing when it is missing.
    std::optional<QString> textOf(const QString &path) const;
    GenericItemList buttonsOf(const XmlNode &group, bool withType) const;

    XMLManager m_xml;
};
