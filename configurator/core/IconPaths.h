#pragma once

#include <QString>
#include <QtGlobal>

// The folders the pages and the main window load their icons from: the program folder's
// "resource/icons_16/", set when the main window loads (initIconsPaths). Both settings hold the
// same folder; a folder selector of 0 picks gIconsPath, 1 gIconsPath2, any other value none (the
// file name alone).
inline QString gIconsPath;
inline QString gIconsPath2;

void initIconsPaths();
QString iconFolder(qint16 selector);
QString iconFilePath(const QString &fileName, qint16 selector);
