#pragma once

#include "platform/components/interfaces/IResource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Language binding and text lookup. The language library named by [GENERALE] RESCLASS of the
// program INI and the XML-definitions library named by XMLDEF are bound once at start-up and
// kept for the whole run; every user text is looked up by id in the language library, then in
// the Italian one, then taken from the default the caller passes.

inline std::shared_ptr<IResource> gLangRes; // the bound language library
inline std::shared_ptr<IResource> gXmlRes;  // the bound XML-definitions library

// Runs the library file's self-registration on a second thread and waits at most 10000 ms
// (blocking, no events). True when it ran to its end in time.
bool registerDll(const QString &path);

// Binds gLangRes and sets gLangLibName; normalises and rewrites RESCLASS when needed. False with
// the message to show when the library is missing or unusable.
bool instanceLangRes(QString &message);

// Binds gXmlRes; normalises and rewrites XMLDEF when needed.
bool instanceXMLRes(QString &message);

// Fills gLanguageMenu from every language library of the program folder and sets gLangReady.
void buildLanguageMenu();

// The text of an id: the bound library's, else the Italian library's, else the default. In
// text-id mode a found text is preceded by "<id>-", a default by "<id>(§)-".
QString getText(qint32 id, const QString &defaultText);

// The XML document of an id from the XML-definitions library, or "" when it has none.
QString getXMLText(qint32 id);

// Replaces "{0}", "{1}", ... in `text` (in place) by the items, in ascending order; returns it.
QString formatText(QString &text, const QStringList &items);

// Asks whether to change the language; on Yes, and once pending project changes are dealt
// with, stores RESCLASS = base and ends the program (the new language applies at the next
// start).
void changeLanguage(const QString &base);

// The question about unsaved project changes that changeLanguage asks before it ends the
// program, the same the exit command asks: true when the caller may go on. The main window
// installs its own; the default goes on only when there are no unsaved changes (gPrjModified
// false) and otherwise stops without asking. An empty function restores the default.
using AskSaveChanges = std::function<bool()>;
void setAskSaveChanges(AskSaveChanges ask);
