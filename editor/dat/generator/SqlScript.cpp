/*
 * Splits a script into statements in one left-to-right scan. Quoted runs are copied unchanged,
 * comments are skipped, and the text is cut at each semicolon found outside them. flush trims each
 * piece and drops it if empty. flush also runs once at the end, so a last statement without a
 * semicolon is kept.
 */
#include "SqlScript.h"

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const int n = int(script.size());
    int i = 0;
    auto flush = [&]() {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    while (i < n) {
        const QChar c = script.at(i);
        // A "--" comment runs up to the newline. The newline itself stays, so it still separates
        // words.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        // A block comment becomes one space so that the words on either side stay apart. An
        // unclosed one swallows the rest of the script.
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const int end = int(script.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        // "[" is closed by "]", and the other quote characters by themselves. An unclosed quote
        // runs to the end, so "X 'open; Y" stays a single statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            ++i;
            while (i < n) {
                current += script.at(i);
                if (script.at(i) == close) {
                    // A doubled quote stands for itself inside a quoted text.
                    if (close != QLatin1Char(']') && i + 1 < n && script.at(i + 1) == close) {
                        current += script.at(++i);
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return statements;
}
