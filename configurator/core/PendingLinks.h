#pragma once

#include <QString>

// Procedures being written alongside (language binding, project state). Until they are in,
// weak stand-ins (PendingLinks.cpp) keep the program linking with the plainest behaviour: texts
// are the callers' default texts, the libraries count as bound, the language menus stay empty.
// To be replaced by the real headers.

QString getText(int id, const QString &defaultText);
bool instanceLangRes(QString &message);
bool instanceXMLRes(QString &message);
void buildLanguageMenu();
void changeLanguage(const QString &base);

// No unsaved changes in the open project.
void clearPrjModified();
