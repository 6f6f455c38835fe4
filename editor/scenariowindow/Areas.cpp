// Drawing of the six scenario areas from the working tables, and the redraw of the whole window.
#include "editor/compilerun/Descriptions.h"
#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/scenariowindow/DrawingSupport.h"
#include "editor/scenariowindow/frmMain.h"
#include "platform/db/DbConnection.h"

#include <QSignalBlocker>

using namespace DrawingSupport;

namespace {

// ID_OBJ values that give a slot a special text instead of the element description; triggerText
// checks the first, actionText the other two.
constexpr int kObjectTime = 23;        // one-shot time of day
constexpr int kObjectDelay = 9;        // delay
constexpr int kObjectRandomDelay = 45; // random delay: from KEY_OPT to PARAM_1

// The one line separator: actionText folds CR LF into it before splitting, and the tool tip
// cleaners turn it into spaces.
const QString CR = QStringLiteral("\r");

QString elementText(const RowSet &rs, int row, const QString &table)
{
    // Builds the element description from the row's six key columns plus the name of the table the
    // row comes from.
    return Descriptions::GetElementDescription(
        numberOf(rs, row, "ID"), numberOf(rs, row, "ID_OBJ"), numberOf(rs, row, "COSA_KEY"),
        numberOf(rs, row, "DOVE_KEY"), numberOf(rs, row, "LEVEL_KEY"), numberOf(rs, row, "ADD_INT"), table);
}

// Trigger and if-condition tool tips: line breaks become two spaces; a lone LF stays.
QString cleanTwoSpaces(QString tip)
{
    // CR LF must go before a lone CR: "a\r\nb" becomes "a  b", while the reverse order would give
    // "a  \nb" and leave the LF.
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    tip.replace(CR, QStringLiteral("  "));
    return tip;
}

// Action tool tips: a CR becomes one space and every LF goes.
QString cleanOneSpace(QString tip)
{
    // "a\r\nb" becomes "a \nb" after the first step and "a b" after the second.
    tip.replace(CR, QStringLiteral(" "));
    tip.remove(QLatin1Char('\n'));
    return tip;
}

} // namespace

// ===== texts of the slots ===========================================================================

frmMain::SlotText frmMain::triggerText(const RowSet &rs, int row, const QString &table)
{
    SlotText t;
    const QString descri = textOf(rs, row, "DESCRI");
    // An empty DESCRI wins over the time check, so a time trigger without DESCRI shows the element
    // text; a time trigger with DESCRI shows only its KEY_OPT time, and DESCRI is not shown.
    if (descri.isEmpty()) {
        t.caption = elementText(rs, row, table);
        t.tip = t.caption;
    } else if (numberOf(rs, row, "ID_OBJ") == kObjectTime) {
        t.caption = Descriptions::GetTimeTriggerDescription(textOf(rs, row, "KEY_OPT"));
        t.tip = t.caption;
    } else {
        t.caption = descri;
        // The caption keeps only DESCRI; the tool tip adds the element text after a space.
        t.tip = descri + QLatin1Char(' ') + elementText(rs, row, table);
    }
    // Only the tool tip is cleaned; the caption keeps its line breaks.
    t.tip = cleanTwoSpaces(t.tip);
    return t;
}

frmMain::SlotText frmMain::condOKText(const RowSet &rs, int row)
{
    SlotText t;
    const QString table = QStringLiteral("TMP_COND_OK");
    const QString descri = textOf(rs, row, "DESCRI");
    // Any row whose KEY_OPT is not null is shown as a time range, whatever DESCRI holds.
    if (!rs.value(row, QStringLiteral("KEY_OPT")).isNull()) {
        t.caption = Descriptions::GetTimeRangeDescription(textOf(rs, row, "KEY_OPT"));
        t.tip = t.caption;
    } else if (descri.isEmpty()) {
        t.caption = elementText(rs, row, table);
        t.tip = t.caption;
    } else {
        t.caption = descri;
        t.tip = descri + QLatin1Char(' ') + elementText(rs, row, table);
    }
    t.tip = cleanTwoSpaces(t.tip);
    return t;
}

