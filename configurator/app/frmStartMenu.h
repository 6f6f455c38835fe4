#pragma once

#include <QString>
#include <QWidget>

class QMenu;
class QPushButton;
class QToolButton;

// The start menu: the first window the installer works with. Its load prepares the working
// folders, the unsaved-changes state and the language menu; its seven buttons create or open a
// project, start a transfer wizard, change the language or end the program.
class frmStartMenu : public QWidget
{
    Q_OBJECT
public:
    // The one instance, loaded on first use.
    static frmStartMenu &instance();
    static bool exists();
    // Hides, closes and releases the instance (the program's own unload: no exit follows).
    static void unload();

    QPushButton *newPrjButton = nullptr;
    QPushButton *openPrjButton = nullptr;
    QPushButton *uploadButton = nullptr;
    QPushButton *downloadButton = nullptr;
    QPushButton *firmwareUpdButton = nullptr;
    QToolButton *languageButton = nullptr;
    QPushButton *exitButton = nullptr;

    // The drop-down list of the language button: one item per usable language library.
    void addLanguageItem(const QString &caption, const QString &tag, bool ticked);
    QMenu *languageMenu() const { return m_languageMenu; }

    // Button commands.
    void newProject();
    void openProject();
    void upload();
    void download();
    void firmwareUpdate();
    void endApplication();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <class> friend class WindowSlot;
    frmStartMenu();
    void formLoad();
    void setCaptions();

    QMenu *m_languageMenu = nullptr;
    bool m_unloadingByProgram = false;
};
