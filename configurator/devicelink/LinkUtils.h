#pragma once

#include <QString>

class RS232Manager;
class ModemManager;
class EthernetManager;

// Hands one received text to a new uudecoder with the target file; false (and a log line) when
// decoding or writing fails. Never throws.
bool decodeUUChunk(const QString &text, const QString &targetPath);

// True when any of the given links is in use; a link given as nullptr is not busy.
bool isLinkBusy(const RS232Manager *serial, const ModemManager *modem, const EthernetManager *tcp);
