// The scenario window's commands: the menu tools, opening files and projects, the description,
// the compile command, the repeat and restart boxes, and the caption drag.
#include "CompileRecorder.h"
#include "WindowFixture.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace {
using A = MsgBox::Answer;

// Answers the next description dialog: OK with the text, or Cancel when `ok` is false.
void answerDescription(const QString &text, bool ok)
{
    QTimer::singleShot(0, [text, ok] {
        auto *d = qobject_cast<frmNewName *>(QApplication::activeModalWidget());
        if (!d)
            qFatal("no description dialog");
        d->txtNome->setText(text);
        (ok ? d->cmdOK : d->cmdAnnulla)->pressByKey();
    });
}

// Works the next description dialog with the user's keys at the end of its text (Backspace that
// many times, then the typed letters), records what the box showed and held, then closes it with
// the key `close` (Enter: OK, Escape: Cancel).
void keysInDescription(int backspaces, const QString &typed, Qt::Key close, QString *shown, QString *held)
{
    QTimer::singleShot(0, [=] {
        auto *d = qobject_cast<frmNewName *>(QApplication::activeModalWidget());
        if (!d)
            qFatal("no description dialog");
        *shown = d->txtNome->text();
        d->txtNome->setFocus();
        d->txtNome->end(false);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(d->txtNome, Qt::Key_Backspace);
        QTest::keyClicks(d->txtNome, typed);
        *held = d->txtNome->text();
        QTest::keyClick(d->txtNome, close);
        // A key the dialog did not take leaves it open: close it so that the test goes on.
        if (d->isVisible())
            d->cmdAnnulla->pressByKey();
    });
}

// What the window shows of each area, one line per area: the row IDs its captions hold.
QStringList shownIds(const frmMain &w)
{
    QStringList out;
    for (const ImageArray *captions :
         {&w.lblTrigger, &w.lblTriggerSTOP, &w.lblCondOK, &w.lblCondKO, &w.lblStepACT, &w.lblStepACTElse}) {
        QStringList ids;
        for (const FormControl *c : *captions) {
            if (!c->Tag.isEmpty())
                ids << c->Tag;
        }
        out << ids.join(QLatin1Char(','));
    }
    return out;
}

// What the tables hold for the same areas, in the areas' order (each holds fewer rows than its
// area has slots).
QStringList tableIds()
{
    QStringList out;
    for (const char *t : {"TMP_TRIGGER", "TMP_TRIGGERSTOP", "TMP_COND_OK", "TMP_COND_KO", "TMP_STEP_ACT",
                          "TMP_STEP_ACT_ELSE"})
        out << rowsOf(QStringLiteral("SELECT ID FROM %1 ORDER BY ORDINE").arg(QLatin1String(t)))
                   .join(QLatin1Char(','));
    return out;
}

} // namespace

class TestScenarioCommands : public QObject
{
    Q_OBJECT
private slots:
    void descriptionMarksModified();
    void descriptionCancelled();
    void storedDescriptionKept_data();
    void storedDescriptionKept();
    void newAfterCancelledSaveDialog();
    void newAfterNo();
    void openAsksFirst();
    void loadFileNames_data();
    void loadFileNames();
    void openPrj_data();
    void openPrj();
    void viewProject();
    void autoStart_data();
    void autoStart();
    void compileCommand();
    void idleTools();
    void menuHoldsTheTools();
    void repeatRestartCleared();
    void failedFinalCommitShowsTheTables();
    void captionDrag();
};

void TestScenarioCommands::descriptionMarksModified()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Desc"), QStringLiteral("old text"));
    QVERIFY(!g().scenarioModified);
    answerDescription(QStringLiteral("New Text"), true);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunomescript"));
    QCOMPARE(f.w->lblDescriScript->text(), QStringLiteral("New Text"));
    QVERIFY(g().scenarioModified);
    // Closing asks; Yes writes the new description into the file.
    MsgBox::queueAnswer(A::Yes);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(WindowFixture::saveQuestions(), 1);
    QVERIFY(TestSupport::readFile(rsx).contains("<descrizione>New Text</descrizione>"));
    QCOMPARE(rec.runs.size(), 1);
    // The read-back before the compile gives the description in lower case.
    QCOMPARE(rec.runs[0].description, QStringLiteral("new text"));
}

