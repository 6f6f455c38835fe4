#include "simulator/FtpChild.h"

#include "simulator/SimContext.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char *kScript = R"PY(
import json, os, socket, sys, threading, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

cfg = json.loads(sys.stdin.readline())
logging.basicConfig(level=logging.ERROR)

def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()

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
# A client that cuts a put closes its control connection before its data connection, and a
# data connection that ends looks the same either way: an end of file already waiting on the
# control connection tells a cut put from a finished one.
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

class StoringDTP(DTPHandler):
    def close(self):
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
Handler.dtp_handler = StoringDTP
if cfg["rate"] > 0:
    class Throttled(ThrottledDTPHandler):
        read_limit = cfg["rate"]
        write_limit = cfg["rate"]
        def __init__(self, sock, cmd_channel):
            ThrottledDTPHandler.__init__(self, sock, cmd_channel)
            # A controller's buffers are small: without this the system would take megabytes
            # ahead of the slowed reader and the sender would not feel the rate.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        def close(self):
            finish_store(self)
            ThrottledDTPHandler.close(self)
    Handler.dtp_handler = Throttled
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
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FtpChild::onOutput);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError) {
        if (m_port == 0)
            emit failed(QStringLiteral("FTP server: ") + m_process.errorString());
    });
    connect(&m_process, &QProcess::finished, this, [this](int code) {
        if (m_port == 0)
            emit failed(QStringLiteral("FTP server ended (%1): %2")
                            .arg(code)
                            .arg(QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed()));
    });
}

FtpChild::~FtpChild()
{
    stop();
}

void FtpChild::start(quint16 port)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
    const QJsonObject cfg{{QStringLiteral("user"), m_ctx.options().ftpUser},
                          {QStringLiteral("password"), m_ctx.options().ftpPassword},
                          {QStringLiteral("home"), m_ctx.homeFolder()},
                          {QStringLiteral("port"), int(port)},
                          {QStringLiteral("rate"), double(m_ctx.options().ftpRate)}};
    m_process.write(QJsonDocument(cfg).toJson(QJsonDocument::Compact) + "\n");
}

void FtpChild::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the child ends when its stdin closes
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void FtpChild::onOutput()
{
    m_out.append(m_process.readAllStandardOutput());
    for (qsizetype nl = m_out.indexOf('\n'); nl >= 0; nl = m_out.indexOf('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(m_out.left(nl)).object();
        m_out.remove(0, nl + 1);
        if (o.value(QStringLiteral("event")) == QLatin1String("listening")) {
            m_port = quint16(o.value(QStringLiteral("port")).toInt());
            emit listening(m_port);
        } else if (o.contains(QStringLiteral("dir"))) {
            const QByteArray data = o.value(QStringLiteral("data")).toString().toLatin1();
            if (o.value(QStringLiteral("dir")) == QLatin1String("in"))
                m_ctx.noted("ftp", data);
            else
                m_ctx.sent("ftp", data);
        } else if (o.contains(QStringLiteral("event"))) {
            QJsonObject fields = o;
            fields.remove(QStringLiteral("event"));
            m_ctx.event("ftp", o.value(QStringLiteral("event")).toString(), fields);
        }
    }
}
