#pragma once

#include <functional>

class KeyedImageList;
class PropertiesList;
class QLabel;
class QProgressBar;
class QTimer;
class QTreeWidget;
class QWidget;

// The controls of windows of higher modules that core helpers drive (icons, status text, the
// firmware wizard's wait indicator). The window modules register an accessor that creates
// their window on first use and hands out its controls; until one is registered the helpers
// that need it do nothing (or fail, where they return a picture).
namespace CoreWindows {

struct MainWindowControls
{
    KeyedImageList *imageList = nullptr;     // the main window's image list (tool pictures)
    KeyedImageList *gridImageList = nullptr; // the property grid's item pictures
    QWidget *frameTip = nullptr;             // the tip frame under the grid
    QLabel *lblMsg = nullptr;                // its message label
    PropertiesList *PRP1 = nullptr;          // the property grid
    QTreeWidget *TreeViewMain = nullptr;     // the configuration tree (entry key in Qt::UserRole)
};

struct UpdateWizardControls
{
    QProgressBar *ProgressBarXPWait = nullptr;
    QTimer *TimerProgressBar = nullptr;
};

using MainWindowAccess = std::function<MainWindowControls()>;
using UpdateWizardAccess = std::function<UpdateWizardControls()>;

void setMainWindowAccess(MainWindowAccess access);
void setUpdateWizardAccess(UpdateWizardAccess access);

// The controls; an empty record when no accessor is registered.
MainWindowControls mainWindow();
UpdateWizardControls updateWizard();

} // namespace CoreWindows
