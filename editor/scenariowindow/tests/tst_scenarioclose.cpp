// Closing the scenario window: the save question, and the silent compile of what was saved.
#include "CompileRecorder.h"
#include "WindowFixture.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QTest>

namespace {
using A = MsgBox::Answer;

int rows(const QString &table)
{
    return WorkingTables::CountRows(table);
}

} // namespace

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
    void noAfterFailedSave();
    void failedReadBackCompilesNothing();
    void closeByControls();
};

void TestScenarioClose::unchangedWithoutSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.writeScenario(QStringLiteral("Quiet"), QStringLiteral("quiet"));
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
    g().scenarioModified = true;
    const QByteArray tables = f.db.dumpTables();
    MsgBox::queueAnswer(A::Cancel);
    f.w->show();
    f.w->close();
    QVERIFY(f.w->isVisible());
    QVERIFY(!f.w->isUnloaded());
    QVERIFY(g().scenarioModified);
    QCOMPARE(f.db.dumpTables(), tables);
    QVERIFY(rec.runs.isEmpty());
    QCOMPARE(WindowFixture::saveQuestions(), 1);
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
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 1); // read back from the file
    QVERIFY(g().scenarioModified);
}

void TestScenarioClose::unchangedAfterSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Again"), QStringLiteral("again"));
    f.w->SaveAs(false);
    QVERIFY(!g().scenarioModified);
    QVERIFY(f.w->unloadWindow());
    QCOMPARE(WindowFixture::saveQuestions(), 0);
    QCOMPARE(rec.runs.size(), 1);
    QCOMPARE(rec.runs[0].file, rsx);
    QCOMPARE(rec.runs[0].description, QStringLiteral("again"));
    QVERIFY(rec.runs[0].silent);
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
    QCOMPARE(rows(QStringLiteral("TMP_STEP_ACT")), 2);
    QVERIFY(g().scenarioModified);
    QVERIFY(f.fileRequests.isEmpty()); // the file had a name: no save dialog
}

void TestScenarioClose::yesWithCancelledSaveDialogStays()
{
    WindowFixture f;
    CompileRecorder rec;
    f.w->NewFile();
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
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
    MsgBox::queueAnswer(A::Ok);
    QVERIFY(!f.w->unloadWindow());
    QVERIFY(!QFile::exists(f.nextFile));
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
    QVERIFY(!f.w->isUnloaded());
}

void TestScenarioClose::noAfterFailedSave()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f.writeScenario(QStringLiteral("First"), QStringLiteral("first"));
    g().scenarioModified = true;
    f.w->SaveAs(false); // written
    // Save as a file outside the project: the write fails.
    f.nextFile = f.db.file(QStringLiteral("Elsewhere.rsx"));
    f.w->SaveAs(true);
    QVERIFY(!f.w->lastSaveWritten());
    QVERIFY(g().scenarioModified);
    MsgBox::queueAnswer(A::No);
    QVERIFY(f.w->unloadWindow());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);

    // A cancelled "save as" after a written save is no written save either.
    WindowFixture f2;
    CompileRecorder rec2;
    f2.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    f2.writeScenario(QStringLiteral("Second"), QStringLiteral("second"));
    f2.w->SaveAs(false);
    f2.nextFile.clear();
    f2.w->SaveAs(true);
    QVERIFY(!g().scenarioModified); // a cancelled dialog changes nothing
    QVERIFY(f2.w->unloadWindow());
    QVERIFY(rec2.runs.isEmpty());
}

void TestScenarioClose::failedReadBackCompilesNothing()
{
    WindowFixture f;
    CompileRecorder rec;
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    const QString rsx = f.writeScenario(QStringLiteral("Broken"), QStringLiteral("broken"));
    f.w->SaveAs(false);
    // The file is replaced after the save by one of a newer editor: it cannot be read back.
    QVERIFY(TestSupport::writeFile(rsx, "<root>\r\n<key>RillaScript</key>\r\n<app_MAJOR>9</app_MAJOR>\r\n"
                                        "<app_Minor>0</app_Minor>\r\n<app_Revision>1</app_Revision>\r\n"
                                        "<project>\r\n</project>\r\n</root>\r\n"));
    QVERIFY(f.w->unloadWindow());
    QVERIFY(rec.runs.isEmpty());
    QVERIFY(g().scenarioModified);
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
