// Closing the scenario window: the save question, and the silent compile of what was saved.
#include "CompileRecorder.h"
#include "WindowFixture.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QTest>

namespace {
using A = MsgBox::Answer;

// Row count of a working table. The tests use it to see what a read-back of the saved file left in
// the tables.
int rows(const QString &table)
{
    return WorkingTables::CountRows(table);
}

} // namespace

// Each test builds its own WindowFixture and CompileRecorder. rec.runs lists the compile runs
// started while the test runs, and MsgBox answers are queued before the question that takes them.
class TestScenarioClose : public QObject
{
    Q_OBJECT
private slots:
    void unchangedWithoutSave();
    void cancelKeepsEverything();
    void noWithoutEarlierSave();
    void noAfterEarlierSave();
    void unchangedAfterSave();
    void yesSavesAndCompiles();
    void yesWithCancelledSaveDialogStays();
    void yesWithFailedWriteStays();
    void writtenSaveThenUnwrittenOne_data();
    void writtenSaveThenUnwrittenOne();
    void unwrittenSavesAfterReadCompileNothing();
    void failedReadBackCompilesNothing();
    void closeByControls();
};

void TestScenarioClose::unchangedWithoutSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.writeScenario(QStringLiteral("Quiet"), QStringLiteral("quiet"));
    // There is no change and no save in this window, so closing asks nothing and compiles nothing.
    // unloadWindow returns true once the window is unloaded.
    QVERIFY(f.w->unloadWindow());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(!g().scenarioModified);
    QCOMPARE(WindowFixture::saveQuestions(), 0);
}

void TestScenarioClose::cancelKeepsEverything()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Keep"), QStringLiteral("keep"));
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    // The flag is set by hand to mark the rows added after writeScenario as unsaved.
    g().scenarioModified = true;
    // The tables are dumped before closing, to prove that Cancel writes nothing to them.
    const QByteArray tables = f.db.dumpTables();
    MsgBox::queueAnswer(A::Cancel);
    f.w->show();
    // close() runs the same question. Cancel keeps the window shown and loaded.
    f.w->close();
    QVERIFY(f.w->isVisible());
    QVERIFY(!f.w->isUnloaded());
    QVERIFY(g().scenarioModified);
    QCOMPARE(f.db.dumpTables(), tables);
    QVERIFY(rec.runs.isEmpty());
    QCOMPARE(WindowFixture::saveQuestions(), 1);
    // The save question offers Yes, No and Cancel.
    QCOMPARE(MsgBox::shown().back().buttons, MsgBox::Buttons::YesNoCancel);
    QCOMPARE(ScenarioDocument::instance().scenarioFile(), rsx);
}

void TestScenarioClose::noWithoutEarlierSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Drop"), QStringLiteral("drop"));
    const QByteArray before = TestSupport::readFile(rsx);
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    g().scenarioModified = true;
    // No without an earlier save in this window leaves the file's bytes as they were and compiles
    // nothing.
    MsgBox::queueAnswer(A::No);
    QVERIFY(f.w->unloadWindow());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
    QCOMPARE(TestSupport::readFile(rsx), before);
}

void TestScenarioClose::noAfterEarlierSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Saved"), QStringLiteral("saved"));
    f.db.addPlain(QStringLiteral("TMP_TRIGGER"));
    g().scenarioModified = true;
    // The toolbar save writes the file, and lastSaveWritten records that.
    f.w->ActiveBar21_ToolClick(QStringLiteral("mnusave"));
    QVERIFY(f.w->lastSaveWritten());
    const QByteArray saved = TestSupport::readFile(rsx);
    // A change after the save is not written on No; the saved file is read back and compiled.
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    g().scenarioModified = true;
    MsgBox::queueAnswer(A::No);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(rec.runs.size(), 1);
    QCOMPARE(rec.runs[0].file, rsx);
    QCOMPARE(rec.runs[0].action, QStringLiteral("COMPILE"));
    QVERIFY(rec.runs[0].silent);
    QCOMPARE(rec.runs[0].fileBytes, saved);
    // There is one row, not two: the row added after the save is replaced by the file's contents
    // when they are read back.
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 1); // read back from the file
    QVERIFY(g().scenarioModified);
}

