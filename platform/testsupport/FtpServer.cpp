/*
 * Starts a local FTP server as a python3 child running pyftpdlib, with one user rooted at the
 * given directory. It reads the port the server prints on its first line and kills the process on
 * destruction. available() tells whether python3 can import pyftpdlib.
 */
#include "platform/testsupport/FtpServer.h"

#include "platform/testsupport/TestSupport.h"

namespace {
const char *const kPython = "/usr/bin/python3";

// Binding port 0 lets the system pick a free port, which the script prints. It then serves in
// non-blocking turns of 0.2 s until the life given in seconds has passed, and closes all
// connections.
const char *const kScript = R"(
import logging, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, life = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmw")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
end = time.monotonic() + life
while time.monotonic() < end:
    server.serve_forever(timeout=0.2, blocking=False)
server.close_all()
)";
} // namespace

namespace TestSupport {

FtpServer::FtpServer(const QString &root, const QString &user, const QString &password, int lifeSeconds)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromLatin1(kScript), root,
                                                   user, password, QString::number(lifeSeconds)});
    if (!m_process.waitForStarted(5000))
        return;
    // The first line names the port; a server that says nothing in time is not used.
    QByteArray line;
    // At most 100 waits of 100 ms, about ten seconds, until a newline arrives. If the line does
    // not start with "PORT ", m_port is not set here.
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
        m_process.waitForReadyRead(100);
        line += m_process.readAllStandardOutput();
    }
    if (line.startsWith("PORT "))
        m_port = line.mid(5).trimmed().toInt();
}

FtpServer::~FtpServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool FtpServer::available()
{
    const auto r = runTool(QString::fromLatin1(kPython),
                           {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}, QByteArray(), 10000);
    return r.exitCode == 0;
}

} // namespace TestSupport
