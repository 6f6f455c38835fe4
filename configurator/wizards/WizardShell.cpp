/*
 * Stands in for a wizard whose pages are not built yet: either way of showing it puts up a message
 * naming the window's title, and only the modeless way then shows the start menu again.
 */
#include "configurator/wizards/WizardShell.h"

#include "configurator/core/Globals.h"
#include "platform/ui/MsgBox.h"

WizardShell::WizardShell(const QString &objectName, const QString &title) : m_title(title)
{
    setObjectName(objectName);
    setWindowTitle(title);
}

QString WizardShell::notAvailableText() const
{
    return QStringLiteral("The window \"%1\" is not available in this version yet.").arg(m_title);
}

void WizardShell::showModeless()
{
    MsgBox::show(notAvailableText(), MsgBox::Icon::Information, MsgBox::Buttons::Ok,
                 QString::fromLatin1(kProgramName));
    returnToParent();
}

// The message stands over the calling window and no return step follows.
void WizardShell::showModal()
{
    MsgBox::show(notAvailableText(), MsgBox::Icon::Information, MsgBox::Buttons::Ok,
                 QString::fromLatin1(kProgramName), m_parentForm);
}

void WizardShell::returnToParent()
{
    // Closing a wizard opened from the start menu shows the start menu again.
    if (m_parentForm && m_parentForm->objectName() == QLatin1String("frmStartMenu"))
        m_parentForm->show();
}