void TestScenarioClose::unchangedAfterSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Again"), QStringLiteral("again"));
    // SaveAs(false) writes to the scenario's current file, and the modified flag is cleared.
    f.w->SaveAs(false);
    QVERIFY(!g().scenarioModified);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(WindowFixture::saveQuestions(), 0);
    QCOMPARE(rec.runs.size(), 1);
    QCOMPARE(rec.runs[0].file, rsx);
    // The run carries the description given to writeScenario.
    QCOMPARE(rec.runs[0].description, QStringLiteral("again"));
    QVERIFY(rec.runs[0].silent);
    // The flag was false before closing and is true after the read-back and compile.
    QVERIFY(g().scenarioModified);
}

void TestScenarioClose::yesSavesAndCompiles()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Yes"), QStringLiteral("yes"));
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    g().scenarioModified = true;
    MsgBox::queueAnswer(A::Yes);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(rec.runs.size(), 1);
    QVERIFY(rec.runs[0].silent);
    // Yes writes both rows, and both come back when the file is read again.
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 2);
    QVERIFY(g().scenarioModified);
    QVERIFY(f.fileRequests.isEmpty()); // the file had a name: no save dialog
}

void TestScenarioClose::yesWithCancelledSaveDialogStays()
{
    WindowFixture f;
    CompileRecorder rec;
    // A new scenario has no file, so Yes must ask for one through the save dialog.
    f.w->NewFile();
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    // The fixture answers the save dialog with nextFile; emptied, it stands for a cancelled
    // dialog.
    f.nextFile.clear(); // the save dialog is cancelled
    MsgBox::queueAnswer(A::Yes);
    f.w->show();
    f.w->close();
    QCOMPARE(f.fileRequests.size(), 1);
    QVERIFY(f.fileRequests[0].startsWith(QStringLiteral("save:")));
    QVERIFY(f.w->isVisible());
    QVERIFY(!f.w->isUnloaded());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 1);
}

void TestScenarioClose::yesWithFailedWriteStays()
{
    WindowFixture f;
    CompileRecorder rec;
    f.w->NewFile();
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    // A file that belongs to no scenario of the project cannot be written.
    f.nextFile = f.db.file(QStringLiteral("Stranger.rsx"));
    MsgBox::queueAnswer(A::Yes);
    // The second answer, Ok, closes the error message shown after the failed write.
    MsgBox::queueAnswer(A::Ok);
    // The failed write keeps the window, so unloadWindow returns false.
    QVERIFY(!f.w->unloadWindow());
    QVERIFY(!QFile::exists(f.nextFile));
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
    QVERIFY(!f.w->isUnloaded());
}

void TestScenarioClose::writtenSaveThenUnwrittenOne_data()
{
    QTest::addColumn<QString>("later"); // the save after the written one
    QTest::addColumn<bool>("changed");  // unsaved changes when the window closes (answer No)
    // The failed saves leave the changes unsaved, so closing asks and takes No. The cancelled one
    // starts with the flag cleared, so closing asks nothing.
    QTest::newRow("failed save as") << "failed save as" << true;
    QTest::newRow("failed save") << "failed save" << true;
    QTest::newRow("cancelled save as") << "cancelled save as" << false;
}

void TestScenarioClose::writtenSaveThenUnwrittenOne()
{
    QFETCH(QString, later);
    QFETCH(bool, changed);
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("First"), QStringLiteral("first"));
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    g().scenarioModified = true;
    f.w->SaveAs(false); // written
    QVERIFY(f.w->lastSaveWritten());
    const QByteArray saved = TestSupport::readFile(rsx);
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    if (later == QLatin1String("failed save as")) {
        // A file outside the project cannot be written.
        g().scenarioModified = true;
        f.nextFile = f.db.file(QStringLiteral("Elsewhere.rsx"));
        MsgBox::queueAnswer(A::Ok);
        f.w->SaveAs(true);
        // The failure shows the text of label 14.
        QVERIFY(MsgBox::shown().back().text.startsWith(Labels::message(14)));
    } else if (later == QLatin1String("failed save")) {
        // The scenario has left the project meanwhile: its file cannot be written.
        g().scenarioModified = true;
        const auto s = g().collezione->scenari()->Item(1);
        // Scenario 1 is pointed away from rsx for this save, and is pointed back at 591 so that
        // the later read-back finds rsx.
        s->FullPath = f.db.file(QStringLiteral("Moved.rsx"));
        MsgBox::queueAnswer(A::Ok);
        f.w->SaveAs(false);
        s->FullPath = rsx;
        QVERIFY(MsgBox::shown().back().text.startsWith(Labels::message(14)));
    } else {
        g().scenarioModified = false;
        f.nextFile.clear();
        f.w->SaveAs(true);
    }
    // None of the later saves counts as written. The document still names rsx, and rsx still holds
    // the bytes of the written save.
    QVERIFY(!f.w->lastSaveWritten());
    QCOMPARE(g().scenarioModified, changed);
    QCOMPARE(ScenarioDocument::instance().scenarioFile(), rsx);
    QCOMPARE(TestSupport::readFile(rsx), saved);
    if (changed)
        MsgBox::queueAnswer(A::No);
    QVERIFY(f.w->unloadWindow());
    // The file as the written save left it is read back and compiled.
    QCOMPARE(rec.runs.size(), 1);
    QCOMPARE(rec.runs[0].file, rsx);
    QVERIFY(rec.runs[0].silent);
    QCOMPARE(rec.runs[0].fileBytes, saved);
    // Both rows written at 573 come back. The third row, added after that save, is dropped.
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 2);
    QVERIFY(g().scenarioModified);
}

