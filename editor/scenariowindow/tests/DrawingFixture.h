#pragma once

// The scenario window of WindowFixture with a picture folder of its own.

#include "WindowFixture.h"

#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"

#include <QDir>
#include <QImage>

class DrawingFixture
{
public:
    DrawingFixture() : db(win.db), w(win.w)
    {
        res = db.file(QStringLiteral("res"));
        QDir().mkpath(res);
        g().pictureFolder = res;
    }
    ~DrawingFixture() { g().oggetti = std::make_shared<Oggetti>(); }

    void exec(const QString &sql, const QVariantList &params = {}) { db.exec(sql, params); }
    RowSet query(const QString &sql) const { return g().cnn->query(sql); }
    qint32 add(const QString &table, const QVariantMap &row) { return db.add(table, row); }

    // A picture file of the picture folder (any readable image; the name decides nothing).
    QString picture(const QString &name, Qt::GlobalColor colour = Qt::darkGreen) const
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = res + QLatin1Char('/') + name;
        img.save(path, "PNG");
        return path;
    }

    WindowFixture win;
    EditorDb &db;
    frmMain *w;
    QString res;
};

// The image Tags of an area or palette, joined by ",": "2,3,4", "5,," for free slots.
inline QString imageTags(const ImageArray &images)
{
    QStringList tags;
    for (const FormControl *c : images)
        tags << c->Tag;
    return tags.join(QLatin1Char(','));
}
