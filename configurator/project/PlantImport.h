#pragma once

#include <QString>

class DBXConfigManager;
class HarvekXMLManager;

// Why the description cannot be imported, in words: it did not load (not well-formed, a DOCTYPE,
// above the size cap) or the project has no plant element; "" when it can be. The content of a
// description that loaded is never a reason.
QString plantImportProblem(const HarvekXMLManager &project, const DBXConfigManager &plant);

// Replaces the project's base plant by the plant description's: the interface list by the
// expansion interfaces of the description's active plants (from plant 2 on), the actuator list by
// its devices that have a mode or a group, each as an actuator string (address with its level,
// "*" the mode, "*" the non-zero groups, ",0").
//
// The import validates nothing: addresses go through as they stand, and missing sections or
// values give empty lists. Only a description that did not load, or a project without its plant
// element, raises AppError 1999 with the reason, before anything changes. The address-usage table
// is not touched: the tree built for the opened project fills it.
void importDbxConfigPlant(HarvekXMLManager &project, const DBXConfigManager &plant);
