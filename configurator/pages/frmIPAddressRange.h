#pragma once

#include "configurator/pages/IpDialogBase.h"

#include <QString>

class QCheckBox;
class QFrame;

// Asks for one range of IP addresses as a first and a second address, octet by octet; a ticked
// box above an octet column makes the octet free (its whole span, both fields locked). The
// caller writes and reads the fields and boxes directly, sets setAllowNone, shows the dialog
// modally and reads cancelled, then noneChosen, then the fields. The dialog may stay loaded
// between two uses.
class frmIPAddressRange : public IpDialogBase
{
    Q_OBJECT
public:
    explicit frmIPAddressRange(QWidget *owner = nullptr);

    void initLabels() override;

    // The bounds of field i (0..7): the fourth octet spans 1..254, the others 0..255.
    static qint32 lowerBound(int field);
    static qint32 upperBound(int field);

    // Fields 0..3: the first address; 4..7: the second (field j+4 below field j).
    QLineEdit *ipText[8] = {};
    QCheckBox *Check[4] = {};
    QFrame *dmoTextTip[4] = {};
    QLabel *Label1[2] = {};

protected:
    void ok() override;
    void showEvent(QShowEvent *event) override;

private:
    void boxChanged(int column);
    void refuse(const QString &text, int field);

    QString m_badBounds;
    QString m_firstIncomplete;
    QString m_secondIncomplete;
};
