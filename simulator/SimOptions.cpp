/*
 * Fills the options struct from the command line, checks every value and returns the first error
 * text, or an empty string on success. An option that is not given leaves the struct's initializer
 * in place, yet the checks run on those defaults too. Order matters in a few places: the
 * environment FTP password is read before --ftp-password so the option wins, and the serial model
 * code is derived only after the model is known. --help returns before any value is applied, and
 * --fault may repeat, each occurrence setting one fault flag.
 */
#include "simulator/SimOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {
// Three dot-separated groups of one to five digits each, such as "2.1.5".
bool isDotted3(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}$"));
    return re.match(v).hasMatch();
}

// The pattern alone accepts any length of digits, so the length bounds are checked separately.
bool isDigits(const QString &v, int minLen, int maxLen)
{
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    return v.size() >= minLen && v.size() <= maxLen && re.match(v).hasMatch();
}

// The model's position in this list becomes the serial type code. The lookup is case-sensitive:
// "KV510" gives 6, which matches the struct default, and any name not in the list gives 9.
int serialCodeOf(const QString &model)
{
    static const QStringList names = {
        QStringLiteral("W610"), QStringLiteral("W610V"), QStringLiteral("NXSERVER"), QStringLiteral("W670"),
        QStringLiteral("W620"), QStringLiteral("W620V"), QStringLiteral("KV510")};
    const int i = names.indexOf(model);
    return i < 0 ? 9 : i;
}
} // namespace

QString SimOptions::hardwareVersion() const
{
    if (!hardware.isEmpty())
        return hardware;
    // An explicit --hardware wins. Otherwise the board picks the version.
    return isPxa() ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0");
}

QString SimOptions::helpText()
{
    // The defaults quoted in this text are prose only. The real ones are the struct initializers
    // and the checks in parse, so the two must be changed together.
    return QStringLiteral(
        "Usage: kv510-sim [options]\n"
        "A KV510 controller stand-in: the serial command protocol, the Linux shell and the boot\n"
        "loader on a pty pair, the OPEN server and the FTP account on 127.0.0.1.\n"
        "When ready it prints one JSON line on stdout, for example\n"
        "  {\"kv510sim\":\"ready\",\"serial\":\"/dev/pts/7\",\"open_port\":40123,\"ftp_port\":40124,"
        "\"home\":\"/tmp/kv510sim-x\",\"pid\":4242}\n"
        "and runs until SIGINT/SIGTERM/SIGHUP (or --lifetime); SIGUSR1 presses the controller's\n"
        "reset button. Durations scale with ZEKV510_TIME_SCALE, except the boot script's\n"
        "countdown (never below 3 s) and the YMODEM receiver's waits (real time).\n"
        "\n"
        "Links:\n"
        "  --serial PATH        open this device instead of making a pty pair\n"
        "  --link PATH          make PATH a symlink to the PC side of the pty (removed at exit)\n"
        "  --no-serial          no serial side\n"
        "  --open-port N        OPEN server port on 127.0.0.1 (0: a free port; default 0)\n"
        "  --ftp-port N         FTP server port on 127.0.0.1 (0: a free port; default 0)\n"
        "  --no-ftp             no FTP server (no python3-pyftpdlib needed)\n"
        "  --home DIR           the controller's storage and FTP login folder\n"
        "                       (default: a private temporary folder removed at exit)\n"
        "Identity:\n"
        "  --password DIGITS    OPEN password (default 12345)\n"
        "  --nonce DIGITS       fixed OPEN challenge (default: random per handshake)\n"
        "  --archive-password TEXT  password of the archives sent over the serial line\n"
        "                       (default: the configurator's archive password)\n"
        "  --ftp-user NAME      FTP account user (default: the controller's fixed account)\n"
        "  --ftp-password TEXT  FTP account password (default: the fixed account's; also taken\n"
        "                       from ZEKV510_SIM_FTP_PASSWORD so it stays off the process list)\n"
        "  --model NAME         model name (default KV510; sets the serial type code)\n"
        "  --open-model CODE    model code of the OPEN model query (default 4)\n"
        "  --firmware X.Y.Z     firmware version (default 2.1.5)\n"
        "  --pic MAJOR.MINOR    PIC version (default 1.5)\n"
        "  --pic-hw N           PIC hardware number, -1 for no PIC (default 2)\n"
        "  --hardware X.Y.Z     hardware version (default 1.0.0, 2.0.0 on pxa255)\n"
        "  --kernel X.Y.Z       kernel version (default 2.4.19)\n"
        "  --distribution X.Y.Z Linux distribution version (default 1.0.0)\n"
        "  --board sa1110|pxa255  boot-loader banner: StrongARM 1110 or XScale PXA255 (default sa1110)\n"
        "  --flash-blocks 32|64 flash size shown by a StrongARM board (default 64)\n"
        "  --max-file-size N    maximum file size of the identification (default 512000)\n"
        "  --result-code N      answer every serial file transfer with this error code\n"
        "                       (0 generic, 1 corrupt, 2 password, 3 size, 4 state, 5 to 99 a code\n"
        "                       the protocol does not define; default: judge)\n"
        "  --boot-seconds S     nominal Linux boot time after a reboot (default 20)\n"
        "  --verify-delay S     answer the OPEN file verification S nominal seconds late\n"
        "                       (default 0)\n"
        "  --ftp-rate N         FTP data at a steady N bytes per real second each way\n"
        "                       (default: no limit)\n"
        "Faults:\n"
        "  --fault silent-at=N  the N-th frame received (any face) and all later get no answer\n"
        "  --fault bad-check-digits  wrong check digits on identification, kernel and header frames\n"
        "  --fault bad-checksum the checksums the controller reports are off by one\n"
        "  --fault drop-line    the line goes dead halfway through the next file transfer\n"
        "  --fault negative-verdict  OPEN transfer verification answers *#*0##\n"
        "  --fault no-greeting  the OPEN server sends no greeting\n"
        "  --fault clock-refused  the OPEN date and time command is answered *#*0##\n"
        "  --fault no-list-header  the boot loader's FIS LIST answer lacks its header line (no\n"
        "                       \"Name\" in it)\n"
        "Other:\n"
        "  --log FILE           JSON lines of every input, every frame sent, and events\n"
        "  --lifetime S         stop by itself after S real seconds\n"
        "  --help               this text\n");
}

