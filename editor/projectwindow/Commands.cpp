// The scenario commands of the action bar, the project menu's commands and the answers to the
// property list's notifications.
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/PrintFile.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/RecentFiles.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/ShownText.h"
#include "editor/host/WorkFolder.h"
#include "editor/projectwindow/frmPrj.h"
#include "platform/base/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Separates the lines of a message; the texts built here join a heading and a detail with CR
// alone.
const QChar kCr = QLatin1Char('\r');

// Maps a compile state to its node image: only stscrEnabled and stscrError have images of their
// own, and any other state shows "scriptko".
const char *stateImage(qint32 stato)
{
    return stato == stscrEnabled ? "scriptok" : (stato == stscrError ? "scripterror" : "scriptko");
}

// The scenario with that key in the open collection, or null when there is none, which every
// caller checks.
std::shared_ptr<Scenario> scenarioByKey(const QString &key)
{
    return g().collezione->scenari()->Item(key);
}

// Deletes a file, read-only or not.
void forceRemove(const QString &path)
{
    // QFileInfo::exists follows a symbolic link, so a link whose target is gone is still removed
    // because of the second test.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    // Write permission is added first because a read-only file cannot be deleted on Windows; a
    // removal that still fails is ignored.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QFile::remove(path);
}

// The compiled script and the error file beside a scenario file.
QString siblingFile(const QString &scenarioFile, const char *extension)
{
    const QFileInfo fi(scenarioFile);
    // Keeps the folder and everything before the last dot, so "A.b.rsx" with "err" gives "A.b.err"
    // beside it.
    return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + QString::fromLatin1(extension));
}

// True when another scenario of the project keeps its file in the folder of this one's.
bool sharesFolder(const Scenario &s)
{
    // Canonical paths make links and different spellings of one folder compare equal; a folder
    // that does not exist gives an empty path, and the isEmpty test keeps two missing folders from
    // matching.
    const QString folder = QFileInfo(QFileInfo(s.FullPath).absolutePath()).canonicalFilePath();
    for (const auto &other : *g().collezione->scenari())
        if (other.get() != &s && !folder.isEmpty() &&
            QFileInfo(QFileInfo(other->FullPath).absolutePath()).canonicalFilePath() == folder)
            return true;
    return false;
}

