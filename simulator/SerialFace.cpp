/*
 * Simulates the controller's serial side as a state machine on m_mode: onBytes drops bytes,
 * watches the boot-script countdown for ctrl-C, hands bytes to BootLoader, or, under Linux, cuts
 * them into CR-ended lines. A line becomes part of a uuencoded body, a ":" frame for
 * onProtocolFrame or a shell command. A download or update runs ":98" or ":94", for a download the
 * ":00" identification, the body, then the ":50" header that judgeFile rules on; ":97" and ":)"
 * start an upload. Every restart, goDead and accepted ctrl-C increments m_epoch, so timers
 * scheduled earlier do nothing.
 */
#include "simulator/SerialFace.h"

#include "platform/base/Clock.h"
#include "simulator/BootLoader.h"
#include "simulator/PtyLink.h"
#include "simulator/SimContext.h"
#include "simulator/UuText.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <utility>

namespace {
// Bytes past this length are dropped one at a time until the next CR.
constexpr qsizetype kMaxLine = 64 * 1024;
constexpr qint64 kShutdownMs = 3000;
constexpr qint64 kBootScriptMs = 5000;
// Applied after scaling, so a fast simulated clock never shortens the ctrl-C window below three
// real seconds.
constexpr qint64 kBootScriptFloorMs = 3000; // real: a break-in window a busy peer still hits
constexpr qint64 kVerdictMs = 200;
const QByteArray kSerialAck = ":)\r";
const QByteArray kSerialNack = ":(\r";
const QByteArray kModelFile = "/home/orvanti/sp/dbfiles_ws.xml";

QList<QByteArray> versionParts(const QString &v)
{
    return v.toLatin1().split('.');
}

// The text as the log may show it: a file header (":50*kind*name*password*...") that begins at
// `at` has its archive password replaced by "****". Text before `at` is copied as it is.
QByteArray withHeaderPasswordMasked(const QByteArray &text, qsizetype at)
{
    if (at < 0 || !text.mid(at).startsWith(":50*"))
        return text;
    qsizetype from = at;
    // Skips the stars after ":50", the kind and the name. Example: ":50*2*conf.zip*abc*99*7"
    // leaves from on 'a', to stops on the next '*', giving ":50*2*conf.zip*****99*7".
    for (int star = 0; star < 3; ++star) {
        from = text.indexOf('*', from);
        if (from < 0)
            return text; // cut before the password: nothing of it is there
        ++from;
    }
    qsizetype to = from;
    // Also stops at the end of the text, so a password cut off partway is masked as far as it
    // goes.
    while (to < text.size() && text.at(to) != '*' && text.at(to) != '^' && text.at(to) != '\r')
        ++to;
    return text.left(from) + "****" + text.mid(to);
}
} // namespace

SerialFace::SerialFace(SimContext &context, PtyLink &link, QObject *parent)
    : QObject(parent), m_ctx(context), m_link(link)
{
    // BootLoader gets three callbacks: send, a restart after 1000 nominal ms, and goDead.
    m_boot = std::make_unique<BootLoader>(
        context, [this](const QByteArray &d) { send(d); }, [this] { restart(1000); },
        [this](const QString &where) { goDead(where); });
    connect(&m_link, &PtyLink::received, this, &SerialFace::onBytes);
}

SerialFace::~SerialFace() = default;

void SerialFace::later(qint64 nominalMs, std::function<void()> f)
{
    // The epoch is captured now; any later increment, or the Dead mode, turns the callback into a
    // no-op.
    const quint64 epoch = m_epoch;
    QTimer::singleShot(int(Clock::scaled(nominalMs)), this, [this, epoch, f = std::move(f)] {
        if (epoch == m_epoch && m_mode != Mode::Dead)
            f();
    });
}

void SerialFace::send(const QByteArray &data)
{
    send(data, data);
}

void SerialFace::send(const QByteArray &data, const QByteArray &logged)
{
    // Once dead, nothing is sent or logged again.
    if (m_mode == Mode::Dead || data.isEmpty())
        return;
    m_ctx.sent("serial", logged);
    m_link.write(data);
}

void SerialFace::sendFrame(const QByteArray &payload, bool faultyDigits)
{
    QByteArray digits = checkDigits(payload);
    // XOR with a non-zero value always changes the value. Example: "3C" gives 0x3C ^ 0x5A = 0x66,
    // "66"; a one-digit result such as "7" is padded to "07".
    if (faultyDigits)
        digits = QByteArray::number(digits.toInt(nullptr, 16) ^ 0x5A, 16).toUpper().rightJustified(2, '0');
    send(payload + '^' + digits + '\r');
}

