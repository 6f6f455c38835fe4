#include "configurator/pages/frmIPAddress.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/OctetFields.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmIPAddress::frmIPAddress(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmIPAddress"));
    setModal(true);

    DescriptionBox1 = new QLabel(this);
    DescriptionBox1->setObjectName(QStringLiteral("DescriptionBox1"));
    DescriptionBox1->setWordWrap(true);
    DescriptionBox1->setAutoFillBackground(true);
    DescriptionBox1->setMargin(8);
    QPalette white = DescriptionBox1->palette();
    white.setColor(QPalette::Window, Qt::white);
    DescriptionBox1->setPalette(white);

    lblIP = new QLabel(this);
    lblIP->setObjectName(QStringLiteral("lblIP"));
    m_fields = new OctetFields(this);
    auto *row = new QHBoxLayout;
    row->addWidget(lblIP);
    row->addSpacing(8);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            dotLabel[i - 1] = new QLabel(QStringLiteral("."), this);
            row->addWidget(dotLabel[i - 1]);
        }
        ipText[i] = new QLineEdit(this);
        ipText[i]->setObjectName(QStringLiteral("ipText%1").arg(i));
        ipText[i]->setAlignment(Qt::AlignCenter);
        ipText[i]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        row->addWidget(ipText[i]);
        m_fields->addField(ipText[i], 0, 255);
    }
    row->addStretch(1);

    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    okButton = button("okButton");
    CancelButton = button("CancelButton");
    noIPButton = button("noIPButton");
    noIPButton->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(noIPButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(DescriptionBox1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addLayout(row);
    body->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(okButton, &QPushButton::clicked, this, &frmIPAddress::ok);
    connect(CancelButton, &QPushButton::clicked, this, &frmIPAddress::cancel);
    connect(noIPButton, &QPushButton::clicked, this, &frmIPAddress::none);

    initLabels();
    m_allowNone = false;
    resize(380, 170);
}

void frmIPAddress::initLabels()
{
    setWindowTitle(getText(3301, QStringLiteral("Inserimento indirizzo IP")));
    okButton->setText(getText(13, QStringLiteral("&Ok")));
    CancelButton->setText(getText(14, QStringLiteral("&Annulla")));
    noIPButton->setText(getText(1220, QStringLiteral("Nessuno")));
    lblIP->setText(getText(90, QStringLiteral("Indirizzo IP")));
    m_errorTitle = getText(16, QStringLiteral("Errore"));
    m_invalidText = getText(88, QStringLiteral("Indirizzo IP non valido"));
}

void frmIPAddress::setAllowNone(bool allow)
{
    m_allowNone = allow;
}

void frmIPAddress::setIPAddress(const QString &address)
{
    if (!isValidIPAddress(address, false))
        return;
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        ipText[i]->setText(octetText(parts.at(i)));
}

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
    QDialog::showEvent(event);
    noIPButton->setVisible(m_allowNone);
    DescriptionBox1->setText(getText(3302, QStringLiteral("Inserire un indirizzo IP")));
    ipText[0]->setFocus(Qt::OtherFocusReason);
}

void frmIPAddress::finish(int result)
{
    m_closingByProgram = true;
    done(result);
    m_closingByProgram = false;
}

void frmIPAddress::ok()
{
    if (!isValidIPAddress(joinedFields(), false)) {
        MsgBox::show(m_invalidText, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, m_errorTitle, this);
        return;
    }
    cancelled = false;
    noneChosen = false;
    finish(QDialog::Accepted);
}

void frmIPAddress::none()
{
    cancelled = false;
    noneChosen = true;
    finish(QDialog::Accepted);
}

void frmIPAddress::cancel()
{
    cancelled = true;
    noneChosen = false;
    finish(QDialog::Rejected);
}

void frmIPAddress::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc belong to the buttons: with a disabled button the dialog does nothing else
    // with them (no reject on Esc).
    const int key = event->key();
    if (dialogKey(
            event, okButton, CancelButton, [this] { ok(); }, [this] { cancel(); }) ||
        key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void frmIPAddress::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    cancel();
    event->accept();
}
