// The window's lifecycle and commands: the menu and tool bar, opening and saving, the
// description, the compile, closing, and the chrome (caption drag, close button, logo).
#include "editor/scenariowindow/frmMain.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/StepTwips.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <cmath>

namespace {
const QString kFileFilterRsx = QStringLiteral("File RlScript (*.rsx) |*.rsx|");
const QString kFileFilterRsj = QStringLiteral("File RlScript (*.rsj) |*.rsj|");
// The maker's web site behind the logo.
const QString kWebSite = QStringLiteral("https://www.example.com/");

struct ToolDef
{
    const char *band;
    const char *name;
    const char *caption; // the caption of the window description
    int labelId;         // 0: the caption stays
    bool separator = false;
};

// The menu titles and their bands, then the tools of every band.
const ToolDef kTools[] = {
    {"menubar", "mnufile", "File", 19},
    {"menubar", "mnutools", "Strumenti", 20},
    {"menubar", "mnulanguage", "Lingua", 49},
    {"menubar", "mnuinfo", "?", 21},
    {"popmnufile", "mnunew", "Nuovo script", 9},
    {"popmnufile", "mnunewprj", "nuovo progetto", 31},
    {"popmnufile", "sep1", "", 0, true},
    {"popmnufile", "mnuapri", "&Apri script", 10},
    {"popmnufile", "mnuapriprj", "apri progetto", 42},
    {"popmnufile", "sep2", "", 0, true},
    {"popmnufile", "mnusave", "Salva script", 11},
    {"popmnufile", "mnusaveas", "Salva script con nome. . .", 12},
    {"popmnufile", "sep3", "", 0, true},
    {"popmnufile", "mnuesci", "&Esci", 13},
    {"popuptools", "mnuviewprj", "Visualizza progetto", 46},
    {"popuptools", "mnunomescript", "&Descrizione script", 24},
    {"popuptools", "sep4", "", 0, true},
    {"popuptools", "mnucompila", "Compila", 15},
    {"popuptools", "mnucomprun", "Compila e esegui", 1723},
    {"popuptools", "mnudownload", "Invia script", 17},
    {"popuptools", "mnuupload", "Ricevi script", 18},
    {"popupinfo", "mnuinfo", "Informazioni su . . .", 14},
};

const char *bandOfTitle(const QString &title)
{
    if (title == QLatin1String("mnufile"))
        return "popmnufile";
    if (title == QLatin1String("mnutools"))
        return "popuptools";
    if (title == QLatin1String("mnulanguage"))
        return "poplingua";
    return "popupinfo";
}
} // namespace

void frmMain::buildBar()
{
    for (const ToolDef &d : kTools) {
        BarTool t;
        t.name = QLatin1String(d.name);
        t.caption = QString::fromUtf8(d.caption);
        t.tag = d.labelId ? QString::number(d.labelId) : QString();
        t.separator = d.separator;
        m_bar.addTool(QLatin1String(d.band), t);
    }
    ActiveBar21 = new QMenuBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ActiveBar21->setNativeMenuBar(false);
    StepTwips::setGeometry(ActiveBar21, 0, 20 * 15, 800 * 15, 24 * 15);
    const BarBand *titles = m_bar.band(QStringLiteral("menubar"));
    for (const BarTool &title : titles->tools) {
        QMenu *menu = ActiveBar21->addMenu(title.caption);
        menu->setObjectName(QLatin1String(bandOfTitle(title.name)));
        if (!title.tag.isEmpty())
            menu->menuAction()->setProperty("tag", title.tag);
        connect(menu->menuAction(), &QAction::triggered, this,
                [this, n = title.name] { ActiveBar21_ToolClick(n); });
        if (const BarBand *band = m_bar.band(menu->objectName())) {
            for (const BarTool &t : band->tools) {
                if (t.separator) {
                    menu->addSeparator();
                    continue;
                }
                QAction *a = menu->addAction(t.caption);
                a->setObjectName(t.name);
                if (!t.tag.isEmpty())
                    a->setProperty("tag", t.tag);
                connect(a, &QAction::triggered, this, [this, n = t.name] { ActiveBar21_ToolClick(n); });
                m_toolActions.insert(t.name, a);
            }
        }
    }
}

// ----- commands ---------------------------------------------------------------------------------

bool frmMain::askSave()
{
    if (!g().scenarioModified)
        return true;
    if (MsgBox::show(Labels::message(15), MsgBox::Icon::Question, MsgBox::Buttons::YesNo, Labels::message(2),
                     this) != MsgBox::Answer::Yes)
        return true;
    SaveAs(false);
    // A save dialog cancelled (or a write failed) after Yes ends the command: going on would
    // lose the changes.
    return m_lastSaveWritten;
}

