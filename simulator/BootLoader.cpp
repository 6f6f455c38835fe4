/*
 * Simulates a boot loader's serial console as a state machine. feed() echoes input bytes and
 * collects them into a line, then hands each CR-ended line to onLine(), or to onAnswer() while a
 * flash write waits for its y/n. Commands that take time set Busy and finish through later();
 * leave() raises the epoch, which voids those timers, so nothing a restart cut off prints
 * afterwards. A YMODEM load sends all input to a YmodemReceiver until onReceived() stores the data
 * in simulated RAM. RAM is a byte array grown on demand; flash keeps only checksums of written
 * images and the set of erased blocks.
 */
#include "simulator/BootLoader.h"

#include "platform/base/Clock.h"
#include "simulator/SimContext.h"
#include "simulator/YmodemReceiver.h"

#include <QTimer>
#include <utility>

namespace {
// Upper bound for every RAM address and length the commands accept; storeRam and the load and
// cksum checks compare against it.
constexpr quint32 kRamSize = 0x02000000; // 32 MB on both boards
// One flash erase block. Erase dots, markErased and flashEnd all count in these units, so 64
// blocks make 8 MB.
constexpr quint32 kFlashBlock = 0x20000;
constexpr quint32 kMarkBytes = 0x10000; // one progress mark per 64 KB
// Nominal delays: later() scales them through Clock::scaled before the timer starts.
constexpr qint64 kMarkMs = 30;
constexpr qint64 kBlockEraseMs = 100;
constexpr qint64 kFillMs = 200;

// Zero-padded to eight lowercase hex digits: 0x1000 gives "0x00001000".
QByteArray hex8(quint32 v)
{
    return "0x" + QByteArray::number(v, 16).rightJustified(8, '0');
}

// "-b 0x100000 -l 4096 -r name" -> {b: "0x100000", l: "4096", r: ""}, plain words under "".
QHash<QByteArray, QByteArray> parseArgs(const QList<QByteArray> &words, int from)
{
    QHash<QByteArray, QByteArray> args;
    for (int i = from; i < words.size(); ++i) {
        const QByteArray &w = words[i];
        // A lone "-" is no flag and falls through to the plain-word branch.
        if (w.startsWith('-') && w.size() > 1) {
            // The next word becomes the value only if it doesn't itself start with '-', so "-r -b
            // 0" leaves r with an empty value.
            const bool hasValue = i + 1 < words.size() && !words[i + 1].startsWith('-');
            args.insert(w.mid(1), hasValue ? words[++i] : QByteArray());
        } else if (!args.contains("")) {
            args.insert("", w);
        }
    }
    return args;
}

// Base 0 lets "0x100000" read as hex and "4096" as decimal. A missing flag gives an empty value,
// which fails to parse.
bool number(const QHash<QByteArray, QByteArray> &args, const char *key, quint32 *out)
{
    bool ok = false;
    *out = args.value(key).toUInt(&ok, 0);
    return ok;
}
} // namespace

BootLoader::BootLoader(SimContext &context, Writer write, std::function<void()> reset,
                       std::function<void(const QString &)> dropLine)
    : m_ctx(context), m_write(std::move(write)), m_reset(std::move(reset)), m_dropLine(std::move(dropLine))
{
}

BootLoader::~BootLoader() = default;

// Clears the half-typed line and the pending-CR flag so nothing from before carries over, then
// shows the break and the first prompt.
void BootLoader::enter()
{
    m_state = State::Prompt;
    m_line.clear();
    m_afterCr = false;
    m_ctx.event("boot", QStringLiteral("console"));
    m_write("^C\r\nRedBoot> ");
}

// Same reset as enter(), but no "^C" is echoed because no ctrl-C was typed.
void BootLoader::enterAfterFailedScript()
{
    m_state = State::Prompt;
    m_line.clear();
    m_afterCr = false;
    m_ctx.event("boot", QStringLiteral("console"),
                {{QStringLiteral("after"), QStringLiteral("failed-load")}});
    m_write("RedBoot> ");
}

void BootLoader::leave()
{
    m_ctx.dropped("boot", m_line); // a line the restart cut off before its CR
    m_line.clear();
    m_state = State::Off;
    // Raising the epoch voids every timer later() started, so pending marks and prompts of a cut
    // command never print.
    ++m_epoch;
    if (m_ymodem) {
        // A load the restart cut off: what the receiver still holds goes to the log, and the
        // load ends without its closing line or a prompt, which the restarted controller
        // would not print.
        m_ymodem->abandon();
        // Deferred deletion keeps the receiver alive if it is still on the call stack when the
        // restart happens.
        m_ymodem.release()->deleteLater();
    }
}

