#pragma once

#include "configurator/project/HarvekXMLManager.h"

#include <memory>

// The open project's document, over the working copy "conf.xml" in the working folder "system";
// empty while no project is open. Replaced only when a new or opened project has passed every
// check.
inline std::shared_ptr<HarvekXMLManager> gProjectXml;
