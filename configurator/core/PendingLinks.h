#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Procedures of the core that are being written alongside (program INI, exit, texts, language
// binding). Until they are in, weak stand-ins (PendingLinks.cpp) keep the program linking with
// the plainest behaviour: INI values without the integrity check, texts = default texts,
// libraries reported bound. To be replaced by the real headers.

QString coreText(int id, const QString &defaultText);
QString getText(int id, const QString &defaultText);

QString readIni(const QString &file, const QString &section, const QString &key, const QString &def);
void writeIni(const QString &file, const QString &section, const QString &key, const QString &value);
qint16 readIniInt(const QString &file, const QString &section, const QString &key, qint16 def);
void rebuildCRC();
namespace ProgramIni {
QString path();
}

using ExitHandler = std::function<void()>;
void setExitHandler(ExitHandler handler);
[[noreturn]] void exitApp();

bool instanceLangRes(QString &message);
bool instanceXMLRes(QString &message);
void buildLanguageMenu();
void changeLanguage(const QString &base);

// No unsaved changes in the open project.
void clearPrjModified();