// True when a folder of that name (in any letter case) in the work folder holds the file of a
// scenario of the project.
bool holdsScenarioFile(const QDir &work, const QString &folderName)
{
    // Hidden folders are listed too; each folder whose name matches without letter case is
    // compared by canonical path with every scenario's folder.
    for (const QFileInfo &d : work.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (d.fileName().compare(folderName, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &s : *g().collezione->scenari())
            if (QFileInfo(QFileInfo(s->FullPath).absolutePath()).canonicalFilePath() == d.canonicalFilePath())
                return true;
    }
    return false;
}

// True when anything of that name, in any letter case, lies in the work folder: the open, the
// bare-entry move and the archive's home system tell folder names apart without case.
bool existsInAnyCase(const QDir &work, const QString &name)
{
    // Files count as well as folders, with hidden and system entries included.
    for (const QString &e :
         work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Copies a scenario file onto a path the installer chose: written beside the target under a
// temporary name and renamed over it once complete, so a copy that fails leaves a file that
// was there as it was. False with the system's text.
bool exportCopy(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    // The copy goes to Files::SiblingWriter and reaches the target's name only through commit.
    Files::SiblingWriter out(target);
    if (!out.open()) {
        error = out.errorString();
        return false;
    }
    // Copied in 64 KiB pieces, so a large scenario never sits in memory whole; QFile::read gives
    // an empty chunk on a read error, so the error state is checked after each piece.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        if (in.error() != QFileDevice::NoError) {
            error = in.errorString();
            return false;
        }
        if (!out.write(chunk)) {
            error = out.errorString();
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

// Every question shows the question icon, with message 2 as its title, over the owner window.
MsgBox::Answer ask(QWidget *owner, const QString &text, MsgBox::Buttons buttons)
{
    return MsgBox::show(text, MsgBox::Icon::Question, buttons, Labels::message(2), owner);
}

} // namespace

// --- Scenario commands --------------------------------------------------------------------------

frmPrj::Target frmPrj::target() const
{
    // Node keys are '$'-separated: "SCENARIO$3", or a child node such as "SCENARIO$3$ABILITA",
    // gives scenario 3 from the tree; a two-part "COLLEZIONE$..." node shows the list page, whose
    // selected row key carries the scenario key in its second part, and then fromList is set. Any
    // other node gives an empty target.
    const QStringList node = selectedNodeKey().split(QLatin1Char('$'));
    if (node.size() >= 2 && node[0].toUpper() == QLatin1String("SCENARIO"))
        return {scenarioByKey(node[1]), false};
    if (node.size() == 2 && node[0].toUpper() == QLatin1String("COLLEZIONE")) {
        const PropertyItem *row = PRP1->selectedItem();
        if (!row)
            return {};
        const QStringList parts = row->key().split(QLatin1Char('$'));
        if (parts.size() < 2)
            return {};
        return {scenarioByKey(parts[1]), true};
    }
    return {};
}

void frmPrj::applyCompileState(Scenario &s)
{
    // The state is read from the work folder's status for the scenario's file, and the tree node's
    // image follows it.
    s.Stato = WorkFolder::statusOf(WorkFolder::GetScriptStatus(s.FullPath));
    setNodeImage(QStringLiteral("SCENARIO$") + s.Key, QString::fromLatin1(stateImage(s.Stato)));
}

void frmPrj::refreshState(const Target &t)
{
    // From the tree, only the scenario's STATO row (if shown) is refreshed; from the list, every
    // selected row gets its image and check mark inside one begin/end update.
    if (!t.fromList) {
        if (!t.scenario)
            return;
        applyCompileState(*t.scenario);
        if (auto row = PRP1->item(QStringLiteral("SCENARIO$%1$STATO").arg(t.scenario->Key)))
            row->setValue(t.scenario->Stato);
        return;
    }
    PRP1->beginUpdate();
    for (const auto &row : PRP1->selectedItems()) {
        const QStringList parts = row->key().split(QLatin1Char('$'));
        const std::shared_ptr<Scenario> s = parts.size() >= 2 ? scenarioByKey(parts[1]) : nullptr;
        if (!s)
            continue;
        applyCompileState(*s);
        if (auto d = PRP1->item(QStringLiteral("SCENARIO$%1$DESCRIZIONE").arg(s->Key))) {
            d->setImage(QString::fromLatin1(stateImage(s->Stato)));
            d->setChecked(s->Stato == stscrEnabled);
        }
    }
    PRP1->endUpdate();
}

void frmPrj::runCompileWindow()
{
    // The window compiles the files the caller put in g().compileFiles, and showModal returns once
    // it closes.
    std::unique_ptr<ICompileWindow> window = EditorWindows::makeCompileWindow();
    window->setAction(QStringLiteral("COMPILEALL"));
    window->showModal(this);
}

void frmPrj::actbAction_ToolClick(const QString &toolName)
{
    // These five commands act on the scenario that target() finds; "new" and "compileall" need
    // none.
    const bool needsTarget = toolName == QLatin1String("duplicate") || toolName == QLatin1String("edit") ||
                             toolName == QLatin1String("compile") || toolName == QLatin1String("delete") ||
                             toolName == QLatin1String("esporta");
    if (toolName == QLatin1String("new")) {
        QString err;
        qint32 key = 0;
        // NewScenario returns 0 for a refusal; a created scenario and a cancel both refresh the
        // selected node, and the project is marked modified either way.
        if (NewScenario(err, key) == 0)
            showWarning(err);
        else
            nodeClick(selectedNodeKey());
        g().projectModified = true;
        BuildForm(2);
        return;
    }
    if (toolName == QLatin1String("compileall")) {
        // Both lists start with one empty entry, followed by one entry per scenario in collection
        // order.
        g().compileFiles = QStringList{QString()};
        g().compileDescriptions = QStringList{QString()};
        const std::shared_ptr<Scenari> scenari = g().collezione->scenari();
        for (const auto &s : *scenari) {
            g().compileFiles.append(s->FullPath);
            g().compileDescriptions.append(s->Descrizione);
        }
        // An empty collection opens no window and leaves the modified flag as it was.
        if (scenari->Count() == 0)
            return;
        runCompileWindow();
        g().projectModified = true;
        // On the all-scenarios page, each row's image and check mark follow the new state;
        // otherwise the STATO row of the scenario being shown, if there is one, is updated.
        const bool all = selectedNodeKey().contains(QLatin1String("ALLSCENARI"));
        PRP1->beginUpdate();
        for (const auto &s : *scenari) {
            applyCompileState(*s);
            if (all) {
                if (auto row = PRP1->item(QStringLiteral("SCENARIO$%1$DESCRIZIONE").arg(s->Key))) {
                    row->setImage(QString::fromLatin1(stateImage(s->Stato)));
                    row->setChecked(s->Stato == stscrEnabled);
                }
            } else if (auto row = PRP1->item(QStringLiteral("SCENARIO$%1$STATO").arg(s->Key))) {
                row->setValue(s->Stato);
            }
        }
        PRP1->endUpdate();
        return;
    }
    if (!needsTarget)
        return; // "compileselect" and any other name
    const Target t = target();
    if (!t.scenario)
        return;
    Scenario &s = *t.scenario;

    if (toolName == QLatin1String("duplicate")) {
        QString err;
        qint32 key = 0;
        // The duplicate is a new scenario named in NewScenario's dialog; only its success (-1)
        // goes on, while a cancel (1) or a refusal (0) stops here.
        const qint32 r = NewScenario(err, key);
        if (r == 0)
            showWarning(err);
        if (r != -1)
            return;
        const std::shared_ptr<Scenario> copy = scenarioByKey(QString::number(key));
        if (!copy)
            return;
        // The new empty file is replaced by a copy of the source's file, then both command
        // settings and the description are copied.
        forceRemove(copy->FullPath);
        QFile::copy(s.FullPath, copy->FullPath);
        for (auto [from, to] : {std::pair{s.Abilita.get(), copy->Abilita.get()},
                                std::pair{s.Disabilita.get(), copy->Disabilita.get()}}) {
            to->Conf_A = from->Conf_A;
            to->Conf_PL = from->Conf_PL;
            to->Interfaccia = from->Interfaccia;
            to->Livello = from->Livello;
            to->Pulsante = from->Pulsante;
        }
        copy->Descrizione = s.Descrizione;
        // The compiled script is not copied, so the duplicate starts disabled.
        copy->Stato = stscrDisabled;
        if (t.fromList)
            ShowAllScenariosPage();
        g().projectModified = true;
        return;
    }
    if (toolName == QLatin1String("edit")) {
        std::unique_ptr<IScenarioWindow> window = EditorWindows::makeScenarioWindow();
        // Cleared before the window opens, so that afterwards the flag shows only this edit's
        // changes.
        g().scenarioModified = false;
        if (window->LoadPrj(s.FullPath)) {
            // The project window is disabled while the scenario window is modal, and pending
            // events are handled so each change is painted at once; the compile state is read
            // again afterwards.
            setEnabled(false);
            QCoreApplication::processEvents();
            window->showModal(this);
            setEnabled(true);
            QCoreApplication::processEvents();
            refreshState(t);
        } else {
            // A file the scenario window cannot load is unloaded and warned about with message 20.
            window->unload();
            showWarning(Labels::message(20));
        }
        if (g().scenarioModified)
            g().projectModified = true;
        return;
    }
    if (toolName == QLatin1String("compile")) {
        // The same lists as compileall: from the tree the one scenario goes in, from the list
        // every selected row that names a scenario.
        g().compileFiles = QStringList{QString()};
        g().compileDescriptions = QStringList{QString()};
        if (!t.fromList) {
            g().compileFiles.append(s.FullPath);
            g().compileDescriptions.append(s.Descrizione);
            runCompileWindow();
            g().projectModified = true;
            refreshState(t);
            return;
        }
        for (const auto &row : PRP1->selectedItems()) {
            const QStringList parts = row->key().split(QLatin1Char('$'));
            const std::shared_ptr<Scenario> sel = parts.size() >= 2 ? scenarioByKey(parts[1]) : nullptr;
            if (!sel)
                continue;
            g().compileFiles.append(sel->FullPath);
            g().compileDescriptions.append(sel->Descrizione);
            g().projectModified = true;
        }
        // More than the leading empty entry means that at least one scenario was added, and only
        // then does the window open.
        if (g().compileFiles.size() > 1) {
            runCompileWindow();
            refreshState(t);
        }
        return;
    }
    if (toolName == QLatin1String("delete")) {
        if (ask(this, Labels::message(28), MsgBox::Buttons::YesNo) != MsgBox::Answer::Yes) {
            g().projectModified = true;
            return;
        }
        if (selectedNodeKey().contains(QLatin1String("ALLSCENARI"))) {
            // The selected scenarios are gathered before any is deleted, because deleteScenario
            // removes their rows from the list being read.
            QList<std::shared_ptr<Scenario>> doomed;
            for (const auto &row : PRP1->selectedItems()) {
                const QStringList parts = row->key().split(QLatin1Char('$'));
                if (parts.size() >= 2)
                    if (auto sel = scenarioByKey(parts[1]))
                        doomed.append(sel);
            }
            for (const auto &sel : doomed)
                deleteScenario(sel);
        } else {
            deleteScenario(t.scenario);
        }
        BuildForm(2);
        g().projectModified = true;
        return;
    }
    if (toolName == QLatin1String("esporta")) {
        EditorFileDialog::Request request;
        request.save = true;
        request.title = Labels::message(91);
        request.filter = QStringLiteral("File Script (*.rsx) |*.rsx|");
        // The scenario's file name is offered as the default; 532486 is also the flags value that
        // saveAsCommand passes.
        request.fileName = s.FileName;
        request.flags = 532486;
        const QString chosen = EditorFileDialog::show(this, request);
        if (chosen.isEmpty())
            return;
        // A name that is only the extension would give a file without a base name, so it is
        // refused with message 94.
        if (QFileInfo(chosen).fileName().toUpper() == QLatin1String(".RSX")) {
            showWarning(Labels::message(94));
            return;
        }
        if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(s.FullPath).absoluteFilePath())
            return; // the file onto itself: nothing to copy
        QString error;
        // A failed copy shows message 90, then CR and the system's text.
        if (!exportCopy(s.FullPath, chosen, error))
            showWarning(Labels::message(90) + kCr + error);
    }
}

void frmPrj::deleteScenario(const std::shared_ptr<Scenario> &s)
{
    // A null pointer is ignored.
    if (!s)
        return;
    // Only the scenario's own folder in the work folder goes, never the work folder itself
    // nor anything outside it.
    const QString work = QDir(EditorPaths::workFolder()).canonicalPath();
    const QFileInfo folder(QFileInfo(s->FullPath).absolutePath());
    // A folder that also holds another scenario's file keeps it: only this scenario's files go.
    const bool shared = sharesFolder(*s);
    // In a shared folder, only this scenario's compiled script, error file and CSV file beside it
    // are removed, and then its own file below.
    if (shared)
        for (const char *ext : {"spt", "err", "csv"})
            forceRemove(siblingFile(s->FullPath, ext));
    // The whole folder is removed only when it exists, is not a link, has the work folder as its
    // parent and is not the work folder itself. For work folder "C:/W", "C:/W/A.spt/A.rsx" removes
    // C:/W/A.spt, while "C:/D/A.rsx" or a shared folder loses only the file.
    if (!shared && !work.isEmpty() && folder.exists() && !folder.isSymLink() &&
        QFileInfo(folder.canonicalFilePath()).absolutePath() == work && folder.canonicalFilePath() != work)
        WorkFolder::removeTree(folder.canonicalFilePath());
    else
        forceRemove(s->FullPath);
    const QString key = s->Key;
    // An exception from the collection's removal is swallowed, so the tree and the list are still
    // updated.
    try {
        g().collezione->scenari()->Remove(key);
    } catch (...) {
    }
    const bool allPage = selectedNodeKey().contains(QLatin1String("ALLSCENARI"));
    const QString nodeKey = QStringLiteral("SCENARIO$") + key;
    // The node's position is taken before removeNode, so the next selection can start from it.
    const int index = int(m_nodeOrder.indexOf(nodeKey));
    removeNode(nodeKey);
    // On the all-scenarios page the page stays and only the scenario's row is removed.
    if (allPage) {
        if (auto row = PRP1->item(nodeKey + QStringLiteral("$DESCRIZIONE")))
            PRP1->removeItem(PRP1->rowOf(row.get()));
        return;
    }
    if (index < 0)
        return;
    // Walks back from that position, clamped to the last node, to the nearest node that is not a
    // three-part scenario child such as "SCENARIO$2$ABILITA", then selects and opens it.
    for (int i = qMin(index, int(m_nodeOrder.size()) - 1); i >= 0; --i) {
        const QString k = m_nodeOrder.at(i);
        if (k.split(QLatin1Char('$')).size() == 3 && k.startsWith(QLatin1String("SCENARIO")))
            continue;
        selectNode(k);
        nodeClick(k);
        break;
    }
}

// --- New and imported scenarios -------------------------------------------------------------

void frmPrj::registerScenario(const std::shared_ptr<Scenario> &s, const QString &file,
                              const QString &baseName)
{
    const std::shared_ptr<Scenari> scenari = g().collezione->scenari();
    // Takes the lowest unused key counting from 1, so with keys 1, 2 and 4 present the new
    // scenario gets 3.
    qint32 k = 1;
    while (scenari->Item(QString::number(k)))
        ++k;
    const QString key = QString::number(k);
    scenari->Add(key, s);
    s->Key = key;
    applyCommandDefaults(*s);
    const QFileInfo fi(file);
    // FilePath is the work-folder-relative form with a backslash: name "Sala" and file
    // ".../Sala.spt/Sala.rsx" give "Sala.spt\Sala.rsx".
    s->FilePath = baseName + QStringLiteral(".spt\\") + fi.fileName();
    s->FullPath = fi.absoluteFilePath();
    s->FileName = fi.completeBaseName();
    s->Stato = WorkFolder::statusOf(WorkFolder::GetScriptStatus(s->FullPath));
    const QString nodeKey = QStringLiteral("SCENARIO$") + key;
    // Adds three tree nodes: the scenario with its state image, then its ABILITA and DISABILITA
    // children labelled 1566 and 1567, each placed by the numeric key.
    addNode(nodeKey, QString(), s->FileName, QString::fromLatin1(stateImage(s->Stato)), k);
    addNode(nodeKey + QStringLiteral("$ABILITA"), nodeKey, Labels::GetLabel(1566), QStringLiteral("abilita"),
            k);
    addNode(nodeKey + QStringLiteral("$DISABILITA"), nodeKey, Labels::GetLabel(1567),
            QStringLiteral("disabilita"), k);
}

// Returns 1 when the name dialog is cancelled, 0 with errOut set when the name or the files are
// refused, and -1 with keyOut set once the scenario exists.
qint32 frmPrj::NewScenario(QString &errOut, qint32 &keyOut)
{
    QString name;
    {
        // The dialog lives only in this block, so it is gone before any file work begins.
        frmNewName dialog(this);
        dialog.setNameMode();
        dialog.exec();
        if (!dialog.OKPressed)
            return 1;
        name = dialog.txtNome->text();
    }
    // The name must fit both as its own folder and as its file name; a refusal gives the text of
    // label 1709 naming it.
    if (const auto check = ProjectArchive::ownFolderFit(name, name + QStringLiteral(".rsx")); !check.fits()) {
        errOut = ProjectArchive::nameRefusal(1709, name, check);
        return 0;
    }
    const QDir work(EditorPaths::workFolder());
    const QString folder = work.filePath(name + QStringLiteral(".spt"));
    // A leftover folder of that name is emptied below; one that holds another scenario's file
    // is that scenario's (the name check compares scenario names, not folder names).
    if (holdsScenarioFile(work, name + QStringLiteral(".spt"))) {
        errOut = Labels::message(27);
        return 0;
    }
    // mkpath succeeds for a folder that already exists, so a leftover folder is reused and emptied
    // just below.
    if (!QDir().mkpath(folder)) {
        errOut = Labels::GetLabel(1740).arg(ShownText::name(folder));
        return 0;
    }
    // Every file in the folder, hidden and system files included, is removed; the first that
    // cannot be removed stops the new scenario with its error.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        QFile file(f.absoluteFilePath());
        if (!file.remove()) {
            errOut = file.errorString();
            return 0;
        }
    }
    const QString file = QDir(folder).filePath(name + QStringLiteral(".rsx"));
    // WriteNewScript writes the empty scenario file; on failure its text is in errOut.
    if (!ScenarioFile::WriteNewScript(file, errOut))
        return 0;
    auto s = std::make_shared<Scenario>();
    registerScenario(s, file, name);
    selectNode(QStringLiteral("SCENARIO$") + s->Key);
    keyOut = s->Key.toInt();
    return -1;
}

// Returns 0 with errOut on a refusal, 1 when the installer cancels (offered only when fromProject
// is set), and -1 when the scenario was imported or its import under another name was declined.
qint32 frmPrj::ImportScript(QString &fileIn, const QString &, QString &errOut, bool fromProject)
{
    if (!QFileInfo(fileIn).isFile()) {
        errOut = Labels::message(25);
        return 0;
    }
    // A copy under a name the installer types goes to a folder of our own, so no file of the
    // installer's is replaced or deleted.
    QString renameFolder;
    auto dropRenameCopy = [&renameFolder] {
        if (!renameFolder.isEmpty())
            WorkFolder::removeTree(renameFolder);
    };
    const std::shared_ptr<Scenari> scenari = g().collezione->scenari();
    // A file already in the project, by path compared without letter case, is refused; one with
    // the same base name leads to the rename question, and that happens at most once, since the
    // loop ends after a rename.
    for (const auto &s : *scenari) {
        if (s->FullPath.toUpper() == fileIn.toUpper() ||
            QFileInfo(s->FullPath).absoluteFilePath().toUpper() ==
                QFileInfo(fileIn).absoluteFilePath().toUpper()) {
            errOut = Labels::message(26);
            return 0;
        }
        const QString base = QFileInfo(fileIn).completeBaseName();
        if (QFileInfo(s->FullPath).completeBaseName().toUpper() != base.toUpper())
            continue;
        const QString question = Labels::message(100) + QLatin1Char(' ') + QLatin1Char('"') + base +
                                 QLatin1Char('"') + QLatin1Char(' ') + Labels::message(101) + kCr +
                                 Labels::message(102);
        const MsgBox::Answer a =
            ask(this, question, fromProject ? MsgBox::Buttons::YesNoCancel : MsgBox::Buttons::YesNo);
        if (a == MsgBox::Answer::Cancel)
            return 1;
        // Answering No, or closing the name dialog, skips this file without an error.
        if (a != MsgBox::Answer::Yes)
            return -1;
        QString typed;
        {
            frmNewName dialog(this);
            dialog.setNameMode(103);
            dialog.exec();
            if (!dialog.OKPressed)
                return -1;
            typed = dialog.txtNome->text();
        }
        QString err;
        // A unique "IMP" folder in the editor folder receives the copy under the typed name, and
        // fileIn points at that copy from here on.
        renameFolder = WorkFolder::MakeUniqueFolder(EditorPaths::editorFolder(), err, QStringLiteral("IMP"));
        if (renameFolder.isEmpty() || !QDir().mkpath(renameFolder)) {
            errOut = err;
            return 0;
        }
        const QString copy = QDir(renameFolder).filePath(typed + QStringLiteral(".rsx"));
        QFile source(fileIn);
        if (!source.copy(copy)) {
            errOut = source.errorString();
            dropRenameCopy();
            return 0;
        }
        fileIn = copy;
        break;
    }
    const QString base = QFileInfo(fileIn).completeBaseName();
    // Checked on the name the scenario gets, after any rename: ".rsx" and "..rsx" would make a
    // scenario without a name, and a name the save cannot write and the next open read back as
    // the same file (a letter outside Windows-1252, a backslash, a colon, a line break, too
    // long) would be lost at a save.
    if (const auto check = ProjectArchive::ownFolderFit(base, QFileInfo(fileIn).fileName()); !check.fits()) {
        errOut = ProjectArchive::nameRefusal(1708, base, check);
        dropRenameCopy();
        return 0;
    }
    const QDir work(EditorPaths::workFolder());
    const QString folder = work.filePath(base + QStringLiteral(".spt"));
    // Any entry with the folder's name, in any letter case, refuses the import with message 27,
    // and the rename copy is dropped.
    if (existsInAnyCase(work, base + QStringLiteral(".spt"))) {
        errOut = Labels::message(27);
        dropRenameCopy();
        return 0;
    }
    // The result of mkpath is not used; whether the folder is there afterwards decides.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        errOut = Labels::message(24);
        dropRenameCopy();
        return 0;
    }
    const QString file = QDir(folder).filePath(QFileInfo(fileIn).fileName());
    QFile source(fileIn);
    if (!source.copy(file)) {
        errOut = source.errorString();
        dropRenameCopy();
        return 0;
    }
    QString err;
    std::shared_ptr<Scenario> s;
    // A file that ValidateFileRSX rejects is still imported, with a default scenario in place of
    // the values read from it.
    if (!ScenarioFile::ValidateFileRSX(file, err, s) || !s)
        s = std::make_shared<Scenario>();
    registerScenario(s, file, base);
    // On the all-scenarios page the new scenario gets a read-only row showing its description and
    // state.
    if (selectedNodeKey().contains(QLatin1String("ALLSCENARI"))) {
        auto row = PRP1->addItem(QStringLiteral("SCENARIO$%1$DESCRIZIONE").arg(s->Key), s->FileName,
                                 PropertyKind::Text);
        row->setValue(s->Descrizione);
        row->setImage(QString::fromLatin1(stateImage(s->Stato)));
        row->setReadOnly(true);
    }
    // The renamed copy is dropped once its file is in the work folder.
    dropRenameCopy();
    return -1;
}

