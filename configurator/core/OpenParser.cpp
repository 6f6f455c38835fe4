/*
 * Reads and writes bus frames made of "*"-separated fields closed by "##". parseOPENCmd and
 * buildOPENCmd both begin with reset, so the fields, the validity flag and the versions describe
 * only the last call. Getters such as getWHERE and isPointToPoint read those members. Frames
 * beginning with "*#" are taken as answers carrying a dimension and possibly a version. All other
 * frames are commands of WHO, WHAT and a WHERE with optional level and interface parts.
 */
#include "configurator/core/OpenParser.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/VersionCompare.h"
#include "platform/text/VbNumber.h"

#include <algorithm>

namespace {

const QString kAck = QStringLiteral("*#*1##");
const QString kNack = QStringLiteral("*#*0##");
const QString kEnd = QStringLiteral("##");

} // namespace

void OpenParser::reset()
{
    m_frame.clear();
    m_who = -1;
    m_what = -1;
    m_where.clear();
    m_dimension = -1;
    // 3 is the level that getWHERE treats as unstated.
    m_level = 3;
    m_interface = -1;
    m_valid = false;
    m_refuseLevel = false;
    m_hasInterface = false;
    m_fwVersion.clear();
    m_hwVersion.clear();
    m_picVersion.clear();
}

void OpenParser::parseOPENCmd(const QString &frame, bool refuseLevel)
{
    reset();
    m_frame = frame;
    m_refuseLevel = refuseLevel;
    m_valid = parse();
}

QString OpenParser::buildOPENCmd(qint16 who, qint16 what, const QString &where)
{
    reset();
    m_who = who;
    m_what = what;
    m_where = where;
    m_valid = build();
    if (!m_valid)
        m_frame.clear();
    return m_frame;
}

QStringList OpenParser::splitWhere(const QString &where)
{
    if (where.isEmpty())
        return {};
    // E.g. "21#4#2" gives "21", "4", "2", and "#5#2" gives "#5", "2".
    QStringList pieces = where.split(QLatin1Char('#'));
    if (pieces.first().isEmpty()) {
        // A WHERE that begins with "#" keeps it on its first piece: "#5" is one piece "#5".
        pieces.removeFirst();
        pieces.first().prepend(QLatin1Char('#'));
    }
    return pieces;
}

bool OpenParser::parse()
{
    if (m_frame.trimmed().isEmpty())
        return false;
    return m_frame.startsWith(QLatin1String("*#")) ? parseAnswer() : parseCommand();
}

bool OpenParser::parseAnswer()
{
    QString text = m_frame;
    if (text.endsWith(kAck))
        text.chop(kAck.size());
    if (text.endsWith(kNack))
        text.chop(kNack.size());
    if (text.endsWith(kEnd))
        text.chop(kEnd.size());

    // The six-character prefix is not checked; WHO is set to 13 for every answer.
    m_who = 13; // the answer prefix "*#13**" is taken as it is
    const qsizetype star = text.indexOf(QLatin1Char('*'), 6);
    if (star <= 6)
        return false; // no "*" after the prefix, or nothing before it
    // E.g. "*#13**16*1*2*3##": the "##" is chopped, the dimension is "16" from index 6 up to the
    // next "*", and the firmware version becomes "1.2.3".
    const auto dimension = VbNumber::tryCInt(text.mid(6, star - 6));
    if (!dimension)
        return false;
    m_dimension = *dimension;

    QString *version = nullptr;
    if (m_dimension == 16)
        version = &m_fwVersion;
    else if (m_dimension == 17)
        version = &m_hwVersion;
    else if (m_dimension == 20)
        version = &m_picVersion;
    if (version) {
        const QString digits = QString::number(m_dimension);
        // With the "*#13**" prefix, the first occurrence of a decimal 16, 17 or 20 is the one at
        // index 6, so the value fields start after it and its "*".
        const qsizetype at = text.indexOf(digits);
        if (at < 0)
            return false; // a dimension written otherwise ("&H10"): no value fields to find
        *version = text.mid(at + digits.size() + 1).replace(QLatin1Char('*'), QLatin1Char('.'));
    }
    return true;
}

