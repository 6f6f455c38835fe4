// The palettes of catalogue families, objects and operators, and the picture procedures that
// the palettes and the areas share.
#include "editor/scenariowindow/DrawingSupport.h"
#include "editor/scenariowindow/frmMain.h"

#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using namespace DrawingSupport;

namespace {

// Slots per palette; each loader fills at most this many, starting at the row it is given.
constexpr int kFamilySlots = 10;
constexpr int kObjectSlots = 8;
constexpr int kOperatorSlots = 2;

// The last part of a name as the catalogue stores it, whichever separator it was written with.
QString fileNamePart(const QString &name)
{
    // With no separator cut is -1 and the whole name is kept; "a\\b/c.gif" gives "c.gif".
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

// Calls a handler on a left-button release over the control.
class PaletteClickFilter : public QObject
{
public:
    // The filter is a child of the control it watches, so it is deleted with it.
    PaletteClickFilter(QObject *parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            auto *w = qobject_cast<QWidget *>(watched);
            // Only a left-button release that ends inside the control counts: pressing, moving off
            // and releasing outside does not click.
            if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint()))
                m_onClick();
        }
        // Returning false lets the control still receive the release, so its own handling is
        // unaffected.
        return false;
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// ===== pictures =================================================================================

QString frmMain::pictureFolderPath(const QString &name)
{
    // An empty name gives the folder with a trailing '/', which SetImagePicture takes as no
    // picture.
    return g().pictureFolder + QLatin1Char('/') + name;
}

// Returns the path as given when it names a file; otherwise the first file in the same folder
// whose name matches ignoring case, so a catalogue name spelled in another case still finds its
// file. An empty result means none was found.
QString frmMain::findPictureFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isFile())
        return path;
    const QString name = fi.fileName();
    // A path ending in a separator has no file name to match.
    if (name.isEmpty())
        return QString();
    const QDir dir = fi.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

void frmMain::SetImagePicture(FormControl *img, const QString &path, qint32 kind)
{
    if (!img)
        return;
    // This is pictureFolderPath of an empty name: the picture is cleared rather than replaced by
    // the missing-picture image.
    if (path.compare(g().pictureFolder + QLatin1Char('/'), Qt::CaseInsensitive) == 0) {
        img->clearPicture();
        return;
    }
    // Kind 1 is what the operator palette passes and gets imgNoOpe; every other kind gets
    // imgNoImg.
    FormControl *fallback = kind == 1 ? imgNoOpe : imgNoImg;
    const QString file = findPictureFile(path);
    QPixmap pm;
    if (!file.isEmpty())
        pm.load(file);
    if (pm.isNull()) {
        // A missing or unreadable file shows the window's missing-picture image.
        img->setPictureFile(fallback ? fallback->pictureFile() : QString(),
                            fallback ? fallback->pixmap() : QPixmap());
        return;
    }
    img->setPictureFile(file, pm);
}

// Returns the stored IMG name of the resource row, not the path found; no row, an empty name or no
// such file in the picture folder all give noimg.gif.
QString frmMain::GetResourceImage(qint32 idResCosa)
{
    QString name;
    const RowSet rs =
        query(QStringLiteral("SELECT * FROM ANA_RES_COSA WHERE ID_RES_COSA= ?"), {qlonglong(idResCosa)});
    if (!rs.isEmpty())
        name = textOf(rs, 0, "IMG");
    const QString noImage = QStringLiteral("noimg.gif");
    if (name.isEmpty())
        return noImage;
    if (findPictureFile(pictureFolderPath(name)).isEmpty())
        return noImage;
    return name;
}

// The selected variant adds "p" before the last suffix and drops any folder: "fam/heat.gif" gives
// "heatp.gif", "a.b.gif" gives "a.bp.gif".
QString frmMain::selectedPictureName(const QString &picture)
{
    const QFileInfo fi(fileNamePart(picture));
    return fi.completeBaseName() + QStringLiteral("p.") + fi.suffix();
}