frmMain::SlotText frmMain::actionText(const RowSet &rs, int row)
{
    using Descriptions::GetWhatDescription;
    SlotText t;
    const QString descri = textOf(rs, row, "DESCRI");
    const qint32 obj = numberOf(rs, row, "ID_OBJ");
    const QString keyOpt = textOf(rs, row, "KEY_OPT");
    const QString what = GetWhatDescription(numberOf(rs, row, "COSA_KEY"));
    QString normalised = descri;
    // Folding CR LF first keeps the split from leaving an LF at the start of the next line:
    // "a\r\nb" splits into "a" and "b", not "a" and "\nb".
    normalised.replace(QStringLiteral("\r\n"), CR);
    const QStringList lines = normalised.split(CR);
    // With DESCRI "Mine\r\nStep" followed by U+00A7 and "text", the lines are "Mine" and the step
    // text, and the caption is "Step", CR, "text", CR, then the COSA_KEY text. Any third line is
    // ignored, and cleanOneSpace turns those CRs into spaces in the tool tip.
    if (lines.size() >= 2) {
        // The first line is the user's own description; the second the composed step text.
        QString second = lines.at(1);
        second.replace(QChar(0x00A7), CR);
        t.caption = second + CR + what;
        t.tip = t.caption;
    } else if (descri.isEmpty()) {
        // With KEY_OPT "5" and PARAM_1 "10", a random delay reads 5, the COSA_KEY text, " -> ",
        // 10, then the PARAM_2 text, with no space around either key text; a plain delay puts one
        // space between KEY_OPT and its text.
        if (obj == kObjectDelay)
            t.caption = keyOpt + QLatin1Char(' ') + what;
        else if (obj == kObjectRandomDelay)
            t.caption = keyOpt + what + QStringLiteral(" -> ") + textOf(rs, row, "PARAM_1") +
                        GetWhatDescription(numberOf(rs, row, "PARAM_2"));
        else
            t.caption = elementText(rs, row, QStringLiteral("TMP_STEP_ACT"));
        t.tip = t.caption;
    } else {
        // Here DESCRI holds no CR after the split, but it may hold a lone LF, which cleanOneSpace
        // removes from the tool tip only.
        t.caption = descri;
        if (obj == kObjectDelay)
            t.tip = descri + QLatin1Char(' ') + keyOpt + QLatin1Char(' ') + what;
        else if (obj == kObjectRandomDelay)
            t.tip = descri + QLatin1Char(' ') + keyOpt + QLatin1Char(' ') + what + QLatin1Char(' ') +
                    textOf(rs, row, "PARAM_1") + QLatin1Char(' ') +
                    GetWhatDescription(numberOf(rs, row, "PARAM_2"));
        else
            t.tip = descri + QLatin1Char(' ') + elementText(rs, row, QStringLiteral("TMP_STEP_ACT"));
    }
    t.tip = cleanOneSpace(t.tip);
    return t;
}

// Not-if and else-action slots show the stored text and the row's own tool tip, if any.
frmMain::SlotText frmMain::plainText(const RowSet &rs, int row)
{
    // Neither text is cleaned: any line breaks in DESCRI or TOOLTIP reach the slot as stored.
    return SlotText{textOf(rs, row, "DESCRI"), textOf(rs, row, "TOOLTIP")};
}

// ===== the drawing every area shares ============================================================

