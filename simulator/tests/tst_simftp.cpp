// The data connections of kv510-sim's FTP account, driven by a client of the test's own: the
// control connection a QTcpSocket, the data connection a plain socket, so that the test can ask
// its system how many bytes it still holds (SIOCOUTQNSD) and cut the connection with a reset.
#include "SimHarness.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A bare FTP client: one reply line per command, every wait bounded.
class Client
{
public:
    ~Client()
    {
        if (m_data >= 0)
            ::close(m_data);
    }

    bool login(int port)
    {
        m_control.connectToHost(QHostAddress::LocalHost, quint16(port));
        return m_control.waitForConnected(5000) && reply().startsWith("220") &&
               command("USER openconf").startsWith("331") && command("PASS 7qd51128kvn").startsWith("230") &&
               command("TYPE I").startsWith("200");
    }

    QByteArray command(const QByteArray &line, int ms = 5000)
    {
        m_control.write(line + "\r\n");
        m_control.waitForBytesWritten(ms);
        return reply(ms);
    }

    QByteArray reply(int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!m_control.canReadLine() && t.elapsed() < ms)
            m_control.waitForReadyRead(int(std::max<qint64>(1, ms - t.elapsed())));
        return m_control.canReadLine() ? m_control.readLine().trimmed() : QByteArray();
    }

    // PASV and a connection to the port it names; false when either fails.
    bool openData()
    {
        const QByteArray pasv = command("PASV");
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)"))
                .match(QString::fromLatin1(pasv));
        if (!pasv.startsWith("227") || !m.hasMatch())
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m.captured(5).toInt() * 256 + m.captured(6).toInt()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_data = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return m_data >= 0 && ::connect(m_data, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }

    // Hands every byte to the data connection, waiting (bounded) while the system takes no more.
    bool hand(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            pollfd p{m_data, POLLOUT, 0};
            if (::poll(&p, 1, 10000) != 1)
                return false;
            const ssize_t n = ::send(m_data, bytes.constData() + done, size_t(bytes.size() - done), MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            done += std::max<ssize_t>(n, 0);
        }
        return true;
    }

    // The bytes written to the data connection that have not left this machine.
    int unsent() const
    {
        int n = -1;
        return ::ioctl(m_data, SIOCOUTQNSD, &n) == 0 ? n : -1;
    }

    // The bytes written to the data connection that the peer has not acknowledged, sent or not.
    int unacknowledged() const
    {
        int n = -1;
        return ::ioctl(m_data, SIOCOUTQ, &n) == 0 ? n : -1;
    }

    // The end of the data: FIN, or a reset (linger 0) that throws away what was not sent.
    void closeData(bool reset)
    {
        if (reset) {
            const linger l{1, 0};
            ::setsockopt(m_data, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(m_data);
        m_data = -1;
    }

    void closeControl()
    {
        m_control.abort();
    }

private:
    QTcpSocket m_control;
    int m_data = -1;
};

// The simulator's FTP event for the file, or an empty object.
QJsonObject ftpEvent(const SimProcess &sim, const QString &event, const QString &name)
{
    for (const QJsonObject &o : sim.log())
        if (o.value(QStringLiteral("face")) == QLatin1String("ftp") && o.value(QStringLiteral("event")) == event &&
            o.value(QStringLiteral("name")) == name)
            return o;
    return {};
}

} // namespace

