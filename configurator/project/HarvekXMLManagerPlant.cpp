// Base-plant lists of the project document: the expansion interfaces ("livello4") and the
// actuators ("disp1", "disp2", ...) below "impianto".
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/AddressUsageTable.h"
#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

namespace {

// Edits the impianto element of the project document. Its livello4 text holds the interface
// addresses joined by '*', and its dispN children each hold one actuator string. Adding an
// interface asks allocActuatorAddress for a free address, and removing one releases that address
// through setAddressUsage. Actuators stay numbered from 1 without gaps: removal shifts later texts
// down and drops the last element, while setActuators rebuilds the whole impianto element.
// scanAddress reports whether an address already belongs to an interface or an actuator.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString actuatorName(int number)
{
    return QStringLiteral("disp") + QString::number(number);
}

XmlNode livello4Of(const XmlNode &impianto)
{
    return XMLManager::findDescendant(impianto, "livello4");
}

} // namespace

QString HarvekXMLManager::livello4Text() const
{
    return m_xml.getValueFromNode("impianto", "livello4");
}

// ---- Interfaces -------------------------------------------------------------------------------

QStringList HarvekXMLManager::getInterfaces() const
{
    const QString text = livello4Text();
    // Empty text gives an empty list, not the single empty entry that split would produce.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('*'));
}

void HarvekXMLManager::setInterfaces(const QStringList &list)
{
    // List shape: the last slot is the spare one and is not written.
    const QStringList entries = list.mid(0, qMax<qsizetype>(0, list.size() - 1));
    // For example, [01, 05, ""] is written as 01*05, and a one-entry list writes empty text.
    m_xml.setValueIntoNode("impianto", "livello4", entries.join(QLatin1Char('*')));
}

qint16 HarvekXMLManager::getCountPCBaseInterface() const
{
    return qint16(getInterfaces().size());
}

QStringList HarvekXMLManager::getPCBaseInterface(qint16 position) const
{
    const QStringList entries = getInterfaces();
    // Out-of-range positions give an empty list; otherwise the result is a one-entry list.
    if (position < 0 || position >= entries.size())
        return {};
    return {entries[position]};
}

// Replaces an entry in place. An out-of-range position is ignored, and the address-usage table is
// not touched.
void HarvekXMLManager::setPCbaseInterfaceAdd(qint16 position, const QString &address)
{
    QStringList entries = getInterfaces();
    if (position < 0 || position >= entries.size())
        return;
    entries[position] = address;
    m_xml.setValueIntoNode("impianto", "livello4", entries.join(QLatin1Char('*')));
}

bool HarvekXMLManager::addPCBaseInterface()
{
    try {
        XmlNode livello4 = livello4Of(m_xml.getNode("impianto"));
        if (!livello4)
            return false;
        // The current interface text goes to the allocator. An answer of 00 means no address was
        // available.
        const QString answer = allocActuatorAddress(0, 1, kUsageInterface, false, XMLManager::text(livello4));
        if (answer == QLatin1String("00"))
            return false;
        // The answer is padded to two digits, so 5 becomes 05. It is then appended after a '*', or
        // stored alone as the first entry.
        const QString address = twoDigits(VbNumber::cInt(answer));
        const QString text = XMLManager::text(livello4);
        m_xml.setText(livello4, text.isEmpty() ? address : text + QLatin1Char('*') + address);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

void HarvekXMLManager::removePCBaseInterface(qint16 position)
{
    // A missing impianto makes this a no-op, but a missing livello4 throws to the caller. The
    // removed entry's address is released as interface usage, and an out-of-range position keeps
    // every entry.
    const XmlNode impianto = m_xml.getNode("impianto");
    if (!impianto)
        return;
    XmlNode livello4 = livello4Of(impianto);
    if (!livello4)
        throw AppError(91, QStringLiteral("Element \"livello4\" missing from the project document"),
                       kHarvekSource);
    const QStringList entries = XMLManager::text(livello4).split(QLatin1Char('*'));
    QStringList kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i != position)
            kept.append(entries[i]);
        else
            setAddressUsage(VbNumber::cInt(entries[i]), 3, QString(), 0, kUsageInterface);
    }
    m_xml.setText(livello4, kept.join(QLatin1Char('*')));
}

// ---- Actuators --------------------------------------------------------------------------------

