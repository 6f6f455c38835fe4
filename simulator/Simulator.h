#pragma once

#include "simulator/SimOptions.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

class SimContext;
class PtyLink;
class SerialFace;
class OpenServer;
class FtpChild;

// The whole simulated controller: serial side, OPEN server and FTP account over one storage
// folder. `start` opens what it can at once and emits `ready` when the FTP child listens too.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(const SimOptions &options, QObject *parent = nullptr);
    ~Simulator() override;

    bool start(QString *error);
    void stop();

    QString serialPath() const;
    quint16 openPort() const;
    quint16 ftpPort() const;
    QString homeFolder() const;
    SimContext &context() { return *m_ctx; }

    // The machine-readable line printed when ready.
    QByteArray readyLine() const;

signals:
    void ready();
    void failed(const QString &error);

private:
    SimOptions m_options;
    std::unique_ptr<QTemporaryDir> m_tempHome;
    std::unique_ptr<SimContext> m_ctx;
    std::unique_ptr<PtyLink> m_link;
    std::unique_ptr<SerialFace> m_serial;
    std::unique_ptr<OpenServer> m_open;
    std::unique_ptr<FtpChild> m_ftp;
};