void TestScenarioClose::unwrittenSavesAfterReadCompileNothing()
{
    // A save written before the scenario was read in again, or before a new one was started,
    // is not this scenario's save.
    for (const bool newFile : {false, true}) {
        WindowFixture f;
        CompileRecorder rec;
        f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
        const QString rsx = f.writeScenario(QStringLiteral("Read"), QStringLiteral("read"));
        f.w->SaveAs(false);
        // The save sets writtenSinceRead. LoadPrj and NewFile clear it, and a cancelled save does
        // not set it again.
        QVERIFY(f.w->writtenSinceRead());
        if (newFile)
            f.w->NewFile();
        else
            QVERIFY(f.w->LoadPrj(rsx));
        QVERIFY(!f.w->writtenSinceRead());
        // A cancelled save dialog since then.
        f.nextFile.clear();
        f.w->SaveAs(true);
        QVERIFY(!f.w->writtenSinceRead());
        // Whether the flag is still set here is not fixed by these steps, so No is queued only
        // when a question will come.
        if (g().scenarioModified)
            MsgBox::queueAnswer(A::No);
        QVERIFY(f.w->unloadWindow());
        QVERIFY(rec.runs.isEmpty());
    }
}

void TestScenarioClose::failedReadBackCompilesNothing()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Broken"), QStringLiteral("broken"));
    // The file is written first so that there is a file to replace.
    f.w->SaveAs(false);
    // The file is replaced after the save by one of a newer editor: it cannot be read back.
    QVERIFY(TestSupport::writeFile(rsx, "<root>\r\n<key>RillaScript</key>\r\n<app_MAJOR>9</app_MAJOR>\r\n"
                                        "<app_Minor>0</app_Minor>\r\n<app_Revision>1</app_Revision>\r\n"
                                        "<project>\r\n</project>\r\n</root>\r\n"));
    QVERIFY(f.w->unloadWindow());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
    // The failed read-back shows the text of label 9, and nothing is compiled.
    QVERIFY(MsgBox::shown().back().text.startsWith(Labels::message(9)));
}

void TestScenarioClose::closeByControls()
{
    // The close button and the exit command both run the closing steps.
    for (int way = 0; way < 2; ++way) {
        WindowFixture f;
        f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
        f.writeScenario(QStringLiteral("Way"), QStringLiteral("way"));
        g().scenarioModified = true;
        f.w->show();
        MsgBox::queueAnswer(A::Cancel);
        if (way == 0)
            QTest::mouseClick(f.w->imgEnd, Qt::LeftButton, {}, QPoint(3, 3));
        else
            f.w->ActiveBar21_ToolClick(QStringLiteral("mnuesci"));
        QCOMPARE(WindowFixture::saveQuestions(), 1);
        QVERIFY(f.w->isVisible());
        MsgBox::queueAnswer(A::No);
        f.w->ActiveBar21_ToolClick(QStringLiteral("mnuesci"));
        QVERIFY(!f.w->isVisible());
        QVERIFY(f.w->isUnloaded());
    }
}

QTEST_MAIN(TestScenarioClose)
#include "tst_scenarioclose.moc"
