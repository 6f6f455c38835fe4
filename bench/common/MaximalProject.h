#pragma once

#include <QString>

class HarvekXMLManager;

// Fills the document with the largest project the pages can make: 10 expansion interfaces, 871
// actuators (the riser's 80 addresses from 11 and the 79 device addresses behind each of the ten
// interfaces, plus the interfaces' own 10 addresses on their buses: 80 + 10 * 79 + 1 = 871
// strings as the plant page can fill them), 20 blocked OPEN commands and 10 IP ranges, over the
// shipped template.
void buildMaximal(HarvekXMLManager &doc);

// Makes `folder`/home the data folder (ZEKV510_HOME) with a program INI that passes its check,
// and writes the largest project there as a project archive. The archive's path; "" when a file
// could not be written.
QString writeMaximalArchive(const QString &folder);
