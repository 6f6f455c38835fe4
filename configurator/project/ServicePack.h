#pragma once

#include <QString>
#include <functional>

class QWidget;

// The service pack (".fwz"): an encrypted outer archive holding "info.txt" (the firmware
// version) and an inner archive with the release description "info_rel.txt" and the firmware
// images. Loading it unpacks both into the working folder "tmpFW", stores its versions (see
// VersionStore.h) and its upgrade type, checks that it suits this controller generation and
// builds the boot loader's image "kzweb_app.img". The transfer wizards and the device link use
// what lies in "tmpFW" afterwards (look names up with servicePackFile()).

// Asks for a service pack and loads it; True when one was loaded. Failures are shown in a
// message box and give False; cancelling the dialog gives False and changes nothing.
bool openFirmware(QWidget *owner);

// Loads the service pack at the path. Throws AppError: 32 (outer archive not extractable),
// 33 (no "info.txt", or no firmware version in it), 34 (inner archive not extractable),
// 999 (package too old, missing firmware file, unknown upgrade type, image not built), or the
// number conversion's error for a malformed version. On failure "tmpFW" is emptied.
bool LoadFirmware(const QString &path);

// Checks the firmware files in "tmpFW" and builds "kzweb_app.img". Throws AppError 999.
bool validateFrwContent();

// Reads [GENERAL] TYPE_UPGRADE of the release description into the upgrade type: 1 for
// "INCREMENTAL", 0 for "FULL" (also when missing), in any letter case. Returns False, leaving
// the type as it was, for any other word.
bool readUpgradeType(const QString &path);

// The upgrade type as decimal text: "0" full, "1" incremental, "2" unreadable.
QString getUpgradeType();

// The path of a file of the loaded service pack in "tmpFW", its name matched without letter
// case; an empty text when there is none.
QString servicePackFile(const QString &name);

// The file chooser of openFirmware (tests replace it); returns the chosen path or "".
using FirmwareFileChooser =
    std::function<QString(QWidget *owner, const QString &title, const QString &filter)>;
void setFirmwareFileChooser(FirmwareFileChooser chooser);
