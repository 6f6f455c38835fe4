/*
 * Builds and owns the whole simulated controller around one shared context. start opens its parts
 * in order: log, storage folder, serial link and its face, OPEN server, then the FTP child. Every
 * face keeps a reference to the context, and the context is declared before them, so it is
 * destroyed after them. ready is always emitted from the event loop, either through a zero timer
 * or through the FTP child's listening signal, so a caller can connect to it after start returns
 * true.
 */
#include "simulator/Simulator.h"

#include "simulator/FtpChild.h"
#include "simulator/OpenServer.h"
#include "simulator/PtyLink.h"
#include "simulator/SerialFace.h"
#include "simulator/SimContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

Simulator::Simulator(const SimOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_ctx(std::make_unique<SimContext>(options))
{
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::start(QString *error)
{
    // The log opens first so that every later event, "ready" included, is recorded.
    if (!m_options.logPath.isEmpty() && !m_ctx->openLog(m_options.logPath, error))
        return false;
    QString home = m_options.homeFolder;
    if (home.isEmpty()) {
        // The folder is removed when m_tempHome is destroyed, which happens last because it is the
        // first member declared.
        m_tempHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kv510sim-XXXXXX"));
        if (!m_tempHome->isValid()) {
            *error = QStringLiteral("cannot make the storage folder");
            return false;
        }
        home = m_tempHome->path();
    } else if (!QDir().mkpath(home)) {
        *error = QStringLiteral("cannot make the storage folder ") + home;
        return false;
    }
    // Only the owner may read, write or enter the storage folder.
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An absolute home makes every storagePath result absolute, whatever the working directory.
    m_ctx->setHomeFolder(QDir(home).absolutePath());

    if (m_options.serialEnabled) {
        m_link = std::make_unique<PtyLink>();
        // An empty path means "make a new pty pair". Otherwise the device is opened as it is.
        const bool ok = m_options.serialPath.isEmpty() ? m_link->openPair(error)
                                                       : m_link->openPath(m_options.serialPath, error);
        if (!ok)
            return false;
        m_serial = std::make_unique<SerialFace>(*m_ctx, *m_link);
    }
    m_open = std::make_unique<OpenServer>(*m_ctx);
    // Port 0 lets the system choose a free port, which openPort() reports afterwards.
    if (!m_open->listen(quint16(m_options.openPort), error))
        return false;
    if (!m_options.ftpEnabled) {
        // The zero timer puts ready on the event loop, just as the FTP path does when it waits for
        // listening.
        QTimer::singleShot(0, this, [this] {
            m_ctx->event("sim", QStringLiteral("ready"));
            emit ready();
        });
        return true;
    }
    m_ftp = std::make_unique<FtpChild>(*m_ctx);
    connect(m_ftp.get(), &FtpChild::listening, this, [this] {
        m_ctx->event("sim", QStringLiteral("ready"));
        emit ready();
    });
    connect(m_ftp.get(), &FtpChild::failed, this, &Simulator::failed);
    m_ftp->start(quint16(m_options.ftpPort));
    return true;
}

void Simulator::stop()
{
    // Only the FTP child needs an explicit stop. The other parts close when they are destroyed.
    if (m_ftp)
        m_ftp->stop();
}

QString Simulator::serialPath() const
{
    // A part that was never made reports an empty path or port 0, as the ready line shows.
    return m_link ? m_link->peerPath() : QString();
}

quint16 Simulator::openPort() const
{
    return m_open ? m_open->port() : 0;
}

quint16 Simulator::ftpPort() const
{
    return m_ftp ? m_ftp->port() : 0;
}

QString Simulator::homeFolder() const
{
    return m_ctx->homeFolder();
}

QByteArray Simulator::readyLine() const
{
    const QJsonObject o{{QStringLiteral("kv510sim"), QStringLiteral("ready")},
                        {QStringLiteral("serial"), serialPath()},
                        {QStringLiteral("open_port"), int(openPort())},
                        {QStringLiteral("ftp_port"), int(ftpPort())},
                        {QStringLiteral("home"), homeFolder()},
                        {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