void SerialFace::goDead(const QString &where)
{
    // What had arrived of an unfinished line or file body is all the controller ever got of it.
    m_ctx.dropped("serial", (m_receivingUu ? m_uuText : QByteArray()) + m_line);
    m_uuText.clear();
    m_line.clear();
    m_mode = Mode::Dead;
    // Cancels everything scheduled through later, and discardPending drops output still queued for
    // the PC.
    ++m_epoch;
    m_link.discardPending();
    m_ctx.event("serial", QStringLiteral("line-dropped"), {{QStringLiteral("during"), where}});
}

void SerialFace::onBytes(const QByteArray &data)
{
    switch (m_mode) {
    case Mode::Dead:
    case Mode::ShuttingDown:
    case Mode::LinuxBooting:
        m_ctx.dropped("serial", data);
        return;
    case Mode::BootScript: {
        // Only ctrl-C interrupts the boot script; everything else is lost.
        const qsizetype i = data.indexOf('\x03');
        m_ctx.dropped("serial", data.left(i < 0 ? data.size() : i));
        if (i < 0)
            return;
        // If the context does not accept the ctrl-C, the rest of the chunk is dropped and the
        // countdown goes on.
        if (!m_ctx.received("serial", QByteArray("\x03"))) {
            m_ctx.dropped("serial", data.mid(i + 1));
            return;
        }
        ++m_epoch; // the boot script will not run
        m_mode = Mode::BootLoader;
        m_boot->enter();
        // Bytes after the ctrl-C in the same chunk already belong to the boot loader's console.
        m_boot->feed(data.mid(i + 1));
        return;
    }
    case Mode::BootLoader:
        m_boot->feed(data);
        return;
    case Mode::Linux:
        break;
    }
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // The mode is checked per byte because onLinuxLine may have restarted the controller or
        // dropped the line in the middle of this chunk.
        if (m_mode != Mode::Linux) {
            // A command just now rebooted the controller or dropped the line.
            m_ctx.dropped("serial", data.mid(i));
            return;
        }
        // Frames end with CR. The LF of the uuencoded body's CR LF is dropped; a lone LF ends
        // nothing and stays in the line, which no frame or command then matches.
        const bool afterCr = std::exchange(m_afterCr, false);
        if (c == '\r') {
            m_afterCr = true;
            if (m_line.isEmpty()) {
                // An empty line is no frame and no command: it is logged, but takes no count.
                m_ctx.noted("serial", QByteArray());
            } else {
                const QByteArray line = m_line;
                m_line.clear();
                onLinuxLine(line);
            }
        } else if (c == '\n' && afterCr) {
            continue;
        } else if (c == '\x03') {
            // As the shell does: the line typed so far is thrown away.
            m_ctx.dropped("serial", m_line);
            m_ctx.noted("serial", QByteArray(1, c));
            m_line.clear();
        } else if (m_line.size() < kMaxLine) {
            m_line.append(c);
        } else {
            m_ctx.dropped("serial", QByteArray(1, c));
        }
    }
}

void SerialFace::onLinuxLine(const QByteArray &line)
{
    if (m_receivingUu) {
        onUuLine(line);
        return;
    }
    // Starts collecting a body; any earlier body is discarded, and the begin line is logged only
    // together with the whole body once its end line arrives.
    if (line.startsWith("begin ") && !line.contains('\n')) {
        m_receivingUu = true;
        m_haveUu = false;
        m_uuLines.clear();
        m_uuText = line + '\n';
        return;
    }
    // Logged with any header password masked; a line the context does not accept is never handled.
    if (!m_ctx.received("serial", withHeaderPasswordMasked(line, 0)))
        return;
    if (line.startsWith(':'))
        onProtocolFrame(line);
    else
        onShellCommand(line);
}

void SerialFace::onUuLine(const QByteArray &line)
{
    // The whole body is one frame of the log; memory stays bounded by the maximum file size.
    const qsizetype maxLines = m_ctx.options().maxFileSize / 45 + 64;
    if (UuText::isEndLine(line)) {
        m_receivingUu = false;
        m_haveUu = true;
        m_uuText += line + '\n';
        m_ctx.received("serial", m_uuText);
        m_uuText.clear();
        return;
    }
    // Up to maxLines + 1 lines are kept, one more than onFileHeader accepts, so an over-long body
    // is still noticed and answered with verdict 1.
    if (m_uuLines.size() <= maxLines) {
        m_uuLines.append(line);
        m_uuText += line + '\n';
    } else {
        m_ctx.dropped("serial", line + '\n');
    }
    // With dropLine the line goes dead after the first body line arrives.
    if (m_ctx.options().dropLine && m_uuLines.size() == 1)
        goDead(QStringLiteral("download"));
}