GenericItemList HarvekXMLManager::getActuators() const
{
    // Each child whose name contains disp becomes an item whose description is its 1-based order
    // in the list, not the number in its name. A null slot is appended at the end as a spare
    // entry.
    GenericItemList list;
    for (const XmlNode &c : XMLManager::childElements(m_xml.getNode("impianto"))) {
        if (!XMLManager::name(c).contains(QLatin1String("disp")))
            continue;
        auto item = std::make_shared<GenericItem>();
        item->setDesc(QString::number(list.size() + 1));
        item->setValue(XMLManager::text(c));
        list.append(item);
    }
    list.append(nullptr);
    return list;
}

void HarvekXMLManager::setActuators(const GenericItemList &list)
{
    // Builds a fresh impianto holding livello4 first, then one dispN per non-null item, renumbered
    // from 1: [A, null, B] gives disp1 = A and disp2 = B.
    XmlNode oldPlant = need("impianto");
    XmlNode livello4 = need("livello4");
    XmlNode plant = m_xml.createElement("impianto");
    m_xml.appendChild(plant, m_xml.createTextNode("\r\n"));
    m_xml.appendChild(plant, livello4);
    m_xml.appendChild(plant, m_xml.createTextNode("\r\n"));
    int number = 0;
    for (const GenericItemPtr &item : list) {
        if (!item)
            continue;
        XmlNode el = m_xml.appendChild(plant, m_xml.createElement(actuatorName(++number)));
        m_xml.setText(el, item->getValue().toString());
        m_xml.appendChild(plant, m_xml.createTextNode("\r\n"));
    }
    // The new element takes the old one's place under the same parent before the old one is
    // discarded.
    m_xml.replaceChild(oldPlant.parent(), plant, oldPlant);
    m_xml.discard(oldPlant);
}

qint16 HarvekXMLManager::getCountPCBaseActuator() const
{
    qint16 count = 0;
    for (const XmlNode &c : XMLManager::childElements(m_xml.getNode("impianto")))
        if (XMLManager::name(c).contains(QLatin1String("disp")))
            ++count;
    return count;
}

QStringList HarvekXMLManager::getPCBaseActuator(qint16 number) const
{
    const XmlNode impianto = m_xml.getNode("impianto");
    // Without impianto, six empty fields are returned. A missing dispN gives an empty list.
    if (!impianto)
        return QStringList(6);
    const XmlNode disp = XMLManager::findDescendant(impianto, actuatorName(number));
    if (!disp)
        return {};
    return actuatorFields(XMLManager::text(disp));
}

// The last character is the dimmer flag, and the last two characters are cut off before splitting
// on '*'. For example, 12#3*0,0 gives dimmer 0 and fields 12#3 and 0, so the output is 12, 0,
// three empty strings, 0.
QStringList HarvekXMLManager::actuatorFields(const QString &text)
{
    if (text.size() < 2)
        return {};
    const QString dimmer = text.right(1);
    const QStringList fields = text.left(text.size() - 2).split(QLatin1Char('*'));
    const QStringList address = fields[0].split(QLatin1Char('#'));
    if (address.size() < 2 || fields.size() < 2)
        return {};
    QStringList out(6);
    // Only a level-3 address is cut to its device part, so 34#4#02 stays whole. A second field of
    // 15 becomes 1, and anything else becomes 0.
    out[0] = address[1] == QLatin1String("3") ? address[0] : fields[0];
    out[1] = fields[1] == QLatin1String("15") ? QStringLiteral("1") : QStringLiteral("0");
    for (int g = 2; g <= 4; ++g)
        out[g] = g < fields.size() ? fields[g] : QString();
    out[5] = dimmer;
    return out;
}

void HarvekXMLManager::setPCBaseActuatorAdd(qint16 number, const QString &actuator)
{
    const XmlNode disp = XMLManager::findDescendant(m_xml.getNode("impianto"), actuatorName(number));
    if (disp)
        m_xml.setText(disp, actuator);
}

XmlNode HarvekXMLManager::createDefaultActuator(qint16 number)
{
    const XmlNode livello4 = livello4Of(m_xml.getNode("impianto"));
    // A missing livello4 is passed as no interface list at all, not as empty text.
    const std::optional<QString> interfaces =
        livello4 ? std::optional<QString>(XMLManager::text(livello4)) : std::nullopt;
    const QString answer = allocActuatorAddress(0, 11, kUsageDevice, true, interfaces);
    if (answer == QLatin1String("00"))
        return {};
    XmlNode el = m_xml.createElement(actuatorName(number));
    // An answer without '#' gets level 3 added; in both cases the default tail *0,0 follows, so 12
    // becomes 12#3*0,0. The element is returned unattached.
    const bool onRiser = !answer.contains(QLatin1Char('#'));
    m_xml.setText(el, answer + (onRiser ? QStringLiteral("#3*0,0") : QStringLiteral("*0,0")));
    return el;
}

