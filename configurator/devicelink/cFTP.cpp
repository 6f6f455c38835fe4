/*
 * Owns one FtpConnection for the object's whole life and passes every operation on to it. Each
 * operation first lets pending events run once, then checks that the connection is open. Host,
 * user and password are kept in members, so Connect can fill empty arguments from earlier values,
 * and Host can change only while disconnected. PutFile clears and then sets the flag that
 * PutUnconfirmed reports, so that flag always describes the most recent put.
 */
#include "configurator/devicelink/cFTP.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/devicelink/LinkSettings.h"
#include "configurator/devicelink/LinkWait.h"
#include "platform/base/AppError.h"
#include "platform/net/FtpConnection.h"

#include <QCoreApplication>

namespace {
// Runs pending window events once before each operation, so the window keeps responding between
// steps.
void pumpOnce()
{
    QCoreApplication::processEvents();
}
} // namespace

cFTP::cFTP() : m_connection(std::make_unique<FtpConnection>())
{
    if (!m_connection->isValid()) {
        m_connection.reset();
        throw AppError(kErrNoHandle, QStringLiteral("Internet handle not available"),
                       QStringLiteral("QLFTP::Class_Initialise"));
    }
    // A transfer lets the window's events through as it runs, and a Cancel among them stops it:
    // the call then answers false and the step fails as cancelled.
    m_connection->setStopTest([] { return LinkWait::cancelRequested(); });
}

cFTP::~cFTP() = default;

void cFTP::Host(const QString &host)
{
    if (Connected())
        throw AppError(kErrState, QString(), QStringLiteral("RDXFTP:Host_Let"));
    m_host = host;
}

bool cFTP::Connected() const
{
    return m_connection && m_connection->isOpen();
}

bool cFTP::Connect(const QString &host, const QString &user, const QString &password)
{
    pumpOnce();
    // This check comes before any argument is stored, so m_host in the message still names the
    // host of the live session.
    if (Connected())
        throw AppError(kErrState, getText(4070, QStringLiteral("Connessione già attiva con  ")) + m_host,
                       QStringLiteral("QLFTP::Connect"));
    // An empty argument keeps the earlier value: after Host(h), Connect("", "u", "") logs in to h
    // as u with the stored password.
    if (!host.isEmpty())
        m_host = host;
    if (!user.isEmpty())
        m_user = user;
    if (!password.isEmpty())
        m_password = password;
    if (m_host.isEmpty())
        throw AppError(kErrState, QString(), QStringLiteral("cFTP::Connect"));
    // The host stays stored even when opening fails, so a retry with empty arguments uses it
    // again.
    if (!m_connection->open(m_host, LinkSettings::ftpPort(), m_user, m_password))
        throw AppError(kErrRefused, QString(), QStringLiteral("cFTP::Connect"));
    return true;
}

bool cFTP::QueryFile(const QString &name)
{
    pumpOnce();
    if (!Connected())
        return false;
    // An empty name becomes the "*.*" pattern, which matches any entry.
    return m_connection->exists(name.isEmpty() ? QStringLiteral("*.*") : name);
}

bool cFTP::GetFile(const QString &remote, const QString &local, qint32 type)
{
    pumpOnce();
    if (!Connected())
        return false;
    // Only kTypeAscii asks for ASCII mode; kTypeBinary and any other value transfer without it.
    return m_connection->get(remote, local, type == kTypeAscii);
}

bool cFTP::PutFile(const QString &local, const QString &remote, qint32 type)
{
    // Cleared first, so a false return while disconnected never leaves a flag from an earlier put.
    m_putUnconfirmed = false;
    pumpOnce();
    if (!Connected())
        return false;
    const bool stored = m_connection->put(local, remote, type == kTypeAscii);
    // Only a failed put can be unconfirmed; a stored file always leaves the flag false.
    m_putUnconfirmed = !stored && m_connection->lastUnconfirmed();
    return stored;
}

bool cFTP::PutUnconfirmed() const
{
    return m_putUnconfirmed;
}
