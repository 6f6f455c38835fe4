#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class FtpConnection;

// The configurator's FTP client towards the controller: one login, then whole files in either
// direction and a search in the login folder. Passive mode; the port is the link's FTP port
// (LinkSettings::ftpPort). Connect raises on every failure; the other operations answer false.
class cFTP
{
public:
    // Error numbers (the old runtime's object-error base plus the client's codes).
    static constexpr qint32 kErrNoHandle = qint32(0x800407D8u);
    static constexpr qint32 kErrState = qint32(0x800407D7u);
    static constexpr qint32 kErrRefused = qint32(0x800407D1u);
    // Transfer types.
    static constexpr qint32 kTypeAscii = 1;
    static constexpr qint32 kTypeBinary = 2;

    // AppError kErrNoHandle when the FTP library gives no handle.
    cFTP();
    ~cFTP();
    cFTP(const cFTP &) = delete;
    cFTP &operator=(const cFTP &) = delete;

    // Stores the host; AppError kErrState while connected.
    void Host(const QString &host);
    bool Connected() const;
    // Logs in; an empty argument keeps the stored value. AppError kErrState when already
    // connected (text 4070 and the host) or when there is no host, kErrRefused when the server
    // cannot be reached or refuses the login.
    bool Connect(const QString &host, const QString &user, const QString &password);
    // True when a name of the login folder matches (empty name: any entry).
    bool QueryFile(const QString &name);
    bool GetFile(const QString &remote, const QString &local, qint32 type);
    bool PutFile(const QString &local, const QString &remote, qint32 type);
    // True when the last PutFile handed the whole file over and then gave up on the server's
    // final reply (after a Cancel, or past the reply time-out): the controller may hold the file.
    bool PutUnconfirmed() const;

private:
    std::unique_ptr<FtpConnection> m_connection;
    QString m_host;
    QString m_user;
    QString m_password;
    bool m_putUnconfirmed = false;
};
