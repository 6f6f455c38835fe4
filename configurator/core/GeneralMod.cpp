#include "configurator/core/GeneralMod.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ClsRC4.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/Md5.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/AppError.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>

namespace {

constexpr int kProfileBuffer = 255;

bool isProgramIni(const QString &file)
{
    return file == ProgramIni::path();
}

QString crcSection()
{
    return ProgramIni::section(ProgramIni::Crc);
}

QString crcKey()
{
    return ProgramIni::name(ProgramIni::Crc);
}

void showIniWarning()
{
    if (gLangReady) {
        MsgBox::show(
            coreText(114, QStringLiteral("Il file di inizializzazione \u00e8 alterato o corrotto, rieseguire "
                                         "l'installazione del software di configurazione")),
            MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, coreText(42, QStringLiteral("Attenzione")));
    } else {
        MsgBox::show(QStringLiteral("Corrupted or altered ini file, please reinstall application"),
                     MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, QStringLiteral("Error"));
    }
}

QString integrityValueOf(const QString &file)
{
    return signIniDigest(getIniDigest(file));
}

// Verifies the program INI before a read: signs a file that holds the unsigned marker, ends the
// program on any other value that is not the file's integrity value.
void checkProgramIni(const QString &file)
{
    const QString stored = IniFile::profileString(file, crcSection(), crcKey(), QString(), kProfileBuffer);
    const QString expected = integrityValueOf(file);
    if (stored == BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker)) {
        IniFile::write(file, crcSection(), crcKey(), expected); // a refused write goes unnoticed
        return;
    }
    if (stored != expected) {
        showIniWarning();
        exitApp();
    }
}

} // namespace

QString getIniDigest(const QString &path)
{
    // The same reader as every profile read: a FIFO or a device in place of the file neither
    // blocks nor floods, it counts as no file at all.
    const auto bytes = IniFile::readBytes(path);
    if (!bytes) {
        const QFileInfo info(path);
        if (info.isFile())
            throw AppError(75, QStringLiteral("Path/File access error"), path);
        throw AppError(53, QStringLiteral("File not found"), path);
    }
    const QByteArray &data = *bytes;

    // Lines end at LF or CR LF, as the INI layer splits them; a lone CR stays in its line.
    QByteArray accumulator;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.contains("CRC"))
            accumulator += line;
    }
    md5 digest;
    return digest.DigestStrToHexStr(Ansi::fromCp1252(accumulator)).toLower();
}

QString signIniDigest(const QString &digest)
{
    if (!gRC4)
        gRC4 = std::make_unique<clsRC4>();
    return gRC4->EncryptString(digest, BuiltinSecrets::value(BuiltinSecrets::Secret::IniIntegrityKey), true);
}

void rebuildCRC()
{
    writeLog(QStringLiteral("[rebuildCRC] start..."));
    const QString file = ProgramIni::path();
    IniFile::write(file, crcSection(), crcKey(), integrityValueOf(file));
    writeLog(QStringLiteral("[rebuildCRC] ok!"));
}

QString readIni(const QString &file, const QString &section, const QString &key, const QString &def)
{
    if (isProgramIni(file)) {
        try {
            checkProgramIni(file);
        } catch (const AppError &) {
            showIniWarning();
            return QString();
        }
    }
    const QString value = IniFile::profileString(file, section, key, QString(), kProfileBuffer);
    return value.isEmpty() ? def : value;
}

void writeIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniFile::write(file, section, key, value); // a refused write is not reported
    if (!isProgramIni(file))
        return;
    try {
        IniFile::write(file, crcSection(), crcKey(), integrityValueOf(file));
    } catch (const AppError &) {
        showIniWarning();
    }
}

qint16 readIniInt(const QString &file, const QString &section, const QString &key, qint16 def)
{
    const QString text = readIni(file, section, key, QString::number(def));
    if (const auto v = VbNumber::tryCInt(text))
        return *v;
    writeLog(QStringLiteral("[readIniInt] not a 16-bit number in [%1] %2, default %3 used")
                 .arg(section, key)
                 .arg(def));
    return def;
}

bool readLogSwitch()
{
    const ProgramIni::Key &k = ProgramIni::Debug;
    return readIni(ProgramIni::path(), ProgramIni::section(k), ProgramIni::name(k), ProgramIni::defaultOf(k))
               .toUpper() == QLatin1String("TRUE");
}