// ===== family palette ===========================================================================

void frmMain::LoadFamiglie(qint32 FromFam)
{
    // FromFam is the 1-based row of the active families, in ORDINE order, that slot 1 shows.
    RowSet rs;
    qint32 n = 0;
    step([&] {
        rs = query(QStringLiteral("SELECT * FROM ANA_FAMIGLIA WHERE ATTIVA = TRUE ORDER BY ORDINE"));
    });
    n = qint32(rs.rows.size());
    // A page is refilled unless there are more families than slots and FromFam leaves fewer than a
    // full page: with 14 families FromFam 5 refills with rows 5 to 14, FromFam 6 keeps the page as
    // it is. With no active family the slots are not emptied.
    const bool refill = n > 0 && !(n > kFamilySlots && n < FromFam + kFamilySlots - 1);
    if (refill) {
        // Every slot is emptied first, so slots beyond the last row keep an empty Tag and
        // clearFreePaletteSlots wipes them.
        for (int k = 1; k <= kFamilySlots; ++k) {
            step([&] {
                imgFam(k)->Tag.clear();
                lblFam(k)->Tag.clear();
                famPicture[k].clear();
                famPictureSel[k].clear();
                imgFam(k)->unsetCursor();
            });
        }
        int k = 0;
        for (int p = 1; p <= n && k < kFamilySlots; ++p) {
            if (p < FromFam)
                continue;
            ++k;
            const int row = p - 1;
            FormControl *img = imgFam(k);
            FormControl *lbl = lblFam(k);
            const QString picture = textOf(rs, row, "IMG_fam");
            const QString selected = selectedPictureName(picture);
            const qint32 id = leadingNumber(textOf(rs, row, "ID_FAMIGLIA"));
            step([&] { lbl->setText(textOf(rs, row, "DESCRI_fam")); });
            // The image Tag holds the row number the arrows page by, the caption Tag the family id
            // that clicks select.
            step([&] { img->Tag = QString::number(p); });
            step([&] { lbl->Tag = textOf(rs, row, "ID_FAMIGLIA"); });
            // With no family selected yet, the first one loaded becomes selected.
            if (g().selectedFamily == 0)
                g().selectedFamily = id;
            step([&] {
                SetImagePicture(img, pictureFolderPath(id == g().selectedFamily ? selected : picture), 0);
            });
            step([&] {
                lbl->setToolTip(textOf(rs, row, "TOOLTIP"));
                img->setToolTip(textOf(rs, row, "TOOLTIP"));
            });
            // Both names are kept per slot so a click can swap pictures without querying again.
            famPicture[k] = picture;
            famPictureSel[k] = selected;
        }
    }
    clearFreePaletteSlots(imgFam, lblFam);
    step([&] {
        // The arrows show only when the families do not fit in the slots.
        imgLeftFAM->setVisible(n > kFamilySlots);
        imgRightFAM->setVisible(n > kFamilySlots);
    });
}

// Selecting a family by its caption Tag reloads the objects from the first row, then redraws every
// family image so only the selected one shows its "p" picture. A Tag whose leading number is not
// positive still redraws but loads no objects.
void frmMain::imgFam_Click(int index)
{
    FormControl *lbl = lblFam(index);
    if (!lbl || lbl->Tag.isEmpty())
        return;
    g().selectedFamily = leadingNumber(lbl->Tag);
    if (g().selectedFamily > 0)
        LoadObject(1);
    for (int k = 1; k <= imgFam.count(); ++k) {
        step([&] {
            const bool selected =
                !lblFam(k)->Tag.isEmpty() && leadingNumber(lblFam(k)->Tag) == g().selectedFamily;
            SetImagePicture(imgFam(k), pictureFolderPath(selected ? famPictureSel[k] : famPicture[k]), 0);
        });
    }
}

// ===== object palette ===========================================================================

