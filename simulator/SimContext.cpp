/*
 * Records each frame and event the simulated faces handle as one compact JSON line, stamped with
 * milliseconds since construction. It also holds the state those faces share: the received-frame
 * count behind the silent-at fault, the storage folder, and the controller clock. received, noted,
 * dropped, sent and event each build an object and hand it to writeLine, which writes nothing
 * until openLog succeeds, so counting and silence still work without a log. The clock is kept as
 * an offset from the host clock, so deviceTime keeps running after it is set. Two free helpers
 * compute a POSIX cksum and the serial XOR check digits.
 */
#include "simulator/SimContext.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <array>

SimContext::SimContext(const SimOptions &options)
    : m_options(options), m_start(QDateTime::currentMSecsSinceEpoch())
{
}

bool SimContext::openLog(const QString &path, QString *error)
{
    m_log.setFileName(path);
    // Append mode keeps the lines of earlier runs in the same file.
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = m_log.errorString();
        return false;
    }
    return true;
}

void SimContext::writeLine(QJsonObject object)
{
    if (!m_log.isOpen())
        return;
    // "t" goes in last, so it replaces any "t" key a caller put into the fields.
    object.insert(QStringLiteral("t"), QDateTime::currentMSecsSinceEpoch() - m_start);
    m_log.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    m_log.write("\n");
    // Flushing after every line lets a reader of the file see each frame as soon as it happens.
    m_log.flush();
}

bool SimContext::received(const char *face, const QByteArray &frame)
{
    ++m_framesIn;
    writeLine({{QStringLiteral("face"), QLatin1String(face)},
               {QStringLiteral("dir"), QStringLiteral("in")},
               {QStringLiteral("n"), m_framesIn},
               {QStringLiteral("data"), QString::fromLatin1(frame)}});
    // Silence starts at the frame whose count reaches silentAt and never ends: with silentAt 3,
    // frames 1 and 2 return true, frame 3 logs the "silent" event and returns false, and so does
    // every later frame. silentAt 0 never triggers.
    if (!m_silent && m_options.silentAt > 0 && m_framesIn >= m_options.silentAt) {
        m_silent = true;
        event("sim", QStringLiteral("silent"), {{QStringLiteral("from_frame"), m_framesIn}});
    }
    return !m_silent;
}

void SimContext::noted(const char *face, const QByteArray &bytes, const QJsonObject &fields)
{
    // Unlike received, this never counts the input, so it cannot bring on silence. The face, dir
    // and data keys overwrite keys of the same name in `fields`.
    QJsonObject o = fields;
    o.insert(QStringLiteral("face"), QLatin1String(face));
    o.insert(QStringLiteral("dir"), QStringLiteral("in"));
    o.insert(QStringLiteral("data"), QString::fromLatin1(bytes));
    writeLine(o);
}

void SimContext::dropped(const char *face, const QByteArray &bytes)
{
    // Empty input writes no line.
    if (!bytes.isEmpty())
        noted(face, bytes, {{QStringLiteral("dropped"), true}});
}

void SimContext::sent(const char *face, const QByteArray &frame)
{
    writeLine({{QStringLiteral("face"), QLatin1String(face)},
               {QStringLiteral("dir"), QStringLiteral("out")},
               {QStringLiteral("data"), QString::fromLatin1(frame)}});
}

void SimContext::event(const char *face, const QString &name, const QJsonObject &fields)
{
    QJsonObject o = fields;
    o.insert(QStringLiteral("face"), QLatin1String(face));
    o.insert(QStringLiteral("event"), name);
    writeLine(o);
}

QString SimContext::storagePath(const QString &name) const
{
    // Refusing separators, a leading dot (which also covers "." and "..") and NUL keeps the result
    // a direct child of the home folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    return QDir(m_home).filePath(name);
}

void SimContext::setDeviceTime(const QDateTime &t)
{
    // The offset may be negative. A later deviceTime adds it to the current host time.
    m_clockOffsetMs = QDateTime::currentDateTime().msecsTo(t);
}

bool SimContext::setClockFields(const char *face, const QList<QByteArray> &f)
{
    // Field i must have width 2, except the zone (index 3), which has width 3, and the year (index
    // 7), which has width 4. A field of the wrong width is refused even when its number is valid.
    if (f.size() != 8)
        return false;
    QList<int> v;
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        v.append(f[i].toInt(&ok));
        if (!ok || f[i].size() != (i == 3 ? 3 : i == 7 ? 4 : 2))
            return false;
    }
    const QDate date(v[7], v[6], v[5]);
    const QTime time(v[0], v[1], v[2]);
    const bool zoneOk = (v[3] >= 0 && v[3] <= 12) || (v[3] >= 101 && v[3] <= 112);
    // Qt numbers days 1 (Monday) to 7 (Sunday). Taking them modulo 7 makes Sunday 0, which is the
    // weekday field's own numbering.
    if (!date.isValid() || !time.isValid() || !zoneOk || v[4] != date.dayOfWeek() % 7)
        return false;
    // The zone is only checked and logged. The clock takes the local date and time as given.
    setDeviceTime(QDateTime(date, time));
    event(face, QStringLiteral("clock-set"),
          {{QStringLiteral("time"), QDateTime(date, time).toString(Qt::ISODate)},
           {QStringLiteral("zone"), v[3]}});
    return true;
}

QDateTime SimContext::deviceTime() const
{
    return QDateTime::currentDateTime().addMSecs(m_clockOffsetMs);
}

// MSB-first CRC-32 with polynomial 0x04C11DB7 and an initial value of 0. After the data, the
// length is fed low byte first, using only as many bytes as it needs, and the result is inverted.
// For empty data no byte is fed, so the result is 0xFFFFFFFF.
quint32 posixCksum(const QByteArray &data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i << 24;
            for (int k = 0; k < 8; ++k)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0;
    const auto feed = [&](quint8 b) { crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF]; };
    for (const char c : data)
        feed(quint8(c));
    for (quint64 n = quint64(data.size()); n != 0; n >>= 8)
        feed(quint8(n & 0xFF));
    return ~crc;
}

QByteArray checkDigits(const QByteArray &payload)
{
    quint8 x = 0;
    for (const char c : payload)
        x ^= quint8(c);
    // number() gives a single digit below 16, so padding is needed: x = 0x0A gives "a", then "A",
    // then "0A".
    return QByteArray::number(x, 16).toUpper().rightJustified(2, '0');
}
