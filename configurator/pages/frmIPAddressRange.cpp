#include "configurator/pages/frmIPAddressRange.h"

#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/OctetFields.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void setFieldBackground(QLineEdit *field, const QColor &color)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    field->setPalette(p);
}

} // namespace

frmIPAddressRange::frmIPAddressRange(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmIPAddressRange"));
    setModal(true);

    DescriptionBox1 = new QLabel(this);
    DescriptionBox1->setObjectName(QStringLiteral("DescriptionBox1"));
    DescriptionBox1->setWordWrap(true);
    DescriptionBox1->setAutoFillBackground(true);
    DescriptionBox1->setMargin(8);
    QPalette white = DescriptionBox1->palette();
    white.setColor(QPalette::Window, Qt::white);
    DescriptionBox1->setPalette(white);

    m_fields = new OctetFields(this);
    auto *grid = new QGridLayout;
    for (int row = 0; row < 2; ++row) {
        Label1[row] = new QLabel(this);
        Label1[row]->setObjectName(QStringLiteral("Label1_%1").arg(row));
        grid->addWidget(Label1[row], row + 1, 0);
    }
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    for (int j = 0; j < 4; ++j) {
        dmoTextTip[j] = new QFrame(this);
        dmoTextTip[j]->setObjectName(QStringLiteral("dmoTextTip%1").arg(j));
        auto *tipLayout = new QHBoxLayout(dmoTextTip[j]);
        tipLayout->setContentsMargins(0, 0, 0, 0);
        Check[j] = new QCheckBox(dmoTextTip[j]);
        Check[j]->setObjectName(QStringLiteral("Check%1").arg(j));
        tipLayout->addWidget(Check[j], 0, Qt::AlignHCenter);
        grid->addWidget(dmoTextTip[j], 0, 1 + 2 * j, Qt::AlignHCenter);
        if (j > 0) {
            for (int row = 0; row < 2; ++row) {
                auto *dot = new QLabel(QStringLiteral("."), this);
                dot->setObjectName(QStringLiteral("dotLabel"));
                grid->addWidget(dot, row + 1, 2 * j);
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        ipText[i] = new QLineEdit(this);
        ipText[i]->setObjectName(QStringLiteral("ipText%1").arg(i));
        ipText[i]->setAlignment(Qt::AlignCenter);
        ipText[i]->setFixedWidth(fieldWidth);
        grid->addWidget(ipText[i], 1 + i / 4, 1 + 2 * (i % 4));
    }
    // Focus and "." order: the first address, then the second.
    for (int i = 0; i < 8; ++i)
        m_fields->addField(ipText[i], lowerBound(i), upperBound(i));
    grid->setColumnStretch(8, 1);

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
    body->addLayout(grid);
    body->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    for (int j = 0; j < 4; ++j)
        connect(Check[j], &QCheckBox::toggled, this, [this, j] { boxChanged(j); });
    connect(okButton, &QPushButton::clicked, this, &frmIPAddressRange::ok);
    connect(CancelButton, &QPushButton::clicked, this, &frmIPAddressRange::cancel);
    connect(noIPButton, &QPushButton::clicked, this, &frmIPAddressRange::none);

    initLabels();
    resize(520, 330);
}

void frmIPAddressRange::initLabels()
{
    setWindowTitle(getText(3310, QStringLiteral("Inserimento range indirizzi IP")));
    okButton->setText(getText(13, QStringLiteral("&Ok")));
    CancelButton->setText(getText(14, QStringLiteral("&Annulla")));
    noIPButton->setText(getText(1220, QStringLiteral("Nessuno")));
    Label1[0]->setText(getText(3312, QStringLiteral("Primo IP")));
    Label1[1]->setText(getText(3313, QStringLiteral("Secondo IP")));
    const QString br = QStringLiteral("\n");
    DescriptionBox1->setText(
        getText(3311, QStringLiteral("Inserire un range di indirizzi IP ")) + br + br +
        getText(3320,
                QStringLiteral("Premendo sul pulsante posto sopra ognuna delle 4 sezioni dell'indirizzo IP "
                               "è possibile attivare o disattivare il controllo sulla sezione stessa")) +
        br +
        getText(3321,
                QStringLiteral("Nelle sezioni abilitate la parte superiore dell'indirizzo IP deve essere "
                               "minore o uguale alla corrispondente parte inferiore di indirizzo.")) +
        br + br +
        getText(3323,
                QStringLiteral("Attenzione: le prime tre colonne possono assumere valori compresi tra 0 e "
                               "255, mentre l'ultima valori tra 1 e 254")));
    m_badBounds =
        getText(3315, QStringLiteral("Estremi non validi: la parte superiore dell'indirizzo deve essere "
                                     "minore o uguale alla corrispondente parte inferiore"));
    m_firstIncomplete = getText(3317, QStringLiteral("Il primo indirizzo IP inserito non è completo"));
    m_secondIncomplete = getText(3318, QStringLiteral("Il secondo indirizzo IP inserito non è completo"));
}

qint32 frmIPAddressRange::lowerBound(int field)
{
    return field % 4 == 3 ? 1 : 0;
}

qint32 frmIPAddressRange::upperBound(int field)
{
    return field % 4 == 3 ? 254 : 255;
}

void frmIPAddressRange::setAllowNone(bool allow)
{
    m_allowNone = allow;
}

void frmIPAddressRange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    noIPButton->setVisible(m_allowNone);
    noneChosen = false;
    for (int j = 0; j < 4; ++j) {
        if (ipText[j]->text() == QString::number(lowerBound(j)) &&
            ipText[j + 4]->text() == QString::number(upperBound(j)))
            Check[j]->setChecked(true);
    }
}

void frmIPAddressRange::boxChanged(int column)
{
    QLineEdit *low = ipText[column];
    QLineEdit *high = ipText[column + 4];
    if (Check[column]->isChecked()) {
        low->setFocus(Qt::OtherFocusReason);
        low->setText(QString::number(lowerBound(column)));
        high->setText(QString::number(upperBound(column)));
        for (QLineEdit *f : {low, high}) {
            f->setEnabled(false);
            setFieldBackground(f, palette().color(QPalette::Button));
        }
    } else {
        for (QLineEdit *f : {low, high}) {
            f->setEnabled(true);
            setFieldBackground(f, Qt::white);
        }
        low->setFocus(Qt::OtherFocusReason);
    }
}

void frmIPAddressRange::finish(int result)
{
    m_closingByProgram = true;
    done(result);
    m_closingByProgram = false;
}

void frmIPAddressRange::refuse(const QString &text, int field)
{
    MsgBox::show(text, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, QString::fromLatin1(kProgramName), this);
    ipText[field]->setFocus(Qt::OtherFocusReason);
}

void frmIPAddressRange::ok()
{
    for (int j = 0; j < 4; ++j) {
        if (ipText[j]->text().trimmed().isEmpty())
            return refuse(m_firstIncomplete, j);
        if (ipText[j + 4]->text().trimmed().isEmpty())
            return refuse(m_secondIncomplete, j + 4);
    }
    for (int j = 0; j < 4; ++j) {
        const auto low = VbNumber::tryCLng(ipText[j]->text().trimmed());
        const auto high = VbNumber::tryCLng(ipText[j + 4]->text().trimmed());
        if (low && high && *low > *high)
            return refuse(m_badBounds, j);
    }
    cancelled = false;
    finish(QDialog::Accepted);
}

void frmIPAddressRange::none()
{
    cancelled = false;
    noneChosen = true;
    finish(QDialog::Accepted);
}

void frmIPAddressRange::cancel()
{
    cancelled = true;
    finish(QDialog::Rejected);
}

void frmIPAddressRange::keyPressEvent(QKeyEvent *event)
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

void frmIPAddressRange::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    cancel();
    event->accept();
}
