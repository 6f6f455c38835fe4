#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Everything the simulated controller can be told on its command line.
struct SimOptions
{
    // Serial side: a new pty pair (default) or a device path opened as it is.
    QString serialPath;
    QString linkPath; // a symlink made to the PC-side pty, removed at exit
    bool serialEnabled = true;

    // Loopback TCP.
    int openPort = 0; // 0: any free port
    int ftpPort = 0;
    bool ftpEnabled = true;

    // Controller storage: the FTP login folder and where serial transfers land.
    QString homeFolder; // empty: a private temporary folder removed at exit

    // Identity.
    QString password = QStringLiteral("12345");
    QString nonce;                                       // empty: a fresh random challenge per handshake
    QString archivePassword = QStringLiteral("quorvel"); // of the archives sent over the serial line
    QString ftpUser = QStringLiteral("openconf");
    QString ftpPassword = QStringLiteral("7qd51128kvn");
    QString model = QStringLiteral("KV510");
    int serialModelCode = 6; // type code of the serial identification
    QString openModelCode = QStringLiteral("4");
    QString firmware = QStringLiteral("2.1.5");
    QString picVersion = QStringLiteral("1.5"); // major.minor
    int picHw = 2;                              // -1: no PIC
    QString hardware;                           // empty: by board
    QString kernel = QStringLiteral("2.4.19");
    QString distribution = QStringLiteral("1.0.0");
    QString board = QStringLiteral("sa1110"); // or "pxa255"
    int flashBlocks = 64;                     // 32 or 64 (StrongARM boards)
    qint64 maxFileSize = 512000;
    std::optional<int> resultCode; // forced error code of the serial transfer verdict
    double bootSeconds = 20.0;     // nominal Linux boot time
    double verifyDelaySeconds = 0; // nominal delay of the answer to the OPEN file verification
    qint64 ftpRate = 0;            // FTP data bytes per real second, each direction; 0: no limit

    // Fault injection.
    int silentAt = 0; // 0: never; N: the N-th frame received and all after it get no answer
    bool badCheckDigits = false;
    bool badChecksum = false;
    bool dropLine = false;
    bool negativeVerdict = false;
    bool noGreeting = false;
    bool clockRefused = false; // OPEN date and time refused, the clock left as it is
    bool noListHeader = false; // the boot loader's image list comes without its header line

    QString logPath;
    double lifetimeSeconds = 0.0; // real seconds; 0: until a signal

    bool isPxa() const { return board == QLatin1String("pxa255"); }
    QString hardwareVersion() const;

    // Parses the arguments (argv[0] included). Returns an error text, empty when fine; sets
    // `helpShown` when --help was asked (the text is then in `helpText()`).
    QString parse(const QStringList &arguments, bool *helpShown = nullptr);
    static QString helpText();
};
