#include "configurator/project/PlantImport.h"

#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/TextProvider.h"
#include "configurator/project/DBXConfigManager.h"
#include "configurator/project/HarvekXMLManager.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <cstring>

namespace {

// No value of a plant description comes near this length (descriptions, digits).
constexpr qsizetype kMaxValueLength = 4096;

XmlNode first(const XmlNode &inside, const QString &name) { return XMLManager::findDescendant(inside, name); }

QString overlongValue(const XmlNode &root)
{
    QString found;
    root.find_node([&](const pugi::xml_node &n) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (qsizetype(std::strlen(a.value())) > kMaxValueLength)
                found = QStringLiteral("attribute \"%1\" of \"%2\"").arg(a.name(), n.name());
        if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) &&
            qsizetype(std::strlen(n.value())) > kMaxValueLength)
            found = QStringLiteral("text of \"%1\"").arg(n.parent().name());
        return !found.isEmpty();
    });
    return found.isEmpty() ? QString()
                           : QStringLiteral("a value longer than %1 characters (%2)").arg(kMaxValueLength).arg(found);
}

// The 16-bit number of a child that must read as one when present.
std::optional<qint16> optionalNumber(const XmlNode &device, const char *name, QString &problem)
{
    const XmlNode n = first(device, name);
    if (!n)
        return qint16(0);
    const auto value = VbNumber::tryCInt(XMLManager::text(n));
    if (!value)
        problem = QStringLiteral("%1 \"%2\" of device %3 is not a number")
                      .arg(name, XMLManager::text(n), XMLManager::name(device));
    return value;
}

QString deviceProblem(const XmlNode &device, const XmlNode &plantNode, qint16 plant)
{
    QString problem;
    const auto g1 = optionalNumber(device, "G1", problem);
    const auto g2 = optionalNumber(device, "G2", problem);
    const auto g3 = optionalNumber(device, "G3", problem);
    const auto mode = optionalNumber(device, "M", problem);
    if (!problem.isEmpty())
        return problem;
    for (qint16 g : {*g1, *g2, *g3})
        if (g < 0 || g > 9)
            return QStringLiteral("group %1 of device %2 is out of range").arg(g).arg(XMLManager::name(device));
    if (*mode < 0)
        return QStringLiteral("mode %1 of device %2 is out of range").arg(*mode).arg(XMLManager::name(device));
    const XmlNode levelNode = first(plantNode, "LIV_DBX");
    const auto level = VbNumber::tryCInt(XMLManager::text(levelNode));
    if (!levelNode || !level || (*level != 3 && *level != 4))
        return QStringLiteral("plant %1 has no bus level 3 or 4 (LIV_DBX)").arg(plant);
    if (*mode == 0 && *g1 == 0 && *g2 == 0 && *g3 == 0)
        return {}; // not imported
    const QString a = XMLManager::text(first(device, "A"));
    const QString pl = XMLManager::text(first(device, "PL"));
    if (a.size() != 1 || pl.size() != 1 || !isValidDeviceAddress(a + pl))
        return QStringLiteral("device address \"%1\" of plant %2 is out of range").arg(a + pl).arg(plant);
    if (*level == 4) {
        const auto i3 = VbNumber::tryCInt(XMLManager::text(first(plantNode, "I3")));
        const auto i4 = VbNumber::tryCInt(XMLManager::text(first(plantNode, "I4")));
        if (!i3 || !i4 || !isValidInterfaceAddress(QString::number(*i3) + QString::number(*i4)))
            return QStringLiteral("expansion interface of plant %1 is missing or out of range").arg(plant);
    }
    return {};
}

