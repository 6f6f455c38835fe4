#pragma once

#include <QString>
#include <QtGlobal>

// INI procedures of the configurator. They serve any INI file; for the program INI
// (ProgramIni::path(), compared as exact text) every read first verifies the file's integrity
// value under [GENERALE] CRC and every write renews it.

// The key's value (at most 254 characters), or `def` when nothing is read. On the program INI a
// wrong integrity value shows a warning and ends the program (exitApp); a program INI whose
// digest cannot be made (missing, unreadable, too long) shows the same warning and gives "".
QString readIni(const QString &file, const QString &section, const QString &key, const QString &def);

// Writes the value (whole); on the program INI then signs the file as it now is.
void writeIni(const QString &file, const QString &section, const QString &key, const QString &value);

// readIni converted to a 16-bit integer (halves to the even number). A value that is not a
// number or lies outside -32768..32767 gives `def`.
qint16 readIniInt(const QString &file, const QString &section, const QString &key, qint16 def);

// The digest of an INI file: MD5 (the program's padding) of its lines without their line ends,
// leaving out every line that contains "CRC", in small letters. AppError when the file cannot be
// read or the lines are longer than the digest accepts.
QString getIniDigest(const QString &path);

// The integrity value of a digest: RC4 under the INI integrity key, Base64 (44 characters).
QString signIniDigest(const QString &digest);

// Signs the program INI as it is, without checking it. Errors go to the caller.
void rebuildCRC();

// The log switch: [GENERALE] DEBUG of the program INI in capitals is "TRUE".
bool readLogSwitch();
