/*
 * Builds the interface-address dialog: the description, one narrow field with an
 * AddressFieldFilter on it, and a button row with "Nessuno" on the left and OK and Cancel on the
 * right. OK refuses an empty field first, then one that fails isValidInterfaceAddress, and
 * otherwise calls accepted(). "Nessuno" clears the field and accepts without any check. Whether
 * the button is visible is decided in activated() from the flag stored by setAllowNone.
 */
#include "configurator/pages/frmInterfaceAddress.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/AddressFieldFilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmInterfaceAddress::frmInterfaceAddress(QWidget *owner)
    : AddressDialog(owner, QStringLiteral("frmInterfaceAddress"))
{
    txtBoxI = new QLineEdit(this);
    txtBoxI->setObjectName(QStringLiteral("txtBoxI"));
    txtBoxI->setMaximumWidth(60);
    // "Nessuno" is not translated.
    noInterfaceButton = new QPushButton(QStringLiteral("Nessuno"), this);
    noInterfaceButton->setObjectName(QStringLiteral("noInterfaceButton"));
    // With autoDefault off, the button does not become the default while it has focus, so Enter
    // does not turn into "no interface".
    noInterfaceButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(noInterfaceButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DescriptionBox1);
    layout->addWidget(txtBoxI);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(400, 180);

    new AddressFieldFilter(txtBoxI); // owned by the field
    connect(noInterfaceButton, &QPushButton::clicked, this, &frmInterfaceAddress::noInterface);
    initLabels();
}

void frmInterfaceAddress::initLabels()
{
    setWindowTitle(getText(3208, QStringLiteral("Inserimento indirizzo interfaccia")));
    DescriptionBox1->setText(getText(3210, QStringLiteral("Inserire l'indirizzo (I3,I4) dell'interfaccia di "
                                                          "separazione fra montante privato e bus locale")));
    initButtonLabels();
    m_noInterface = getText(3209, QStringLiteral("Inserire l'indirizzo di interfaccia"));
    m_badInterface =
        getText(3213, QStringLiteral("L'indirizzo dell'interfaccia deve essere compreso tra 01 e 99 "
                                     "e non deve essere multiplo di 10"));
}

void frmInterfaceAddress::setAllowNone(bool flag)
{
    // Only stored here. It is read in activated(), so a change made between two shows takes effect
    // on the next one.
    m_allowNone = flag;
}

void frmInterfaceAddress::activated()
{
    // Hidden unless setAllowNone(true) was called, which is the default state.
    noInterfaceButton->setVisible(m_allowNone);
}

void frmInterfaceAddress::showEvent(QShowEvent *event)
{
    AddressDialog::showEvent(event);
    // Digits typed as soon as the dialog is up go into the field and replace the address it
    // shows; Enter then takes them.
    txtBoxI->setFocus();
    txtBoxI->selectAll();
}

void frmInterfaceAddress::ok()
{
    if (txtBoxI->text().trimmed().isEmpty()) {
        showError(m_noInterface);
        return;
    }
    // Because the empty check comes first, an empty field gets its own message (3209) rather than
    // the range message (3213).
    if (!isValidInterfaceAddress(txtBoxI->text())) {
        showError(m_badInterface);
        return;
    }
    accepted();
}

void frmInterfaceAddress::noInterface()
{
    // The answer is "no interface": an empty field, `cancelled` as it was.
    txtBoxI->clear();
    // Accepts directly and skips ok(), so the empty field counts as a valid answer here instead of
    // being refused.
    accept();
}
