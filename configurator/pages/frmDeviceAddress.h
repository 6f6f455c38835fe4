#pragma once

#include "configurator/pages/AddressDialog.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

// Asks for the bus address of a device: the device address, its level (private riser or local
// bus) and, on the local bus, the expansion interface it sits behind. In list mode the interface
// is picked from the project's interfaces; in text mode it is typed in a second field.
// Used once per instance, shown modally; afterwards the caller reads `cancelled` and the answer.
class frmDeviceAddress : public AddressDialog
{
    Q_OBJECT
public:
    explicit frmDeviceAddress(QWidget *owner = nullptr);

    // Selects the last interface entry whose value is `value`, else the first entry. Throws
    // AppError 380 when the list has no entry at all.
    void setInterfaceValue(qint16 value);
    // The project's interface addresses. Empty: the device can only be on the private riser.
    // Appends; call once.
    void setInterfacesAddressList(const QStringList &list);
    // "23" on the private riser, "23#4#05" behind an interface: the texts as they stand.
    QString getAddress();
    // Shows a stored address ("23", "23#3", "23#4#05"). A local-bus address needs a non-empty
    // interface list in list mode (see setInterfaceValue).
    void setAddress(const QString &address);
    // True: the interface is picked from the list; False (the default): it is typed.
    void useCombo(bool flag);

    void initLabels() override;

    // Element 0 is the device field, element 2 the interface field of text mode; element 1 is
    // not used.
    QLineEdit *txtBoxAttuatore[3] = {};
    QComboBox *cmdLevel = nullptr; // 0 private riser (level 3), 1 local bus (level 4)
    QComboBox *cmbInterfaces = nullptr;
    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *lbl3 = nullptr;

    static constexpr int kPrivateRiser = 0;
    static constexpr int kLocalBus = 1;

protected:
    void ok() override;
    void activated() override;

private:
    void levelChanged(int index);
    void enableInterfaceList(bool on);

    bool m_listMode = false;
    bool m_interfaceEnabled = false;
    QString m_address;
    QString m_savedInterface;
    QString m_noDevice;      // 3202
    QString m_badDevice;     // 3212
    QString m_pickInterface; // 3215
    QString m_badInterface;  // 3213
    QString m_sameAddress;   // 3211
    QString m_description;   // 3204
};