void frmMain::notProjectMessage()
{
    MsgBox::show(Labels::message(31), MsgBox::Icon::Question, MsgBox::Buttons::YesNo, Labels::message(2),
                 this);
}

void frmMain::compileScenario(bool silent)
{
    std::unique_ptr<ICompileWindow> log = EditorWindows::makeCompileWindow();
    log->setAction(QStringLiteral("COMPILE"));
    log->setScenario(ScenarioDocument::instance().scenarioFile(), lblDescriScript->text(), silent);
    log->showModal(this);
}

void frmMain::editDescription()
{
    frmNewName dlg(this);
    dlg.setDescriptionMode(lblDescriScript->text());
    dlg.txtNome->setProperty("Tag", QStringLiteral("DESCRI"));
    dlg.exec();
    if (dlg.OKPressed && dlg.txtNome->text() != lblDescriScript->text()) {
        setDescription(dlg.txtNome->text());
        // The description is part of the file: a changed one has to be saved like any change.
        g().scenarioModified = true;
    }
}

void frmMain::ActiveBar21_ToolClick(const QString &toolName)
{
    const QString &n = toolName;
    if (n == QLatin1String("mnunew")) {
        if (askSave())
            NewFile();
    } else if (n == QLatin1String("mnunewprj")) {
        // The editor's one project window already lies beneath this window: a second one would
        // replace the open project and, when it goes, empty the work folder and close the
        // database under the scenario being edited. The project commands therefore open none.
    } else if (n == QLatin1String("mnuapri")) {
        if (askSave())
            LoadFile();
    } else if (n == QLatin1String("mnuapriprj")) {
        QString path;
        const qint32 r = OpenPrj(path);
        // A project description is recognised and nothing more: the open project, its file and
        // its work folder stay as they are (see mnunewprj).
        if (r == 0)
            notProjectMessage();
    } else if (n == QLatin1String("mnusave")) {
        SaveAs(false);
    } else if (n == QLatin1String("mnusaveas")) {
        SaveAs(true);
    } else if (n == QLatin1String("mnuesci")) {
        close();
    } else if (n == QLatin1String("mnuviewprj")) {
        QString path = g().projectFile;
        if (path.isEmpty())
            return;
        const qint32 r = OpenPrj(path);
        if (r == 0)
            notProjectMessage();
    } else if (n == QLatin1String("mnunomescript")) {
        editDescription();
    } else if (n == QLatin1String("mnucompila")) {
        if (!askSave())
            return;
        // Nothing to compile before the scenario has a file.
        if (ScenarioDocument::instance().scenarioFile().isEmpty())
            return;
        compileScenario(false);
    } else if (n == QLatin1String("mnuinfo")) {
        // The about box: a click closes it.
        SplashWindow about(this);
        about.exec();
    }
    // Every other tool (menu titles, separators, the compile-and-run and transfer tools) does
    // nothing.
}

QString frmMain::chooseFile(qint32 titleMessage, const QString &filter)
{
    EditorFileDialog::Request r;
    r.save = false;
    r.title = Labels::message(titleMessage);
    r.filter = filter;
    r.flags = 2054;
    return EditorFileDialog::show(this, r);
}

void frmMain::LoadFile()
{
    QString file = chooseFile(5, kFileFilterRsx);
    if (file.isEmpty())
        return;
    if (file.right(4).toUpper() != QLatin1String(".RSX"))
        file += QStringLiteral(".rsx");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    setEnabled(false);
    QApplication::processEvents();
    LoadPrj(file);
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    setEnabled(true);
    QApplication::processEvents();
}

qint32 frmMain::OpenPrj(QString &PathIn)
{
    QString path = PathIn;
    if (path.isEmpty()) {
        path = chooseFile(30, kFileFilterRsj);
        if (path.isEmpty())
            return 1;
        if (path.right(4).toUpper() != QLatin1String(".RSJ"))
            path += QStringLiteral(".rsj");
    }
    if (path.isEmpty())
        return 1;
    // A plain INI text: [generale] keyfile.
    if (!QFileInfo(path).isFile())
        return 0;
    const QSettings ini(path, QSettings::IniFormat);
    const QString key = ini.value(QStringLiteral("generale/keyfile")).toString().left(255);
    if (key.toUpper() != QLatin1String("RILLASCRIPT"))
        return 0;
    PathIn = path;
    return -1;
}

