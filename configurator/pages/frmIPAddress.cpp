/*
 * Builds the single-address IPv4 dialog: a label, then four octet fields separated by dot labels,
 * each one registered with m_fields with the bounds 0 and 255. setIPAddress fills the fields only
 * from text that passes isValidIPAddress, and it normalises each part through octetText.
 * getIPAddressOrServerName checks the raw fields first and then returns them normalised, or ""
 * when they fail. On each show the description is refreshed and the first octet gets focus. OK
 * refuses an invalid address with a message and leaves the dialog open.
 */
#include "configurator/pages/frmIPAddress.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/OctetFields.h"
#include "platform/ui/MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

frmIPAddress::frmIPAddress(QWidget *owner) : IpDialogBase(owner)
{
    setObjectName(QStringLiteral("frmIPAddress"));
    lblIP = new QLabel(this);
    lblIP->setObjectName(QStringLiteral("lblIP"));
    auto *row = new QHBoxLayout;
    row->addWidget(lblIP);
    row->addSpacing(8);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            dotLabel[i - 1] = new QLabel(QStringLiteral("."), this);
            row->addWidget(dotLabel[i - 1]);
        }
        ipText[i] = makeField(QStringLiteral("ipText%1").arg(i));
        row->addWidget(ipText[i]);
        m_fields->addField(ipText[i], 0, 255);
    }
    row->addStretch(1);
    buildFrame(row);
    initLabels();
    // The single-address dialog starts without the "none" choice. The caller may switch it on
    // before showing the dialog.
    setAllowNone(false);
    resize(380, 170);
}

void frmIPAddress::initLabels()
{
    setWindowTitle(getText(3301, QStringLiteral("Inserimento indirizzo IP")));
    setButtonTexts();
    lblIP->setText(getText(90, QStringLiteral("Indirizzo IP")));
    m_errorTitle = getText(16, QStringLiteral("Errore"));
    m_invalidText = getText(88, QStringLiteral("Indirizzo IP non valido"));
}

void frmIPAddress::setIPAddress(const QString &address)
{
    // Invalid text returns here and leaves the fields untouched. The loop below reads parts 0 to
    // 3, so it only runs on text that passed this check.
    if (!isValidIPAddress(address, false))
        return;
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        ipText[i]->setText(octetText(parts.at(i)));
}

// Joins the raw field texts with no normalising, so validation sees exactly what was typed. For
// example, fields "192", "168", "" and "1" give "192.168..1".
QString frmIPAddress::joinedFields() const
{
    QStringList parts;
    for (const QLineEdit *field : ipText)
        parts.append(field->text());
    return parts.join(QLatin1Char('.'));
}

QString frmIPAddress::getIPAddressOrServerName() const
{
    if (!isValidIPAddress(joinedFields(), false))
        return QString();
    QStringList parts;
    for (const QLineEdit *field : ipText)
        parts.append(octetText(field->text()));
    return parts.join(QLatin1Char('.'));
}

void frmIPAddress::showEvent(QShowEvent *event)
{
    IpDialogBase::showEvent(event);
    // The description is set on every show rather than in initLabels.
    DescriptionBox1->setText(getText(3302, QStringLiteral("Inserire un indirizzo IP")));
    ipText[0]->setFocus(Qt::OtherFocusReason);
}

void frmIPAddress::ok()
{
    // When the address is refused, the dialog stays open with its fields as typed. accept() is
    // reached only by a valid address.
    if (!isValidIPAddress(joinedFields(), false)) {
        MsgBox::show(m_invalidText, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, m_errorTitle, this);
        return;
    }
    accept();
}
