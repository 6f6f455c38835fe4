/*
 * Reads and edits an XML plant description held in m_xml. S_AUTOMAZ holds IMP_n plants, each
 * holding AMB_n environments that hold DISP_n devices; S_AUX, S_AI and S_CTRL_CARICHI hold
 * numbered description slots. Most list readers end their result with a null item, so a count is
 * size minus one, and they turn any AppError into a list holding only that null. Queries over all
 * plants call getAllPL for every plant and environment number in a range, walking the document
 * again each time. Writers add missing plants, environments, devices and sections on demand, one
 * element per line.
 */
#include "configurator/project/DBXConfigManager.h"

#include "configurator/core/Log.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

namespace {

const char *const kSource = "DBXConfigManager";

XmlNode first(const XmlNode &inside, const QString &name) { return XMLManager::findDescendant(inside, name); }

// A missing element becomes AppError 91. In getAllPL, the catch then turns the whole listing into
// the empty list.
XmlNode needFirst(const XmlNode &inside, const QString &name)
{
    XmlNode n = first(inside, name);
    if (!n)
        throw AppError(91, QStringLiteral("Element \"%1\" missing from the plant description").arg(name), kSource);
    return n;
}

// The number after the first "_" of an element name, as a 16-bit integer (AppError otherwise).
qint16 numberAfterUnderscore(const XmlNode &node)
{
    const QString name = XMLManager::name(node);
    // indexOf gives -1 when there is no "_", so mid(0) hands the whole name to cInt. For "AMB_12"
    // the index is 3 and mid(4) gives "12", read as 12.
    return VbNumber::cInt(name.mid(name.indexOf(QLatin1Char('_')) + 1));
}

qint16 intOf(const XmlNode &node) { return VbNumber::cInt(XMLManager::text(node)); }

// Groups 2, 0, 5 give "2*5"; three zeros give an empty text.
QString groupsText(qint16 g1, qint16 g2, qint16 g3)
{
    QStringList groups;
    for (qint16 g : {g1, g2, g3})
        if (g != 0)
            groups << QString::number(g);
    return groups.join(QLatin1Char('*'));
}

GenericItemPtr describedItem(const QString &desc)
{
    auto item = std::make_shared<GenericItem>();
    item->setDesc(desc);
    return item;
}

// The null item is the terminator, so this list counts as 0 entries.
GenericItemList emptyList() { return GenericItemList{nullptr}; }

// Fixed slots filled from the children of `parent` named with `word` and a number; any fault
// (a number outside the slots, an entry without DESC) empties every slot.
template <typename Skip>
GenericItemList sectionSlots(const XmlNode &parent, const char *word, int count, Skip skip)
{
    // Starts with count null slots. A slot no entry fills stays null, and no terminator is
    // appended, unlike the other readers.
    GenericItemList entries(count);
    if (!parent)
        return entries;
    try {
        for (const XmlNode &c : XMLManager::childElements(parent)) {
            const QString name = XMLManager::name(c);
            // Names match by substring, so the caller's skip must filter out names that contain
            // the word but are not slot entries.
            if (!name.contains(QLatin1String(word)) || skip(name))
                continue;
            const int n = numberAfterUnderscore(c);
            const XmlNode desc = c.child("DESC");
            // For getAllZones (count 8), an entry ZN_9 would fail this test and empty all eight
            // slots.
            if (n < 1 || n > count || !desc)
                return GenericItemList(count);
            // When two entries carry the same number, the later one replaces the earlier.
            entries[n - 1] = describedItem(XMLManager::text(desc));
        }
    } catch (const AppError &) {
        return GenericItemList(count);
    }
    return entries;
}

} // namespace

DBXConfigManager::DBXConfigManager() { m_xml.setMaxLoadBytes(kMaxFileBytes); }

// ---- Plants -----------------------------------------------------------------------------------

XmlNode DBXConfigManager::plantElement(qint16 plant) const
{
    // Looked up by name through getNode, not searched under S_AUTOMAZ as getAllPL does.
    return m_xml.getNode(QStringLiteral("IMP_") + QString::number(plant));
}