QString plantProblem(const DBXConfigManager &plant, const XmlNode &automation, const XmlNode &plantNode)
{
    const QString name = XMLManager::name(plantNode);
    const auto number = VbNumber::tryCInt(name.mid(name.indexOf(QLatin1Char('_')) + 1));
    if (!number)
        return QStringLiteral("plant element \"%1\" has no number").arg(name);
    if (!plantNode.child("PRES"))
        return QStringLiteral("plant %1 has no PRES").arg(*number);
    if (!plant.isPlantActive(*number) || plant.xml().getNode(name) != plantNode)
        return {};
    if (*number > 1) {
        const QString address = plant.getInterfaceAddress(*number, false);
        if (address.size() != 2 || !isValidInterfaceAddress(address))
            return QStringLiteral("expansion interface address \"%1\" of plant %2 is missing or out of range")
                .arg(address)
                .arg(*number);
    }
    if (*number > 11 || first(automation, name) != plantNode)
        return {}; // its devices are never read
    for (int e = 0; e <= 9; ++e) {
        const XmlNode env = first(plantNode, QStringLiteral("AMB_%1").arg(e));
        for (const XmlNode &device : XMLManager::childElements(env)) {
            if (!XMLManager::name(device).contains(QLatin1String("DISP_")) || !first(device, "TIPO"))
                continue;
            const QString problem = deviceProblem(device, plantNode, *number);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

GenericItemList actuatorsOf(const DBXConfigManager &plant)
{
    const GenericItemList devices = plant.getAllDBXDevices(0, -1, -1, -1);
    GenericItemList actuators;
    DBXAddressParser parser;
    for (const GenericItemPtr &device : devices) {
        if (!device)
            continue;
        QString address = device->getValue().toString();
        const QString groups = device->getValue2().toString();
        const int mode = device->getValue3().toInt();
        if (groups.isEmpty() && mode == 0)
            continue;
        auto item = std::make_shared<GenericItem>();
        item->setDesc(QStringLiteral("disp%1").arg(actuators.size() + 1));
        parser.parseDBXAddress(address, false);
        if (!parser.hasInterface())
            address += QStringLiteral("#3");
        QString value = address + QLatin1Char('*') + QString::number(mode);
        if (!groups.isEmpty())
            value += QLatin1Char('*') + groups;
        item->setValue(value + QStringLiteral(",0"));
        actuators.append(item);
    }
    actuators.append(nullptr);
    return actuators;
}

} // namespace

QString plantImportProblem(const HarvekXMLManager &project, const DBXConfigManager &plant)
{
    const XmlNode root = plant.xml().getRootElement();
    if (!root)
        return QStringLiteral("the plant description is empty or not well-formed");
    if (const QString overlong = overlongValue(root); !overlong.isEmpty())
        return overlong;
    const XmlNode automation = plant.getNode("S_AUTOMAZ");
    if (!automation)
        return QStringLiteral("the plant description has no plant section (S_AUTOMAZ)");
    for (const XmlNode &plantNode : XMLManager::childElements(automation)) {
        if (!XMLManager::name(plantNode).contains(QLatin1String("IMP_")))
            continue;
        const QString problem = plantProblem(plant, automation, plantNode);
        if (!problem.isEmpty())
            return problem;
    }
    const XmlNode livello4 = XMLManager::findDescendant(project.getNode("impianto"), "livello4");
    if (!livello4 || livello4 != project.getNode("livello4"))
        return QStringLiteral("the project document has no plant element with its interface list");
    return {};
}

void importDbxConfigPlant(HarvekXMLManager &project, const DBXConfigManager &plant)
{
    const QString problem = plantImportProblem(project, plant);
    if (!problem.isEmpty())
        throw AppError(1999,
                       coreText(95, QStringLiteral("impossibile caricare il file di configurazione del "
                                                   "configuratore impianto")) +
                           QStringLiteral(": ") + problem,
                       QStringLiteral("importDbxConfigPlant"));
    // Both lists are made before the document changes: nothing below can fail half-way.
    const QStringList interfaces = plant.getAllInterfaces();
    const GenericItemList actuators = actuatorsOf(plant);
    project.setInterfaces(interfaces);
    project.setActuators(actuators);
}
