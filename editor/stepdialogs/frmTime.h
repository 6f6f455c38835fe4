#pragma once

#include "editor/host/EditorDialog.h"
#include <QList>

class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QRadioButton;

// The time-window dialog of a condition: an hour (single, band or none), the days of the week
// and a calendar period (or none). OK leaves the time-window string, its description, the
// picture resource and the WHO id in labels for the caller.
class frmTime : public EditorDialog
{
public:
    explicit frmTime(QWidget *owner = nullptr);

    void LoadData(qint32 WhichObj, const QString &DataTimer);

    // True once OK passed every check (the frame's result flag).
    bool &lcOK = OKPressed;

    // OK: builds the string and checks it; hides the dialog with lcOK set when it passes.
    void confirm();
    // Cancel: hides the dialog, lcOK unchanged.
    void cancel() { hideDialog(); }

    // Selects an option as a click would (its handler runs).
    void selectHour(int index);
    void selectDay(int index);

    // The condition on ASS_RES_TIME that the last OK used.
    QString resourceCondition;

    QLabel *Label3, *lblChi;
    QFrame *Picture1, *Picture2, *Picture3;
    QLabel *Label4, *Label5, *Label6;
    QList<QRadioButton *> optOra; // 0 single hour, 1 band, 2 any hour
    QList<QRadioButton *> optDay; // 0 any date, 1 period
    QList<QCheckBox *> chkSett;   // 1 Monday .. 7 Sunday (entry 0 unused)
    QList<QLabel *> Label9;       // day names
    QDateTimeEdit *dtpDaOra, *DTPAOra, *DTPDaData, *DTPAData;
    QLabel *Label1, *Label2, *Label7, *Label8;
    QLabel *lblCosa, *lblDescri, *lblIDRES;

protected:
    void okAction() override { confirm(); }
    void cancelAction() override { cancel(); }

private:
    void optOra_Click(int index);
    void optDay_Click(int index);
    void chkSett_Click(int index);
    bool refuse(int labelId);
};
