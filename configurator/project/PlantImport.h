#pragma once

#include <QString>

class DBXConfigManager;
class HarvekXMLManager;

// The description's damage or out-of-range value that stops an import, in words; "" when the
// description can be imported. The project is given so that its plant element is checked too.
QString plantImportProblem(const HarvekXMLManager &project, const DBXConfigManager &plant);

// Replaces the project's base plant by the plant description's: the interface list by the
// expansion interfaces of the description's active plants (from plant 2 on), the actuator list by
// its devices that have a mode or a group, each as an actuator string (address with its level,
// "*" the mode, "*" the non-zero groups, ",0").
//
// All or nothing: a description that did not load, lacks what the import reads, or holds an
// address outside the bus ranges raises AppError 1999 with the reason, and the project is left
// as it was. The address-usage table is not touched: the tree built for the opened project fills
// it.
void importDbxConfigPlant(HarvekXMLManager &project, const DBXConfigManager &plant);