void frmMain::LoadObject(qint32 FromObj)
{
    RowSet rs;
    step([&] {
        rs = query(QStringLiteral("SELECT * FROM ANA_OGGETTI WHERE ID_FAMIGLIA = ? ORDER BY ORDINE"),
                   {qlonglong(g().selectedFamily)});
    });
    const qint32 n = qint32(rs.rows.size());
    // A family without objects shows an empty palette: the previous family's objects would
    // otherwise stay draggable under the new family.
    const bool refill = !(n > kObjectSlots && n < FromObj + kObjectSlots - 1);
    if (refill) {
        for (int k = 1; k <= kObjectSlots; ++k) {
            step([&] {
                imgObj(k)->Tag.clear();
                lblObj(k)->Tag.clear();
                imgObj(k)->unsetCursor();
            });
        }
        // The object collection is replaced on every refill and then holds only the objects this
        // page shows.
        g().oggetti = std::make_shared<Oggetti>();
        int k = 0;
        for (int p = 1; p <= n && k < kObjectSlots; ++p) {
            if (p < FromObj)
                continue;
            ++k;
            const int row = p - 1;
            FormControl *img = imgObj(k);
            FormControl *lbl = lblObj(k);
            const QString id = textOf(rs, row, "ID_OBJ");
            step([&] { SetImagePicture(img, pictureFolderPath(textOf(rs, row, "IMG_OBJ")), 0); });
            step([&] { lbl->setText(textOf(rs, row, "DESCRI_OBJ")); });
            step([&] { img->Tag = QString::number(p); });
            step([&] { lbl->Tag = id; });
            step([&] {
                lbl->setToolTip(textOf(rs, row, "TOOLTIP"));
                img->setToolTip(textOf(rs, row, "TOOLTIP"));
            });
            // Filled slots get the drag pointer; the clearing loop above removes it from the
            // others.
            step([&] { img->setCursor(customPointer()); });
            step([&] {
                // An id already in the collection reuses its entry.
                std::shared_ptr<Oggetto> obj = g().oggetti->Item(id);
                if (!obj)
                    obj = g().oggetti->Add(id);
                obj->Key = id;
                LoadObjectAreas(*obj);
            });
        }
    }
    clearFreePaletteSlots(imgObj, lblObj);
    step([&] {
        imgLeftObj->setVisible(n > kObjectSlots);
        imgRightObj->setVisible(n > kObjectSlots);
    });
}

// Sets the object's area flags from the first ASS_OBJ_AREE row of its id. Columns are matched
// upper-cased, so any case works; other columns are ignored and no row leaves the flags as they
// were.
void frmMain::LoadObjectAreas(Oggetto &obj)
{
    RowSet rs;
    step([&] { rs = query(QStringLiteral("SELECT * FROM ASS_OBJ_AREE WHERE ID_OBJ=?"), {obj.Key}); });
    if (rs.isEmpty())
        return;
    for (int c = 0; c < rs.columns.size(); ++c) {
        const QString name = rs.columns[c].name.toUpper();
        const bool value = rs.rows[0][c].toBool();
        if (name == QLatin1String("TRIGGER"))
            obj.IsTrigger = value;
        else if (name == QLatin1String("COND_OK"))
            obj.IsCondOk = value;
        else if (name == QLatin1String("COND_KO"))
            obj.IsCondKO = value;
        else if (name == QLatin1String("ACT"))
            obj.IsAct = value;
        else if (name == QLatin1String("ACT_ELSE"))
            obj.IsActElse = value;
        else if (name == QLatin1String("TRIGGERSTOP"))
            obj.IsTriggerSTOP = value;
    }
}

// ===== operator palette =========================================================================