void TestScenarioCommands::descriptionCancelled()
{
    WindowFixture f;
    f.writeScenario(QStringLiteral("Same"), QStringLiteral("same"));
    answerDescription(QStringLiteral("other"), false);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunomescript"));
    QCOMPARE(f.w->lblDescriScript->text(), QStringLiteral("same"));
    QVERIFY(!g().scenarioModified);
    // OK without a change is no change either.
    answerDescription(QStringLiteral("same"), true);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunomescript"));
    QVERIFY(!g().scenarioModified);
}

// A stored description longer than what may be typed (another tool wrote it) comes back whole
// on an untouched OK, the scenario unchanged; the user can shorten it, never lengthen it, and
// typing adds letters only up to the limit.
void TestScenarioCommands::storedDescriptionKept_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("escape"); // closed with Escape instead of Enter: nothing changes
    const QString long69 = QStringLiteral("luci di cucina, salotto e terrazzo accese al tramonto, spente a notte");
    QVERIFY(long69.size() == 69);
    const QString typed60 = QString(60, QLatin1Char('k'));
    QTest::newRow("69 characters, untouched") << long69 << 0 << "" << long69 << false;
    QTest::newRow("69 characters, a letter typed") << long69 << 0 << "x" << long69 << false;
    QTest::newRow("69 characters, shortened, then typed") << long69 << 3 << "xyz" << long69.left(66) << false;
    QTest::newRow("69 characters, shortened to 58, then typed up to 60")
        << long69 << 11 << "xyz" << long69.left(58) + QStringLiteral("xy") << false;
    QTest::newRow("short, typed beyond 60")
        << "sera" << 0 << typed60 << QStringLiteral("sera") + typed60.left(56) << false;
    QTest::newRow("69 characters, shortened, then Escape") << long69 << 5 << "" << long69.left(64) << true;
}

void TestScenarioCommands::storedDescriptionKept()
{
    QFETCH(QString, stored);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, escape);
    WindowFixture f;
    const QString rsx = f.writeScenario(QStringLiteral("Long"), stored);
    QCOMPARE(f.w->lblDescriScript->text(), stored);
    QVERIFY(!g().scenarioModified);
    QString shown, held;
    keysInDescription(backspaces, typed, escape ? Qt::Key_Escape : Qt::Key_Return, &shown, &held);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunomescript"));
    QCOMPARE(shown, stored);
    QCOMPARE(held, kept);
    const QString now = escape ? stored : kept;
    QCOMPARE(f.w->lblDescriScript->text(), now);
    QCOMPARE(g().scenarioModified, now != stored);
    // What the window holds is what the next save writes.
    MsgBox::queueAnswer(A::Yes);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(WindowFixture::saveQuestions(), now != stored ? 1 : 0);
    QVERIFY(TestSupport::readFile(rsx).contains("<descrizione>" + now.toLatin1() + "</descrizione>"));
}

void TestScenarioCommands::newAfterCancelledSaveDialog()
{
    WindowFixture f;
    f.w->NewFile();
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.w->PresetApp();
    MsgBox::queueAnswer(A::Yes);
    f.nextFile.clear();
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunew"));
    QCOMPARE(MsgBox::shown().back().buttons, MsgBox::Buttons::YesNo);
    // The cancelled save dialog ends the command: the action is still there.
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 1);
    QVERIFY(g().scenarioModified);
}

void TestScenarioCommands::newAfterNo()
{
    WindowFixture f;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.writeScenario(QStringLiteral("Gone"), QStringLiteral("gone"));
    g().scenarioModified = true;
    MsgBox::queueAnswer(A::No);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnunew"));
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 0);
    QVERIFY(ScenarioDocument::instance().scenarioFile().isEmpty());
    QCOMPARE(f.w->lblDescriScript->text(), QString());
    QVERIFY(g().scenarioModified); // a new scenario counts as unsaved
}

