#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

class SimContext;
class PtyLink;
class BootLoader;

// The controller behind its serial port: while Linux runs, the serial command protocol (":"
// frames with check digits, prompts ":)" and ":(") and a small shell share the line; after a
// "reboot" the boot loader prints its banner and counts down its boot script, which ctrl-C
// interrupts to give the boot loader's console; a boot script that runs to its end starts Linux,
// or stops at the console when the flash was erased and not written again. Every byte received
// is logged: as a frame, a command or a line of the console, or as input that made none.
class SerialFace : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Linux, ShuttingDown, BootScript, BootLoader, LinuxBooting, Dead };

    SerialFace(SimContext &context, PtyLink &link, QObject *parent = nullptr);
    ~SerialFace() override;

    Mode mode() const { return m_mode; }
    // Restart: the boot loader's banner follows after `delayMs` nominal milliseconds.
    void restart(qint64 delayMs);

private:
    enum class Pending { None, Download, Upload, Update };

    void onBytes(const QByteArray &data);
    void onLinuxLine(const QByteArray &line);
    void onProtocolFrame(const QByteArray &line);
    void onShellCommand(const QByteArray &line);
    void onUuLine(const QByteArray &line);
    void onFileHeader(const QByteArray &payload);
    void startUploadStream();
    int judgeFile(const QList<QByteArray> &fields, const QByteArray &data) const;

    void send(const QByteArray &data);
    // Sends data but logs `logged` (the same bytes with a secret masked).
    void send(const QByteArray &data, const QByteArray &logged);
    void sendFrame(const QByteArray &payload, bool faultyDigits = false);
    void goDead(const QString &where);
    void printBanner();
    void bootLinux();
    void stopAtBootLoader();
    // Runs `f` after a nominal delay unless the controller restarted meanwhile.
    void later(qint64 nominalMs, std::function<void()> f);

    SimContext &m_ctx;
    PtyLink &m_link;
    std::unique_ptr<BootLoader> m_boot;
    Mode m_mode = Mode::Linux;
    quint64 m_epoch = 0;
    QByteArray m_line;
    bool m_afterCr = false; // the last byte of Linux's line was a CR
    Pending m_pending = Pending::None;
    bool m_identified = false;
    bool m_receivingUu = false;
    bool m_haveUu = false;
    QList<QByteArray> m_uuLines;
    QByteArray m_uuText;
};
