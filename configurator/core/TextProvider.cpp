/*
 * Holds one provider in a function-local static. coreText asks it, or returns the caller's default
 * while none is set.
 */
#include "configurator/core/TextProvider.h"

namespace {
TextProvider &provider()
{
    static TextProvider p;
    return p;
}
} // namespace

void setTextProvider(TextProvider p)
{
    provider() = std::move(p);
}

QString coreText(int id, const QString &defaultText)
{
    if (!provider())
        return defaultText;
    return provider()(id, defaultText);
}