void TestScenarioCommands::openAsksFirst()
{
    WindowFixture f;
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    const QString other = f.writeScenario(QStringLiteral("Other"), QStringLiteral("other"));
    f.w->NewFile();
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    // Yes, then the save dialog is cancelled: nothing is opened.
    f.nextFile.clear();
    MsgBox::queueAnswer(A::Yes);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnuapri"));
    QCOMPARE(f.fileRequests.size(), 1);
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 1);
    // No: the open dialog comes and the file is read.
    MsgBox::queueAnswer(A::No);
    f.nextFile = other;
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnuapri"));
    QCOMPARE(f.fileRequests.last(), QStringLiteral("open:") + Labels::message(5));
    QCOMPARE(ScenarioDocument::instance().scenarioFile(), other);
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), 1);
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 0);
    QCOMPARE(f.w->lblCaption->text(), Labels::message(96) + QStringLiteral(" Other"));
    QVERIFY(!g().scenarioModified);
}

void TestScenarioCommands::loadFileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("read");
    QTest::newRow("no extension") << "Night"
                                  << "Night.rsx";
    QTest::newRow("upper case") << "Night.RSX"
                                << "Night.RSX";
    QTest::newRow("mixed case") << "Night.RsX"
                                << "Night.RsX";
    QTest::newRow("other extension") << "Night.txt"
                                     << "Night.txt.rsx";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestScenarioCommands::loadFileNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, read);
    WindowFixture f;
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    const QString written = f.writeScenario(QStringLiteral("Written"), QStringLiteral("w"));
    if (!read.isEmpty())
        QVERIFY(QFile::copy(written, f.db.file(read)));
    f.w->NewFile();
    f.nextFile = chosen.isEmpty() ? QString() : f.db.file(chosen);
    f.w->LoadFile();
    QVERIFY(f.w->isEnabled());
    QCOMPARE(ScenarioDocument::instance().scenarioFile(), read.isEmpty() ? QString() : f.db.file(read));
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), read.isEmpty() ? 0 : 1);
}

void TestScenarioCommands::openPrj_data()
{
    QTest::addColumn<QString>("content"); // "" = no file
    QTest::addColumn<QString>("chosen");  // name given to the open dialog, "-" = the path argument
    QTest::addColumn<int>("result");
    QTest::newRow("project") << "[generale]\nkeyfile=RillaScript\n"
                             << "-" << -1;
    QTest::newRow("key in another case") << "[generale]\nkeyfile=RILLASCRIPT\n"
                                         << "-" << -1;
    QTest::newRow("other key") << "[generale]\nkeyfile=Other\n"
                               << "-" << 0;
    QTest::newRow("no key") << "[altro]\nkeyfile=RillaScript\n"
                            << "-" << 0;
    QTest::newRow("missing file") << ""
                                  << "-" << 0;
    QTest::newRow("chosen without extension") << "[generale]\nkeyfile=RillaScript\n"
                                              << "Prj" << -1;
    QTest::newRow("dialog cancelled") << ""
                                      << "" << 1;
}

void TestScenarioCommands::openPrj()
{
    QFETCH(QString, content);
    QFETCH(QString, chosen);
    QFETCH(int, result);
    WindowFixture f;
    const QString file = f.db.file(QStringLiteral("Prj.rsj"));
    if (!content.isEmpty())
        QVERIFY(TestSupport::writeFile(file, content.toUtf8()));
    QString path;
    if (chosen == QLatin1String("-"))
        path = file;
    else
        f.nextFile = chosen.isEmpty() ? QString() : f.db.file(chosen);
    const QString before = path;
    QCOMPARE(f.w->OpenPrj(path), result);
    if (result == -1)
        QCOMPARE(path, file);
    else
        QCOMPARE(path, before);
    if (chosen != QLatin1String("-"))
        QCOMPARE(f.fileRequests.value(0), QStringLiteral("open:") + Labels::message(30));
}

void TestScenarioCommands::viewProject()
{
    WindowFixture f;
    g().projectFile.clear();
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnuviewprj"));
    QVERIFY(MsgBox::shown().empty());
    g().projectFile = f.db.file(QStringLiteral("missing.rsj"));
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnuviewprj"));
    QCOMPARE(MsgBox::shown().size(), size_t(1));
    QCOMPARE(MsgBox::shown().back().text, Labels::message(31));
    QCOMPARE(MsgBox::shown().back().buttons, MsgBox::Buttons::YesNo);
    g().projectFile.clear();
}

