// Our YMODEM sender against lrzsz `rb` on a socat pty pair, and the send procedure's retries.
#include "LinkFixture.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "platform/base/AppError.h"
#include "platform/serial/YmodemSender.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/SocatPty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

using namespace ModemProtocolUtility;

namespace {

constexpr int kPort = 5;

// A line whose far end is the test: what the sender writes is kept, and each answer is handed
// over at once with the device's signal, as a port tells of input.
class ScriptedDevice : public QIODevice
{
public:
    ScriptedDevice() { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return true; }
    void answer(const QByteArray &bytes)
    {
        m_incoming += bytes;
        emit readyRead();
    }
    QByteArray sent;

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, m_incoming.size());
        memcpy(data, m_incoming.constData(), size_t(n));
        m_incoming.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 len) override
    {
        sent.append(data, len);
        return len;
    }

private:
    QByteArray m_incoming;
};

// A modem control and manager with the transfer events going to the send procedure's status.
struct ModemLink
{
    ModemLink()
    {
        manager.setComm(&control);
        manager.setTransferEvent([this](qint32 s) {
            events << s;
            updateXferStatus(s);
        });
    }
    SerialControl control;
    ModemManager manager;
    QList<qint32> events;
};

} // namespace

class TstYmodem : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;

private slots:
    void initTestCase()
    {
        startLinkTests(m_home.path());
        if (!TestSupport::hasTool(QStringLiteral("socat")) || !TestSupport::hasTool(QStringLiteral("rb")))
            QSKIP("socat and lrzsz are needed (scripts/setup-deps installs them)");
    }
    void init()
    {
        resetLinkTest();
        setTransferBar(nullptr);
        state().xferProgressBar = nullptr;
    }

    void blocksHaveTheirFraming()
    {
        // The CRC of the check string "123456789" is 0x31C3 in this variant.
        QCOMPARE(YmodemSender::crc16("123456789", 9), quint16(0x31C3));
        const QByteArray b0 = YmodemSender::block(0,
                                                  QByteArray("a\0"
                                                             "5\0",
                                                             4),
                                                  '\0');
        QCOMPARE(b0.size(), 133);
        QCOMPARE(b0.left(3), QByteArray("\x01\x00\xff", 3));
        QCOMPARE(b0.mid(3 + 4, 124), QByteArray(124, '\0'));
        const QByteArray tail = YmodemSender::block(7, QByteArray(129, 'x'), char(0x1A));
        QCOMPARE(tail.size(), 1029);
        QCOMPARE(tail.left(3), QByteArray("\x02\x07\xf8", 3));
        QCOMPARE(tail.at(3 + 129), char(0x1A));
    }

    void filesArriveIntactAtRb_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 128, 129, 1024, 1025, 300000})
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size))) << size;
    }
    void filesArriveIntactAtRb()
    {
        QFETCH(int, size);
        TestSupport::SocatPty pty;
        QVERIFY(pty.isValid());
        mapPort(kPort, pty.a());
        const QString sendDir = m_home.file(QStringLiteral("send"));
        const QString recvDir = m_home.file(QStringLiteral("recv-%1").arg(size));
        QDir().mkpath(sendDir);
        QDir().mkpath(recvDir);
        const QString file = sendDir + QStringLiteral("/image.bin");
        // Every byte value, the protocol's own control bytes included.
        const QByteArray data = TestSupport::randomBytes(size, quint32(size) + 7);
        QVERIFY(TestSupport::writeFile(file, data));

        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        TestSupport::PtyTool rb(QStringLiteral("rb --ymodem"), pty.b(), recvDir);
        QVERIFY(rb.started());
        link.manager.resumeTransfer();
        link.manager.setXferProtocol(ModemManager::kProtocolYmodem);
        link.manager.setFileToUpload(file);
        // rb loses a block that reaches it before it has emptied its input, and asks again only
        // after 5 seconds (13 before the first data block), so a loaded machine adds those
        // seconds now and then: the wait ends when the sender has been silent for longer.
        waitWhileNews([&] { return !link.events.isEmpty() && link.events.last() != 4; },
                      [&] { return link.events.size(); }, 30000);
        QVERIFY2(!link.events.isEmpty() && link.events.last() == 0,
                 qPrintable(QString::number(link.events.value(link.events.size() - 1, 99))));
        // Only progress reports before the completion.
        QCOMPARE(link.events.count(0), 1);
        QCOMPARE(link.events.count(4), link.events.size() - 1);
        QCOMPARE(link.manager.getXFerStatus(), 0);
        QCOMPARE(link.manager.getXferFileSize(), size);
        QCOMPARE(link.manager.getXferTransferred(), size);
        QVERIFY2(rb.wait(30000) == 0, rb.errors().constData());
        QCOMPARE(TestSupport::readFile(recvDir + QStringLiteral("/image.bin")), data);
        QVERIFY(stopModem(link.manager));
    }

    void lostBlockZeroIsSentAgain()
    {
        // A receiver that empties its input after asking for a file can lose the header or the
        // closing block; the sender repeats them, so the batch still ends with the receiver's
        // answer.
        const QString file = m_home.file(QStringLiteral("small.bin"));
        QVERIFY(TestSupport::writeFile(file, QByteArray(10, 'q')));
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        ::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK);
        mapPort(kPort, pty.slavePath());
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        QByteArray rx;
        int stage = 0;
        int headers = 0;
        int closings = 0;
        auto reply = [&](const QByteArray &bytes) {
            QCOMPARE(::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())), bytes.size());
        };
        QTimer peer;
        QObject::connect(&peer, &QTimer::timeout, [&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(pty.masterFd(), buf, sizeof buf)) > 0;)
                rx.append(buf, n);
            const qsizetype block = 133; // SOH blocks: the header, a short file, the closing block
            if (stage == 0) {
                reply("C");
                stage = 1;
            } else if (stage == 1 && rx.size() >= block) {
                QCOMPARE(rx.left(3), QByteArray("\x01\x00\xff", 3));
                rx.remove(0, block);
                // The first header is lost; the second one is answered.
                if (++headers == 2) {
                    reply("\x06"
                          "C");
                    stage = 2;
                }
            } else if (stage == 2 && rx.size() >= block) {
                QCOMPARE(rx.left(3), QByteArray("\x01\x01\xfe", 3));
                rx.remove(0, block);
                reply("\x06");
                stage = 3;
            } else if (stage == 3 && !rx.isEmpty()) {
                QCOMPARE(rx.at(0), '\x04');
                rx.remove(0, 1);
                reply("\x06"
                      "C");
                stage = 4;
            } else if (stage == 4 && rx.size() >= block) {
                QCOMPARE(rx.left(3 + 128), QByteArray("\x01\x00\xff", 3) + QByteArray(128, '\0'));
                rx.remove(0, block);
                // The first closing block is lost; the second one is answered.
                if (++closings == 2) {
                    reply("\x06");
                    stage = 5;
                }
            }
        });
        peer.start(20);
        link.manager.resumeTransfer();
        link.manager.setXferProtocol(ModemManager::kProtocolYmodem);
        link.manager.setFileToUpload(file);
        QTRY_VERIFY_WITH_TIMEOUT(!link.events.isEmpty() && link.events.last() != 4, 20000);
        QCOMPARE(link.events.last(), 0);
        QCOMPARE(stage, 5);
        QCOMPARE(headers, 2);
        QCOMPARE(closings, 2);
        peer.stop();
        QVERIFY(stopModem(link.manager));
    }

    void sendProcedureShowsProgressAndSucceeds()
    {
        // The procedure's 20 seconds without progress in full: they outlast rb's own wait
        // before it asks again for a block it lost.
        const ClockScale realTime(1.0);
        TestSupport::SocatPty pty;
        QVERIFY(pty.isValid());
        mapPort(kPort, pty.a());
        const QString recvDir = m_home.file(QStringLiteral("recv-proc"));
        QDir().mkpath(recvDir);
        const QString file = m_home.file(QStringLiteral("kzweb_only.gz"));
        const QByteArray data = TestSupport::randomBytes(5000, 3);
        QVERIFY(TestSupport::writeFile(file, data));
        RecordingProgress bar;
        setTransferBar(&bar);
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        TestSupport::PtyTool rb(QStringLiteral("rb --ymodem"), pty.b(), recvDir);
        QVERIFY(sendFileYmodem(link.manager, file));
        setTransferBar(nullptr);
        QVERIFY(!bar.visible);
        QVERIFY(bar.updates >= 1);
        QCOMPARE(bar.maximum, 5000.0);
        QVERIFY(rb.wait(30000) == 0);
        QCOMPARE(TestSupport::readFile(recvDir + QStringLiteral("/kzweb_only.gz")), data);
        stopModem(link.manager);
    }

    // What rb does now and then on a loaded machine, here on cue: a data block that reached it
    // before it emptied its input is lost, and it asks for the block again only after 5 seconds
    // of silence. The send procedure waits that out and completes.
    void sendProcedureOutlastsAReceiverAskingAgainLate()
    {
        const ClockScale realTime(1.0);
        const QString file = m_home.file(QStringLiteral("late.bin"));
        const QByteArray data = TestSupport::randomBytes(2000, 9);
        QVERIFY(TestSupport::writeFile(file, data));
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        mapPort(kPort, pty.slavePath());
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        auto reply = [&](const QByteArray &bytes) {
            QCOMPARE(::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())), bytes.size());
        };
        bool asked = false;
        QTimer askAgain;
        askAgain.setSingleShot(true);
        QObject::connect(&askAgain, &QTimer::timeout, [&] {
            asked = true;
            reply("\x15");
        });
        QByteArray rx;
        int stage = 0;
        QSocketNotifier input(pty.masterFd(), QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(pty.masterFd(), buf, sizeof buf)) > 0;)
                rx.append(buf, n);
            const qsizetype header = 133, block = 1029; // the file's 2000 bytes in two STX blocks
            for (bool more = true; more;) {
                if (stage == 0 && rx.size() >= header) {
                    QCOMPARE(rx.left(3), QByteArray("\x01\x00\xff", 3));
                    rx.remove(0, header);
                    reply("\x06"
                          "C");
                } else if (stage == 1 && rx.size() >= block) {
                    QCOMPARE(rx.left(3), QByteArray("\x02\x01\xfe", 3));
                    rx.remove(0, block);
                    reply("\x06");
                } else if (stage == 2 && rx.size() >= block) {
                    // Lost: nothing is answered until the receiver's own wait is over.
                    QCOMPARE(rx.left(3), QByteArray("\x02\x02\xfd", 3));
                    rx.remove(0, block);
                    askAgain.start(5000);
                } else if (stage == 3 && rx.size() >= block) {
                    // Sent again for the receiver's request, after its wait.
                    QVERIFY(asked);
                    QCOMPARE(rx.left(3 + 976), QByteArray("\x02\x02\xfd", 3) + data.mid(1024));
                    rx.remove(0, block);
                    reply("\x06");
                } else if (stage == 4 && !rx.isEmpty()) {
                    QCOMPARE(rx.at(0), '\x04');
                    rx.remove(0, 1);
                    reply("\x06"
                          "C");
                } else if (stage == 5 && rx.size() >= header) {
                    QCOMPARE(rx.left(3 + 128), QByteArray("\x01\x00\xff", 3) + QByteArray(128, '\0'));
                    rx.remove(0, header);
                    reply("\x06");
                } else {
                    more = false;
                    continue;
                }
                ++stage;
            }
        });
        reply("C"); // waiting in the port when the send begins
        QVERIFY(sendFileYmodem(link.manager, file));
        QCOMPARE(stage, 6);
        QVERIFY(!link.events.contains(-1));
        stopModem(link.manager);
    }

    void sendProcedureFailures_data()
    {
        QTest::addColumn<QByteArray>("peerReply");
        QTest::addColumn<bool>("cancelFirst");
        // A receiver that cancels every start: three attempts, no waits for silence.
        QTest::newRow("receiver cancels") << QByteArray("C\x18\x18", 3) << false;
        // Nobody asks for the file: three attempts of 20 seconds.
        QTest::newRow("silent receiver") << QByteArray() << false;
        QTest::newRow("user cancel") << QByteArray() << true;
    }
    void sendProcedureFailures()
    {
        QFETCH(QByteArray, peerReply);
        QFETCH(bool, cancelFirst);
        const QString file = m_home.file(QStringLiteral("f.bin"));
        QVERIFY(TestSupport::writeFile(file, QByteArray(3000, 'z')));
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        ::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK);
        mapPort(kPort, pty.slavePath());
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        // The receiver's side: records what it gets and answers every start the same way.
        QByteArray received;
        QTimer peer;
        QObject::connect(&peer, &QTimer::timeout, [&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(pty.masterFd(), buf, sizeof buf)) > 0;)
                received.append(buf, n);
            if (!peerReply.isEmpty())
                QVERIFY(::write(pty.masterFd(), peerReply.constData(), size_t(peerReply.size())) ==
                        peerReply.size());
        });
        peer.start(300);
        gCancelTransfer = cancelFirst;
        QVERIFY(!sendFileYmodem(link.manager, file));
        gCancelTransfer = false;
        if (cancelFirst) {
            QVERIFY(!link.manager.isConnected());
            return;
        }
        if (peerReply.isEmpty()) {
            // Each new attempt first cancels the transfer that is still waiting.
            QCOMPARE(link.events, (QList<qint32>{-1, -1}));
            QTRY_COMPARE_WITH_TIMEOUT(received.count('\x18'), 16, 5000);
        } else {
            QCOMPARE(link.events, (QList<qint32>{-1, -1, -1}));
            QTRY_COMPARE_WITH_TIMEOUT(received.count("f.bin"), 3, 5000);
        }
        peer.stop();
        stopModem(link.manager);
    }

    void missingFileRaises()
    {
        TestSupport::PtyPair pty;
        mapPort(kPort, pty.slavePath());
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        try {
            sendFileYmodem(link.manager, m_home.file(QStringLiteral("nothing.bin")));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), AppError::Configurator);
        }
        stopModem(link.manager);
    }

    // The report lets the events through (the send procedure's status does, once per report), so
    // the port can tell of new input inside it. Here the receiver's request for the first data
    // block follows the header's acknowledgement a moment later and is told of inside the
    // report of that acknowledgement: a pass begun there would take the request while the
    // header still waits for its answer and drop it, and the send would then wait for a request
    // that never comes. The request is answered once the report is over.
    void aPassNeverStartsInsideAnother()
    {
        const QString file = m_home.file(QStringLiteral("nested.bin"));
        const QByteArray data = TestSupport::randomBytes(100, 5);
        QVERIFY(TestSupport::writeFile(file, data));
        ModemLink link;
        ScriptedDevice *device = nullptr;
        link.control.setOpener([&device](int, QString &) {
            auto d = std::make_unique<ScriptedDevice>();
            device = d.get();
            return d;
        });
        QVERIFY(startupmodem(link.manager, kPort));
        QVERIFY(device);
        bool requestedInReport = false;
        link.manager.setTransferEvent([&](qint32 status) {
            link.events << status;
            if (status == 4 && !requestedInReport) {
                requestedInReport = true;
                device->answer("C");
            }
            updateXferStatus(status);
        });
        link.manager.resumeTransfer();
        link.manager.setXferProtocol(ModemManager::kProtocolYmodem);
        link.manager.setFileToUpload(file);
        const qsizetype block = 133;
        device->answer("C");
        QCOMPARE(device->sent.size(), block);
        QCOMPARE(device->sent.left(3), QByteArray("\x01\x00\xff", 3));
        device->sent.clear();
        // The header's acknowledgement alone; the request comes inside its report.
        device->answer("\x06");
        QVERIFY(requestedInReport);
        QCOMPARE(device->sent.size(), block);
        QCOMPARE(device->sent.left(3), QByteArray("\x01\x01\xfe", 3));
        QCOMPARE(device->sent.mid(3, data.size()), data);
        device->sent.clear();
        device->answer("\x06");
        QCOMPARE(device->sent, QByteArray("\x04"));
        device->sent.clear();
        device->answer("\x06"
                       "C");
        QCOMPARE(device->sent.left(3), QByteArray("\x01\x00\xff", 3));
        device->answer("\x06");
        QCOMPARE(link.events, (QList<qint32>{4, 4, 0}));
        QVERIFY(stopModem(link.manager));
    }

    // A port closed under a send (not through a cancel, which ends it first) fails the send at
    // once, not when the receiver's first request is given up a minute later. So does a port
    // closed and opened again at once (the link's open does that to an open port): the send
    // watched the port that was closed, and the reopened one starts with nothing of it.
    void aPortClosedUnderTheSendFailsIt_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("closed") << false;
        QTest::newRow("closed and opened again") << true;
    }
    void aPortClosedUnderTheSendFailsIt()
    {
        QFETCH(bool, reopen);
        const QString file = m_home.file(QStringLiteral("closed.bin"));
        QVERIFY(TestSupport::writeFile(file, QByteArray(10, 'q')));
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        mapPort(kPort, pty.slavePath());
        ModemLink link;
        QVERIFY(startupmodem(link.manager, kPort));
        link.manager.resumeTransfer();
        link.manager.setXferProtocol(ModemManager::kProtocolYmodem);
        link.manager.setFileToUpload(file);
        QCoreApplication::processEvents();
        QVERIFY(link.events.isEmpty());
        if (reopen)
            QVERIFY(link.manager.openPort(kPort));
        else
            link.control.setPortOpen(false);
        QTRY_VERIFY_WITH_TIMEOUT(!link.events.isEmpty(), 10000);
        QCOMPARE(link.events, QList<qint32>{-1});
    }
};

QTEST_MAIN(TstYmodem)
#include "tst_ymodem.moc"
