#pragma once

#include "configurator/core/GenericItem.h"
#include "platform/xml/XMLManager.h"

#include <QString>
#include <QStringList>
#include <optional>

// The source named in the errors of the plant description reader and writer.
inline constexpr const char *kHarvekSource = "HarvekXMLManager";

class QTextStream;

// The element name of a web section ("scenari" .. "termo"); "" for an index without a section.
QString getWebSectionName(qint32 section);

// The project document "conf.xml": one accessor per field. Lists of GenericItem follow the list
// shape of the project (n items in slots 0..n-1, then one empty slot); numbered page lists are
// fixed arrays whose slot k holds entry k+1 or nothing.
//
// Failures: accessors called "guarded" end quietly and answer their empty value; the others
// throw AppError to their caller. No accessor creates a missing element unless it says so.
class HarvekXMLManager
{
public:
    HarvekXMLManager() = default;
    HarvekXMLManager(const HarvekXMLManager &) = delete;
    HarvekXMLManager &operator=(const HarvekXMLManager &) = delete;

    // The wrapped document, for the node operations (append, insert, replace, remove).
    XMLManager &xml() { return m_xml; }
    const XMLManager &xml() const { return m_xml; }

    // ---- Document operations -------------------------------------------------------------
    // Loads replace the content and take the section flags anew (also after a failed load).
    bool loadXMLFile(const QString &path);
    void loadXML(const QString &text);
    // The pre-save clean-up, then the wrapper's save; false when the file was not written (the
    // previous file is then unchanged).
    bool save();
    bool saveToFile(const QString &path);

    XmlNode getNode(const QString &path) const { return m_xml.getNode(path); }
    XmlNodeList getNodeList(const QString &path) const { return m_xml.getNodeList(path); }
    QString getValueFromNode(const QString &parentPath, const QString &childName) const
    {
        return m_xml.getValueFromNode(parentPath, childName);
    }
    bool setValueIntoNode(const QString &parentPath, const QString &childName, const QString &value)
    {
        return m_xml.setValueIntoNode(parentPath, childName, value);
    }
    XmlNode addNode(const QString &parentPath, const QString &name)
    {
        return m_xml.addNode(parentPath, name);
    }
    XmlNode removeNode(const QString &path) { return m_xml.removeNode(path); }
    XmlNode removeNodeFromNode(const QString &parentPath, const QString &childPath)
    {
        return m_xml.removeNodeFromNode(parentPath, childPath);
    }
    XmlNode createTextNode(const QString &text) { return m_xml.createTextNode(text); }
    XmlNode createElement(const QString &name) { return m_xml.createElement(name); }

    // ---- Identity --------------------------------------------------------------------------
    void setCreator(const QString &value);
    QString getCreator() const;
    void setCreatorVersion(const QString &value);
    QString getCreatorVersion() const;
    void setName(const QString &value);
    void setModel(const QString &value);
    QString getModel() const;
    // Throws AppError when "generale" or its "nome" is missing.
    void setProjectName(const QString &value);
    QString getProjectName() const;
    bool isOldFormat() const;

    // ---- Network, clock, language, security, remote access ---------------------------------
    QString getIPAddress() const;
    QString getNetmask() const;
    QString getIPRouter() const;
    QString getDNSpri() const;
    QString getDNSsec() const;
    void setIPAddress(const QString &value);
    void setNetmask(const QString &value);
    void setIPRouter(const QString &value);
    void setDNSpri(const QString &value);
    void setDNSsec(const QString &value);
    // Position 0..24 in the list GMT-12 .. GMT+12; 12 when missing or unreadable.
    qint16 getFuso() const;
    void setFuso(qint16 index);
    // Position 0..4 for 600, 1800, 3600, 21600, 86400 seconds; -1 otherwise.
    qint16 getMasterSlave() const;
    void setMasterSlave(qint32 seconds);
    void setLingua(qint32 language);
    QString getPwdOpen() const;
    void setPwdOPEN(const QString &value);
    void setIPRange(const QString &childName, const QString &value);
    qint16 getAUX() const;
    void setAUX(qint16 value);
    QString getSpia() const;
    QString getSpiaFormatted(const QString &addressLabel, const QString &levelLabel,
                             const QString &interfaceLabel) const;
    void setSpia(const QString &value);

    GenericItemList getIPRange() const;
    GenericItemList getBloccoOPEN() const;
    // Throws AppError when the list is not empty and there is no "sicurezza".
    void setBloccoOPEN(const GenericItemList &list);

