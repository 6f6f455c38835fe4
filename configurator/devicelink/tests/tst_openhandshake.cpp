/*
 * Exercises the open-protocol login against a local scripted peer. Each test points an
 * EthernetManager over a TcpControl at an OpenPeer and runs connectAndAuthenticateEth through the
 * handshake helper. It then checks the Outcome, the frames the peer received, the status texts and
 * the log files. A table-driven test pins what calcAuthAnswer answers and how it trims the
 * challenge text it is given. initTestCase sets global modes once, while init gives each test a
 * fresh temporary home and password and turns logging on; cleanup undoes both, so log files and
 * ini files never carry over from one test to the next.
 */
#include "LinkTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/LinkSettings.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/TcpControl.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QTest>

namespace {
Outcome handshake(quint16 port, QStringList *statuses = nullptr)
{
    TcpControl control;
    EthernetManager manager;
    manager.setComm(&control);
    return outcomeOf([&] {
        return connectAndAuthenticateEth(manager, QStringLiteral("127.0.0.1"), port,
                                         [statuses](const QString &t) {
                                             if (statuses)
                                                 *statuses << t;
                                         });
    });
}

// Joins the contents of every *.LOG file in the data folder, in entryList order, so a test can
// search all log output at once. The result is empty when nothing was logged.
QByteArray logText()
{
    QByteArray all;
    for (const QString &name : QDir(Paths::dataFolder()).entryList({QStringLiteral("*.LOG")}))
        all += TestSupport::readFile(QDir(Paths::dataFolder()).filePath(name));
    return all;
}
} // namespace

