#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class SimContext;
struct SimOptions;
class YmodemReceiver;

// The boot loader's console once its boot script was interrupted: echo, the "RedBoot>" prompt,
// "fis list", "alias", "mfill", "fis erase", "load -m ymodem", "cksum", "fis write" with its
// "(y/n)" question (answered by a whole line, ctrl-C refusing at once) and progress marks ("be"
// while erasing, "bp" while programming), "reset". Lines end with CR; an LF right after a CR is
// dropped, a lone LF ends nothing. Flash commands act only inside the flash the banner shows.
// Input that makes no line (a ctrl-C, bytes that arrive while it is busy, the rest of a line a
// ctrl-C or a restart throws away, what a restart cuts off of a YMODEM load) is logged as it
// comes; so are the characters beyond the longest line it keeps, ahead of their line. The flash
// remembers which of its blocks were erased and not written again: such a flash holds no image
// the boot script can load.
class BootLoader : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray &)>;
    BootLoader(SimContext &context, Writer write, std::function<void()> reset,
               std::function<void(const QString &)> dropLine);
    ~BootLoader() override;

    // The flash the banner announces: [kFlashBase, flashEnd(options)).
    static constexpr quint32 kFlashBase = 0x50000000;
    static quint32 flashEnd(const SimOptions &options);

    // The console after a ctrl-C broke into the boot script.
    void enter();
    // The console after the boot script stopped on its own: its load found an erased flash.
    void enterAfterFailedScript();
    void leave();
    void feed(const QByteArray &data);
    // Blocks erased ("fis erase", or a "fis write" that has not finished) and not written since.
    bool hasErasedFlash() const { return !m_erased.isEmpty(); }

private:
    enum class State { Off, Prompt, Busy, Confirm, Receiving };

    void onLine(const QByteArray &line);
    void onAnswer(const QByteArray &line);
    void prompt();
    void later(qint64 nominalMs, std::function<void()> f);
    void runMarks(int count, QByteArray mark, qint64 stepMs, std::function<void()> done);
    void fisWrite(quint32 ram, quint32 length, quint32 flash);
    void onReceived(bool ok, const QString &name, const QByteArray &data, const QString &summary);

    QByteArray ram(quint32 address, quint32 length) const;
    bool storeRam(quint32 address, const QByteArray &data);
    bool inFlash(quint32 address, quint32 length) const;
    void markErased(quint32 flash, quint32 length, bool erased);
    QByteArray fisList() const;

    SimContext &m_ctx;
    Writer m_write;
    std::function<void()> m_reset;
    std::function<void(const QString &)> m_dropLine;
    State m_state = State::Off;
    quint64 m_epoch = 0;
    QByteArray m_line;
    bool m_afterCr = false; // the last byte fed was the CR that ended a line
    QByteArray m_ram;       // from address 0, grown on demand up to the board's RAM
    std::unique_ptr<YmodemReceiver> m_ymodem;
    quint32 m_loadAddress = 0;
    std::function<void()> m_confirmed;
    QHash<quint32, quint32> m_flashWrites; // flash address -> checksum of the image written there
    QSet<quint32> m_erased;                // indexes of flash blocks erased and not written since
};
