#pragma once

#include "configurator/pages/IpDialogBase.h"

#include <QString>

// Asks for one IPv4 address, one field per octet. The caller presets it (setIPAddress,
// setAllowNone), shows it modally and reads cancelled, then noneChosen, then the address.
class frmIPAddress : public IpDialogBase
{
    Q_OBJECT
public:
    explicit frmIPAddress(QWidget *owner = nullptr);

    void initLabels() override;

    // Fills the four fields from a valid address (leading zeros and blanks dropped); any other
    // text leaves them as they are.
    void setIPAddress(const QString &address);
    // The four fields as an address without leading zeros; "" when they do not make one.
    QString getIPAddressOrServerName() const;

    QLineEdit *ipText[4] = {};
    QLabel *dotLabel[3] = {};
    QLabel *lblIP = nullptr;

protected:
    void ok() override;
    void showEvent(QShowEvent *event) override;

private:
    QString joinedFields() const;

    QString m_errorTitle;
    QString m_invalidText;
};
