#pragma once

#include "SimHarness.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

// The wizard tests that cut an FTP put with Cancel: the simulator's FTP data runs at kFtpRate
// bytes per second, so a put of kPutBytes would last about eight seconds.
namespace SimPutCut {

inline constexpr qint64 kFtpRate = 256 * 1024;
inline constexpr qint64 kPutBytes = 2 * 1024 * 1024;
// The simulator reads its data connection in pieces of this size.
inline constexpr qint64 kReadPiece = 64 * 1024;

// The put of `name` was cut: the simulator reports it incomplete and keeps no part of it, and
// it took in no more than a second's worth of data after the press (`atPress` bytes had
// arrived then), so the transfer stopped within a second.
inline void checkPutCut(const SimProcess &sim, const QString &name, qint64 atPress)
{
    QVERIFY(atPress > 0);
    const auto incomplete = [&] {
        for (const QJsonObject &o : sim.log())
            if (o.value(QStringLiteral("face")) == QLatin1String("ftp") &&
                o.value(QStringLiteral("event")) == QLatin1String("incomplete") &&
                o.value(QStringLiteral("name")) == name)
                return o;
        return QJsonObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!incomplete().isEmpty(), 5000);
    const qint64 received = qint64(incomplete().value(QStringLiteral("bytes")).toDouble());
    QVERIFY2(received >= atPress && received <= atPress + kFtpRate + kReadPiece,
             qPrintable(QStringLiteral("%1 bytes at the press, %2 at the cut").arg(atPress).arg(received)));
    for (const QJsonObject &o : sim.log())
        QVERIFY(o.value(QStringLiteral("event")) != QLatin1String("stored"));
    QVERIFY(!QFile::exists(QDir(sim.home()).filePath(QLatin1Char('.') + name + QStringLiteral(".part"))));
}

} // namespace SimPutCut