bool HarvekXMLManager::addPCBaseActuator()
{
    const qint16 count = getCountPCBaseActuator();
    XmlNode impianto = m_xml.getNode("impianto");
    if (!impianto)
        return false;
    const XmlNode el = createDefaultActuator(qint16(count + 1));
    if (!el)
        return false;
    // A copy of the new element is appended as disp(count+1), and the unattached original is then
    // discarded.
    m_xml.appendChild(impianto, parseNodeCopy(el));
    m_xml.discard(el);
    return true;
}

void HarvekXMLManager::removePCBaseActuator(qint16 number, const QString &address)
{
    try {
        const qint16 count = getCountPCBaseActuator();
        DBXAddressParser parser;
        // If the parser rejects the address, nothing is changed.
        parser.parseDBXAddress(address, false);
        if (!parser.isValid())
            return;
        const qint16 iface = parser.getInterfaceAddress();
        // The usage is released before the element list changes. A negative interface from the
        // parser is passed as empty text.
        setAddressUsage(VbNumber::cInt(parser.getDeviceAddress()), parser.getDBXLevel(),
                        iface < 0 ? QString() : QString::number(iface), 0, kUsageDevice);
        const XmlNode impianto = need("impianto");
        auto actuator = [&](int k) {
            XmlNode n = XMLManager::findDescendant(impianto, actuatorName(k));
            if (!n)
                throw AppError(91, QStringLiteral("Actuator %1 missing").arg(k), kHarvekSource);
            return n;
        };
        // Later texts move down one place and the last element is removed. For example, removing 2
        // of 4 copies disp3 into disp2 and disp4 into disp3, then drops disp4.
        for (int j = number; j <= count - 1; ++j)
            m_xml.setText(actuator(j), XMLManager::text(actuator(j + 1)));
        XmlNode last = actuator(count);
        m_xml.discard(m_xml.removeChild(impianto, last));
    } catch (const AppError &) {
        // Stops where it failed; the steps already done stay done.
    }
}

// ---- Address conflicts -------------------------------------------------------------------------

QString HarvekXMLManager::scanAddress(qint16 address, qint16 level, QString &interfaceText) const
{
    // Returns an empty string when the address is free, otherwise a message naming the conflict.
    // interfaceText is padded in place to two digits unless it is -1 or empty, so the caller sees
    // 5 as 05.
    const QString wanted = twoDigits(address);
    if (interfaceText != QLatin1String("-1") && !interfaceText.isEmpty())
        interfaceText = twoDigits(VbNumber::cInt(interfaceText));
    const XmlNode impianto = m_xml.getNode("impianto");
    if (!impianto)
        return {};
    // Any level other than 4 first searches the interface list and reports the 1-based position of
    // a match. A missing livello4 throws here.
    if (level != 4) {
        const XmlNode livello4 = livello4Of(impianto);
        if (!livello4)
            throw AppError(91, QStringLiteral("Element \"livello4\" missing from the project document"),
                           kHarvekSource);
        const QStringList entries = XMLManager::text(livello4).split(QLatin1Char('*'));
        const qsizetype p = entries.indexOf(wanted);
        if (p >= 0)
            return coreText(1224, QStringLiteral("Indirizzo non valido, in conflitto con l'indirizzo "
                                                 "dell'interfaccia: ")) +
                   QString::number(p + 1);
    }
    for (const XmlNode &c : XMLManager::childElements(impianto)) {
        const QString name = XMLManager::name(c);
        if (!name.startsWith(QLatin1String("disp")))
            continue;
        const QString text = XMLManager::text(c);
        const QStringList parts = text.split(QLatin1Char('#'));
        if (parts.size() < 2)
            throw AppError(9, QStringLiteral("Actuator string without level: ") + text, kHarvekSource);
        bool conflict = false;
        // Level-3 entries clash on the device address alone. Level-4 entries also need the same
        // interface, taken as the third '#' part up to its first '*'. For example, 34#4#02*0,0 in
        // disp1 clashes with address 34 and interface 2, and the message ends with 1.
        if (level != 4) {
            conflict = parts[1].startsWith(QLatin1Char('3')) && parts[0] == wanted;
        } else if (parts[1].startsWith(QLatin1Char('4')) && parts.size() > 2) {
            conflict = parts[2].section(QLatin1Char('*'), 0, 0) == interfaceText && parts[0] == wanted;
        }
        if (conflict)
            return coreText(1225, QStringLiteral("Indirizzo non valido, in conflitto con l'indirizzo "
                                                 "dell'attuatore: ")) +
                   name.mid(4);
    }
    return {};
}
