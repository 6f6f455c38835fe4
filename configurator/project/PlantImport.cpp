#include "configurator/project/PlantImport.h"

#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/TextProvider.h"
#include "configurator/project/DBXConfigManager.h"
#include "configurator/project/HarvekXMLManager.h"
#include "platform/base/AppError.h"

namespace {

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
    // What could not be read safely (not well-formed, a DOCTYPE or an external entity, above the
    // size cap) did not load. Whatever did load is imported as it stands: the readers answer
    // missing or odd content with empty lists.
    if (!plant.xml().getRootElement())
        return QStringLiteral("the plant description is empty or not well-formed");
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
