/*
 * Reads a UTF-8 file of "key TAB text" lines into the texts map. unescape decodes the backslash
 * sequences in each text, and load stops at the first bad line with the file and line in error.
 * Keys already in the map count as duplicates.
 */
#include "TextTable.h"

#include <QFile>

namespace {

// A backslash at the very end, or before any letter other than n, r, t or backslash, returns
// false. out then holds a partial text.
bool unescape(const QString &in, QString &out)
{
    out.clear();
    for (int i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= in.size())
            return false;
        switch (in.at(i).unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool TextTable::load(const QString &path, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Lines ending in CRLF lose the carriage return, so keys and texts match those from LF
        // files.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        QString text;
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(n + 1);
        // tab is below zero when there is no tab and zero when the key is empty. Both are refused.
        if (tab <= 0) {
            error = where + QStringLiteral("no key and TAB");
            return false;
        }
        const QString key = line.left(tab);
        // The emptiness check runs after unescaping, so a text that is only "\t" counts as empty.
        if (!unescape(line.mid(tab + 1), text) || text.trimmed().isEmpty()) {
            error = where + QStringLiteral("empty text or bad escape");
            return false;
        }
        // texts is not cleared by load, so a second load into the same table reports keys from the
        // first file as given twice.
        if (texts.contains(key)) {
            error = where + QStringLiteral("key %1 given twice").arg(key);
            return false;
        }
        texts.insert(key, text);
    }
    return true;
}