    // ---- Web sections and flags -----------------------------------------------------------
    bool isWebSectionPresent(qint32 section) const;
    bool scenariosEnabled() const { return m_scenariosEnabled; }
    bool lightEnabled() const { return m_lightEnabled; }
    bool automationEnabled() const { return m_automationEnabled; }
    bool loadsEnabled() const { return m_loadsEnabled; }
    bool alarmsEnabled() const { return m_alarmsEnabled; }
    bool thermoregulationEnabled() const { return m_thermoregulationEnabled; }
    qint16 numLevelXML() const { return m_numLevelXML; }

    // ---- Plant lists ----------------------------------------------------------------------
    QStringList getInterfaces() const;
    void setInterfaces(const QStringList &list);
    qint16 getCountPCBaseInterface() const;
    QStringList getPCBaseInterface(qint16 position) const;
    void setPCbaseInterfaceAdd(qint16 position, const QString &address);
    bool addPCBaseInterface();
    void removePCBaseInterface(qint16 position);
    GenericItemList getActuators() const;
    void setActuators(const GenericItemList &list);
    qint16 getCountPCBaseActuator() const;
    QStringList getPCBaseActuator(qint16 number) const;
    // The six fields getPCBaseActuator gives, read from a stored actuator string; empty when the
    // string cannot be read.
    static QStringList actuatorFields(const QString &text);
    void setPCBaseActuatorAdd(qint16 number, const QString &actuator);
    bool addPCBaseActuator();
    void removePCBaseActuator(qint16 number, const QString &address);
    QString scanAddress(qint16 address, qint16 level, QString &interfaceText) const;

    // ---- Web pages ------------------------------------------------------------------------
    qint16 getCountPages(qint32 section) const;
    QString getWebPageDescription(qint32 section, qint16 page) const;
    void setWebPageDescription(qint32 section, qint16 page, const QString &description);
    void deleteWebPageSel(qint32 section, qint16 selectedPage, qint16 lastPage);
    void deleteWebPage(qint32 section, qint16 page);
    XmlNode createWebPage(qint32 section, qint16 page);
    XmlNode createWebSection(qint32 section);
    void enableWebSection(qint32 section) { toggleWebSection(section, true); }
    void disableWebSection(qint32 section) { toggleWebSection(section, false); }
    void toggleWebSection(qint32 section, bool enabled);
    std::optional<bool> isWebSectionEnabled(qint32 section) const;
    void deleteWebSection(qint32 section);

    // ---- Services, notification, e-mail, web users -------------------------------------------
    bool getEthernetEmailEnable() const;
    void setEthernetEmailEnable(bool on);
    bool getThermoDiagnosisEnabled() const;
    void setThermoDiagnosisEnabled(bool on);
    bool getHestorPortalEnable() const;
    void setHestorPortalEnable(bool on);
    void setPagineWebEnable(bool on);
    void setCentraleDomEnable(bool on);
    bool getIPaddressNotifyEnable() const;
    void setIPaddressNotifyEnable(bool on);

    QString getEthernetEmailSource() const;
    void setEthernetEmailSource(const QString &value);
    QString getEthernetEmailSMTP() const;
    void setEthernetEmailSMTP(const QString &value);
    QString getEthernetEmailDest() const;
    void setEthernetEmailDest(const QString &value);
    QString getHestorPortalContract() const;
    void setPortaPing(const QString &value);
    QString getUserLogin() const;
    void setUserLogin(const QString &value);
    QString getUserPwd() const;
    void setUserPwd(const QString &value);
    QString getAdminLogin() const;
    void setAdminLogin(const QString &value);
    QString getAdminPwd() const;
    void setAdminPwd(const QString &value);
    void setEvSpontaux(const QString &value);
    void setNXWEBAddress(const QString &value);
    void setNXWEBAddressDest(const QString &value);
    void setNXWEBAddressMitt(const QString &value);
    void setSMTPAddress(const QString &value);
    QString getNXWEBAddress(const QString &defaultValue) const;
    QString getNXWEBAddressDest(const QString &defaultValue) const;
    QString getSMTPAddress(const QString &defaultValue) const;

    qint16 getWebSiteLanguage(qint16 defaultValue) const;
    void setWebSiteLanguage(qint16 value);
    qint16 getWebSiteTimeout(qint16 defaultValue) const;
    void setWebSiteTimeout(qint16 value);
    qint32 getIPAddressNotifyFrequency(qint32 defaultValue) const;
    void setIPAddressNotifyFrequency(qint32 value);
    void setHestorPortalContract(qint32 value);
    QStringList getEvSpontaux() const;

