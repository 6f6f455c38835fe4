/*
 * Edits an actuator's address: the device address, the level (private riser or local bus) and, on
 * the local bus, an interface address. The interface is either typed into a field or picked from a
 * list, as useCombo sets. setAddress parses a stored address into the controls, getAddress joins
 * them back, and ok validates them before accepting. levelChanged keeps the interface control
 * enabled only on the local bus and records this in m_interfaceEnabled, which activated reapplies.
 * setInterfacesAddressList must fill the list before setAddress selects from it.
 */
#include "configurator/pages/frmDeviceAddress.h"

#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/AddressFieldFilter.h"
#include "platform/base/AppError.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index 0 holds the device field and index 2 the typed interface field. Only these two slots get a
// field here.
constexpr int kDeviceField = 0;
constexpr int kInterfaceField = 2;
// getAddress joins the device and interface with this separator: "23" and "05" give "23#4#05".
const QString kLocalBusSeparator = QStringLiteral("#4#");

// White for a field that takes input, the light 3-D colour for one that does not; black text.
void paintField(QWidget *w, bool white)
{
    // All three colour groups get the same base, so a disabled field keeps the chosen colour
    // instead of the style's greyed one.
    QPalette p = w->palette();
    const QColor back = white ? QColor(Qt::white) : QApplication::palette().color(QPalette::Midlight);
    for (auto role : {QPalette::Base, QPalette::Button}) {
        p.setColor(QPalette::Active, role, back);
        p.setColor(QPalette::Inactive, role, back);
        p.setColor(QPalette::Disabled, role, back);
    }
    p.setColor(QPalette::Active, QPalette::Text, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    p.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    w->setPalette(p);
}

} // namespace

frmDeviceAddress::frmDeviceAddress(QWidget *owner) : AddressDialog(owner, QStringLiteral("frmDeviceAddress"))
{
    lbl1 = new QLabel(this);
    lbl2 = new QLabel(this);
    lbl3 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl3->setObjectName(QStringLiteral("lbl3"));
    for (int i : {kDeviceField, kInterfaceField}) {
        txtBoxAttuatore[i] = new QLineEdit(this);
        txtBoxAttuatore[i]->setObjectName(QStringLiteral("txtBoxAttuatore%1").arg(i));
        txtBoxAttuatore[i]->setMaximumWidth(60);
    }
    cmdLevel = new QComboBox(this);
    cmdLevel->setObjectName(QStringLiteral("cmdLevel"));
    cmbInterfaces = new QComboBox(this);
    cmbInterfaces->setObjectName(QStringLiteral("cmbInterfaces"));
    cmbInterfaces->setMinimumWidth(80);
    auto *fields = new QGridLayout;
    fields->addWidget(lbl1, 0, 0);
    fields->addWidget(txtBoxAttuatore[kDeviceField], 0, 1, Qt::AlignLeft);
    fields->addWidget(lbl2, 1, 0);
    fields->addWidget(cmdLevel, 1, 1, Qt::AlignLeft);
    fields->addWidget(lbl3, 2, 0);
    auto *interfaceCell = new QHBoxLayout;
    interfaceCell->addWidget(cmbInterfaces);
    interfaceCell->addWidget(txtBoxAttuatore[kInterfaceField]);
    interfaceCell->addStretch(1);
    fields->addLayout(interfaceCell, 2, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DescriptionBox1);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(440, 260);

    for (int i : {kDeviceField, kInterfaceField})
        new AddressFieldFilter(txtBoxAttuatore[i]); // owned by the field
    connect(cmdLevel, &QComboBox::currentIndexChanged, this, &frmDeviceAddress::levelChanged);

    initLabels();
    // Private riser to begin with; adding the first entry selects it and runs the level change.
    cmdLevel->addItem(getText(124, QStringLiteral("montante privato")), 3);
    cmdLevel->addItem(getText(125, QStringLiteral("bus locale")), 4);
    // The typed field is the default mode. Callers switch modes with useCombo before the dialog is
    // activated.
    m_listMode = false;
    m_address.clear();
}

void frmDeviceAddress::initLabels()
{
    setWindowTitle(getText(3201, QStringLiteral("Inserimento attuatore")));
    lbl1->setText(getText(3205, QStringLiteral("Indirizzo")));
    lbl2->setText(getText(3206, QStringLiteral("Livello")));
    lbl3->setText(getText(3207, QStringLiteral("Indirizzo interfaccia")));
    initButtonLabels();
    m_noDevice = getText(3202, QStringLiteral("Inserire l'indirizzo del dispositivo"));
    m_badDevice =
        getText(3212, QStringLiteral("L'indirizzo del dispositivo deve essere compreso tra 11 e 99 e "
                                     "non deve essere multiplo di 10"));
    m_pickInterface = getText(3215, QStringLiteral("Selezionare un indirizzo di interfaccia dalla lista "));
    m_badInterface =
        getText(3213, QStringLiteral("L'indirizzo dell'interfaccia deve essere compreso tra 01 e 99 "
                                     "e non deve essere multiplo di 10"));
    m_sameAddress = getText(
        3211,
        QStringLiteral("L'indirizzo dell'interfaccia non può corrispondere all'indirizzo del dispositivo"));
    m_description =
        getText(3204, QStringLiteral("Inserire l'indirizzo dell'attuatore, il livello di interfaccia "
                                     "e l'indirizzo dell'interfaccia di espansione (se presente)"));
}

void frmDeviceAddress::setInterfaceValue(qint16 value)
{
    // An empty list cannot hold the value, so the call fails with error 380.
    if (cmbInterfaces->count() == 0)
        throw AppError(380, QStringLiteral("Invalid property value"));
    int chosen = 0;
    // The loop does not stop at a match, so the last item whose data equals value wins. If nothing
    // matches, the first item stays selected.
    for (int i = 0; i < cmbInterfaces->count(); ++i) {
        if (cmbInterfaces->itemData(i).toInt() == value)
            chosen = i;
    }
    cmbInterfaces->setCurrentIndex(chosen);
}

