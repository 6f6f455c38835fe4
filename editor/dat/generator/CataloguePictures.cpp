/*
 * Lists the picture file names that the catalogue tables refer to, and draws a tile for each name.
 * cataloguePictureNames gathers names from four catalogue tables plus three fixed names, and adds
 * a selected variant for each family picture through selectedName. drawCataloguePicture undoes
 * that naming to choose the frame, takes a colour from a hash of the name, and writes the short
 * sign from signOf. The two functions rely on the same rule: "fam_x.gif" becomes "fam_xp.gif", and
 * that name is recognised again by its "fam_" prefix and trailing "p".
 */
#include "CataloguePictures.h"

#include "platform/db/DbConnection.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QSet>

namespace {

// Tiles are kSize pixels square. The rounded rectangle and the text box below are both measured
// from this value.
constexpr int kSize = 32;

// Inserts "p" before the last dot. "fam_light.gif" becomes "fam_lightp.gif". completeBaseName
// keeps every dot except the last, so "a.b.gif" becomes "a.bp.gif".
QString selectedName(const QString &name)
{
    const QFileInfo fi(name);
    return fi.completeBaseName() + QStringLiteral("p.") + fi.suffix();
}

// Short signs for names whose initials would say little.
QString signOf(const QString &base)
{
    static const QHash<QString, QString> signs = {
        {QStringLiteral("ope_and"), QStringLiteral("&")},
        {QStringLiteral("ope_or"), QStringLiteral("|")},
        {QStringLiteral("res_acceso"), QStringLiteral("ON")},
        {QStringLiteral("res_spento"), QStringLiteral("OFF")},
        {QStringLiteral("res_su"), QStringLiteral("^")},
        {QStringLiteral("res_giu"), QStringLiteral("v")},
        {QStringLiteral("res_stop"), QStringLiteral("||")},
        {QStringLiteral("res_dimmer"), QStringLiteral("%")},
        {QStringLiteral("res_dimmer100"), QStringLiteral("100")},
        {QStringLiteral("noimg"), QStringLiteral("?")},
        {QStringLiteral("NoOpe"), QStringLiteral("?")},
        {QStringLiteral("dummy"), QStringLiteral("-")},
        {QStringLiteral("res_temperatura"), QStringLiteral("C")},
        {QStringLiteral("res_setpoint"), QStringLiteral("SP")},
        {QStringLiteral("res_ritardo"), QStringLiteral("...")},
    };
    const auto it = signs.constFind(base);
    if (it != signs.constEnd())
        return *it;
    // The name is split at underscores and empty parts are dropped. The first word is removed only
    // when there is more than one word, so a name without an underscore keeps its single word.
    QStringList words = base.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() > 1)
        words.removeFirst(); // the kind prefix (fam, obj, res)
    // "res_fascia_3" becomes the sign "3", because the window's number says more than initials
    // would.
    if (words.size() == 2 && words.first() == QLatin1String("fascia"))
        return words.last(); // time windows by number
    QString sign;
    // One capital per word: "res_luce_on" gives "LO".
    for (const QString &w : words)
        sign += w.at(0).toUpper();
    // A single initial gets the second letter of its word, as written, so "obj_light" gives "Li".
    if (sign.size() == 1 && words.first().size() > 1)
        sign += words.first().at(1);
    // The sign is cut to three characters so it fits the tile. drawCataloguePicture picks the
    // smaller font for exactly this length.
    return sign.left(3);
}

} // namespace

QStringList cataloguePictureNames(const DbConnection &db)
{
    // These three names are included even when no row refers to them. The set drops names that
    // several rows share.
    QSet<QString> names = {QStringLiteral("noimg.gif"), QStringLiteral("dummy.gif"),
                           QStringLiteral("NoOpe.gif")};
    for (const DbRow &r : db.query(QStringLiteral("SELECT IMG_FAM FROM ANA_FAMIGLIA")).rows) {
        names.insert(r.at(0).toString());
        // Every family picture also needs its selected variant, which no table names directly.
        names.insert(selectedName(r.at(0).toString()));
    }
    const QStringList queries = {QStringLiteral("SELECT IMG_OBJ FROM ANA_OGGETTI"),
                                 QStringLiteral("SELECT IMG_OPE FROM ANA_OPERATORE"),
                                 QStringLiteral("SELECT IMG FROM ANA_RES_COSA")};
    for (const QString &q : queries) {
        for (const DbRow &r : db.query(q).rows)
            names.insert(r.at(0).toString());
    }
    // Sorting makes the output independent of the set's hash order, so repeated runs list names
    // the same way.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QImage drawCataloguePicture(const QString &fileName)
{
    QString base = QFileInfo(fileName).completeBaseName();
    // A family's selected name loses its trailing "p" here, so both variants get the same base
    // name below.
    const bool selected = base.startsWith(QLatin1String("fam_")) && base.endsWith(QLatin1Char('p'));
    if (selected)
        base.chop(1);
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from only the first two underscore parts. "fam_light" and "fam_lightp"
    // therefore get one colour, and so do "res_fascia_1" and "res_fascia_2", because both hash
    // "res_fascia". The modulo keeps the hue within 0 to 359.
    const int hue = int(qHash(base.section(QLatin1Char('_'), 0, 1)) % 360);
    const QColor fill = QColor::fromHsv(hue, 150, 190);
    // A selected picture gets a thicker yellow frame. Any other picture gets a thin frame darkened
    // from its fill.
    p.setPen(QPen(selected ? QColor(255, 204, 0) : fill.darker(160), selected ? 3 : 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, kSize - 3, kSize - 3), 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"));
    const QString sign = signOf(base);
    // A three-character sign uses 10-pixel text, and anything shorter uses 13.
    font.setPixelSize(sign.size() > 2 ? 10 : 13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, sign);
    p.end();
    return img;
}
