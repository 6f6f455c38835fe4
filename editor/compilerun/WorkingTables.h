#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;

// The eight working tables that hold the scenario being edited, and the row operations that
// write them. Every operation runs on the editor's shared connection, accepts only the names of
// the eight tables (anything else does nothing and reports failure) and passes every value as
// a bound parameter.
namespace WorkingTables {

// The tables in the order a scenario file stores their blocks.
const QStringList &blockOrder();
// The six element tables and the two operator-link tables.
bool isElementTable(const QString &table);
bool isLinkTable(const QString &table);

// The shared connection when it is open, else null.
DbConnection *connection();

// The values of one element as a step dialog gives them.
struct ElementArgs
{
    QString TableIn;
    qint32 IDIn = 0; // catalogue object
    QString Descrizione;
    QString ChiIN;
    QString COSAIn;
    QString DOVEIn;
    qint32 IdResCosa = 0;
    QVariant Key_OPT;
    qint32 IdArea = 0;
    qint32 IDLevel = 0;
    qint32 IDAddInt = 0;
    qint32 Param1 = 0;
    qint32 Param2 = 0;
    qint32 Param3 = 0;
    qint32 Param4 = 0;
    qint32 Param5 = 0;
};

// Writes an element: the row whose ID is IDOUT is rewritten (keeping ID and ORDINE), else a new
// row gets the table's largest ID and ORDINE plus one. The whole row is written in one
// transaction, so a failure leaves no half row. True with IDOUT = the row's ID on success.
bool InsertIntoPRJ(const ElementArgs &args, qint32 &IDOUT);

// Links two conditions with an operator; ID1 = 0 takes the if condition of highest ORDINE other
// than ID2 (written back into ID1).
bool InsertIntoOPE(const QString &TableIn, qint32 ID_OPE, qint32 &ID1, qint32 ID2);

// Deletes an element row and, when TableOPE names a link table, the links on both its sides.
// True when any row was removed.
bool DeletePRJ(const QString &TableIn, qint32 IDIn, const QString &TableOPE);
bool DeleteOPE(const QString &TableIn, qint32 ID_OPE, qint32 ID1, qint32 ID2);

// Number of rows; 0 for a name that is not a working table or when the count fails.
qint32 CountRows(const QString &table);

// The scenario-wide repeat and restart switches, written into every action row.
void SaveRepeatRestart(bool repeat, bool restart);
void SaveRestart(bool restart);

// A time of day of a Key_OPT value in the given format ("hh-mm-ss", "hh:mm"); the value
// unchanged when it is neither a time nor a date.
QVariant formatKeyTime(const QVariant &keyOpt, const QString &format);

} // namespace WorkingTables
