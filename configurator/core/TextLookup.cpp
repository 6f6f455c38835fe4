/*
 * Keeps one lookup function in a function-local static. install replaces it, and text calls it or,
 * while it is empty, returns the default text.
 */
#include "configurator/core/TextLookup.h"

namespace TextLookup {

namespace {
Function &installed()
{
    static Function lookup;
    return lookup;
}
} // namespace

void install(Function lookup)
{
    installed() = std::move(lookup);
}

QString text(int id, const QString &defaultText)
{
    const Function &lookup = installed();
    return lookup ? lookup(id, defaultText) : defaultText;
}

} // namespace TextLookup
