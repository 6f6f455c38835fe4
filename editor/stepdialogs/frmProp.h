#pragma once

#include "editor/host/EditorDialog.h"
#include "editor/stepdialogs/DataList.h"
#include "editor/stepdialogs/UpDown.h"

class QLabel;
class QLineEdit;
class QTimeEdit;

// The step property dialog: WHO, description, WHAT, WHERE, bus level and interface address of
// one scenario element, laid out per catalogue object, with the object's own rows (delays,
// time, temperature, probe, spin boxes, scenario number).
class frmProp : public EditorDialog
{
public:
    explicit frmProp(QWidget *owner = nullptr);

    // Fills the lists for the object in the area and lays the dialog out for it. IsCustom
    // receives the custom-handling flag (the caller then writes and reads the parameters).
    void LoadData(qint32 WhichObj, qint32 IdAreaIn, bool &IsCustom);

    // True once the user confirmed and every check passed (the frame's result flag).
    bool &lcOK = OKPressed;

    // The list handlers (also run by every selection made in code).
    void cmbCosa_Click();
    void cmbDove_Click();
    void cmbLevel_Click();
    // Keeps the temperature display in step with the set point.
    void txtTemp_Change();
    // OK: the checks in order; hides the dialog with lcOK set when they pass.
    void confirm();
    // Cancel: lcOK cleared, dialog hidden.
    void cancel();

    bool loading() const { return m_loading; }
    qint32 currentObject() const { return m_obj; }
    qint32 currentArea() const { return m_area; }

    // Rows: picture, caption, input.
    QLabel *Image9, *Label3, *lblChi;
    QLabel *Image3, *Label8;
    QLineEdit *txtDescri;
    QLabel *imgCosa, *lblCosa;
    DataList *cmbCosa;
    QLabel *imgDove, *lblDove;
    DataList *cmbDove;
    QLabel *imgLevel, *lblLevel;
    DataList *cmbLevel;
    QLabel *imgADDInt, *lblADDINT;
    DataList *cmbADDInt;
    QLabel *imgTemp, *lblTemp, *lblTempV;
    QLineEdit *txtTemp;
    UpDown *UpDownTemp;
    DataList *cmbOperatorTemp;
    QLabel *imgSonda, *lblSonda;
    DataList *cmbSonda;
    // Object rows.
    QLineEdit *txtKey_OPT, *txtKey_OPT2;
    DataList *cmbCosa2;
    QTimeEdit *dtpTime;
    DataList *cmbIDRESCOSA;
    QLineEdit *txtDOVEPI;
    UpDown *UpDownDovePI;
    QLabel *lblHour, *lblMin, *lblSec;
    UpDown *UpDownHour, *UpDownMin, *UpDownSec;
    // Frame picture behind the body.
    QLabel *Image8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void okAction() override { confirm(); }
    void cancelAction() override { cancel(); }

private:
    QLabel *rowPicture(double top);
    QLabel *caption(double top, int labelId);
    DataList *list(double top);
    void showRow(QLabel *picture, QLabel *captionLabel, QWidget *input, bool on);
    void moveRow(QLabel *picture, QLabel *captionLabel, QWidget *input, const QLabel *to,
                 const QLabel *toCaption);
    void stackBelow(QLabel *picture, QLabel *captionLabel, QWidget *input, const QLabel *above);
    void centreOn(QWidget *w, const QLabel *picture);
    void closingLayout(const QLabel *lowest);
    void closeButtons(double cancelTop);
    void closeFrame();

    void layoutTime();
    void layoutDelay();
    void layoutDoubleDelay();
    void layoutPlain();
    void layoutCustom();
    void layoutExtended();
    void placeTemperature(int min, int max, bool withComparison);
    void enableSetPoint(qint32 what);
    void placeSpinBoxes(bool hours);
    void enableProbe();
    void fillWhere(const struct RowSet &rows, bool &custom);

    bool refuse(const QString &text);
    void note(const QString &text);
    bool digitsOnly(const QLineEdit *box) const;

    bool m_loading = false;
    qint32 m_obj = 0;
    qint32 m_area = 0;
};
