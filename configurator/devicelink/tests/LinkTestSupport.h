#pragma once

#include "OpenPeer.h"
#include "configurator/devicelink/EthernetManager.h"
#include "platform/net/TcpControl.h"

#include <QHash>
#include <QString>
#include <functional>

// Helpers shared by the Ethernet link tests.

// The id of a text as getText gives it in text-id mode ("4117(§)-..." or "4117-..."), or -1.
int textIdOf(const QString &text);

// A loopback port where nothing listens.
quint16 closedPort();

// What a step of the link gave: its result, or the number and text id of the error it raised.
struct Outcome
{
    bool ok = false;
    int number = 0; // 0 when nothing was raised
    int textId = -1;
};
Outcome outcomeOf(const std::function<bool()> &step);

// A manager on a control of its own, authenticated (password 12345) against a scripted
// controller that answers the frames of `replies` (an empty reply: no answer at all).
struct ScriptedLink
{
    OpenPeer peer;
    TcpControl control;
    EthernetManager manager;

    bool start(const QHash<QByteArray, QByteArray> &replies);
    // The frames received after the handshake.
    QList<QByteArray> asked() const { return peer.received().mid(2); }
};