void TestScenarioCommands::autoStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("missing") << "absent.rsx" << true << false;
    QTest::newRow("scenario") << "Start.rsx" << true << true;
    QTest::newRow("other extension") << "Start.txt" << false << false;
    QTest::newRow("not a project") << "Start.rsj" << false << false;
}

void TestScenarioCommands::autoStart()
{
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(bool, loaded);
    WindowFixture f;
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    const QString rsx = f.writeScenario(QStringLiteral("Start"), QStringLiteral("s"));
    if (name != QLatin1String("Start.rsx") && !name.startsWith(QLatin1String("absent")))
        QVERIFY(QFile::copy(rsx, f.db.file(name)));
    f.w->NewFile();
    g().fileToOpen = f.db.file(name);
    QCOMPARE(f.w->AutoStart(), result);
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), loaded ? 1 : 0);
    if (name.endsWith(QLatin1String(".rsj")))
        QCOMPARE(MsgBox::shown().back().text, Labels::message(31));
    g().fileToOpen.clear();
    g().projectFile.clear();
}

void TestScenarioCommands::compileCommand()
{
    WindowFixture f;
    CompileRecorder rec;
    // A scenario without a file has nothing to compile.
    f.w->NewFile();
    MsgBox::queueAnswer(A::No);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnucompila"));
    QVERIFY(rec.runs.isEmpty());

    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Comp"), QStringLiteral("comp"));
    const QByteArray saved = TestSupport::readFile(rsx);
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    g().scenarioModified = true;
    // No: the file as last saved is compiled, with its summary; the tables stay as they are.
    MsgBox::queueAnswer(A::No);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnucompila"));
    QCOMPARE(rec.runs.size(), 1);
    QCOMPARE(rec.runs[0].file, rsx);
    QVERIFY(!rec.runs[0].silent);
    QCOMPARE(rec.runs[0].fileBytes, saved);
    QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 2);
    // Yes: saved first, then compiled.
    MsgBox::queueAnswer(A::Yes);
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnucompila"));
    QCOMPARE(rec.runs.size(), 2);
    QVERIFY(rec.runs[1].fileBytes != saved);
    QVERIFY(!g().scenarioModified);
}

void TestScenarioCommands::idleTools()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.writeScenario(QStringLiteral("Idle"), QStringLiteral("idle"));
    g().scenarioModified = true;
    const QByteArray tables = f.db.dumpTables();
    for (const char *tool : {"mnucomprun", "mnudownload", "mnuupload", "mnufile", "mnutools", "mnulanguage",
                             "sep1", "", "MNUNEW", "unknown"})
        f.w->ActiveBar21_ToolClick(QLatin1String(tool));
    QVERIFY(MsgBox::shown().empty());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(f.fileRequests.isEmpty());
    QCOMPARE(f.db.dumpTables(), tables);
    QVERIFY(g().scenarioModified);
}

void TestScenarioCommands::menuHoldsTheTools()
{
    WindowFixture f;
    QStringList titles;
    for (QAction *a : f.w->ActiveBar21->actions())
        titles << a->text();
    QCOMPARE(titles.size(), 4);
    QVERIFY(!titles.contains(QStringLiteral("19"))); // localised
    auto *file = f.w->ActiveBar21->findChild<QMenu *>(QStringLiteral("popmnufile"));
    QVERIFY(file);
    QStringList names;
    for (QAction *a : file->actions()) {
        if (!a->isSeparator())
            names << a->objectName();
    }
    QCOMPARE(names, (QStringList{"mnunew", "mnunewprj", "mnuapri", "mnuapriprj", "mnusave", "mnusaveas",
                                 "mnuesci"}));
    // Choosing a tool runs its command.
    f.nextFile.clear();
    file->actions().at(0)->trigger(); // mnunew on an unmodified scenario: no question
    QVERIFY(MsgBox::shown().empty());
    QVERIFY(g().scenarioModified);
}

