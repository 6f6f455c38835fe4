/*
 * Shows text in an optional status display and looks up translated texts, turning the UTF-8
 * default into a QString for getText.
 */
#include "configurator/devicelink/LinkText.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/devicelink/TransferDisplays.h"

namespace LinkText {

void show(IStatusDisplay *status, const QString &text)
{
    if (status)
        status->setText(text);
}

QString text(int id, const char *defaultText)
{
    return getText(id, QString::fromUtf8(defaultText));
}

} // namespace LinkText
