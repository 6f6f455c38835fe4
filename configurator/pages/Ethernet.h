#pragma once

#include "configurator/pages/TreePage.h"

#include <array>
#include <memory>

// The controller's own network addresses: IP address, netmask, router and two DNS servers, each
// edited in the IP-address dialog, checked against each other, restorable to the defaults of
// the program INI.
class Ethernet : public TreePage
{
public:
    Ethernet();

    void initLabels() override;
    void drawNode() override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    bool customEdit(PropertyItem *item) override;
    void updateXMLItem(PropertyItem *item, const QVariant &value) override;
    void toolClick(PropertyTool *tool) override;
    QString getCSVString() override;

private:
    enum Row { Address, Netmask, Router, DnsPrimary, DnsSecondary, RowCount };

    QString documentValue(int row) const;
    void storeValue(int row, const QString &value);
    void markItem(int row, const QString &error);

    std::array<std::shared_ptr<PropertyItem>, RowCount> m_items;
    std::array<QString, RowCount> m_captions;
    std::array<QString, RowCount> m_descriptions;
    QString m_addressError;
    QString m_netmaskError;
    QString m_routerError;
    QString m_subnetError;
    QString m_resetText;
    bool m_restore = false;
};