qint32 frmMain::drawArea(const AreaDrawing &area, qint32 from)
{
    // Slots are numbered from 1. Clearing every Tag first lets the pass after the rows find the
    // slots this drawing left free: their Tag is still empty.
    for (int k = 1; k <= area.images->count(); ++k) {
        step([&] { (*area.images)(k)->Tag.clear(); });
        step([&] { (*area.captions)(k)->Tag.clear(); });
    }
    // The hook runs before the query, so anything it resets is already cleared when the rows are
    // drawn.
    if (area.before)
        step(area.before);

    RowSet rs;
    // ORDINE fixes the order of the rows and so each row's 1-based position.
    step([&] { rs = query(QStringLiteral("SELECT * FROM %1 ORDER BY ORDINE").arg(area.table)); });
    // Counts every row, shown or not; it drives the arrows and the return value.
    const qint32 total = qint32(rs.rows.size());
    const int slotCount = area.images->count();
    int filled = 0;
    for (int row = 0; row < total; ++row) {
        // Rows before position from are skipped. With 5 slots, from 3 and 10 rows, positions 3 to
        // 7 fill slots 1 to 5.
        const qint32 position = row + 1;
        if (position >= from) {
            ++filled;
            fillSlot(area, rs, row, position, filled);
            // The loop ends as soon as the last slot is filled, so eachRow is not called for that
            // row or for any later one.
            if (filled == slotCount)
                break;
        }
        if (area.eachRow)
            step([&] { area.eachRow(rs, row); });
    }

    if (area.afterRows)
        step(area.afterRows);

    // Every slot whose image Tag is still empty received no row in this drawing.
    for (int k = 1; k <= slotCount; ++k) {
        FormControl *img = (*area.images)(k);
        FormControl *lbl = (*area.captions)(k);
        if (!img->Tag.isEmpty())
            continue;
        // A free slot shows nothing and names no row, so that no handler acts on a row that
        // an earlier drawing left in it.
        step([&] { img->clearPicture(); });
        step([&] { lbl->setText(QString()); });
        step([&] { lbl->setToolTip(QString()); });
        step([&] { img->setToolTip(QString()); });
        step([&] { lbl->Tag.clear(); });
    }

    // Both arrows depend only on the row count, not on from: with 5 slots and 6 rows, both show
    // even at the first row.
    step([&] {
        area.arrowBack->setVisible(total > slotCount);
        area.arrowForward->setVisible(total > slotCount);
    });
    // The loaders in this file ignore the count.
    return total;
}

void frmMain::fillSlot(const AreaDrawing &area, const RowSet &rs, int row, qint32 position, int k)
{
    // The caption's Tag holds the row's ID and the image's Tag its 1-based position;
    // drawOperatorIcons reads both back through leadingNumber.
    FormControl *img = (*area.images)(k);
    FormControl *lbl = (*area.captions)(k);
    step([&] {
        SetImagePicture(img, pictureFolderPath(GetResourceImage(numberOf(rs, row, "ID_RES_COSA"))), 0);
    });
    step([&] { lbl->Tag = textOf(rs, row, "ID"); });
    SlotText t;
    // The text is computed before the caption is set, so the caption and both tool tips come from
    // one SlotText.
    step([&] { t = area.text(rs, row); });
    step([&] { lbl->setText(t.caption); });
    step([&] { img->Tag = QString::number(position); });
    step([&] {
        lbl->setToolTip(t.tip);
        img->setToolTip(t.tip);
    });
}

// ===== the six loaders ==========================================================================

frmMain::AreaDrawing frmMain::areaOf(const QString &table, const ImageArray &images,
                                     const ImageArray &captions, FormControl *arrowBack,
                                     FormControl *arrowForward)
{
    // Keeps the addresses of the two image arrays, so the arrays must outlive the returned value;
    // the member arrays passed by the loaders do.
    AreaDrawing a;
    a.table = table;
    a.images = &images;
    a.captions = &captions;
    a.arrowBack = arrowBack;
    a.arrowForward = arrowForward;
    return a;
}

void frmMain::LoadTrigger(qint32 FromTrigger)
{
    AreaDrawing a =
        areaOf(QStringLiteral("TMP_TRIGGER"), imgTrigger, lblTrigger, imgUpTrigger, imgDWNTrigger);
    // The table name is captured by value, so the one triggerText serves both trigger areas, each
    // with its own table for the element text.
    a.text = [this, t = a.table](const RowSet &rs, int row) { return triggerText(rs, row, t); };
    drawArea(a, FromTrigger);
}

