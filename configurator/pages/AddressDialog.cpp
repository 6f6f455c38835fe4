/*
 * Builds the shared frame of the address dialogs and turns every way out of them into the public
 * cancelled flag. The OK button calls the derived ok(), which closes the dialog through accepted()
 * only when its checks pass. Cancel, Esc and the window's own close set cancelled to true. Key
 * presses go through DialogKeys::handle before the default QDialog handling. showEvent and
 * activation changes both call activated(), so a derived dialog has one hook for its first display
 * and for every later return to the front.
 */
#include "configurator/pages/AddressDialog.h"

#include "configurator/core/LanguageBinding.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

AddressDialog::AddressDialog(QWidget *owner, const QString &name) : QDialog(owner)
{
    setObjectName(name);
    setModal(true);
    DescriptionBox1 = new QLabel(this);
    DescriptionBox1->setObjectName(QStringLiteral("DescriptionBox1"));
    DescriptionBox1->setWordWrap(true);
    DescriptionBox1->setFrameShape(QFrame::StyledPanel);
    DescriptionBox1->setMargin(6);
    // Auto-fill is needed for the white Window colour set below to paint the label's background.
    DescriptionBox1->setAutoFillBackground(true);
    QPalette p = DescriptionBox1->palette();
    p.setColor(QPalette::Window, Qt::white);
    DescriptionBox1->setPalette(p);
    okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter and Esc are the dialog's own keys, whatever has the focus.
    okButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    // ok() is pure virtual, so the derived dialog's checks run here.
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(CancelButton, &QPushButton::clicked, this, &AddressDialog::cancel);
}

void AddressDialog::initButtonLabels()
{
    okButton->setText(getText(13, QStringLiteral("Ok")));
    CancelButton->setText(getText(14, QStringLiteral("Annulla")));
    m_errorTitle = getText(16, QStringLiteral("Errore"));
}

void AddressDialog::showError(const QString &text)
{
    MsgBox::show(text, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, m_errorTitle, this);
}

void AddressDialog::accepted()
{
    // Cleared before accept(), so a dialog reused after a Cancel reports OK.
    cancelled = false;
    accept();
}

void AddressDialog::cancel()
{
    cancelled = true;
    reject();
}

void AddressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activated();
}

void AddressDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only gaining activation counts; losing it, for example to a message box, does not call
    // activated().
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

void AddressDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that DialogKeys::handle leaves alone fall through to QDialog's own handling.
    if (!DialogKeys::handle(
            event, okButton, [this] { ok(); }, CancelButton, [this] { cancel(); }))
        QDialog::keyPressEvent(event);
}

void AddressDialog::closeEvent(QCloseEvent *event)
{
    // Only the window's own close (close box, system menu, session end) comes here: accept()
    // and reject() hide the dialog without a close event.
    cancelled = true;
    QDialog::closeEvent(event);
}
