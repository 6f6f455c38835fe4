#pragma once

#include <QProcess>
#include <QString>

namespace TestSupport {

// A pyftpdlib FTP server on 127.0.0.1 (a free port) serving one folder to one account, for as
// long as the object lives and never longer than its life time (it stops by itself).
class FtpServer
{
public:
    FtpServer(const QString &root, const QString &user, const QString &password, int lifeSeconds = 240);
    ~FtpServer();
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    // True when /usr/bin/python3 has pyftpdlib.
    static bool available();

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace TestSupport
