// The road of a new user: the editor starts (the scenario window loads hidden), the project
// window edits a scenario that already has an action, the description is changed, the scenario
// saved and the window closed; the compile window then compiles it with the real compiler.
#include "Fixture.h"
#include "road/EditorRoad.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "editor/projectwindow/frmPrj.h"
#include "editor/scenariowindow/frmMain.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {
using EditorRoad::whenModal;

void exec(const QString &sql)
{
    g().cnn->execute(sql);
}
} // namespace

class TestScenarioRoad : public QObject
{
    Q_OBJECT
private slots:
    void editSaveCloseCompiles();
    void compileRunRedrawsTheWindow();
    void projectCommandsKeepTheProject_data();
    void projectCommandsKeepTheProject();
};

void TestScenarioRoad::editSaveCloseCompiles()
{
    TestSupport::TempHome home;
    // A project with one scenario.
    EditorRoad::Started started = EditorRoad::start(home.path(), QStringLiteral("EVENING"));
    QVERIFY2(started.prj, qPrintable(started.why));
    auto prj = std::move(started.prj);
    const qint32 key = started.key;
    const QString rsx = started.rsx;
    // The start sequence loads the scenario window once, hidden.
    QVERIFY(ScenarioWindowHost::current()->isHidden());
    QVERIFY(!g().messages.isEmpty());

    // The fixture: the scenario already holds a trigger, a condition and an action.
    exec(QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1')"));
    exec(QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9101, 'On', '1'), "
                        "(9102, 'Off', '0')"));
    exec(
        QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'Room', '21')"));
    frmMain *w = ScenarioWindowHost::current();
    QVERIFY(w->LoadPrj(rsx));
    for (const char *t : {"TMP_TRIGGER", "TMP_COND_OK", "TMP_STEP_ACT"}) {
        exec(QStringLiteral("INSERT INTO %1 (ID, ORDINE, ID_OBJ, CHI_KEY, COSA_KEY, DOVE_KEY, DESCRI) VALUES "
                            "(1, 1, 1, '9001', '%2', '9201', 'first')")
                 .arg(QLatin1String(t), QLatin1String(strcmp(t, "TMP_STEP_ACT") == 0 ? "9102" : "9101")));
    }
    w->SaveAs(false);
    QVERIFY(TestSupport::readFile(rsx).contains("recordsetTMP_STEP_ACT"));
    const QString spt = QFileInfo(rsx).absolutePath() + QLatin1Char('/') + QFileInfo(rsx).completeBaseName() +
                        QStringLiteral(".spt");
    QFile::remove(spt);
    g().scenarioModified = false;

    // Edit: change the description, save, close.
    bool sawAction = false;
    whenModal<frmMain>([&sawAction](frmMain *sw) {
        sawAction = !sw->imgICOStepACT(1)->Tag.isEmpty();
        whenModal<frmNewName>([](frmNewName *d) {
            d->txtNome->setText(QStringLiteral("Evening lights"));
            d->cmdOK->pressByKey();
        });
        sw->ActiveBar21_ToolClick(QStringLiteral("mnunomescript"));
        sw->ActiveBar21_ToolClick(QStringLiteral("mnusave"));
        sw->ActiveBar21_ToolClick(QStringLiteral("mnuesci"));
    });
    prj->selectNode(QStringLiteral("SCENARIO$%1").arg(key));
    prj->actbAction_ToolClick(QStringLiteral("edit"));

    QVERIFY(sawAction);
    QVERIFY(TestSupport::readFile(rsx).contains("<descrizione>Evening lights</descrizione>"));
    QVERIFY2(QFile::exists(spt), qPrintable(spt));
    QVERIFY(TestSupport::readFile(spt).size() > 0);
    QVERIFY(g().projectModified);
    QCOMPARE(prj->nodeImage(QStringLiteral("SCENARIO$%1").arg(key)), QStringLiteral("scriptok"));
    // The silent compile shows no summary; the window has gone.
    for (const auto &b : MsgBox::shown())
        QVERIFY2(b.text != Labels::message(15), "no save question after the save");
    QVERIFY(!ScenarioWindowHost::current());
    prj.reset();
    g().cnn.reset();
}