class TestSimFtp : public QObject
{
    Q_OBJECT
private slots:
    // A put at --ftp-rate R lasts about its size over R however fast the client hands the bytes
    // over, and the file is stored whole once its data connection ends normally.
    void putLastsAsLongAsItsSize_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bytes");
        QTest::newRow("a new project's archive at 3000 B/s") << 3000 << 7 * 1024;
        QTest::newRow("40 KB at 20000 B/s") << 20000 << 40 * 1024;
    }
    void putLastsAsLongAsItsSize()
    {
        QFETCH(int, rate);
        QFETCH(int, bytes);
        SimProcess sim({QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(rate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        Client c;
        QVERIFY(c.login(sim.ftpPort()));
        QVERIFY(c.openData());
        const QByteArray file = TestSupport::randomBytes(bytes, 41);
        QElapsedTimer t;
        t.start();
        const QByteArray opened = c.command("STOR conf.zip");
        QVERIFY2(opened.startsWith("125") || opened.startsWith("150"), opened.constData());
        QVERIFY(c.hand(file));
        c.closeData(false);
        const qint64 bound = qint64(bytes) * 1000 / rate;
        const QByteArray done = c.reply(int(3 * bound + 10000));
        const qint64 took = t.elapsed();
        QVERIFY2(done.startsWith("226"), done.constData());
        // Generous below the nominal time; no bound above: a busy machine only makes it longer.
        QVERIFY2(took >= bound * 8 / 10, qPrintable(QStringLiteral("%1 ms, nominal %2 ms").arg(took).arg(bound)));
        qInfo("%d bytes at %d B/s: %lld ms from STOR to the 226 reply (nominal %lld ms)", bytes, rate, took, bound);
        QCOMPARE(TestSupport::readFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip"))), file);
        QTRY_VERIFY_WITH_TIMEOUT(!ftpEvent(sim, QStringLiteral("stored"), QStringLiteral("conf.zip")).isEmpty(), 5000);
    }

    // A get at --ftp-rate R also lasts about its size over R.
    void getLastsAsLongAsItsSize()
    {
        const int rate = 3000;
        const int bytes = 6 * 1024;
        SimProcess sim({QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(rate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QByteArray file = TestSupport::randomBytes(bytes, 42);
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), file));
        Client c;
        QVERIFY(c.login(sim.ftpPort()));
        QVERIFY(c.openData());
        QElapsedTimer t;
        t.start();
        const QByteArray opened = c.command("RETR conf.zip");
        QVERIFY2(opened.startsWith("125") || opened.startsWith("150"), opened.constData());
        const QByteArray done = c.reply(3 * bytes * 1000 / rate + 10000);
        const qint64 took = t.elapsed();
        QVERIFY2(done.startsWith("226"), done.constData());
        const qint64 bound = qint64(bytes) * 1000 / rate;
        QVERIFY2(took >= bound * 8 / 10, qPrintable(QStringLiteral("%1 ms, nominal %2 ms").arg(took).arg(bound)));
    }

    // The controller's window follows its slow reader: a client that hands over a file of tens
    // of kilobytes at once still holds most of it. A reset of the data connection is an abort,
    // never the end of the file, even when every byte had arrived: the put is incomplete, the
    // previous file stays. So is a put whose control connection was cut first.
    void cutPutIsNeverStored_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("controlFirst");
        QTest::newRow("reset, most of the file still on the client") << 26 * 1024 << false;
        QTest::newRow("reset once every byte had left the client") << 2000 << false;
        QTest::newRow("control cut, then reset") << 26 * 1024 << true;
    }
    void cutPutIsNeverStored()
    {
        QFETCH(int, bytes);
        QFETCH(bool, controlFirst);
        SimProcess sim({QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QStringLiteral("3000")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString stored = QDir(sim.home()).filePath(QStringLiteral("conf.zip"));
        const QByteArray previous = "the previous configuration";
        QVERIFY(TestSupport::writeFile(stored, previous));
        const QString part = QDir(sim.home()).filePath(QStringLiteral(".conf.zip.part"));
        Client c;
        QVERIFY(c.login(sim.ftpPort()));
        QVERIFY(c.openData());
        const QByteArray opened = c.command("STOR conf.zip");
        QVERIFY2(opened.startsWith("125") || opened.startsWith("150"), opened.constData());
        QVERIFY(c.hand(TestSupport::randomBytes(bytes, 43)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 5000);
        // Once everything sent was acknowledged, what is left here is what the window refused.
        QTRY_COMPARE_WITH_TIMEOUT(c.unacknowledged(), c.unsent(), 5000);
        const int unsent = c.unsent();
        const qint64 read = QFileInfo(part).size();
        if (bytes > 16 * 1024)
            QVERIFY2(unsent > bytes / 2, qPrintable(QStringLiteral("%1 bytes unsent, %2 read").arg(unsent).arg(read)));
        else
            QCOMPARE(unsent, 0);
        if (controlFirst)
            c.closeControl();
        c.closeData(true);
        if (!controlFirst) {
            const QByteArray done = c.reply(20000);
            QVERIFY2(done.startsWith("426"), done.constData());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ftpEvent(sim, QStringLiteral("incomplete"), QStringLiteral("conf.zip")).isEmpty(),
                                 20000);
        const qint64 arrived =
            qint64(ftpEvent(sim, QStringLiteral("incomplete"), QStringLiteral("conf.zip")).value("bytes").toDouble());
        QVERIFY2(arrived > 0 && arrived <= bytes, qPrintable(QString::number(arrived)));
        // Every byte had reached the controller before the reset: still not the file's end.
        if (!controlFirst && bytes <= 16 * 1024)
            QCOMPARE(arrived, qint64(bytes));
        QVERIFY(ftpEvent(sim, QStringLiteral("stored"), QStringLiteral("conf.zip")).isEmpty());
        QCOMPARE(TestSupport::readFile(stored), previous);
        QVERIFY(!QFile::exists(part));
    }
};

QTEST_GUILESS_MAIN(TestSimFtp)
#include "tst_simftp.moc"
