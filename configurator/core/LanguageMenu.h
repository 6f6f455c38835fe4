#pragma once

#include <QList>
#include <QString>

// What the language menus show, filled by buildLanguageMenu: the windows draw their menus
// from it. The main window's band "mnuLang" holds one prepared entry per position; an entry
// stays hidden when its library could not be used. The start menu's languageButton lists only
// the usable libraries.
struct LanguageMenuEntry
{
    QString tag;     // base name of the library, e.g. "ZeKV510_0100LangENG"
    QString caption; // the library's language name
    bool visible = false;
    bool ticked = false;
};

struct LanguageMenu
{
    QList<LanguageMenuEntry> mainEntries; // by position, one per library file found
    QList<LanguageMenuEntry> startItems;  // usable libraries only
};

inline LanguageMenu gLanguageMenu;
