#pragma once

#include "configurator/core/IResources.h"

#include <QDialog>
#include <QString>

class OctetFields;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one IPv4 address, one field per octet. The caller presets it (setIPAddress,
// setAllowNone), shows it modally and reads cancelled, then noneChosen, then the address.
class frmIPAddress : public QDialog, public IResources
{
    Q_OBJECT
public:
    explicit frmIPAddress(QWidget *owner = nullptr);

    void initLabels() override;

    // Offers the "None" answer the next time the dialog is shown.
    void setAllowNone(bool allow);
    // Fills the four fields from a valid address (leading zeros and blanks dropped); any other
    // text leaves them as they are.
    void setIPAddress(const QString &address);
    // The four fields as an address without leading zeros; "" when they do not make one.
    QString getIPAddressOrServerName() const;

    // The answer: true after Cancel or closing the window; noneChosen after "None".
    bool cancelled = true;
    bool noneChosen = false;

    QLineEdit *ipText[4] = {};
    QLabel *dotLabel[3] = {};
    QLabel *lblIP = nullptr;
    QLabel *DescriptionBox1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *noIPButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ok();
    void none();
    void cancel();
    void finish(int result);
    QString joinedFields() const;

    OctetFields *m_fields = nullptr;
    bool m_allowNone = false;
    bool m_closingByProgram = false;
    QString m_errorTitle;
    QString m_invalidText;
};
