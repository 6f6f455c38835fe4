/*
 * Serves a frame protocol on localhost. OpenServer accepts connections and gives each an
 * OpenSession parented to its socket. A session splits the incoming stream into frames ending in
 * "##", logs each and answers it. A client first asks for a challenge, receives a nonce and must
 * send back the number cryptStep yields as each nonce digit transforms the password. Only then are
 * version, file-check and clock queries answered; before that each gets the nack frame. Options
 * can refuse, skew or delay answers.
 */
#include "simulator/OpenServer.h"

#include "platform/base/Clock.h"
#include "simulator/SimContext.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Largest unterminated buffer a session tolerates before it aborts the connection.
constexpr qsizetype kMaxFrame = 4096;
const QByteArray kAck = "*#*1##";
const QByteArray kNack = "*#*0##";

quint32 rotl(quint32 v, int n)
{
    return (v << n) | (v >> (32 - n));
}

quint32 rotr(quint32 v, int n)
{
    return (v >> n) | (v << (32 - n));
}

QByteArray fields(const QString &dotted)
{
    return dotted.toLatin1().replace('.', '*');
}

// Answers size, "*0*", then cksum: a 3-byte file gives "3*0*" and its sum, one higher when off is
// set.
QByteArray fileAnswer(const QByteArray &data, bool off)
{
    const quint32 sum = posixCksum(data) + (off ? 1u : 0u);
    return QByteArray::number(data.size()) + "*0*" + QByteArray::number(sum);
}
} // namespace

// Each digit 1–9 picks one fixed transform of the 32-bit state; any other value leaves it
// unchanged. Digit 7 reorders bytes b3 b2 b1 b0 into b0 b3 b1 b2.
quint32 OpenServer::cryptStep(quint32 s, int digit)
{
    const quint32 b0 = s & 0xFF, b1 = (s >> 8) & 0xFF, b2 = (s >> 16) & 0xFF, b3 = s >> 24;
    switch (digit) {
    case 1:
        return rotr(s, 7);
    case 2:
        return rotr(s, 4);
    case 3:
        return rotr(s, 3);
    case 4:
        return rotl(s, 1);
    case 5:
        return rotl(s, 5);
    case 6:
        return rotl(s, 12);
    case 7:
        return (b0 << 24) | (b3 << 16) | (b1 << 8) | b2;
    case 8:
        return (b1 << 24) | (b0 << 16) | (b2 << 8) | b3;
    case 9:
        return ~s;
    default:
        return s;
    }
}

quint32 OpenServer::expectedAnswer(quint32 password, const QByteArray &nonce)
{
    // Non-digits count as 0 and leave the state as it is. Nonce "12" applies rotr 7, then rotr 4,
    // for a net rotr 11.
    quint32 state = password;
    for (const char c : nonce)
        state = cryptStep(state, (c >= '0' && c <= '9') ? c - '0' : 0);
    return state;
}

OpenServer::OpenServer(SimContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    connect(&m_server, &QTcpServer::newConnection, this, &OpenServer::onConnection);
}

bool OpenServer::listen(quint16 port, QString *error)
{
    // Listens only on the loopback interface.
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    *error = m_server.errorString();
    return false;
}

void OpenServer::onConnection()
{
    // Drains every pending connection. A session needs no tracking here because its socket is its
    // parent.
    while (QTcpSocket *s = m_server.nextPendingConnection())
        new OpenSession(m_ctx, s);
}

OpenSession::OpenSession(SimContext &context, QTcpSocket *socket)
    : QObject(socket), m_ctx(context), m_socket(socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &OpenSession::onReadyRead);
    // Bytes of a frame the PC never ended are logged when the connection goes.
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        m_ctx.dropped("open", m_buffer);
        m_buffer.clear();
    });
    // The socket is deleted on disconnect, and the session goes with it as its child.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_ctx.event("open", QStringLiteral("connected"),
                {{QStringLiteral("peer_port"), int(socket->peerPort())}});
    // Unless disabled or silent, the session greets with the ack frame as soon as it connects.
    if (!m_ctx.options().noGreeting && !m_ctx.silent())
        answer(kAck);
}

void OpenSession::answer(const QByteArray &frame)
{
    if (!m_socket)
        return;
    m_ctx.sent("open", frame);
    m_socket->write(frame);
}

void OpenSession::onReadyRead()
{
    m_buffer.append(m_socket->readAll());
    for (qsizetype end = m_buffer.indexOf("##"); end >= 0 && m_socket; end = m_buffer.indexOf("##")) {
        // The frame keeps its "##" terminator; the rest stays buffered for the next read.
        const QByteArray frame = m_buffer.left(end + 2);
        m_buffer.remove(0, end + 2);
        onFrame(frame);
    }
    // Whatever remains after the loop has no "##". Past 4096 bytes it is logged and the connection
    // aborted.
    if (m_socket && m_buffer.size() > kMaxFrame) {
        m_ctx.event("open", QStringLiteral("oversized-frame"));
        m_ctx.dropped("open", m_buffer);
        m_buffer.clear();
        m_socket->abort();
    }
}

