#pragma once

#include <QString>

#include <functional>

// The few language-library texts that the core helpers show (the level names of a bus address).
// The language binding installs its lookup once a library is bound; until then, and when no
// lookup is installed, every text is its default.
namespace TextLookup {

using Function = std::function<QString(int id, const QString &defaultText)>;

void install(Function lookup);
QString text(int id, const QString &defaultText);

} // namespace TextLookup