bool DBXConfigManager::getValidity() const
{
    const XmlNode v = m_xml.getNode("VALIDATE");
    // Only the exact text "1" counts; a missing VALIDATE element means not valid.
    return v && XMLManager::text(v) == QLatin1String("1");
}

GenericItemList DBXConfigManager::getAllPlants() const
{
    const XmlNode automation = m_xml.getNode("S_AUTOMAZ");
    if (!automation)
        return emptyList();
    GenericItemList list;
    try {
        for (const XmlNode &c : XMLManager::childElements(automation)) {
            if (!XMLManager::name(c).contains(QLatin1String("IMP_")))
                continue;
            const XmlNode pres = c.child("PRES");
            // A plant without PRES spoils the whole list: the throw lands in the catch below,
            // which logs it and returns the empty list.
            if (!pres)
                throw AppError(91, QStringLiteral("plant %1 without PRES").arg(XMLManager::name(c)), kSource);
            // Plants whose PRES is anything but "1" are left out without error.
            if (XMLManager::text(pres) != QLatin1String("1"))
                continue;
            auto item = describedItem(XMLManager::text(first(c, "DESC")));
            // The value is the plant number taken from the element name, e.g. 3 for IMP_3.
            item->setValue(numberAfterUnderscore(c));
            list.append(item);
        }
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[DBXConfigManager][getAllPlants] error: ") + e.description());
        return emptyList();
    }
    list.append(nullptr);
    return list;
}

// Minus the terminator; a failed listing gives 0.
int DBXConfigManager::getPlantsCount() const { return int(getAllPlants().size() - 1); }

bool DBXConfigManager::isPlantActive(qint16 plant) const
{
    const XmlNode pres = plantElement(plant).child("PRES");
    return pres && XMLManager::text(pres) == QLatin1String("1");
}

QString DBXConfigManager::getInterfaceAddress(qint16 plant, bool withLevel) const
{
    // An inactive plant, or one without both I3 and I4 under EXP_MPRIV_1, gives the text "0".
    if (!isPlantActive(plant))
        return QStringLiteral("0");
    const XmlNode expansion = first(plantElement(plant), "EXP_MPRIV_1");
    const XmlNode i3 = first(expansion, "I3");
    const XmlNode i4 = first(expansion, "I4");
    if (!i3 || !i4)
        return QStringLiteral("0");
    // The texts are joined as they are: I3 "1" and I4 "5" give "15", or "4#15" with the level.
    return (withLevel ? QStringLiteral("4#") : QString()) + XMLManager::text(i3) + XMLManager::text(i4);
}

QStringList DBXConfigManager::getAllInterfaces() const
{
    QStringList list;
    // Only plants numbered above 1 contribute. The list ends with an empty string in place of a
    // null item.
    for (const GenericItemPtr &p : getAllPlants())
        if (p && p->getValue().toInt() > 1)
            list.append(getInterfaceAddress(qint16(p->getValue().toInt()), false));
    list.append(QString());
    return list;
}

qint16 DBXConfigManager::getPlantNumberFromInterface(qint16 interfaceAddress) const
{
    // -1 names plant 1, and only when that plant is active.
    if (interfaceAddress == -1)
        return isPlantActive(1) ? 1 : -1;
    // Active plants are tried from 1 to 11 in order. One whose address text does not parse ends
    // the search with -1. A plant without the expansion reads "0", so looking up address 0 finds
    // the first such active plant.
    for (qint16 p = 1; p <= 11; ++p) {
        if (!isPlantActive(p))
            continue;
        const std::optional<qint16> address = VbNumber::tryCInt(getInterfaceAddress(p, false));
        if (!address)
            return -1;
        if (*address == interfaceAddress)
            return p;
    }
    return -1;
}

// ---- Devices ----------------------------------------------------------------------------------