// Leaves m_line alone; feed() already cleared it at the CR.
void BootLoader::prompt()
{
    m_state = State::Prompt;
    m_write("RedBoot> ");
}

// Runs f after the scaled delay only if no leave() came in between, because the captured epoch
// must still match. Tying the timer to this object also cancels it if the console is destroyed
// first.
void BootLoader::later(qint64 nominalMs, std::function<void()> f)
{
    const quint64 epoch = m_epoch;
    QTimer::singleShot(int(Clock::scaled(nominalMs)), this, [this, epoch, f = std::move(f)] {
        if (epoch == m_epoch)
            f();
    });
}

// Writes mark count times, one per stepMs, then calls done. Each step schedules the next through
// later(), so a leave() stops the chain. With count 0, done runs at once.
void BootLoader::runMarks(int count, QByteArray mark, qint64 stepMs, std::function<void()> done)
{
    if (count <= 0) {
        done();
        return;
    }
    later(stepMs, [this, count, mark, stepMs, done = std::move(done)] {
        m_write(mark);
        runMarks(count - 1, mark, stepMs, done);
    });
}

void BootLoader::feed(const QByteArray &data)
{
    // Bytes that arrive while the console takes nothing are logged together, in their place
    // among the lines.
    QByteArray ignored;
    const auto logIgnored = [&] {
        m_ctx.dropped("boot", ignored);
        ignored.clear();
    };
    // Works byte by byte because the state can change mid-buffer: a CR that starts a Busy command
    // turns the rest of the buffer into ignored bytes.
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        switch (m_state) {
        case State::Off:
        case State::Busy:
            // Clearing the CR flag means an LF that arrives after a busy spell is treated as a
            // character, not swallowed as part of a CR LF.
            m_afterCr = false;
            ignored.append(c);
            continue;
        case State::Receiving:
            // Earlier ignored bytes are flushed first to keep log order. The whole rest of the
            // buffer then goes to the receiver in one piece, without echo or line parsing.
            logIgnored();
            m_afterCr = false;
            if (m_ymodem)
                m_ymodem->feed(data.mid(i));
            else
                m_ctx.dropped("boot", data.mid(i));
            return;
        case State::Confirm:
        case State::Prompt:
            break;
        }
        logIgnored();
        // Commands arrive one character per write: whether an LF follows a CR is remembered
        // between calls.
        const bool afterCr = std::exchange(m_afterCr, false);
        if (c == '\x03') {
            // Acts at once, at the prompt and at "(y/n)" alike (there it refuses the write); the
            // line typed so far is thrown away.
            m_ctx.dropped("boot", m_line);
            m_ctx.noted("boot", QByteArray(1, c));
            m_line.clear();
            m_confirmed = {};
            m_state = State::Prompt;
            m_write("^C\r\nRedBoot> ");
        } else if (c == '\n' && afterCr) {
            continue;
        } else if (c == '\r') {
            m_afterCr = true;
            m_write("\r\n");
            // Copied and cleared before dispatch, since onLine and onAnswer go on to change state
            // and write output.
            const QByteArray line = m_line;
            m_line.clear();
            if (m_state == State::Confirm)
                onAnswer(line);
            else
                onLine(line);
        } else if (c == '\b' || c == '\x7f') {
            // Backspace on an empty line does nothing. Otherwise backspace-space-backspace erases
            // the character on the terminal.
            if (!m_line.isEmpty()) {
                m_line.chop(1);
                m_write("\b \b");
            }
        } else if (m_line.size() < 1024) {
            // A lone LF is kept as a character of the line: it ends nothing.
            m_line.append(c);
            m_write(QByteArray(1, c));
        } else {
            ignored.append(c); // beyond the longest line the console keeps
        }
    }
    // Bytes ignored at the end of the buffer are logged before returning.
    logIgnored();
}

