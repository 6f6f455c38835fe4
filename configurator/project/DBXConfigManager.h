#pragma once

#include "configurator/core/GenericItem.h"
#include "platform/xml/XMLManager.h"

#include <QString>
#include <QStringList>
#include <array>

// Reader of the plant description "dbxconfig.xml" written by the outside system-configuration
// program: plants ("IMP_p" below "S_AUTOMAZ"), their environments ("AMB_e") and devices
// ("DISP_n"), the auxiliary channels, alarm zones and load priorities. Queries walk the document
// anew at every call; the writers change the document in memory only.
//
// Filters: plant, environment or group -1 means any; device type 0 means any (1 light,
// 2 automation, 3 scenario central unit). Lists follow the list shape (items, then one empty
// slot); the section lists are fixed arrays (slot n-1 holds entry n).
class DBXConfigManager
{
public:
    // The largest description file accepted: far above what the plant can hold (11 plants of
    // ten rooms of 89 devices), far below what could exhaust memory.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    DBXConfigManager();
    DBXConfigManager(const DBXConfigManager &) = delete;
    DBXConfigManager &operator=(const DBXConfigManager &) = delete;

    XMLManager &xml() { return m_xml; }
    const XMLManager &xml() const { return m_xml; }

    bool getValidity() const;
    int getPlantsCount() const;
    QStringList getAllInterfaces() const;
    GenericItemList getAllPlants() const;
    int getEnvironmentsCount(qint16 plant) const;
    std::array<bool, 10> getAllGroups(qint16 plant, qint32 type) const;
    GenericItemList getAllEnvironments(qint16 plant, bool onlyWithDevices, qint32 type) const;
    GenericItemList getAllPL(qint16 plant, qint16 environment, qint32 type, qint16 group) const;
    int getAllPLCount() const;
    GenericItemList getAllAux() const;
    GenericItemList getAllZones() const;
    GenericItemList getAllLoads() const;
    bool isAddressConfigured(const QString &address, qint32 type) const;
    XmlNode createNewPlant(qint16 interfaceAddress);
    void addDevice(qint16 interfaceAddress, qint32 type, qint16 a, qint16 pl, qint16 mode, qint16 g1, qint16 g2,
                   qint16 g3);
    GenericItemList getAllScenarioCentralUnit(qint16 plant, qint16 environment) const;
    GenericItemList getAllLights(qint16 plant, qint16 environment) const;
    GenericItemList getAllAutomations(qint16 plant, qint16 environment) const;
    GenericItemList getAllDBXDevices(qint32 type, qint16 plant, qint16 environment, qint16 group) const;
    bool IsAValidCentralUnitAddress(const QString &address) const;
    QString getInterfaceAddress(qint16 plant, bool withLevel) const;
    bool isPlantActive(qint16 plant) const;
    qint16 getPlantNumberFromInterface(qint16 interfaceAddress) const;
    void setAUX(const GenericItemList &entries);
    void setZones(const GenericItemList &entries);
    void setLoads(const GenericItemList &entries);
    int getFirstFreeAddress() const;

    bool loadXMLFile(const QString &path) { return m_xml.loadXMLFile(path); }
    void loadXML(const QString &text) { m_xml.loadXML(text); }
    XmlNode getNode(const QString &path) const { return m_xml.getNode(path); }
    XmlNodeList getNodeList(const QString &path) const { return m_xml.getNodeList(path); }
    bool save() { return m_xml.save(); }
    bool saveToFile(const QString &path) { return m_xml.saveToFile(path); }
    QString getValueFromNode(const QString &parentPath, const QString &childName) const
    {
        return m_xml.getValueFromNode(parentPath, childName);
    }
    bool setValueIntoNode(const QString &parentPath, const QString &childName, const QString &value)
    {
        return m_xml.setValueIntoNode(parentPath, childName, value);
    }
    XmlNode addNode(const QString &parentPath, const QString &name) { return m_xml.addNode(parentPath, name); }
    XmlNode removeNode(const QString &path) { return m_xml.removeNode(path); }
    XmlNode removeNodeFromNode(const QString &parentPath, const QString &childPath)
    {
        return m_xml.removeNodeFromNode(parentPath, childPath);
    }
    XmlNode createTextNode(const QString &text) { return m_xml.createTextNode(text); }
    XmlNode createElement(const QString &name) { return m_xml.createElement(name); }

private:
    XmlNode plantElement(qint16 plant) const;
    XmlNode appendLine(XmlNode parent, const QString &name, const QString &text = QString());
    void setOrCreate(XmlNode parent, const QString &name, const QString &text);
    XmlNode sectionForWriting(const QString &name);
    void writeDescriptions(XmlNode container, const QString &word, int count, const GenericItemList &entries);

    XMLManager m_xml;
};