// --- Menu commands --------------------------------------------------------------------------

void frmPrj::forwardToActionBar(const QString &toolName)
{
    // Runs a menu entry through the action bar, and only when the "toolbar" band has that tool.
    if (m_action.tool(QStringLiteral("toolbar"), toolName))
        actbAction_ToolClick(toolName);
}

void frmPrj::ActiveBar21_ToolClick(const QString &bandName, const QString &toolName, int index)
{
    // Dispatches on the tool name alone; "mnufilecfg" followed by one digit from 1 to 4 opens that
    // recent file, so "mnufilecfg3" opens the third.
    if (toolName == QLatin1String("mnunewprj"))
        newProjectCommand();
    else if (toolName == QLatin1String("mnuapriprj"))
        openProjectCommand();
    else if (toolName == QLatin1String("mnusaveprj"))
        saveProjectCommand();
    else if (toolName == QLatin1String("mnusaveas"))
        saveAsCommand();
    else if (toolName == QLatin1String("mnuimportprj"))
        importProjectCommand();
    else if (toolName.startsWith(QLatin1String("mnufilecfg")) && toolName.size() == 11 &&
             toolName.back() >= QLatin1Char('1') && toolName.back() <= QLatin1Char('4'))
        OpenRecentFile(toolName.back().digitValue());
    else if (toolName == QLatin1String("mnuesci"))
        exitCommandImpl();
    else if (toolName == QLatin1String("mnunew"))
        newScenarioCommand();
    else if (toolName == QLatin1String("importscript"))
        importScriptCommand();
    else if (toolName == QLatin1String("mnuapri"))
        forwardToActionBar(QStringLiteral("edit"));
    else if (toolName == QLatin1String("delscript"))
        forwardToActionBar(QStringLiteral("delete"));
    else if (toolName == QLatin1String("duplicate"))
        forwardToActionBar(QStringLiteral("duplicate"));
    else if (toolName == QLatin1String("exportscript"))
        forwardToActionBar(QStringLiteral("esporta"));
    else if (toolName == QLatin1String("mnucompila"))
        forwardToActionBar(QStringLiteral("compile"));
    else if (toolName == QLatin1String("mnucompall"))
        forwardToActionBar(QStringLiteral("compileall"));
    else if (toolName == QLatin1String("mnulang")) {
        // The chosen entry's tag is passed on as the language code; an index outside the band is
        // ignored.
        const BarBand *band = m_menu.band(bandName);
        if (band && index >= 0 && index < band->tools.size())
            languageCommand(band->tools.at(index).tag);
    } else if (toolName == QLatin1String("mnuinfo"))
        aboutCommand();
}