bool frmMain::AutoStart()
{
    const QString file = g().fileToOpen;
    if (!QFileInfo(file).isFile())
        return true;
    const QString ext = QFileInfo(file).suffix().toUpper();
    if (ext == QLatin1String("RSJ")) {
        // As for mnuapriprj: the file is checked, the open project and its file are kept.
        QString path = file;
        if (OpenPrj(path) == 0) {
            notProjectMessage();
            return false;
        }
        return true;
    }
    if (ext == QLatin1String("RSX"))
        return LoadPrj(file);
    return false;
}

// ----- closing ----------------------------------------------------------------------------------

bool frmMain::unloadWindow()
{
    if (m_unloaded)
        return true;
    ScenarioDocument &doc = ScenarioDocument::instance();
    bool markModified = false;
    // Only a scenario written by a save since it was read in is compiled.
    bool compile = false;
    if (g().scenarioModified) {
        const MsgBox::Answer a = MsgBox::show(Labels::message(15), MsgBox::Icon::Question,
                                              MsgBox::Buttons::YesNoCancel, Labels::message(2), this);
        if (a == MsgBox::Answer::Cancel)
            return false;
        if (a == MsgBox::Answer::Yes) {
            SaveAs(false);
            if (!m_lastSaveWritten) {
                // The save dialog was cancelled or the write failed: closing now would lose the
                // changes, so the window stays.
                return false;
            }
        }
        markModified = true;
        g().scenarioModified = true;
    } else if (doc.saveAttempted()) {
        markModified = true;
        g().scenarioModified = true;
    }
    // A save that wrote the file counts even when a later one was cancelled or failed: the file
    // stays as that save wrote it (a failed write keeps the current path).
    if (doc.saveAttempted() && m_writtenSinceRead && !doc.scenarioFile().isEmpty())
        compile = true;
    if (compile) {
        hide();
        QApplication::processEvents();
        // The scenario as saved: a file that cannot be read back is not compiled.
        if (LoadPrj(doc.scenarioFile()))
            compileScenario(true);
    }
    if (markModified)
        g().scenarioModified = true;
    m_unloaded = true;
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    const bool ok = unloadWindow();
    m_closing = false;
    if (!ok) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void frmMain::reject()
{
    // Esc and the system's close go through the closing steps.
    close();
}

// ----- chrome -----------------------------------------------------------------------------------

void frmMain::captionMouseDown(Qt::MouseButton button, double x, double y)
{
    if (button == Qt::LeftButton) {
        MoveStartX = x;
        MoveStartY = y;
        WindowMoving = true;
    } else {
        WindowMoving = false;
    }
}

void frmMain::captionMouseMove(double x, double y)
{
    if (!WindowMoving)
        return;
    // Top first, then Left, each by the pointer's offset from the press point (twips).
    move(pos().x(), pos().y() + int(std::lround((y - MoveStartY) / StepTwips::perPixelY())));
    move(pos().x() + int(std::lround((x - MoveStartX) / StepTwips::perPixelX())), pos().y());
}

void frmMain::captionMouseUp()
{
    WindowMoving = false;
}

void frmMain::setupCommands()
{
    for (QWidget *w : {static_cast<QWidget *>(imgCaption), static_cast<QWidget *>(lblCaption),
                       static_cast<QWidget *>(imgEnd), static_cast<QWidget *>(Picture1)})
        w->installEventFilter(this);
    connect(chkRepeatACT, &QCheckBox::toggled, this, [this](bool on) {
        WorkingTables::SaveRepeatRestart(on, chkRestart->isChecked());
        g().scenarioModified = true;
    });
    connect(chkRestart, &QCheckBox::toggled, this, [](bool on) {
        WorkingTables::SaveRestart(on);
        g().scenarioModified = true;
    });
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *me = dynamic_cast<QMouseEvent *>(event);
    if (me && (watched == imgCaption || watched == lblCaption)) {
        // Positions in the band's own coordinates, twips; the caption text passes its events on.
        QPointF p = me->position();
        if (watched == lblCaption)
            p += lblCaption->pos();
        const double x = p.x() * StepTwips::perPixelX();
        const double y = p.y() * StepTwips::perPixelY();
        if (event->type() == QEvent::MouseButtonPress)
            captionMouseDown(me->button(), x, y);
        else if (event->type() == QEvent::MouseMove)
            captionMouseMove(x, y);
        else if (event->type() == QEvent::MouseButtonRelease)
            captionMouseUp();
        return false;
    }
    if (me && event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        auto *w = static_cast<QWidget *>(watched);
        if (!w->rect().contains(me->position().toPoint()))
            return false;
        if (watched == imgEnd) {
            close();
            return true;
        }
        if (watched == Picture1) {
            Labels::OpenBrowser(this, kWebSite);
            return true;
        }
        if (watched->property("kvArrow").toBool()) {
            arrowClick(watched->objectName());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
