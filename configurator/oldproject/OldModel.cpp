/*
 * Converts property texts into the typed fields of the old model's items and holds the
 * conversion's module-wide state. Each setByName looks the name up without letter case in tables
 * of member pointers, converts the text with OldValues and stores it. A text that does not
 * convert, or a name found in no table, throws a type-mismatch AppError before any field is
 * assigned. errorStatus and state are function-local statics shared by every caller, and
 * resetState puts both back to their start values.
 */
#include "configurator/oldproject/OldModel.h"

#include "configurator/oldproject/OldValues.h"

namespace OldModel {

namespace {

// Every failed conversion and every unknown name in this file ends here, so all of them report the
// same AppError kind.
[[noreturn]] void typeMismatch()
{
    throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"));
}

// A whole number from a text; 13 when the text is not one.
qint32 longOf(const QString &text)
{
    const auto v = OldValues::toWhole(text);
    if (!v)
        typeMismatch();
    return *v;
}

// True for any number other than zero (so "0.5" is true) and for True or Vero; false for zero,
// False or Falso, in any letter case; any other text throws.
bool boolOf(const QString &text)
{
    const auto v = OldValues::toTruth(text);
    if (!v)
        typeMismatch();
    return *v;
}

} // namespace

int &errorStatus()
{
    // Created at the first call and kept for the program's life; the collections with silent
    // lookups clear and set it.
    static int status = 0;
    return status;
}

State &state()
{
    static State s;
    return s;
}

void resetState()
{
    // Assigning a fresh State drops the shared references to the previous project and Segreteria.
    state() = State{};
    errorStatus() = 0;
}

void Cellulare::setByName(const QString &name, const QString &text)
{
    const struct
    {
        const char *name;
        qint32 Cellulare::*field;
    } longs[] = {
        {"IsPortale", &Cellulare::IsPortale},       {"SMS_Out_In1", &Cellulare::SMS_Out_In1},
        {"SMS_Out_In2", &Cellulare::SMS_Out_In2},   {"SMS_Out_Aux9", &Cellulare::SMS_Out_Aux9},
        {"SMS_Out_Aux8", &Cellulare::SMS_Out_Aux8}, {"SMS_Out_Aux7", &Cellulare::SMS_Out_Aux7},
        {"SMS_Out_Aux6", &Cellulare::SMS_Out_Aux6}, {"SMS_Out_Aux5", &Cellulare::SMS_Out_Aux5},
        {"SMS_Out_Aux4", &Cellulare::SMS_Out_Aux4}, {"SMS_Out_Aux3", &Cellulare::SMS_Out_Aux3},
        {"SMS_Out_Aux2", &Cellulare::SMS_Out_Aux2}, {"SMS_Out_Aux1", &Cellulare::SMS_Out_Aux1},
        {"SMS_Out_All", &Cellulare::SMS_Out_All},   {"SMSIn", &Cellulare::SMSIn},
    };
    // Whole-number names are tried before text names, and the first match stores and returns, so
    // each name reaches one field.
    for (const auto &l : longs)
        if (name.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0) {
            this->*l.field = longOf(text);
            return;
        }
    const struct
    {
        const char *name;
        QString Cellulare::*field;
    } texts[] = {{"Numero", &Cellulare::Numero}, {"key", &Cellulare::key}, {"Nome", &Cellulare::Nome}};
    for (const auto &t : texts)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            this->*t.field = text;
            return;
        }
    // Reached only when the name is in neither table; for example "Is_Open" given to a Cellulare
    // throws here.
    typeMismatch();
}

void OpenBreve::setByName(const QString &name, const QString &text)
{
    if (name.compare(QLatin1String("Puls_Centr"), Qt::CaseInsensitive) == 0) {
        Puls_Centr = longOf(text);
        return;
    }
    if (name.compare(QLatin1String("Is_Open"), Qt::CaseInsensitive) == 0) {
        Is_Open = boolOf(text);
        return;
    }
    const struct
    {
        const char *name;
        QString OpenBreve::*field;
    } texts[] = {
        {"DESCRI_OPEN", &OpenBreve::DESCRI_OPEN},
        {"DOVE", &OpenBreve::DOVE},
        {"COSA", &OpenBreve::COSA},
        {"CHI", &OpenBreve::CHI},
        {"key", &OpenBreve::key},
        {"Sistema", &OpenBreve::Sistema},
        {"DESCRI_COSA", &OpenBreve::DESCRI_COSA},
        {"CMD_Open", &OpenBreve::CMD_Open},
        {"Testo", &OpenBreve::Testo},
    };
    for (const auto &t : texts)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            this->*t.field = text;
            return;
        }
    typeMismatch();
}

} // namespace OldModel