void frmMain::LoadTriggerSTOP(qint32 FromTriggerSTOP)
{
    AreaDrawing a = areaOf(QStringLiteral("TMP_TRIGGERSTOP"), imgTriggerSTOP, lblTriggerSTOP,
                           imgUpTriggerSTOP, imgDWNTriggerSTOP);
    a.text = [this, t = a.table](const RowSet &rs, int row) { return triggerText(rs, row, t); };
    drawArea(a, FromTriggerSTOP);
}

void frmMain::LoadCondOK(qint32 FromCondOK)
{
    AreaDrawing a = areaOf(QStringLiteral("TMP_COND_OK"), imgCondOK, lblCondOK, imgUpCondOK, imgDWNCondOK);
    a.text = [this](const RowSet &rs, int row) { return condOKText(rs, row); };
    // The operator icons' Tags are cleared before the rows are drawn, so drawOperatorIcons starts
    // from empty Tags and clears any icon it does not set.
    a.before = [this] {
        for (FormControl *ope : imgOPEOK)
            ope->Tag.clear();
        lnCondOK->hide();
    };
    // Must run after the rows: it reads the slot Tags that fillSlot has just set.
    a.afterRows = [this] { drawOperatorIcons(true); };
    drawArea(a, FromCondOK);
    step([&] { imgfraIF->lower(); });
}

void frmMain::LoadCondKO(qint32 FromCondko)
{
    AreaDrawing a = areaOf(QStringLiteral("TMP_COND_KO"), imgCondKO, lblCondKO, imgUpCondKO, imgDWNCondKO);
    a.text = [](const RowSet &rs, int row) { return plainText(rs, row); };
    a.before = [this] {
        for (FormControl *ope : imgOPEKO)
            ope->Tag.clear();
    };
    a.afterRows = [this] { drawOperatorIcons(false); };
    drawArea(a, FromCondko);
    // Where the two shapes overlap, the one of the operator nearer the first shown row lies in
    // front; the frame lies behind both.
    step([&] {
        // An odd first row leaves shpOpeSKO in front of shpOpeIKO, and an even one the reverse,
        // because the shape lowered last ends furthest back; the frame is lowered last of all.
        if (FromCondko % 2 != 0) {
            shpOpeSKO->lower();
            shpOpeIKO->lower();
        } else {
            shpOpeIKO->lower();
            shpOpeSKO->lower();
        }
        imgfraNOTIF->lower();
    });
}

void frmMain::LoadStepACT(qint32 FromStepACT)
{
    AreaDrawing a =
        areaOf(QStringLiteral("TMP_STEP_ACT"), imgICOStepACT, lblStepACT, imgLeftACT, imgRightACT);
    a.text = [this](const RowSet &rs, int row) { return actionText(rs, row); };
    a.before = [this] { lnPosACT->hide(); };
    // The flags are captured by reference; this works because eachRow is only called inside
    // drawArea, while these locals still exist.
    bool anyRow = false, repeat = false, restart = false;
    a.eachRow = [&](const RowSet &rs, int row) {
        anyRow = true;
        // Each flag is ORed over the rows seen, so one true row checks its box.
        repeat = repeat || rs.value(row, QStringLiteral("REPEAT")).toBool();
        restart = restart || rs.value(row, QStringLiteral("RESTART")).toBool();
    };
    drawArea(a, FromStepACT);
    // The boxes show the scenario's flags as the rows hold them. Setting them is no click of
    // the user: nothing is written back and the scenario stays unmodified. An empty table says
    // nothing about the flags and leaves the boxes alone.
    if (anyRow) {
        step([&] {
            // Without the blockers, the toggled handlers would write the flags back to the working
            // tables and mark the scenario modified.
            const QSignalBlocker b1(chkRepeatACT);
            const QSignalBlocker b2(chkRestart);
            chkRepeatACT->setChecked(repeat);
            chkRestart->setChecked(restart);
        });
    }
}