void OpenSession::onFrame(const QByteArray &frame)
{
    if (!m_ctx.received("open", frame))
        return;
    const SimOptions &o = m_ctx.options();
    // The frame right after a challenge is taken as the answer, whatever it holds. The flag is
    // cleared first, so only one try is allowed.
    if (m_challenged) {
        m_challenged = false;
        // The answer is the plain decimal number: no sign, no leading zeros, nothing around it.
        const QByteArray digits = frame.mid(2, frame.size() - 4);
        const quint32 want = OpenServer::expectedAnswer(o.password.toUInt(), m_nonce);
        // Comparing text with QByteArray::number enforces the plain form: "0123" or "+123" fail
        // even when numerically right.
        m_authenticated = frame.startsWith("*#") && digits == QByteArray::number(want);
        m_ctx.event("open", QStringLiteral("authentication"), {{QStringLiteral("ok"), m_authenticated}});
        answer(m_authenticated ? kAck : kNack);
        if (!m_authenticated)
            m_socket->disconnectFromHost();
        return;
    }
    if (frame == "*99*0##") {
        m_nonce = o.nonce.toLatin1();
        // Without a configured nonce, a random nine-digit one is made.
        if (m_nonce.isEmpty())
            m_nonce = QByteArray::number(QRandomGenerator::global()->bounded(100000000u, 999999999u));
        m_challenged = true;
        answer("*#" + m_nonce + "##");
        return;
    }
    if (!m_authenticated) {
        answer(kNack);
        return;
    }
    // body drops the trailing "##", so queries are matched without their terminator.
    const QByteArray body = frame.left(frame.size() - 2);
    const auto query = [&](const char *dim, const QByteArray &value) {
        answer("*#13**" + QByteArray(dim) + "*" + value + "##" + kAck);
    };
    if (body == "*#13**15") {
        query("15", o.openModelCode.toLatin1());
    } else if (body == "*#13**16") {
        query("16", fields(o.firmware));
    } else if (body == "*#13**20") {
        const QList<QByteArray> pic = o.picVersion.toLatin1().split('.');
        if (o.picHw < 0)
            answer(kNack);
        else
            query("20", QByteArray::number(o.picHw) + "*" + pic[1] + "*" + pic[0]);
    } else if (body == "*#13**17") {
        query("17", fields(o.hardwareVersion()));
    } else if (body == "*#13**23") {
        query("23", fields(o.kernel));
    } else if (body == "*#13**24") {
        query("24", fields(o.distribution));
    } else if (body == "*#13**#30*0" || body == "*#13**#31*0" || body == "*#13**#34*0") {
        answer(o.ftpEnabled ? kAck : kNack);
    } else if (body.startsWith("*#13**#32*") || body.startsWith("*#13**#35*")) {
        // "*#13**#32*1234*0*99" splits into 7 fields and gives size 1234 and checksum 99.
        const QList<QByteArray> f = body.split('*');
        if (f.size() != 7 || f[5] != "0") {
            answer(kNack);
            return;
        }
        verifyFile(body.startsWith("*#13**#32*") ? QStringLiteral("conf.zip")
                                                 : QStringLiteral("kzweb_app.zip"),
                   f[4], f[6]);
    } else if (body == "*#13**32") {
        QFile in(m_ctx.storagePath(QStringLiteral("conf.zip")));
        if (!in.open(QIODevice::ReadOnly)) {
            answer(kNack);
            return;
        }
        query("32", fileAnswer(in.readAll(), o.badChecksum));
    } else if (body == "*#13**#33*0") {
        answer(o.negativeVerdict ? kNack : kAck);
    } else if (body.startsWith("*#13**#22*")) {
        // Fields after the fourth star go to setClockFields; a refusal by option or by that call
        // gives the nack.
        answer(!o.clockRefused && m_ctx.setClockFields("open", body.split('*').mid(4)) ? kAck : kNack);
    } else {
        answer(kNack);
    }
}

void OpenSession::verifyFile(const QString &name, const QByteArray &size, const QByteArray &sum)
{
    const SimOptions &o = m_ctx.options();
    // The dropLine option aborts the connection instead of answering, as if the line were lost
    // mid-check.
    if (o.dropLine) {
        m_ctx.event("open", QStringLiteral("line-dropped"),
                    {{QStringLiteral("during"), QStringLiteral("verify")}});
        m_socket->abort();
        return;
    }
    QFile in(m_ctx.storagePath(name));
    // Matches only if the file's size and cksum, printed as fileAnswer prints them, equal the
    // client's fields as text; a missing file fails.
    const bool ok = in.open(QIODevice::ReadOnly) && fileAnswer(in.readAll(), false) == size + "*0*" + sum;
    m_ctx.event("open", QStringLiteral("verify"),
                {{QStringLiteral("name"), name}, {QStringLiteral("ok"), ok}});
    // negativeVerdict nacks even a matching file; the event above still logs the real result.
    const QByteArray verdict = ok && !o.negativeVerdict ? kAck : kNack;
    if (o.verifyDelaySeconds <= 0) {
        answer(verdict);
        return;
    }
    // A controller busy applying the file answers late; the session may end meanwhile.
    QTimer::singleShot(int(Clock::scaled(qint64(o.verifyDelaySeconds * 1000.0))), this,
                       [this, verdict] { answer(verdict); });
}
