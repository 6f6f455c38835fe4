/*
 * Qt tests for EthernetManager against an OpenPeer on loopback. Before each test, init() builds a
 * fresh Link, connects it and consumes the greeting, and cleanup() destroys it. The tests cover
 * readData's modes, how a time-out, gCancelTransfer, resetBuffer and an over-long reception treat
 * the receive buffer, reconnecting and closing, a failed connect, and a manager with no control or
 * with one that was destroyed. Clock runs at 0.05, so the nominal read limits here are short in
 * real time.
 */
#include "LinkTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/LinkUtils.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/net/TcpControl.h"
#include "platform/testsupport/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// A manager bound to its control and connected to a peer of its own, greeting consumed.
struct Link
{
    // Members are destroyed in reverse order: the manager first, then its control, and the peer
    // last.
    OpenPeer peer;
    TcpControl control;
    EthernetManager manager;

    bool start()
    {
        if (!peer.listen())
            return false;
        manager.setComm(&control);
        manager.setHostIPAddress(QStringLiteral("127.0.0.1"));
        manager.setHostPort(peer.port());
        // 30 is readData's nominal limit, scaled by Clock. The peer's default greeting "*#*1##"
        // must arrive within it, or start() fails.
        return manager.Connect() && manager.readData(0, 30) == QLatin1String("*#*1##");
    }
};

// Sends bytes without a frame end and waits until the manager has taken them.
bool sendAndSettle(OpenPeer &peer, TcpControl &control, const QByteArray &bytes)
{
    // The spy is created before sending so that no dataArrival can be missed. The wait ends at the
    // first arrival, or fails after 10000.
    QSignalSpy arrivals(&control, &TcpControl::dataArrival);
    peer.sendToAll(bytes);
    return Clock::waitFor(10000, [&] { return !arrivals.isEmpty(); });
}
} // namespace

class TestEthernetManager : public QObject
{
    Q_OBJECT
private slots:
    // At 0.05, a nominal 30 s read lasts 1.5 s of real time.
    void initTestCase() { Clock::setScale(0.05); }
    // Every test starts with a manager connected to a scripted peer of its own.
    void init()
    {
        // cancelKeepsTheBuffer sets the flag, so it is cleared before and after every test to keep
        // tests apart.
        gCancelTransfer = false;
        m_link = std::make_unique<Link>();
        QVERIFY(m_link->start());
    }

    void cleanup()
    {
        gCancelTransfer = false;
        m_link.reset();
    }

    void readsFramesAndPairs_data()
    {
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // Mode 0 returns the first frame, mode 1 returns an answer together with its ack frame (or
        // a lone refusal), and mode 2 returns the whole buffer.
        QTest::newRow("one frame") << QByteArray("*#13**15*4##") << 0 << QStringLiteral("*#13**15*4##");
        QTest::newRow("two frames, mode 0 keeps the first")
            << QByteArray("*#13**15*4##*#*1##") << 0 << QStringLiteral("*#13**15*4##");
        QTest::newRow("refusal, mode 0") << QByteArray("*#*0##") << 0 << QStringLiteral("*#*0##");
        QTest::newRow("answer and ack")
            << QByteArray("*#13**16*2*1*5##*#*1##") << 1 << QStringLiteral("*#13**16*2*1*5##*#*1##");
        QTest::newRow("answer, ack and a trailing refusal")
            << QByteArray("*#13**16*2*1*5##*#*1##*#*0##") << 1 << QStringLiteral("*#13**16*2*1*5##*#*1##");
        QTest::newRow("lone refusal ends a pair") << QByteArray("*#*0##") << 1 << QStringLiteral("*#*0##");
        QTest::newRow("three frames, whole buffer")
            << QByteArray("*#13**16*2##*#*1##*#*1##") << 2 << QStringLiteral("*#13**16*2##*#*1##*#*1##");
        // Bytes above 0x7F must come through as Latin-1 characters unchanged.
        QTest::newRow("8-bit bytes pass")
            << QByteArray("*#\xe9\x01##") << 0 << QString::fromLatin1("*#\xe9\x01##");
    }

    void readsFramesAndPairs()
    {
        QFETCH(QByteArray, incoming);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        peer.sendToAll(incoming);
        QCOMPARE(link.manager.readData(qint16(mode), 30), expected);
        // Whatever followed the result was dropped with it.
        QCOMPARE(link.manager.readData(0, 1), QString());
    }

    void pairWaitsForTheSecondFrame()
    {
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        peer.sendToAll("*#13**16*2*1*5##");
        // The ack arrives 3000 nominal ms later (150 ms real), so the mode 1 read must keep
        // waiting after the first frame.
        QTimer::singleShot(Clock::scaled(3000), [&] { peer.sendToAll("*#*1##"); });
        QCOMPARE(link.manager.readData(1, 30), QStringLiteral("*#13**16*2*1*5##*#*1##"));
    }