class TestOpenHandshake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set once for the whole run. Clock is scaled by 0.05, and gTextIdMode is switched on; the
        // tests read statuses and errors back as numbers through textIdOf.
        Clock::setScale(0.05);
        gTextIdMode = true;
    }

    void init()
    {
        // A new TempHome for each test. cleanup drops it, so the log files and the local ini
        // written by one test are gone before the next one starts.
        m_home = std::make_unique<TestSupport::TempHome>();
        gLogEnabled = true;
        gCancelTransfer = false;
        // Default password for tests that do not set their own. It is the same 12345 used by the
        // known rows and by the scripted controllers.
        gOpenPassword = QStringLiteral("12345");
    }

    void cleanup()
    {
        gLogEnabled = false;
        m_home.reset();
    }

    // Columns: the password put in gOpenPassword, the challenge text passed in, the expected
    // answer (empty for none), and what the challenge text must read after the call, since
    // calcAuthAnswer edits its argument.
    void answerFromPasswordAndNonce_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("challenge");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("nonce");
        const QString p = QStringLiteral("12345");
        // Each known row pairs a nonce with its answer for password 12345. Row known 1 is the
        // exchange the handshake tests expect on the wire: nonce 603356072 is answered with
        // *#25280520##.
        QTest::newRow("known 1") << p << "*#603356072##"
                                 << "25280520"
                                 << "603356072";
        QTest::newRow("known 2") << p << "*#410501656##"
                                 << "119537670"
                                 << "410501656";
        QTest::newRow("known 3, top bit set") << p << "*#630292165##"
                                              << "4269684735"
                                              << "630292165";
        QTest::newRow("known 4") << p << "*#523781130##"
                                 << "537331200"
                                 << "523781130";
        // Small final states are written without leading zeros.
        QTest::newRow("zero password") << "0"
                                       << "*#5##"
                                       << "0"
                                       << "5";
        QTest::newRow("empty password is 0") << ""
                                             << "*#1234##"
                                             << "0"
                                             << "1234";
        QTest::newRow("non-numeric password is 0") << "abc"
                                                   << "*#9##"
                                                   << "4294967295"
                                                   << "9";
        QTest::newRow("password 2^31 starts negative") << "2147483648"
                                                       << "*#0##"
                                                       << "2147483648"
                                                       << "0";
        QTest::newRow("password 2^32-1") << "4294967295"
                                         << "*#9##"
                                         << "0"
                                         << "9";
        // A password that does not fit in 32 bits gets no answer at all, while 4294967295 is still
        // answered.
        QTest::newRow("password over 32 bits") << "4294967296"
                                               << "*#1##"
                                               << ""
                                               << "1";
        // Only "*#" digits "##" is a challenge; anything else gets no answer at all.
        QTest::newRow("acknowledge") << p << "*#*1##"
                                     << ""
                                     << "1";
        QTest::newRow("refusal") << p << "*#*0##"
                                 << ""
                                 << "0";
        QTest::newRow("nothing") << p << ""
                                 << ""
                                 << "";
        QTest::newRow("no digits") << p << "*###"
                                   << ""
                                   << "";
        QTest::newRow("letters") << p << "*#12a45##"
                                 << ""
                                 << "12a45";
        // The star inside the digits is removed from the trimmed text, yet the frame still gets no
        // answer.
        QTest::newRow("star inside") << p << "*#12*45##"
                                     << ""
                                     << "1245";
        QTest::newRow("no end") << p << "*#603356072"
                                << ""
                                << "603356072";
        QTest::newRow("text after the end") << p << "*#603356072##x"
                                            << ""
                                            << "603356072x";
        QTest::newRow("blank") << p << "*# 603356072##"
                               << ""
                               << " 603356072";
        // Twenty digits are still answered and twenty-one are not, so the length limit lies
        // between the two.
        QTest::newRow("20 digits") << p << "*#12345678901234567890##"
                                   << "154152960"
                                   << "12345678901234567890";
        QTest::newRow("21 digits") << p << "*#123456789012345678901##"
                                   << ""
                                   << "123456789012345678901";
    }

    // The password is set globally before the call, because calcAuthAnswer reads gOpenPassword
    // rather than taking the password as an argument.
    void answerFromPasswordAndNonce()
    {
        QFETCH(QString, password);
        QFETCH(QString, challenge);
        QFETCH(QString, answer);
        QFETCH(QString, nonce);
        gOpenPassword = password;
        QCOMPARE(calcAuthAnswer(challenge), answer);
        // challenge was passed by reference and must now hold the trimmed nonce.
        QCOMPARE(challenge, nonce);
    }

    void acceptedWithTheRightPassword()
    {
        // The peer is scripted as a controller with password 12345 and nonce 603356072. The only
        // frames it should receive are the open request and the matching answer.
        OpenPeer peer;
        QVERIFY(peer.listen());
        peer.setScript(OpenPeer::controller(12345, "603356072", {}));
        QStringList statuses;
        const Outcome o = handshake(peer.port(), &statuses);
        QVERIFY(o.ok);
        QCOMPARE(peer.received(), (QList<QByteArray>{"*99*0##", "*#25280520##"}));
        // Four status texts, in this order, each identified by its text id.
        QCOMPARE(statuses.size(), 4);
        QCOMPARE(textIdOf(statuses.at(0)), 4121);
        QCOMPARE(textIdOf(statuses.at(1)), 4122);
        QCOMPARE(textIdOf(statuses.at(2)), 4120);
        QCOMPARE(textIdOf(statuses.at(3)), 4119);
        const QByteArray log = logText();
        QVERIFY(log.contains("Tx: *99*0##"));
        QVERIFY(log.contains("Rx:*#603356072##"));
        // The challenge appears in the log, but the answer derived from the password never does.
        QVERIFY(!log.contains("25280520"));
    }

    void refusedOrUnreachable_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("textId");
        // Only the wrong-password row gets as far as the answer step, and it fails with 4118.
        // Every greeting or connection problem fails with 4117.
        QTest::newRow("wrong password") << QByteArray("*#*1##") << true << "54321" << 4118;
        QTest::newRow("no greeting") << QByteArray() << true << "12345" << 4117;
        QTest::newRow("refusal as greeting") << QByteArray("*#*0##") << true << "12345" << 4117;
        QTest::newRow("other greeting") << QByteArray("*#*1#") << true << "12345" << 4117;
        QTest::newRow("over-long greeting") << QByteArray(100000, '1') << true << "12345" << 4117;
        // This row connects to closedPort() instead of the peer's port, so the connect itself
        // fails.
        QTest::newRow("nobody listening") << QByteArray() << false << "12345" << 4117;
    }

    void refusedOrUnreachable()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(bool, listening);
        QFETCH(QString, password);
        QFETCH(int, textId);
        gOpenPassword = password;
        OpenPeer peer;
        QVERIFY(peer.listen());
        peer.setGreeting(greeting);
        peer.setScript(OpenPeer::controller(12345, "603356072", {}));
        QStringList statuses;
        const Outcome o = handshake(listening ? peer.port() : closedPort(), &statuses);
        QVERIFY(!o.ok);
        // Every failure here carries number 999; only textId tells the cases apart.
        QCOMPARE(o.number, 999);
        QCOMPARE(o.textId, textId);
        // The last status is the fixed error prefix followed by the reason.
        QVERIFY(statuses.last().startsWith(QStringLiteral("Errore durante la connessione: ")));
        // The failure is also written to the log, tagged with the utility and function name.
        QVERIFY(logText().contains("[EthernetProtocolUtility][connectAndAuthenticateEth] error: "));
    }

    // A challenge that is not a plain number frame ends the exchange before anything derived
    // from the password goes out or into the log.
    void badChallengeSendsNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::newRow("acknowledge") << QByteArray("*#*1##");
        QTest::newRow("refusal") << QByteArray("*#*0##");
        QTest::newRow("non-numeric") << QByteArray("*#6033x6072##");
        QTest::newRow("over-long number") << QByteArray("*#" + QByteArray(30, '6') + "##");
        // Includes a 200000-byte flood with no frame end and a reply that never comes; both must
        // still end in failure rather than a wait with no end.
        QTest::newRow("flood without end") << QByteArray(200000, '6');
        QTest::newRow("never ends") << QByteArray("*#603356072");
        QTest::newRow("never comes") << QByteArray();
    }

    void badChallengeSendsNoAnswer()
    {
        QFETCH(QByteArray, challenge);
        // A distinct password, so the log check below can look for its digits.
        gOpenPassword = QStringLiteral("987654321");
        OpenPeer peer;
        QVERIFY(peer.listen());
        // The open request gets the row's challenge and any later frame would be acknowledged, so
        // a failure can only come from the challenge itself.
        peer.setScript([challenge](const QByteArray &frame) -> QByteArray {
            return frame == "*99*0##" ? challenge : QByteArrayLiteral("*#*1##");
        });
        const Outcome o = handshake(peer.port());
        QVERIFY(!o.ok);
        QCOMPARE(o.textId, 4118);
        // Only the open request reached the peer: no answer frame went out.
        QCOMPARE(peer.received(), QList<QByteArray>{"*99*0##"});
        const QByteArray log = logText();
        QVERIFY(!log.contains("987654321"));
        // No line starting with Tx: *# was logged, so no answer frame was even attempted.
        QVERIFY(!log.contains("Tx: *#"));
    }

    // Only the exact acknowledgement accepts the answer.
    void badVerdictIsRefused_data()
    {
        QTest::addColumn<QByteArray>("verdict");
        QTest::newRow("refusal") << QByteArray("*#*0##");
        QTest::newRow("never ends") << QByteArray("*#*1#");
        QTest::newRow("flood") << QByteArray(100000, '1');
        QTest::newRow("acknowledgement with more") << QByteArray("*#*11##");
        QTest::newRow("never comes") << QByteArray();
    }

    void badVerdictIsRefused()
    {
        QFETCH(QByteArray, verdict);
        OpenPeer peer;
        QVERIFY(peer.listen());
        // The real controller script answers the open request with its challenge. Every later
        // frame, which is the answer, gets the row's verdict instead.
        const OpenPeer::Script controller = OpenPeer::controller(12345, "603356072", {});
        peer.setScript([controller, verdict](const QByteArray &frame) {
            return frame == "*99*0##" ? controller(frame) : verdict;
        });
        const Outcome o = handshake(peer.port());
        QCOMPARE(o.textId, 4118);
        // The correct answer did go out, so the refusal comes from the verdict alone.
        QCOMPARE(peer.received(), (QList<QByteArray>{"*99*0##", "*#25280520##"}));
    }

    // Checks where the ports come from: built-in defaults first, then the local ini in the
    // temporary home, then environment variables. An environment variable wins only when it holds
    // a valid port.
    void portsComeFromEnvironmentOrLocalIni()
    {
        qunsetenv("ZEKV510_OPEN_PORT");
        qunsetenv("ZEKV510_FTP_PORT");
        QCOMPARE(LinkSettings::openPort(), 20000);
        QCOMPARE(LinkSettings::ftpPort(), 21);
        // Key names match regardless of case, blanks around = are allowed, and lines end in CRLF.
        QVERIFY(TestSupport::writeFile(m_home->file(QStringLiteral("ZeKV510_local.ini")),
                                       "[link]\r\nopen_port=20100\r\nFTP_PORT = 2121\r\n"));
        QCOMPARE(LinkSettings::openPort(), 20100);
        QCOMPARE(LinkSettings::ftpPort(), 2121);
        qputenv("ZEKV510_OPEN_PORT", "30000");
        // An unparsable value is ignored and the ini value stays.
        qputenv("ZEKV510_FTP_PORT", "not a port");
        QCOMPARE(LinkSettings::openPort(), 30000);
        QCOMPARE(LinkSettings::ftpPort(), 2121);
        // 70000 is above 65535, so it is ignored as well.
        qputenv("ZEKV510_FTP_PORT", "70000");
        QCOMPARE(LinkSettings::ftpPort(), 2121);
        // Unset again so later tests see no overrides; the ini file goes away with the temporary
        // home in cleanup.
        qunsetenv("ZEKV510_OPEN_PORT");
        qunsetenv("ZEKV510_FTP_PORT");
        // The FTP user and password come back as fixed values.
        QCOMPARE(LinkSettings::ftpUser(), QStringLiteral("openconf"));
        QCOMPARE(LinkSettings::ftpPassword(), QStringLiteral("7qd51128kvn"));
    }

private:
    // Owns the temporary home of the current test. It is set in init and reset in cleanup.
    std::unique_ptr<TestSupport::TempHome> m_home;
};

QTEST_GUILESS_MAIN(TestOpenHandshake)
#include "tst_openhandshake.moc"
