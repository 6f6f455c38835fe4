/*
 * Registers the general-parameters folder node with its label text 401 and its icon.
 */
#include "configurator/pages/GeneralParameters.h"

GeneralParameters::GeneralParameters()
    : FolderPage(QStringLiteral("generalparams_node"), 401, QStringLiteral("Parametri generali"),
                 QStringLiteral("generalparams"), QStringLiteral("gears_view.ico"))
{
}
