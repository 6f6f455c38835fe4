#pragma once

#include "configurator/pages/TreePage.h"

#include <QStringList>
#include <memory>
#include <vector>

// The plant in base mode: up to 10 expansion interfaces and up to 871 actuators on the bus, on
// two grid pages with the tools "add" and "remove". The pushbutton flag, groups and dimmer mode
// are edited in place, the addresses in the address dialogs; an address another element holds
// is refused. Every accepted change goes straight into the project document.
class PlantConfiguratorBase : public TreePage
{
public:
    PlantConfiguratorBase();

    static constexpr qint16 kMaxInterfaces = 10;
    static constexpr qint16 kMaxActuators = 871;
    static const QString kPageInterfaces;
    static const QString kPageActuators;

    void initLabels() override {}
    void drawNode() override;
    void pageChange(PropertyPage *page) override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    void toolClick(PropertyTool *tool) override;
    bool customEdit(PropertyItem *item) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    QString getCSVString() override;

    QString currentGridPage() const { return m_currentPage; }

private:
    using ActuatorList = std::shared_ptr<const std::vector<QStringList>>;

    struct ActuatorRows
    {
        std::shared_ptr<PropertyItem> header;
        std::shared_ptr<PropertyItem> address;
        std::shared_ptr<PropertyItem> pul;
        std::shared_ptr<PropertyItem> group[3];
        std::shared_ptr<PropertyItem> dimmer;
    };

    // The fields of every actuator, in document order, as the document holds them now: read
    // again only when the document changed since the last reading (a drawing and the check that
    // follows it read it once).
    ActuatorList storedActuators();
    // The table of bus addresses in use, made again from the document: every interface address
    // (on the riser and as its own bus) and every actuator address. Entries that are no bus
    // address are left out.
    void rebuildAddressTable();

    void buildPagesAndTools();
    void drawInterfaces();
    void drawActuators();
    void setTools(qint16 count, qint16 limit);
    void selectAfterRedraw(const std::shared_ptr<PropertyItem> &row);

    void addInterface();
    void removeInterface();
    void addActuator();
    void removeActuator();
    void removeInterfaceActuators(const QString &interfaceAddress);
    // The actuators behind interface `oldAddress` follow it to `newAddress`. False, with
    // nothing written, when one of them has `newAddress` as its own device address.
    bool moveActuatorsToInterface(const QString &oldAddress, const QString &newAddress);
    // The number of the first actuator behind `oldAddress` whose own address is `newAddress`,
    // 0 when there is none.
    static int actuatorBlockingMove(const QString &oldAddress, const QString &newAddress);

    bool editInterfaceAddress(PropertyItem *item, int index);
    bool editActuatorAddress(PropertyItem *item, int index);
    // The conflict message for an address in use, shown; always false.
    bool refuseAddress(qint16 device, qint16 level, const QString &interfaceText);

    QString m_currentPage;
    qint16 m_interfaceCount = 0;
    qint16 m_actuatorCount = 0;
    std::vector<std::shared_ptr<PropertyItem>> m_intHeaders;
    std::vector<std::shared_ptr<PropertyItem>> m_intAddresses;
    std::vector<ActuatorRows> m_actuators;
    ActuatorList m_stored;
    quint64 m_storedRevision = 0; // the document's revision m_stored was read at
};
