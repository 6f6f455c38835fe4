/*
 * Runs an FTP server as a python3 child process built on pyftpdlib and relays what it reports into
 * the simulator's logs. start() launches the embedded script and writes its settings as one JSON
 * line to the child's stdin. The script answers with JSON lines on stdout, which onOutput() splits
 * and routes: "listening" sets the port and emits listening(), command and reply lines go to the
 * frame log, and other events go to the event log. Errors and exits raise failed() only while no
 * port is known. stop() closes stdin, which the script takes as its signal to exit.
 */
#include "simulator/FtpChild.h"

#include "simulator/SimContext.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Reads one JSON settings line and paces data transfers at the configured rate. Reads are a tenth
// of the rate, clamped to 1–65536 bytes: a rate of 20000 gives 2000-byte pieces, and a rate of 0
// turns pacing off and allows sendfile. Uploads land under a hidden ".part" name and are renamed
// only once complete; a data reset or an early-closed control connection marks the put incomplete
// and removes the part. Each command, reply and file event goes to stdout as a JSON line. A thread
// exits the process once stdin reaches end of file.
const char *kScript = R"PY(
import errno, json, os, socket, sys, threading, time, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, PassiveDTP, _FileReadWriteError
from pyftpdlib.servers import FTPServer

cfg = json.loads(sys.stdin.readline())
logging.basicConfig(level=logging.ERROR)

def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()

# A controller's network stack has small buffers: the window it offers on a data connection
# follows what its FTP server has read, so a client's system keeps the bytes the controller has
# no room for. The size is asked of the listening socket before the client connects, since the
# window offered in the handshake and the accepted connection's buffer come from it (Linux
# doubles the figure; the window is a few kilobytes).
RECEIVE_BUFFER = 4096

# The data of a transfer at `--ftp-rate` bytes per second, each way: a piece is read (or sent)
# when the transfer's start plus the bytes so far at that rate is due, ten pieces a second.
RATE = float(cfg["rate"])
PIECE = int(min(max(RATE / 10, 1), 65536)) if RATE > 0 else 65536

# A file being stored lands under a hidden name and takes its own name only once the whole of
# it arrived: a cut transfer leaves the previous file as it was.
def part_name(path):
    return os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".part")

def final_name(path):
    base = os.path.basename(path)
    if base.startswith(".") and base.endswith(".part"):
        return os.path.join(os.path.dirname(path), base[1:-5])
    return None

# The file takes its own name before the "226" reply goes out (the library renames nothing and
# calls its hooks only after replying): a client that reads the file, or asks the controller to
# check it, right after the reply finds the whole file under its name.
# A client that cuts a put closes its control connection before its data connection, which may
# then end as normally as a finished put's: an end of file already waiting on the control
# connection tells a cut put from a finished one.
def peer_gone(channel):
    try:
        return channel.socket.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b""
    except BlockingIOError:
        return False
    except (OSError, AttributeError):
        return True

def finish_store(dtp):
    f = dtp.file_obj
    if dtp._closed or not dtp.receive or not dtp.transfer_finished or f is None:
        return
    if peer_gone(dtp.cmd_channel):
        dtp.transfer_finished = False
        return
    # Flushed, not closed: the library still reads the open file's descriptor while it closes.
    if not f.closed:
        f.flush()
    final = final_name(f.name)
    if final and os.path.exists(f.name):
        os.replace(f.name, final)

RETRY = (errno.EAGAIN, errno.EWOULDBLOCK, errno.EINTR)

class ControllerPassiveDTP(PassiveDTP):
    def listen(self, num):
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, RECEIVE_BUFFER)
        PassiveDTP.listen(self, num)

# The data connection of a transfer. A put ends with the end of its data connection (the
# client's FIN); a reset of that connection is the client's abort, never the end of the file,
# whatever had arrived: the put is incomplete ("426") and the previous file stays.
class ControllerDTP(DTPHandler):
    def __init__(self, sock, cmd_channel):
        self._reset = False
        self._began = None
        self._waker = None
        DTPHandler.__init__(self, sock, cmd_channel)
        self.ac_in_buffer_size = PIECE
        self.ac_out_buffer_size = PIECE

    def use_sendfile(self):
        return RATE <= 0 and DTPHandler.use_sendfile(self)

    # True while the next piece is not yet due: the channel then leaves the poller, and a timer
    # brings it back when the piece is due.
    def _not_yet(self, done):
        if RATE <= 0:
            return False
        now = time.monotonic()
        if self._began is None:
            self._began = now
        wait = self._began + done / RATE - now
        if wait <= 0:
            return False
        self.del_channel()
        self._cancel_waker()
        self._waker = self.ioloop.call_later(max(wait, 0.001), self._wake, _errback=self.handle_error)
        return True

    def _wake(self):
        self._waker = None
        if not self._closed:
            self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

    def handle_read(self):
        if self._not_yet(self.tot_bytes_received):
            return
        try:
            chunk = self.socket.recv(self.ac_in_buffer_size)
        except socket.error as err:
            if err.errno in RETRY:
                return
            self._reset = True
            self.handle_close()
            return
        if not chunk:
            self.handle_close()
            return
        self.tot_bytes_received += len(chunk)
        if self._data_wrapper is not None:
            chunk = self._data_wrapper(chunk)
        try:
            self.file_obj.write(chunk)
            # At a slowed pace the stored part grows piece by piece, as the bytes come in.
            if RATE > 0:
                self.file_obj.flush()
        except OSError as err:
            raise _FileReadWriteError(err)

    handle_read_event = handle_read

    def initiate_send(self):
        if self._not_yet(self.tot_bytes_sent):
            return
        DTPHandler.initiate_send(self)

    def handle_close(self):
        if self._closed:
            return
        if self.receive and not self._reset:
            try:
                self._reset = self.socket.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0
            except OSError:
                self._reset = True
        if self.receive and self._reset:
            self.transfer_finished = False
            self._resp = ("426 Connection reset; transfer aborted.", logging.debug)
            self.close()
            return
        DTPHandler.handle_close(self)

    def _cancel_waker(self):
        if self._waker is not None and not self._waker.cancelled:
            self._waker.cancel()
        self._waker = None

    def close(self):
        self._cancel_waker()
        finish_store(self)
        DTPHandler.close(self)