void SerialFace::onProtocolFrame(const QByteArray &line)
{
    // A silent controller logs frames but never answers them.
    if (m_ctx.silent())
        return;
    if (line == ":)") {
        // ":)" starts the upload only after ":97" and a ":00" identification; otherwise it is
        // ignored.
        if (m_pending == Pending::Upload && m_identified)
            startUploadStream();
        return;
    }
    if (line == ":(") {
        m_pending = Pending::None;
        m_identified = false;
        m_haveUu = false;
        return;
    }
    if (line == ":98" || line == ":97" || line == ":94") {
        const Pending p = line == ":98"   ? Pending::Download
                          : line == ":97" ? Pending::Upload
                                          : Pending::Update;
        // ":97" is refused when there is no conf.zip to send.
        if (p == Pending::Upload && !QFile::exists(m_ctx.storagePath(QStringLiteral("conf.zip")))) {
            send(kSerialNack); // nothing to upload
            return;
        }
        m_pending = p;
        m_identified = false;
        m_haveUu = false;
        send(kSerialAck);
        return;
    }
    // Exactly two upper-case digits after the "^", nothing behind them.
    const qsizetype caret = line.indexOf('^');
    // Example: ":00^XY" has its caret at 3 and a length of 6 = 3 + 3, and XY must equal
    // checkDigits(":00").
    if (caret < 0 || line.size() != caret + 3 || checkDigits(line.left(caret)) != line.mid(caret + 1)) {
        send(kSerialNack);
        return;
    }
    const QByteArray payload = line.left(caret);
    const QByteArray code = payload.mid(1, 2);
    const SimOptions &o = m_ctx.options();
    if (code == "00") {
        // The fields are indexed directly, so firmware needs three dot-separated parts and the PIC
        // version two.
        const auto fw = versionParts(o.firmware);
        const auto pic = versionParts(o.picVersion);
        const bool noPic = o.picHw < 0;
        QByteArray p =
            ":00*" + fw[0] + '*' + fw[1] + '*' + QByteArray::number(o.serialModelCode) + '*' + fw[2];
        // Without PIC hardware (picHw < 0) both PIC fields read "-1"; otherwise the second PIC
        // part comes before the first.
        p += '*' + QByteArray::number(o.picHw) + '*' + (noPic ? QByteArray("-1") : pic[1]) + '*' +
             (noPic ? QByteArray("-1") : pic[0]) + '*' + QByteArray::number(o.maxFileSize);
        send(kSerialAck);
        sendFrame(p, o.badCheckDigits);
        // Set only once the identification has been answered; judgeFile and the upload start both
        // need it.
        m_identified = true;
    } else if (code == "30") {
        const auto k = versionParts(o.kernel);
        const auto d = versionParts(o.distribution);
        send(kSerialAck);
        sendFrame(":30*" + k[0] + '*' + k[1] + '*' + k[2] + '*' + d[0] + '*' + d[1] + '*' + d[2] + '*' +
                      (o.isPxa() ? "1" : "0"),
                  o.badCheckDigits);
    } else if (code == "31") {
        send(m_ctx.setClockFields("serial", payload.split('*').mid(1)) ? kSerialAck : kSerialNack);
    } else if (code == "50") {
        onFileHeader(payload);
    } else {
        send(kSerialNack);
    }
}

int SerialFace::judgeFile(const QList<QByteArray> &f, const QByteArray &data) const
{
    const SimOptions &o = m_ctx.options();
    // A configured result code overrides every check.
    if (o.resultCode)
        return *o.resultCode;
    // Kind "2" means download and "1" means update; anything else, or a kind that does not match
    // the announced transfer, gets 4.
    const Pending wanted = f[1] == "2" ? Pending::Download : f[1] == "1" ? Pending::Update : Pending::None;
    if (!m_haveUu || wanted == Pending::None || wanted != m_pending)
        return 4;
    // A configuration is taken only from a PC that read the identification first; the firmware
    // package needs its probe only, as when the installer skips the checks.
    if (wanted == Pending::Download && !m_identified)
        return 4;
    // Checks run in order and the first to fail decides: 1 for an unusable name, 2 for a wrong
    // password, 3 for a bad or mismatched length, 1 for a checksum mismatch; -1 means accepted.
    if (m_ctx.storagePath(QString::fromLatin1(f[2])).isEmpty())
        return 1;
    if (QString::fromLatin1(f[3]) != o.archivePassword)
        return 2;
    bool ok = false;
    const qint64 length = f[5].toLongLong(&ok);
    if (!ok || length != data.size() || data.size() > o.maxFileSize)
        return 3;
    if (f[4] != QByteArray::number(posixCksum(data)))
        return 1;
    return -1;
}