QString SimOptions::parse(const QStringList &arguments, bool *helpShown)
{
    if (helpShown)
        *helpShown = false;
    QCommandLineParser p;
    // A single-dash word is read as a long option, so "-fault x" means the same as "--fault x".
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto value = [](const char *name) {
        // Every value option takes one value, named "v" in Qt's own messages. Flags take none.
        return QCommandLineOption(QString::fromLatin1(name), {}, "v");
    };
    const auto flag = [](const char *name) { return QCommandLineOption(QString::fromLatin1(name)); };
    p.addOptions({value("serial"),
                  value("link"),
                  flag("no-serial"),
                  value("open-port"),
                  value("ftp-port"),
                  flag("no-ftp"),
                  value("home"),
                  value("password"),
                  value("nonce"),
                  value("archive-password"),
                  value("ftp-user"),
                  value("ftp-password"),
                  value("model"),
                  value("open-model"),
                  value("firmware"),
                  value("pic"),
                  value("pic-hw"),
                  value("hardware"),
                  value("kernel"),
                  value("distribution"),
                  value("board"),
                  value("flash-blocks"),
                  value("max-file-size"),
                  value("result-code"),
                  value("boot-seconds"),
                  value("verify-delay"),
                  value("ftp-rate"),
                  value("fault"),
                  value("log"),
                  value("lifetime"),
                  flag("help")});
    // Unknown options and missing values fail here, with Qt's error text.
    if (!p.parse(arguments))
        return p.errorText();
    if (!p.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + p.positionalArguments().first();
    // Help returns before any option is copied or checked, so an invalid value given next to
    // --help is never reported.
    if (p.isSet("help")) {
        if (helpShown)
            *helpShown = true;
        return {};
    }
    // The target is written only when the option was given, so the struct default survives
    // otherwise.
    const auto text = [&](const char *name, QString &target) {
        if (p.isSet(QString::fromLatin1(name)))
            target = p.value(QString::fromLatin1(name));
    };
    // The bounds are inclusive, and the target changes only when the value parses and fits.
    // decltype(target + 0) is the target's own arithmetic type, so an int field gets an int and a
    // qint64 field a qint64. For example, --open-port 70000 fails and leaves openPort as it was.
    const auto number = [&](const char *name, auto &target, qint64 lo, qint64 hi) -> bool {
        if (!p.isSet(QString::fromLatin1(name)))
            return true;
        bool ok = false;
        const qint64 v = p.value(QString::fromLatin1(name)).toLongLong(&ok);
        if (!ok || v < lo || v > hi)
            return false;
        target = decltype(target + 0)(v);
        return true;
    };
    const auto bad = [](const char *name) {
        return QStringLiteral("invalid value of --%1").arg(QLatin1String(name));
    };

    text("serial", serialPath);
    text("link", linkPath);
    serialEnabled = !p.isSet("no-serial");
    if (!number("open-port", openPort, 0, 65535))
        return bad("open-port");
    if (!number("ftp-port", ftpPort, 0, 65535))
        return bad("ftp-port");
    ftpEnabled = !p.isSet("no-ftp");
    text("home", homeFolder);
    text("password", password);
    // This also runs on the default password. It takes up to ten digits with a value of at most
    // 0xFFFFFFFF: 4294967295 passes and 4294967296 fails.
    if (!isDigits(password, 1, 10) || password.toULongLong() > 0xFFFFFFFFull)
        return bad("password");
    text("nonce", nonce);
    // An empty nonce means "random", so only a given value is checked.
    if (!nonce.isEmpty() && !isDigits(nonce, 1, 20))
        return bad("nonce");
    text("archive-password", archivePassword);
    text("ftp-user", ftpUser);
    // The environment is read first so that an explicit --ftp-password replaces it.
    if (qEnvironmentVariableIsSet("ZEKV510_SIM_FTP_PASSWORD"))
        ftpPassword = qEnvironmentVariable("ZEKV510_SIM_FTP_PASSWORD");
    text("ftp-password", ftpPassword);
    text("model", model);
    // This runs whether or not --model was given, so the code always follows the final model name.
    serialModelCode = serialCodeOf(model);
    text("open-model", openModelCode);
    text("firmware", firmware);
    text("hardware", hardware);
    text("kernel", kernel);
    text("distribution", distribution);
    // The defaults go through the same check, so changing an initializer to a non-dotted form
    // would make every run fail.
    for (const auto &[name, v] : {std::pair{"firmware", firmware}, std::pair{"kernel", kernel},
                                  std::pair{"distribution", distribution}})
        if (!isDotted3(v))
            return bad(name);
    // An empty hardware version means "decided by board" and is not checked.
    if (!hardware.isEmpty() && !isDotted3(hardware))
        return bad("hardware");
    text("pic", picVersion);
    if (!QRegularExpression(QStringLiteral("^\\d{1,5}\\.\\d{1,5}$")).match(picVersion).hasMatch())
        return bad("pic");
    if (!number("pic-hw", picHw, -1, 99999))
        return bad("pic-hw");
    text("board", board);
    if (board != QLatin1String("sa1110") && board != QLatin1String("pxa255"))
        return bad("board");
    // The range check alone would let 48 through, so only 32 and 64 are accepted.
    if (!number("flash-blocks", flashBlocks, 32, 64) || (flashBlocks != 32 && flashBlocks != 64))
        return bad("flash-blocks");
    if (!number("max-file-size", maxFileSize, 0, 0x7FFFFFFF))
        return bad("max-file-size");
    // resultCode stays empty unless the option is given. Any value from 0 to 99 is accepted,
    // including codes above 4.
    if (p.isSet("result-code")) {
        int code = 0;
        if (!number("result-code", code, 0, 99))
            return bad("result-code");
        resultCode = code;
    }
    // The field is assigned before it is checked. On a bad value parse returns an error, so the
    // changed field is not meant to be used.
    if (p.isSet("boot-seconds")) {
        bool ok = false;
        bootSeconds = p.value("boot-seconds").toDouble(&ok);
        if (!ok || bootSeconds < 0 || bootSeconds > 3600)
            return bad("boot-seconds");
    }
    if (p.isSet("verify-delay")) {
        bool ok = false;
        verifyDelaySeconds = p.value("verify-delay").toDouble(&ok);
        if (!ok || verifyDelaySeconds < 0 || verifyDelaySeconds > 3600)
            return bad("verify-delay");
    }
    // The upper bound is 2^40 bytes per second. 0 keeps the unlimited default.
    if (!number("ftp-rate", ftpRate, 0, qint64(1) << 40))
        return bad("ftp-rate");
    if (p.isSet("lifetime")) {
        bool ok = false;
        lifetimeSeconds = p.value("lifetime").toDouble(&ok);
        // Lifetime has no upper bound. 0 means "run until a signal".
        if (!ok || lifetimeSeconds < 0)
            return bad("lifetime");
    }
    text("log", logPath);
    // Each --fault occurrence is handled in order. If silent-at is given more than once, the last
    // one wins, and mid(10) skips the ten characters of "silent-at=".
    for (const QString &f : p.values("fault")) {
        if (f.startsWith(QLatin1String("silent-at="))) {
            bool ok = false;
            silentAt = f.mid(10).toInt(&ok);
            if (!ok || silentAt < 1)
                return bad("fault");
        } else if (f == QLatin1String("bad-check-digits")) {
            badCheckDigits = true;
        } else if (f == QLatin1String("bad-checksum")) {
            badChecksum = true;
        } else if (f == QLatin1String("drop-line")) {
            dropLine = true;
        } else if (f == QLatin1String("negative-verdict")) {
            negativeVerdict = true;
        } else if (f == QLatin1String("no-greeting")) {
            noGreeting = true;
        } else if (f == QLatin1String("clock-refused")) {
            clockRefused = true;
        } else if (f == QLatin1String("no-list-header")) {
            noListHeader = true;
        } else {
            // An unknown fault is reported by its name rather than as an invalid value.
            return QStringLiteral("unknown fault: ") + f;
        }
    }
    return {};
}