void TestScenarioRoad::compileRunRedrawsTheWindow()
{
    // The compile run reads scenarios through the document, which redraws the loaded window.
    TestSupport::TempHome home;
    MsgBox::setTestMode(true);
    Fixture::installEditorLanguage(home.path(), QStringLiteral("ENG"));
    auto prj = std::make_unique<frmPrj>();
    QVERIFY(StartUp::InitEditor(prj->bar(), false));
    WorkFolder::ClearWorkFolder();
    frmMain *w = ScenarioWindowHost::load();
    w->NewFile();
    exec(QStringLiteral("INSERT INTO TMP_TRIGGER (ID, ORDINE, ID_OBJ, DESCRI) VALUES (1, 1, 1, 'x')"));
    const QString rsx = home.file(QStringLiteral("R.rsx"));
    auto s = std::make_shared<Scenario>();
    s->FullPath = rsx;
    g().collezione->scenari()->Add(QString(), s);
    w->setDescription(QStringLiteral("r"));
    EditorFileDialog::setHandler([rsx](QWidget *, const EditorFileDialog::Request &) { return rsx; });
    w->SaveAs(false);
    EditorFileDialog::setHandler(nullptr);
    QVERIFY(w->lastSaveWritten());
    w->NewFile();
    QVERIFY(w->imgTrigger(1)->Tag.isEmpty());
    QVERIFY(ScenarioDocument::instance().LoadPrj(rsx));
    QCOMPARE(w->imgTrigger(1)->Tag, QStringLiteral("1"));
    QCOMPARE(w->lblDescriScript->text(), QStringLiteral("r"));
    ScenarioWindowHost::unload();
    prj.reset();
    g().cnn.reset();
}

void TestScenarioRoad::projectCommandsKeepTheProject_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("command"); // a tool, or "AutoStart"
    for (const bool embedded : {false, true}) {
        for (const char *c : {"mnunewprj", "mnuapriprj", "mnuviewprj", "AutoStart"}) {
            QTest::addRow("%s %s", embedded ? "embedded" : "standalone", c) << embedded << QString::fromLatin1(c);
        }
    }
}