bool frmPrj::saveQuestion(bool withCancel, bool &cancelled)
{
    // Returns true when the command may go on (nothing to save, No, or a save that succeeded) and
    // false on Cancel, which sets cancelled, or on a failed save.
    cancelled = false;
    if (!g().projectModified)
        return true;
    const MsgBox::Answer a =
        ask(this, Labels::message(92), withCancel ? MsgBox::Buttons::YesNoCancel : MsgBox::Buttons::YesNo);
    if (a == MsgBox::Answer::Cancel) {
        cancelled = true;
        return false;
    }
    if (a == MsgBox::Answer::Yes) {
        saveProjectCommand();
        // A save that failed keeps the work: the command stops.
        return !g().projectModified;
    }
    return true;
}

void frmPrj::newProjectCommand()
{
    bool cancelled = false;
    if (!saveQuestion(true, cancelled))
        return;
    newProject(true);
}

void frmPrj::newProject(bool clearWorkFolder)
{
    // Either the work folder is emptied, or only the project file is forgotten and the work folder
    // is kept.
    if (clearWorkFolder)
        WorkFolder::ClearWorkFolder();
    else
        g().projectFile.clear();
    SetFileCaption();
    g().collezione = std::make_shared<Collezione>();
    // A new collection's panic key starts at level 3 with interface 1; level 3 is the level at
    // which commitRow disables the interface row.
    g().collezione->TastoPanico->Livello = 3;
    g().collezione->TastoPanico->Interfaccia = 1;
    newProjectTree();
    BuildForm(2);
    // A new project counts as modified.
    g().projectModified = true;
}