void BootLoader::onLine(const QByteArray &line)
{
    if (!m_ctx.received("boot", line)) {
        m_state = State::Busy; // fallen silent: no prompt ever again
        return;
    }
    // simplified() collapses runs of whitespace, so "fis   list" splits into two words. An empty
    // line gives one empty word, which makes cmd empty.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray cmd = words.value(0).toLower();
    const auto error = [this](const QByteArray &text) {
        m_write("** Error: " + text + "\r\n");
        prompt();
    };
    if (line.contains('\n')) {
        // A lone LF is no line end, so it cannot have split two commands: the line is garbage.
        error("Illegal command: \"" + line.simplified() + "\"");
    } else if (cmd.isEmpty()) {
        prompt();
    } else if (cmd == "fis" && words.value(1).toLower() == "list") {
        m_write(fisList());
        prompt();
    } else if (cmd == "fis" && words.value(1).toLower() == "erase") {
        const auto args = parseArgs(words, 2);
        quint32 flash = 0, length = 0;
        // Missing or unparsable -f or -l, or a zero length, is an argument error.
        if (!number(args, "f", &flash) || !number(args, "l", &length) || length == 0)
            return error("invalid arguments");
        if (!inFlash(flash, length))
            return error("invalid FLASH address " + hex8(flash) + " length " + hex8(length));
        // Busy while the dots print, so typed bytes are logged as ignored. Blocks are marked
        // erased before the dots, so a reset during them leaves them erased.
        m_state = State::Busy;
        markErased(flash, length, true);
        m_write("... Erase from " + hex8(flash) + "-" + hex8(flash + length - 1) + ": ");
        // Rounds up to whole blocks: length 0x20001 gives 2 dots.
        const int blocks = int((length + kFlashBlock - 1) / kFlashBlock);
        runMarks(blocks, ".", kBlockEraseMs, [this] {
            m_write("\r\n");
            prompt();
        });
    } else if (cmd == "fis" && words.value(1).toLower() == "write") {
        const auto args = parseArgs(words, 2);
        quint32 ramAt = 0, length = 0, flash = 0;
        // Summed in 64 bits so a RAM range past 32 MB is refused without wrapping: b=0x01FFF000
        // with l=0x2000 ends at 0x02001000, past kRamSize.
        if (!number(args, "b", &ramAt) || !number(args, "l", &length) || !number(args, "f", &flash) ||
            length == 0 || quint64(ramAt) + length > kRamSize)
            return error("invalid arguments");
        if (!inFlash(flash, length))
            return error("invalid FLASH address " + hex8(flash) + " length " + hex8(length));
        m_write("* CAUTION * about to program FLASH\r\n            at " + hex8(flash) + ".." +
                hex8(flash + length - 1) + " from " + hex8(ramAt) + " - continue (y/n)? ");
        // Nothing is written yet. The write is parked in m_confirmed and runs only if onAnswer
        // gets exactly "y".
        m_state = State::Confirm;
        m_confirmed = [this, ramAt, length, flash] { fisWrite(ramAt, length, flash); };
    } else if (cmd == "alias") {
        const QByteArray name = words.value(1);
        if (name == "MACHINE")
            m_write("'MACHINE' = '" + m_ctx.options().model.toLatin1() + "'\r\n");
        else
            m_write("alias '" + name + "' not defined\r\n");
        prompt();
    } else if (cmd == "mfill") {
        const auto args = parseArgs(words, 1);
        quint32 at = 0, length = 0, pattern = 0;
        // Length is capped at kRamSize before the fill is allocated, and storeRam still refuses a
        // fill ending past RAM. Only the low byte of -p is used: 0x1234 fills with 0x34.
        if (!number(args, "b", &at) || !number(args, "l", &length) || !number(args, "p", &pattern) ||
            !storeRam(at, QByteArray(qsizetype(std::min<quint32>(length, kRamSize)), char(pattern & 0xFF))))
            return error("invalid arguments");
        // Prints nothing but the prompt, which returns after the fill delay.
        m_state = State::Busy;
        later(kFillMs, [this] { prompt(); });
    } else if (cmd == "load") {
        const auto args = parseArgs(words, 1);
        quint32 at = 0;
        // Needs "-m ymodem" in any case, a -r flag and a -b address inside RAM. The first plain
        // word is logged as the image name.
        if (args.value("m").toLower() != "ymodem" || !args.contains("r") || !number(args, "b", &at) ||
            at >= kRamSize)
            return error("invalid arguments");
        m_loadAddress = at;
        // Set before the receiver exists; from here feed() routes every byte to m_ymodem, or logs
        // it if there is none.
        m_state = State::Receiving;
        m_ctx.event("boot", QStringLiteral("ymodem-start"),
                    {{QStringLiteral("image"), QString::fromLatin1(args.value(""))},
                     {QStringLiteral("address"), QString::fromLatin1(hex8(at))}});
        // The receiver's drop-line callback turns the console Off and reports the dropped line;
        // its result callback ends in onReceived.
        m_ymodem = std::make_unique<YmodemReceiver>(
            m_ctx, m_write, m_ctx.options().dropLine,
            [this] {
                m_state = State::Off;
                m_dropLine(QStringLiteral("ymodem"));
            },
            [this](const YmodemReceiver::Result &r) { onReceived(r.ok, r.name, r.data, r.summary); });
        m_ymodem->start();
    } else if (cmd == "cksum") {
        const auto args = parseArgs(words, 1);
        quint32 at = 0, length = 0;
        // RAM past what was ever stored reads as zeros through ram(), so an unfilled range still
        // gets a checksum.
        if (!number(args, "b", &at) || !number(args, "l", &length) || quint64(at) + length > kRamSize)
            return error("invalid arguments");
        quint32 sum = posixCksum(ram(at, length));
        // The badChecksum option raises the reported sum by one, in both the decimal and the hex
        // form; the length stays true.
        if (m_ctx.options().badChecksum)
            sum += 1;
        m_write("POSIX cksum = " + QByteArray::number(sum) + " " + QByteArray::number(length) + " (" +
                hex8(sum) + " " + hex8(length) + ")\r\n");
        prompt();
    } else if (cmd == "reset") {
        m_write("... Resetting.");
        // Off before m_reset runs, so bytes that arrive during the restart are logged as ignored.
        m_state = State::Off;
        m_reset();
    } else {
        error("Illegal command: \"" + line.simplified() + "\"");
    }
}

