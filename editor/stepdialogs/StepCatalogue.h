#pragma once

#include "platform/db/RowSet.h"

#include <QString>
#include <optional>

class QLabel;

// The catalogue statements of the step dialogs, on the editor's open connection, read only.
// Every value goes in as a bound parameter. A statement that cannot run gives no rows: the
// dialogs go on as if the catalogue held nothing for it.
namespace StepCatalogue {

// WHO of an object (ID_OBJ, ID_CHI, DESCRI_CHI), in one area or, without an area, in any.
RowSet who(qint32 obj, std::optional<qint32> area);
// The object's family row (ANA_FAMIGLIA.*).
RowSet family(qint32 obj);
// WHAT values of the object in the area (ID_OBJ, ID_COSA, DESCRI_COSA, OPEN_COSA, ID_RES_COSA)
// in catalogue order.
RowSet what(qint32 obj, qint32 area);
// WHERE values of the object in the area (ID_OBJ, ID_DOVE, DESCRI_DOVE, OPEN_DOVE,
// GESTIONE_CUSTOM) in catalogue order; with a WHAT id, less those excluded for it.
RowSet where(qint32 obj, qint32 area, std::optional<qint32> cosa);
// Number of extended rules over every WHERE value of the object in the area; 0 when the
// statement gives no row.
qint64 extendedRuleCount(qint32 obj, qint32 area);
// The extended rules (ANA_RULE_OPEN_EXT.*) of a WHERE value, by level.
RowSet levels(qint32 dove);
// One extended rule (ANA_RULE_OPEN_EXT.*).
RowSet rule(qint32 idOpenExt);
// The ANA_DOVE row whose OPEN_DOVE is the code.
RowSet doveByCode(const QString &openDove);
// Rows of ASS_RES_TIME that satisfy a condition made of the dialog's fixed pieces.
RowSet resTime(const QString &condition);

// The WHO label of a dialog: the WHO description (its id in the label's "tag"), replaced by the
// object's family when the catalogue has one; a label the catalogue says nothing about keeps
// its text and tag.
void showWho(QLabel *label, qint32 obj, std::optional<qint32> area);

// Whole-number or Yes/No value of a row's column (0 / false when NULL or absent).
qint64 intValue(const RowSet &rows, int row, const QString &column);
bool boolValue(const RowSet &rows, int row, const QString &column);
QString textValue(const RowSet &rows, int row, const QString &column);

} // namespace StepCatalogue
