#pragma once

#include <QString>
#include <functional>

// The converter of projects made by the older web-server configurator. It lives in a module
// above this one, which installs its two entries here; until it is installed both entries fail
// as a conversion that cannot be saved does (AppError 999, text 101), so an old project is
// refused with a message instead of being half converted.
//
// Folder names are working folders of the data folder ("~tmp").
struct OldProjectConverter
{
    // Reads an old ".wws" settings file and writes "oldConf.xml" into the folder.
    std::function<void(const QString &settingsFile, const QString &folderName)> startConversion;
    // Converts an old XML document into "conf.xml" in the folder; does nothing for a missing
    // file. Asks about, or refuses, creators other than this configurator.
    std::function<void(const QString &oldXmlPath, const QString &folderName)> old2new;
};

// An empty member restores that entry's failing default.
void setOldProjectConverter(OldProjectConverter converter);

void startConversion(const QString &settingsFile, const QString &folderName);
void old2new(const QString &oldXmlPath, const QString &folderName);
