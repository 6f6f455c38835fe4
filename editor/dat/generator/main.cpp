// Builds the editor's data folder at build time:
//   kv_datgen database --schema <sql> --catalogue <sql> --labels <tsv> --texts <tsv> --out <db>
//   kv_datgen pictures --db <db> --out <folder>
// The pictures are our own drawings, written as GIF files under the names the catalogue uses.

#include "CataloguePictures.h"
#include "DatabaseBuilder.h"
#include "GifWriter.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QSaveFile>
#include <cstdio>

namespace {

// Prints the reason to stderr with the tool's prefix. The returned 1 becomes the exit status, so a
// build step that runs this tool fails.
int fail(const QString &text)
{
    std::fprintf(stderr, "kv_datgen: %s\n", qPrintable(text));
    return 1;
}

// Options are read in pairs from the third argument on: "--out x" gives o["--out"] = "x". An odd
// argument at the end is ignored, and a repeated option keeps its last value.
QHash<QString, QString> options(const QStringList &args)
{
    QHash<QString, QString> o;
    for (int i = 2; i + 1 < args.size(); i += 2)
        o.insert(args.at(i), args.at(i + 1));
    return o;
}

// Each picture goes through QSaveFile, so a file appears under its name only once it is fully
// written. The loop stops at the first file that cannot be written.
int writePictures(const QString &dbPath, const QString &folder)
{
    DbConnection db;
    db.open(dbPath, DbConnection::Mode::ReadOnly);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    for (const QString &name : cataloguePictureNames(db)) {
        QSaveFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(gifOf(drawCataloguePicture(name))) < 0 || !f.commit())
            return fail(QStringLiteral("cannot write %1").arg(f.fileName()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication is needed because the pictures are drawn with QPainter and fonts.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QHash<QString, QString> o = options(args);
    const QString mode = args.value(1);
    try {
        if (mode == QLatin1String("database")) {
            // Options that were not given come out as empty strings, which buildDatabase then
            // reports as unreadable files.
            const DatabaseSources s{o.value(QStringLiteral("--schema")),
                                    o.value(QStringLiteral("--catalogue")),
                                    o.value(QStringLiteral("--labels")), o.value(QStringLiteral("--texts"))};
            QString error;
            if (!buildDatabase(s, o.value(QStringLiteral("--out")), error))
                return fail(error);
            return 0;
        }
        if (mode == QLatin1String("pictures"))
            return writePictures(o.value(QStringLiteral("--db")), o.value(QStringLiteral("--out")));
    } catch (const AppError &e) {
        return fail(e.description());
    }
    // Reached for an unknown mode, or when no mode is given at all.
    return fail(QStringLiteral("usage: kv_datgen database|pictures <options>"));
}