void SerialFace::onFileHeader(const QByteArray &payload)
{
    const QList<QByteArray> f = payload.split('*');
    // Six fields: ":50", kind, name, password, checksum and length.
    if (f.size() != 6) {
        send(kSerialNack);
        return;
    }
    const auto decoded = UuText::decodeLines(m_uuLines);
    const qsizetype maxLines = m_ctx.options().maxFileSize / 45 + 64;
    // If the body cannot be decoded or has too many lines, the verdict is 1 when a body had
    // arrived and 4 when none had.
    int code = decoded && m_uuLines.size() <= maxLines ? judgeFile(f, *decoded) : (m_haveUu ? 1 : 4);
    // Repeated here because judgeFile is skipped when decoding fails.
    if (m_ctx.options().resultCode)
        code = *m_ctx.options().resultCode;
    const QString name = QString::fromLatin1(f[2]);
    if (code < 0) {
        // QSaveFile writes the file only on commit, so a failed write leaves the old file and
        // turns the verdict into 0.
        QSaveFile out(m_ctx.storagePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(*decoded) != decoded->size() || !out.commit())
            code = 0;
    }
    m_ctx.event("serial", QStringLiteral("file-received"),
                {{QStringLiteral("kind"), QString::fromLatin1(f[1])},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("size"), decoded ? qint64(decoded->size()) : -1},
                 {QStringLiteral("verdict"), code < 0 ? QStringLiteral("ok") : QString::number(code)}});
    // The transfer state is cleared before the verdict goes out, so the next file must be
    // announced again.
    m_uuLines.clear();
    m_haveUu = false;
    m_pending = Pending::None;
    m_identified = false;
    // Sent after kVerdictMs, and not at all if the controller restarts meanwhile: ":51*1*0" on
    // success, ":51*0*<code>" otherwise.
    later(kVerdictMs, [this, code] {
        send(kSerialAck);
        sendFrame(code < 0 ? QByteArray(":51*1*0") : ":51*0*" + QByteArray::number(code));
    });
}

void SerialFace::startUploadStream()
{
    // Cleared first, so a second ":)" does not start the stream again, even when conf.zip cannot
    // be opened.
    m_pending = Pending::None;
    m_identified = false;
    QFile in(m_ctx.storagePath(QStringLiteral("conf.zip")));
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = in.read(64 * 1024 * 1024);
    const SimOptions &o = m_ctx.options();
    quint32 sum = posixCksum(data);
    if (o.badChecksum)
        sum += 1;
    const QByteArray header = ":50*2*conf.zip*" + o.archivePassword.toLatin1() + '*' +
                              QByteArray::number(sum) + '*' + QByteArray::number(data.size());
    QByteArray digits = checkDigits(header);
    if (o.badCheckDigits)
        digits = QByteArray::number(digits.toInt(nullptr, 16) ^ 0x5A, 16).toUpper().rightJustified(2, '0');
    const QByteArray body = UuText::encode(data, "conf.zip", "\n");
    // The body goes first and the checked header frame follows it; the header starts at
    // body.size(), where the log masking begins.
    const QByteArray stream = body + header + '^' + digits + '\r';
    m_ctx.event("serial", QStringLiteral("upload-stream"), {{QStringLiteral("size"), qint64(data.size())}});
    if (o.dropLine) {
        // Example: a 1000-byte stream sends only 500 bytes; if the cut falls inside the body,
        // nothing of the header is there to mask.
        const QByteArray cut = stream.left(stream.size() / 2);
        send(cut, withHeaderPasswordMasked(cut, body.size()));
        goDead(QStringLiteral("upload"));
        return;
    }
    send(stream, withHeaderPasswordMasked(stream, body.size()));
}

