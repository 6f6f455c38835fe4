/*
 * Drives RCompiler through scenarios built in a fresh ScenarioDb. Each test fills the working
 * tables and compiles through run(), which uses a fixed compile date and an EventLog sink. It then
 * compares the script's numbered lines, the events and the error text with expected values. Label
 * texts are read from ANA_LABELS through label(), so expected messages follow whatever the copied
 * database holds. init and cleanup give every test its own TempHome, which holds the compiler INI
 * that setNoRem and the compile write. A few tests load the built plug-in library instead of
 * RCompiler and check its entry points and factory registration.
 */
#include "ScenarioDb.h"

#include "compiler/RCompiler.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/PluginLibrary.h"
#include "platform/components/interfaces/IEdit.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"

#include <QFile>
#include <QTest>

namespace {

// A fixed date makes the script header match the stored script byte for byte. The plug-in test
// sets no date, so it swaps that date's text in the stored script for today's.
const QDate kCompileDate(2007, 6, 15);

// Each call builds a new RCompiler, so nothing passes from one compile to the next. fileExists is
// read after Compile returns, which lets the failure tests check that no script is left behind.
// bytes stays empty when no file exists.
CompileResult run(ScenarioDb &s, const QString &description = QStringLiteral("Luce"),
                  const QString &name = QStringLiteral("scen1.spt"))
{
    CompileResult r;
    RCompiler compiler;
    compiler.setCompileDate(kCompileDate);
    compiler.setEventSink(&r.events);
    const QString path = s.scriptPath(name);
    r.ok = compiler.Compile(s.db(), path, description, r.error);
    r.fileExists = QFile::exists(path);
    if (r.fileExists)
        r.bytes = TestSupport::readFile(path);
    return r;
}

// The worked example: one start trigger, one device condition, one action, nothing else.
void fillExample(ScenarioDb &s)
{
    // Three plain rows with WHO 9001: a start trigger and a condition with WHAT 9101, and an
    // action with WHAT 9102, all at WHERE 9201.
    s.addPlain(QStringLiteral("TMP_TRIGGER"), 9101, 9201);
    s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201);
    s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102, 9201);
}

// A condition table with one condition, not in only-OR mode: an AND link elsewhere.
void notOnlyOr(ScenarioDb &s)
{
    // IDs 900 and 901 belong to no condition row. The link only puts an AND into TMP_OPE_OK, so
    // the compile does not take the only-OR path that would change the layouts timeWindows
    // expects.
    s.link(900, 901, 1);
}

QString label(ScenarioDb &s, int id)
{
    // Reads the first matching row's TESTO, so messages are compared against the texts stored in
    // this copy rather than fixed strings.
    return s.db()
        .query(QStringLiteral("SELECT TESTO FROM ANA_LABELS WHERE Id=?"), {id})
        .value(0, QStringLiteral("TESTO"))
        .toString();
}

// True when `part` stands in `whole` as consecutive items.
bool containsRun(const QStringList &whole, const QStringList &part)
{
    // Tries every start where part still fits. For whole {a,b,c} and part {b,c}, the window at 0
    // fails and the one at 1 matches. An empty part matches at the first step.
    for (qsizetype i = 0; i + part.size() <= whole.size(); ++i) {
        if (whole.mid(i, part.size()) == part)
            return true;
    }
    return false;
}

struct PluginCompiler
{
    // Declared before compiler, so when a PluginCompiler is destroyed the compiler object goes
    // first, while the library holding its code is still loaded.
    std::shared_ptr<PluginLibrary> library;
    std::unique_ptr<IRCompiler> compiler;
};

// Leaves compiler empty when the library does not open, the symbol is missing or the factory
// returns null. The caller's single QVERIFY therefore covers all three cases.
PluginCompiler loadPlugin()
{
    PluginCompiler p;
    p.library = PluginLibrary::open(QStringLiteral(KV_BIN_DIR "/Tarsin20.so"));
    if (!p.library)
        return p;
    auto create = reinterpret_cast<KvCreateObjectFn>(p.library->symbol("KvCreateObject"));
    if (create)
        p.compiler.reset(static_cast<IRCompiler *>(create("RCompiler", IRCompiler::kInterfaceId)));
    return p;
}

} // namespace

class TestCompiler : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TempHome> m_home;

