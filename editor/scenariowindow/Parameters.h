#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class QWidget;
class frmProp;

// The five parameters of a scenario element (PARAM_1 .. PARAM_5) and the property dialog's
// controls that edit them. Which parameters an object has, and which control holds each, is one
// fixed table keyed on the catalogue object id (and, for some objects, on the WHAT selected in
// the dialog); objects outside it have none. Only the first three are ever exchanged; Param4
// and Param5 are passed along untouched.
//
// Callers exchange parameters only when the dialog's LoadData reported the object as custom,
// and when editing they select the stored WHAT first, since some rows depend on it.

// Puts the stored parameters into the loaded dialog (before it is shown).
void WritePropValues(frmProp &dialog, qint32 &WhichObj, qint32 &Param1, qint32 &Param2, qint32 &Param3,
                     qint32 &Param4, qint32 &Param5);

// Takes the parameters back from the dialog after it was confirmed. A parameter the object does
// not have, a list without a selection or a temperature that is not a number keeps the value
// passed in.
void ReadPropValues(frmProp &dialog, qint32 &WhichObj, qint32 &Param1, qint32 &Param2, qint32 &Param3,
                    qint32 &Param4, qint32 &Param5);

// A number as decimal text, the way the old runtime printed one ("2005", "2.5", "0").
QString decimalText(double value);

// The object whose WHERE the installer types as a number (its WHERE code) instead of choosing it
// from the list, and its WHAT that addresses nothing.
constexpr qint32 kTypedWhereObject = 49;
constexpr qint32 kWhatWithoutAddress = 419;

// The WHERE of a confirmed dialog for the typed-number object: the catalogue WHERE whose code is
// the number typed. A number that names no WHERE would only fail later, when the scenario is
// compiled, so it is refused here: the message box says so (owner `parent`) and the result is
// false. The WHAT that addresses nothing is taken without a WHERE ("0").
bool ReadTypedWhere(frmProp &dialog, QString &DOVEIn, QWidget *parent);

// Shows a stored WHERE as its code in the number box; a WHERE the catalogue lacks leaves the
// box as it is.
void WriteTypedWhere(frmProp &dialog, const QVariant &DOVE_KEY);
