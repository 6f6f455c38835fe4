/*
 * Turns link steps into outcomes that tests can compare. outcomeOf runs a step and keeps either
 * its result or the AppError's number and leading text id. ScriptedLink uses it to connect a
 * manager to an OpenPeer controller and authenticate it.
 */
#include "LinkTestSupport.h"

#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "platform/base/AppError.h"

#include <QTcpServer>

int textIdOf(const QString &text)
{
    // Reads leading digits only: "4117(§)-x" gives 4117, and "abc" gives -1.
    int i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    return i == 0 ? -1 : text.left(i).toInt();
}

quint16 closedPort()
{
    // The probe closes when it is destroyed at return, so the port it was given is left with no
    // listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

Outcome outcomeOf(const std::function<bool()> &step)
{
    Outcome o;
    try {
        o.ok = step();
    } catch (const AppError &e) {
        o.number = e.number();
        o.textId = textIdOf(e.description());
    }
    return o;
}

bool ScriptedLink::start(const QHash<QByteArray, QByteArray> &replies)
{
    if (!peer.listen())
        return false;
    peer.setScript(OpenPeer::controller(12345, "603356072", replies));
    manager.setComm(&control);
    gOpenPassword = QStringLiteral("12345");
    return outcomeOf([&] {
               return connectAndAuthenticateEth(manager, QStringLiteral("127.0.0.1"), peer.port(), {});
           })
        .ok;
}
