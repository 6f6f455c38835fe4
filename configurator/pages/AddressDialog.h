#pragma once

#include "configurator/core/IResources.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// What the two bus-address dialogs share: the description box on top, OK and Cancel, Enter as
// OK and Esc as Cancel wherever the focus is (the keys are consumed), closing the window from
// its frame as Cancel, and the public `cancelled` the caller reads afterwards.
class AddressDialog : public QDialog, public IResources
{
    Q_OBJECT
public:
    // False after OK, True after Cancel, Esc or closing the window.
    bool cancelled = false;

    QLabel *DescriptionBox1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    AddressDialog(QWidget *owner, const QString &name);

    // Runs the checks of OK; calls accepted() when they pass.
    virtual void ok() = 0;
    // Each time the dialog becomes the active window, first when it is shown.
    virtual void activated() = 0;

    void accepted();
    void cancel();
    // The captions of the buttons and the title of the messages.
    void initButtonLabels();
    // A message of a failed check: critical icon, OK, title "Errore".
    void showError(const QString &text);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_errorTitle;
};
