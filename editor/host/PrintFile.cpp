/*
 * Writes the editor's print files. The project's file is a few project lines followed by each
 * scenario's own print file, copied byte for byte; a disabled scenario gets a one-line file. Every
 * line goes through csvLine. An existing file is first deleted by removeForced, so the new one can
 * be created exclusively.
 */
#include "editor/host/PrintFile.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/base/Paths.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QFileInfo>

namespace PrintFile {

namespace {
bool removeForced(const QString &path)
{
    const QFileInfo fi(path);
    // Nothing at the path counts as removed. A read-only file gets the owner write bit first, and
    // the final check also catches a dangling link left behind.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
    return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
}

QString scenarioCsv(const QString &fullPath, const QString &baseName)
{
    return Paths::join(QFileInfo(fullPath).path(), baseName + QStringLiteral(".csv"));
}
} // namespace

QByteArray csvLine(const QString &text)
{
    QString line;
    if (!text.isEmpty()) {
        QStringList fields = text.split(QLatin1Char('\t'));
        for (QString &f : fields)
            f = QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        line = fields.join(QLatin1Char(';'));
    }
    return Ansi::toUtf16Le(line + QStringLiteral("\r\n"), false);
}

void WriteCSVLine(QIODevice &file, const QString &text)
{
    file.write(csvLine(text));
}

qint32 MAKEALLCSV(const QString &fileCsv)
{
    if (!removeForced(fileCsv))
        return 2;
    QFile out(fileCsv);
    // NewOnly fails if a file appeared again after the removal.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 2;
    const Collezione &c = *g().collezione;
    const QChar tab = QLatin1Char('\t');
    // The UTF-16LE byte order mark, written once before the lines. Each scenario file is appended
    // as it is and followed by CR LF in UTF-16LE.
    out.write("\xFF\xFE", 2);
    WriteCSVLine(out, Labels::GetLabel(1608) + tab + c.Nome);
    WriteCSVLine(out, Labels::GetLabel(1609) + tab + c.Descrizione);
    WriteCSVLine(out, Labels::GetLabel(1610) + tab + c.Autore);
    WriteCSVLine(out, Labels::GetLabel(1611) + tab +
                          (c.TastoPanico->isConfigured() ? GetPanicCommand(*c.TastoPanico) : QString()));
    WriteCSVLine(out, Labels::GetLabel(1612));
    qint32 result = 0;
    for (const auto &s : *g().collezione->scenari()) {
        QFile in(scenarioCsv(s->FullPath, QFileInfo(s->FullPath).completeBaseName()));
        if (!in.exists() || !in.open(QIODevice::ReadOnly)) {
            result = 3;
            break;
        }
        out.write(in.readAll());
        out.write("\r\0\n\0", 4);
    }
    out.close();
    // A missing scenario file or a write error deletes the partial file; 3 takes precedence over
    // 2.
    if (result == 3 || out.error() != QFileDevice::NoError) {
        QFile::remove(fileCsv);
        return result == 3 ? 3 : 2;
    }
    return result;
}

void SetCSVDisable(const Scenario &s)
{
    const QString path = scenarioCsv(s.FullPath, QFileInfo(s.FileName).completeBaseName());
    if (!removeForced(path))
        return;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const QChar tab = QLatin1Char('\t');
    WriteCSVLine(out, Labels::GetLabel(1613) + QLatin1Char('_') + s.FileName + tab + s.FileName + tab +
                          s.Descrizione + tab + Labels::GetLabel(1614));
}

} // namespace PrintFile