void frmPrj::openProjectCommand()
{
    bool cancelled = false;
    if (!saveQuestion(true, cancelled))
        return;
    EditorFileDialog::Request request;
    request.title = Labels::message(30);
    request.filter = QStringLiteral("File Progetto (*.rsj) |*.rsj|");
    request.flags = 2054;
    const QString chosen = EditorFileDialog::show(this, request);
    // A file that refusedOpen turns down is handled before anything is cleared.
    if (!chosen.isEmpty() && refusedOpen(chosen)) {
        // Nothing was cleared: the open project stays as it was.
    } else if (!chosen.isEmpty()) {
        // The work folder is emptied before loading, and again after a failed load.
        WorkFolder::ClearWorkFolder();
        QString err;
        busy(true);
        const bool ok = loadProject(chosen, err);
        busy(false);
        if (ok) {
            g().projectFile = chosen;
            RecentFiles::SaveFileCfgToIni(m_menu, chosen);
            recalcMenuBar();
            BuildForm(2);
            g().projectModified = false;
            if (node(QStringLiteral("COLLEZIONE"))) {
                selectNode(QStringLiteral("COLLEZIONE"));
                nodeClick(QStringLiteral("COLLEZIONE"));
            }
            if (!err.isEmpty())
                showWarning(err); // scenario files the archive lacked
        } else {
            WorkFolder::ClearWorkFolder();
            showWarning(Labels::message(9) + kCr + err);
            // The project the question was about is gone already.
            g().projectModified = false;
            // With the flag cleared, the new project starts without asking about saving.
            newProjectCommand();
        }
    }
    SetFileCaption();
    BuildForm(2);
}

