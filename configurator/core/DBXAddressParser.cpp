/*
 * Parses and builds DBX bus addresses and keeps the pieces in members that the getters read. Both
 * entry points reset every member first, so nothing from an earlier call survives. The pieces are
 * checked with the validators of FormalChecksMod.
 */
#include "configurator/core/DBXAddressParser.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/text/VbNumber.h"

#include <QStringList>

void DBXAddressParser::reset()
{
    m_text.clear();
    m_device.clear();
    m_level = 3;
    m_interface = -1;
    m_valid = false;
    m_hasInterface = false;
    m_noDevicePart = false;
}

void DBXAddressParser::parseDBXAddress(const QString &address, bool noDevicePart)
{
    reset();
    m_noDevicePart = noDevicePart;
    m_text = address;
    parse();
}

QString DBXAddressParser::buildDBXAddress(qint16 device, qint16 level, qint16 interfaceAddress)
{
    reset();
    m_device = QString::number(device);
    m_level = level;
    m_interface = interfaceAddress;
    build();
    return m_text;
}

void DBXAddressParser::parse()
{
    if (m_text.trimmed().isEmpty() || m_text == QLatin1String("-1"))
        return;
    const QStringList pieces = m_text.split(QLatin1Char('#'));
    // "21#4#12" splits into three pieces, and with a device part the level is piece 1, so size − 1
    // = 2 equals first + 1 and hasInterface is set; "21#3" has two pieces and does not set it.
    const qsizetype first = m_noDevicePart ? 0 : 1; // index of the level piece
    m_hasInterface = pieces.size() - 1 == first + 1;

    if (!m_noDevicePart) {
        const QString &device = pieces.at(0);
        if (!isDigitsIgnoringHashes(device))
            return;
        // A one-digit device such as "5" is stored as "05".
        m_device = device.size() == 1 ? QLatin1Char('0') + device : device;
    }
    // An empty or absent piece keeps the default, level 3 and interface −1, and still counts as
    // valid.
    if (first < pieces.size() && !pieces.at(first).isEmpty()) {
        const auto level = VbNumber::tryCInt(pieces.at(first));
        if (!level || !isValidLevel(pieces.at(first)))
            return;
        m_level = *level;
    }
    if (first + 1 < pieces.size() && !pieces.at(first + 1).isEmpty()) {
        const auto iface = VbNumber::tryCInt(pieces.at(first + 1));
        if (!iface || !isValidInterfaceAddress(pieces.at(first + 1)))
            return;
        m_interface = *iface;
    }
    m_valid = true;
}

void DBXAddressParser::build()
{
    if (!isDigitsIgnoringHashes(m_device) || !isValidLevel(QString::number(m_level)) ||
        !isValidInterfaceAddress(QString::number(m_interface)))
        return;
    // The interface is checked even at level 3, so buildDBXAddress(5, 3, -1) fails on it and
    // returns "".
    if (m_level < 4)
        m_text = m_device;
    else
        m_text = QStringLiteral("%1#%2#%3").arg(m_device).arg(m_level).arg(m_interface);
    m_valid = true;
}
