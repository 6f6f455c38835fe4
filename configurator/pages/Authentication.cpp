#include "configurator/pages/Authentication.h"

#include "configurator/core/LanguageBinding.h"

Authentication::Authentication()
{
    registerNode(QStringLiteral("authentication_node"), getText(701, QStringLiteral("Autenticazioni")),
                 QStringLiteral("authentication"), QStringLiteral("id_card.ico"));
}