void frmPrj::saveProjectCommand()
{
    // Without a project file, the save becomes a save as.
    if (g().projectFile.isEmpty()) {
        saveAsCommand();
    } else {
        QString err;
        if (!ProjectArchive::SaveFilePrj(g().projectFile, err)) {
            showWarning(Labels::message(20) + kCr + err);
            // A failed save returns with the project still modified and the caption unchanged.
            return;
        }
        RecentFiles::SaveFileCfgToIni(m_menu, g().projectFile);
        recalcMenuBar();
        g().projectModified = false;
    }
    SetFileCaption();
    BuildForm(2);
}

bool frmPrj::saveCommand()
{
    // Runs the save through the menu dispatcher and reports whether the project is saved
    // afterwards.
    ActiveBar21_ToolClick(kFileBand, QStringLiteral("mnusaveprj"));
    return !g().projectModified;
}

bool frmPrj::saveAsCommand()
{
    // An embedded window writes the chosen archive but keeps its own project file and modified
    // flag, then restores the current folder to the library folder without rebuilding the form.
    const bool embedded = isEmbedded();
    EditorFileDialog::Request request;
    request.save = true;
    request.title = Labels::message(11);
    request.filter = QStringLiteral("File Progetto (*.rsj) |*.rsj|");
    request.flags = 532486;
    const QString chosen = EditorFileDialog::show(this, request);
    bool written = false;
    if (!chosen.isEmpty()) {
        // The same refusal of a bare extension as for the scenario export.
        if (QFileInfo(chosen).fileName().toUpper() == QLatin1String(".RSJ")) {
            showWarning(Labels::message(94));
        } else {
            QString err;
            if (!ProjectArchive::SaveFilePrj(chosen, err)) {
                showWarning(Labels::message(20) + kCr + err);
                // A failed save shows message 20 with the reason and returns false at once.
                return false;
            }
            written = true;
            if (!embedded) {
                g().projectFile = chosen;
                g().projectModified = false;
                RecentFiles::SaveFileCfgToIni(m_menu, chosen);
                recalcMenuBar();
            }
        }
    }
    if (embedded) {
        QDir::setCurrent(EditorPaths::libraryFolder());
        return written;
    }
    SetFileCaption();
    BuildForm(2);
    return written;
}

void frmPrj::importProjectCommand()
{
    EditorFileDialog::Request request;
    request.title = Labels::message(99);
    request.filter = QStringLiteral("File Progetto (*.rsj) |*.rsj|");
    request.flags = 2054;
    const QString chosen = EditorFileDialog::show(this, request);
    // Stays empty unless ImportFilePrj unpacked the archive; a folder it names is removed at the
    // end whatever the outcome.
    QString unpacked;
    if (!chosen.isEmpty() && !refusedOpen(chosen)) {
        QList<ProjectArchive::ImportRow> rows;
        QString err;
        busy(true);
        // Pending events are handled after busy(true), so the busy state shows before the archive
        // is read.
        QCoreApplication::processEvents();
        const bool ok = ProjectArchive::ImportFilePrj(chosen, err, unpacked, rows);
        busy(false);
        if (!ok) {
            showWarning(Labels::message(9) + kCr + err);
        } else {
            // What the listing left out (missing files, names this system cannot hold) is told
            // before the choice, so that nobody looks in vain for those scenarios.
            if (!err.isEmpty())
                showWarning(err);
            frmImportPrj dialog(this);
            for (const auto &row : rows)
                dialog.addRow(row);
            dialog.exec();
            // Only the files checked in the dialog are imported.
            if (dialog.OKPressed)
                importCheckedScenarios(dialog.checkedFiles());
        }
    }
    if (!unpacked.isEmpty() && QFileInfo(unpacked).isDir())
        WorkFolder::removeTree(unpacked);
    BuildForm(2);
}

void frmPrj::importCheckedScenarios(const QStringList &files)
{
    // A failure ends the import: it names the scenario it stopped at and those after it, which
    // were checked and are not imported.
    auto stopAt = [&files](qsizetype i, const QString &error) {
        // For files A, B and C with a failure at B, this gives the error, label 1710, then B and
        // C, each on its own line.
        QString text = error + kCr + Labels::GetLabel(1710);
        for (qsizetype k = i; k < files.size(); ++k)
            text += kCr + ShownText::name(QFileInfo(files[k]).completeBaseName());
        return text;
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString file = files[i];
        QString err;
        QString descri;
        // Each file is checked before it is copied, and the description found is passed on to
        // ImportScript.
        if (!ScenarioFile::ValidateFile(file, err, descri)) {
            showWarning(stopAt(i, err));
            return;
        }
        const qint32 r = ImportScript(file, descri, err, true);
        if (r == 0) {
            showWarning(stopAt(i, err));
            return;
        }
        // The project is marked modified after each file that did not fail, a skipped one
        // included; a cancel (1) ends the loop silently.
        g().projectModified = true;
        if (r == 1)
            return;
    }
}