GenericItemList DBXConfigManager::getAllPL(qint16 plant, qint16 environment, qint32 type, qint16 group) const
{
    if (!isPlantActive(plant))
        return emptyList();
    // Searched under S_AUTOMAZ, unlike plantElement.
    const XmlNode env =
        first(first(m_xml.getNode("S_AUTOMAZ"), QStringLiteral("IMP_%1").arg(plant)), QStringLiteral("AMB_%1").arg(environment));
    if (!env)
        return emptyList();
    GenericItemList list;
    try {
        for (const XmlNode &device : XMLManager::childElements(env)) {
            if (!XMLManager::name(device).contains(QLatin1String("DISP_")))
                continue;
            const XmlNode tipo = first(device, "TIPO");
            // Type 0 accepts any device that has a TIPO; devices without TIPO never appear.
            if (!tipo || (type != 0 && XMLManager::text(tipo) != QString::number(type)))
                continue;
            const auto textOf = [&](const char *name) { return XMLManager::text(first(device, name)); };
            const auto intIn = [&](const char *name) {
                const XmlNode n = first(device, name);
                // A missing G1, G2, G3 or M child reads as 0.
                return n ? intOf(n) : qint16(0);
            };
            const QString a = textOf("A");
            const QString pl = textOf("PL");
            const qint16 g1 = intIn("G1");
            const qint16 g2 = intIn("G2");
            const qint16 g3 = intIn("G3");
            const qint16 mode = intIn("M");
            // A group above 0 keeps only devices that name it in any of G1 to G3. With 0 or -1 no
            // device is filtered out.
            if (group > 0 && g1 != group && g2 != group && g3 != group)
                continue;
            // The grandparent of DISP_ is the IMP_ plant. A plant without LIV_DBX throws, which
            // empties the whole list.
            const XmlNode plantNode = device.parent().parent();
            const qint16 level = intOf(needFirst(plantNode, "LIV_DBX"));
            QString address = a + pl;
            // At level 4, with A "3", PL "7", I3 "1" and I4 "5", the address is "37#4#15". I3 and
            // I4 pass through intOf, so "05" would print as 5.
            if (level > 3)
                address += QStringLiteral("#%1#%2%3")
                               .arg(level)
                               .arg(intOf(needFirst(plantNode, "I3")))
                               .arg(intOf(needFirst(plantNode, "I4")));
            auto item = describedItem(textOf("DESC"));
            item->setValue(address);
            item->setValue2(groupsText(g1, g2, g3));
            item->setValue3(mode);
            list.append(item);
        }
    } catch (const AppError &) {
        return emptyList();
    }
    list.append(nullptr);
    return list;
}

GenericItemList DBXConfigManager::getAllDBXDevices(qint32 type, qint16 plant, qint16 environment, qint16 group) const
{
    // -1 widens the plant range to 1..11 and the environment range to 0..9; any other value pins
    // the range to that number. The terminator of each partial list is dropped and a single one is
    // appended at the end.
    const qint16 p0 = plant == -1 ? 1 : plant;
    const qint16 p1 = plant == -1 ? 11 : plant;
    const qint16 e0 = environment == -1 ? 0 : environment;
    const qint16 e1 = environment == -1 ? 9 : environment;
    GenericItemList list;
    for (qint16 p = p0; p <= p1; ++p)
        for (qint16 e = e0; e <= e1; ++e)
            for (const GenericItemPtr &item : getAllPL(p, e, type, group))
                if (item)
                    list.append(item);
    list.append(nullptr);
    return list;
}

GenericItemList DBXConfigManager::getAllScenarioCentralUnit(qint16 plant, qint16 environment) const
{
    return getAllDBXDevices(3, plant, environment, -1);
}

GenericItemList DBXConfigManager::getAllLights(qint16 plant, qint16 environment) const
{
    return getAllDBXDevices(1, plant, environment, -1);
}

GenericItemList DBXConfigManager::getAllAutomations(qint16 plant, qint16 environment) const
{
    return getAllDBXDevices(2, plant, environment, -1);
}

