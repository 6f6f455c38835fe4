#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The controller's end of the serial cable: the master of a new pty pair (the PC opens the slave,
// whose path `peerPath` gives) or a device opened by path. Raw 8-bit bytes both ways; writes are
// queued while the other end does not read.
class PtyLink : public QObject
{
    Q_OBJECT
public:
    explicit PtyLink(QObject *parent = nullptr);
    ~PtyLink() override;

    bool openPair(QString *error);
    bool openPath(const QString &path, QString *error);
    QString peerPath() const { return m_peerPath; }

    void write(const QByteArray &data);
    // Throws away what is still queued for the PC (a line that went dead).
    void discardPending() { m_pending.clear(); }

signals:
    void received(const QByteArray &data);

private:
    bool attach(int fd, QString *error);
    void onReadable();
    void flush();

    int m_fd = -1;
    int m_keepSlave = -1; // our own handle on the slave, so the master never sees a hang-up
    QString m_peerPath;
    QByteArray m_pending;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
};
