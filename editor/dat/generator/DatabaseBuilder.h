#pragma once

#include <QString>

// Builds one editor database: the schema, the catalogue, the language's label texts and
// catalogue texts, and DB_CONFIG with the language's name.
struct DatabaseSources
{
    QString schema;        // schema.sql
    QString catalogue;     // catalogue.sql
    QString labels;        // <LLL>/labels.tsv: label id TAB text
    QString catalogueText; // <LLL>/catalogue.tsv: text key TAB text (LINGUA: the language's name)
};

// Writes the database to `output` (replacing it only when the build succeeded). On failure
// returns false with the reason in error.
bool buildDatabase(const DatabaseSources &sources, const QString &output, QString &error);