void SerialFace::onShellCommand(const QByteArray &received)
{
    if (m_ctx.silent())
        return;
    if (received.contains('\n')) {
        // Only CR ends a command here: a lone LF inside it makes no command of it.
        send("sh: syntax error\r\n");
        return;
    }
    const QByteArray line = received.trimmed();
    const QList<QByteArray> pipe = line.split('|');
    const QList<QByteArray> words = pipe[0].simplified().split(' ');
    const QByteArray cmd = words.value(0);
    QByteArray grep;
    // Only "command | grep word" filters the output; any other pipe is ignored, and the command
    // before the first bar still runs unfiltered.
    if (pipe.size() == 2) {
        const QList<QByteArray> g = pipe[1].simplified().split(' ');
        if (g.size() == 2 && g[0] == "grep")
            grep = g[1];
    }
    if (cmd == "uname") {
        send("Linux\r\n");
    } else if (cmd == "reboot" && words.size() == 1) {
        send("\r\nThe system is going down NOW!\r\n");
        restart(kShutdownMs);
    } else if (cmd == "cat" && words.size() == 2) {
        if (words[1] != kModelFile) {
            send("cat: " + words[1] + ": No such file or directory\r\n");
            return;
        }
        const SimOptions &o = m_ctx.options();
        const QList<QByteArray> lines = {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<dbfiles>",
                                         "  <webserver_type>" + o.model.toLatin1() + "</webserver_type>",
                                         "  <ver_webserver>" + o.firmware.toLatin1() + "</ver_webserver>",
                                         "</dbfiles>"};
        QByteArray out;
        // grep keeps the lines that contain the word as a plain substring.
        for (const QByteArray &l : lines)
            if (grep.isEmpty() || l.contains(grep))
                out += l + "\r\n";
        send(out);
    } else {
        send("sh: " + cmd + ": not found\r\n");
    }
}

void SerialFace::restart(qint64 delayMs)
{
    // Cancels pending verdicts, boot steps and stale timers.
    ++m_epoch;
    // What the restart cuts off before its end: a line without its CR, a file body without its
    // "end" line.
    if (m_mode == Mode::Linux)
        m_ctx.dropped("serial", m_receivingUu ? m_uuText + m_line : m_line);
    m_mode = Mode::ShuttingDown;
    m_line.clear();
    m_afterCr = false;
    m_pending = Pending::None;
    m_identified = false;
    m_receivingUu = false;
    m_haveUu = false;
    m_uuLines.clear();
    m_uuText.clear();
    m_boot->leave();
    m_ctx.event("serial", QStringLiteral("restart"));
    later(delayMs, [this] { printBanner(); });
}

void SerialFace::printBanner()
{
    const SimOptions &o = m_ctx.options();
    const bool pxa = o.isPxa();
    // Example: a flash end 0x400000 above kFlashBase gives 0x400000 / 0x20000 = 32 blocks.
    const int blocks = int((BootLoader::flashEnd(o) - BootLoader::kFlashBase) / 0x20000);
    QByteArray b = "\r\nRedBoot(tm) bootstrap and debug environment [ROM]\r\n\r\n";
    b += pxa ? "Platform: KV510 (XScale PXA255)\r\n" : "Platform: KV510 (StrongARM 1110)\r\n";
    b += "RAM: 0x00000000-0x02000000\r\n";
    b += "FLASH: 0x50000000 - 0x" + QByteArray::number(BootLoader::flashEnd(o), 16) + ", " +
         QByteArray::number(blocks) + " blocks of 0x00020000 bytes each.\r\n";
    b += "== Executing boot script in 5.000 seconds - enter ^C to abort\r\n";
    m_mode = Mode::BootScript;
    send(b);
    const quint64 epoch = m_epoch;
    // Uses its own timer instead of later, because the floor is in real milliseconds and must be
    // applied after scaling.
    const int wait = int(std::max(Clock::scaled(kBootScriptMs), kBootScriptFloorMs));
    QTimer::singleShot(wait, this, [this, epoch] {
        // A ctrl-C in time has moved the mode to BootLoader and incremented the epoch, so the
        // script does not run.
        if (epoch != m_epoch || m_mode != Mode::BootScript)
            return;
        if (m_boot->hasErasedFlash())
            stopAtBootLoader();
        else
            bootLinux();
    });
}

// The boot script's load finds an area erased and not written again: the script stops there
// and leaves the boot loader at its prompt, until a full update has written every area.
void SerialFace::stopAtBootLoader()
{
    m_mode = Mode::BootLoader;
    m_ctx.event("serial", QStringLiteral("boot-failed"));
    send("RedBoot> fis load zImage\r\n** Error: image not loadable, flash erased\r\n");
    m_boot->enterAfterFailedScript();
}

void SerialFace::bootLinux()
{
    m_mode = Mode::LinuxBooting;
    send("RedBoot> fis load zImage\r\nRedBoot> exec\r\nUncompressing kernel.......... done, booting.\r\n");
    // bootSeconds is scaled like any nominal delay; Linux accepts lines only after this.
    later(qint64(m_ctx.options().bootSeconds * 1000.0), [this] {
        m_mode = Mode::Linux;
        m_line.clear();
        m_afterCr = false;
        m_ctx.event("serial", QStringLiteral("system-up"));
        send("\r\nkv510 console ready\r\n");
    });
}