bool OpenParser::parseCommand()
{
    if (!m_frame.startsWith(QLatin1Char('*')) || !m_frame.endsWith(kEnd) || m_frame.size() < 3)
        return false;
    // These are the fields between the leading "*" and the closing "##". Every field but the last
    // may hold at most one "#", and at least one field must be plain digits.
    const QStringList fields = m_frame.mid(1, m_frame.size() - 3).split(QLatin1Char('*'));
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        if (countSubstring(fields.at(i), QStringLiteral("#")) > 1)
            return false;
    }
    if (std::none_of(fields.begin(), fields.end(), isDigitsOnly))
        return false;

    // The first piece is the empty text before the leading "*", so WHO, WHAT and WHERE are pieces
    // 1, 2 and 3.
    const QStringList pieces = m_frame.left(m_frame.size() - 2).split(QLatin1Char('*'));
    if (pieces.size() > 1 && isDigitsOnly(pieces.at(1))) {
        const auto who = VbNumber::tryCInt(pieces.at(1));
        if (!who)
            return false;
        m_who = *who;
    }
    if (pieces.size() > 2 && isDigitsOnly(pieces.at(2))) {
        const auto what = VbNumber::tryCInt(pieces.at(2));
        if (!what)
            return false;
        m_what = *what;
    }
    if (pieces.size() > 3 && !pieces.at(3).isEmpty()) {
        const QStringList where = splitWhere(pieces.at(3));
        // E.g. "*1*1*21#4#2##" gives WHERE "21", level 4 and interface 2 when WHO and WHAT pass as
        // digits. With refuseLevel set, any non-empty level or interface part makes the frame
        // invalid.
        m_hasInterface = where.size() == 3;
        m_where = where.at(0);
        if (where.size() > 1 && !where.at(1).isEmpty()) {
            const auto level = VbNumber::tryCInt(where.at(1));
            if (m_refuseLevel || !level)
                return false;
            m_level = *level;
        }
        if (where.size() > 2 && !where.at(2).isEmpty()) {
            const auto iface = VbNumber::tryCInt(where.at(2));
            if (m_refuseLevel || !iface)
                return false;
            m_interface = *iface;
        }
    }
    return true;
}

bool OpenParser::build()
{
    if (!isDigit(QString::number(m_who)) || !isDigitsOnly(QString::number(m_what)))
        return false;
    const QStringList pieces = splitWhere(m_where);
    if (pieces.isEmpty())
        return false;
    m_hasInterface = pieces.size() == 3;
    m_where = pieces.at(0);
    // E.g. WHO 0 with WHERE "5" is sent as "05".
    if (m_who == 0 && m_where.size() == 1)
        m_where.prepend(QLatin1Char('0'));
    if (!isDigitsIgnoringHashes(m_where))
        return false;
    const QString level = pieces.value(1);
    if (!level.isEmpty()) {
        if (!isValidLevel(level))
            return false;
        m_level = VbNumber::tryCInt(level).value_or(m_level);
    }
    const QString iface = pieces.value(2);
    if (!iface.isEmpty()) {
        if (!isValidInterfaceAddress(iface))
            return false;
        m_interface = VbNumber::tryCInt(iface).value_or(m_interface);
    }
    if (m_hasInterface) {
        // Both parts are written: a frame with an empty level or interface part is refused
        // rather than sent as "21#3#-1".
        if (level.isEmpty() || iface.isEmpty())
            return false;
        // When every check passes, WHO 1, WHAT 1 and WHERE "21#4#2" build "*1*1*21#4#2##".
        m_frame = QStringLiteral("*%1*%2*%3#%4#%5##")
                      .arg(m_who)
                      .arg(m_what)
                      .arg(m_where)
                      .arg(m_level)
                      .arg(m_interface);
    } else {
        m_frame = QStringLiteral("*%1*%2*%3##").arg(m_who).arg(m_what).arg(m_where);
    }
    return true;
}

bool OpenParser::isPointToPoint() const
{
    if (!isDigitsOnly(m_where))
        return false;
    const auto v = VbNumber::tryCInt(m_where);
    // Only a plain number from 11 to 99 counts.
    return v && *v >= 11 && *v <= 99;
}

QString OpenParser::getWHERE(bool withLevel) const
{
    if (!withLevel || m_level == 3)
        return m_where;
    QString where = m_where + QLatin1Char('#') + QString::number(m_level);
    // E.g. WHERE "21", level 4 and interface 2 give "21#4#2"; with interface 0 or -1 the result is
    // "21#4".
    if (m_interface != -1 && m_interface != 0)
        where += QLatin1Char('#') + QString::number(m_interface);
    return where;
}
