/*
 * Builds the IP range dialog as a grid. Row 0 holds one checkbox frame per octet column, row 1 the
 * first address and row 2 the second, with dot labels between the columns. Ticking a column's box
 * writes that octet's full span into both of its fields and locks them; unticking unlocks them and
 * leaves the values in place. showEvent ticks the boxes whose fields already hold the full span,
 * so a preset free column shows up as ticked. OK first requires both addresses to be complete,
 * then requires each column's first value to be no greater than its second.
 */
#include "configurator/pages/frmIPAddressRange.h"

#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/OctetFields.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// QLineEdit draws its background with the palette's Base role, so changing Base recolours the
// field.
void setFieldBackground(QLineEdit *field, const QColor &color)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    field->setPalette(p);
}

} // namespace

frmIPAddressRange::frmIPAddressRange(QWidget *owner) : IpDialogBase(owner)
{
    setObjectName(QStringLiteral("frmIPAddressRange"));
    auto *grid = new QGridLayout;
    for (int row = 0; row < 2; ++row) {
        Label1[row] = new QLabel(this);
        Label1[row]->setObjectName(QStringLiteral("Label1_%1").arg(row));
        grid->addWidget(Label1[row], row + 1, 0);
    }
    for (int j = 0; j < 4; ++j) {
        dmoTextTip[j] = new QFrame(this);
        dmoTextTip[j]->setObjectName(QStringLiteral("dmoTextTip%1").arg(j));
        auto *tipLayout = new QHBoxLayout(dmoTextTip[j]);
        tipLayout->setContentsMargins(0, 0, 0, 0);
        Check[j] = new QCheckBox(dmoTextTip[j]);
        Check[j]->setObjectName(QStringLiteral("Check%1").arg(j));
        tipLayout->addWidget(Check[j], 0, Qt::AlignHCenter);
        // Box j sits in row 0, column 1+2j, right above octet column j. The dots take the even
        // columns 2j between the octets.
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
        ipText[i] = makeField(QStringLiteral("ipText%1").arg(i));
        // i/4 picks the row and i%4 the octet. For example, i=6 lands in row 2 (the second
        // address), column 5 (the third octet).
        grid->addWidget(ipText[i], 1 + i / 4, 1 + 2 * (i % 4));
    }
    // Focus and "." order: the first address, then the second.
    for (int i = 0; i < 8; ++i)
        m_fields->addField(ipText[i], lowerBound(i), upperBound(i));
    // Column 8 lies past the last field column, 7, so it soaks up extra width and the fields stay
    // packed to the left.
    grid->setColumnStretch(8, 1);

    buildFrame(grid);
    // toggled also fires on a programmatic setChecked that changes the state, so the ticks made in
    // showEvent lock their fields through boxChanged as well.
    for (int j = 0; j < 4; ++j)
        connect(Check[j], &QCheckBox::toggled, this, [this, j] { boxChanged(j); });
    initLabels();
    resize(520, 330);
}

void frmIPAddressRange::initLabels()
{
    setWindowTitle(getText(3310, QStringLiteral("Inserimento range indirizzi IP")));
    setButtonTexts();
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
    // field%4 == 3 marks the fourth octet of either address. For example, field 7 spans 1 to 254,
    // while field 4 spans 0 to 255.
    return field % 4 == 3 ? 1 : 0;
}

qint32 frmIPAddressRange::upperBound(int field)
{
    return field % 4 == 3 ? 254 : 255;
}

void frmIPAddressRange::showEvent(QShowEvent *event)
{
    IpDialogBase::showEvent(event);
    // The match is on exact text. Column 3 holding "1" and "254" gets ticked, but "01" and "254"
    // does not, because "01" differs from the number's text.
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
    // Ticked: both fields are forced to the span, disabled and painted in the button colour.
    // Unticked: they are enabled and painted white, and whatever values they hold stay.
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

void frmIPAddressRange::refuse(const QString &text, int field)
{
    // The caption is the program name rather than an error title. Focus then moves to the field
    // that caused the refusal.
    MsgBox::show(text, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, QString::fromLatin1(kProgramName), this);
    ipText[field]->setFocus(Qt::OtherFocusReason);
}

void frmIPAddressRange::ok()
{
    // Columns are checked left to right, and within a column the first address before the second.
    // For example, with fields 1 and 4 both empty, j=0 finds field 4 first and reports the second
    // address as incomplete.
    for (int j = 0; j < 4; ++j) {
        if (ipText[j]->text().trimmed().isEmpty())
            return refuse(m_firstIncomplete, j);
        if (ipText[j + 4]->text().trimmed().isEmpty())
            return refuse(m_secondIncomplete, j + 4);
    }
    for (int j = 0; j < 4; ++j) {
        // The comparison is numeric, so "9" against "10" passes. A column is compared only when
        // both of its texts convert to a number.
        const auto low = VbNumber::tryCLng(ipText[j]->text().trimmed());
        const auto high = VbNumber::tryCLng(ipText[j + 4]->text().trimmed());
        if (low && high && *low > *high)
            return refuse(m_badBounds, j);
    }
    // Reached only when every field is filled and no column has its first value above its second.
    accept();
}
