#pragma once

#include <QString>
#include <functional>

// Texts by id for the core before (and without) the language binding. The binding installs its
// lookup here; until then every text is the default the caller passes.
using TextProvider = std::function<QString(int id, const QString &defaultText)>;

void setTextProvider(TextProvider provider);
// The text of an id from the installed provider, or the default text.
QString coreText(int id, const QString &defaultText);