void frmMain::LoadOperatori(qint32 FromOpe)
{
    // Operators have no page test: the slots are always cleared and filled from FromOpe, so with 3
    // operators FromOpe 3 shows one operator and leaves slot 2 empty.
    for (int k = 1; k <= kOperatorSlots; ++k) {
        step([&] {
            imgOpe(k)->Tag.clear();
            lblOpe(k)->Tag.clear();
            imgOpe(k)->unsetCursor();
        });
    }
    RowSet rs;
    step([&] { rs = query(QStringLiteral("SELECT * FROM ANA_OPERATORE ORDER BY ORDINE")); });
    const qint32 n = qint32(rs.rows.size());
    int k = 0;
    for (int p = 1; p <= n && k < kOperatorSlots; ++p) {
        if (p < FromOpe)
            continue;
        ++k;
        const int row = p - 1;
        FormControl *img = imgOpe(k);
        FormControl *lbl = lblOpe(k);
        step([&] { SetImagePicture(img, pictureFolderPath(textOf(rs, row, "IMG_OPE")), 1); });
        step([&] { lbl->setText(textOf(rs, row, "DESCRI_OPE")); });
        step([&] { img->Tag = QString::number(p); });
        step([&] { lbl->Tag = textOf(rs, row, "ID_OPE"); });
        step([&] {
            lbl->setToolTip(textOf(rs, row, "TOOLTIP"));
            img->setToolTip(textOf(rs, row, "TOOLTIP"));
        });
        step([&] { img->setCursor(customPointer()); });
    }
    clearFreePaletteSlots(imgOpe, lblOpe);
    step([&] {
        imgUpOpe->setVisible(n > kOperatorSlots);
        imgDWNOpe->setVisible(n > kOperatorSlots);
    });
}

// ===== shared palette steps =====================================================================

void frmMain::clearFreePaletteSlots(const ImageArray &images, const ImageArray &captions)
{
    // Works on the image Tag alone: a slot whose image Tag is set is left untouched, a missing
    // image is skipped and a missing caption is tolerated.
    for (int k = 1; k <= images.count(); ++k) {
        FormControl *img = images(k);
        FormControl *lbl = captions(k);
        if (!img || !img->Tag.isEmpty())
            continue;
        img->clearPicture();
        img->setToolTip(QString());
        if (lbl) {
            lbl->setText(QString());
            lbl->setToolTip(QString());
            lbl->Tag.clear();
        }
    }
}

QCursor frmMain::customPointer()
{
    return QCursor(Qt::OpenHandCursor);
}

// Back: one row towards the first when slot 1 does not show the first row; forward: slot 2's
// row becomes the first (the loader's page test stops it at the last full page).
void frmMain::paletteArrowClick(const QString &arrowName)
{
    // Direction and palette come from the arrow's Name: the left and up arrows go back, a name
    // ending in "FAM" pages families, "Obj" objects, anything else operators.
    const bool back = arrowName == QLatin1String("imgLeftFAM") || arrowName == QLatin1String("imgLeftObj") ||
                      arrowName == QLatin1String("imgUpOpe");
    const ImageArray &paletteSlots = arrowName.endsWith(QLatin1String("FAM"))   ? imgFam
                                     : arrowName.endsWith(QLatin1String("Obj")) ? imgObj
                                                                                : imgOpe;
    std::function<void(qint32)> load;
    // The loader is chosen by which array was picked, compared by address.
    if (&paletteSlots == &imgFam)
        load = [this](qint32 from) { LoadFamiglie(from); };
    else if (&paletteSlots == &imgObj)
        load = [this](qint32 from) { LoadObject(from); };
    else
        load = [this](qint32 from) { LoadOperatori(from); };
    // With 14 families shown from row 5 (slot 1 Tag "5", slot 2 Tag "6"), back loads from row 4
    // and forward asks for row 6, which the page test refuses.
    if (back) {
        const FormControl *first = paletteSlots(1);
        if (first && !first->Tag.isEmpty() && leadingNumber(first->Tag) > 1)
            load(leadingNumber(first->Tag) - 1);
    } else {
        const FormControl *second = paletteSlots(2);
        if (second && !second->Tag.isEmpty())
            load(leadingNumber(second->Tag));
    }
}

// ===== resource check ===========================================================================

