/*
 * Splits a stored actuator string into address, level, interface, pushbutton code, three groups
 * and dimmer, kept in members for the getters. setDispCmd runs the steps in a fixed order because
 * each one reads the results of those before it. The level picks the pushbutton position, and the
 * level and pushbutton together fix where the groups start.
 */
#include "configurator/core/DispCmdParser.h"

#include "configurator/core/Log.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <QStringList>

namespace {

// Characters counted from 1, as the string's layout is described; out of range gives "".
QString midAt(const QString &s, qsizetype position, qsizetype length = -1)
{
    if (position < 1 || position > s.size())
        return QString();
    return s.mid(position - 1, length);
}

// Pads 0 to 9 to two digits; any other value, negatives included, stays as it is.
QString twoDigits(qint16 n)
{
    return (n >= 0 && n < 10 ? QStringLiteral("0") : QString()) + QString::number(n);
}

// A failed log write must not turn a quiet reading fault into an error of the caller.
void logQuietly(const QString &text)
{
    try {
        writeLog(text);
    } catch (const AppError &) {
    }
}

} // namespace

QString DispCmdParser::setDispCmd(const QString &cmd)
{
    m_cmd = cmd;
    if (!parseAddress())
        logQuietly(QStringLiteral("[DispCmdParser][parseAddress] error during address parsing; cmd = ") +
                   cmd);
    if (!parsePUL())
        logQuietly(QStringLiteral("[DispCmdParser][parsePUL] error during PUL parsing; cmd = ") + cmd);
    parseGroups(); // a fault here is not logged
    parseDimmer();
    return m_cmd;
}

bool DispCmdParser::parseAddress()
{
    m_a = midAt(m_cmd, 1, 1);
    m_pl = midAt(m_cmd, 2, 1);
    const QString levelChar = midAt(m_cmd, 4, 1);
    m_level =
        (!levelChar.isEmpty() && levelChar.at(0) >= QLatin1Char('0') && levelChar.at(0) <= QLatin1Char('9'))
            ? qint16(levelChar.at(0).digitValue())
            : qint16(3);
    // Below level 4 the address is just the first two characters.
    if (m_level != 4) {
        m_interface = -1;
        m_address = m_cmd.left(2);
        return true;
    }
    const qsizetype star = m_cmd.indexOf(QLatin1Char('*'));
    // In "21#4#05*0**5,0" the first "*" is at index 7, so the interface text is mid(5, 2) = "05"
    // and the address becomes "21#4#5".
    if (star < 5) // no "*", or one before the interface field
        return false;
    const auto iface = VbNumber::tryCInt(m_cmd.mid(5, star - 5));
    if (!iface)
        return false;
    m_interface = *iface;
    m_address = m_cmd.left(2) + QStringLiteral("#4#") + QString::number(m_interface);
    return true;
}

bool DispCmdParser::parsePUL()
{
    m_pul = 0;
    // Positions count from 1. In "21#3*15*3,1" characters 6 and 7 are "15"; in "21#4#05*15..." the
    // code sits at 9 and 10.
    const qsizetype position = m_level < 4 ? 6 : 9;
    if (midAt(m_cmd, position, 2) == QLatin1String("15"))
        m_pul = 15;
    return true;
}

bool DispCmdParser::parseGroups()
{
    m_g1 = m_g2 = m_g3 = 0;
    // The groups run from start to just before the first ",". In "21#3*15*3,1" start is 7 + 2 = 9
    // and the text is "3". In "21#4#05*0**5,0" start is 10 + 1 = 11, and the text "*5" gives an
    // empty first piece and G2 = 5.
    const qsizetype start = (m_level <= 3 ? 7 : 10) + (m_pul == 15 ? 2 : 1);
    const qsizetype comma = m_cmd.indexOf(QLatin1Char(',')) + 1; // 1-based, 0 when none
    if (comma == 0 || comma < start)
        return false;
    const QString groups = midAt(m_cmd, start, comma - start);
    if (groups == QLatin1String("0"))
        return true;
    const QStringList pieces = groups.split(QLatin1Char('*'));
    qint16 *fields[] = {&m_g1, &m_g2, &m_g3};
    // An empty piece keeps its zero; a piece that does not convert stops the step, leaving the
    // fields before it already set.
    for (qsizetype i = 0; i < 3 && i < pieces.size(); ++i) {
        if (pieces.at(i).isEmpty())
            continue;
        const auto g = VbNumber::tryCInt(pieces.at(i));
        if (!g)
            return false;
        *fields[i] = *g;
    }
    return true;
}

void DispCmdParser::parseDimmer()
{
    // Anything but a final "1" reads as dimmer 0.
    m_dimmer = m_cmd.endsWith(QLatin1Char('1')) ? 1 : 0;
}

void DispCmdParser::setNewInterfaceAddress(qint16 interfaceAddress)
{
    const qsizetype star = m_cmd.indexOf(QLatin1Char('*'));
    if (star < 0)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"),
                       QStringLiteral("DispCmdParser::setNewInterfaceAddress"));
    m_interface = interfaceAddress;
    // For example "21#3*15*3,1" with interface 5 becomes "21#4#05*15*3,1".
    m_address = m_cmd.left(2) + QStringLiteral("#4#") + twoDigits(interfaceAddress);
    m_cmd = m_address + m_cmd.mid(star);
}
