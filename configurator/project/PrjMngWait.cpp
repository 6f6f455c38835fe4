// The one wait window of the long operations.
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/ui/WindowSlot.h"
#include "platform/ui/frmWait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {

struct WaitState
{
    QPointer<QWidget> owner; // gWaitOwner
    bool hidePanels = false; // gWaitHidePanels
    bool cursorSet = false;
    WindowSlot<frmWait> window; // left alone at process end
};

WaitState &state()
{
    static WaitState s;
    return s;
}

bool haveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool isMainWindow(QWidget *w)
{
    return w && w == PrjMngHooks::mainWindow();
}

void setPanelsVisible(bool visible)
{
    if (const auto &hook = PrjMngHooks::hooks().setPanelsVisible)
        hook(visible);
}

// Gives a window back what an earlier wait window took from it.
void releaseOwner(QWidget *owner, bool hidePanels)
{
    owner->setEnabled(true);
    if (isMainWindow(owner) && hidePanels)
        setPanelsVisible(true);
}

} // namespace

void showWaitWindow(const QString &text, QWidget *owner, bool hidePanels)
{
    WaitState &s = state();
    // A second wait window over another owner must not leave the first owner disabled.
    if (haveWidgets() && s.owner && s.owner.data() != owner)
        releaseOwner(s.owner.data(), s.hidePanels);
    s.owner = owner;
    s.hidePanels = hidePanels;
    if (!haveWidgets())
        return;
    try {
        if (s.cursorSet)
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
        s.cursorSet = true;
        if (owner) {
            owner->setEnabled(false);
            if (isMainWindow(owner) && hidePanels)
                setPanelsVisible(false);
        }
        frmWait &wait = s.window.get();
        wait.Label1->setText(ArchiveSupport::text(49, QStringLiteral("Attendere . . .")));
        wait.lblOpe->setText(text);
        wait.showOver(owner);
        // Input waits for the owner to be enabled again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        // The notice is a courtesy: the operation goes on without it.
    }
}

void closeWaitWindowOnly()
{
    WaitState &s = state();
    if (!haveWidgets())
        return;
    try {
        if (s.cursorSet)
            QApplication::restoreOverrideCursor();
        s.cursorSet = false;
        s.window.unload();
    } catch (...) {
    }
}

void hideWaitWindow(bool reshowOwner)
{
    WaitState &s = state();
    if (!haveWidgets())
        return;
    closeWaitWindowOnly();
    try {
        if (QWidget *owner = s.owner.data()) {
            releaseOwner(owner, s.hidePanels);
            if (reshowOwner) {
                owner->show();
                owner->raise();
                owner->activateWindow();
            }
        }
        QCoreApplication::processEvents();
    } catch (...) {
    }
}

QString waitWindowText()
{
    WaitState &s = state();
    return s.window.exists() ? s.window.get().lblOpe->text() : QString();
}
