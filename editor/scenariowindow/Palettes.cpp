// Palettes and the drawing of the areas. The loaders here are placeholders until the full
// drawing arrives: they set the slot Tags (image: the row's 1-based position, caption: its ID),
// a plain caption text and the arrows' visibility, which scrolling and editing rely on.
#include "editor/scenariowindow/frmMain.h"

#include "editor/compilerun/WorkingTables.h"
#include "platform/db/DbConnection.h"

namespace {
void fillArea(const QString &table, qint32 from, const ImageArray &images, const ImageArray &captions,
              FormControl *back, FormControl *forward)
{
    RowSet rows;
    if (DbConnection *cnn = WorkingTables::connection()) {
        try {
            rows = cnn->query(QStringLiteral("SELECT ID, DESCRI FROM %1 ORDER BY ORDINE").arg(table));
        } catch (...) {
        }
    }
    const int first = std::max(from, 1);
    for (int i = 1; i <= images.count(); ++i) {
        const int pos = first + i - 1;
        const bool filled = pos <= rows.rows.size();
        images(i)->Tag = filled ? QString::number(pos) : QString();
        captions(i)->Tag = filled ? rows.value(pos - 1, QStringLiteral("ID")).toString() : QString();
        captions(i)->setText(filled ? rows.value(pos - 1, QStringLiteral("DESCRI")).toString() : QString());
    }
    if (back && forward) {
        back->setVisible(first > 1);
        forward->setVisible(first + images.count() - 1 < rows.rows.size());
    }
}
} // namespace

void frmMain::setupPalettesAndDrawing() {}

void frmMain::LoadOperatori(qint32) {}

void frmMain::LoadObject(qint32) {}

void frmMain::LoadFamiglie(qint32) {}

void frmMain::LoadCondOK(qint32 FromCondOK)
{
    lnCondOK->hide();
    fillArea(QStringLiteral("TMP_COND_OK"), FromCondOK, imgCondOK, lblCondOK, imgUpCondOK, imgDWNCondOK);
}

void frmMain::LoadTrigger(qint32 FromTrigger)
{
    fillArea(QStringLiteral("TMP_TRIGGER"), FromTrigger, imgTrigger, lblTrigger, imgUpTrigger, imgDWNTrigger);
}

void frmMain::LoadTriggerSTOP(qint32 FromTriggerSTOP)
{
    fillArea(QStringLiteral("TMP_TRIGGERSTOP"), FromTriggerSTOP, imgTriggerSTOP, lblTriggerSTOP,
             imgUpTriggerSTOP, imgDWNTriggerSTOP);
}

void frmMain::LoadStepACT(qint32 FromStepACT)
{
    lnPosACT->hide();
    fillArea(QStringLiteral("TMP_STEP_ACT"), FromStepACT, imgICOStepACT, lblStepACT, nullptr, nullptr);
}

void frmMain::LoadStepACTELSE(qint32 FromStepACTELSE)
{
    fillArea(QStringLiteral("TMP_STEP_ACT_ELSE"), FromStepACTELSE, imgICOStepACTELSE, lblStepACTElse, nullptr,
             nullptr);
}

void frmMain::LoadCondKO(qint32 FromCondko)
{
    fillArea(QStringLiteral("TMP_COND_KO"), FromCondko, imgCondKO, lblCondKO, imgUpCondKO, imgDWNCondKO);
}

void frmMain::PresetApp()
{
    LoadFamiglie(1);
    LoadOperatori(1);
    LoadObject(1);
    LoadTrigger(1);
    LoadTriggerSTOP(1);
    LoadCondOK(1);
    LoadCondKO(1);
    LoadStepACT(1);
    LoadStepACTELSE(1);
}
