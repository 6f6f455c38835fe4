#pragma once

#include "editor/host/EditorDialog.h"
#include "editor/stepdialogs/DataList.h"

class QLabel;

// The one-shot time dialog: the moment a scenario starts or stops, as hour, minute, day, month
// and year, each of which may be left open ("**"). OK leaves the one-shot time string, the
// description and the element's keys in hidden labels for the caller.
class frmTimeSingle : public EditorDialog
{
public:
    explicit frmTimeSingle(QWidget *owner = nullptr);

    // Takes the object's WHO and family, and the choices of an existing string.
    void LoadData(qint32 WhichObj, qint32 IdArea, const QString &DataTimer);

    // True once OK passed every check (the frame's result flag).
    bool &lcOK = OKPressed;

    // OK: builds the string, checks it; hides the dialog with lcOK set when it passes.
    void confirm();
    // Cancel: hides the dialog, lcOK unchanged.
    void cancel() { hideDialog(); }

    DataList *cmbD, *cmbM, *cmbY, *cmbHH, *cmbMM;
    QLabel *Label3, *lblChi;
    QLabel *Label1, *Label2, *Label4, *Label7, *Label8;
    QLabel *lblIdOBJ, *lblIdArea;
    QLabel *lblKeyOPT, *lblDescri, *lblCosa, *lblIDRES;

protected:
    void okAction() override { confirm(); }
    void cancelAction() override { cancel(); }

private:
    DataList *twoDigitList(int x, int y, int first, int last);
    QLabel *listCaption(DataList *list, int labelId);
    void refuse();
};
