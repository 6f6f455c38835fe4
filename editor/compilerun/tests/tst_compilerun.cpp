// The compile run: one scenario or a list, error files, print files and the summary.
#include "EditorDb.h"
#include "FakeCompiler.h"

#include "editor/compilerun/CompileRun.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {
// Keeps what the run shows, so tests can compare it: each message as "iconKey:text", the cancel
// button's visibility, the progress maximum, every progress value and how often finished was
// called. onProgress lets a test act at a given step.
class RecordingView : public ICompileView
{
public:
    void clearMessages() override { messages.clear(); }
    void addMessage(const QString &text, const QString &iconKey) override
    {
        messages << iconKey + QLatin1Char(':') + text;
    }
    void showCancel(bool visible) override { cancelShown = visible; }
    void setProgressRange(int, int maximum) override { progressMax = maximum; }
    void setProgress(int value) override
    {
        progress << value;
        if (onProgress)
            onProgress(value);
    }
    void finished() override { ++finishedCount; }

    QStringList messages;
    bool cancelShown = false;
    int progressMax = -1;
    QList<int> progress;
    int finishedCount = 0;
    std::function<void(int)> onProgress;
};

// Shorthand for a label's text, read from the test database.
QString L(int id)
{
    return EditorDb::label(id);
}
} // namespace

// init gives each test a fresh EditorDb. m_failing maps base names to the error text the
// FakeCompiler reports, and m_log collects one "base|description" line per Compile call.
class TestCompileRun : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorDb> m_db;
    QHash<QString, QString> m_failing;
    QStringList m_log;

    // A scenario of the project in its own folder, its file saved from one trigger row.
    QString scenario(const QString &name)
    {
        // Saved below the data folder as "<name>.spt/<name>.rsx". For example, "one" gives
        // ".../one.spt/one.rsx", and the saved description is "one description".
        return m_db->saveScenario(name + QStringLiteral(".spt"), name, name + QStringLiteral(" description"));
    }

    void setList(const QStringList &files)
    {
        EditorGlobals &l = g();
        // Slot 0 stays empty so that a file's position matches its progress step. For example,
        // setList({a, b}) gives ["", a, b] and descriptions ["", "a d", "b d"].
        l.compileFiles = QStringList{QString()} + files;
        l.compileDescriptions.clear();
        for (const QString &f : l.compileFiles)
            l.compileDescriptions << (f.isEmpty() ? QString()
                                                  : QFileInfo(f).completeBaseName() + QStringLiteral(" d"));
    }

    CompilerFactory fake()
    {
        // m_failing is copied each time the factory is called, not when fake() returns, so later
        // edits to m_failing reach compilers made afterwards.
        return [this] { return std::make_shared<FakeCompiler>(m_failing, &m_log); };
    }

    static QString errOf(const QString &rsx) { return CompileRun::errorPath(rsx); }
    static QString sptOf(const QString &rsx) { return CompileRun::GetSptPath(rsx); }
    // The print file sits beside the scenario with the same base name. For example,
    // "/d/one.spt/one.rsx" gives "/d/one.spt/one.csv".
    static QString csvOf(const QString &rsx)
    {
        return QFileInfo(rsx).path() + QLatin1Char('/') + QFileInfo(rsx).completeBaseName() +
               QStringLiteral(".csv");
    }

