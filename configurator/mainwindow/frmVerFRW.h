#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The fixed information about the controller model and the firmware versions the configurator
// handles for download, upload and firmware update. Shown without modality.
class frmVerFRW : public QDialog
{
    Q_OBJECT
public:
    explicit frmVerFRW(QWidget *owner = nullptr);

    QLabel *Label1t[4] = {}; // captions: model, upload, download, firmware update
    QLabel *lblDeviceName = nullptr;
    QLabel *lblDwnSW = nullptr;
    QLabel *lblUplSW = nullptr;
    QLabel *lblFRW = nullptr;
    QPushButton *okButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