GenericItemList DBXConfigManager::getAllEnvironments(qint16 plant, bool onlyWithDevices, qint32 type) const
{
    if (!isPlantActive(plant))
        return emptyList();
    GenericItemList list;
    try {
        for (const XmlNode &c : XMLManager::childElements(plantElement(plant))) {
            if (!XMLManager::name(c).contains(QLatin1String("AMB_")))
                continue;
            const qint16 n = numberAfterUnderscore(c);
            // Environments numbered below 1, such as AMB_0, are not listed here, although
            // getAllDBXDevices with -1 does scan environment 0.
            if (n < 1)
                continue;
            // A size below 2 means the list holds only the terminator, so no device of that type
            // is there.
            if (onlyWithDevices && getAllDBXDevices(type, plant, n, -1).size() < 2)
                continue;
            const XmlNode desc = c.child("DESC");
            // An environment without DESC gets a generated name with its number.
            auto item = describedItem(desc ? XMLManager::text(desc) : QStringLiteral("Ambiente %1").arg(n));
            item->setValue(n);
            list.append(item);
        }
    } catch (const AppError &) {
        return emptyList();
    }
    list.append(nullptr);
    return list;
}

int DBXConfigManager::getEnvironmentsCount(qint16 plant) const
{
    return int(getAllEnvironments(plant, false, 0).size() - 1);
}

std::array<bool, 10> DBXConfigManager::getAllGroups(qint16 plant, qint32 type) const
{
    // Index 0 is never set. Index g becomes true when some listed environment has a device of the
    // type in group g.
    std::array<bool, 10> groups{};
    const GenericItemList envs = getAllEnvironments(plant, true, type);
    for (qint16 g = 1; g <= 9; ++g)
        for (const GenericItemPtr &env : envs)
            if (env && !groups[g] && getAllDBXDevices(type, plant, qint16(env->getValue().toInt()), g).size() > 1)
                groups[g] = true;
    return groups;
}

int DBXConfigManager::getAllPLCount() const
{
    int count = 0;
    const int plants = getPlantsCount();
    // Plants are walked by number from 1 to the plant count, and environments from 1 to each
    // plant's environment count, so elements numbered outside those ranges are not counted. Only
    // type-1 devices are counted, in any group.
    for (int p = 1; p <= plants; ++p) {
        const int envs = getEnvironmentsCount(qint16(p));
        for (int e = 1; e <= envs; ++e)
            count += int(getAllPL(qint16(p), qint16(e), 1, 0).size() - 1);
    }
    return count;
}

bool DBXConfigManager::isAddressConfigured(const QString &address, qint32 type) const
{
    // The scan covers 11 plants and environments 1..9, with AMB_0 excluded. Each pair walks the
    // document again.
    for (qint16 p = 1; p <= 11; ++p)
        for (qint16 e = 1; e <= 9; ++e)
            for (const GenericItemPtr &item : getAllPL(p, e, type, 0))
                if (item && item->getValue().toString() == address)
                    return true;
    return false;
}

int DBXConfigManager::getFirstFreeAddress() const
{
    int found = -1;
    // The loop does not stop at a hit, so the result is the highest free number in 11..99, or -1
    // when all are taken. Only plain addresses such as "37" can match, because devices above level
    // 3 carry a "#" suffix.
    for (int a = 11; a <= 99; ++a)
        if (!isAddressConfigured(QString::number(a), 0))
            found = a;
    return found;
}

bool DBXConfigManager::IsAValidCentralUnitAddress(const QString &address) const
{
    // The comparison is against full address texts, including any "#level#" suffix.
    for (const GenericItemPtr &item : getAllScenarioCentralUnit(-1, -1))
        if (item && item->getValue().toString() == address)
            return true;
    return false;
}

// ---- Sections ---------------------------------------------------------------------------------

GenericItemList DBXConfigManager::getAllAux() const
{
    // The AUX child of S_AUX holds CH_1 to CH_9.
    return sectionSlots(m_xml.getNode("S_AUX").child("AUX"), "CH_", 9, [](const QString &) { return false; });
}

GenericItemList DBXConfigManager::getAllZones() const
{
    // ZN_C would fail to parse, and ZN_0 and ZN_9 fall outside slots 1..8; any of these would
    // empty every slot.
    return sectionSlots(m_xml.getNode("S_AI"), "ZN_", 8, [](const QString &name) {
        return name == QLatin1String("ZN_C") || name == QLatin1String("ZN_0") || name == QLatin1String("ZN_9");
    });
}

