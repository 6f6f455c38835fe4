/*
 * Runs the plant-configuration tree node: two grid pages, one listing the interfaces and one
 * listing the actuators, drawn from the project document. drawNode rebuilds the table of addresses
 * in use from the document and then draws the current page. It remembers the drawn rows so that
 * edits, tools and cross checks can find an element by the number in a row's key. List edits are
 * written back in afterEdit. Address edits go through modal dialogs in customEdit, and each one
 * checks the address table before anything is written. Parsed actuator fields are cached per
 * document revision and shared by drawing, checks, the table and the CSV export.
 */
#include "configurator/pages/PlantConfiguratorBase.h"

#include "configurator/core/AddressUsageTable.h"
#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/DispCmdParser.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/pages/frmInterfaceAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QLineEdit>
#include <optional>

// Grid page keys; m_currentPage holds one of them, and it decides which page drawNode fills.
const QString PlantConfiguratorBase::kPageInterfaces = QStringLiteral("page_interfaces");
const QString PlantConfiguratorBase::kPageActuators = QStringLiteral("page_actuators");

namespace {

const QString kPlantImage = QStringLiteral("plantconf_advanced");
// Ends each CSV row.
const QString kCrLf = QStringLiteral("\r\n");

QString twoDigits(int value)
{
    // Pads to two digits: 7 gives "07" and 23 stays "23".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

HarvekXMLManager &project()
{
    // The AppError is caught by toolClick, so a tool used without a document does nothing.
    if (!gProjectXml)
        throw AppError(91, QStringLiteral("No project document"));
    return *gProjectXml;
}

// The number after the first "_" of a row key; none when there is no such number.
std::optional<int> keyNumber(const QString &key)
{
    // The first underscore is used: "actG1_3" gives 3, and "actPUL_12" gives 12.
    const qsizetype underscore = key.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    bool ok = false;
    const int n = key.mid(underscore + 1).toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// A stored number as the old runtime read it; 0 for what is no number.
int asNumber(const QString &text)
{
    const double v = VbNumber::val(text);
    // A value outside the 16-bit range gives -1, which matches no address. A fraction is cut off,
    // so "7.9" gives 7.
    return v > 32767 || v < -32768 ? -1 : int(v);
}

// The six fields of actuator n as its rows show them: address as stored, then the pushbutton
// flag, three groups and the dimmer mode as list values. A field that is missing, out of range
// or no number shows as 0.
struct ActuatorValues
{
    QString address;
    int pul = 0;
    int group[3] = {0, 0, 0};
    int dimmer = 0;
};

ActuatorValues actuatorValues(const QStringList &stored)
{
    QStringList f = stored;
    // Missing trailing fields are padded as empty so the indexes below exist. An empty field shows
    // as 0.
    while (f.size() < 6)
        f.append(QString());
    ActuatorValues v;
    v.address = f[0];
    const auto small = [](const QString &text, int limit) -> int {
        const auto n = VbNumber::tryCInt(text.trimmed());
        // Accepts only 0 to limit. A group stored as "12" (limit 9) or a dimmer stored as "3"
        // (limit 2) shows as 0.
        return n && *n >= 0 && *n <= limit && !text.trimmed().isEmpty() ? *n : 0;
    };
    v.pul = small(f[1], 1);
    for (int g = 0; g < 3; ++g)
        v.group[g] = small(f[2 + g], 9);
    v.dimmer = small(f[5], 2);
    return v;
}

// The fields of every actuator, in document order, read in one pass over the document.
std::vector<QStringList> readActuators(const HarvekXMLManager &doc)
{
    std::vector<QStringList> out;
    for (const GenericItemPtr &item : doc.getActuators()) {
        // Null items are skipped, so the indexes here count only the items that exist.
        if (item)
            out.push_back(HarvekXMLManager::actuatorFields(item->getValue().toString()));
    }
    return out;
}

bool isGoodActuatorAddress(const QString &address)
{
    DBXAddressParser parser;
    parser.parseDBXAddress(address, false);
    return parser.isValid();
}

bool isGoodInterfaceAddress(const QString &address)
{
    // Only 1 to 99 is good. For example, "0", "100" and empty are bad, and "05" is good.
    if (address.trimmed().isEmpty())
        return false;
    const double v = VbNumber::val(address);
    return v > 0 && v <= 99;
}

// The captions of an address's display text, fetched once.
struct AddressLabels
{
    QString address;
    QString level;
    QString interface;
    QString format(const QString &text) const
    {
        // The last caption is passed empty.
        return formatBusAddress(text, address, level, interface, QString());
    }
};

AddressLabels addressLabels(int addressLabel)
{
    return {getText(addressLabel, QStringLiteral("Indirizzo")), getText(1211, QStringLiteral("Livello")),
            getText(1212, QStringLiteral("Ind Interfaccia"))};
}

QString addressText(const QString &address, int addressLabel)
{
    return addressLabels(addressLabel).format(address);
}

// Marks one element in the table of addresses in use; an entry that is no bus address stays out.
void markQuietly(qint16 address, qint16 level, const QString &interfaceText, qint32 kind)
{
    try {
        // An AppError from the table is swallowed, so one bad entry does not stop the rebuild.
        setAddressUsage(address, level, interfaceText, kAddressInUse, kind);
    } catch (const AppError &) {
    }
}

// Device address, level and interface text of a bus address, as the table takes them.
struct BusAddress
{
    qint16 device = 0;
    // Level 3 is the default and is kept for an address that does not parse.
    qint16 level = 3;
    QString interfaceText;
    bool valid = false;
};

BusAddress readBusAddress(const QString &address)
{
    DBXAddressParser parser;
    parser.parseDBXAddress(address, false);
    BusAddress b;
    b.valid = parser.isValid();
    if (!b.valid)
        return b;
    b.device = qint16(asNumber(parser.getDeviceAddress()));
    b.level = parser.getDBXLevel();
    const qint16 iface = parser.getInterfaceAddress();
    // A negative interface from the parser means there is none, and it becomes empty text.
    b.interfaceText = iface < 0 ? QString() : QString::number(iface);
    return b;
}

// Two spellings of one bus address ("23#4#5" and "23#4#05") are the same address.
bool sameBusAddress(const QString &a, const QString &b)
{
    const BusAddress x = readBusAddress(a);
    const BusAddress y = readBusAddress(b);
    if (!x.valid || !y.valid)
        return a == b;
    return x.device == y.device && x.level == y.level && x.interfaceText == y.interfaceText;
}

// A row made whole before the grid shows it: the grid then follows no change of it one by one,
// which keeps drawing thousands of rows quick.
std::shared_ptr<PropertyItem> makeRow(const QString &key, const QString &caption, PropertyKind kind)
{
    return std::make_shared<PropertyItem>(key, caption, kind);
}

std::shared_ptr<PropertyItem> makeListRow(const QString &key, const QString &caption, int value,
                                          const QList<PropertyListEntry> &entries)
{
    auto row = makeRow(key, caption, PropertyKind::List);
    // The caption doubles as the row's description.
    row->setDescription(caption);
    row->setEntries(entries);
    row->setValue(value);
    return row;
}

// The captions of an actuator's rows and list entries, fetched once for all actuators.
struct ActuatorTexts
{
    QString caption = getText(1213, QStringLiteral("Attuatore")) + QLatin1Char(' ');
    QString address = getText(1210, QStringLiteral("Indirizzo"));
    QString pul = getText(1215, QStringLiteral("PUL"));
    QString dimmer = getText(1219, QStringLiteral("Dimmer"));
    QString groupCaptions[3] = {getText(1216, QStringLiteral("Gruppo 1")),
                                getText(1217, QStringLiteral("Gruppo 2")),
                                getText(1218, QStringLiteral("Gruppo 3"))};
    QString enabled = getText(1221, QStringLiteral("Abilitato"));
    QString noGroup = getText(1220, QStringLiteral("Nessuno"));
    QString group = getText(1223, QStringLiteral("Gruppo")) + QLatin1Char(' ');
    // Dimmer modes 0, 1 and 2; mode 0 is "Disabilitato", as a disabled pushbutton.
    QString dimmers[3] = {getText(1222, QStringLiteral("Disabilitato")),
                          getText(1350, QStringLiteral("Dimmer 10 livelli")),
                          getText(1351, QStringLiteral("Dimmer 100 livelli"))};
    const QString &disabled() const { return dimmers[0]; }
};

void showError(int id, const QString &text)
{
    MsgBox::show(getText(id, text), MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                 getText(16, QStringLiteral("Errore")), PrjMngHooks::mainWindow());
}

bool confirm(int id, const QString &text, MsgBox::Icon icon)
{
    return MsgBox::show(getText(id, text), icon, MsgBox::Buttons::YesNo,
                        getText(15, QStringLiteral("Attenzione")),
                        PrjMngHooks::mainWindow()) == MsgBox::Answer::Yes;
}

void setColor(PropertyItem &row, bool bad)
{
    // Written only on change, so the grid is not told about rows that are already right.
    if (row.foreColor() != (bad ? kRowTextRed : kRowTextBlack))
        row.setForeColor(bad ? kRowTextRed : kRowTextBlack);
}

// The colour and error text of a judged row; a row already so marked is left alone (thousands
// of rows are judged after every change).
void mark(PropertyItem &row, bool bad, const QString &error)
{
    const QString text = bad ? error : QString();
    if (row.errorText() != text)
        row.setErrorText(text);
    setColor(row, bad);
}

} // namespace

PlantConfiguratorBase::PlantConfiguratorBase()
{
    initLabels();
    // The labels are loaded before the node is registered, since its caption comes from them.
    registerNode(QStringLiteral("plantconf_base_node"),
                 getText(1201, QStringLiteral("Configurazione impianto")), kPlantImage,
                 QStringLiteral("text_tree_base.ico"));
    static const char *const images[][2] = {{"attuatore", "attuatore.ico"},
                                            {"interfaccia", "interfacciaw230.ico"},
                                            {"enabled", "enabled.ico"},
                                            {"forbidden", "forbidden.ico"},
                                            {"add", "add.ico"},
                                            {"delete", "delete.ico"},
                                            {"dimmer", "dimmer1.ico"}};
    // Each icon file is cached once under the short name that rows and tools use, for example
    // "interfaccia" for headers and "delete" for the remove tool.
    for (const auto &image : images)
        getIcon(QString::fromLatin1(image[1]), QString::fromLatin1(image[0]));
    // The interfaces page is shown first.
    m_currentPage = kPageInterfaces;
    buildPagesAndTools();
}

void PlantConfiguratorBase::buildPagesAndTools()
{
    PropertiesList &grid = mainGrid();
    // The pages are cleared and added again on each draw. m_currentPage then selects which one is
    // shown.
    grid.clearPages();
    if (!grid.page(kPageInterfaces))
        grid.addPage(kPageInterfaces, getText(1202, QStringLiteral("Interfacce")));
    if (!grid.page(kPageActuators))
        grid.addPage(kPageActuators, getText(1203, QStringLiteral("Attuatori")));
    grid.setCurrentPage(m_currentPage);
    grid.clearTools();
    grid.addTool(QStringLiteral("add"), QStringLiteral("add"), getText(1208, QStringLiteral("Aggiungi")));
    grid.addTool(QStringLiteral("remove"), QStringLiteral("delete"),
                 getText(1209, QStringLiteral("Rimuovi")));
}

void PlantConfiguratorBase::rebuildAddressTable()
{
    // The table is rebuilt from scratch each time. With no document it stays empty.
    clearAddressTable();
    if (!gProjectXml)
        return;
    for (const QString &a : gProjectXml->getInterfaces()) {
        const int v = asNumber(a);
        // An interface takes its number as its device address at level 3 with no interface text.
        // Values outside 1 to 99, including -1 from asNumber, are left out.
        if (v >= 1 && v <= 99)
            markQuietly(qint16(v), 3, QString(), kUsageInterface);
    }
    for (const QStringList &f : *storedActuators()) {
        const BusAddress b = readBusAddress(f.value(0));
        // Actuators are marked at their own level and interface, so "23" and "23#4#5" are two
        // separate entries.
        if (b.valid && b.device >= 1 && b.device <= 99)
            markQuietly(b.device, b.level, b.interfaceText, kUsageDevice);
    }
}

void PlantConfiguratorBase::drawNode()
{
    // beginDraw and endDraw stay paired even when drawing throws; the exception is thrown on after
    // endDraw.
    beginDraw();
    try {
        // The table follows the document, so that a free address is found and a conflict
        // refused whatever was removed or moved before.
        rebuildAddressTable();
        buildPagesAndTools();
        if (m_currentPage == kPageActuators)
            drawActuators();
        else
            drawInterfaces();
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
    PropertiesList &grid = mainGrid();
    grid.setPagesVisible(true);
    grid.setToolbarVisible(true);
    grid.update();
}

void PlantConfiguratorBase::setTools(qint16 count, qint16 limit)
{
    PropertiesList &grid = mainGrid();
    PropertyTool *add = grid.tool(QStringLiteral("add"));
    PropertyTool *remove = grid.tool(QStringLiteral("remove"));
    // With no elements only add is offered. Below the limit both tools are offered. At the limit
    // only remove is offered.
    if (count == 0) {
        add->setEnabled(true);
        remove->setEnabled(false);
    } else if (count < limit) {
        add->setEnabled(true);
        remove->setEnabled(true);
    } else if (count == limit) {
        add->setEnabled(false);
        remove->setEnabled(true);
    }
}

void PlantConfiguratorBase::drawInterfaces()
{
    PropertiesList &grid = mainGrid();
    const QStringList interfaces = project().getInterfaces();
    m_interfaceCount = qint16(interfaces.size());
    m_intHeaders.clear();
    m_intAddresses.clear();
    const QString caption = getText(1204, QStringLiteral("Interfaccia")) + QLatin1Char(' ');
    const QString address = getText(1210, QStringLiteral("Indirizzo"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QString n = QString::number(i);
        // Keys count from 0 and match the document's interface index. Captions count from 1, so
        // key "int_0" is captioned "Interfaccia 1".
        auto header =
            makeRow(QStringLiteral("int_") + n, caption + QString::number(i + 1), PropertyKind::Heading);
        header->setImage(QStringLiteral("interfaccia"));
        auto row = makeRow(QStringLiteral("intAddress_") + n, address, PropertyKind::Custom);
        row->setValue(interfaces[i]);
        grid.addItem(header);
        grid.addItem(row);
        // The rows are kept so that selectedIndex, customEdit and doCrossChecks can reach element
        // i by the number in its key.
        m_intHeaders.push_back(header);
        m_intAddresses.push_back(row);
    }
    setTools(m_interfaceCount, kMaxInterfaces);
}

PlantConfiguratorBase::ActuatorList PlantConfiguratorBase::storedActuators()
{
    const quint64 revision = project().xml().revision();
    // Parsing is repeated only when the document's revision has moved on. Holders of the old
    // pointer keep their snapshot, since the vector is const and shared.
    if (!m_stored || revision != m_storedRevision) {
        m_stored = std::make_shared<const std::vector<QStringList>>(readActuators(project()));
        m_storedRevision = revision;
    }
    return m_stored;
}

void PlantConfiguratorBase::drawActuators()
{
    PropertiesList &grid = mainGrid();
    const ActuatorList list = storedActuators();
    const std::vector<QStringList> &stored = *list;
    m_actuatorCount = qint16(stored.size());
    m_actuators.clear();
    m_actuators.reserve(size_t(m_actuatorCount));
    // Every text once per drawing, not once per row.
    const ActuatorTexts t;
    // List values: PUL takes 1 for enabled and 0 for disabled. Groups take 0 for none and 1 to 9.
    // Dimmer takes 0 to 2, the same values actuatorValues produces.
    const QList<PropertyListEntry> pulEntries = {{t.enabled, 1, QStringLiteral("enabled")},
                                                 {t.disabled(), 0, QStringLiteral("forbidden")}};
    QList<PropertyListEntry> groupEntries = {{t.noGroup, 0, QString()}};
    for (int j = 1; j <= 9; ++j)
        groupEntries.append({t.group + QString::number(j), j, QString()});
    const QList<PropertyListEntry> dimmerEntries = {{t.dimmers[0], 0, QStringLiteral("forbidden")},
                                                    {t.dimmers[1], 1, QStringLiteral("dimmer")},
                                                    {t.dimmers[2], 2, QStringLiteral("dimmer")}};
    const AddressLabels labels = addressLabels(1210);
    static const char *const groupKeys[] = {"actG1_", "actG2_", "actG3_"};
    // Each actuator gets seven rows in grid order: heading, address, PUL, three groups, dimmer.
    // The key number n counts from 0, while the document numbers actuators from 1.
    for (qint16 i = 0; i < m_actuatorCount; ++i) {
        const ActuatorValues v = actuatorValues(stored[size_t(i)]);
        const QString n = QString::number(i);
        ActuatorRows rows;
        rows.header = makeRow(QStringLiteral("actHeader_") + n, t.caption + QString::number(i + 1),
                              PropertyKind::Heading);
        rows.header->setImage(QStringLiteral("attuatore"));
        rows.address = makeRow(QStringLiteral("actAddress_") + n, t.address, PropertyKind::Custom);
        rows.address->setValue(v.address);
        rows.address->setDisplayText(labels.format(v.address));
        rows.pul = makeListRow(QStringLiteral("actPUL_") + n, t.pul, v.pul, pulEntries);
        for (int g = 0; g < 3; ++g)
            rows.group[g] = makeListRow(QString::fromLatin1(groupKeys[g]) + n, t.groupCaptions[g], v.group[g],
                                        groupEntries);
        rows.dimmer = makeListRow(QStringLiteral("actDimmer_") + n, t.dimmer, v.dimmer, dimmerEntries);
        for (const auto &row :
             {rows.header, rows.address, rows.pul, rows.group[0], rows.group[1], rows.group[2], rows.dimmer})
            grid.addItem(row);
        m_actuators.push_back(std::move(rows));
    }
    setTools(m_actuatorCount, kMaxActuators);
}

void PlantConfiguratorBase::pageChange(PropertyPage *page)
{
    if (!page)
        return;
    const QString key = page->key();
    // Only the two pages of this node cause a redraw. Reselecting the page already shown does
    // nothing.
    if (!key.contains(kPageInterfaces) && !key.contains(kPageActuators))
        return;
    if (key == m_currentPage)
        return;
    m_currentPage = key;
    drawNode();
}

void PlantConfiguratorBase::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &cancel,
                                      bool &recalculate)
{
    recalculate = false;
    // A refused edit stores nothing: the row keeps its old value.
    if (cancel || !item)
        return;
    const QString key = item->key();
    // The order matches the values array below: PUL, the three groups, then dimmer.
    static const char *const fields[] = {"actPUL_", "actG1_", "actG2_", "actG3_", "actDimmer_"};
    int field = -1;
    for (int f = 0; f < 5 && field < 0; ++f) {
        if (key.contains(QLatin1String(fields[f])))
            field = f;
    }
    if (field < 0)
        return;
    // A key without a number falls back to actuator 0.
    const int i = keyNumber(key).value_or(0);
    if (i >= int(m_actuators.size()))
        return;
    const ActuatorRows &rows = m_actuators[size_t(i)];
    QString values[5] = {rows.pul->value().toString(), rows.group[0]->value().toString(),
                         rows.group[1]->value().toString(), rows.group[2]->value().toString(),
                         rows.dimmer->value().toString()};
    // The edited row still holds its old value, so the new one is taken from newValue. The other
    // four fields come from their rows.
    values[field] = newValue.toString();
    HarvekXMLManager &doc = project();
    // The address is taken from the document, so a list edit rewrites the whole element with its
    // stored address.
    const QString address = doc.getPCBaseActuator(qint16(i + 1)).value(0);
    doc.setPCBaseActuatorAdd(
        qint16(i + 1), buildActuatorString(address, values[0], values[1], values[2], values[3], values[4]));
}

void PlantConfiguratorBase::selectAfterRedraw(const std::shared_ptr<PropertyItem> &row)
{
    PropertiesList &grid = mainGrid();
    // The grid gets the focus before a row is selected; with no row, only the focus moves.
    grid.setFocus();
    if (row)
        grid.selectItem(row.get());
}

void PlantConfiguratorBase::toolClick(PropertyTool *tool)
{
    if (!tool)
        return;
    const QString key = tool->key();
    const bool interfaces = m_currentPage == kPageInterfaces;
    const bool actuators = m_currentPage == kPageActuators;
    try {
        // Which action a tool runs depends on both the tool key and the page shown.
        if (interfaces && key == QLatin1String("add"))
            addInterface();
        else if (interfaces && key == QLatin1String("remove"))
            removeInterface();
        else if (actuators && key == QLatin1String("add"))
            addActuator();
        else if (actuators && key == QLatin1String("remove"))
            removeActuator();
    } catch (const AppError &) {
        // A tool that cannot do its work ends without a word and without a further change.
    }
}

void PlantConfiguratorBase::addInterface()
{
    if (m_interfaceCount >= kMaxInterfaces)
        return;
    // addPCBaseInterface returns false when no free address is left. Nothing is drawn then.
    if (!project().addPCBaseInterface()) {
        showError(123,
                  QStringLiteral("Non ci sono più indirizzi liberi, di conseguenza l'interfaccia non può "
                                 "essere aggiunta"));
        return;
    }
    drawNode();
    // The new interface is last, so its header is selected after the redraw.
    selectAfterRedraw(m_intHeaders.empty() ? nullptr : m_intHeaders.back());
}

// The element of the selected row. None (and so nothing is asked or removed) without a selected
// row, with the page header selected or beyond the rows drawn.
static std::optional<int> selectedIndex(size_t rows)
{
    const PropertyItem *selected = mainGrid().selectedItem();
    // Both rows of an element carry its number: selecting "int_2" or "intAddress_2" both give 2.
    const std::optional<int> i = selected ? keyNumber(selected->key()) : std::nullopt;
    if (!i || *i >= int(rows))
        return std::nullopt;
    return i;
}

void PlantConfiguratorBase::removeInterface()
{
    if (m_interfaceCount <= 0)
        return;
    const std::optional<int> i = selectedIndex(m_intAddresses.size());
    if (!i)
        return;
    if (!confirm(3216,
                 QStringLiteral("La cancellazione dell'interfaccia causerà la cancellazione degli eventuali "
                                "attuatori associati, proseguire?"),
                 MsgBox::Icon::Critical))
        return;
    // The address is read from the drawn row before anything changes. Actuators behind the
    // interface are removed first, while the interface is still in the document.
    const QString address = m_intAddresses[size_t(*i)]->value().toString();
    removeInterfaceActuators(address);
    // Interfaces are removed by their index counted from 0, while actuators are removed by their
    // number counted from 1.
    project().removePCBaseInterface(qint16(*i));
    drawNode();
    // The header of the interface before the removed one is selected. Removing the first one
    // leaves no row selected.
    selectAfterRedraw(*i > 0 && *i - 1 < int(m_intHeaders.size()) ? m_intHeaders[size_t(*i - 1)] : nullptr);
}

void PlantConfiguratorBase::removeInterfaceActuators(const QString &interfaceAddress)
{
    if (interfaceAddress.isEmpty())
        return;
    // Compared as numbers, so an interface stored as "05" drops the actuators whose interface
    // address parses as 5.
    const int wanted = asNumber(interfaceAddress);
    GenericItemList list = project().getActuators();
    GenericItemList kept;
    bool dropped = false;
    for (const GenericItemPtr &item : list) {
        if (item) {
            DispCmdParser parser;
            parser.setDispCmd(item->getValue().toString());
            if (parser.getInterfaceAddress() == wanted) {
                dropped = true;
                continue;
            }
        }
        // Null items are kept as they were, so only matching actuators leave the list.
        kept.append(item);
    }
    // The document is written only when something was dropped.
    if (dropped)
        project().setActuators(kept);
}

void PlantConfiguratorBase::addActuator()
{
    if (m_actuatorCount >= kMaxActuators)
        return;
    if (!project().addPCBaseActuator()) {
        showError(
            122, QStringLiteral("Non ci sono più indirizzi liberi, di conseguenza l'attuatore non può essere "
                                "aggiunto.\nSe presente nell'impianto, inserire l'interfaccia di "
                                "separazione quindi proseguire nell'inserimento degli attuatori"));
        return;
    }
    drawNode();
    selectAfterRedraw(m_actuators.empty() ? nullptr : m_actuators.back().header);
}

void PlantConfiguratorBase::removeActuator()
{
    if (m_actuatorCount <= 0)
        return;
    const std::optional<int> i = selectedIndex(m_actuators.size());
    if (!i)
        return;
    if (!confirm(1227, QStringLiteral("Sei sicuro di voler eliminare l'attuatore?"), MsgBox::Icon::Question))
        return;
    const QString address = m_actuators[size_t(*i)].address->value().toString();
    // The document numbers actuators from 1, so row key 0 is actuator 1. The stored address goes
    // along with the number.
    project().removePCBaseActuator(qint16(*i + 1), address);
    drawNode();
    selectAfterRedraw(*i > 0 && *i - 1 < int(m_actuators.size()) ? m_actuators[size_t(*i - 1)].header
                                                                 : nullptr);
}

int PlantConfiguratorBase::actuatorBlockingMove(const QString &oldAddress, const QString &newAddress)
{
    // For example, moving an interface from 05 to 07 while actuator number 3 behind 05 has device
    // 07 gives 3.
    const int from = asNumber(oldAddress);
    const int to = asNumber(newAddress);
    const GenericItemList list = project().getActuators();
    int number = 0;
    for (const GenericItemPtr &item : list) {
        if (!item)
            continue;
        // Counted before parsing, so the number is the actuator's place among the non-null items,
        // counting from 1.
        ++number;
        DispCmdParser parser;
        parser.setDispCmd(item->getValue().toString());
        // Compared as numbers: "07" behind the interface is the interface's new address 7.
        if (parser.getInterfaceAddress() == from && asNumber(parser.getDeviceAddress()) == to)
            return number;
    }
    return 0;
}

bool PlantConfiguratorBase::moveActuatorsToInterface(const QString &oldAddress, const QString &newAddress)
{
    // An empty address on either side means there is nothing to move, which counts as success.
    if (oldAddress.isEmpty() || newAddress.isEmpty())
        return true;
    // Checked before anything is written: a move that cannot be done leaves every actuator as it was.
    if (actuatorBlockingMove(oldAddress, newAddress) != 0)
        return false;
    const int from = asNumber(oldAddress);
    const qint16 to = qint16(asNumber(newAddress));
    GenericItemList list = project().getActuators();
    bool changed = false;
    for (const GenericItemPtr &item : list) {
        if (!item)
            continue;
        DispCmdParser parser;
        parser.setDispCmd(item->getValue().toString());
        if (parser.getInterfaceAddress() != from)
            continue;
        // Every actuator behind the old interface is rewritten, and the document is written once
        // at the end.
        parser.setNewInterfaceAddress(to);
        item->setValue(parser.getDispCmd());
        changed = true;
    }
    if (changed)
        project().setActuators(list);
    return true;
}

bool PlantConfiguratorBase::refuseAddress(qint16 device, qint16 level, const QString &interfaceText)
{
    QString iface = interfaceText;
    // scanAddress builds the message naming what already uses the address. The false returned
    // stops the caller's edit.
    const QString text = project().scanAddress(device, level, iface);
    MsgBox::show(text, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")),
                 PrjMngHooks::mainWindow());
    return false;
}

bool PlantConfiguratorBase::customEdit(PropertyItem *item)
{
    if (!item)
        return true;
    const QString key = item->key();
    // A key without a number falls back to element 0.
    const int i = keyNumber(key).value_or(0);
    if (key.contains(QLatin1String("intAddress_")))
        return editInterfaceAddress(item, i);
    if (key.contains(QLatin1String("actAddress_")))
        return editActuatorAddress(item, i);
    // Rows without a dialog accept the edit unchanged.
    return true;
}

bool PlantConfiguratorBase::editInterfaceAddress(PropertyItem *item, int index)
{
    const QString old = item->value().toString();
    int v = 0;
    {
        frmInterfaceAddress dialog(PrjMngHooks::mainWindow());
        if (!old.isEmpty())
            dialog.txtBoxI->setText(QString::number(asNumber(old)));
        dialog.setAllowNone(false);
        dialog.exec();
        if (dialog.cancelled)
            return false;
        v = asNumber(dialog.txtBoxI->text());
    }
    const QString t = twoDigits(v);
    // Compared as numbers: an address stored without its leading zero is the same interface.
    const bool moved = old.isEmpty() || v != asNumber(old);
    if (moved && getAddressUsage(qint16(v), 3, QString()) != 0)
        return refuseAddress(qint16(v), 3, QString());
    // The old address as a two-digit device. If it does not parse, no actuators follow the
    // interface.
    const QString oldDevice = readBusAddress(old).valid ? twoDigits(readBusAddress(old).device) : QString();
    if (moved && !oldDevice.isEmpty()) {
        // An actuator behind the interface whose own address is the new one could not follow it.
        if (const int n = actuatorBlockingMove(oldDevice, QString::number(v)); n != 0) {
            MsgBox::show(getText(1225, QStringLiteral("Indirizzo non valido, in conflitto con l'indirizzo "
                                                      "dell'attuatore: ")) +
                             QString::number(n),
                         MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")),
                         PrjMngHooks::mainWindow());
            return false;
        }
    }
    // The rows are marked before the document is written.
    doCrossChecks(true, QString());
    project().setPCbaseInterfaceAdd(qint16(index), t);
    if (moved) {
        moveActuatorsToInterface(oldDevice, QString::number(v));
        // The table is rebuilt after the move, so both the interface and its actuators now count
        // at their new addresses.
        rebuildAddressTable();
    }
    // The row shows the two-digit text that was stored, so 7 becomes "07".
    item->setValue(t);
    return true;
}

bool PlantConfiguratorBase::editActuatorAddress(PropertyItem *item, int index)
{
    if (index >= int(m_actuators.size()))
        return true;
    const QString old = item->value().toString();
    QString address;
    {
        frmDeviceAddress dialog(PrjMngHooks::mainWindow());
        dialog.useCombo(true);
        dialog.setInterfacesAddressList(project().getInterfaces());
        const BusAddress preset = readBusAddress(old);
        // The dialog is preset only when the row has a display text and its address parses. Device
        // 23 at level 4 behind interface 5 is preset as "23#4#5". A level-3 address is preset as
        // the device alone.
        if (!item->displayText().isEmpty() && preset.valid) {
            QString text = QString::number(preset.device);
            if (preset.level == 4 && !preset.interfaceText.isEmpty())
                text += QStringLiteral("#4#") + preset.interfaceText;
            dialog.setAddress(text);
        }
        dialog.exec();
        if (dialog.cancelled)
            return false;
        address = dialog.getAddress();
    }
    const QString display = addressText(address, 1210);
    // The same address written another way, such as "23#4#05" for "23#4#5", is not a change, so it
    // is not refused as a clash with itself.
    const bool changed = !sameBusAddress(address, old);
    if (changed) {
        const BusAddress b = readBusAddress(address);
        if (getAddressUsage(b.device, b.level, b.interfaceText) != 0)
            return refuseAddress(b.device, b.level, b.interfaceText);
    }
    doCrossChecks(true, QString());
    const ActuatorRows &rows = m_actuators[size_t(index)];
    // The whole element is rewritten, with the row's current list values alongside the new
    // address.
    project().setPCBaseActuatorAdd(
        qint16(index + 1),
        buildActuatorString(address, rows.pul->value().toString(), rows.group[0]->value().toString(),
                            rows.group[1]->value().toString(), rows.group[2]->value().toString(),
                            rows.dimmer->value().toString()));
    if (changed)
        rebuildAddressTable();
    item->setValue(address);
    item->setDisplayText(display);
    return true;
}

bool PlantConfiguratorBase::doCrossChecks(bool showErrors, const QString &)
{
    // Judged on the document, so that actuators on a grid page not drawn yet count too; the rows
    // drawn are marked.
    bool valid = true;
    const QString badAddress = getText(71, QStringLiteral("Indirizzo non valido"));
    if (gProjectXml) {
        // Every interface in the document counts toward the result. Only rows already drawn, up to
        // m_intAddresses' size, are marked.
        const QStringList interfaces = gProjectXml->getInterfaces();
        for (int i = 0; i < interfaces.size(); ++i) {
            const bool bad = !isGoodInterfaceAddress(interfaces[i]);
            valid = valid && !bad;
            if (showErrors && i < int(m_intAddresses.size())) {
                mark(*m_intAddresses[size_t(i)], bad, badAddress);
                setColor(*m_intHeaders[size_t(i)], bad);
            }
        }
        const ActuatorList list = storedActuators();
        const std::vector<QStringList> &stored = *list;
        for (size_t i = 0; i < stored.size(); ++i) {
            const ActuatorValues v = actuatorValues(stored[i]);
            const bool bad = !isGoodActuatorAddress(v.address);
            valid = valid && !bad;
            if (showErrors && i < m_actuators.size()) {
                const ActuatorRows &rows = m_actuators[i];
                mark(*rows.address, bad, badAddress);
                // The list rows hold one of their entries' values: they cannot go wrong.
                for (PropertyItem *row : {rows.pul.get(), rows.group[0].get(), rows.group[1].get(),
                                          rows.group[2].get(), rows.dimmer.get()})
                    mark(*row, false, QString());
                // The header is red whenever the address is bad, so a collapsed actuator still
                // shows the problem.
                setColor(*rows.header, bad);
            }
        }
    }
    // The status text is cleared whether or not a problem was found.
    clearStatusText();
    return valid;
}

QString PlantConfiguratorBase::getCSVString()
{
    HarvekXMLManager &doc = project();
    QString out;
    const auto row = [&out](const QString &a, const QString &b, const QString &c, const QString &d,
                            const QString &e) {
        // Five columns. Each level of the tree sits one column further right, and every row ends
        // with CRLF.
        out += csvRow({a, b, c, d, e}) + kCrLf;
    };
    const QString none;
    row(getText(1201, QStringLiteral("Configurazione impianto")), none, none, none, none);
    row(none, getText(1202, QStringLiteral("Interfacce")), none, none, none);
    const QString interfaceCaption = getText(1204, QStringLiteral("Interfaccia"));
    const QString addressCaption = getText(1205, QStringLiteral("Indirizzo"));
    const qint16 interfaces = doc.getCountPCBaseInterface();
    // Interfaces are read through the document's own count here, not through the parsed cache.
    for (qint16 i = 0; i < interfaces; ++i) {
        const QString a = doc.getPCBaseInterface(i).value(0);
        row(none, none, interfaceCaption + QLatin1Char(' ') + QString::number(i + 1), none, none);
        row(none, none, none, addressCaption, addressText(a, 1210));
    }
    row(none, getText(1203, QStringLiteral("Attuatori")), none, none, none);
    const ActuatorTexts t;
    // Actuator addresses are labelled with text 1214, while the grid uses 1210.
    const AddressLabels actuatorLabels = addressLabels(1214);
    int n = 0;
    for (QStringList f : *storedActuators()) {
        // Padded to six fields, as in actuatorValues, so the indexes below exist.
        while (f.size() < 6)
            f.append(QString());
        row(none, none, t.caption + QString::number(++n), none, none);
        row(none, none, none, t.address, actuatorLabels.format(f[0]));
        // Only "1" counts as enabled; any other text is written as disabled.
        row(none, none, none, t.pul, f[1] == QLatin1String("1") ? t.enabled : t.disabled());
        for (int g = 0; g < 3; ++g) {
            const QString &stored = f[2 + g];
            const bool empty = stored.isEmpty() || stored == QLatin1String("0");
            // A group is written with its stored text: "3" gives "Gruppo 3". Empty or "0" gives
            // "Nessuno".
            row(none, none, none, t.groupCaptions[g], empty ? t.noGroup : t.group + stored);
        }
        const int d = f[5] == QLatin1String("0")   ? 0
                      : f[5] == QLatin1String("1") ? 1
                      : f[5] == QLatin1String("2") ? 2
                                                   : -1;
        // A dimmer field that is not exactly "0", "1" or "2" writes no dimmer row.
        if (d >= 0)
            row(none, none, none, t.dimmer, t.dimmers[d]);
    }
    return out;
}
