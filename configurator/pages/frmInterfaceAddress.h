#pragma once

#include "configurator/pages/AddressDialog.h"

#include <QString>

class QLineEdit;

// Asks for the address of an expansion interface, the one that separates the private riser
// from the local bus. Optionally offers "Nessuno": no interface, an empty answer.
// Used once per instance, shown modally; afterwards the caller reads `cancelled` and `txtBoxI`.
class frmInterfaceAddress : public AddressDialog
{
    Q_OBJECT
public:
    explicit frmInterfaceAddress(QWidget *owner = nullptr);

    // Whether "Nessuno" is offered when the dialog is shown.
    void setAllowNone(bool flag);

    void initLabels() override;

    QLineEdit *txtBoxI = nullptr; // one or two digits; empty after "Nessuno"
    QPushButton *noInterfaceButton = nullptr;

protected:
    void ok() override;
    void activated() override;
    void showEvent(QShowEvent *event) override;

private:
    void noInterface();

    bool m_allowNone = false;
    QString m_noInterface;  // 3209
    QString m_badInterface; // 3213
};
