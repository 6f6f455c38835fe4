#include "configurator/core/PendingLinks.h"

#include "configurator/core/Globals.h"
#include "configurator/core/TextProvider.h"

#define KV_PENDING __attribute__((weak))

KV_PENDING QString getText(int id, const QString &defaultText)
{
    return coreText(id, defaultText);
}

KV_PENDING bool instanceLangRes(QString &)
{
    return true;
}

KV_PENDING bool instanceXMLRes(QString &)
{
    return true;
}

KV_PENDING void buildLanguageMenu() {}

KV_PENDING void changeLanguage(const QString &) {}

KV_PENDING void clearPrjModified()
{
    gPrjModified = false;
}
