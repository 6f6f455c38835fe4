#pragma once

#include <QString>
#include <QStringList>

// The statements of an SQL script, split at every ";" that stands outside quotes, brackets and
// comments. Comments are dropped; empty statements are left out.
QStringList splitSqlScript(const QString &script);