    void timeOutEmptiesTheBuffer()
    {
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        // A partial frame is received and the read times out empty; the following "##" then comes
        // back alone, which shows the time-out discarded the partial frame.
        QVERIFY(sendAndSettle(peer, link.control, "*#13**16*2*1*5"));
        QCOMPARE(link.manager.readData(0, 1), QString());
        peer.sendToAll("##");
        QCOMPARE(link.manager.readData(0, 1), QStringLiteral("##"));
    }

    void cancelKeepsTheBuffer()
    {
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        QVERIFY(sendAndSettle(peer, link.control, "*#13**15*"));
        // The zero-delay timer can only fire inside readData, which therefore has to run the event
        // loop while it waits.
        QTimer::singleShot(0, [] { gCancelTransfer = true; });
        // A limit the test would never outlive: only the cancel can end this read.
        QCOMPARE(link.manager.readData(0, 36000), QString());
        gCancelTransfer = false;
        peer.sendToAll("4##");
        // After the cancel the partial frame is still buffered, so "4##" completes it; the
        // resetBuffer case below shows the opposite.
        QCOMPARE(link.manager.readData(0, 30), QStringLiteral("*#13**15*4##"));

        QVERIFY(sendAndSettle(peer, link.control, "*#13**15*"));
        link.manager.resetBuffer();
        peer.sendToAll("4##");
        QCOMPARE(link.manager.readData(0, 30), QStringLiteral("4##"));
    }

    // A peer that floods without ever ending a frame is refused at once, not at the time-out.
    void overLongReceptionIsRefused()
    {
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        // Four times kMaxBuffer bytes with no "##"; the read must end empty long before its 36000
        // limit.
        peer.sendToAll(QByteArray(EthernetManager::kMaxBuffer * 4, '7'));
        QCOMPARE(link.manager.readData(0, 36000), QString());
        peer.sendToAll("*#*1##");
        // The flood is gone from the buffer, so the next frame reads cleanly on its own.
        QCOMPARE(link.manager.readData(0, 30), QStringLiteral("*#*1##"));
    }

    void connectReconnectsAndStates()
    {
        Link &link = *m_link;
        OpenPeer &peer = link.peer;
        QVERIFY(link.manager.isConnected());
        // A connected manager counts as busy.
        QVERIFY(link.manager.isBusy());
        QVERIFY(isLinkBusy(nullptr, nullptr, &link.manager));
        // A second Connect on a connected manager opens a new connection: the peer counts 2 in
        // total, with only 1 still open.
        QVERIFY(link.manager.Connect());
        QVERIFY(Clock::waitFor(10000,
                               [&] { return peer.connectionCount() == 2 && peer.openConnections() == 1; }));
        QVERIFY(link.manager.Disconnect());
        QCOMPARE(link.manager.state(), EthernetManager::TcpState::Closed);
        QVERIFY(!link.manager.isBusy());
        // A second Disconnect still returns true.
        QVERIFY(link.manager.Disconnect());
        // Writing after the link is closed throws rather than failing quietly.
        QVERIFY_THROWS_EXCEPTION(AppError, link.manager.writeData(QStringLiteral("*99*0##")));
    }

    void failedConnectIsFalseAndBusyUntilClosed()
    {
        Link &link = *m_link;
        link.manager.setHostPort(closedPort());
        // A failed connect leaves the state at Error, which counts as busy until Disconnect resets
        // it to Closed.
        QVERIFY(!link.manager.Connect());
        QCOMPARE(link.manager.state(), EthernetManager::TcpState::Error);
        QVERIFY(link.manager.isBusy());
        QVERIFY(!link.manager.isConnected());
        QVERIFY(link.manager.Disconnect());
        QVERIFY(!link.manager.isBusy());

        // 70000 is above 65535, the largest TCP port, and Connect must refuse it.
        link.manager.setHostPort(70000);
        QVERIFY(!link.manager.Connect());
    }

    void unboundManagerIsIdle()
    {
        EthernetManager idle;
        QVERIFY(!idle.Connect());
        QVERIFY(!idle.isBusy());
        QVERIFY_THROWS_EXCEPTION(AppError, idle.writeData(QStringLiteral("x")));
        QCOMPARE(idle.readData(0, 1), QString());

        // A control destroyed before its manager leaves the manager idle, not dangling.
        auto control = std::make_unique<TcpControl>();
        EthernetManager manager;
        manager.setComm(control.get());
        // The control is destroyed while the manager still holds it; the manager must then act as
        // unbound.
        control.reset();
        QVERIFY(!manager.isBusy());
        QVERIFY(!manager.Connect());
    }

private:
    // Built in init() and reset in cleanup(), so no test sees another's peer or buffer.
    std::unique_ptr<Link> m_link;
};

QTEST_GUILESS_MAIN(TestEthernetManager)
#include "tst_ethernetmanager.moc"