GenericItemList DBXConfigManager::getAllLoads() const
{
    const XmlNode section = m_xml.getNode("S_CTRL_CARICHI");
    // A PRES child reading "0" switches the whole section off.
    for (const XmlNode &c : XMLManager::childElements(section))
        if (XMLManager::name(c).contains(QLatin1String("PRES")) && XMLManager::text(c) == QLatin1String("0"))
            return GenericItemList(8);
    return sectionSlots(section, "PRIOR_", 8, [](const QString &) { return false; });
}

// ---- Writers ----------------------------------------------------------------------------------

XmlNode DBXConfigManager::appendLine(XmlNode parent, const QString &name, const QString &text)
{
    // In the setters this throw is caught and ignored, so whatever was written before it stays.
    if (!parent)
        throw AppError(91, QStringLiteral("No parent for \"%1\" in the plant description").arg(name), kSource);
    // An empty parent first gets a line break, and every element is followed by one, so children
    // sit one per line.
    if (!parent.first_child())
        m_xml.appendChild(parent, m_xml.createTextNode("\r\n"));
    XmlNode el = m_xml.appendChild(parent, m_xml.createElement(name));
    m_xml.setText(el, text);
    m_xml.appendChild(parent, m_xml.createTextNode("\r\n"));
    return el;
}

void DBXConfigManager::setOrCreate(XmlNode parent, const QString &name, const QString &text)
{
    // Only direct children are checked, not any descendant as first() does.
    if (XmlNode c = parent.child(name.toUtf8().constData()))
        m_xml.setText(c, text);
    else
        appendLine(parent, name, text);
}

XmlNode DBXConfigManager::createNewPlant(qint16 interfaceAddress)
{
    // A plant that already answers at this interface address is reused.
    qint16 p = getPlantNumberFromInterface(interfaceAddress);
    XmlNode plant;
    if (p != -1) {
        plant = plantElement(p);
    } else {
        // A new plant takes the plant count plus one. With no plants and interface address 5, that
        // would be 1, so it becomes 2, which keeps number 1 for the plant without an interface.
        p = qint16(getPlantsCount() + 1);
        if (interfaceAddress >= 0 && p == 1)
            p = 2;
        const XmlNode automation = m_xml.getNode("S_AUTOMAZ");
        if (!automation)
            throw AppError(91, QStringLiteral("Element \"S_AUTOMAZ\" missing from the plant description"), kSource);
        plant = appendLine(automation, QStringLiteral("IMP_%1").arg(p));
        appendLine(plant, "PRES", "1");
        appendLine(plant, "DESC", QStringLiteral("Impianto %1").arg(p));
        // Level 4 is what later makes getAllPL add the "#level#I3I4" suffix to every device
        // address of this plant.
        appendLine(plant, "LIV_DBX", interfaceAddress >= 0 ? QStringLiteral("4") : QStringLiteral("3"));
    }
    // Added only when the plant has no expansion yet, so an existing I3 and I4 are kept.
    if (interfaceAddress >= 0 && !plant.child("EXP_MPRIV_1")) {
        const QString digits = QString::number(interfaceAddress);
        // Address 15 gives I3 "1" and I4 "5"; address 7 gives "0" and "7".
        const QString i3 = interfaceAddress >= 10 ? digits.left(1) : QStringLiteral("0");
        const QString i4 = interfaceAddress >= 10 ? digits.right(1) : digits;
        XmlNode expansion = appendLine(plant, "EXP_MPRIV_1");
        appendLine(expansion, "PRES", "1");
        appendLine(expansion, "M", "2");
        appendLine(expansion, "DESC_MODO", "2 - Espansione logica");
        appendLine(expansion, "I1", "0");
        appendLine(expansion, "I2", "0");
        appendLine(expansion, "I3", i3);
        appendLine(expansion, "I4", i4);
    }
    return plant;
}

