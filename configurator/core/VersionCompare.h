#pragma once

#include <QString>
#include <QtGlobal>

// Version texts are dotted parts ("2.1.5"); a pattern may hold "x" or "X" for a part that
// matches anything ("2.x.x").
//
// Result codes: 0 A is newer, 1 A is older, 2 equal (modes 0 and 1: same major and A not
// newer), 3 (modes 0 and 1 only) same major and A newer.
// Modes 0 and 1: major, minor and revision as 16-bit numbers. Modes 2 and 3: the first parts
// compared as texts, case counting. Any other mode (callers use -1): part by part over A's
// parts, numerically, skipping a position where either side is "x"/"X".
// A text with too few parts, or a compared part that is not a number, raises AppError (9, 13
// or 6) to the caller.
qint16 compareVersions(const QString &versionA, const QString &versionB, qint32 mode);

// The creator a project document records: supported when it equals one entry of the list
// "KV510" (";"-separated) exactly.
bool isSupportedCreator(const QString &creator);
// The software that makes projects of a creator ("ZeKV510 1.x", "Quenmar/Harvek"), or the
// creator itself when unknown.
QString getCreatorSoftware(const QString &creator);

// Occurrences of a piece in a text, left to right without overlapping, case counting; an empty
// piece counts 0.
qint32 countSubstring(const QString &text, const QString &piece);