void frmPrj::OpenRecentFile(int n)
{
    bool cancelled = false;
    // There is no Cancel button here, so this stops only when a chosen save failed.
    if (!saveQuestion(false, cancelled))
        return;
    // n is 1-based; value() gives an empty string outside the list, which is refused with message
    // 97 just like a file that no longer exists.
    const QString file = g().recentFiles.value(n - 1);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        showWarning(Labels::message(97));
        return;
    }
    if (refusedOpen(file))
        return;
    WorkFolder::ClearWorkFolder();
    QString err;
    busy(true);
    const bool ok = loadProject(file, err);
    busy(false);
    if (!ok) {
        WorkFolder::ClearWorkFolder();
        showWarning(Labels::message(9) + kCr + err);
        g().projectModified = false;
        newProjectCommand();
    } else {
        g().projectFile = file;
        RecentFiles::SaveFileCfgToIni(m_menu, file);
        recalcMenuBar();
        BuildForm(2);
        g().projectModified = false;
        if (!err.isEmpty())
            showWarning(err);
    }
    SetFileCaption();
    // The collection node is selected whether the load succeeded or a new project replaced the
    // failed one.
    if (node(QStringLiteral("COLLEZIONE"))) {
        selectNode(QStringLiteral("COLLEZIONE"));
        nodeClick(QStringLiteral("COLLEZIONE"));
    }
}

void frmPrj::newScenarioCommand()
{
    QString err;
    qint32 key = 0;
    if (NewScenario(err, key) == 0)
        showWarning(err);
    g().projectModified = true;
    BuildForm(2);
}

void frmPrj::importScriptCommand()
{
    QString err;
    QString file;
    // -1 hands the chosen file to ImportScript, 0 shows the refusal, and a cancel (1) does
    // nothing.
    const qint32 r = ScenarioFile::ImportFile(this, err, file);
    if (r == -1) {
        if (ImportScript(file, QString(), err, false) == 0)
            showWarning(err);
        else
            g().projectModified = true;
    } else if (r == 0) {
        showWarning(err);
    }
    BuildForm(2);
}

void frmPrj::languageCommand(const QString &code)
{
    // Choosing the current language does nothing.
    if (code == g().language)
        return;
    if (ask(this, Labels::message(55) + kCr + Labels::message(56), MsgBox::Buttons::YesNo) !=
        MsgBox::Answer::Yes)
        return;
    // The choice is stored under GENERALE/LINGUA before the window closes; the project is offered
    // for saving first, and a failed save keeps the window open.
    IniFile::write(EditorPaths::iniFile(), QStringLiteral("GENERALE"), QStringLiteral("LINGUA"), code);
    if (g().projectModified) {
        if (ask(this, Labels::message(92), MsgBox::Buttons::YesNo) == MsgBox::Answer::Yes) {
            saveProjectCommand();
            if (g().projectModified)
                return;
        }
    }
    m_closing = true;
    close();
}

void frmPrj::aboutCommand()
{
    SplashWindow splash(this);
    splash.exec();
}

// Goes through the menu dispatcher, so both ways of exiting run exitCommandImpl.
void frmPrj::exitCommand()
{
    ActiveBar21_ToolClick(kFileBand, QStringLiteral("mnuesci"));
}

void frmPrj::exitCommandImpl()
{
    if (g().projectModified) {
        // An embedded window asks with label 1651 instead of message 92.
        const QString text = isEmbedded() ? Labels::GetLabel(1651) : Labels::message(92);
        if (ask(this, text, MsgBox::Buttons::YesNo) == MsgBox::Answer::Yes) {
            if (m_hostProjectNotOpened) {
                // The host's archive stays as it was: the work goes to a copy, and once the
                // copy is written the exit goes on (a copy leaves the project modified).
                if (!saveAsCommand())
                    return;
            } else {
                saveProjectCommand();
                if (g().projectModified)
                    return;
            }
        }
    }
    // The final question is message 95 only when ValidateCompile fails and the parent program name
    // equals the one compared; otherwise it is message 56, and the window closes only on Yes.
    const bool compiled = ProjectArchive::ValidateCompile();
    const int question = compiled || g().parentExeName != QLatin1String("HARVEK") ? 56 : 95;
    if (ask(this, Labels::message(question), MsgBox::Buttons::YesNo) != MsgBox::Answer::Yes)
        return;
    m_closing = true;
    close();
}

// --- The property list's notifications ------------------------------------------------------

void frmPrj::discardCompiled(Scenario &s)
{
    // Removes the compiled script and the error file, calls PrintFile::SetCSVDisable for the
    // scenario, and marks it disabled with the "scriptko" image.
    forceRemove(siblingFile(s.FullPath, "spt"));
    PrintFile::SetCSVDisable(s);
    forceRemove(siblingFile(s.FullPath, "err"));
    s.Stato = stscrDisabled;
    setNodeImage(QStringLiteral("SCENARIO$") + s.Key, QStringLiteral("scriptko"));
}

bool frmPrj::acceptsValue(PropertyItem *item, const QVariant &value)
{
    // While a page is being filled every value is accepted, and so is any value for rows other
    // than the collection's name, description and author.
    if (m_fillingPage || !item)
        return true;
    const QStringList parts = item->key().split(QLatin1Char('$'));
    if (parts.size() != 2 || parts[0] != QLatin1String("COLLEZIONE"))
        return true;
    const QString field = parts[1].toUpper();
    if (field != QLatin1String("NOME") && field != QLatin1String("DESCRIZIONE") &&
        field != QLatin1String("AUTORE"))
        return true;
    // The first character outside Windows-1252 refuses the value with label 1700, naming the row's
    // caption and that character.
    const auto c = ShownText::firstOutsideCp1252(value.toString());
    if (!c)
        return true;
    showWarning(Labels::GetLabel(1700).arg(item->caption(), ShownText::character(*c)));
    return false;
}