void frmMain::LoadStepACTELSE(qint32 FromStepACTELSE)
{
    AreaDrawing a = areaOf(QStringLiteral("TMP_STEP_ACT_ELSE"), imgICOStepACTELSE, lblStepACTElse,
                           imgLeftACTELSE, imgRightACTELSE);
    a.text = [](const RowSet &rs, int row) { return plainText(rs, row); };
    drawArea(a, FromStepACTELSE);
}

// ===== operator icons of the condition areas ====================================================

void frmMain::drawOperatorIcons(bool ifArea)
{
    // Icon k sits between condition slots k and k+1, so the image and caption arrays must hold at
    // least one slot more than the icon array.
    const ImageArray &icons = ifArea ? imgOPEOK : imgOPEKO;
    const ImageArray &images = ifArea ? imgCondOK : imgCondKO;
    const ImageArray &captions = ifArea ? lblCondOK : lblCondKO;
    const QString sql =
        ifArea ? QStringLiteral("SELECT ANA_OPERATORE.* FROM TMP_OPE_OK INNER JOIN ANA_OPERATORE ON "
                                "TMP_OPE_OK.ID_OPE = ANA_OPERATORE.ID_OPE "
                                "WHERE TMP_OPE_OK.ID1=? AND TMP_OPE_OK.ID2=?")
               : QStringLiteral("SELECT ANA_OPERATORE.* FROM TMP_OPE_KO INNER JOIN ANA_OPERATORE ON "
                                "TMP_OPE_KO.ID_OPE = ANA_OPERATORE.ID_OPE "
                                "WHERE TMP_OPE_KO.ID1=? AND TMP_OPE_KO.ID2=?");
    for (int k = 1; k <= icons.count(); ++k) {
        FormControl *icon = icons(k);
        // In the if area, a row ID in caption k+1 marks the pair as linked. In the not-if area,
        // both images must hold a position.
        const bool linked = ifArea ? leadingNumber(captions(k + 1)->Tag) > 0
                                   : !images(k)->Tag.isEmpty() && !images(k + 1)->Tag.isEmpty();
        bool found = false;
        if (linked) {
            step([&] {
                const RowSet rs = query(sql, {qlonglong(leadingNumber(captions(k)->Tag)),
                                              qlonglong(leadingNumber(captions(k + 1)->Tag))});
                // With no operator row, found stays false and the icon is left to the placeholder
                // check or to the final clearing.
                if (rs.isEmpty())
                    return;
                found = true;
                step([&] { SetImagePicture(icon, pictureFolderPath(textOf(rs, 0, "IMG_OPE")), 1); });
                // The Tag marks the icon as drawn, so the final loop keeps its picture.
                icon->Tag = textOf(rs, 0, "ID_OPE");
            });
        }
        // Two conditions of the if area that no operator joins yet show the placeholder, whose
        // double-click chooses one.
        if (ifArea && !found && leadingNumber(images(k + 1)->Tag) != 0) {
            step([&] { SetImagePicture(icon, pictureFolderPath(QStringLiteral("NoOpe.gif")), 1); });
            icon->Tag = QStringLiteral("?");
        }
    }
    // Icons still without a Tag, such as not-if pairs with no operator, lose any picture left from
    // an earlier drawing.
    for (FormControl *icon : icons) {
        if (icon->Tag.isEmpty())
            step([&] { icon->clearPicture(); });
    }
}

// ===== the whole window =========================================================================

void frmMain::PresetApp()
{
    // The palettes are loaded first, then every area from its first row; each loader empties the
    // slots its rows don't fill.
    LoadFamiglie(1);
    LoadOperatori(1);
    LoadObject(1);
    LoadCondOK(1);
    LoadCondKO(1);
    LoadTrigger(1);
    LoadTriggerSTOP(1);
    LoadStepACT(1);
    LoadStepACTELSE(1);
}