QStringList frmMain::checkResources()
{
    // Each catalogue picture name missing from the library's dat/res folder is filled there with a
    // copy of dummy.gif. The result lists the SQL of each query that failed and each name that was
    // not filled.
    QStringList failed;
    const QString folder = EditorPaths::libraryFolder() + QStringLiteral("/dat/res/");
    const QString dummy = folder + QStringLiteral("dummy.gif");
    const std::pair<QString, QString> queries[] = {
        {QStringLiteral("SELECT ANA_RES_COSA.ID_RES_COSA, ANA_RES_COSA.IMG FROM ANA_RES_COSA"),
         QStringLiteral("IMG")},
        {QStringLiteral("SELECT * FROM ANA_OGGETTI"), QStringLiteral("IMG_OBJ")},
        {QStringLiteral("SELECT * FROM ANA_FAMIGLIA"), QStringLiteral("IMG_FAM")},
    };
    for (const auto &[sql, column] : queries) {
        RowSet rs;
        try {
            // A failing query is reported and the other queries still run.
            rs = query(sql);
        } catch (...) {
            failed << sql;
            continue;
        }
        for (int r = 0; r < rs.rows.size(); ++r) {
            const QVariant v = rs.value(r, column);
            const QString name = v.isNull() ? QString() : v.toString();
            // Only a plain file name of the picture folder is filled in: a name that climbs out
            // of the folder or names a sub-folder is left alone.
            const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                               !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
            if (!plain) {
                // Empty names are skipped without a report; other unusable names are reported.
                if (!name.isEmpty())
                    failed << name;
                continue;
            }
            // A file already there, in any case, is kept.
            if (!findPictureFile(folder + name).isEmpty())
                continue;
            const QString target = folder + name;
            // QFile::copy does not overwrite, so whatever is at the target path is removed first;
            // a copy that still fails, for instance with no dummy.gif, is reported.
            QFile::remove(target);
            if (!QFile::copy(dummy, target))
                failed << name;
        }
    }
    return failed;
}

// The click runs the check and only logs what failed, with no message to the user.
void frmMain::Command1_Click()
{
    const QStringList failed = checkResources();
    if (!failed.isEmpty())
        qWarning("resource check: %lld picture(s) not filled in: %s", qlonglong(failed.size()),
                 qPrintable(failed.join(QStringLiteral(", "))));
}

// ===== setup ====================================================================================

namespace {

// The window's own missing-picture images: a pale tile with a question mark.
QPixmap missingPicture(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(QColor(235, 235, 235));
    QPainter p(&pm);
    p.setPen(QColor(150, 150, 150));
    // The border is drawn one pixel inside the right and bottom edges so it lies fully on the
    // pixmap.
    p.drawRect(0, 0, width - 1, height - 1);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

} // namespace

void frmMain::setupPalettesAndDrawing()
{
    // The missing-picture tiles are drawn only when the form gives them no picture.
    if (imgNoImg->pixmap().isNull())
        imgNoImg->setPictureFile(QString(), missingPicture(40, 40));
    if (imgNoOpe->pixmap().isNull())
        imgNoOpe->setPictureFile(QString(), missingPicture(32, 16));
    // Each family slot gets its own filter, with its index captured for imgFam_Click.
    for (int k = 1; k <= imgFam.count(); ++k)
        imgFam(k)->installEventFilter(new PaletteClickFilter(imgFam(k), [this, k] { imgFam_Click(k); }));
    for (FormControl *arrow : {imgLeftFAM, imgRightFAM, imgLeftObj, imgRightObj, imgUpOpe, imgDWNOpe}) {
        const QString name = arrow->Name();
        // The arrow's Name is captured once; paletteArrowClick decides direction and palette from
        // it.
        arrow->installEventFilter(new PaletteClickFilter(arrow, [this, name] { paletteArrowClick(name); }));
    }
    // Command1 is hidden, yet its click still reaches Command1_Click through the filter.
    Command1->hide();
    Command1->installEventFilter(new PaletteClickFilter(Command1, [this] { Command1_Click(); }));
}
