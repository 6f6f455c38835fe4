#pragma once

#include "configurator/core/IResources.h"

#include <QDialog>

class OctetFields;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// What the two IP-address dialogs share: the header box, the OK, Cancel and "None" buttons, the
// answer the caller reads (cancelled, then noneChosen), Enter and Esc while their button is
// enabled, and the close box acting as Cancel.
class IpDialogBase : public QDialog, public IResources
{
    Q_OBJECT
public:
    // Offers the "None" answer the next time the dialog is shown.
    void setAllowNone(bool allow) { m_allowNone = allow; }

    // The answer: cancelled is true after Cancel or closing the window, noneChosen after "None".
    bool cancelled = true;
    bool noneChosen = false;

    QLabel *DescriptionBox1 = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *noIPButton = nullptr;

protected:
    explicit IpDialogBase(QWidget *owner);

    // Lays out the header box, the fields' layout and the button row, and connects the buttons.
    void buildFrame(QLayout *fields);
    // A numeric field; its width fits three digits.
    QLineEdit *makeField(const QString &name);
    void setButtonTexts();

    // Runs the dialog's own checks; calls accept() when they pass.
    virtual void ok() = 0;
    // Ends the modal show with OK's answer.
    void accept() override;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    OctetFields *m_fields = nullptr;

private:
    void none();
    void cancel();
    void finish(int result);

    bool m_allowNone = false;
    bool m_closingByProgram = false;
};
