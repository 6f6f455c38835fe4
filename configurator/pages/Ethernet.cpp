/*
 * Edits the controller's network addresses in five custom rows, each opened in the IP-address
 * dialog and written straight to the project document through storeValue. The arrays kKeys and
 * kDefaults, the captions and m_items are all indexed by the Row enum, so their orders must match
 * it. doCrossChecks validates the rows together. It requires address and netmask, treats router
 * and DNS as optional and, when the three base fields are valid, requires the router to share the
 * address's subnet. The restore tool redraws the grid from the INI defaults and then stores every
 * drawn value into the document.
 */
#include "configurator/pages/Ethernet.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/pages/frmIPAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

namespace {

// Row keys in Row order; updateXMLItem maps a key back to its row by its position here.
const char *const kKeys[] = {"addressip", "netmask", "router", "dnspri", "dnssec"};

// The two DNS texts are the page's own: no language holds them.
const QString kDnsPrimaryError = QStringLiteral("Campo IP DNS primario non valido (non obbligatorio)");
const QString kDnsSecondaryError = QStringLiteral("Campo IP DNS secondario non valido (non obbligatorio)");

// The INI default of each row, also in Row order, read by drawNode only while m_restore is set.
const ProgramIni::Key kDefaults[] = {ProgramIni::DefIpAddress, ProgramIni::DefNetmask, ProgramIni::DefRouter,
                                     ProgramIni::DefDnsPrimary, ProgramIni::DefDnsSecondary};

// An optional address: blanks alone count as empty.
bool optionalAddressPasses(const QString &value)
{
    // Trimming lets a value of spaces alone pass as empty, while any other text must be a valid
    // address.
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() || isValidIPAddress(trimmed, false);
}

// The four octets of address and router agree under the netmask.
bool sameSubnet(const QString &address, const QString &router, const QString &netmask)
{
    const QStringList a = address.split(QLatin1Char('.'));
    const QStringList r = router.trimmed().split(QLatin1Char('.'));
    const QStringList m = netmask.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        // A part that does not convert counts as 0.
        const qint32 mask = VbNumber::tryCInt(m.at(i)).value_or(0);
        if ((VbNumber::tryCInt(a.at(i)).value_or(0) & mask) !=
            (VbNumber::tryCInt(r.at(i)).value_or(0) & mask))
            return false;
    }
    return true;
}

} // namespace

Ethernet::Ethernet()
{
    // Texts load first so that drawing and the checks have their captions and error messages.
    initLabels();
    registerNode(QStringLiteral("ethernet_node"), getText(320, QStringLiteral("Ethernet")),
                 QStringLiteral("ethernet"), QStringLiteral("PCI-card_network.ico"));
    registerGridIcon(QStringLiteral("restore.ico"), QStringLiteral("restore"));
}

void Ethernet::initLabels()
{
    m_captions = {getText(301, QStringLiteral("IP gateway")), getText(303, QStringLiteral("Subnet mask")),
                  getText(305, QStringLiteral("IP router")), getText(307, QStringLiteral("DNS primario")),
                  getText(309, QStringLiteral("DNS secondario"))};
    m_descriptions = {getText(302, QStringLiteral("Inserire l'indirizzo IP del gateway")),
                      getText(304, QStringLiteral("Inserire l'indirizzo della subnet mask")),
                      getText(306, QStringLiteral("Inserire l'indirizzo IP del router")),
                      getText(308, QStringLiteral("Inserire l'indirizzo del DNS primario")),
                      getText(310, QStringLiteral("Inserire l'indirizzo del DNS secondario"))};
    m_addressError = getText(312, QStringLiteral("Campo IP gateway non valido (obbligatorio)"));
    m_netmaskError = getText(313, QStringLiteral("Campo Subnet mask non valido (obbligatorio)"));
    m_routerError = getText(314, QStringLiteral("Campo IP router non valido (non obbligatorio)"));
    m_subnetError = getText(315, QStringLiteral("IP gateway e IP Router non validi rispetto a Subnet Mask"));
    m_resetText = getText(318, QStringLiteral("Ripristina valori di default"));
}

// Reads a row's value from the document; any row past DnsPrimary falls to the secondary DNS, and
// the result is empty without a document.
QString Ethernet::documentValue(int row) const
{
    if (!gProjectXml)
        return QString();
    switch (row) {
    case Address:
        return gProjectXml->getIPAddress();
    case Netmask:
        return gProjectXml->getNetmask();
    case Router:
        return gProjectXml->getIPRouter();
    case DnsPrimary:
        return gProjectXml->getDNSpri();
    default:
        return gProjectXml->getDNSsec();
    }
}

// Counterpart of documentValue with the same row mapping; it does nothing without a document.
void Ethernet::storeValue(int row, const QString &value)
{
    if (!gProjectXml)
        return;
    switch (row) {
    case Address:
        gProjectXml->setIPAddress(value);
        break;
    case Netmask:
        gProjectXml->setNetmask(value);
        break;
    case Router:
        gProjectXml->setIPRouter(value);
        break;
    case DnsPrimary:
        gProjectXml->setDNSpri(value);
        break;
    default:
        gProjectXml->setDNSsec(value);
        break;
    }
}