private slots:
    // Fresh database, failing map and log per test, so one test's scenarios and failures do not
    // carry into the next.
    void init()
    {
        m_db = std::make_unique<EditorDb>();
        m_failing.clear();
        m_log.clear();
    }
    // The compile lists live in the globals returned by g() and outlive the test object, so they
    // are emptied before the database goes.
    void cleanup()
    {
        g().compileFiles.clear();
        g().compileDescriptions.clear();
        m_db.reset();
    }

    // All three scenarios are compiled in order even though "two" fails. Only "two" gets an error
    // file. Every scenario gets a print file, and one summary box lists the failure.
    void compileAllWithOneFailure()
    {
        const QStringList files = {scenario(QStringLiteral("one")), scenario(QStringLiteral("two")),
                                   scenario(QStringLiteral("three"))};
        setList(files);
        m_failing.insert(QStringLiteral("two"), QStringLiteral("E1"));
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = QStringLiteral("compileAll");
        run.factory = fake();
        run.run();
        QCOMPARE(m_log, (QStringList{"one|one d", "two|two d", "three|three d"}));
        QCOMPARE(TestSupport::readFile(errOf(files.at(1))), QByteArray("E1"));
        QVERIFY(!QFile::exists(errOf(files.at(0))) && !QFile::exists(errOf(files.at(2))));
        for (const QString &f : files)
            QVERIFY(QFile::exists(csvOf(f)));
        // The script status is 1 for the failed scenario and -1 for a compiled one.
        QCOMPARE(WorkFolder::GetScriptStatus(files.at(1)), 1);
        QCOMPARE(WorkFolder::GetScriptStatus(files.at(0)), -1);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // The summary is message 17, followed by "\r" + base name + "\t" + error text + "\r" for
        // each failing scenario.
        QCOMPARE(MsgBox::shown().back().text, Labels::message(17) + QStringLiteral("\rtwo\tE1\r"));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Exclamation);
        QVERIFY(view.cancelShown);
        QCOMPARE(view.progressMax, 3);
        // One step per list entry, counted from 1 up to the maximum of 3.
        QCOMPARE(view.progress, (QList<int>{1, 2, 3}));
        QCOMPARE(view.finishedCount, 1);
        // The FakeCompiler's error, phase and plain events arrive with the keys vbred, vbblue and
        // vbblack.
        QVERIFY(view.messages.contains(QStringLiteral("vbred:failed")));
        QVERIFY(view.messages.contains(QStringLiteral("vbblue:phase")));
        QVERIFY(view.messages.contains(QStringLiteral("vbblack:start three")));
        QVERIFY(!run.running());

        // A later success removes the error file.
        m_failing.clear();
        MsgBox::clearShown();
        // The same CompileRun object runs again with its mode and factory unchanged.
        run.run();
        QVERIFY(!QFile::exists(errOf(files.at(1))));
        QCOMPARE(WorkFolder::GetScriptStatus(files.at(1)), -1);
        // With no failure, the summary is message 16 alone.
        QCOMPARE(MsgBox::shown().back().text, Labels::message(16));
    }

    // The scenario file holds the key and a 3.0.0 version header but stops after <project>. It
    // never reaches the compiler, yet it still ends with an error file naming "(3.0.0)", a print
    // file and status 1.
    void aFileThatDoesNotLoadFails()
    {
        const QString good = scenario(QStringLiteral("good"));
        const QString bad = scenario(QStringLiteral("bad"));
        // An older script of the bad one would pass for compiled: it must go.
        QFile spt(sptOf(bad));
        spt.open(QIODevice::WriteOnly);
        spt.write("old");
        spt.close();
        QFile f(bad);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("<root>\r\n<key>RillaScript</key>\r\n<app_MAJOR>3</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n"
                "<app_Revision>0</app_Revision>\r\n<project>\r\n");
        f.close();
        // The empty middle entry sits at position 2 and is skipped.
        setList({bad, QString(), good});
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        // The mode is matched without regard to letter case: "compileAll", "COMPILEALL",
        // "compileall" and "CompileAll" all run the list.
        run.mode = QStringLiteral("COMPILEALL");
        run.lcSilent = true;
        run.factory = fake();
        run.run();
        QCOMPARE(m_log, (QStringList{"good|good d"}));
        QVERIFY(!QFile::exists(sptOf(bad)));
        QVERIFY(TestSupport::readFile(errOf(bad)).contains("(3.0.0)"));
        QVERIFY(QFile::exists(csvOf(bad)));
        QCOMPARE(WorkFolder::GetScriptStatus(bad), 1);
        // The load's own message box only: silent runs show no summary.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // Message 9 opens the load's own box.
        QVERIFY(MsgBox::shown().back().text.startsWith(Labels::message(9)));
        // The empty entry takes no progress step.
        QCOMPARE(view.progress, (QList<int>{1, 3}));
    }

    void modesAndEmptyLists_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("silent");
        // -1 here means no message box at all.
        QTest::addColumn<int>("box"); // message shown, -1 none
        // A space in the mode makes it unknown: no compiler call and no box, though finished still
        // comes once.
        QTest::newRow("unknown mode") << "COMPILE ALL" << false << -1;
        // Without lcSilent, an empty list still ends with the message 16 summary.
        QTest::newRow("empty list") << "compileall" << false << 16;
        QTest::newRow("empty list silent") << "CompileAll" << true << -1;
    }
    void modesAndEmptyLists()
    {
        QFETCH(QString, mode);
        QFETCH(bool, silent);
        QFETCH(int, box);
        const QStringList boxes = box < 0 ? QStringList() : QStringList{Labels::message(box)};
        setList({});
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = mode;
        run.lcSilent = silent;
        run.factory = fake();
        run.run();
        QStringList shown;
        for (const auto &b : MsgBox::shown())
            shown << b.text;
        QCOMPARE(shown, boxes);
        // finished is reported exactly once even when nothing is compiled.
        QCOMPARE(view.finishedCount, 1);
        QVERIFY(m_log.isEmpty());
    }

    void singleMode_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("box"); // message shown, -1 none
        QTest::newRow("success") << false << false << 16;
        QTest::newRow("success silent") << false << true << -1;
        // A failure shows its box even in a silent run.
        QTest::newRow("failure silent still shown") << true << true << 17;
    }
    void singleMode()
    {
        QFETCH(bool, fails);
        QFETCH(bool, silent);
        QFETCH(int, box);
        const QString expected =
            box < 0 ? QString() : Labels::message(box) + (fails ? QStringLiteral("\rE9") : QString());
        const QString rsx = scenario(QStringLiteral("single"));
        if (fails)
            m_failing.insert(QStringLiteral("single"), QStringLiteral("E9"));
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = QStringLiteral("Compile");
        // Single mode takes the file from lcPRJNAME and the description from descriScript rather
        // than from the globals, hence the log line "single|desc".
        run.lcPRJNAME = rsx;
        run.lcSilent = silent;
        run.descriScript = QStringLiteral("desc");
        run.factory = fake();
        run.run();
        QCOMPARE(m_log, (QStringList{"single|desc"}));
        // The cancel button stays hidden for a single scenario.
        QVERIFY(!view.cancelShown);
        QCOMPARE(MsgBox::shown().empty() ? QString() : MsgBox::shown().back().text, expected);
        QCOMPARE(QFile::exists(errOf(rsx)), fails);
        QVERIFY(QFile::exists(csvOf(rsx)));
    }

    void withoutTheCompilerLibraryEveryScenarioFails()
    {
        const QString a = scenario(QStringLiteral("a")), b = scenario(QStringLiteral("b"));
        setList({a, b});
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = QStringLiteral("COMPILEALL");
        // A factory that returns no compiler makes every scenario fail with empty error text.
        run.factory = [] { return std::shared_ptr<IRCompiler>(); };
        run.run();
        QCOMPARE(TestSupport::readFile(errOf(a)), QByteArray());
        QVERIFY(QFile::exists(errOf(a)) && QFile::exists(errOf(b)));
        // Each failure still gets its summary line, with an empty text after the tab: "a\t" and
        // "b\t".
        QCOMPARE(MsgBox::shown().back().text, Labels::message(17) + QStringLiteral("\ra\t\rb\t\r"));
    }

    void cancelStopsAfterTheCurrentScenario()
    {
        const QStringList files = {scenario(QStringLiteral("c1")), scenario(QStringLiteral("c2")),
                                   scenario(QStringLiteral("c3"))};
        setList(files);
        m_failing.insert(QStringLiteral("c1"), QStringLiteral("E1"));
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = QStringLiteral("COMPILEALL");
        run.factory = fake();
        // Step 2 is reported for c2, and c2 still compiles. The cancel therefore takes effect only
        // before the next entry, and c3 never reaches the compiler.
        view.onProgress = [&run](int i) {
            if (i == 2)
                run.cancel();
        };
        run.run();
        QCOMPARE(m_log, (QStringList{"c1|c1 d", "c2|c2 d"}));
        // Label 1630 with the Information icon replaces the failure summary, even though c1
        // failed.
        QCOMPARE(MsgBox::shown().back().text, L(1630));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Information);
    }

    void iconKeys()
    {
        // Each event value maps to the icon key the view shows; iconKey(IRCompiler::kWarning)
        // gives "vborange".
        QCOMPARE(CompileRun::iconKey(0xFF0000), QStringLiteral("vbblue"));
        QCOMPARE(CompileRun::iconKey(255), QStringLiteral("vbred"));
        QCOMPARE(CompileRun::iconKey(0), QStringLiteral("vbblack"));
        QCOMPARE(CompileRun::iconKey(IRCompiler::kWarning), QStringLiteral("vborange"));
        // Only the last suffix changes, so the dot in the folder "b.c" stays. An empty path gives
        // an empty result.
        QCOMPARE(CompileRun::GetSptPath(QStringLiteral("/a/b.c/scen.rsx")),
                 QStringLiteral("/a/b.c/scen.spt"));
        QCOMPARE(CompileRun::GetSptPath(QString()), QString());
    }

    // The real compiler library compiles the worked example: the scenario then shows as
    // compiled and up to date.
    void realCompilerCompilesTheExample()
    {
        // Needs the compiler library built into KV_BIN_DIR. No factory is set below, so the run
        // uses its own compiler.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        QVERIFY(ComponentFactory::registerServer(QStringLiteral(KV_BIN_DIR "/Tarsin20.so"), 10000));
        const QString rsx = scenario(QStringLiteral("scen1"));
        setList({rsx});
        MsgBox::clearShown();
        RecordingView view;
        CompileRun run(view);
        run.mode = QStringLiteral("COMPILEALL");
        run.run();
        // On failure, QVERIFY2 prints the summary that was actually shown.
        QVERIFY2(MsgBox::shown().back().text == Labels::message(16), qPrintable(MsgBox::shown().back().text));
        QCOMPARE(WorkFolder::GetScriptStatus(rsx), -1);
        QVERIFY(!QFile::exists(errOf(rsx)));
        QVERIFY(TestSupport::readFile(sptOf(rsx)).size() > 0);
        QVERIFY(!view.messages.filter(QStringLiteral("vbblue:")).isEmpty());
        // The texts of the compile window, in English: the file name stands apart from the
        // first and last lines' words, and the summary speaks of the compile.
        QCOMPARE(MsgBox::shown().back().text, QStringLiteral("Compile completed."));
        QVERIFY2(view.messages.contains(QStringLiteral("vbblack:Compile of \"scen1.spt\"")),
                 qPrintable(view.messages.join('\n')));
        QCOMPARE(view.messages.last(), QStringLiteral("vbblack:End of compile of \"scen1.spt\""));

        // A description the script cannot carry fails the compile, and the summary names the
        // character at fault.
        g().compileDescriptions[1] = QStringLiteral("Luce \"x\"");
        MsgBox::clearShown();
        view.messages.clear();
        run.run();
        QCOMPARE(MsgBox::shown().back().text,
                 QStringLiteral("The compile failed.\rscen1\tInvalid value. Description: the value holds a "
                                "double quote (\"), which a script value cannot hold.\r"));
        QCOMPARE(WorkFolder::GetScriptStatus(rsx), 1);
        // The closing line is written after a failed compile too.
        QCOMPARE(view.messages.last(), QStringLiteral("vbblack:End of compile of \"scen1.spt\""));
    }
};

QTEST_MAIN(TestCompileRun)
#include "tst_compilerun.moc"