void TestScenarioRoad::projectCommandsKeepTheProject()
{
    QFETCH(bool, embedded);
    QFETCH(QString, command);
    TestSupport::TempHome home;
    EditorRoad::Started started = EditorRoad::start(home.path(), QStringLiteral("EVENING"));
    QVERIFY2(started.prj, qPrintable(started.why));
    auto prj = std::move(started.prj);
    // Whatever the outcome, the next row starts the editor afresh.
    const auto cleanup = qScopeGuard([&prj] {
        EditorFileDialog::setHandler(nullptr);
        g().fileToOpen.clear();
        g().parentExeName.clear();
        g().projectFile.clear();
        prj.reset();
        g().cnn.reset();
    });
    g().parentExeName = embedded ? QStringLiteral("HARVEK") : QString();
    QString err;
    qint32 keyB = 0;
    whenModal<frmNewName>([](frmNewName *d) {
        d->txtNome->setText(QStringLiteral("MORNING"));
        d->cmdOK->pressByKey();
    });
    QCOMPARE(prj->NewScenario(err, keyB), -1);
    const QString rsxA = started.rsx;
    const QString rsxB = g().collezione->scenari()->Item(QString::number(keyB))->FullPath;
    // The project's own file, and a project description elsewhere; both plain descriptions, so
    // that every command finds a project.
    const QByteArray description("[generale]\r\nkeyfile=RillaScript\r\n");
    const QString projectFile = home.file(QStringLiteral("Evening.rsj"));
    const QString other = home.file(QStringLiteral("Other.rsj"));
    QVERIFY(TestSupport::writeFile(projectFile, description));
    QVERIFY(TestSupport::writeFile(other, description));
    g().projectFile = projectFile;
    g().fileToOpen = other;
    EditorFileDialog::setHandler([other](QWidget *, const EditorFileDialog::Request &) { return other; });
    exec(QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1')"));
    exec(QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9102, 'Off', '0')"));
    exec(
        QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'Room', '21')"));

    g().collezione->Nome = QStringLiteral("EVENING");
    const auto collection = g().collezione;
    const QStringList nodes = prj->nodeKeys();
    IProjectWindow *running = EditorWindows::runningProjectWindow();
    // A second project window would come up over the scenario window: it is recorded and ended,
    // so that a failing run goes on at once. Any project window counts (the real one or the
    // host's stand-in, whichever the command makes), other windows do not: the compile window
    // that the close opens must run.
    bool secondWindow = false;
    QTimer guard;
    guard.setInterval(5);
    QObject::connect(&guard, &QTimer::timeout, [&secondWindow, &prj] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            auto *project = dynamic_cast<IProjectWindow *>(top);
            if (dialog && project && project != static_cast<IProjectWindow *>(prj.get()) &&
                dialog->isVisible()) {
                secondWindow = true;
                dialog->done(QDialog::Rejected);
            }
        }
    });
    guard.start();

    bool stillThere = false;
    whenModal<frmMain>([&](frmMain *sw) {
        // Unsaved work: an action not yet in the file.
        exec(QStringLiteral("INSERT INTO TMP_STEP_ACT (ID, ORDINE, ID_OBJ, CHI_KEY, COSA_KEY, DOVE_KEY, DESCRI) "
                            "VALUES (1, 1, 1, '9001', '9102', '9201', 'unsaved')"));
        g().scenarioModified = true;
        if (command == QLatin1String("AutoStart"))
            QVERIFY(sw->AutoStart());
        else
            sw->ActiveBar21_ToolClick(command);
        stillThere = sw->isVisible() && g().cnn && g().cnn->isOpen() && g().scenarioModified &&
                     WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")) == 1 &&
                     ScenarioDocument::instance().scenarioFile() == rsxA;
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        sw->ActiveBar21_ToolClick(QStringLiteral("mnuesci"));
    });
    // The close compiles the saved scenario: the guard leaves the compile window alone.
    const QString sptA = QFileInfo(rsxA).absolutePath() + QLatin1Char('/') +
                         QFileInfo(rsxA).completeBaseName() + QStringLiteral(".spt");
    QFile::remove(sptA);
    prj->selectNode(QStringLiteral("SCENARIO$%1").arg(started.key));
    prj->actbAction_ToolClick(QStringLiteral("edit"));
    guard.stop();
    EditorFileDialog::setHandler(nullptr);
    g().fileToOpen.clear();

    QVERIFY(!secondWindow);
    QVERIFY(stillThere);
    QVERIFY2(QFile::exists(sptA), qPrintable(sptA));
    QCOMPARE(EditorWindows::runningProjectWindow(), running);
    QVERIFY(g().collezione == collection);
    QCOMPARE(g().collezione->scenari()->Count(), 2);
    QCOMPARE(prj->nodeKeys(), nodes);
    QCOMPARE(g().projectFile, projectFile);
    QVERIFY(QFile::exists(rsxB));
    // The unsaved action reached the scenario's file, and no write failed.
    QVERIFY(TestSupport::readFile(rsxA).contains("recordsetTMP_STEP_ACT"));
    for (const auto &b : MsgBox::shown())
        QVERIFY2(!b.text.startsWith(Labels::message(14)), qPrintable(b.text));

    // A later project save keeps both scenarios.
    QVERIFY2(prj->saveCommand(), qPrintable(MsgBox::shown().empty() ? QString() : MsgBox::shown().back().text));
    QVERIFY(ProjectArchive::LoadFilePrj(projectFile, err));
    QCOMPARE(g().collezione->scenari()->Count(), 2);
    QVERIFY(TestSupport::readFile(rsxA).contains("recordsetTMP_STEP_ACT"));
    QVERIFY(QFile::exists(rsxB));
}

QTEST_MAIN(TestScenarioRoad)
#include "tst_scenarioroad.moc"