class Handler(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        if mode == "w":
            file = part_name(file)
        return FTPHandler.ftp_STOR(self, file, mode)
    def pre_process_command(self, line, cmd, arg):
        emit({"dir": "in", "data": "PASS ****" if cmd == "PASS" else line})
        return FTPHandler.pre_process_command(self, line, cmd, arg)
    def respond(self, resp, logfun=None):
        emit({"dir": "out", "data": resp})
        return FTPHandler.respond(self, resp)
    def on_file_received(self, file):
        final = final_name(file)
        if final:
            if os.path.exists(file):
                os.replace(file, final)
            file = final
        emit({"event": "stored", "name": os.path.basename(file)})
    def on_file_sent(self, file):
        emit({"event": "sent", "name": os.path.basename(file)})
    def on_incomplete_file_received(self, file):
        final = final_name(file)
        size = os.path.getsize(file) if os.path.exists(file) else 0
        if final:
            os.remove(file)
            file = final
        emit({"event": "incomplete", "name": os.path.basename(file), "bytes": size})

auth = DummyAuthorizer()
auth.add_user(cfg["user"], cfg["password"], cfg["home"], perm="elrw")
Handler.authorizer = auth
Handler.banner = "KV510 FTP ready."
Handler.permit_foreign_addresses = False
Handler.passive_dtp = ControllerPassiveDTP
Handler.dtp_handler = ControllerDTP
server = FTPServer(("127.0.0.1", cfg["port"]), Handler)

def watch_parent():
    while sys.stdin.readline():
        pass
    os._exit(0)

threading.Thread(target=watch_parent, daemon=True).start()
emit({"event": "listening", "port": server.socket.getsockname()[1]})
server.serve_forever(handle_exit=False)
)PY";
} // namespace

FtpChild::FtpChild(SimContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    // Output can arrive in pieces; onOutput buffers it up to each newline.
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FtpChild::onOutput);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError) {
        // Process errors are reported only before the server has given its port; afterwards they
        // raise nothing.
        if (m_port == 0)
            emit failed(QStringLiteral("FTP server: ") + m_process.errorString());
    });
    connect(&m_process, &QProcess::finished, this, [this](int code) {
        // An exit before listening is a startup failure. The exit code and the child's trimmed
        // stderr form the message.
        if (m_port == 0)
            emit failed(QStringLiteral("FTP server ended (%1): %2")
                            .arg(code)
                            .arg(QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed()));
    });
}

FtpChild::~FtpChild()
{
    // Destruction waits for the child, blocking up to about five seconds if it must be killed.
    stop();
}

void FtpChild::start(quint16 port)
{
    // Separate channels keep the child's stderr out of the stdout JSON stream that onOutput
    // parses.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The script is passed inline via -c, so no script file is needed; the interpreter path is
    // fixed.
    m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
    const QJsonObject cfg{{QStringLiteral("user"), m_ctx.options().ftpUser},
                          {QStringLiteral("password"), m_ctx.options().ftpPassword},
                          {QStringLiteral("home"), m_ctx.homeFolder()},
                          {QStringLiteral("port"), int(port)},
                          {QStringLiteral("rate"), double(m_ctx.options().ftpRate)}};
    // Compact JSON holds no newline, so the script's single readline() gets the whole object,
    // password included.
    m_process.write(QJsonDocument(cfg).toJson(QJsonDocument::Compact) + "\n");
}

void FtpChild::stop()
{
    // Nothing to do if the child was never started or has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the child ends when its stdin closes
    // Up to 3 s for a clean exit, then a kill and 2 s more.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void FtpChild::onOutput()
{
    // A JSON line may be split across reads. Only complete lines are parsed; the tail waits in
    // m_out for the next read.
    m_out.append(m_process.readAllStandardOutput());
    for (qsizetype nl = m_out.indexOf('\n'); nl >= 0; nl = m_out.indexOf('\n')) {
        // A line that isn't a JSON object parses to an empty object and matches none of the
        // branches below, so it is skipped.
        const QJsonObject o = QJsonDocument::fromJson(m_out.left(nl)).object();
        m_out.remove(0, nl + 1);
        if (o.value(QStringLiteral("event")) == QLatin1String("listening")) {
            // The real port comes from the child's bound socket, which matters when the requested
            // port was 0 and the system chose one.
            m_port = quint16(o.value(QStringLiteral("port")).toInt());
            emit listening(m_port);
        } else if (o.contains(QStringLiteral("dir"))) {
            // "in" is a client command, with PASS already masked by the script; "out" is a server
            // reply.
            const QByteArray data = o.value(QStringLiteral("data")).toString().toLatin1();
            if (o.value(QStringLiteral("dir")) == QLatin1String("in"))
                m_ctx.noted("ftp", data);
            else
                m_ctx.sent("ftp", data);
        } else if (o.contains(QStringLiteral("event"))) {
            // The remaining fields, such as name and bytes, go with the event name into the event
            // log.
            QJsonObject fields = o;
            fields.remove(QStringLiteral("event"));
            m_ctx.event("ftp", o.value(QStringLiteral("event")).toString(), fields);
        }
    }
}
