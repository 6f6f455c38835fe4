/*
 * Weak definitions of two project procedures. A strong definition of either, once linked into the
 * program, takes the place of the one here.
 */
#include "configurator/core/PendingLinks.h"

#include "configurator/core/Globals.h"
#include "platform/ui/MsgBox.h"

__attribute__((weak)) void clearPrjModified()
{
    gPrjModified = false;
}

__attribute__((weak)) bool openProject(QWidget *owner, bool, QString &, QString &)
{
    // Shows an information box over owner and reports that nothing was opened, leaving path and
    // title untouched.
    MsgBox::show(QStringLiteral("Opening a project is not available in this version yet."),
                 MsgBox::Icon::Information, MsgBox::Buttons::Ok, QString::fromLatin1(kProgramName), owner);
    return false;
}
