// The project window's commands and the writing back of changed values.
#include "Fixture.h"
#include "WindowFixture.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorSecrets.h"
#include "editor/host/EditorState.h"
#include "editor/host/HostJobs.h"
#include "editor/host/Labels.h"
#include "editor/host/PrintFile.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/ShownText.h"
#include "editor/host/WorkFolder.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItemModel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {

using Renames = QMap<QString, QString>;

// Returns the program's standard output as UTF-8 after waiting at most 30 seconds; a program that
// cannot start gives an empty string.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Trimmed so a string() result compares directly, e.g. "5" for /root/ABILITA/PULSANTE after the
// button edit.
QString xpath(const QString &file, const QString &expr)
{
    return run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expr, file}).trimmed();
}

// A compile window that records what it was handed and compiles nothing.
struct Recorder
{
    // The last action the window set, the file list it was shown with, and how many times it was
    // shown.
    QString action;
    QStringList files;
    int shows = 0;
};
// One shared record, reset in init() so each test function and data row starts at zero shows.
Recorder gRecorder;

// Installed through the compile-window factory in init(); showModal copies g().compileFiles and
// returns at once, so no compile command leaves compiled results behind.
class RecordingCompileWindow final : public ICompileWindow
{
public:
    void setAction(const QString &action) override { gRecorder.action = action; }
    void showModal(QWidget *) override
    {
        ++gRecorder.shows;
        gRecorder.files = g().compileFiles;
    }
};

// Paths here use '/', while a scenario's FilePath keeps '\\', as in "A.spt\\A.rsx".
QString workFile(const QString &relative)
{
    return QDir(EditorPaths::workFolder()).filePath(relative);
}

// Creates the file or truncates it to empty; whether the open succeeded is not checked.
void touch(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// Marks a scenario compiled: a script of the same time as its file, and its print file.
void compile(const QString &name)
{
    const QString rsx = workFile(name + QStringLiteral(".spt/") + name + QStringLiteral(".rsx"));
    const QString spt = workFile(name + QStringLiteral(".spt/") + name + QStringLiteral(".spt"));
    touch(spt);
    touch(workFile(name + QStringLiteral(".spt/") + name + QStringLiteral(".err")));
    // The print file gets two lines, so a later rewrite to one line (commitEnableButton) is
    // visible.
    QFile csv(workFile(name + QStringLiteral(".spt/") + name + QStringLiteral(".csv")));
    csv.open(QIODevice::WriteOnly);
    csv.write(Fixture::scenarioPrintLine(name) + Fixture::scenarioPrintLine(name));
    csv.close();
    // Set after every write, so the script's time equals the scenario file's; the .err made above
    // is removed by tests that want state 1 and "scriptok".
    Fixture::setTime(spt, QFileInfo(rsx).lastModified());
}

// A shown text with "{k}" standing for message k, "{Ln}" for label n and "{Ln:x|y}" for label n
// with x and y in its place holders.
QString withMessages(QString text)
{
    // Each pass matches from the start again because a replacement shifts offsets. Messages go
    // first, so "{L1755:x|{36}}" becomes a label whose arguments hold no braces.
    static const QRegularExpression number(QStringLiteral("\\{(\\d+)\\}"));
    for (QRegularExpressionMatch m = number.match(text); m.hasMatch(); m = number.match(text))
        text.replace(m.capturedStart(), m.capturedLength(), Labels::message(m.captured(1).toInt()));
    // Innermost first: a label may stand in another's place holder.
    static const QRegularExpression label(QStringLiteral("\\{L(\\d+)(?::([^{}]*))?\\}"));
    for (QRegularExpressionMatch m = label.match(text); m.hasMatch(); m = label.match(text)) {
        const QString l = Labels::GetLabel(m.captured(1).toInt());
        QString filled = l;
        // Each argument fills the lowest remaining place holder through QString::arg, so
        // "{L1780:2|3}" calls arg("2") and then arg("3").
        if (m.hasCaptured(2))
            for (const QString &arg : m.captured(2).split(QLatin1Char('|')))
                filled = filled.arg(arg);
        text.replace(m.capturedStart(), m.capturedLength(), filled);
    }
    return text;
}

// The texts of the message boxes shown, one after the other.
QString shownTexts()
{
    QStringList texts;
    for (const auto &box : MsgBox::shown())
        texts << box.text;
    // The "\n--\n" separator lets tests take the first box with section(..., 0, 0); an empty
    // string means no box was shown.
    return texts.join(QStringLiteral("\n--\n"));
}

// Every file in the folders of the work folder with its bytes (the description and "info.xml"
// at its top are the save's own).
QMap<QString, QByteArray> scenarioFolderFiles()
{
    QMap<QString, QByteArray> files;
    const QDir work(EditorPaths::workFolder());
    // Hidden and system files are listed too, so no file of a scenario's folder escapes a byte
    // comparison.
    QDirIterator it(work.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = work.relativeFilePath(it.next());
        // Only paths with a folder part: top-level files such as the description and "info.xml"
        // are left out.
        if (relative.contains(QLatin1Char('/')))
            files.insert(relative, TestSupport::readFile(it.filePath()));
    }
    return files;
}

// The files of scenarioFolderFiles() in folders that hold a scenario's file: what a save keeps.
QMap<QString, QByteArray> keptFolderFiles()
{
    const QDir work(EditorPaths::workFolder());
    QSet<QString> folders;
    for (const auto &s : *g().collezione->scenari())
        folders.insert(work.relativeFilePath(QFileInfo(s->FullPath).path()));
    QMap<QString, QByteArray> files = scenarioFolderFiles();
    for (auto it = files.begin(); it != files.end();)
        it = folders.contains(QFileInfo(it.key()).path()) ? std::next(it) : files.erase(it);
    return files;
}

QStringList scenarioPaths()
{
    QStringList paths;
    // In the collection's iteration order and with the stored backslashes, as the expected lists
    // are written.
    for (const auto &s : *g().collezione->scenari())
        paths << s->FilePath;
    return paths;
}

} // namespace

class TstProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function and each data row, so every test sees an unrecorded,
        // never-compiling compile window.
        gRecorder = {};
        EditorWindows::setCompileWindowFactory([] { return std::make_unique<RecordingCompileWindow>(); });
    }
    void cleanup()
    {
        // Restores the defaults so a handler lambda that captured a finished test's locals (such
        // as &chosen or &dialog) is never called again.
        EditorWindows::setCompileWindowFactory({});
        EditorFileDialog::setHandler({});
    }

    void newScenarioLayout()
    {
        WindowFixture f;
        f.newProject();
        // The first scenario of a new project gets key 1.
        QCOMPARE(f.newScenario(QStringLiteral("ABC")), 1);
        const auto s = g().collezione->scenari()->Item(QStringLiteral("1"));
        QCOMPARE(s->FilePath, QStringLiteral("ABC.spt\\ABC.rsx"));
        QCOMPARE(s->FileName, QStringLiteral("ABC"));
        QCOMPARE(s->Stato, 0);
        QCOMPARE(s->Abilita->Livello, 3);
        QCOMPARE(s->Disabilita->Interfaccia, 1);
        QCOMPARE(s->Abilita->Pulsante, 0);
        QVERIFY(QFileInfo(workFile(QStringLiteral("ABC.spt/ABC.rsx"))).isFile());
        // Skips the three nodes added before any scenario; each scenario brings its own node and
        // its enable and disable nodes, in that order.
        QCOMPARE(f.window().nodeKeys().mid(3),
                 (QStringList{"SCENARIO$1", "SCENARIO$1$ABILITA", "SCENARIO$1$DISABILITA"}));
        QCOMPARE(f.window().selectedNodeKey(), QStringLiteral("SCENARIO$1"));
        // A new scenario is in state 0 and shows the "scriptko" image.
        QCOMPARE(f.window().nodeImage(QStringLiteral("SCENARIO$1")), QStringLiteral("scriptko"));
        // The name dialog cancelled: nothing made.
        QString err;
        qint32 key = 0;
        WindowFixture::answerNameDialog(QString());
        // A cancelled name dialog makes NewScenario return 1 and adds nothing.
        QCOMPARE(f.window().NewScenario(err, key), 1);
        QCOMPARE(g().collezione->scenari()->Count(), 1);
    }

    void smallestFreeKey()
    {
        WindowFixture f;
        f.newProject();
        for (const char *n : {"A", "B", "C", "D"})
            f.newScenario(QString::fromLatin1(n));
        f.window().selectNode(QStringLiteral("SCENARIO$3"));
        // Answers the delete confirmation.
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        QVERIFY(!g().collezione->scenari()->Item(QStringLiteral("3")));
        // Deleting removes the scenario's folder from the work folder.
        QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("C.spt"))));
        // With keys 1, 2 and 4 left, the new scenario gets 3, the smallest free key, not 5.
        QCOMPARE(f.newScenario(QStringLiteral("E")), 3);
        // The new node comes last at the top level.
        QCOMPARE(f.window().nodeKeys().mid(f.window().nodeKeys().size() - 3),
                 (QStringList{"SCENARIO$3", "SCENARIO$3$ABILITA", "SCENARIO$3$DISABILITA"}));
    }

    void deleteSelectsNext_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("selected");
        // Rows: a middle scenario passes the selection to the next, a child node deletes its whole
        // scenario, the last one passes it back to the previous, and the only one leaves the
        // all-scenarios node selected.
        QTest::newRow("middle: the next") << 3 << "SCENARIO$2"
                                          << "SCENARIO$3";
        QTest::newRow("from its enable node") << 3 << "SCENARIO$2$ABILITA"
                                              << "SCENARIO$3";
        QTest::newRow("last: the previous") << 3 << "SCENARIO$3"
                                            << "SCENARIO$2";
        QTest::newRow("only one: all scenarios") << 1 << "SCENARIO$1"
                                                 << "COLLEZIONE$ALLSCENARI";
    }
    void deleteSelectsNext()
    {
        QFETCH(int, count);
        QFETCH(QString, deleted);
        QFETCH(QString, selected);
        WindowFixture f;
        f.newProject();
        for (int i = 1; i <= count; ++i)
            f.newScenario(QStringLiteral("S%1").arg(i));
        f.window().selectNode(deleted);
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        QCOMPARE(f.window().selectedNodeKey(), selected);
        // section(0, 1) turns "SCENARIO$2$ABILITA" into "SCENARIO$2": the scenario's own node is
        // gone, not only the clicked child.
        QVERIFY(!f.window().node(deleted.section(QLatin1Char('$'), 0, 1)));
        QVERIFY(g().projectModified);
        // The work folder itself stays.
        QVERIFY(QFileInfo(EditorPaths::workFolder()).isDir());
    }

    void deleteAnsweredNoAndFromList()
    {
        WindowFixture f;
        f.newProject();
        for (int i = 1; i <= 3; ++i)
            f.newScenario(QStringLiteral("S%1").arg(i));
        f.window().selectNode(QStringLiteral("SCENARIO$1"));
        // Cleared so the assertion below shows what the refused delete itself does.
        g().projectModified = false;
        MsgBox::queueAnswer(MsgBox::Answer::No);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        QCOMPARE(g().collezione->scenari()->Count(), 3);
        // Answering No deletes nothing, yet the test expects the project marked modified
        // afterwards.
        QVERIFY(g().projectModified);
        // All-scenarios page: rows 1 and 3 selected, one question for both.
        f.window().selectNode(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        f.window().nodeClick(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        // Rows 0 and 2 stand for keys 1 and 3; row 1 (key 2) stays unselected and survives.
        f.window().PRP1->itemAt(0)->setSelected(true);
        f.window().PRP1->itemAt(1)->setSelected(false);
        f.window().PRP1->itemAt(2)->setSelected(true);
        MsgBox::clearShown();
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        // One question covers every selected row.
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(g().collezione->scenari()->Count(), 1);
        QVERIFY(g().collezione->scenari()->Item(QStringLiteral("2")));
        // After the delete the page is rebuilt; the remaining row is scenario 2's description row.
        QCOMPARE(f.rowKeys(), QStringList{QStringLiteral("SCENARIO$2$DESCRIZIONE")});
    }

    void commandsWithoutTarget()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        // On the project node and the panic-button node no scenario is the target, so each
        // scenario tool must do nothing: no change, no compile window, no message.
        for (const char *node : {"COLLEZIONE", "COLLEZIONE$TASTOPANICO"}) {
            f.window().selectNode(QString::fromLatin1(node));
            f.window().nodeClick(QString::fromLatin1(node));
            g().projectModified = false;
            for (const char *tool : {"edit", "compile", "delete", "esporta", "duplicate", "compileselect"})
                f.window().actbAction_ToolClick(QString::fromLatin1(tool));
            QVERIFY(!g().projectModified);
            QCOMPARE(gRecorder.shows, 0);
            QCOMPARE(g().collezione->scenari()->Count(), 1);
        }
        QVERIFY(MsgBox::shown().empty());
    }

    void compileLists()
    {
        WindowFixture f;
        f.newProject();
        // Nothing to compile: no window, not modified.
        f.window().actbAction_ToolClick(QStringLiteral("compileall"));
        QCOMPARE(gRecorder.shows, 0);
        QVERIFY(!g().projectModified);
        f.newScenario(QStringLiteral("A"));
        f.newScenario(QStringLiteral("B"));
        f.window().selectNode(QStringLiteral("SCENARIO$2$DISABILITA"));
        f.window().actbAction_ToolClick(QStringLiteral("compile"));
        // A disable node counts as its scenario, B. A single-scenario compile uses the action
        // "COMPILEALL" with a list whose first entry is empty, followed by full paths.
        QCOMPARE(gRecorder.action, QStringLiteral("COMPILEALL"));
        QCOMPARE(gRecorder.files, (QStringList{QString(), workFile(QStringLiteral("B.spt/B.rsx"))}));
        f.window().ActiveBar21_ToolClick(QStringLiteral("popuptools"), QStringLiteral("mnucompall"));
        // The menu's compile-all lists every scenario in key order after the same empty first
        // entry.
        QCOMPARE(gRecorder.files, (QStringList{QString(), workFile(QStringLiteral("A.spt/A.rsx")),
                                               workFile(QStringLiteral("B.spt/B.rsx"))}));
        // From the list: the selected rows only.
        f.window().selectNode(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        f.window().nodeClick(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        f.window().PRP1->itemAt(0)->setSelected(false);
        f.window().PRP1->itemAt(1)->setSelected(false);
        // selectItem makes row 1 current, and its selection is cleared right after: a current row
        // that is not selected is no target, so no window is shown.
        f.window().PRP1->selectItem(f.window().PRP1->itemAt(1).get());
        f.window().PRP1->itemAt(1)->setSelected(false);
        gRecorder = {};
        g().projectModified = false;
        f.window().actbAction_ToolClick(QStringLiteral("compile"));
        QCOMPARE(gRecorder.shows, 0);
        QVERIFY(!g().projectModified);
        // The state after a compile: a script newer than the file.
        compile(QStringLiteral("A"));
        // With the script as new as the file and no .err, the compile below leaves state 1, the
        // "scriptok" image and a checked row.
        QFile::remove(workFile(QStringLiteral("A.spt/A.err")));
        f.window().PRP1->itemAt(0)->setSelected(true);
        f.window().actbAction_ToolClick(QStringLiteral("compile"));
        QCOMPARE(gRecorder.files, (QStringList{QString(), workFile(QStringLiteral("A.spt/A.rsx"))}));
        QCOMPARE(g().collezione->scenari()->Item(QStringLiteral("1"))->Stato, 1);
        QCOMPARE(f.window().PRP1->itemAt(0)->image(), QStringLiteral("scriptok"));
        QVERIFY(f.window().PRP1->itemAt(0)->checked());
        QCOMPARE(f.window().nodeImage(QStringLiteral("SCENARIO$1")), QStringLiteral("scriptok"));
    }

    void commitEnableButton()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("LUCI"));
        compile(QStringLiteral("LUCI"));
        // Set directly so the edit below can be seen to reset it to 0.
        g().collezione->scenari()->Item(QStringLiteral("1"))->Stato = stscrEnabled;
        f.window().nodeClick(QStringLiteral("SCENARIO$1$ABILITA"));
        const auto row = f.window().PRP1->item(QStringLiteral("SCENARIO$1$ABILITA$PULSANTE"));
        g().projectModified = false;
        // The edit gives list position 5, which is button 5.
        f.window().PRP1->editItem(row.get(), 5); // the entry at position 5: button 5
        const auto s = g().collezione->scenari()->Item(QStringLiteral("1"));
        QCOMPARE(s->Abilita->Pulsante, 5);
        const QString rsx = workFile(QStringLiteral("LUCI.spt/LUCI.rsx"));
        // The new button is written at once into the scenario file.
        QCOMPARE(xpath(rsx, QStringLiteral("string(/root/ABILITA/PULSANTE)")), QStringLiteral("5"));
        // The edit discards the compiled results: the script and the error file go.
        QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("LUCI.spt/LUCI.spt"))));
        QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("LUCI.spt/LUCI.err"))));
        // The print file is UTF-16LE; iconv turns it into UTF-8 so its lines can be counted.
        const QString csv = run(QStringLiteral("iconv"),
                                {QStringLiteral("-f"), QStringLiteral("UTF-16LE"), QStringLiteral("-t"),
                                 QStringLiteral("UTF-8"), workFile(QStringLiteral("LUCI.spt/LUCI.csv"))});
        // The two lines written by compile() become one after the rewrite.
        QCOMPARE(csv.count(QLatin1Char('\n')), 1);
        QVERIFY(csv.startsWith(QLatin1String("\"LUCI\"")) || csv.contains(QLatin1String("LUCI")));
        QCOMPARE(s->Stato, 0);
        // State 0 again, so the node shows "scriptko".
        QCOMPARE(f.window().nodeImage(QStringLiteral("SCENARIO$1")), QStringLiteral("scriptko"));
        QVERIFY(g().projectModified); // an effective change is an unsaved change
    }

    void commitLevels()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        const auto s = g().collezione->scenari()->Item(QStringLiteral("1"));
        // Set directly: at level 4 the interface row starts enabled.
        s->Disabilita->Livello = 4;
        s->Disabilita->Interfaccia = 7;
        f.window().nodeClick(QStringLiteral("SCENARIO$1$DISABILITA"));
        QVERIFY(f.window().PRP1->item(QStringLiteral("SCENARIO$1$DISABILITA$INTERFACCIA"))->enabled());
        f.window().PRP1->editItem(
            f.window().PRP1->item(QStringLiteral("SCENARIO$1$DISABILITA$LIVELLO")).get(), 0);
        // List entry 0 gives level 3, which disables the interface row.
        QCOMPARE(s->Disabilita->Livello, 3);
        QVERIFY(!f.window().PRP1->item(QStringLiteral("SCENARIO$1$DISABILITA$INTERFACCIA"))->enabled());
        const QString rsx = workFile(QStringLiteral("A.spt/A.rsx"));
        QCOMPARE(xpath(rsx, QStringLiteral("string(/root/DISABILITA/LIVELLO)")), QStringLiteral("3"));
        // The interface value 7 stays in the file even with its row disabled.
        QCOMPARE(xpath(rsx, QStringLiteral("string(/root/DISABILITA/INTERFACCIA)")), QStringLiteral("7"));

        // The panic button: level 4 enables the interface row and writes no file.
        const QByteArray before = [&] {
            QFile r(rsx);
            r.open(QIODevice::ReadOnly);
            return r.readAll();
        }();
        // Compiled again so the panic edit below can be seen to keep the script.
        compile(QStringLiteral("A"));
        f.window().nodeClick(QStringLiteral("COLLEZIONE$TASTOPANICO"));
        // Entry 1 gives level 4 to the panic button, which lives in the project and writes no
        // scenario file.
        f.window().PRP1->editItem(
            f.window().PRP1->item(QStringLiteral("COLLEZIONE$TASTOPANICO$LIVELLO")).get(), 1);
        QCOMPARE(g().collezione->TastoPanico->Livello, 4);
        QVERIFY(f.window().PRP1->item(QStringLiteral("COLLEZIONE$TASTOPANICO$INTERFACCIA"))->enabled());
        QFile r(rsx);
        QVERIFY(r.open(QIODevice::ReadOnly));
        // The scenario file's bytes are as before the panic edit, and the script still exists.
        QCOMPARE(r.readAll(), before);
        QVERIFY(QFileInfo::exists(workFile(QStringLiteral("A.spt/A.spt"))));
    }

    void commitDescriptionsAndProject()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        compile(QStringLiteral("A"));
        f.window().nodeClick(QStringLiteral("SCENARIO$1"));
        f.window().PRP1->editItem(f.window().PRP1->item(QStringLiteral("SCENARIO$1$DESCRIZIONE")).get(),
                                  QStringLiteral("Luci & tende"));
        const auto s = g().collezione->scenari()->Item(QStringLiteral("1"));
        QCOMPARE(s->Descrizione, QStringLiteral("Luci & tende"));
        // xpath's string() decodes the stored entity, so "&" comes back as written.
        QCOMPARE(xpath(workFile(QStringLiteral("A.spt/A.rsx")), QStringLiteral("string(/root/DESCRIZIONE)")),
                 QStringLiteral("Luci & tende"));
        // Unlike the button edit, a description edit keeps the compiled results.
        QVERIFY(QFileInfo::exists(workFile(QStringLiteral("A.spt/A.spt")))); // compiled results kept
        f.window().nodeClick(QStringLiteral("COLLEZIONE"));
        g().projectModified = false;
        f.window().PRP1->editItem(f.window().PRP1->item(QStringLiteral("COLLEZIONE$NOME")).get(),
                                  QStringLiteral("Villa"));
        QCOMPARE(g().collezione->Nome, QStringLiteral("Villa"));
        // A project field's edit marks the project modified.
        QVERIFY(g().projectModified);
    }

    void checkMarks()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        compile(QStringLiteral("A"));
        QFile::remove(workFile(QStringLiteral("A.spt/A.err")));
        // Compiled with no .err and enabled: the all-scenarios row starts checked.
        g().collezione->scenari()->Item(QStringLiteral("1"))->Stato = stscrEnabled;
        f.window().selectNode(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        f.window().nodeClick(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        PropertiesList *l = f.window().PRP1;
        QVERIFY(l->itemAt(0)->checked());
        // Showing the page does not mark the project modified.
        QVERIFY(!g().projectModified);
        // The installer clears the mark: the compiled results go.
        const QModelIndex cell = l->model()->index(0, 0);
        // setData with the check-state role acts as the installer clearing the mark; it discards
        // the compiled results and marks the project modified.
        QVERIFY(l->model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("A.spt/A.spt"))));
        QCOMPARE(l->itemAt(0)->image(), QStringLiteral("scriptko"));
        QCOMPARE(f.window().nodeImage(QStringLiteral("SCENARIO$1")), QStringLiteral("scriptko"));
        QVERIFY(g().projectModified);
        // Setting it compiles the selected rows.
        l->itemAt(0)->setSelected(true);
        l->selectItem(l->itemAt(0).get());
        QVERIFY(l->model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(gRecorder.shows, 1);
    }

    void importProjectStopsAtInvalid()
    {
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("other"));
        QDir().mkpath(src);
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("a"), false);
        Fixture::addScenario(src, QStringLiteral("B"), QStringLiteral("b"), false);
        Fixture::addScenario(src, QStringLiteral("C"), QStringLiteral("c"), false);
        Fixture::writeDescription(src + QStringLiteral("/o.prj"),
                                  {"[GENERALE]", "nome=O", "[FILE]", "file1=A.spt\\A.rsx",
                                   "file2=B.spt\\B.rsx", "file3=C.spt\\C.rsx"});
        const QString rsj = f.home().file(QStringLiteral("o.rsj"));
        // The archive is packed with the editor's project password; the file dialog is answered
        // with its path.
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword()));
        EditorFileDialog::setHandler([rsj](QWidget *, const EditorFileDialog::Request &) { return rsj; });
        // The second listed file stops being a scenario file of this editor before it is
        // imported (an element of its own before the version: the line scan refuses it).
        WindowFixture::whenModal<frmImportPrj>([](frmImportPrj *d) {
            d->selectAll();
            // The second checked file is rewritten after the listing and before the import, so
            // only the import itself can refuse it.
            QFile b(d->checkedFiles().at(1));
            if (b.open(QIODevice::WriteOnly | QIODevice::Truncate))
                b.write(
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n"
                    "<note>x</note>\r\n<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n"
                    "<app_Revision>45</app_Revision>\r\n<project>\r\n</project>\r\n</root>\r\n");
            b.close();
            d->cmdOK->pressByKey();
        });
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuimportprj"));
        const auto scenari = g().collezione->scenari();
        // A was imported before the stop; B was refused and C never reached.
        QCOMPARE(scenari->Count(), 1);
        QCOMPARE(scenari->Item(QStringLiteral("1"))->FileName, QStringLiteral("A"));
        QCOMPARE(int(MsgBox::shown().size()), 1);
        // The failure names the scenario it stopped at and the one after it, not imported.
        QVERIFY2(MsgBox::shown().front().text.endsWith(QStringLiteral("\r") + Labels::GetLabel(1710) +
                                                       QStringLiteral("\rB\rC")),
                 qPrintable(MsgBox::shown().front().text));
        // The one import done still marks the project modified.
        QVERIFY(g().projectModified);
        // The unpacked project is gone.
        QStringList left = QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::Dirs);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
    }

    // What the listing of another project leaves out (a folder whose name no file here can
    // have, a missing file) is told before the choice, and not offered.
    void importListingTellsWhatItLeftOut()
    {
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("other"));
        QDir().mkpath(src);
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("a"), false);
        Fixture::addScenario(src, QStringLiteral("L"), QStringLiteral("l"), false);
        // 126 letters of two bytes each: 252 bytes, the folder name "L.spt" takes in the archive.
        const QString e126(126, QChar(0xE9));
        Fixture::writeDescription(src + QStringLiteral("/o.prj"),
                                  {"[GENERALE]", "nome=O", "[FILE]", "file1=A.spt\\A.rsx",
                                   "file2=" + e126 + "\\L.rsx", "file3=M.spt\\M.rsx"});
        const QString rsj = f.home().file(QStringLiteral("o.rsj"));
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword(), {{"L.spt", e126}}));
        EditorFileDialog::setHandler([rsj](QWidget *, const EditorFileDialog::Request &) { return rsj; });
        MsgBox::clearShown();
        QStringList shownFirst;
        QStringList offered;
        WindowFixture::whenModal<frmImportPrj>([&](frmImportPrj *d) {
            // Taken when the dialog opens, so it holds only the boxes shown before the choice.
            shownFirst = QStringList{shownTexts()};
            d->selectAll();
            offered = d->checkedFiles();
            d->cmdOK->pressByKey();
        });
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuimportprj"));
        // Message 32 lists the missing M entry, then the folder of 252 bytes with its reasons.
        QCOMPARE(shownFirst,
                 QStringList{withMessages("{32}\rM.spt\\M.rsx\r" + e126 + "\\L.rsx - ({36} {L1717})\r")});
        QCOMPARE(offered.size(), 1);
        // Only A, whose file is present, is offered.
        QCOMPARE(QFileInfo(offered.front()).fileName(), QStringLiteral("A.rsx"));
        QCOMPARE(scenarioPaths(), QStringList{QStringLiteral("A.spt\\A.rsx")});
        QCOMPARE(int(MsgBox::shown().size()), 1);
    }

    void importScriptNameClash()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("LUCI"));
        const QString outside = f.home().file(QStringLiteral("in"));
        QDir().mkpath(outside);
        // "luci" clashes with the loaded "LUCI" although the letter case differs.
        const QString file =
            Fixture::addScenario(outside, QStringLiteral("luci"), QStringLiteral("x"), false);
        // The project's own file: refused.
        QString err;
        QString own = g().collezione->scenari()->Item(QStringLiteral("1"))->FullPath;
        // Importing a file of the project itself returns 0 with message 26 in err.
        QCOMPARE(f.window().ImportScript(own, QString(), err, false), 0);
        QCOMPARE(err, Labels::message(26));
        // Name taken, answer Yes, type XYZ.
        MsgBox::clearShown();
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        WindowFixture::answerNameDialog(QStringLiteral("XYZ"));
        QString in = file;
        // Yes then the new name: the copy goes to "XYZ.spt/XYZ.rsx" in the work folder; the source
        // keeps its name and place.
        QCOMPARE(f.window().ImportScript(in, QString(), err, false), -1);
        QCOMPARE(MsgBox::shown().front().buttons, MsgBox::Buttons::YesNo);
        QVERIFY(QFileInfo(workFile(QStringLiteral("XYZ.spt/XYZ.rsx"))).isFile());
        QVERIFY(!QFileInfo::exists(QFileInfo(file).dir().filePath(QStringLiteral("XYZ.rsx"))));
        QVERIFY(QFileInfo(file).isFile());
        // From a project, Cancel ends the import.
        MsgBox::clearShown();
        MsgBox::queueAnswer(MsgBox::Answer::Cancel);
        in = file;
        // Imported from a project, the question adds Cancel, and Cancel returns 1 and imports
        // nothing: the count is still 2.
        QCOMPARE(f.window().ImportScript(in, QString(), err, true), 1);
        QCOMPARE(MsgBox::shown().front().buttons, MsgBox::Buttons::YesNoCancel);
        QCOMPARE(g().collezione->scenari()->Count(), 2);
    }

    // A new scenario never empties another scenario's folder: "A" (in any letter case) next to a
    // loaded "A.spt\B.rsx" is refused; a leftover folder that holds no scenario's file is
    // still emptied and used.
    void newScenarioKeepsOtherFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the folder of B") << "A" << true;
        QTest::newRow("the folder of B, other case") << "a" << true;
        QTest::newRow("a leftover folder") << "L" << false;
        QTest::newRow("a new folder") << "C" << false;
    }
    void newScenarioKeepsOtherFolders()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("other"));
        QDir().mkpath(src);
        // The folder of B is renamed "A.spt", so the loaded scenario sits at "A.spt\\B.rsx", in
        // the folder a new "A" would take.
        Fixture::addScenario(src, QStringLiteral("B"), QStringLiteral("b"), true);
        QVERIFY(QDir(src).rename(QStringLiteral("B.spt"), QStringLiteral("A.spt")));
        Fixture::writeDescription(src + QStringLiteral("/o.prj"),
                                  {"[GENERALE]", "nome=O", "[FILE]", "file1=A.spt\\B.rsx"});
        const QString rsj = f.home().file(QStringLiteral("o.rsj"));
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword()));
        EditorFileDialog::setHandler([rsj](QWidget *, const EditorFileDialog::Request &) { return rsj; });
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        QCOMPARE(g().collezione->scenari()->Count(), 1);
        QCOMPARE(g().collezione->scenari()->Item(QStringLiteral("1"))->FilePath,
                 QStringLiteral("A.spt\\B.rsx"));
        // A leftover "L.spt" holding a file that belongs to no scenario.
        QVERIFY(QDir().mkpath(workFile(QStringLiteral("L.spt"))));
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("L.spt/old")), "old"));
        const QString folderOfB = workFile(QStringLiteral("A.spt"));
        const QStringList filesOfB = TestSupport::folderEntries(folderOfB);
        QCOMPARE(filesOfB, (QStringList{"B.csv", "B.rsx", "B.spt"}));
        MsgBox::clearShown();
        WindowFixture::answerNameDialog(name);
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("mnunew"));
        // For every row, B's folder keeps the same files with the same bytes as in the source.
        QCOMPARE(TestSupport::folderEntries(folderOfB), filesOfB);
        for (const QString &file : filesOfB)
            QCOMPARE(TestSupport::readFile(folderOfB + QLatin1Char('/') + file),
                     TestSupport::readFile(src + QStringLiteral("/A.spt/") + file));
        if (refused) {
            QCOMPARE(int(MsgBox::shown().size()), 1);
            // Refused rows show message 27 and add nothing.
            QCOMPARE(MsgBox::shown().front().text, Labels::message(27));
            QCOMPARE(g().collezione->scenari()->Count(), 1);
            return;
        }
        QCOMPARE(int(MsgBox::shown().size()), 0);
        QCOMPARE(g().collezione->scenari()->Count(), 2);
        // The new folder holds only its scenario file: for "L" the leftover "old" was removed.
        QCOMPARE(TestSupport::folderEntries(workFile(name + QStringLiteral(".spt"))),
                 QStringList{name + QStringLiteral(".rsx")});
    }

    // Deleting a scenario whose folder also holds another scenario's file (a project kept open
    // from before such folders were split) removes only the deleted scenario's files.
    void deleteKeepsAnotherScenariosFile()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        f.newScenario(QStringLiteral("C"));
        const QString other = workFile(QStringLiteral("A.spt/B.rsx"));
        QVERIFY(QFile::copy(workFile(QStringLiteral("A.spt/A.rsx")), other));
        // A second scenario, key 9, added straight to the collection with its file in A's folder.
        auto b = std::make_shared<Scenario>();
        b->Key = QStringLiteral("9");
        b->FilePath = QStringLiteral("A.spt\\B.rsx");
        b->FullPath = other;
        b->FileName = QStringLiteral("B");
        g().collezione->scenari()->Add(b->Key, b);
        // Compiled, so A's script and print file are in the folder too.
        compile(QStringLiteral("A"));
        f.window().selectNode(QStringLiteral("SCENARIO$1"));
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        QVERIFY(!g().collezione->scenari()->Item(QStringLiteral("1")));
        // Only B's file remains: A's scenario and compiled files are removed one by one instead of
        // the folder.
        QCOMPARE(TestSupport::folderEntries(workFile(QStringLiteral("A.spt"))), QStringList{"B.rsx"});
        // A folder of its own still goes whole.
        f.window().selectNode(QStringLiteral("SCENARIO$2"));
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().actbAction_ToolClick(QStringLiteral("delete"));
        // Scenario C (key 2) has its folder to itself, which is removed.
        QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("C.spt"))));
    }

    // A scenario file whose name has no base name (".rsx", "..rsx", "...rsx") would make a
    // scenario without a name in a folder ".spt" or "..spt": refused on import.
    void importScriptRefusesNamelessFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no base name") << ".rsx" << true;
        QTest::newRow("base name a dot") << "..rsx" << true;
        QTest::newRow("base name two dots") << "...rsx" << true;
        QTest::newRow("a dot inside") << "a..rsx" << false;
    }
    void importScriptRefusesNamelessFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        WindowFixture f;
        f.newProject();
        const QString outside = f.home().file(QStringLiteral("in"));
        QDir().mkpath(outside);
        const QString path = outside + QLatin1Char('/') + file;
        // The scenario made as "x" is renamed to the row's file name.
        QVERIFY(QFile::rename(Fixture::addScenario(outside, QStringLiteral("x"), QStringLiteral("x"), false),
                              path));
        EditorFileDialog::setHandler([path](QWidget *, const EditorFileDialog::Request &) { return path; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("importscript"));
        const QStringList folders =
            QDir(EditorPaths::workFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        if (refused) {
            QCOMPARE(int(MsgBox::shown().size()), 1);
            QCOMPARE(MsgBox::shown().front().text,
                     Labels::GetLabel(1708).arg(file.chopped(4)) + QStringLiteral("\r") + Labels::GetLabel(1704));
            QCOMPARE(g().collezione->scenari()->Count(), 0);
            // A refused import makes no folder.
            QCOMPARE(folders, QStringList());
        } else {
            QCOMPARE(int(MsgBox::shown().size()), 0);
            QCOMPARE(g().collezione->scenari()->Count(), 1);
            // "a..rsx" has the base name "a.", so its folder is "a..spt".
            QCOMPARE(folders, QStringList{QStringLiteral("a..spt")});
        }
        // The chosen file stays where it was either way.
        QVERIFY(QFileInfo(path).isFile());
    }

    // A folder the new scenario cannot have (a file of its name is in the way) is named in the
    // chosen language, and no scenario is made.
    void newScenarioFolderThatCannotBeMade()
    {
        WindowFixture f;
        f.newProject();
        // A plain file named "F.spt" takes the place of the folder.
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("F.spt")), "in the way"));
        MsgBox::clearShown();
        WindowFixture::answerNameDialog(QStringLiteral("F"));
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("mnunew"));
        // Label 1740 gets the folder's full path.
        QCOMPARE(shownTexts(), withMessages(QStringLiteral("{L1740:") + workFile(QStringLiteral("F.spt")) +
                                            QLatin1Char('}')));
        QCOMPARE(g().collezione->scenari()->Count(), 0);
        // The file in the way keeps its bytes.
        QCOMPARE(TestSupport::readFile(workFile(QStringLiteral("F.spt"))), QByteArray("in the way"));
    }

    // The import takes only what the scenario window can open whole, as that window reads the
    // file's lines: a file of more recordset blocks or more bytes than that window reads, or one
    // it would refuse for the version met after a block, or open with fewer blocks than it holds,
    // is refused, naming the scenario and the reason, before any folder is made; a file of as
    // many blocks as it reads, also one whose lines end in CR alone, is taken and opens for
    // editing.
    void importTakesWhatTheEditOpens_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("oversize");
        QTest::addColumn<QString>("shape"); // "", "cr", "version after a block", "block before the key"
        QTest::addColumn<QString>("refusal"); // empty: taken
        const QString file = QStringLiteral("importscript");
        const QString project = QStringLiteral("mnuimportprj");
        // The version lines built in the test body hold 2, 0 and 45, shown as (2.0.45) in the
        // expected text beside (0.0.0).
        const QString newer = QStringLiteral("{7} (0.0.0) {8} (2.0.45)");
        // 64 blocks are taken and 66 refused; label 1733 gets 64 as its argument.
        QTest::newRow("file of 64 blocks") << file << 64 << false << "" << QString();
        QTest::newRow("file of 66 blocks") << file << 66 << false << "" << "{L1708:Big}\r{L1733:64}";
        // No blocks, but the file is padded one byte past ScenarioFile::kMaxFileBytes; label 1731
        // also gets 64.
        QTest::newRow("file over the size limit") << file << 0 << true << "" << "{L1708:Big}\r{L1731:64}";
        QTest::newRow("project's file of 64 blocks") << project << 64 << false << "" << QString();
        // From a project the same refusal comes wrapped: messages 9 and 53, then the listed path
        // and the reason in parentheses.
        QTest::newRow("project's file of 66 blocks")
            << project << 66 << false << "" << "{9}\r{53}\rBig.spt\\Big.rsx - ({L1708:Big}\r{L1733:64})\r";
        QTest::newRow("file, lines ending in CR alone") << file << 3 << false << "cr" << QString();
        QTest::newRow("project's file, lines ending in CR alone") << project << 3 << false << "cr" << QString();
        QTest::newRow("file, version lines after a block")
            << file << 2 << false << "version after a block" << "{L1708:Big}\r" + newer;
        QTest::newRow("project's file, version lines after a block")
            << project << 2 << false << "version after a block" << "{9}\r{53}\rBig.spt\\Big.rsx - (" + newer + ")\r";
        // Label 1780 gets 2 and 3 for the shape with an extra block.
        QTest::newRow("file, a block before the key")
            << file << 2 << false << "block before the key" << "{L1708:Big}\r{L1780:2|3}";
        QTest::newRow("project's file, a block before the key")
            << project << 2 << false << "block before the key"
            << "{9}\r{53}\rBig.spt\\Big.rsx - ({L1708:Big}\r{L1780:2|3})\r";
    }
    void importTakesWhatTheEditOpens()
    {
        QFETCH(QString, tool);
        QFETCH(int, blocks);
        QFETCH(bool, oversize);
        QFETCH(QString, shape);
        QFETCH(QString, refusal);
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("other"));
        QDir().mkpath(src + QStringLiteral("/Big.spt"));
        const QString rsx = src + QStringLiteral("/Big.spt/Big.rsx");
        QFile out(rsx);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray bytes = Fixture::scenarioWithBlocks(QStringLiteral("big"), blocks);
        const QByteArray version = "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n"
                                   "<app_Revision>45</app_Revision>\r\n";
        const QByteArray blockEnd = "</recordsetTMP_OPE_OK>\r\n";
        // Every CRLF becomes a lone CR.
        if (shape == QLatin1String("cr")) {
            bytes.replace("\r\n", "\r");
        } else if (shape == QLatin1String("version after a block")) {
            // The version lines are cut from the header and put back right after the first block's
            // end tag.
            bytes.replace(version, "");
            bytes.insert(bytes.indexOf(blockEnd) + blockEnd.size(), version);
        } else if (shape == QLatin1String("block before the key")) {
            // The first recordset block is copied and inserted just after the "<root>" line, so a
            // block comes before the key.
            const qsizetype from = bytes.indexOf("<recordsetTMP_OPE_OK>");
            const QByteArray oneBlock = bytes.mid(from, bytes.indexOf(blockEnd) + blockEnd.size() - from);
            bytes.replace("<root>\r\n", "<root>\r\n" + oneBlock);
        }
        out.write(bytes);
        // resize extends the file with zero bytes to kMaxFileBytes + 1.
        if (oversize)
            QVERIFY(out.resize(ScenarioFile::kMaxFileBytes + 1));
        out.close();
        QString chosen = rsx;
        if (tool == QLatin1String("mnuimportprj")) {
            Fixture::writeDescription(src + QStringLiteral("/o.prj"),
                                      {"[GENERALE]", "nome=O", "[FILE]", "file1=Big.spt\\Big.rsx"});
            chosen = f.home().file(QStringLiteral("o.rsj"));
            QVERIFY(Fixture::infoZipProject(src, chosen, EditorSecrets::projectPassword()));
        }
        // The choice of the import from another project is answered on every row, so that a
        // refusal that does not come shows what the import did instead of waiting on the choice.
        QStringList offered;
        QPointer<QTimer> choice;
        if (tool == QLatin1String("mnuimportprj"))
            choice = WindowFixture::whenModal<frmImportPrj>([&offered](frmImportPrj *d) {
                for (int i = 0; i < d->LW1->topLevelItemCount(); ++i)
                    offered << d->LW1->topLevelItem(i)->text(0);
                // A marker added even when the list has no rows, so an empty offered list proves
                // the choice was never shown.
                offered << QStringLiteral("(offered)");
                d->selectAll();
                d->cmdOK->pressByKey();
            });
        EditorFileDialog::setHandler([chosen](QWidget *, const EditorFileDialog::Request &) { return chosen; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(tool == QLatin1String("importscript") ? QStringLiteral("popupscripts")
                                                                               : QStringLiteral("popmnufile"),
                                         tool);
        // Withdraws an answer not given, so it cannot fire on a later dialog; on the single-file
        // rows choice is null and the delete does nothing.
        delete choice;
        const QStringList folders =
            QDir(EditorPaths::workFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        // A refusal leaves no scenario and no folder in the work folder.
        if (!refusal.isEmpty()) {
            QCOMPARE(shownTexts(), withMessages(refusal));
            QCOMPARE(offered, QStringList());
            QCOMPARE(g().collezione->scenari()->Count(), 0);
            QCOMPARE(folders, QStringList());
            return;
        }
        QCOMPARE(shownTexts(), QString());
        QCOMPARE(scenarioPaths(), QStringList{QStringLiteral("Big.spt\\Big.rsx")});
        // The imported file must also open in the scenario document without a message.
        QVERIFY(ScenarioDocument::instance().LoadPrj(workFile(QStringLiteral("Big.spt/Big.rsx"))));
        QCOMPARE(shownTexts(), QString());
    }

    // Characters the project description cannot hold (it is written in Windows-1252) are
    // refused where they enter: the scenario file's name at import, the project's fields on
    // commit.
    void importRefusesNamesOutsideCp1252()
    {
        WindowFixture f;
        f.newProject();
        const QString outside = f.home().file(QStringLiteral("in"));
        QDir().mkpath(outside);
        const QString file =
            Fixture::addScenario(outside, QStringLiteral("\u0141azienka"), QStringLiteral("x"), false);
        QString err;
        QString in = file;
        QCOMPARE(f.window().ImportScript(in, QString(), err, false), 0);
        // Label 1708 names the scenario and label 1701 the character in quotes.
        QCOMPARE(err, Labels::GetLabel(1708).arg(QStringLiteral("\u0141azienka")) + QStringLiteral("\r") +
                          Labels::GetLabel(1701).arg(QStringLiteral("\"\u0141\"")));
        QCOMPARE(g().collezione->scenari()->Count(), 0);
        // Refused before anything is written: the work folder stays empty.
        QVERIFY(QDir(EditorPaths::workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // Through the menu: the refusal is shown.
        MsgBox::clearShown();
        EditorFileDialog::setHandler([file](QWidget *, const EditorFileDialog::Request &) { return file; });
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("importscript"));
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().front().text, err);
        QCOMPARE(g().collezione->scenari()->Count(), 0);
        // Western European letters and the euro sign pass.
        const QString fine =
            Fixture::addScenario(outside, QStringLiteral("Cucin\u00e0\u20ac"), QStringLiteral("x"), false);
        in = fine;
        QCOMPARE(f.window().ImportScript(in, QString(), err, false), -1);
        QCOMPARE(g().collezione->scenari()->Count(), 1);
    }

    void projectFieldsRefuseCharactersOutsideCp1252_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("character"); // "" when the value is taken
        // Three fields times five values; only the last value of each field is taken.
        for (const char *field : {"NOME", "DESCRIZIONE", "AUTORE"}) {
            QTest::addRow("%s, Polish", field)
                << field << QStringLiteral("\u0141\u00f3d\u017a project") << QStringLiteral("\"\u0141\"");
            QTest::addRow("%s, emoji", field)
                << field << QStringLiteral("Casa \U0001F600") << QStringLiteral("\"\U0001F600\"");
            // Not seen, and written as "?" if it were taken: named by its code.
            QTest::addRow("%s, byte order mark", field)
                << field << QStringLiteral("\ufeffVilla") << QStringLiteral("U+FEFF");
            QTest::addRow("%s, zero-width space", field)
                << field << QStringLiteral("Vil\u200bla") << QStringLiteral("U+200B");
            // U+0153 and U+00FF are in Windows-1252 too.
            QTest::addRow("%s, Windows-1252", field)
                << field << QStringLiteral("Citt\u00e0 \u20ac \u0153 \u00ff") << QString();
        }
    }
    void projectFieldsRefuseCharactersOutsideCp1252()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, character);
        WindowFixture f;
        f.newProject();
        Collezione &c = *g().collezione;
        c.Nome = QStringLiteral("Villa");
        c.Descrizione = QStringLiteral("Mare");
        c.Autore = QStringLiteral("Anna");
        f.window().nodeClick(QStringLiteral("COLLEZIONE"));
        auto row = f.window().PRP1->item(QStringLiteral("COLLEZIONE$") + field);
        QVERIFY(row);
        // The row's value before the edit, to check that the refused value leaves both row and
        // field as they were.
        const QString old = row->value().toString();
        const auto fieldValue = [&c, &field] {
            return field == QLatin1String("NOME")     ? c.Nome
                   : field == QLatin1String("AUTORE") ? c.Autore
                                                      : c.Descrizione;
        };
        MsgBox::clearShown();
        f.window().PRP1->editItem(row.get(), value);
        if (character.isEmpty()) {
            QVERIFY(MsgBox::shown().empty());
            QCOMPARE(fieldValue(), value);
            return;
        }
        QCOMPARE(int(MsgBox::shown().size()), 1);
        // Label 1700 gets the row's caption and the character as it is named.
        QCOMPARE(MsgBox::shown().front().text, Labels::GetLabel(1700).arg(row->caption(), character));
        QVERIFY(MsgBox::shown().front().text.contains(row->caption()));
        QCOMPARE(fieldValue(), old);
        QCOMPARE(row->value().toString(), old);
    }

    // A failed export leaves a file that was at the chosen path as it was; a good one
    // replaces it.
    void exportThroughATemporaryFile()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        const QByteArray scenario = TestSupport::readFile(workFile(QStringLiteral("A.spt/A.rsx")));
        f.window().selectNode(QStringLiteral("SCENARIO$1"));
        const QString dir = f.home().file(QStringLiteral("export"));
        QDir().mkpath(dir);
        // A name at the system's length limit is written like any other: the temporary name
        // beside it does not grow with it.
        const QString longName =
            dir + QLatin1Char('/') + QString(250, QLatin1Char('x')) + QStringLiteral(".rsx");
        const QString plain = dir + QStringLiteral("/A.rsx");
        QVERIFY(TestSupport::writeFile(longName, "installer's file"));
        QVERIFY(TestSupport::writeFile(plain, "installer's file"));
        QString chosen = longName;
        EditorFileDialog::setHandler(
            [&chosen](QWidget *, const EditorFileDialog::Request &) { return chosen; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("exportscript"));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(TestSupport::readFile(longName), scenario);
        // Only the two files: the temporary name does not remain beside the target.
        QCOMPARE(TestSupport::folderEntries(dir).size(), 2);
        // A disk that cuts the copy short.
        chosen = plain;
        MsgBox::clearShown();
        {
            // Lowers the process's file-size limit to half the scenario's size for this block, so
            // the copy fails halfway; the limit is lifted when the block ends.
            const TestSupport::FileSizeLimit limit(rlim_t(scenario.size() / 2));
            f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("exportscript"));
        }
        QCOMPARE(int(MsgBox::shown().size()), 1);
        const QString text = MsgBox::shown().front().text;
        QVERIFY2(text.startsWith(Labels::message(90) + QLatin1Char('\r')), qPrintable(text));
        // Message 90 and a CR, followed by the system's error text.
        QVERIFY(text.size() > Labels::message(90).size() + 1); // the system's text follows
        QCOMPARE(TestSupport::readFile(plain), QByteArray("installer's file"));
        // The cut-short temporary file is gone, and the target keeps its old bytes.
        QCOMPARE(TestSupport::folderEntries(dir).size(), 2); // nothing left beside it
        // A failed export does not mark the project modified.
        QVERIFY(!g().projectModified);
        chosen = plain;
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("exportscript"));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(TestSupport::readFile(plain), scenario);
        QCOMPARE(TestSupport::folderEntries(dir).size(), 2);
        // The scenario file gone from the work folder: the copy fails, the target stays.
        QVERIFY(TestSupport::writeFile(plain, "installer's file"));
        // With the source gone, the copy fails and the target keeps the bytes just written.
        QVERIFY(QFile::remove(workFile(QStringLiteral("A.spt/A.rsx"))));
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popupscripts"), QStringLiteral("exportscript"));
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QVERIFY(MsgBox::shown().front().text.startsWith(Labels::message(90) + QLatin1Char('\r')));
        QCOMPARE(TestSupport::readFile(plain), QByteArray("installer's file"));
        QCOMPARE(TestSupport::folderEntries(dir).size(), 2);
    }

    // Embedded, the host's archive does not load: the warning says the work stays out of the
    // configurator's project; at exit "Yes" saves a copy, and only a written copy lets the
    // exit go on. The host's archive is never written.
    void embeddedFailedLoadExitsThroughACopy()
    {
        WindowFixture f;
        // A non-empty host identity makes the window run embedded.
        g().parentExeName = QStringLiteral("HARVEK");
        g().projectName = QStringLiteral("Villa");
        const QString host = f.home().file(QStringLiteral("host/harvekscript.rsj"));
        QDir().mkpath(QFileInfo(host).path());
        // Bytes that are no archive, so the host's archive cannot load.
        QVERIFY(TestSupport::writeFile(host, "damaged archive"));
        g().fileToOpen = host;
        MsgBox::clearShown();
        f.window().AutoStart();
        const QString saveAs =
            f.window().bar().tool(QStringLiteral("popmnufile"), QStringLiteral("mnusaveas"))->caption;
        // In this state the save-as tool carries label 1646, used below in the warning.
        QCOMPARE(saveAs, Labels::GetLabel(1646));
        QCOMPARE(int(MsgBox::shown().size()), 1);
        // One box: messages 9 and 31, then label 1702 with the save-as caption.
        QCOMPARE(MsgBox::shown().front().text, Labels::message(9) + QLatin1Char('\r') + Labels::message(31) +
                                                   QLatin1Char('\r') + Labels::GetLabel(1702).arg(saveAs));
        // No project file is set, so no later save can reach the host's archive.
        QVERIFY(g().projectFile.isEmpty());
        f.window().show();
        WindowFixture::answerNameDialog(QStringLiteral("LUCI"));
        f.window().actbAction_ToolClick(QStringLiteral("new"));
        f.window().nodeClick(QStringLiteral("COLLEZIONE"));
        f.window().PRP1->editItem(f.window().PRP1->item(QStringLiteral("COLLEZIONE$NOME")).get(),
                                  QStringLiteral("Villa"));
        QVERIFY(g().projectModified);

        QString chosen;
        int dialogs = 0;
        // Counts every file dialog; a save dialog gets chosen, any other an empty answer.
        EditorFileDialog::setHandler([&](QWidget *, const EditorFileDialog::Request &r) {
            ++dialogs;
            return r.save ? chosen : QString();
        });
        // Save-as cancelled: the window stays.
        MsgBox::clearShown();
        // Yes answers label 1651; the save-as dialog then gets an empty path.
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().exitCommand();
        QCOMPARE(dialogs, 1);
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().front().text, Labels::GetLabel(1651));
        QVERIFY(f.window().isVisible());
        // Save-as that fails (a folder in the way): the window stays.
        chosen = f.home().file(QStringLiteral("folder.rsj"));
        // A folder at the chosen path makes writing the archive fail with message 20.
        QDir().mkpath(chosen);
        MsgBox::clearShown();
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().exitCommand();
        QCOMPARE(dialogs, 2);
        QCOMPARE(int(MsgBox::shown().size()), 2);
        QVERIFY(MsgBox::shown().at(1).text.startsWith(Labels::message(20)));
        QVERIFY(f.window().isVisible());
        // A written copy: the exit goes on to its closing question.
        chosen = f.home().file(QStringLiteral("copy.rsj"));
        MsgBox::clearShown();
        MsgBox::queueAnswer(MsgBox::Answer::Yes); // label 1651
        MsgBox::queueAnswer(MsgBox::Answer::Yes); // message 95: scenarios not compiled
        f.window().exitCommand();
        QCOMPARE(dialogs, 3);
        QCOMPARE(int(MsgBox::shown().size()), 2);
        QCOMPARE(MsgBox::shown().at(1).text, Labels::message(95));
        QVERIFY(!f.window().isVisible());
        // unzip -Z1 lists the entry names: the copy holds the inner zip "LUCI.spt.zip".
        QVERIFY2(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), chosen})
                     .contains(QLatin1String("LUCI.spt.zip")),
                 qPrintable(chosen));
        // The host's archive keeps its damaged bytes.
        QCOMPARE(TestSupport::readFile(host), QByteArray("damaged archive"));
        QVERIFY(g().projectFile.isEmpty());
    }

    void saveQuestionStopsOnFailedSave_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("new project") << "mnunewprj";
        QTest::newRow("open project") << "mnuapriprj";
        QTest::newRow("exit") << "mnuesci";
    }
    void saveQuestionStopsOnFailedSave()
    {
        QFETCH(QString, tool);
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        // A folder where the archive should go: the save fails.
        g().projectFile = f.home().file(QStringLiteral("blocked.rsj"));
        QDir().mkpath(g().projectFile);
        g().projectModified = true;
        MsgBox::clearShown();
        // Yes answers the save question (message 92).
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        bool dialog = false;
        EditorFileDialog::setHandler([&dialog](QWidget *, const EditorFileDialog::Request &) {
            dialog = true;
            return QString();
        });
        f.window().show();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), tool);
        // The failed save stops the command: no file dialog opens, the scenario stays and the
        // window stays visible.
        QVERIFY(!dialog);
        QCOMPARE(g().collezione->scenari()->Count(), 1);
        QVERIFY(f.window().isVisible());
        QCOMPARE(int(MsgBox::shown().size()), 2); // the question and the failed save
        QCOMPARE(MsgBox::shown().at(0).text, Labels::message(92));
        QVERIFY(MsgBox::shown().at(1).text.startsWith(Labels::message(20)));
    }

    // A loaded scenario's folder named like the description a save as would write stands in its
    // way: the save names the scenario, the folder and the reason before writing anything.
    void saveAsRefusesWhereAFolderStandsForTheDescription()
    {
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("src"));
        // The scenario's folder is named "q.prj", the description a save as "q.rsj" would write.
        QVERIFY(QDir().mkpath(src + QStringLiteral("/q.prj")));
        QVERIFY(TestSupport::writeFile(src + QStringLiteral("/q.prj/B.rsx"),
                                       Fixture::scenarioText(QStringLiteral("b"))));
        Fixture::writeDescription(src + QStringLiteral("/p.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=q.prj\\B.rsx")});
        const QString rsj = f.home().file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword()));
        const auto choose = [](const QString &path) {
            EditorFileDialog::setHandler(
                [path](QWidget *, const EditorFileDialog::Request &) { return path; });
        };
        choose(rsj);
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        QCOMPARE(shownTexts(), QString());
        QCOMPARE(scenarioPaths(), QStringList{QStringLiteral("q.prj\\B.rsx")});
        const QMap<QString, QByteArray> before = scenarioFolderFiles();
        const QString target = f.home().file(QStringLiteral("q.rsj"));
        choose(target);
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnusaveas"));
        // Messages 20 and 22, the scenario's name B, then label 1715 with the folder.
        QCOMPARE(shownTexts(), withMessages(QStringLiteral("{20}\r{22}\rB\r{L1715:q.prj}")));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(scenarioFolderFiles(), before);
        // Nothing was written: the only top-level file is still the "p.prj" of the open.
        QCOMPARE(QDir(EditorPaths::workFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("p.prj")});
    }

    // A save refused for the archive's name says once that the project was not saved, then why.
    void saveRefusesALongArchiveNameOnce_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("save as") << "mnusaveas";
        QTest::newRow("save") << "mnusaveprj";
    }
    void saveRefusesALongArchiveNameOnce()
    {
        QFETCH(QString, tool);
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        g().collezione->Nome = QStringLiteral("P");
        // Its description "<name>.prj" would pass 255 bytes.
        const QString target = f.home().file(QString(253, QLatin1Char('n')));
        // The save road gets its target from projectFile, the save-as road from the dialog.
        g().projectFile = tool == QLatin1String("mnusaveprj") ? target : QString();
        EditorFileDialog::setHandler([target](QWidget *, const EditorFileDialog::Request &) { return target; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), tool);
        // Message 20 once, then message 36.
        QCOMPARE(shownTexts(), Labels::message(20) + QLatin1Char('\r') + Labels::message(36));
        QCOMPARE(shownTexts().count(Labels::message(20)), 1);
        QVERIFY(!QFileInfo::exists(target));
    }

    void exitQuestions_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("compiled");
        QTest::addColumn<int>("message");
        // A standalone window and an embedded one with a compiled scenario ask message 56;
        // embedded with an uncompiled scenario asks 95. With the identity in lower case an
        // uncompiled scenario still gets 56, while the work folder is kept as for any non-empty
        // identity.
        QTest::newRow("standalone") << "" << false << 56;
        QTest::newRow("embedded, compiled") << "HARVEK" << true << 56;
        QTest::newRow("embedded, not compiled") << "HARVEK" << false << 95;
        QTest::newRow("lower-case identity") << "harvek" << false << 56;
    }
    void exitQuestions()
    {
        QFETCH(QString, identity);
        QFETCH(bool, compiled);
        QFETCH(int, message);
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("A"));
        if (compiled) {
            compile(QStringLiteral("A"));
            QFile::remove(workFile(QStringLiteral("A.spt/A.err")));
            g().collezione->scenari()->Item(QStringLiteral("1"))->Stato = stscrEnabled;
        }
        g().parentExeName = identity;
        g().projectModified = false;
        f.window().show();
        MsgBox::clearShown();
        // No keeps the window open.
        MsgBox::queueAnswer(MsgBox::Answer::No);
        f.window().exitCommand();
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().front().text, Labels::message(message));
        QVERIFY(f.window().isVisible());
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        f.window().exitCommand();
        QVERIFY(!f.window().isVisible());
        // Standalone the work folder is emptied; embedded it keeps the scenarios.
        const bool empty =
            QDir(EditorPaths::workFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
        // Emptied only when the identity is empty.
        QCOMPARE(empty, identity.isEmpty());
    }

    // Roads through the project window: open an archive, import or create a scenario, save as,
    // clear, reopen. Every road keeps every scenario that loaded and every file of its folder
    // byte for byte, or refuses with a message before anything is written.
    void archiveRoads_data()
    {
        // Each row opens an archive built from layout and values, runs the action, then saves as,
        // clears and reopens, comparing scenarios and folder bytes.
        QTest::addColumn<QStringList>("layout");    // files of the archive's project folder
        QTest::addColumn<QStringList>("values");    // its [file] values as written there
        QTest::addColumn<QString>("openShown");     // what the open shows ("{k}" is message k)
        QTest::addColumn<QString>("action");        // "import:<file>", "new:<name>" or ""
        QTest::addColumn<QString>("actionShown");   // what the action shows
        QTest::addColumn<QString>("saveAs");        // the saved archive's name; "" when the open refuses
        QTest::addColumn<QStringList>("scenarios"); // FilePath of each scenario, before and after
        // Names the archive's entries get (see Fixture::infoZipProject), for names no file here
        // can have.
        QTest::addColumn<Renames>("renames");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("descriptionName");
        // Rows give the first eight fields and take the default archive "p.rsj" and description
        // "p.prj" unless they set them.
        struct Road
        {
            const char *name;
            QStringList layout;
            QStringList values;
            QString openShown;
            QString action;
            QString actionShown;
            QString saveAs;
            QStringList scenarios;
            Renames renames = {};
            QString archiveName = QStringLiteral("p.rsj");
            QString descriptionName = QStringLiteral("p.prj");
        };
        // ASCII names of 122 and 123 letters; rows show 123 refused with message 36 and 122 taken.
        const QString l122(122, QLatin1Char('L'));
        const QString l123(123, QLatin1Char('L'));
        // Names counted in bytes on disk: two-byte and three-byte letters in UTF-8, one byte each
        // in the description.
        const QString u109(109, QChar(0xFC));
        const QString u110(110, QChar(0xFC));
        // The euro sign is three bytes in UTF-8: 72 make 216 bytes, 73 make 219, 83 make 249 and
        // 84 make 252.
        const QString e72(72, QChar(0x20AC));
        const QString e73(73, QChar(0x20AC));
        const QString e83(83, QChar(0x20AC));
        const QString e84(84, QChar(0x20AC));
        // ASCII folder names of 222 and 230 bytes, both taken.
        const QString f222(222, QLatin1Char('F'));
        const QString f230(230, QLatin1Char('F'));
        // 82 euro signs are 246 bytes: with "a" the folder "<name>.spt" is 251 bytes and its
        // ".zip" 255, taken; with "ab" they are 252 and 256, refused.
        const QString e82(82, QChar(0x20AC));
        const QString e126(126, QChar(0xE9)); // 252 bytes
        const QString e130(130, QChar(0xE9)); // 260 bytes
        // 253 letters, and 249 letters whose entry "<folder>/B.rsx" reaches 255.
        const QString a253(253, QLatin1Char('a'));
        const QString f249(249, QLatin1Char('f'));
        // The save-as name of most rows.
        const QString saved = QStringLiteral("saved.rsj");
        // The single-scenario archive: its layout path with '/', its [file] value and the FilePath
        // it loads as, both with '\\'.
        const QStringList one{"A.spt/A.rsx"};
        const QStringList oneValue{"A.spt\\A.rsx"};
        const QStringList oneLoaded{"A.spt\\A.rsx"};
        // In each row an empty openShown or actionShown means no box; an empty saveAs marks an
        // open that refuses, with no scenario loaded. Messages use the "{k}" and "{Ln:...}" forms
        // of withMessages, a control character shows as "[U+000D]", and "{home}" is the temporary
        // home. Renames give archive entries names no local file can take.
        const QList<Road> roads{
            {"import beside a folder of another letter case",
             {"A.spt/B.rsx"},
             {"A.spt\\B.rsx"},
             {},
             "import:a.rsx",
             "{27}",
             saved,
             {"A.spt\\B.rsx"}},
            {"bare entry, 123 characters",
             {l123 + ".rsx"},
             {l123 + ".rsx"},
             "{9}\r{53}\r" + l123 + ".rsx - ({24} {36})\r",
             {},
             {},
             {},
             {}},
            {"bare entry, 122 characters",
             {l122 + ".rsx"},
             {l122 + ".rsx"},
             {},
             {},
             {},
             saved,
             {l122 + ".spt\\" + l122 + ".rsx"}},
            {"shared folder, 123 characters",
             {"A.spt/A.rsx", "A.spt/" + l123 + ".rsx"},
             {"A.spt\\A.rsx", "A.spt\\" + l123 + ".rsx"},
             "A.spt\\" + l123 + ".rsx - ({24} {36})\r",
             {},
             {},
             saved,
             oneLoaded},
            {"shared folder, 122 characters",
             {"A.spt/A.rsx", "A.spt/" + l122 + ".rsx"},
             {"A.spt\\A.rsx", "A.spt\\" + l122 + ".rsx"},
             {},
             {},
             {},
             saved,
             {"A.spt\\A.rsx", l122 + ".spt\\" + l122 + ".rsx"}},
            // Values the reader would trim or unquote are protected in the archive they come from.
            {"value with a trailing blank", {"A/x "}, {"\"A\\x \""}, {}, {}, {}, saved, {"A\\x "}},
            {"value with a tab at its end", {"A/x\t"}, {"\"A\\x\t\""}, {}, {}, {}, saved, {"A\\x\t"}},
            {"value beginning with a no-break space",
             {"\u00a0A/x.rsx"},
             {"\"\u00a0A\\x.rsx\""},
             {},
             {},
             {},
             saved,
             {"\u00a0A\\x.rsx"}},
            {"value in single quotes", {"'A/x'"}, {"\"'A\\x'\""}, {}, {}, {}, saved, {"'A\\x'"}},
            {"value in double quotes", {"\"A/x\""}, {"\"\"A\\x\"\""}, {}, {}, {}, saved, {"\"A\\x\""}},
            {"save as, a double quote in the name",
             one,
             oneValue,
             {},
             {},
             {},
             "Casa \"nuova\".rsj",
             oneLoaded},
            {"a file with double quotes in a scenario folder",
             {"A.spt/A.rsx", "A.spt/nota \"1\".txt"},
             oneValue,
             {},
             {},
             {},
             saved,
             oneLoaded},
            {"import of a name with a backslash",
             one,
             oneValue,
             {},
             "import:a\\b.rsx",
             "{L1708:a\\b}\r{L1705:\"\\\"}",
             saved,
             oneLoaded},
            {"new scenario named with a backslash",
             one,
             oneValue,
             {},
             "new:B\\C",
             "{L1709:B\\C}\r{L1705:\"\\\"}",
             saved,
             oneLoaded},
            {"import, 123 characters",
             one,
             oneValue,
             {},
             "import:" + l123 + ".rsx",
             "{L1708:" + l123 + "}\r{36}",
             saved,
             oneLoaded},
            {"import, 122 characters",
             one,
             oneValue,
             {},
             "import:" + l122 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", l122 + ".spt\\" + l122 + ".rsx"}},
            // One rule for scenario names at every door: what a save writes and the next open
            // reads back as the same file gets in, the rest is refused or left out with a
            // message naming it.
            {"import, a colon",
             one,
             oneValue,
             {},
             "import:a:b.rsx",
             "{L1708:a:b}\r{L1706:\":\"}",
             saved,
             oneLoaded},
            {"import, a line feed",
             one,
             oneValue,
             {},
             "import:a\nb.rsx",
             "{L1708:a[U+000A]b}\r{L1706:U+000A}",
             saved,
             oneLoaded},
            {"import, a carriage return",
             one,
             oneValue,
             {},
             "import:a\rb.rsx",
             "{L1708:a[U+000D]b}\r{L1706:U+000D}",
             saved,
             oneLoaded},
            {"import, a tab",
             one,
             oneValue,
             {},
             "import:a\tb.rsx",
             {},
             saved,
             {"A.spt\\A.rsx", "a\tb.spt\\a\tb.rsx"}},
            {"import, a letter outside Windows-1252",
             one,
             oneValue,
             {},
             "import:\u0141azienka.rsx",
             "{L1708:\u0141azienka}\r{L1701:\"\u0141\"}",
             saved,
             oneLoaded},
            {"import, 109 two-byte letters",
             one,
             oneValue,
             {},
             "import:" + u109 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", u109 + ".spt\\" + u109 + ".rsx"}},
            {"import, 110 two-byte letters",
             one,
             oneValue,
             {},
             "import:" + u110 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", u110 + ".spt\\" + u110 + ".rsx"}},
            {"import, 72 three-byte letters",
             one,
             oneValue,
             {},
             "import:" + e72 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", e72 + ".spt\\" + e72 + ".rsx"}},
            {"import, 73 three-byte letters",
             one,
             oneValue,
             {},
             "import:" + e73 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", e73 + ".spt\\" + e73 + ".rsx"}},
            // Its folder "<name>.spt" would be 253 bytes, its inner zip 257.
            {"import, 83 three-byte letters",
             one,
             oneValue,
             {},
             "import:" + e83 + ".rsx",
             "{L1708:" + e83 + "}\r{36}",
             saved,
             oneLoaded},
            {"import from a project, a colon",
             one,
             oneValue,
             {},
             "importprj:a:b.rsx",
             "{L1708:a:b}\r{L1706:\":\"}\r{L1710}\ra:b",
             saved,
             oneLoaded},
            {"import from a project, a carriage return",
             one,
             oneValue,
             {},
             "importprj:a\rb.rsx",
             "{L1708:a[U+000D]b}\r{L1706:U+000D}\r{L1710}\ra[U+000D]b",
             saved,
             oneLoaded},
            {"import from a project, 110 two-byte letters",
             one,
             oneValue,
             {},
             "importprj:" + u110 + ".rsx",
             {},
             saved,
             {"A.spt\\A.rsx", u110 + ".spt\\" + u110 + ".rsx"}},
            {"listed folder, 222 characters",
             {f222 + "/A.rsx"},
             {f222 + "\\A.rsx"},
             {},
             {},
             {},
             saved,
             {f222 + "\\A.rsx"}},
            {"listed folder, 230 characters",
             {f230 + "/A.rsx"},
             {f230 + "\\A.rsx"},
             {},
             {},
             {},
             saved,
             {f230 + "\\A.rsx"}},
            {"listed folder with a carriage return",
             {"A.spt/A.rsx", "a\rb/x.rsx"},
             {"A.spt\\A.rsx", "a\rb\\x.rsx"},
             "a[U+000D]b\\x.rsx - ({L1706:U+000D} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded},
            {"listed folder with a colon",
             {"A.spt/A.rsx", "a:b/x.rsx"},
             {"A.spt\\A.rsx", "a:b\\x.rsx"},
             "a:b\\x.rsx - ({L1706:\":\"} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded},
            // Saved with the index of a compiled scenario, its inner zip would unpack onto the index.
            {"listed folder info.xml beside a compiled scenario",
             {"A.spt/A.rsx", "A.spt/A.spt", "info.xml/I.rsx"},
             {"A.spt\\A.rsx", "info.xml\\I.rsx"},
             "info.xml\\I.rsx - ({L1707:info.xml} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded},
            // Found by Unicode case folding alone, the folder would be listed under a name the
            // description cannot hold.
            {"Kelvin sign folder for a listed k",
             {"A.spt/A.rsx", "\u212A.spt/k.rsx"},
             {"A.spt\\A.rsx", "k.spt\\k.rsx"},
             "{32}\rk.spt\\k.rsx\r{L1714:\u212A.spt}\r",
             {},
             {},
             saved,
             oneLoaded},
            {"missing entry with a control character",
             {"A.spt/A.rsx"},
             {"A.spt\\A.rsx", "b\u0001.spt\\b.rsx"},
             "{32}\rb[U+0001].spt\\b.rsx\r",
             {},
             {},
             saved,
             oneLoaded},
            {"bare entry, 83 three-byte letters",
             {e83 + ".rsx"},
             {e83 + ".rsx"},
             "{9}\r{53}\r" + e83 + ".rsx - ({24} {36})\r",
             {},
             {},
             {},
             {}},
            {"bare entry with a carriage return",
             {"a\rb.rsx"},
             {"a\rb.rsx"},
             "{9}\r{53}\ra[U+000D]b.rsx - ({24} {L1706:U+000D})\r",
             {},
             {},
             {},
             {}},
            {"save as, an archive name of 230 bytes",
             one,
             oneValue,
             {},
             {},
             {},
             QString(226, QLatin1Char('s')) + ".rsj",
             oneLoaded},
            // Its folder "<name>.spt" 252 bytes, its inner zip 256.
            {"import, 82 euro signs and two letters",
             one,
             oneValue,
             {},
             "import:" + e82 + "ab.rsx",
             "{L1708:" + e82 + "ab}\r{36}",
             saved,
             oneLoaded},
            {"import, a byte order mark",
             one,
             oneValue,
             {},
             "import:\ufeffVilla.rsx",
             "{L1708:[U+FEFF]Villa}\r{L1701:U+FEFF}",
             saved,
             oneLoaded},
            // Each door takes a folder of 251 bytes ("<folder>.zip" 255) and no longer one.
            {"import, 82 euro signs and a letter",
             one,
             oneValue,
             {},
             "import:" + e82 + "a.rsx",
             {},
             saved,
             {"A.spt\\A.rsx", e82 + "a.spt\\" + e82 + "a.rsx"}},
            {"import from a project, 82 euro signs and a letter",
             one,
             oneValue,
             {},
             "importprj:" + e82 + "a.rsx",
             {},
             saved,
             {"A.spt\\A.rsx", e82 + "a.spt\\" + e82 + "a.rsx"}},
            {"import from a project, 82 euro signs and two letters",
             one,
             oneValue,
             {},
             "importprj:" + e82 + "ab.rsx",
             "{L1708:" + e82 + "ab}\r{36}\r{L1710}\r" + e82 + "ab",
             saved,
             oneLoaded},
            {"listed folder of 251 bytes",
             {"A.spt/A.rsx", e83 + "ab/B.rsx"},
             {"A.spt\\A.rsx", e83 + "ab\\B.rsx"},
             {},
             {},
             {},
             saved,
             {"A.spt\\A.rsx", e83 + "ab\\B.rsx"}},
            {"bare entry, a folder of its own of 251 bytes",
             {"A.spt/A.rsx", e82 + "a.rsx"},
             {"A.spt\\A.rsx", e82 + "a.rsx"},
             {},
             {},
             {},
             saved,
             {"A.spt\\A.rsx", e82 + "a.spt\\" + e82 + "a.rsx"}},
            {"bare entry, a folder of its own of 252 bytes",
             {"A.spt/A.rsx", e82 + "ab.rsx"},
             {"A.spt\\A.rsx", e82 + "ab.rsx"},
             "{9}\r{53}\r" + e82 + "ab.rsx - ({24} {36})\r",
             {},
             {},
             {},
             {}},
            // The import stops at a refusal and names the checked scenarios it did not import.
            {"import from a project, the second of three refused",
             one,
             oneValue,
             {},
             "importprj:A1.rsx|a:b.rsx|C1.rsx",
             "{L1708:a:b}\r{L1706:\":\"}\r{L1710}\ra:b\rC1",
             saved,
             {"A.spt\\A.rsx", "A1.spt\\A1.rsx"}},
            // Names that this system cannot give a file (more than 255 bytes), which the archive's
            // home system can: what they name is left out, the rest opens.
            {"listed folder of 252 bytes",
             {"A.spt/A.rsx", "L/B.rsx"},
             {"A.spt\\A.rsx", e126 + "\\B.rsx"},
             e126 + "\\B.rsx - ({36} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"L", e126}}},
            // Too long to be read back whole: named whole, with the rule's reason.
            {"listed folder of 253 characters",
             {"A.spt/A.rsx", "L/B.rsx"},
             {"A.spt\\A.rsx", a253 + "\\B.rsx"},
             a253 + "\\B.rsx - ({36} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"L", a253}}},
            {"listed file of 130 two-byte letters",
             {"A.spt/A.rsx", "B.spt/B.rsx"},
             {"A.spt\\A.rsx", "B.spt\\" + e130 + ".rsx"},
             "B.spt\\" + e130 + ".rsx - ({36} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"B.spt/B.rsx", e130 + ".rsx"}}},
            // The colon is the rule's first reason; the unpacking could not make the folder either
            // ("<folder>.zip" is 258 bytes).
            {"listed folder with a colon, 254 bytes",
             {"A.spt/A.rsx", "L/B.rsx"},
             {"A.spt\\A.rsx", "a:" + e84 + "\\B.rsx"},
             "a:" + e84 + "\\B.rsx - ({L1706:\":\"} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"L", "a:" + e84}}},
            {"file with a line separator, too long, beside a scenario",
             {"A.spt/A.rsx", "A.spt/x.txt"},
             oneValue,
             "{L1711:[U+2028]" + e130 + ".txt|A.spt}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"A.spt/x.txt", "\u2028" + e130 + ".txt"}}},
            {"file of 130 two-byte letters beside a scenario",
             {"A.spt/A.rsx", "A.spt/x.txt", "A.spt/y.txt"},
             oneValue,
             "{L1711:" + e130 + ".txt|A.spt}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"A.spt/x.txt", e130 + ".txt"}}},
            {"bare entry of 130 two-byte letters",
             {"A.spt/A.rsx", "X.rsx"},
             {"A.spt\\A.rsx", e130 + ".rsx"},
             "{9}\r{53}\r" + e130 + ".rsx - ({24} {36})\r",
             {},
             {},
             {},
             {},
             {{"X.rsx", e130 + ".rsx"}}},
            // The description of the archive "p.rsj" is "p.prj": a folder of that name would unpack
            // onto it, and in another letter case the next save would fail on it.
            {"folder named like the description, other case",
             {"A.spt/A.rsx", "P.PRJ/B.rsx"},
             {"A.spt\\A.rsx", "P.PRJ\\B.rsx"},
             "P.PRJ\\B.rsx - ({L1707:P.PRJ} {L1703})\r",
             {},
             {},
             "p.rsj",
             oneLoaded},
            {"folder named like the description",
             {"A.spt/A.rsx", "Q/B.rsx"},
             {"A.spt\\A.rsx", "p.prj\\B.rsx"},
             "p.prj\\B.rsx - ({L1707:p.prj} {L1703})\r",
             {},
             {},
             "p.rsj",
             oneLoaded,
             {{"Q", "p.prj"}}},
            {"folder named like a description with a soft hyphen",
             {"A.spt/A.rsx", "Q/B.rsx"},
             {"A.spt\\A.rsx", "p\u00ad.prj\\B.rsx"},
             "p[U+00AD].prj\\B.rsx - ({L1707:p[U+00AD].prj} {L1703})\r",
             {},
             {},
             "p\u00ad.rsj",
             oneLoaded,
             {{"Q", "p\u00ad.prj"}},
             "p\u00ad.rsj",
             "p\u00ad.prj"},
            // A description of another name: the folder named like the one the save writes leaves
            // the work folder, and the save goes through.
            {"folder named like the description the save writes",
             {"A.spt/A.rsx", "proj.prj/B.rsx"},
             {"A.spt\\A.rsx", "proj.prj\\B.rsx"},
             "proj.prj\\B.rsx - ({L1707:proj.prj} {L1703})\r",
             {},
             {},
             "proj.rsj",
             oneLoaded,
             {},
             "proj.rsj",
             "PROJ.PRJ"},
            {"folder listed by none, named like the description of a save as",
             {"A.spt/A.rsx", "saved.prj/B.rsx", "saved.prj/x.txt"},
             oneValue,
             "{L1714:saved.prj}\r",
             {},
             {},
             saved,
             oneLoaded},
            // Gone from the work folder, it no longer takes the name of an imported scenario's folder.
            {"folder listed by none, then an import of its name",
             {"A.spt/A.rsx", "X.spt/old.rsx"},
             oneValue,
             "{L1714:X.spt}\r",
             "import:X.rsx",
             {},
             saved,
             {"A.spt\\A.rsx", "X.spt\\X.rsx"}},
            {"listed folder of 249 characters, entry of 255",
             {"A.spt/A.rsx", f249 + "/B.rsx"},
             {"A.spt\\A.rsx", f249 + "\\B.rsx"},
             f249 + "\\B.rsx - ({36} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded},
            // The later of two inner zips whose names differ in letter case is the one unpacked.
            {"listed folder replaced by another of the same name",
             {"A.spt/A.rsx", "B.spt/B.rsx", "C.spt/x.rsx"},
             {"A.spt\\A.rsx", "B.spt\\B.rsx"},
             "B.spt\\B.rsx - ({L1716} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"C.spt", "b.spt"}}},
            {"listed folder replaced by one spelt the same",
             {"A.spt/A.rsx", "B.spt/B.rsx", "C.spt/x.rsx"},
             {"A.spt\\A.rsx", "B.spt\\B.rsx"},
             "B.spt\\B.rsx - ({L1754} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"C.spt", "B.spt"}}},
            {"folder replaced by a listed one of the same name",
             {"A.spt/A.rsx", "B.spt/x.rsx", "C.spt/B.rsx"},
             {"A.spt\\A.rsx", "b.spt\\B.rsx"},
             "{L1713:B.spt}\r",
             {},
             {},
             saved,
             {"A.spt\\A.rsx", "b.spt\\B.rsx"},
             {{"C.spt", "b.spt"}}},
            {"file refused by the rule beside a loaded scenario",
             {"A.spt/A.rsx", "A.spt/a:b.rsx"},
             {"A.spt\\A.rsx", "A.spt\\a:b.rsx"},
             "A.spt\\a:b.rsx - ({L1706:\":\"} {L1712})\r",
             {},
             {},
             saved,
             oneLoaded},
            // The work folder is cleared before an open: an archive in it is refused untouched.
            {"archive in the work folder",
             one,
             oneValue,
             "{9}\r{L1750:{home}/Velmar20/temp/p.rsj|{home}/Velmar20/temp}",
             {},
             {},
             {},
             {},
             {},
             "Velmar20/temp/p.rsj"},
            {"archive in a folder of the work folder",
             one,
             oneValue,
             "{9}\r{L1750:{home}/Velmar20/temp/sub/p.rsj|{home}/Velmar20/temp}",
             {},
             {},
             {},
             {},
             {},
             "Velmar20/temp/sub/p.rsj"},
            {"archive two folders down the work folder",
             one,
             oneValue,
             "{9}\r{L1750:{home}/Velmar20/temp/sub/deep/p.rsj|{home}/Velmar20/temp}",
             {},
             {},
             {},
             {},
             {},
             "Velmar20/temp/sub/deep/p.rsj"},
            // Everything the open removes is named.
            {"file beside the description",
             {"A.spt/A.rsx", "readme.txt"},
             oneValue,
             "{L1752:readme.txt}\r",
             {},
             {},
             saved,
             oneLoaded},
            {"unlisted inner zip of 300 letters",
             {"A.spt/A.rsx", "L/x.rsx"},
             oneValue,
             "{L1755:" + QString(300, QLatin1Char('L')) + "|{36}}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"L", QString(300, QLatin1Char('L'))}}},
            {"listed folder without its file",
             {"A.spt/A.rsx", "B.spt/x.txt", "B.spt/y.rsx"},
             {"A.spt\\A.rsx", "B.spt\\B.rsx"},
             "{32}\rB.spt\\B.rsx\r{L1756:B.spt|\"x.txt\", \"y.rsx\"}\r",
             {},
             {},
             saved,
             oneLoaded},
            // A stray file of a listed folder's name gives way: the scenario loads.
            {"unlisted folder named like the description",
             {"A.spt/A.rsx", "Q/x.rsx"},
             oneValue,
             "{L1755:p.prj|{L1707:p.prj}}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"Q", "p.prj"}}},
            {"file named like a listed folder",
             {"A.spt/A.rsx", "X.spt/X.rsx", "Y.txt"},
             {"A.spt\\A.rsx", "X.spt\\X.rsx"},
             "{L1752:X.spt}\r",
             {},
             {},
             saved,
             {"A.spt\\A.rsx", "X.spt\\X.rsx"},
             {{"Y.txt", "X.spt"}}},
            {"inner zip written twice",
             {"A.spt/A.rsx", "A.spt/keep.txt", "C.spt/A.rsx"},
             oneValue,
             "{L1753:A.spt}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"C.spt", "A.spt"}}},
            // Written without the UTF-8 flag, the byte 0x01 is the description's U+0001: the rule
            // refuses the name, once.
            {"unflagged control character in a listed folder",
             {"A.spt/A.rsx", "C.spt/C.rsx"},
             {"A.spt\\A.rsx", "Cuisine\u0001soir.spt\\C.rsx"},
             "Cuisine[U+0001]soir.spt\\C.rsx - ({L1706:U+0001} {L1703})\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"C.spt", "Cuisine\u0001soir.spt"}}},
            {"control characters in an unlisted and a replaced folder",
             {"A.spt/A.rsx", "B.spt/x.rsx", "C.spt/y.rsx"},
             oneValue,
             "{L1713:q[U+0002].spt}\r{L1714:Q[U+0002].spt}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"B.spt", "q\u0002.spt"}, {"C.spt", "Q\u0002.spt"}}},
            // Control characters in the names of other files of a scenario's folder, written
            // without the UTF-8 flag: the open loads them without a word, and the save keeps them.
            {"unflagged control characters in files beside a scenario",
             {"A.spt/A.rsx", "A.spt/x.txt", "A.spt/y.txt", "A.spt/z.txt"},
             oneValue,
             {},
             {},
             {},
             saved,
             oneLoaded,
             {{"A.spt/x.txt", "in\u0001ner.txt"}, {"A.spt/y.txt", "in\u0007ner.txt"},
              {"A.spt/z.txt", "in\u001bner.txt"}}},
            {"file of 300 letters beside the description",
             {"A.spt/A.rsx", "x.txt"},
             oneValue,
             "{L1757:" + QString(300, QLatin1Char('L')) + "|{36}}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"x.txt", QString(300, QLatin1Char('L'))}}},
            // Read as the archive wrote it: another folder than "A.spt".
            {"inner zip whose name begins with U+FEFF",
             {"A.spt/A.rsx", "B.spt/x.rsx"},
             oneValue,
             "{L1714:[U+FEFF]A.spt}\r",
             {},
             {},
             saved,
             oneLoaded,
             {{"B.spt", QChar(0xFEFF) + QStringLiteral("A.spt")}}},
        };
        // Each road becomes one data row named by its description.
        for (const Road &r : roads)
            QTest::newRow(r.name) << r.layout << r.values << r.openShown << r.action << r.actionShown
                                  << r.saveAs << r.scenarios << r.renames << r.archiveName
                                  << r.descriptionName;
    }
    void archiveRoads()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, values);
        QFETCH(QString, openShown);
        QFETCH(QString, action);
        QFETCH(QString, actionShown);
        QFETCH(QString, saveAs);
        QFETCH(QStringList, scenarios);
        QFETCH(Renames, renames);
        QFETCH(QString, archiveName);
        QFETCH(QString, descriptionName);
        WindowFixture f;
        f.newProject();
        const QString src = f.home().file(QStringLiteral("src"));
        for (const QString &name : layout) {
            const QString path = src + QLatin1Char('/') + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // Each file tells which one it is.
            QVERIFY(TestSupport::writeFile(path, name.endsWith(QLatin1String(".txt"))
                                                     ? name.toUtf8() + QByteArray("\x00\xff\r\n", 4)
                                                     : Fixture::scenarioText(name.toHtmlEscaped())));
        }
        QStringList lines{QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                          QStringLiteral("[file]")};
        for (int i = 0; i < values.size(); ++i)
            lines << QStringLiteral("file%1=%2").arg(i + 1).arg(values[i]);
        Fixture::writeDescription(src + QLatin1Char('/') + descriptionName, lines);
        const QString rsj = f.home().file(archiveName);
        QVERIFY(QDir().mkpath(QFileInfo(rsj).path()));
        // Renamed entries get names no file here can have.
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword(), renames));
        // Kept to check that a refused open leaves the archive's bytes as they were.
        const QByteArray archive = TestSupport::readFile(rsj);
        auto choose = [](const QString &path) {
            EditorFileDialog::setHandler(
                [path](QWidget *, const EditorFileDialog::Request &) { return path; });
        };
        auto shownAfter = [&f](const QString &band, const QString &tool) {
            MsgBox::clearShown();
            f.window().ActiveBar21_ToolClick(band, tool);
            return shownTexts();
        };
        const QString nothing;
        auto expected = [&f](QString text) {
            // "{home}" is replaced before the messages are filled in.
            return withMessages(text.replace(QStringLiteral("{home}"), f.home().path()));
        };

        choose(rsj);
        const QString openedShown = shownAfter(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        QCOMPARE(openedShown, expected(openShown));
        if (saveAs.isEmpty()) { // the open refused the archive, which stays as it was
            QCOMPARE(scenarioPaths(), scenarios);
            QCOMPARE(TestSupport::readFile(rsj), archive);
            return;
        }
        // Every file of the archive's project is in a loaded scenario's folder now, as it was, or
        // its folder is named in the open's message. (Those given a name no file here can have
        // are left out.)
        const QList<QByteArray> opened = keptFolderFiles().values();
        for (const QString &name : layout) {
            // A file under a renamed entry, or the entry itself, cannot be found by its bytes.
            const bool renamed = std::any_of(renames.keyBegin(), renames.keyEnd(), [&name](const QString &k) {
                return name == k || name.startsWith(k + QLatin1Char('/'));
            });
            // A file at the top is named itself, one in a folder by its folder.
            const QString folder = name.section(QLatin1Char('/'), 0, 0);
            // The folder may appear as written or in the shown form that names control characters
            // by code.
            const bool named = openedShown.contains(folder) || openedShown.contains(ShownText::name(folder));
            QVERIFY2(renamed || named ||
                         opened.contains(TestSupport::readFile(src + QLatin1Char('/') + name)),
                     qPrintable(name));
        }
        // What the open did not load has left the work folder: nothing there can stand in the way
        // of a save or an import.
        {
            QSet<QString> loaded;
            for (const auto &s : *g().collezione->scenari())
                loaded.insert(QFileInfo(s->FullPath).absoluteDir().canonicalPath());
            const QDir work(EditorPaths::workFolder());
            for (const QFileInfo &fi : work.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
                QVERIFY2(loaded.contains(fi.canonicalFilePath()), qPrintable(fi.fileName()));
            for (const QString &file : work.entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(file == descriptionName || file == QLatin1String("info.xml"), qPrintable(file));
        }

        if (action.startsWith(QLatin1String("import:"))) {
            const QString outside = f.home().file(QStringLiteral("in"));
            QVERIFY(QDir().mkpath(outside));
            // mid(7) drops "import:".
            const QString file = outside + QLatin1Char('/') + action.mid(7);
            QVERIFY(TestSupport::writeFile(file, Fixture::scenarioText(QStringLiteral("imported"))));
            choose(file);
            QCOMPARE(shownAfter(QStringLiteral("popupscripts"), QStringLiteral("importscript")),
                     expected(actionShown));
            QVERIFY(QFileInfo(file).isFile());
        } else if (action.startsWith(QLatin1String("importprj:"))) {
            // Another project, made with Info-ZIP, whose scenarios ("|" between their file
            // names) are all checked and imported from it.
            const QString other = f.home().file(QStringLiteral("other"));
            QStringList description{QStringLiteral("[generale]"), QStringLiteral("nome=O"),
                                    QStringLiteral("[file]")};
            // mid(10) drops "importprj:"; each name gets its own folder P1.spt, P2.spt and so on.
            const QStringList names = action.mid(10).split(QLatin1Char('|'));
            for (int i = 0; i < names.size(); ++i) {
                const QString folder = QStringLiteral("P%1.spt").arg(i + 1);
                QVERIFY(QDir().mkpath(other + QLatin1Char('/') + folder));
                QVERIFY(TestSupport::writeFile(other + QLatin1Char('/') + folder + QLatin1Char('/') + names[i],
                                               Fixture::scenarioText(QStringLiteral("imported"))));
                description << QStringLiteral("file%1=%2\\%3").arg(i + 1).arg(folder, names[i]);
            }
            Fixture::writeDescription(other + QStringLiteral("/o.prj"), description);
            const QString otherArchive = f.home().file(QStringLiteral("other.rsj"));
            QVERIFY(Fixture::infoZipProject(other, otherArchive, EditorSecrets::projectPassword()));
            choose(otherArchive);
            WindowFixture::whenModal<frmImportPrj>([](frmImportPrj *d) {
                d->selectAll();
                d->cmdOK->pressByKey();
            });
            QCOMPARE(shownAfter(QStringLiteral("popmnufile"), QStringLiteral("mnuimportprj")),
                     expected(actionShown));
        } else if (action.startsWith(QLatin1String("new:"))) {
            // mid(4) drops "new:".
            WindowFixture::answerNameDialog(action.mid(4));
            QCOMPARE(shownAfter(QStringLiteral("popupscripts"), QStringLiteral("mnunew")),
                     expected(actionShown));
        }
        QCOMPARE(scenarioPaths(), scenarios);
        // A folder left out stays in the work folder until the project is closed, and no save
        // keeps it.
        const QMap<QString, QByteArray> before = keptFolderFiles();

        const QString target = f.home().file(saveAs);
        choose(target);
        QCOMPARE(shownAfter(QStringLiteral("popmnufile"), QStringLiteral("mnusaveas")), nothing);
        // Cleared so the new-project command below asks no save question.
        g().projectModified = false;
        QCOMPARE(shownAfter(QStringLiteral("popmnufile"), QStringLiteral("mnunewprj")), nothing);
        // The new project empties the work folder completely.
        QVERIFY(QDir(EditorPaths::workFolder()).isEmpty());
        g().projectModified = false; // the new project is left without a question
        choose(target);
        QCOMPARE(shownAfter(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj")), nothing);
        QCOMPARE(scenarioPaths(), scenarios);
        const QMap<QString, QByteArray> after = scenarioFolderFiles();
        // The reopened archive gives the same files with the same bytes.
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Every road that opens, imports or saves an archive refuses one inside the work folder
    // before anything is cleared: named with the reason, the file and the open project as they
    // were.
    void roadsRefuseFilesInsideWorkFolder_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("shown"); // "{k}" message k, "{where}" the file, "{work}" the work folder
        // The file named through a link outside that leads to a folder beside it, and "..": the
        // place the system reaches is what counts.
        QTest::addColumn<bool>("throughALink");
        // Label 1750 gets the file as given and the work folder.
        const QString refusal = QStringLiteral("{L1750:{where}|{work}}");
        // Each road runs with the plain path and through a link.
        for (const bool link : {false, true}) {
            const QByteArray how = link ? ", through a link and .." : "";
            QTest::newRow("recent project" + how) << "recent" << "{9}\r" + refusal << link;
            QTest::newRow("import from a project" + how) << "import" << "{9}\r" + refusal << link;
            QTest::newRow("start with a file to open" + how) << "start" << "{9}\r" + refusal << link;
            QTest::newRow("start with the host's file" + how) << "start embedded" << "{9}\r" + refusal << link;
            QTest::newRow("save as" + how) << "save as" << "{20}\r" + refusal << link;
            QTest::newRow("save" + how) << "save" << "{20}\r" + refusal << link;
            QTest::newRow("open" + how) << "open" << "{9}\r" + refusal << link;
        }
    }
    void roadsRefuseFilesInsideWorkFolder()
    {
        QFETCH(QString, road);
        QFETCH(QString, shown);
        QFETCH(bool, throughALink);
        WindowFixture f;
        f.newProject();
        QVERIFY(f.newScenario(QStringLiteral("A")) != 0);
        g().collezione->Nome = QStringLiteral("Casa");
        g().projectModified = false;
        const QString work = EditorPaths::workFolder();
        // An archive in a folder of the work folder.
        const QString file = work + QStringLiteral("/sub/p.rsj");
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(TestSupport::writeFile(file, "the user's archive"));
        QString inside = file;
        if (throughALink) {
            QVERIFY(QDir().mkpath(work + QStringLiteral("/sub/beside")));
            // "lnk" leads to "sub/beside"; following it, "lnk/../p.rsj" is "sub/p.rsj", the
            // archive itself, though the text points into the home.
            QVERIFY(QFile::link(work + QStringLiteral("/sub/beside"), f.home().file(QStringLiteral("lnk"))));
            inside = f.home().file(QStringLiteral("lnk/../p.rsj"));
        }
        const QMap<QString, QByteArray> before = scenarioFolderFiles();
        EditorFileDialog::setHandler([inside](QWidget *, const EditorFileDialog::Request &) { return inside; });
        MsgBox::clearShown();
        if (road == QLatin1String("recent")) {
            // Slot 0 of the recent files is what the tool "mnufilecfg1" opens.
            g().recentFiles[0] = inside;
            f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnufilecfg1"));
        } else if (road == QLatin1String("import")) {
            f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuimportprj"));
        } else if (road.startsWith(QLatin1String("start"))) {
            if (road.endsWith(QLatin1String("embedded")))
                g().parentExeName = QStringLiteral("HARVEK");
            g().fileToOpen = inside;
            f.window().AutoStart();
        } else if (road == QLatin1String("save as")) {
            f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnusaveas"));
        } else if (road == QLatin1String("open")) {
            f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        } else {
            // The save road writes to projectFile without a dialog.
            g().projectFile = inside;
            f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnusaveprj"));
        }
        // The placeholders take the path as given, not as resolved.
        shown.replace(QStringLiteral("{where}"), inside).replace(QStringLiteral("{work}"), work);
        // Only the first box is compared.
        QCOMPARE(shownTexts().section(QStringLiteral("\n--\n"), 0, 0), withMessages(shown));
        QCOMPARE(TestSupport::readFile(file), QByteArray("the user's archive"));
        // Nothing of the work folder was cleared.
        const QMap<QString, QByteArray> after = scenarioFolderFiles();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // A work folder that is itself a link to another folder: the open refuses with the reason
    // and removes nothing there, on the window's road and the job's.
    void workFolderThatIsALinkIsNotOpened()
    {
        WindowFixture f;
        f.newProject();
        const QString elsewhere = f.home().file(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/deep")));
        QVERIFY(TestSupport::writeFile(elsewhere + QStringLiteral("/keep.rsj"), "keep"));
        QVERIFY(TestSupport::writeFile(elsewhere + QStringLiteral("/deep/keep.rsx"), "keep too"));
        const QString work = EditorPaths::workFolder();
        // The work folder is replaced by a link to another folder holding files that must survive.
        QVERIFY(QDir(work).removeRecursively());
        QVERIFY(QFile::link(elsewhere, work));
        const QString src = f.home().file(QStringLiteral("src"));
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("a"), true);
        Fixture::writeDescription(src + QStringLiteral("/p.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=A.spt\\A.rsx")});
        const QString rsj = f.home().file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword()));
        const QByteArray archive = TestSupport::readFile(rsj);
        EditorFileDialog::setHandler([rsj](QWidget *, const EditorFileDialog::Request &) { return rsj; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        // Message 9, then label 1751 with the work folder.
        QCOMPARE(shownTexts().section(QStringLiteral("\n--\n"), 0, 0),
                 Labels::message(9) + QLatin1Char('\r') + Labels::GetLabel(1751).arg(work));
        // The job's road refuses too: it returns 2 here, and 0 in the next test where the open
        // succeeds.
        QCOMPARE(HostJobs::doInfoXml(rsj), 2);
        QCOMPARE(TestSupport::readFile(rsj), archive);
        QCOMPARE(TestSupport::folderEntries(elsewhere), (QStringList{"deep", "keep.rsj"}));
        QCOMPARE(TestSupport::readFile(elsewhere + QStringLiteral("/deep/keep.rsx")), QByteArray("keep too"));
        // The link itself stays a link.
        QVERIFY(QFileInfo(work).isSymLink());
    }

    // The data folder reached through a link higher up: the open resolves it, loads the
    // scenarios and keeps their folders.
    void dataFolderThroughALinkKeepsLoadedScenarios()
    {
        WindowFixture f;
        f.newProject();
        const QByteArray home = qgetenv("ZEKV510_HOME");
        // The guard puts back the old home setting on every way out of the test, also after a
        // failed check.
        const auto restoreHome = qScopeGuard([&home] { qputenv("ZEKV510_HOME", home); });
        QVERIFY(QFile::link(f.home().path(), f.home().file(QStringLiteral("via"))));
        // The home now lies behind a link, so the data folder's path holds it.
        qputenv("ZEKV510_HOME", f.home().file(QStringLiteral("via")).toLocal8Bit());
        const QString src = f.home().file(QStringLiteral("src"));
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("a"), true);
        Fixture::addScenario(src, QStringLiteral("B"), QStringLiteral("b"), false);
        Fixture::writeDescription(src + QStringLiteral("/p.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"), QStringLiteral("[file]"),
                                   QStringLiteral("file1=A.spt\\A.rsx"), QStringLiteral("file2=B.spt\\B.rsx")});
        const QString rsj = f.home().file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(src, rsj, EditorSecrets::projectPassword()));
        EditorFileDialog::setHandler([rsj](QWidget *, const EditorFileDialog::Request &) { return rsj; });
        MsgBox::clearShown();
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnuapriprj"));
        QCOMPARE(shownTexts(), QString());
        QCOMPARE(scenarioPaths(), (QStringList{"A.spt\\A.rsx", "B.spt\\B.rsx"}));
        // Each loaded scenario's file exists where its full path says.
        for (const auto &s : *g().collezione->scenari())
            QVERIFY2(QFileInfo(s->FullPath).isFile(), qPrintable(s->FullPath));
        QCOMPARE(HostJobs::doInfoXml(rsj), 0);
    }

    void embeddedExitSavesHostArchive()
    {
        WindowFixture f;
        g().parentExeName = QStringLiteral("HARVEK");
        g().projectName = QStringLiteral("Villa");
        const QString host = f.home().file(QStringLiteral("host/harvekscript.rsj"));
        QDir().mkpath(QFileInfo(host).path());
        // Only the host's folder is made; the archive file does not exist yet.
        g().fileToOpen = host;
        f.window().AutoStart();
        f.window().show();
        WindowFixture::answerNameDialog(QStringLiteral("LUCI"));
        f.window().actbAction_ToolClick(QStringLiteral("new"));
        QVERIFY(g().projectModified);
        // The project needs a name before it can be saved.
        f.window().nodeClick(QStringLiteral("COLLEZIONE"));
        f.window().PRP1->editItem(f.window().PRP1->item(QStringLiteral("COLLEZIONE$NOME")).get(),
                                  QStringLiteral("Villa"));
        const QString question = Labels::GetLabel(1651);
        const QString notCompiled = Labels::message(95);
        MsgBox::clearShown();
        // Two answers queued in the order the boxes come.
        MsgBox::queueAnswer(MsgBox::Answer::Yes); // label 1651: save into the host's archive
        MsgBox::queueAnswer(MsgBox::Answer::Yes); // message 95: leave with uncompiled scenarios
        f.window().exitCommand();
        QCOMPARE(MsgBox::shown().at(0).text, question);
        QCOMPARE(MsgBox::shown().at(1).text, notCompiled);
        QVERIFY(!f.window().isVisible());
        const QString listing = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), host});
        // The host's archive was written and holds the new scenario's inner zip.
        QVERIFY2(listing.contains(QLatin1String("LUCI.spt.zip")), qPrintable(listing));
    }
};

// Creates the application object the window and its dialogs need, then runs every test function
// and data row.
QTEST_MAIN(TstProjectCommands)
#include "tst_projectcommands.moc"
