#pragma once

#include <QMap>
#include <QString>

// A table of texts by key: one "key TAB text" a line, UTF-8; lines that are empty or start with
// "#" are comments; "\n", "\r", "\t" and "\\" in a text stand for themselves. A key given
// twice, a line without TAB, an unknown escape or an empty text is an error.
struct TextTable
{
    QMap<QString, QString> texts;

    // Loads the file; on failure returns false with the reason (file and line) in error.
    bool load(const QString &path, QString &error);
};