private slots:
    // A new temporary home for every test keeps an INI written by setNoRem, or by a compile, from
    // reaching the next test. cleanup drops it again.
    void init() { m_home = std::make_unique<TestSupport::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void goldenExample()
    {
        ScenarioDb s;
        fillExample(s);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        // A byte-for-byte comparison with the stored script, so line numbers, CR LF endings and
        // the Windows-1252 encoding all count.
        QCOMPARE(r.bytes, TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/scen1.spt")));
        // First and last lines plain, phases blue, no failure line.
        QCOMPARE(r.events.types.first(), IRCompiler::kPlain);
        // The first and last events put the script's file name in quotes after their labels. A
        // later message carries the full path between angle brackets.
        QCOMPARE(r.events.messages.first(), label(s, 1519) + QStringLiteral("\"scen1.spt\""));
        QCOMPARE(r.events.types.last(), IRCompiler::kPlain);
        QCOMPARE(r.events.messages.last(), label(s, 1525) + QStringLiteral("\"scen1.spt\""));
        QVERIFY(!r.events.types.contains(IRCompiler::kError));
        QVERIFY(r.events.messages.contains(label(s, 1530) + QLatin1Char('<') + s.scriptPath() +
                                           QLatin1Char('>')));
        // A missing NOREM setting is written as "1".
        QCOMPARE(IniFile::value(RCompiler::iniPath(), QStringLiteral("GENERAL"), QStringLiteral("NOREM")),
                 std::optional<QString>(QStringLiteral("1")));
    }

    void pluginCompilesTheExample()
    {
        PluginCompiler p = loadPlugin();
        QVERIFY(p.compiler);
        ScenarioDb s;
        fillExample(s);
        EventLog events;
        p.compiler->setEventSink(&events);
        // A successful compile must leave the error argument alone, so the argument starts with a
        // marker text that is checked afterwards.
        QString error = QStringLiteral("untouched");
        QVERIFY(p.compiler->Compile(s.db(), s.scriptPath(), QStringLiteral("Luce"), error));
        QCOMPARE(error, QStringLiteral("untouched"));
        QByteArray golden = TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/scen1.spt"));
        // This compiler was given no fixed date, so the stored script's date text is replaced with
        // today's date in the same dd-MM-yyyy form before comparing.
        golden.replace("15-06-2007", QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")).toLatin1());
        QCOMPARE(TestSupport::readFile(s.scriptPath()), golden);
        QCOMPARE(events.types.first(), IRCompiler::kPlain);
        // The other interface methods also work through the plug-in. Their results match the
        // RCompiler cases in openFrames and correctIff.
        QCOMPARE(p.compiler->GetOpenDate(QDateTime(QDate(2024, 2, 29), QTime(10, 0))),
                 QStringLiteral("*#13**1*04*29*02*2024##"));
        QCOMPARE(p.compiler->CorrectIFF(QStringLiteral("a&b|c")), QStringLiteral("(a&b)|c"));
        // A second compile on the same object starts afresh.
        QVERIFY(p.compiler->Compile(s.db(), s.scriptPath(), QStringLiteral("Luce"), error));
        QCOMPARE(TestSupport::readFile(s.scriptPath()), golden);
        // The compiler object is released while p.library still holds the library open.
        p.compiler.reset();
    }

    // The editor creates the compiler by identifier once the plug-in has registered itself.
    void createdByIdentifier()
    {
        // The program folder is set before registering. The factory then finds the class by a
        // lower-case identifier, so identifier lookup does not depend on case.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        QVERIFY(ComponentFactory::registerServer(QStringLiteral(KV_BIN_DIR "/Tarsin20.so"), 10000));
        std::shared_ptr<IRCompiler> compiler =
            ComponentFactory::create<IRCompiler>(QStringLiteral("tarsin20.rcompiler"));
        QVERIFY(compiler);
        ScenarioDb s;
        fillExample(s);
        QString error;
        QVERIFY2(compiler->Compile(s.db(), s.scriptPath(), QStringLiteral("Luce"), error), qPrintable(error));
        // The same class asked for IEdit gives null: KvCreateObject answers only IRCompiler and
        // IComponent.
        QVERIFY(ComponentFactory::create<IEdit>(QStringLiteral("Tarsin20.RCompiler")) == nullptr);
    }

    // The working tables may still be in the caller's open transaction: the compile reads them
    // there and leaves the transaction open.
    void insideCallersTransaction()
    {
        ScenarioDb s;
        // The rows are inserted after the transaction begins, so the compile can only see them
        // through this connection's open transaction.
        s.db().beginTransaction();
        fillExample(s);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bytes, TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/scen1.spt")));
        // The rollback empties TMP_STEP_ACT again, which shows that the compile neither committed
        // nor ended the caller's transaction.
        s.db().rollback();
        QCOMPARE(s.db().query(QStringLiteral("SELECT * FROM TMP_STEP_ACT")).rows.size(), 0);
    }

    // A query that runs again during one compile takes the statement prepared for its first
    // run: more actions (the same look-ups with other keys) prepare no more statements. After
    // the compile the connection is out of any transaction and keeps nothing.
    void singleCompileReusesItsStatements()
    {
        ScenarioDb s;
        s.addPlain(QStringLiteral("TMP_TRIGGER"), 9101, 9201);
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9101, 9201);
        // preparedCount is a running total on the connection, so each phase measures only the
        // difference from its own starting value.
        qint64 before = s.db().preparedCount();
        CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        const qint64 oneAction = s.db().preparedCount() - before;
        QVERIFY(oneAction > 0);

        // Five more actions, WHAT 9101 or 9102 by i % 2 and WHERE 9201 to 9203 by i % 3. For i = 4
        // that is WHAT 9101 at WHERE 9202: the same look-ups with other keys.
        for (int i = 1; i < 6; ++i)
            s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9101 + i % 2, 9201 + i % 3);
        before = s.db().preparedCount();
        r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The six-action compile prepares exactly as many statements as the one-action compile
        // did, so each repeated look-up reused its first statement.
        QCOMPARE(s.db().preparedCount() - before, oneAction);

        before = s.db().preparedCount();
        // Outside a compile, two identical queries prepare two statements. This shows the compile
        // kept nothing cached on the connection afterwards.
        s.db().query(QStringLiteral("SELECT * FROM TMP_STEP_ACT"));
        s.db().query(QStringLiteral("SELECT * FROM TMP_STEP_ACT"));
        QCOMPARE(s.db().preparedCount() - before, qint64(2));
    }

    void openFrames_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // After *1* the date frame holds weekday, day, month and year, with Sunday as 00; the
        // leap-day Thursday row gives 04. After *0* the time frame holds hour, minute and second,
        // each as two digits.
        QTest::newRow("leap thursday")
            << QDateTime(QDate(2024, 2, 29), QTime(7, 5, 0)) << "*#13**1*04*29*02*2024##"
            << "*#13**0*07*05*00##";
        QTest::newRow("sunday midnight")
            << QDateTime(QDate(2007, 6, 17), QTime(0, 0, 0)) << "*#13**1*00*17*06*2007##"
            << "*#13**0*00*00*00##";
        QTest::newRow("saturday last second")
            << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << "*#13**1*05*31*12*1999##"
            << "*#13**0*23*59*59##";
    }
    void openFrames()
    {
        QFETCH(QDateTime, when);
        RCompiler c;
        QTEST(c.GetOpenDate(when), "date");
        QTEST(c.GetOpenTime(when), "time");
    }

    void correctIff_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Every run of operands joined by & gains brackets, while | stays outside them:
        // a|b&c|d&e&f becomes a|(b&c)|(d&e&f). Text without &, and the empty string, come back
        // unchanged.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("and or") << "$V001>0%&$V002>0%|$V003>0%"
                                << "($V001>0%&$V002>0%)|$V003>0%";
        QTest::newRow("only and") << "$V001>0%&$V002>0%"
                                  << "($V001>0%&$V002>0%)";
        QTest::newRow("only or") << "$V001>0%|$V002>0%"
                                 << "$V001>0%|$V002>0%";
        QTest::newRow("or and or and") << "a|b&c|d&e&f"
                                       << "a|(b&c)|(d&e&f)";
    }
    void correctIff()
    {
        QFETCH(QString, in);
        QTEST(RCompiler().CorrectIFF(in), "out");
    }

    // Time windows as the first and only condition, one action, not in only-OR mode. Layout:
    // 20 the action's $S001, 22 BEGIN, the block from 24.
    void timeWindows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Start and end bounds. A negative CHKTIME result jumps to END at 44. At the start bound,
        // a result below 2 goes on to the end bound, and anything else skips to the logic at 38.
        // At the end bound, 0 or 2 sets $V001 at 36.
        QTest::newRow("window 08:00-12:00") << "ORAFROM=0800|ORATO=1200|SETT=7F|DATAFROM=-1|DATATO=-1"
                                            << QStringList{"24 $V999=CHKTIME(SYSTIME,\"*#13**0*08*00*00##\")",
                                                           "26 IIF($V999<0%,GOTO44%,GOTO28%)",
                                                           "28 IIF($V999<2%,GOTO30%,GOTO38%)",
                                                           "30 $V999=CHKTIME(SYSTIME,\"*#13**0*12*00*00##\")",
                                                           "32 IIF($V999<0%,GOTO44%,GOTO34%)",
                                                           "34 IIF($V999=0%|$V999=2%,GOTO36%,GOTO38%)",
                                                           "36 $V001=1%",
                                                           "38 IIF($V001>0%,GOTO40%,GOTO44%)",
                                                           "40 $V001=0%",
                                                           "42 OWRITE($S001) ",
                                                           "44 END"};
        // With ORATO -1 only one check is left, and only a result of 0 sets $V001. The block is
        // three lines shorter, so the failing jump goes to 38 instead of 44.
        QTest::newRow("single time") << "ORAFROM=0800|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1"
                                     << QStringList{"24 $V999=CHKTIME(SYSTIME,\"*#13**0*08*00*00##\")",
                                                    "26 IIF($V999<0%,GOTO38%,GOTO28%)",
                                                    "28 IIF($V999=0%,GOTO30%,GOTO32%)", "30 $V001=1%",
                                                    "32 IIF($V001>0%,GOTO34%,GOTO38%)"};
        // Equal DATAFROM and DATATO give a single CHKDATE, laid out exactly like the single time
        // check.
        QTest::newRow("same day") << "ORAFROM=-1|ORATO=-1|SETT=7F|DATAFROM=01062007|DATATO=01062007"
                                  << QStringList{"24 $V999=CHKDATE(SYSDATE,\"*#13**1*05*01*06*2007##\")",
                                                 "26 IIF($V999<0%,GOTO38%,GOTO28%)",
                                                 "28 IIF($V999=0%,GOTO30%,GOTO32%)", "30 $V001=1%"};
        // A date range follows the time window's pattern line for line, with CHKDATE on SYSDATE in
        // place of CHKTIME on SYSTIME.
        QTest::newRow("date range") << "ORAFROM=-1|ORATO=-1|SETT=7F|DATAFROM=01062007|DATATO=30062007"
                                    << QStringList{"24 $V999=CHKDATE(SYSDATE,\"*#13**1*05*01*06*2007##\")",
                                                   "26 IIF($V999<0%,GOTO44%,GOTO28%)",
                                                   "28 IIF($V999<2%,GOTO30%,GOTO38%)",
                                                   "30 $V999=CHKDATE(SYSDATE,\"*#13**1*06*30*06*2007##\")",
                                                   "32 IIF($V999<0%,GOTO44%,GOTO34%)",
                                                   "34 IIF($V999=0%|$V999=2%,GOTO36%,GOTO38%)",
                                                   "36 $V001=1%"};
        // With no time or date check, the weekday test opens the block right after BEGIN. In these
        // rows the shorter list is written: allowed days joined by | or excluded days joined by &.
        // Mask 7F writes no weekday test at all.
        QTest::newRow("monday and sunday (41)")
            << "ORAFROM=-1|ORATO=-1|SETT=41|DATAFROM=-1|DATATO=-1"
            << QStringList{"22 BEGIN", "24 IIF(GETWD=1%|GETWD=0%,GOTO26%,GOTO28%)", "26 $V001=1%",
                           "28 IIF($V001>0%,GOTO30%,GOTO34%)"};
        QTest::newRow("all but sunday (3F)")
            << "ORAFROM=-1|ORATO=-1|SETT=3F|DATAFROM=-1|DATATO=-1"
            << QStringList{"24 IIF(GETWD<>0%,GOTO26%,GOTO28%)", "26 $V001=1%"};
        QTest::newRow("monday to thursday (0F)")
            << "ORAFROM=-1|ORATO=-1|SETT=0F|DATAFROM=-1|DATATO=-1"
            << QStringList{"24 IIF(GETWD<>5%&GETWD<>6%&GETWD<>0%,GOTO26%,GOTO28%)", "26 $V001=1%"};
        // With time, date and weekday checks together, the weekday test comes last, at 48, after
        // both the time block and the date block.
        QTest::newRow("everything together")
            << "ORAFROM=0800|ORATO=1200|SETT=41|DATAFROM=01062007|DATATO=30062007"
            << QStringList{"48 IIF(GETWD=1%|GETWD=0%,GOTO50%,GOTO52%)", "50 $V001=1%",
                           "52 IIF($V001>0%,GOTO54%,GOTO58%)"};
    }
    void timeWindows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ScenarioDb s;
        // Object 23 with KEY_OPT makes the time condition. The action uses WHAT 9102 at the
        // default WHERE 9201.
        s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201, {{"ID_OBJ", 23}, {"KEY_OPT", text}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        notOnlyOr(s);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(containsRun(r.lines(), expected), qPrintable(r.lines().join('\n')));
        // The scratch variable counts only where a date or time is checked.
        const bool checks =
            text.contains(QLatin1String("ORAFROM=0")) || text.contains(QLatin1String("DATAFROM=0"));
        // In these rows, a value starting with 0 after ORAFROM= or DATAFROM= is a real bound,
        // while -1 marks an absent one.
        QVERIFY(
            r.lines().contains(checks ? QStringLiteral("12 $NUMVAR=2%") : QStringLiteral("12 $NUMVAR=1%")));
    }

    // Comments are written with NOREM 0, as they stand.
    void timeBlockComments()
    {
        // NOREM 0 keeps comments. They are written as unnumbered lines, so the numbered lines
        // around them still run 22, 24, and so on.
        setNoRem(QStringLiteral("0"));
        ScenarioDb s;
        const QString text = QStringLiteral("ORAFROM=0800|ORATO=1200|SETT=7F|DATAFROM=-1|DATATO=-1");
        s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201, {{"ID_OBJ", 23}, {"KEY_OPT", text}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        notOnlyOr(s);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(containsRun(r.lines(), {"22 BEGIN", "// I N I Z I O  B L O C C O  O R A R I O ",
                                         "// INIZIO CONDIZIONE \"SOLO SE\" per " + text,
                                         "// VALIDAZIONE ORA INIZIO 0800",
                                         "24 $V999=CHKTIME(SYSTIME,\"*#13**0*08*00*00##\")"}),
                 qPrintable(r.lines().join('\n')));
        QVERIFY(containsRun(r.lines(), {"// VALIDAZIONE ORA FINE 1200"}));
        QVERIFY(containsRun(r.lines(), {"36 $V001=1%", "// F I N E  B L O C C O  O R A R I O ",
                                        "// INIZIO OPERAZIONI DI LOGICA COMBINATORIA \"SOLO SE\""}));
        // With comments kept, each OWRITE line ends in a comment holding the frame that $S001
        // declares.
        QVERIFY(containsRun(r.lines(), {"// INIZIO AZIONI \"ESEGUI\"", "42 OWRITE($S001) //*1*0*21##"}));
    }

    // Object 38: a value compared with a threshold.
    void thresholds_data()
    {
        QTest::addColumn<int>("comparison");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("test");
        // PARAM_2 selects the comparison: 1 gives >=, 2 gives <=, 4 gives <. PARAM_3 is the
        // threshold. A negative threshold is written as 1000 plus its size with the comparison
        // turned round: >= -50 becomes <=1050, and code 3 with -1 becomes <1001.
        QTest::newRow(">= 215") << 1 << 215 << "IIF($V001>=215%,$V001=1%,$V001=0%)";
        QTest::newRow(">= -50") << 1 << -50 << "IIF($V001<=1050%,$V001=1%,$V001=0%)";
        QTest::newRow("<= 0") << 2 << 0 << "IIF($V001<=0%,$V001=1%,$V001=0%)";
        QTest::newRow("> -1") << 3 << -1 << "IIF($V001<1001%,$V001=1%,$V001=0%)";
        QTest::newRow("< 30") << 4 << 30 << "IIF($V001<30%,$V001=1%,$V001=0%)";
    }
    void thresholds()
    {
        QFETCH(int, comparison);
        QFETCH(int, threshold);
        QFETCH(QString, test);
        ScenarioDb s;
        s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201,
                   {{"ID_OBJ", 38}, {"PARAM_2", comparison}, {"PARAM_3", threshold}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        // One declaration only: the request; the answer is extracted, never compared as text.
        QVERIFY2(containsRun(r.lines(), {"20 $S001=\"*#1*21*0##\"", "22 $S002=\"*1*0*21##\"", "24 BEGIN",
                                         "26 $V999=OREAD($S001,$S003)", "28 IIF($V999>=0%,GOTO30%,GOTO42%)",
                                         "30 $V999=EXTRACTVALUE($S003,\"21\",\"0\",1%,$V001)",
                                         "32 IIF($V999<=0%,GOTO42%,GOTO34%)", "34 " + test}),
                 qPrintable(r.lines().join('\n')));
        // Three string declarations: the request, the action's frame, and $S003, which OREAD fills
        // with the answer.
        QVERIFY(r.lines().contains(QStringLiteral("14 $NUMSTRING=3%")));
        // The value test never jumps to the logic early, even with no operators at all.
        QVERIFY(!r.bytes.contains("$V001=1%,GOTO"));
    }

    void thresholdWhere_data()
    {
        QTest::addColumn<int>("where");
        QTest::addColumn<int>("probe");
        QTest::addColumn<QString>("request");
        // PARAM_1 is the probe. The request's WHERE is (probe − 1) × 100 plus the zone's
        // OPEN_DOVE: probe 3 in zone 5 gives 205, probe 2 in zone 12 gives 112, and probe 1 leaves
        // 5.
        QTest::newRow("zone 5, probe 3") << 9202 << 3 << "*#1*205*0##";
        QTest::newRow("zone 12, probe 2") << 9203 << 2 << "*#1*112*0##";
        QTest::newRow("probe 1 keeps the zone") << 9202 << 1 << "*#1*5*0##";
    }
    void thresholdWhere()
    {
        QFETCH(int, where);
        QFETCH(int, probe);
        ScenarioDb s;
        s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, where,
                   {{"ID_OBJ", 38}, {"PARAM_1", probe}, {"PARAM_2", 1}, {"PARAM_3", 20}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QFETCH(QString, request);
        QCOMPARE(r.statements().at(9), "$S001=\"" + request + "\"");
    }

    // AND and OR between three conditions A, B, C.
    void logic_data()
    {
        QTest::addColumn<int>("ab");
        QTest::addColumn<int>("bc");
        QTest::addColumn<QString>("iif");
        // ab and bc are the operators of links A–B and B–C, with 1 for AND and 2 for OR. The AND
        // runs gain brackets, so "A and B or C" tests ($V001>0%&$V002>0%)|$V003>0%.
        QTest::newRow("A and B or C") << 1 << 2 << "IIF(($V001>0%&$V002>0%)|$V003>0%,GOTO62%,GOTO70%)";
        QTest::newRow("A or B and C") << 2 << 1 << "IIF($V001>0%|($V002>0%&$V003>0%),GOTO62%,GOTO70%)";
        QTest::newRow("all and") << 1 << 1 << "IIF(($V001>0%&$V002>0%&$V003>0%),GOTO62%,GOTO70%)";
    }
    void logic()
    {
        QFETCH(int, ab);
        QFETCH(int, bc);
        QFETCH(QString, iif);
        ScenarioDb s;
        const int a = s.addPlain(QStringLiteral("TMP_COND_OK"));
        const int b = s.addPlain(QStringLiteral("TMP_COND_OK"), 9102);
        const int c = s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9202);
        s.link(a, b, ab);
        s.link(b, c, bc);
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        // When the logic holds, all three condition variables are cleared before the action
        // writes. A false result jumps straight to END at 70.
        QVERIFY2(containsRun(r.lines(), {"60 " + iif, "62 $V001=0%", "64 $V002=0%", "66 $V003=0%",
                                         "68 OWRITE($S007) ", "70 END"}),
                 qPrintable(r.lines().join('\n')));
        // Three conditions declare 4 variables, just as the one-condition example in enableDisable
        // declares 2.
        QVERIFY(r.lines().contains(QStringLiteral("12 $NUMVAR=4%")));
        QVERIFY(r.lines().contains(QStringLiteral("14 $NUMSTRING=10%")));
    }

    // Every operator OR: each state test jumps to the logic line as soon as it holds.
    void onlyOr()
    {
        // Comments are kept so the optimisation note can be found. The numbered lines are then
        // compared with the comment lines filtered out.
        setNoRem(QStringLiteral("0"));
        ScenarioDb s;
        const int a = s.addPlain(QStringLiteral("TMP_COND_OK"));
        const int b =
            s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201,
                       {{"ID_OBJ", 23}, {"KEY_OPT", "ORAFROM=0800|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1"}});
        s.link(a, b, 2);
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(containsRun(r.lines(), {"26 BEGIN", "// TROVATI SOLO OPERATORI OR - OTTIMIZZO"}),
                 qPrintable(r.lines().join('\n')));
        QStringList numbered = r.lines();
        numbered.removeIf([](const QString &l) { return l.startsWith(QLatin1String("//")); });
        // Condition A jumps straight to the logic at 48 once $V001 is 1, otherwise the time check
        // runs. A negative CHKTIME result goes to END at 56, and a result of 0 sets $V002 and then
        // also jumps to 48.
        QVERIFY2(
            containsRun(numbered, {"36 IIF($V001=1%,GOTO48%,GOTO38%)",
                                   "38 $V999=CHKTIME(SYSTIME,\"*#13**0*08*00*00##\")",
                                   "40 IIF($V999<0%,GOTO56%,GOTO42%)", "42 IIF($V999=0%,GOTO44%,GOTO48%)"}),
            qPrintable(r.lines().join('\n')));
        QVERIFY2(containsRun(r.lines(), {"44 $V002=1%", "46 GOTO48%", "// F I N E  B L O C C O  O R A R I O ",
                                         "// INIZIO OPERAZIONI DI LOGICA COMBINATORIA \"SOLO SE\"",
                                         "48 IIF($V001>0%|$V002>0%,GOTO50%,GOTO56%)"}),
                 qPrintable(r.lines().join('\n')));
    }

    // Start and stop triggers.
    void triggers_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("line");
        // Object 23 turns KEY_OPT into one start frame: hour and minute from ORAFROM, then day,
        // month and a four-digit year from DATAFROM's six digits. ** in ORAFROM and ****** in
        // DATAFROM leave those fields empty.
        QTest::newRow("date and time") << 23 << "ORAFROM=0830|ORATO=-1|SETT=7F|DATAFROM=150607|DATATO=-1|"
                                       << "$TRIGGERSTART=\"*#13**22*08*30****15*06*2007##\"";
        QTest::newRow("any hour") << 23 << "ORAFROM=**30|ORATO=-1|SETT=7F|DATAFROM=150607|DATATO=-1|"
                                  << "$TRIGGERSTART=\"*#13**22**30****15*06*2007##\"";
        QTest::newRow("date only") << 23 << "ORAFROM=****|ORATO=-1|SETT=7F|DATAFROM=150607|DATATO=-1|"
                                   << "$TRIGGERSTART=\"*#13**22******15*06*2007##\"";
        QTest::newRow("time only") << 23 << "ORAFROM=0830|ORATO=-1|SETT=7F|DATAFROM=******|DATATO=-1|"
                                   << "$TRIGGERSTART=\"*#13**22*08*30******##\"";
        // Object 8 reads its time from KEY_OPT as hh-mm-ss and writes the seconds as 00.
        QTest::newRow("time of day") << 8 << "07-05-59"
                                     << "$TRIGGERSTART=\"*1**1*07*05*00##\"";
        // A plain trigger is built from the OPEN values of the WHO, WHAT and WHERE catalogue rows:
        // 1, 1 and 21.
        QTest::newRow("plain") << 1 << ""
                               << "$TRIGGERSTART=\"*1*1*21##\"";
    }
    void triggers()
    {
        QFETCH(int, object);
        QFETCH(QString, option);
        QFETCH(QString, line);
        ScenarioDb s;
        QVariantMap more{{"ID_OBJ", object}};
        if (!option.isEmpty())
            more.insert(QStringLiteral("KEY_OPT"), option);
        s.addPlain(QStringLiteral("TMP_TRIGGER"), 9101, 9201, more);
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.lines().at(7), "16 " + line);
        QCOMPARE(r.lines().at(8), QStringLiteral("18 $TRIGGERSTOP=\"MAI\""));
    }

    void triggerTables()
    {
        ScenarioDb s;
        // A row without WHO writes nothing, not even the empty-table text.
        s.add(QStringLiteral("TMP_TRIGGER"), {{"ID_OBJ", 1}});
        s.addPlain(QStringLiteral("TMP_TRIGGERSTOP"), 9101, 9201);
        s.addPlain(QStringLiteral("TMP_TRIGGERSTOP"), 9102, 9202);
        // Objects 28 and 39 may lack a WHERE row.
        s.add(QStringLiteral("TMP_TRIGGERSTOP"),
              {{"ID_OBJ", 39}, {"CHI_KEY", "9001"}, {"COSA_KEY", "9101"}, {"DOVE_KEY", "8999"}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        // No start line is written, and the two plain stop rows follow each other. The object 39
        // row's WHERE 8999 matches no catalogue row, so its frame ends in an empty WHERE field.
        QVERIFY2(containsRun(r.lines(), {"14 $NUMSTRING=1%", "16 $TRIGGERSTOP=\"*1*1*21##\"",
                                         "18 $TRIGGERSTOP=\"*1*0*5##\"", "20 $TRIGGERSTOP=\"*1*1*##\"",
                                         "22 $S001=\"*1*0*21##\""}),
                 qPrintable(r.lines().join('\n')));
    }

    // Frame templates of the catalogue.
    void openRules_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QString>("frame");
        // OPEN_FIELD_n holds literal text or names such as ID_DOVE, PARAM1 and param3, in either
        // case, and a NULL field is skipped. Object 34 writes -5 as 1005, while 34 and 37 put a 0
        // before a positive value (1200 gives 01200). Object 44 builds V from minutes and seconds:
        // 1 and 5 give 65.
        QTest::newRow("null field leaves no gap")
            << 1 << QStringList{"1", "", "ID_DOVE"} << QList<int>{0, 0, 0} << "*1*21##";
        QTest::newRow("object 34, PARAM1 -5")
            << 34 << QStringList{"#4", "ID_DOVE", "PARAM1"} << QList<int>{-5, 0, 0} << "*#4*21*1005##";
        QTest::newRow("object 37, PARAM1 215")
            << 37 << QStringList{"PARAM1"} << QList<int>{215, 0, 0} << "*0215##";
        QTest::newRow("object 34, PARAM1 1200")
            << 34 << QStringList{"PARAM1"} << QList<int>{1200, 0, 0} << "*01200##";
        QTest::newRow("plain PARAM1 -5")
            << 1 << QStringList{"PARAM1", "param3"} << QList<int>{-5, 0, 7} << "*-5*7##";
        QTest::newRow("V clamped to 254") << 43 << QStringList{"#ID_CHI", "ID_DOVE", "#1", "X", "V"}
                                          << QList<int>{5, 0, 30} << "*#1*21*#1*30*254##";
        QTest::newRow("V clamped to 1") << 43 << QStringList{"#ID_CHI", "ID_DOVE", "#1", "X", "V"}
                                        << QList<int>{0, 0, 30} << "*#1*21*#1*30*1##";
        QTest::newRow("V from minutes and seconds")
            << 44 << QStringList{"V"} << QList<int>{1, 5, 0} << "*65##";
        QTest::newRow("clock fields") << 48 << QStringList{"#13", "", "ORE", "MINUTI", "SECONDI"}
                                      << QList<int>{7, 5, 9} << "*#13*7*5*9##";
    }
    void openRules()
    {
        QFETCH(int, object);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, params);
        ScenarioDb s;
        // ID_COSA 9103 and ACT_AREA 1 tie the template to WHAT 9103 in the action area. Each
        // template field adds one ? after the fixed 1.
        QVariantList values{object, 9103};
        QStringList columns;
        for (int i = 0; i < fields.size(); ++i) {
            columns.append(QStringLiteral("OPEN_FIELD_%1").arg(i + 1));
            values.append(fields.at(i).isEmpty() ? QVariant() : QVariant(fields.at(i)));
        }
        s.exec(QStringLiteral(
                   "INSERT INTO ANA_OPEN_RULE_COMPILE (ID_OBJ, ID_COSA, ACT_AREA, %1) VALUES (?, ?, 1%2)")
                   .arg(columns.join(','), QString(",?").repeated(fields.size())),
               values);
        RCompiler c;
        c.attach(s.db());
        const std::array<qint32, 5> p{params[0], params[1], params[2], 0, 0};
        // Passes the object, the WHAT ID, the catalogue texts 1, 50 and 21, the parameters, the
        // frame returned when no template applies, and the area column to match.
        QTEST(c.CompileOpenRule(object, QStringLiteral("9103"), "1", "50", "21", p, "default", "ACT_AREA"),
              "frame");
        // Another area has no template: the default frame.
        QCOMPARE(
            c.CompileOpenRule(object, QStringLiteral("9103"), "1", "50", "21", p, "default", "COND_OK_AREA"),
            QStringLiteral("default"));
    }

    void dimmerLevels_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("whatId");
        QTest::addColumn<QString>("x");
        // WHAT 1 gives level 100 and WHAT 0 gives 0. WHAT 50 takes PARAM_3, 30, plus 100 for WHAT
        // IDs 265 and 310, giving 130. PARAM_2, 10, fills the last field.
        QTest::newRow("on") << "1"
                            << "263"
                            << "100";
        QTest::newRow("off") << "0"
                             << "263"
                             << "0";
        QTest::newRow("level") << "50"
                               << "263"
                               << "30";
        QTest::newRow("level plus 100 (265)") << "50"
                                              << "265"
                                              << "130";
        QTest::newRow("level plus 100 (310)") << "50"
                                              << "310"
                                              << "130";
    }
    void dimmerLevels()
    {
        QFETCH(QString, what);
        QFETCH(QString, whatId);
        QFETCH(QString, x);
        ScenarioDb s;
        RCompiler c;
        c.attach(s.db());
        const std::array<qint32, 5> p{0, 10, 30, 0, 0};
        // The shipped catalogue's templates for dimmer levels.
        const int object = whatId == QLatin1String("310") ? 44 : 43;
        QCOMPARE(c.CompileOpenRule(object, whatId, "1", what, "21", p, "default", "ACT_AREA"),
                 QStringLiteral("*#1*21*#1*%1*10##").arg(x));
    }

    void extendWhere_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QString>("where");
        // Level 9301 is the row inserted below. PREFIX_LEVEL and LEVEL_OPEN give #4, and
        // PREFIX_ADD and NUM_DIGIT_ADD pad interface 3 to #03. Interface 0 adds nothing, a wider
        // interface is not cut, and level 0 or an unknown level leaves the WHERE bare even with an
        // interface.
        QTest::newRow("level 4, interface 3") << 9301 << 3 << "12#4#03";
        QTest::newRow("level 4, no interface") << 9301 << 0 << "12#4";
        QTest::newRow("unknown level") << 9399 << 3 << "12";
        QTest::newRow("no level") << 0 << 3 << "12";
        QTest::newRow("wide interface") << 9301 << 123 << "12#4#123";
    }
    void extendWhere()
    {
        QFETCH(int, level);
        QFETCH(int, interface);
        ScenarioDb s;
        s.exec(QStringLiteral("INSERT INTO ANA_RULE_OPEN_EXT (ID_OPEN_EXT, DESCRI, PREFIX_LEVEL, LEVEL_OPEN, "
                              "PREFIX_ADD, NUM_DIGIT_ADD) VALUES (9301, 'Local bus', '#', '4', '#', 2)"));
        RCompiler c;
        c.attach(s.db());
        QTEST(c.ExtendWhere(QStringLiteral("12"), level, interface), "where");

        // The same through a compile: the WHERE of an action gains level and interface.
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102, 9203,
                   {{"LEVEL_KEY", level}, {"ADD_INT", interface}});
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QFETCH(QString, where);
        QCOMPARE(r.statements().at(9), "$S001=\"*1*0*" + where + "##\"");
    }

    // Statement and random-delay actions are written as they stand.
    void customActions()
    {
        // Object 9 writes DELAY with KEY_OPT and the WHAT's OPEN text. Object 45 writes
        // SLEEPRANDOM with KEY_OPT, then PARAM_1, each followed by the SEC text.
        ScenarioDb s;
        s.add(
            QStringLiteral("TMP_STEP_ACT"),
            {{"ID_OBJ", 9}, {"CHI_KEY", "9002"}, {"COSA_KEY", "9104"}, {"DOVE_KEY", "0"}, {"KEY_OPT", "30"}});
        s.add(QStringLiteral("TMP_STEP_ACT"), {{"ID_OBJ", 45},
                                               {"CHI_KEY", "9002"},
                                               {"COSA_KEY", "9104"},
                                               {"DOVE_KEY", "0"},
                                               {"KEY_OPT", "5"},
                                               {"PARAM_1", 60},
                                               {"PARAM_2", 9104}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102, 9201, {{"REPEAT", true}, {"RESTART", true}});
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(containsRun(r.lines(), {"20 $S001=\"*1*0*21##\"", "22 BEGIN", "24 DELAY(30%,\"SEC\")",
                                         "26 SLEEPRANDOM(5%,\"SEC\",60%,\"SEC\")", "28 OWRITE($S001) "}),
                 qPrintable(r.lines().join('\n')));
        // Restart and repeat come from the first action row only.
        QVERIFY(r.lines().contains(QStringLiteral("10 $RESTART=\"NO\"")));
        QVERIFY(!r.bytes.contains("GOTO22%"));
    }

    void repeatAndRestart()
    {
        ScenarioDb s;
        s.addPlain(QStringLiteral("TMP_COND_OK"));
        s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102, 9201, {{"REPEAT", true}, {"RESTART", true}});
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.lines().contains(QStringLiteral("10 $RESTART=\"SI\"")));
        // The logic's false path goes to the repeat jump, which returns to BEGIN.
        QVERIFY2(containsRun(r.lines(), {"38 IIF($V001>0%,GOTO40%,GOTO44%)", "40 $V001=0%",
                                         "42 OWRITE($S003) ", "44 GOTO26%", "46 END"}),
                 qPrintable(r.lines().join('\n')));

        // Only else actions: the restart text is "NO", never the one the compile before left.
        ScenarioDb e;
        e.addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"), 9102);
        const CompileResult r2 = run(e);
        QVERIFY2(r2.ok, qPrintable(r2.error));
        QVERIFY(r2.lines().contains(QStringLiteral("10 $RESTART=\"NO\"")));
        // With comments cut, statement 7 is the start trigger. With no trigger rows it is SEMPRE,
        // and with only else actions BEGIN is followed directly by END.
        QCOMPARE(r2.statements().mid(7),
                 (QStringList{"$TRIGGERSTART=\"SEMPRE\"", "$TRIGGERSTOP=\"MAI\"", "BEGIN", "END"}));
    }

    // Conditions that must not hold and alternative actions stay out of the script, and the
    // compile says which.
    void leftOutElements()
    {
        ScenarioDb s;
        fillExample(s);
        // These extra rows must leave the script identical to the stored one. Each is reported as
        // a warning with a table label, its number in the table and its description when it has
        // one. The row without WHO gives no warning.
        s.addPlain(QStringLiteral("TMP_COND_KO"), 9101, 9201, {{"DESCRI", "Light on"}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"), 9101, 9202, {{"DESCRI", "Zone on"}});
        s.addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"), 9102, 9202);
        s.add(QStringLiteral("TMP_STEP_ACT_ELSE"), {{"ID_OBJ", 1}}); // no WHO: ignored everywhere
        s.link(1, 2, 1, QStringLiteral("TMP_OPE_KO"));
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bytes, TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/scen1.spt")));
        QStringList warnings;
        for (int i = 0; i < r.events.types.size(); ++i) {
            if (r.events.types.at(i) == IRCompiler::kWarning)
                warnings.append(r.events.messages.at(i));
        }
        const QString notCompiled = label(s, 1591) + QStringLiteral(": ");
        QCOMPARE(warnings, (QStringList{notCompiled + label(s, 1637) + " 1 - Light on",
                                        notCompiled + label(s, 1639) + " 1 - Zone on",
                                        notCompiled + label(s, 1639) + " 2"}));
    }

    // The scenario's enable and disable commands from the scenario file beside the script.
    void enableDisable_data()
    {
        // The scen1.rsx file beside the script holds ABILITA and DISABILITA blocks, each of which
        // becomes a header frame. It holds the button in two digits, then CONF_A and CONF_PL side
        // by side. Level 4 adds # with the level and the interface in two digits, while level 3
        // adds nothing.
        QTest::addColumn<QByteArray>("rsx");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("failure");
        const auto block = [](const char *name, int a, int pl, int button, int level, int iface) {
            return QStringLiteral("<%1><CONF_A>%2</CONF_A><CONF_PL>%3</CONF_PL><PULSANTE>%4</PULSANTE>"
                                  "<LIVELLO>%5</LIVELLO><INTERFACCIA>%6</INTERFACCIA></%1>")
                .arg(QLatin1String(name))
                .arg(a)
                .arg(pl)
                .arg(button)
                .arg(level)
                .arg(iface)
                .toLatin1();
        };
        const auto doc = [](const QByteArray &body) {
            return "<?xml version=\"1.0\"?><x><root>" + body + "</root></x>";
        };
        QTest::newRow("no file") << QByteArray() << QStringList{"12 $NUMVAR=2%"} << 0;
        QTest::newRow("both, level 4")
            << doc(block("ABILITA", 1, 5, 3, 4, 2) + block("DISABILITA", 1, 5, 4, 3, 0))
            << QStringList{"12 $TRIGGERENABLE=\"*15*03*15#4#02##\"", "14 $TRIGGERDISABLE=\"*15*04*15##\"",
                           "16 $NUMVAR=2%", "18 $NUMSTRING=4%", "20 $TRIGGERSTART=\"*1*1*21##\""}
            << 0;
        // CONF_A and CONF_PL both 0 mean no address. No enable line is written, and the button is
        // not checked.
        QTest::newRow("no address, any button") << doc(block("ABILITA", 0, 0, 7, 0, 0))
                                                << QStringList{"10 $RESTART=\"NO\"", "12 $NUMVAR=2%"} << 0;
        QTest::newRow("lower case names") << QByteArray("<root><abilita><conf_a>2</conf_a><conf_pl>1</"
                                                        "conf_pl><pulsante>12</pulsante></abilita></root>")
                                          << QStringList{"12 $TRIGGERENABLE=\"*15*12*21##\""} << 0;
        // 2.5 and 1.5 both round to the even 2, and text after a number is dropped. The 3 of the
        // address 23 comes from the second ABILITA block's CONF_PL.
        QTest::newRow("halves to even, text after the number")
            << QByteArray("<root><ABILITA><CONF_A>2.5</CONF_A><CONF_PL>0x</CONF_PL><PULSANTE>1.5 b</PULSANTE>"
                          "</ABILITA><ABILITA><CONF_PL>3</CONF_PL></ABILITA></root>")
            << QStringList{"12 $TRIGGERENABLE=\"*15*02*23##\""} << 0;
        // A button of 0 fails the compile with label 1603 for the enable block and 1604 for
        // disable. Level 4 without an interface fails the same way.
        QTest::newRow("enable without button")
            << doc(block("ABILITA", 1, 5, 0, 3, 0)) << QStringList() << 1603;
        QTest::newRow("disable without button")
            << doc(block("DISABILITA", 1, 5, 0, 3, 0)) << QStringList() << 1604;
        QTest::newRow("level 4 without interface")
            << doc(block("ABILITA", 1, 5, 2, 4, 0)) << QStringList() << 1603;
        // A value beyond 32 bits in any of the five fields fails rather than counting as 0.
        const auto tooLarge = [&](const char *name, const char *field, const char *value) {
            // Copies a valid block and puts value in place of the text between the field's opening
            // tag and the next closing tag.
            QByteArray b = block(name, 1, 5, 3, 4, 2);
            const QByteArray open = QByteArray("<") + field + ">";
            const int from = b.indexOf(open) + open.size();
            b.replace(from, b.indexOf("</", from) - from, value);
            return doc(b);
        };
        QTest::newRow("enable CONF_A too large")
            << tooLarge("ABILITA", "CONF_A", "2147483648") << QStringList() << 1603;
        QTest::newRow("disable CONF_PL too large")
            << tooLarge("DISABILITA", "CONF_PL", "-2147483649") << QStringList() << 1604;
        QTest::newRow("enable PULSANTE too large")
            << tooLarge("ABILITA", "PULSANTE", "4294967299") << QStringList() << 1603;
        QTest::newRow("disable LIVELLO too large")
            << tooLarge("DISABILITA", "LIVELLO", "1e12") << QStringList() << 1604;
        QTest::newRow("enable INTERFACCIA too large")
            << tooLarge("ABILITA", "INTERFACCIA", "99999999999999999999") << QStringList() << 1603;
        QTest::newRow("both addresses too large, disable")
            << doc(block("ABILITA", 1, 5, 3, 3, 0) +
                   "<DISABILITA><CONF_A>4294967296</CONF_A><CONF_PL>4294967296</CONF_PL>"
                   "<PULSANTE>4</PULSANTE></DISABILITA>")
            << QStringList() << 1604;
        // 2147483647 still fits, and 2147483647.4 rounds down to it. The address is CONF_A
        // followed by CONF_PL 0.
        QTest::newRow("largest value that fits")
            << QByteArray("<root><ABILITA><CONF_A>2147483647</CONF_A><CONF_PL>0</CONF_PL>"
                          "<PULSANTE>2147483647.4</PULSANTE></ABILITA></root>")
            << QStringList{"12 $TRIGGERENABLE=\"*15*2147483647*21474836470##\""} << 0;
        // Without an address, the oversize button does not fail the compile, and no enable line is
        // written.
        QTest::newRow("no address, button too large")
            << QByteArray("<root><ABILITA><PULSANTE>99999999999</PULSANTE></ABILITA></root>")
            << QStringList{"10 $RESTART=\"NO\"", "12 $NUMVAR=2%"} << 0;
        // A file that is not well-formed XML, one nested 200000 elements deep, and one declaring
        // an external entity all give no enable line, and each compile still succeeds.
        QTest::newRow("not XML") << QByteArray("<root><ABILITA>") << QStringList{"12 $NUMVAR=2%"} << 0;
        QTest::newRow("deep nesting")
            << (QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000))
            << QStringList{"12 $NUMVAR=2%"} << 0;
        QTest::newRow("entity") << QByteArray(
                                       "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><root><ABILITA>"
                                       "<CONF_A>&e;</CONF_A></ABILITA></root>")
                                << QStringList{"12 $NUMVAR=2%"} << 0;
    }
    void enableDisable()
    {
        QFETCH(QByteArray, rsx);
        QFETCH(QStringList, header);
        QFETCH(int, failure);
        ScenarioDb s;
        fillExample(s);
        // An empty rsx stands for no file at all, so nothing is written beside the script.
        if (!rsx.isEmpty())
            QVERIFY(TestSupport::writeFile(s.scriptPath(QStringLiteral("scen1.rsx")), rsx));
        const CompileResult r = run(s);
        // On failure the error is exactly the label's text, and the old script was removed too.
        if (failure) {
            QVERIFY(!r.ok);
            QCOMPARE(r.error, label(s, failure));
            QVERIFY(!r.fileExists);
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(containsRun(r.lines(), header), qPrintable(r.lines().join('\n')));
    }

    // Failures end the compile with one red line and leave no script behind.
    void failures_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("labelId");
        // Each case adds one bad element to tables that otherwise hold a single valid action.
        // noActions leaves even that action out.
        QTest::newRow("no actions") << "noActions" << 1528;
        QTest::newRow("no operator between conditions") << "noLink" << 1527;
        QTest::newRow("unknown WHO in a condition") << "unknownWho" << 1509;
        QTest::newRow("unknown WHAT in an action") << "unknownWhat" << 1510;
        QTest::newRow("unknown WHERE in an action") << "unknownWhere" << 1511;
        QTest::newRow("unknown WHO in a trigger") << "triggerWho" << 1506;
        QTest::newRow("time trigger without time") << "triggerTime" << 1532;
        QTest::newRow("delay without value") << "delayValue" << 1531;
        QTest::newRow("time condition without test") << "timeNoTest" << 1534;
        QTest::newRow("time condition end without start") << "timeToOnly" << 1534;
        QTest::newRow("time condition without weekday") << "timeNoDay" << 1534;
        QTest::newRow("time condition key without value") << "timeKeyOnly" << 1534;
        // In thresholds, codes 1 to 4 compile. Here 0 and 5 fail with label 1034.
        QTest::newRow("comparison code 5") << "comparison5" << 1034;
        QTest::newRow("comparison code 0") << "comparison0" << 1034;
    }
    void failures()
    {
        QFETCH(QString, case_);
        QFETCH(int, labelId);
        ScenarioDb s;
        // A previous script is removed first: a failed compile leaves none.
        QVERIFY(TestSupport::writeFile(s.scriptPath(), "old"));
        const auto timeCondition = [&](const char *text) {
            s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201, {{"ID_OBJ", 23}, {"KEY_OPT", text}});
        };
        if (case_ != QLatin1String("noActions"))
            s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9102);
        if (case_ == QLatin1String("noLink")) {
            s.addPlain(QStringLiteral("TMP_COND_OK"));
            s.addPlain(QStringLiteral("TMP_COND_OK"));
        } else if (case_ == QLatin1String("unknownWho")) {
            s.add(QStringLiteral("TMP_COND_OK"),
                  {{"ID_OBJ", 1}, {"CHI_KEY", "8999"}, {"COSA_KEY", "9101"}, {"DOVE_KEY", "9201"}});
        } else if (case_ == QLatin1String("unknownWhat")) {
            s.addPlain(QStringLiteral("TMP_STEP_ACT"), 8999);
        } else if (case_ == QLatin1String("unknownWhere")) {
            s.addPlain(QStringLiteral("TMP_STEP_ACT"), 9101, 8999);
        } else if (case_ == QLatin1String("triggerWho")) {
            s.add(QStringLiteral("TMP_TRIGGER"),
                  {{"ID_OBJ", 1}, {"CHI_KEY", "8999"}, {"COSA_KEY", "9101"}, {"DOVE_KEY", "9201"}});
        } else if (case_ == QLatin1String("triggerTime")) {
            s.addPlain(QStringLiteral("TMP_TRIGGER"), 9101, 9201, {{"ID_OBJ", 8}});
        } else if (case_ == QLatin1String("delayValue")) {
            s.add(QStringLiteral("TMP_STEP_ACT"),
                  {{"ID_OBJ", 9}, {"CHI_KEY", "9002"}, {"COSA_KEY", "9104"}, {"DOVE_KEY", "0"}});
        } else if (case_ == QLatin1String("timeNoTest")) {
            // KEY_OPT with only ORAFROM lacks the other keys of the time test and fails.
            timeCondition("ORAFROM=0800");
        } else if (case_ == QLatin1String("timeToOnly")) {
            timeCondition("ORAFROM=-1|ORATO=1200|SETT=7F|DATAFROM=-1|DATATO=-1");
        } else if (case_ == QLatin1String("timeNoDay")) {
            // SETT 00 allows no weekday, so the condition can never be tested and fails.
            timeCondition("ORAFROM=-1|ORATO=-1|SETT=00|DATAFROM=-1|DATATO=-1");
        } else if (case_ == QLatin1String("timeKeyOnly")) {
            // A key with no = and value fails like a missing key.
            timeCondition("ORAFROM|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1");
        } else if (case_.startsWith(QLatin1String("comparison"))) {
            // case_.right(1) gives the code digit: comparison5 yields PARAM_2 5.
            s.addPlain(QStringLiteral("TMP_COND_OK"), 9101, 9201,
                       {{"ID_OBJ", 38}, {"PARAM_2", case_.right(1).toInt()}, {"PARAM_3", 10}});
        }
        const CompileResult r = run(s);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(label(s, labelId)), qPrintable(r.error));
        QVERIFY(!r.fileExists);
        // Exactly one error event, whose text is label 1526 followed by the returned error. The
        // closing plain event still comes last.
        QCOMPARE(r.events.types.count(IRCompiler::kError), 1);
        QCOMPARE(r.events.messages.at(r.events.types.indexOf(IRCompiler::kError)), label(s, 1526) + r.error);
        QCOMPARE(r.events.types.last(), IRCompiler::kPlain);
        QCOMPARE(r.events.messages.last(), label(s, 1525) + QStringLiteral("\"scen1.spt\""));
    }

    // Quotes and line ends in a description or a typed value would change the script's lines;
    // a "//" would cut a line where comments are removed.
    void injection_data()
    {
        QTest::addColumn<QString>("noRem");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fieldLabel"); // the field refused; 0 when accepted
        QTest::addColumn<int>("fault");      // the label naming what is at fault
        // With NOREM 1 comments are cut, so // in a description or a typed value is refused. With
        // NOREM 0, a//b is accepted. Quotes and line breaks are refused in these rows, and so is a
        // quote in the file name.
        QTest::newRow("quote in description") << "1"
                                              << "Luce \"x\""
                                              << "30"
                                              << "scen1.spt" << 1588 << 1720;
        QTest::newRow("line feed in description") << "1"
                                                  << "Luce\n4 OWRITE($S001)"
                                                  << "30"
                                                  << "scen1.spt" << 1588 << 1721;
        QTest::newRow("carriage return in description") << "0"
                                                        << "Luce\r"
                                                        << "30"
                                                        << "scen1.spt" << 1588 << 1721;
        QTest::newRow("slashes in description, comments cut") << "1"
                                                              << "a//b"
                                                              << "30"
                                                              << "scen1.spt" << 1588 << 1722;
        // a//"b is reported with the slashes label 1722, not the quote's 1720.
        QTest::newRow("first fault named: slashes before a quote") << "1"
                                                                   << "a//\"b"
                                                                   << "30"
                                                                   << "scen1.spt" << 1588 << 1722;
        QTest::newRow("slashes in description, comments kept") << "0"
                                                               << "a//b"
                                                               << "30"
                                                               << "scen1.spt" << 0 << 0;
        QTest::newRow("quote in a typed value") << "1"
                                                << "Luce"
                                                << "30%,\"x\")"
                                                << "scen1.spt" << 1624 << 1720;
        QTest::newRow("line feed in a typed value") << "0"
                                                    << "Luce"
                                                    << "3\n0"
                                                    << "scen1.spt" << 1624 << 1721;
        QTest::newRow("slashes in a typed value, comments cut") << "1"
                                                                << "Luce"
                                                                << "30//"
                                                                << "scen1.spt" << 1624 << 1722;
        QTest::newRow("quote in the file name") << "1"
                                                << "Luce"
                                                << "30"
                                                << "sc\"en1.spt" << 1587 << 1720;
        // An apostrophe, the euro sign, angle brackets, an ampersand, a percent sign and a space
        // in the file name all pass.
        QTest::newRow("odd but harmless") << "1"
                                          << "L'uce € <&> 100%"
                                          << "30"
                                          << "scen 1.spt" << 0 << 0;
    }
    void injection()
    {
        QFETCH(QString, noRem);
        QFETCH(QString, description);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(int, fieldLabel);
        QFETCH(int, fault);
        const bool accepted = fieldLabel == 0;
        setNoRem(noRem);
        ScenarioDb s;
        // A DELAY action carries the typed value in KEY_OPT, so that text reaches the script's
        // DELAY line.
        s.add(QStringLiteral("TMP_STEP_ACT"), {{"ID_OBJ", 9},
                                               {"CHI_KEY", "9002"},
                                               {"COSA_KEY", "9104"},
                                               {"DOVE_KEY", "0"},
                                               {"KEY_OPT", typed}});
        const CompileResult r = run(s, description, name);
        QCOMPARE(r.ok, accepted);
        QCOMPARE(r.fileExists, accepted);
        if (!accepted) {
            // The message names the field (a typed value with its place in the area) and what
            // in it cannot stand in the script.
            const QString field =
                label(s, fieldLabel) + (fieldLabel == 1624 ? QStringLiteral(" 1") : QString());
            const QString reason = label(s, fault);
            QVERIFY(reason.contains(QLatin1String("%1")));
            // Label 1034 comes first, then the fault label with %1 replaced by the field name.
            QCOMPARE(r.error, label(s, 1034) + QLatin1Char(' ') + reason.arg(field));
            return;
        }
        // Every line is numbered 2, 4, 6, ... and the description stands whole in its line.
        const QStringList lines = r.lines();
        int expected = 2;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("//")))
                continue;
            QVERIFY2(line.startsWith(QString::number(expected) + ' '), qPrintable(line));
            expected += 2;
        }
        QCOMPARE(lines.at(1), "4 $DESCRIZIONE=\"" + description + "\"");
    }

    // NOREM: missing means comments are cut (and the INI gains "1"); "0" keeps them.
    void noRem_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("comments");
        // A missing key, 1 and -1 cut comments. 0 and the text "0 yes" keep them: the yes row
        // writes "0 yes", so text after a leading 0 still keeps comments.
        QTest::newRow("missing") << "" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("text") << "yes" << true;
        QTest::newRow("-1") << "-1" << false;
    }
    void noRem()
    {
        QFETCH(QString, setting);
        QFETCH(bool, comments);
        if (!setting.isEmpty())
            setNoRem(setting == QLatin1String("yes") ? QStringLiteral("0 yes") : setting);
        ScenarioDb s;
        fillExample(s);
        const CompileResult r = run(s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bytes.contains("\r\n//"), comments);
        QCOMPARE(r.bytes.contains("OWRITE($S003) //*1*0*21##\r\n"), comments);
        // No placeholder text such as $ENDTIMER$, $ENDBODY$ or $REP_ACT may remain in the script,
        // with comments kept or cut.
        QVERIFY(!r.bytes.contains("$ENDTIMER$") && !r.bytes.contains("$ENDBODY$") &&
                !r.bytes.contains("$REP_ACT"));
    }

    void oldScriptCannotBeRemoved()
    {
        ScenarioDb s;
        fillExample(s);
        // A folder at the script's path: it cannot be removed as a file.
        QVERIFY(QDir().mkpath(s.scriptPath() + QStringLiteral("/inside")));
        const CompileResult r = run(s);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // The failure is reported before any plain event, and the closing event shows an empty
        // name between quotes.
        QCOMPARE(r.events.types.first(), IRCompiler::kError);
        QCOMPARE(r.events.messages.last(), label(s, 1525) + QStringLiteral("\"\""));
    }

    // A write the disk cuts short leaves neither a partial script nor a failure unreported.
    void writeCutShort()
    {
        ScenarioDb s;
        fillExample(s);
        CompileResult r;
        {
            // The 200-byte limit holds only while run(s) executes inside this block and ends
            // before the checks.
            TestSupport::FileSizeLimit limit(200);
            r = run(s);
        }
        QVERIFY(!r.ok);
        QVERIFY(!r.fileExists);
        // No file whose name starts with scen1, hidden ones included, is left, so no partial
        // temporary copy of the script remains either.
        QVERIFY(QDir(s.folder()).entryList({QStringLiteral("scen1*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCompiler)
#include "tst_compiler.moc"