void frmPrj::commitRow(PropertyItem *item)
{
    if (m_fillingPage || !item)
        return;
    const QString key = item->key();
    // Keys take four shapes: "COLLEZIONE$field", "SCENARIO$key$DESCRIZIONE",
    // "COLLEZIONE$TASTOPANICO$field" and "SCENARIO$key$ABILITA|DISABILITA$field"; any other key is
    // ignored.
    const QStringList parts = key.split(QLatin1Char('$'));
    const QVariant value = item->value();
    bool isNumber = false;
    const qint32 number = value.toInt(&isNumber);
    // The interface row's key is the level row's key with LIVELLO replaced, so
    // "SCENARIO$2$ABILITA$LIVELLO" gives "SCENARIO$2$ABILITA$INTERFACCIA"; that row is enabled for
    // every level but 3.
    auto updateInterfaceRow = [&](qint32 level) {
        QString k = key;
        k.replace(QStringLiteral("LIVELLO"), QStringLiteral("INTERFACCIA"), Qt::CaseInsensitive);
        if (auto row = PRP1->item(k))
            row->setEnabled(level != 3);
    };
    // Stores a numeric value in the named command field, matched without letter case; a value that
    // is not a number, or an unknown field, gives false and changes nothing.
    auto setField = [&](BusCommand &c, const QString &field) {
        if (!isNumber)
            return false;
        const QString f = field.toUpper();
        if (f == QLatin1String("CONF_A"))
            c.Conf_A = number;
        else if (f == QLatin1String("CONF_PL"))
            c.Conf_PL = number;
        else if (f == QLatin1String("PULSANTE"))
            c.Pulsante = number;
        else if (f == QLatin1String("LIVELLO"))
            c.Livello = number;
        else if (f == QLatin1String("INTERFACCIA"))
            c.Interfaccia = number;
        else
            return false;
        if (f == QLatin1String("LIVELLO"))
            updateInterfaceRow(number);
        return true;
    };
    Collezione &c = *g().collezione;
    if (parts.size() == 2 && parts[0] == QLatin1String("COLLEZIONE")) {
        const QString field = parts[1].toUpper();
        if (field == QLatin1String("DESCRIZIONE"))
            c.Descrizione = value.toString();
        else if (field == QLatin1String("AUTORE"))
            c.Autore = value.toString();
        else if (field == QLatin1String("NOME"))
            c.Nome = value.toString();
        else
            return;
        g().projectModified = true;
        return;
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("SCENARIO")) {
        const std::shared_ptr<Scenario> s = scenarioByKey(parts[1]);
        if (!s || parts[2] != QLatin1String("DESCRIZIONE"))
            return;
        s->Descrizione = value.toString();
        // The description is written into the scenario's file only when that file exists.
        if (QFileInfo(s->FullPath).isFile()) {
            QString text = s->Descrizione;
            ScenarioFile::SetScriptXmlValue(2, s->FullPath, QStringLiteral("//root"),
                                            QStringLiteral("DESCRIZIONE"), text, false);
        }
        g().projectModified = true;
        return;
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("COLLEZIONE") &&
        parts[1].toUpper() == QLatin1String("TASTOPANICO")) {
        if (setField(*c.TastoPanico, parts[2]))
            g().projectModified = true;
        return;
    }
    if (parts.size() != 4 || parts[0] != QLatin1String("SCENARIO"))
        return;
    const std::shared_ptr<Scenario> s = scenarioByKey(parts[1]);
    if (!s || (parts[2] != QLatin1String("ABILITA") && parts[2] != QLatin1String("DISABILITA")))
        return;
    BusCommand &command = parts[2] == QLatin1String("ABILITA") ? *s->Abilita : *s->Disabilita;
    setField(command, parts[3]);
    if (QFileInfo(s->FullPath).isFile()) {
        QString empty;
        // The command element is first made to exist (an existing one is kept), then the field is
        // written under it.
        ScenarioFile::SetScriptXmlValue(2, s->FullPath, QStringLiteral("//root"), parts[2], empty, true);
        QString text = value.toString();
        const QString parent = QStringLiteral("//root/") + parts[2];
        ScenarioFile::SetScriptXmlValue(2, s->FullPath, parent, parts[3], text, false);
        // A level change also writes the command's current interface value.
        if (parts[3] == QLatin1String("LIVELLO")) {
            QString interfaccia = QString::number(command.Interfaccia);
            ScenarioFile::SetScriptXmlValue(2, s->FullPath, parent, QStringLiteral("INTERFACCIA"),
                                            interfaccia, false);
        }
    }
    // A command change discards the compiled script and disables the scenario, whether or not the
    // file was written.
    discardCompiled(*s);
    g().projectModified = true;
}

void frmPrj::checkMarkChanged(PropertyItem *item)
{
    if (!item)
        return;
    // Checking a row compiles through the compile command, which acts on target(); unchecking
    // removes the compiled output the way discardCompiled does and also updates this row's image.
    if (item->checked()) {
        actbAction_ToolClick(QStringLiteral("compile"));
    } else {
        const QStringList parts = item->key().split(QLatin1Char('$'));
        const std::shared_ptr<Scenario> s = parts.size() >= 3 ? scenarioByKey(parts[1]) : nullptr;
        if (s) {
            forceRemove(siblingFile(s->FullPath, "spt"));
            forceRemove(siblingFile(s->FullPath, "err"));
            PrintFile::SetCSVDisable(*s);
            s->Stato = stscrDisabled;
            setNodeImage(QStringLiteral("SCENARIO$") + s->Key, QStringLiteral("scriptko"));
            item->setImage(QStringLiteral("scriptko"));
        }
    }
    g().projectModified = true;
}

void frmPrj::rowActivated(PropertyItem *item)
{
    const QString selected = selectedNodeKey();
    if (selected.isEmpty() || !item)
        return;
    // On the all-scenarios page, activating a row opens the selected scenario in the editor.
    if (selected.contains(QLatin1String("ALLSCENARI"))) {
        if (PRP1->selectedItem())
            forwardToActionBar(QStringLiteral("edit"));
        return;
    }
    const QStringList parts = item->key().split(QLatin1Char('$'));
    // Elsewhere only a scenario's FILE row opens the scenario, and only while the edit tool is
    // enabled.
    if (parts.size() >= 3 && parts[0].toUpper() == QLatin1String("SCENARIO") &&
        parts[2].toUpper() == QLatin1String("FILE")) {
        const BarTool *edit = m_action.tool(QStringLiteral("toolbar"), QStringLiteral("edit"));
        if (edit && edit->enabled)
            actbAction_ToolClick(QStringLiteral("edit"));
    }
}
