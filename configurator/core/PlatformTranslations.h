#pragma once

#include <QString>

// The platform's own texts (message-box buttons, file dialogs) in the language of the bound
// language library, from Qt's translation catalogues.

// The language code of a language library's base name ("ZeKV510_0100LangENG" gives "en"), or
// an empty text when it names no known language.
QString platformLanguageCode(const QString &libraryName);

// Loads and installs the catalogues of that language in place of earlier ones. False when
// none could be loaded (the platform's texts stay in English).
bool installPlatformTranslations(const QString &libraryName);