// The answer to "(y/n)" counts only as a whole line: exactly "y" starts the write, any other
// line refuses it.
void BootLoader::onAnswer(const QByteArray &line)
{
    if (!m_ctx.received("boot", line)) {
        m_state = State::Busy;
        return;
    }
    // Taken out and cleared before it runs, so the parked write runs at most once, whatever the
    // answer.
    auto next = std::move(m_confirmed);
    m_confirmed = {};
    if (line == "y") {
        // Busy before the write starts its timed marks, so input during them is ignored.
        m_state = State::Busy;
        next();
    } else {
        prompt();
    }
}

void BootLoader::onReceived(bool ok, const QString &name, const QByteArray &data, const QString &summary)
{
    if (m_ymodem)
        m_ymodem.release()->deleteLater(); // we are inside its call
    // Data that would end past RAM is not stored and the "loaded" line is skipped, but the summary
    // and the prompt still follow.
    if (ok && storeRam(m_loadAddress, data))
        m_write("Raw file loaded " + hex8(m_loadAddress) + "-" +
                hex8(m_loadAddress + quint32(data.size()) - 1) + ", assumed entry at " + hex8(m_loadAddress) +
                "\r\n");
    m_write(summary.toLatin1() + "\r\n");
    m_ctx.event("boot", QStringLiteral("loaded"),
                {{QStringLiteral("name"), name}, {QStringLiteral("ok"), ok}});
    prompt();
}

void BootLoader::fisWrite(quint32 ramAt, quint32 length, quint32 flash)
{
    // One "be" and one "bp" mark per started 64 KB: length 0x30000 gives 3 of each, 0x30001 gives
    // 4.
    const int marks = int((length + kMarkBytes - 1) / kMarkBytes);
    // The checksum is taken from RAM at confirmation, before the timed marks begin.
    const quint32 sum = posixCksum(ram(ramAt, length));
    // Erased first: a write cut off by a reset leaves the area without its image.
    markErased(flash, length, true);
    m_write("... Erase from " + hex8(flash) + "-" + hex8(flash + length - 1) + ": ");
    runMarks(marks, "be", kMarkMs, [this, marks, ramAt, length, flash, sum] {
        m_write("\r\n... Program from " + hex8(ramAt) + "-" + hex8(ramAt + length - 1) + " at " +
                hex8(flash) + ": ");
        runMarks(marks, "bp", kMarkMs, [this, length, flash, sum] {
            // Recorded only after both phases finish. A leave() in between voids this callback, so
            // the blocks stay erased and no checksum is kept.
            m_flashWrites.insert(flash, sum);
            markErased(flash, length, false);
            m_ctx.event("boot", QStringLiteral("flash-write"),
                        {{QStringLiteral("flash"), QString::fromLatin1(hex8(flash))},
                         {QStringLiteral("length"), qint64(length)},
                         {QStringLiteral("cksum"), qint64(sum)}});
            m_write("\r\n");
            prompt();
        });
    });
}