    void removeHestorPortalContract();
    void removeNXWEBAddressMitt();
    void removeNXESection();
    void createNXESection(const QString &notifySwitch, const QString &portalAddress, const QString &period,
                          const QString &pingPort, const QString &contract, const QString &smtp,
                          const QString &sender, const QString &recipient, const QString &channels);

    // Imports of elements of another document (an element of this one is moved).
    void setethemailenable(const XmlNode &element);
    void setethemailmitt(const XmlNode &element);
    void setethemaildest(const XmlNode &element);
    void setethemailsmtp(const XmlNode &element);
    void setAlarmAux(const XmlNode &element);
    void setAlarmZone(const XmlNode &element);
    void setTermo(const XmlNode &element);
    void setSicuRemote(const XmlNode &element);
    void setSicuBloccoOpen(const XmlNode &element);
    void setElettrodomestici(const XmlNode &element);

    // Writes the tree below an element as ";"-separated quoted fields, one line per element.
    // Throws AppError when the stream fails.
    void ScanXMLTree(QTextStream &out, const XmlNode &element, qint16 level, qint16 deepestLevel);

    // ---- Web-page buttons and page content ---------------------------------------------------
    qint16 getWebPageButtonsCount(qint32 section, qint16 page) const;
    qint16 getWebPageCount(qint32 section) const;
    GenericItemList getWebPageButtons(qint32 section, qint16 page) const;
    void deleteWebPageButton(qint32 section, qint16 page, qint16 position);
    void insertWebPageButton(qint32 section, qint16 page, qint16 position, const GenericItemPtr &item);
    GenericItemList getLoads() const;
    GenericItemList getAuxPage() const;
    GenericItemList getZonesPage() const;
    void setAuxEnabled(qint16 index, bool on);
    void setZoneEnabled(qint16 index, bool on);
    void setAuxDesc(qint16 index, const QString &text);
    void setZoneDesc(qint16 index, const QString &text);
    qint32 getSectionContainingButton(qint32 kind, const QString &address,
                                      const QString &interfaceText) const;
    QString getFirstAvailableDeviceAddress(qint16 start) const;

    // ---- Thermoregulation lists ---------------------------------------------------------------
    GenericItemList getThermoZones() const;
    GenericItemList getThermoScenario(bool winter) const;
    GenericItemList getThermoProgram(bool winter) const;
    void updateThermoZone(qint16 number, const QString &name, qint16 type);
    void updateThermoScenario(qint16 number, const QString &name, bool winter);
    void updateThermoProgram(qint16 number, const QString &name, bool winter);
    void removeThermoZone(qint16 number);
    void removeThermoScenario(qint16 number, bool winter);
    void removeThermoProgram(qint16 number, bool winter);

private:
    void takeSectionFlags();
    void cleanUpBeforeSave();
    XmlNode parseNodeCopy(const XmlNode &node);
    // The node of a full path, or AppError when there is none.
    XmlNode need(const QString &path) const;
    QString textAt(const QString &path) const;
    void setTextAt(const QString &path, const QString &value);
    bool switchAt(const QString &path, const char *onText) const;
    void setSwitchAt(const QString &path, bool on, bool inverted = false);
    // Moves a node of this document, or copies one of another document and removes it there.
    XmlNode adopt(const XmlNode &node);
    void setAlarmElement(const XmlNode &element);
    XmlNode createDefaultActuator(qint16 number);
    QString livello4Text() const;
    struct ThermoList;
    static const ThermoList &thermoList(int which);
    GenericItemList readThermoList(const ThermoList &list) const;
    void updateThermoItem(const ThermoList &list, qint16 number, const QString &name, qint16 type);
    void removeThermoItem(const ThermoList &list, qint16 number);
    XmlNode thermoListElement(const ThermoList &list, bool withLineBreaks);
    XmlNode freshThermoItem(const ThermoList &list, int position, const XmlNode &source);
    GenericItemList readButtons(const XmlNode &page, bool withType) const;

    XMLManager m_xml;
    bool m_scenariosEnabled = false;
    bool m_lightEnabled = false;
    bool m_automationEnabled = false;
    bool m_loadsEnabled = false;
    bool m_alarmsEnabled = false;
    bool m_thermoregulationEnabled = false;
    qint16 m_numLevelXML = 0;
};
