/*
 * Builds the frame shared by the IP-address dialogs and turns every way of leaving them into one
 * answer. The constructor creates the header box and the three buttons, and buildFrame lays them
 * out around a given fields layout. showEvent applies setAllowNone to the "None" button. OK goes
 * to the dialog's own ok(), which calls accept(). None, Cancel, Enter, Esc and the close box all
 * end in finish(), which sets cancelled and noneChosen before done() ends the modal show.
 */
#include "configurator/pages/IpDialogBase.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/OctetFields.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

IpDialogBase::IpDialogBase(QWidget *owner) : QDialog(owner)
{
    setModal(true);
    // A QObject child of the dialog; it judges each field added to it.
    m_fields = new OctetFields(this);
    DescriptionBox1 = new QLabel(this);
    DescriptionBox1->setObjectName(QStringLiteral("DescriptionBox1"));
    DescriptionBox1->setWordWrap(true);
    // The header box paints its own background, which needs auto-fill before the white palette
    // shows.
    DescriptionBox1->setAutoFillBackground(true);
    DescriptionBox1->setMargin(8);
    QPalette white = DescriptionBox1->palette();
    white.setColor(QPalette::Window, Qt::white);
    DescriptionBox1->setPalette(white);
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // No button is the dialog's default, so keyPressEvent alone decides what Enter does. It
        // reaches ok() only while OK is enabled.
        b->setAutoDefault(false);
        return b;
    };
    okButton = button("okButton");
    CancelButton = button("CancelButton");
    noIPButton = button("noIPButton");
    // Stays hidden until showEvent reads m_allowNone.
    noIPButton->setVisible(false);
    // OK goes through the virtual ok(), so the dialog's own checks run before accept() is reached.
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(CancelButton, &QPushButton::clicked, this, &IpDialogBase::cancel);
    connect(noIPButton, &QPushButton::clicked, this, &IpDialogBase::none);
}

void IpDialogBase::buildFrame(QLayout *fields)
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(noIPButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    // No margin except at the bottom, so the white header box runs to the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(DescriptionBox1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addLayout(fields);
    body->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
}

QLineEdit *IpDialogBase::makeField(const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    // The width of four zeros plus 12 for the frame and padding.
    field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return field;
}

void IpDialogBase::setButtonTexts()
{
    okButton->setText(getText(13, QStringLiteral("&Ok")));
    CancelButton->setText(getText(14, QStringLiteral("&Annulla")));
    noIPButton->setText(getText(1220, QStringLiteral("Nessuno")));
}

void IpDialogBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read on every show, so setAllowNone between two shows takes effect the next time. A "None"
    // answer from an earlier show is cleared.
    noIPButton->setVisible(m_allowNone);
    noneChosen = false;
}

void IpDialogBase::finish(int result)
{
    // The flag tells closeEvent that the close comes from an answer already set, so that answer is
    // not overwritten by cancel().
    m_closingByProgram = true;
    done(result);
    m_closingByProgram = false;
}

void IpDialogBase::accept()
{
    cancelled = false;
    noneChosen = false;
    finish(QDialog::Accepted);
}

void IpDialogBase::none()
{
    cancelled = false;
    noneChosen = true;
    finish(QDialog::Accepted);
}

void IpDialogBase::cancel()
{
    cancelled = true;
    noneChosen = false;
    finish(QDialog::Rejected);
}

void IpDialogBase::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc belong to the buttons: with a disabled button the dialog does nothing else
    // with them (no reject on Esc).
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (okButton->isEnabled())
            ok();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (CancelButton->isEnabled())
            cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void IpDialogBase::closeEvent(QCloseEvent *event)
{
    // A close the user asks for, such as the title bar's close box, counts as Cancel.
    if (!m_closingByProgram)
        cancel();
    event->accept();
}
