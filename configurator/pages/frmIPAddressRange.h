#pragma once

#include "configurator/core/IResources.h"

#include <QDialog>
#include <QString>

class OctetFields;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one range of IP addresses as a first and a second address, octet by octet; a ticked
// box above an octet column makes the octet free (its whole span, both fields locked). The
// caller writes and reads the fields and boxes directly, sets setAllowNone, shows the dialog
// modally and reads cancelled, then noneChosen, then the fields. The dialog may stay loaded
// between two uses.
class frmIPAddressRange : public QDialog, public IResources
{
    Q_OBJECT
public:
    explicit frmIPAddressRange(QWidget *owner = nullptr);

    void initLabels() override;

    // Offers the "None" answer the next time the dialog is shown.
    void setAllowNone(bool allow);

    // The bounds of field i (0..7): the fourth octet spans 1..254, the others 0..255.
    static qint32 lowerBound(int field);
    static qint32 upperBound(int field);

    bool cancelled = true;
    bool noneChosen = false;

    // Fields 0..3: the first address; 4..7: the second (field j+4 below field j).
    QLineEdit *ipText[8] = {};
    QCheckBox *Check[4] = {};
    QFrame *dmoTextTip[4] = {};
    QLabel *Label1[2] = {};
    QLabel *DescriptionBox1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *noIPButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void boxChanged(int column);
    void ok();
    void none();
    void cancel();
    void finish(int result);
    void refuse(const QString &text, int field);

    OctetFields *m_fields = nullptr;
    bool m_allowNone = false;
    bool m_closingByProgram = false;
    QString m_badBounds;
    QString m_firstIncomplete;
    QString m_secondIncomplete;
};
