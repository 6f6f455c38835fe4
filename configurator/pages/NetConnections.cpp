/*
 * A folder tree node set up entirely by its base constructor's key, caption and icon.
 */
#include "configurator/pages/NetConnections.h"

NetConnections::NetConnections()
    : FolderPage(QStringLiteral("netconnection_node"), 201, QStringLiteral("Connessioni di rete"),
                 QStringLiteral("netconn"), QStringLiteral("workstation_network.ico"))
{
}