void DBXConfigManager::addDevice(qint16 interfaceAddress, qint32 type, qint16 a, qint16 pl, qint16 mode, qint16 g1,
                                 qint16 g2, qint16 g3)
{
    XmlNode plant = createNewPlant(interfaceAddress);
    // The device's A value doubles as its environment number, so AMB_a and DISP_pl are found or
    // created first.
    XmlNode env = first(plant, QStringLiteral("AMB_%1").arg(a));
    if (!env)
        env = appendLine(plant, QStringLiteral("AMB_%1").arg(a));
    XmlNode device = first(env, QStringLiteral("DISP_%1").arg(pl));
    if (!device)
        device = appendLine(env, QStringLiteral("DISP_%1").arg(pl));
    appendLine(device, "PRES", "1");
    setOrCreate(device, "TIPO", QString::number(type));
    setOrCreate(device, "DESC_TIPO", QString());
    setOrCreate(device, "DESC", QStringLiteral("Dispositivo %1").arg(pl));
    setOrCreate(device, "A", QString::number(a));
    setOrCreate(device, "PL", QString::number(pl));
    // -1 leaves M untouched, so it is absent on a new device; G1 to G3 follow the same rule.
    if (mode != -1)
        setOrCreate(device, "M", QString::number(mode));
    const std::pair<const char *, qint16> groups[] = {{"G1", g1}, {"G2", g2}, {"G3", g3}};
    for (const auto &[name, value] : groups)
        if (value != -1)
            setOrCreate(device, name, QString::number(value));
    setOrCreate(device, "NOTE", QString());
}

XmlNode DBXConfigManager::sectionForWriting(const QString &name)
{
    if (XmlNode section = m_xml.getNode(name))
        return section;
    // A new section goes at the end of the root element, with the default children its name calls
    // for.
    XmlNode section = appendLine(m_xml.getRootElement(), name);
    if (name == QLatin1String("S_AUX")) {
        appendLine(appendLine(section, "AUX"), "PRES", "1");
    } else if (name == QLatin1String("S_AI")) {
        // The S_AI interface takes I3 and I4 from the highest free address; for 98 they are "9"
        // and "8".
        const QString free = QString::number(getFirstFreeAddress());
        appendLine(section, "PRES", "1");
        appendLine(section, "INTERF", "1");
        appendLine(section, "M_INTERF", "4");
        appendLine(section, "I3", free.left(1));
        appendLine(section, "I4", free.right(1));
        appendLine(section, "DESC_MOD", "4 - Inter. Antifurto/Automazione");
        XmlNode link = appendLine(section, "LINK");
        appendLine(link, "PATH_1", "S_AUTOMAZ");
        appendLine(link, "PATH_2", "IMP_1");
    } else {
        appendLine(section, "PRES", "1");
    }
    return section;
}

void DBXConfigManager::writeDescriptions(XmlNode container, const QString &word, int count,
                                         const GenericItemList &entries)
{
    for (int n = 1; n <= count; ++n) {
        if (n > entries.size() || !entries[n - 1])
            return; // stops at the first slot without an item, keeping what it wrote
        const QString name = word + QString::number(n);
        XmlNode entry = first(container, name);
        if (!entry) {
            entry = appendLine(container, name);
            // An empty DESC is created first, and setOrCreate below fills it.
            appendLine(entry, "DESC");
        }
        setOrCreate(entry, "DESC", entries[n - 1]->getDesc());
    }
}

void DBXConfigManager::setAUX(const GenericItemList &entries)
{
    try {
        // AUX is only created together with a new S_AUX. An existing S_AUX without AUX gets
        // nothing written.
        const XmlNode aux = sectionForWriting("S_AUX").child("AUX");
        if (aux)
            writeDescriptions(aux, "CH_", 9, entries);
    } catch (const AppError &) {
    }
}

void DBXConfigManager::setZones(const GenericItemList &entries)
{
    try {
        // Writes up to nine CH_ entries directly under S_AI.
        writeDescriptions(sectionForWriting("S_AI"), "CH_", 9, entries);
    } catch (const AppError &) {
    }
}

void DBXConfigManager::setLoads(const GenericItemList &entries)
{
    try {
        writeDescriptions(sectionForWriting("S_CTRL_CARICHI"), "PRIOR_", 8, entries);
    } catch (const AppError &) {
    }
}