void frmDeviceAddress::setInterfacesAddressList(const QStringList &list)
{
    // Without interfaces the local bus cannot be used. The level is forced to the private riser
    // and then locked; the forced change runs levelChanged only when the index actually changes.
    if (list.isEmpty()) {
        enableInterfaceList(false);
        cmdLevel->setCurrentIndex(kPrivateRiser);
        cmdLevel->setEnabled(false);
        return;
    }
    enableInterfaceList(true);
    for (const QString &entry : list)
        cmbInterfaces->addItem(entry, int(toIntOrZero(entry)));
    // Filling the list picks nothing: the address given later does.
    cmbInterfaces->setCurrentIndex(-1);
    cmdLevel->setEnabled(true);
}

QString frmDeviceAddress::getAddress()
{
    const QString device = txtBoxAttuatore[kDeviceField]->text();
    // Any level other than the local bus yields the device address alone. The typed interface is
    // joined exactly as it stands in the field.
    if (cmdLevel->currentIndex() != kLocalBus) {
        m_address = device;
    } else {
        const QString iface =
            m_listMode ? cmbInterfaces->currentText() : txtBoxAttuatore[kInterfaceField]->text();
        m_address = device + kLocalBusSeparator + iface;
    }
    return m_address;
}

void frmDeviceAddress::setAddress(const QString &address)
{
    // The parser fills the device field. Only a parsed level of 4 selects the local bus; any other
    // level selects the private riser with the list switched off.
    m_address = address;
    DBXAddressParser parser;
    parser.parseDBXAddress(address, false);
    txtBoxAttuatore[kDeviceField]->setText(parser.getDeviceAddress());
    if (parser.getDBXLevel() != 4) {
        cmdLevel->setCurrentIndex(kPrivateRiser);
        m_interfaceEnabled = false;
        enableInterfaceList(false);
        return;
    }
    // setCurrentIndex emits only when the index changes, so m_interfaceEnabled and the list state
    // are set here too rather than left to levelChanged. If the list is empty, setInterfaceValue
    // throws.
    cmdLevel->setCurrentIndex(kLocalBus);
    setInterfaceValue(parser.getInterfaceAddress());
    m_interfaceEnabled = true;
    enableInterfaceList(true);
}

void frmDeviceAddress::useCombo(bool flag)
{
    m_listMode = flag;
}

void frmDeviceAddress::enableInterfaceList(bool on)
{
    cmbInterfaces->setEnabled(on);
    paintField(cmbInterfaces, on);
}

void frmDeviceAddress::activated()
{
    // The description ends with the interface hint for the current mode, so m_listMode must
    // already be set when this runs.
    const QString nl = QStringLiteral("\n");
    DescriptionBox1->setText(m_description + nl + m_badDevice + nl +
                             (m_listMode ? m_pickInterface : m_badInterface));
    cmbInterfaces->setVisible(m_listMode);
    txtBoxAttuatore[kInterfaceField]->setVisible(!m_listMode);
    // In field mode, levelChanged has already enabled or disabled the field. In list mode, the
    // list's state is reapplied from m_interfaceEnabled.
    if (m_listMode)
        enableInterfaceList(m_interfaceEnabled);
    txtBoxAttuatore[kDeviceField]->setFocus();
}

void frmDeviceAddress::levelChanged(int index)
{
    QLineEdit *iface = txtBoxAttuatore[kInterfaceField];
    // The list stays usable as the level leaves it when the dialog comes back to the front
    // (after a message box, say).
    m_interfaceEnabled = index == kLocalBus;
    // Leaving the local bus in field mode stashes the typed interface and empties the field.
    // Returning to the local bus restores it unless the stash is blank.
    if (index != kLocalBus) {
        if (m_listMode) {
            // Clearing the selection makes ok's pick check fail if the local bus is chosen again
            // later.
            cmbInterfaces->setCurrentIndex(-1);
            enableInterfaceList(false);
        } else {
            m_savedInterface = iface->text();
            iface->clear();
            iface->setEnabled(false);
            paintField(iface, false);
        }
        return;
    }
    if (m_listMode) {
        enableInterfaceList(true);
    } else {
        if (!m_savedInterface.trimmed().isEmpty())
            iface->setText(m_savedInterface);
        iface->setEnabled(true);
        paintField(iface, true);
    }
}

void frmDeviceAddress::ok()
{
    // The checks run in this order: the device is present, the device is valid, then on the local
    // bus an interface is picked or valid, and finally the device and interface differ.
    const QString device = txtBoxAttuatore[kDeviceField]->text().trimmed();
    if (device.isEmpty()) {
        showError(m_noDevice);
        return;
    }
    if (!isValidDeviceAddress(txtBoxAttuatore[kDeviceField]->text())) {
        showError(m_badDevice);
        return;
    }
    if (cmdLevel->currentIndex() == kLocalBus) {
        QString iface;
        if (m_listMode) {
            // -1 is the state that setInterfacesAddressList and levelChanged leave, so the user
            // must pick an entry.
            if (cmbInterfaces->currentIndex() < 0) {
                showError(m_pickInterface);
                return;
            }
            iface = cmbInterfaces->currentText();
        } else {
            if (!isValidInterfaceAddress(txtBoxAttuatore[kInterfaceField]->text())) {
                showError(m_badInterface);
                return;
            }
            iface = txtBoxAttuatore[kInterfaceField]->text().trimmed();
        }
        if (device == iface) {
            showError(m_sameAddress);
            return;
        }
    }
    accepted();
}
