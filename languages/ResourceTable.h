#pragma once

#include <QtGlobal>

// The tables a resource library is built with; the source defining kResourceTable is generated
// at build time by kv_resgen from the library's "strings.tsv" (and XML documents, if any).
struct ResourceString
{
    qint32 id;
    const char *bytes; // UTF-8 text; for an XML document its bytes plus one trailing byte
    qsizetype size;
};

struct ResourceTable
{
    const ResourceString *strings; // sorted by id
    qsizetype stringCount;
    const ResourceString *xml; // sorted by id
    qsizetype xmlCount;
};

extern const ResourceTable kResourceTable;