quint32 BootLoader::flashEnd(const SimOptions &options)
{
    // PXA boards have a fixed 64 blocks (8 MB); other boards take the block count from the
    // options.
    const quint32 blocks = options.isPxa() ? 64 : quint32(options.flashBlocks);
    return kFlashBase + blocks * kFlashBlock;
}

bool BootLoader::inFlash(quint32 address, quint32 length) const
{
    // 64-bit addition keeps a huge length from wrapping back into range. The end is exclusive, so
    // a range may end exactly at flashEnd.
    return address >= kFlashBase && quint64(address) + length <= flashEnd(m_ctx.options());
}

// Flash is erased and written by whole blocks: every block the range touches.
void BootLoader::markErased(quint32 flash, quint32 length, bool erased)
{
    // Block indexes count from kFlashBase: flash 0x50030000 with length 0x20000 covers blocks 1
    // and 2.
    const quint32 first = (flash - kFlashBase) / kFlashBlock;
    const quint32 last = (flash - kFlashBase + length - 1) / kFlashBlock;
    for (quint32 b = first; b <= last; ++b) {
        if (erased)
            m_erased.insert(b);
        else
            m_erased.remove(b);
    }
}

// The image directory of this flash: the boot loader, the kernel, the system image and the
// application with its copy, the directory itself in the last block.
QByteArray BootLoader::fisList() const
{
    const quint32 end = flashEnd(m_ctx.options());
    // With 8 MB the large layout applies: the application copy ends at 0x50740000, below the
    // directory block at 0x507E0000.
    const bool small = end - kFlashBase <= 0x400000;
    const quint32 system = small ? 0x100000 : 0x300000;
    const quint32 appl = small ? 0x80000 : 0x180000;
    struct Image
    {
        const char *name;
        quint32 flash, mem, length, entry;
    };
    const quint32 kernelAt = kFlashBase + 0x40000;
    const quint32 systemAt = kernelAt + 0x100000;
    const quint32 applAt = systemAt + system;
    const Image images[] = {{"RedBoot", kFlashBase, kFlashBase, 0x40000, 0},
                            {"kernel", kernelAt, 0x100000, 0x100000, 0x100000},
                            {"kzweb_only", systemAt, 0x100000, system, 0x100000},
                            {"kzweb_appl", applAt, 0x100000, appl, 0x100000},
                            {"kzweb_appl_copy", applAt + appl, 0x100000, appl, 0x100000},
                            {"FIS directory", end - kFlashBlock, end - kFlashBlock, 0x1f000, 0}};
    // The noListHeader option drops the column heading and leaves only the rows.
    QByteArray out =
        m_ctx.options().noListHeader
            ? QByteArray()
            : QByteArray("Name              FLASH addr  Mem addr    Length      Entry point\r\n");
    for (const Image &i : images)
        out += QByteArray(i.name).leftJustified(18, ' ') + hex8(i.flash) + "  " + hex8(i.mem) + "  " +
               hex8(i.length) + "  " + hex8(i.entry) + "\r\n";
    return out;
}

QByteArray BootLoader::ram(quint32 address, quint32 length) const
{
    // mid() returns only the bytes that exist, so the result is padded with zeros to exactly
    // length.
    QByteArray out = m_ram.mid(address, length);
    if (out.size() < qsizetype(length))
        out.append(QByteArray(qsizetype(length) - out.size(), '\0'));
    return out;
}

bool BootLoader::storeRam(quint32 address, const QByteArray &data)
{
    // Refuses anything ending past kRamSize; 64-bit math keeps address plus size from wrapping.
    if (quint64(address) + quint64(data.size()) > kRamSize)
        return false;
    const qsizetype end = qsizetype(address) + data.size();
    // Grows the buffer with zeros up to the end of the write, so a store at a high address
    // zero-fills the gap below it.
    if (m_ram.size() < end)
        m_ram.append(QByteArray(end - m_ram.size(), '\0'));
    m_ram.replace(address, data.size(), data);
    return true;
}