void TestScenarioCommands::repeatRestartCleared()
{
    WindowFixture f;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Flags"), QStringLiteral("flags"));
    // A click writes the flags into the action rows and marks the scenario modified.
    f.w->chkRepeatACT->setChecked(true);
    QVERIFY(g().scenarioModified);
    QCOMPARE(g().cnn->query(QStringLiteral("SELECT REPEAT FROM TMP_STEP_ACT"))
                 .value(0, QStringLiteral("REPEAT"))
                 .toBool(),
             true);
    f.w->chkRestart->setChecked(true);
    // Reading a scenario clears both boxes first, without writing.
    QVERIFY(f.w->LoadPrj(rsx));
    QVERIFY(!f.w->chkRepeatACT->isChecked());
    QVERIFY(!f.w->chkRestart->isChecked());
    QVERIFY(!g().scenarioModified);
    f.w->chkRestart->setChecked(true);
    f.w->NewFile();
    QVERIFY(!f.w->chkRestart->isChecked());
}

// Another connection reading the database keeps the read's final commit from going through:
// the tables fall back to the scenario shown before, and so must the window.
void TestScenarioCommands::failedFinalCommitShowsTheTables()
{
    WindowFixture f;
    const QString trigger = QStringLiteral("TMP_TRIGGER");
    f.db.addPlain(trigger, {{QStringLiteral("ID"), 11}});
    f.db.addPlain(QStringLiteral("TMP_COND_OK"), {{QStringLiteral("ID"), 12}});
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"), {{QStringLiteral("ID"), 13}});
    const QString rsxA = f.writeScenario(QStringLiteral("A"), QStringLiteral("scenario a"));
    f.w->NewFile();
    f.db.addPlain(trigger, {{QStringLiteral("ID"), 21}});
    f.db.addPlain(trigger, {{QStringLiteral("ID"), 22}});
    f.db.addPlain(QStringLiteral("TMP_TRIGGERSTOP"), {{QStringLiteral("ID"), 23}});
    f.db.addPlain(QStringLiteral("TMP_COND_KO"), {{QStringLiteral("ID"), 24}});
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"), {{QStringLiteral("ID"), 25}});
    const QString rsxB = f.writeScenario(QStringLiteral("B"), QStringLiteral("scenario b"));
    QVERIFY(f.w->LoadPrj(rsxA));
    // A description changed since the read is the one to come back.
    f.w->setDescription(QStringLiteral("Evening, edited"));
    const QStringList rowsA = tableIds();
    QCOMPARE(rowsA, (QStringList{"11", "", "12", "", "13", ""}));
    QCOMPARE(shownIds(*f.w), rowsA);

    // The commit fails at once instead of after the connection's wait for the lock.
    f.db.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    DbConnection reader;
    reader.open(g().cnn->path());
    reader.beginTransaction();
    QCOMPARE(reader.query(QStringLiteral("SELECT ID FROM TMP_TRIGGER")).rows.size(), 1);
    MsgBox::clearShown();
    QVERIFY(!f.w->LoadPrj(rsxB));
    reader.rollback();
    QCOMPARE(MsgBox::shown().size(), size_t(1));
    QVERIFY(MsgBox::shown().front().text.startsWith(Labels::message(9)));

    QCOMPARE(tableIds(), rowsA);
    QCOMPARE(shownIds(*f.w), rowsA);
    QCOMPARE(f.w->lblDescriScript->text(), QStringLiteral("Evening, edited"));
    QCOMPARE(ScenarioDocument::instance().description(), QStringLiteral("Evening, edited"));
    QCOMPARE(f.w->lblCaption->text(), Labels::message(96) + QStringLiteral(" A"));
    QVERIFY(ScenarioDocument::instance().scenarioFile().isEmpty());
    QVERIFY(g().scenarioModified);
}

void TestScenarioCommands::captionDrag()
{
    WindowFixture f;
    f.w->move(100, 100);
    // Twips in the band's coordinates: press at (150, 150), move to (450, 300): 20 and 10 pixels.
    f.w->captionMouseDown(Qt::LeftButton, 150, 150);
    QVERIFY(f.w->WindowMoving);
    f.w->captionMouseMove(450, 300);
    QCOMPARE(f.w->pos(), QPoint(120, 110));
    f.w->captionMouseUp();
    QVERIFY(!f.w->WindowMoving);
    f.w->captionMouseMove(900, 900);
    QCOMPARE(f.w->pos(), QPoint(120, 110));
    f.w->captionMouseDown(Qt::RightButton, 0, 0);
    QVERIFY(!f.w->WindowMoving);
}

QTEST_MAIN(TestScenarioCommands)
#include "tst_scenariocommands.moc"