void Ethernet::drawNode()
{
    // endDraw runs both on the normal path and when building the grid throws, and the exception is
    // passed on.
    beginDraw();
    try {
        PropertiesList &grid = mainGrid();
        grid.clearTools();
        grid.addTool(QStringLiteral("reset"), QStringLiteral("restore"), m_resetText);
        for (int row = 0; row < RowCount; ++row) {
            auto item =
                grid.addItem(QString::fromLatin1(kKeys[row]), m_captions.at(row), PropertyKind::Custom);
            item->setDescription(m_descriptions.at(row));
            // With m_restore set the rows show the INI defaults instead of the document values;
            // the document itself is not changed here.
            item->setValue(m_restore ? readIni(ProgramIni::path(), ProgramIni::section(kDefaults[row]),
                                               ProgramIni::name(kDefaults[row]),
                                               ProgramIni::defaultOf(kDefaults[row]))
                                     : documentValue(row));
            // The handles are kept so that the checks and the restore tool can read the rows after
            // drawing.
            m_items[size_t(row)] = item;
        }
        grid.setToolbarVisible(true);
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

bool Ethernet::customEdit(PropertyItem *item)
{
    if (!item)
        return false;
    const QString key = item->key();
    const QString current = item->value().toString();
    frmIPAddress dialog(ownerWindow());
    dialog.setIPAddress(current);
    // The netmask can never be set to none. The router and DNS rows may be set to none only when
    // they already hold a value, and the address row keeps the dialog's own setting.
    if (key == QLatin1String("netmask"))
        dialog.setAllowNone(false);
    else if (key != QLatin1String("addressip"))
        dialog.setAllowNone(!current.isEmpty());
    dialog.exec();
    if (dialog.cancelled)
        return false;
    // Choosing none stores an empty string, which the optional rows accept.
    const QString value = dialog.noneChosen ? QString() : dialog.getIPAddressOrServerName();
    item->setValue(value);
    updateXMLItem(item, value);
    return true;
}

void Ethernet::updateXMLItem(PropertyItem *item, const QVariant &value)
{
    if (!item)
        return;
    for (int row = 0; row < RowCount; ++row) {
        // A key that matches no row is ignored.
        if (item->key() == QLatin1String(kKeys[row])) {
            storeValue(row, value.toString());
            return;
        }
    }
}

void Ethernet::markItem(int row, const QString &error)
{
    PropertyItem *item = m_items.at(size_t(row)).get();
    if (!item)
        return;
    // 0 clears the row's colour and 255 marks it as failing, together with its error text and
    // highlight.
    item->setForeColor(error.isEmpty() ? 0 : 255);
    item->setErrorText(error);
    item->setHighlight(!error.isEmpty());
}

bool Ethernet::doCrossChecks(bool showErrors, const QString &)
{
    // Before the first draw there are no rows to check, so the page counts as invalid.
    if (!m_items[Address])
        return false;
    bool valid = true;
    QString message;
    // Each check marks its row, clears valid on failure and keeps the failing text, so the status
    // bar shows the last failure in check order.
    const auto check = [&](int row, bool passes, const QString &error) {
        markItem(row, passes ? QString() : error);
        if (!passes) {
            valid = false;
            message = error;
        }
        return passes;
    };
    const QString address = m_items[Address]->value().toString();
    const QString netmask = m_items[Netmask]->value().toString();
    const QString router = m_items[Router]->value().toString();
    const bool addressOk = check(Address, isValidIPAddress(address, false), m_addressError);
    const bool routerOk = check(Router, optionalAddressPasses(router), m_routerError);
    const bool netmaskOk = check(Netmask, isValidIPAddress(netmask, false), m_netmaskError);
    // The subnet check runs only when all three fields are valid, and an empty router skips it. It
    // marks both address and router, replacing their earlier marks.
    if (addressOk && routerOk && netmaskOk) {
        const bool passes = router.trimmed().isEmpty() || sameSubnet(address, router, netmask);
        check(Address, passes, m_subnetError);
        check(Router, passes, m_subnetError);
    }
    // The DNS rows are checked last, so a DNS failure's text wins in the status bar.
    check(DnsPrimary, optionalAddressPasses(m_items[DnsPrimary]->value().toString()), kDnsPrimaryError);
    check(DnsSecondary, optionalAddressPasses(m_items[DnsSecondary]->value().toString()), kDnsSecondaryError);
    if (showErrors) {
        if (valid)
            clearStatusText();
        else
            showStatusText(message);
    }
    return valid;
}

void Ethernet::toolClick(PropertyTool *)
{
    if (MsgBox::show(getText(319, QStringLiteral("Sei sicuro di voler ripristinare i valori di default?")),
                     MsgBox::Icon::Question, MsgBox::Buttons::YesNo,
                     getText(42, QStringLiteral("Attenzione")), ownerWindow()) != MsgBox::Answer::Yes)
        return;
    // m_restore is reset even when drawNode throws, so a later draw reads the document again.
    m_restore = true;
    try {
        drawNode();
    } catch (...) {
        m_restore = false;
        throw;
    }
    m_restore = false;
    // Only after the redraw does the document take the defaults, row by row.
    for (int row = 0; row < RowCount; ++row)
        storeValue(row, m_items.at(size_t(row))->value().toString());
}

QString Ethernet::getCSVString()
{
    QStringList rows{
        csvRow({QString(), getText(112, QStringLiteral("Ethernet")), QString(), QString(), QString()})};
    for (int row = 0; row < RowCount; ++row) {
        // Each row puts its caption in the third field and the document's value in the fourth; the
        // secondary DNS row carries one extra empty field.
        QStringList fields{QString(), QString(), m_captions.at(row), documentValue(row), QString()};
        if (row == DnsSecondary)
            fields.append(QString());
        rows.append(csvRow(fields));
    }
    return rows.join(QStringLiteral("\r\n"));
}
