// The suite's own registration script on a fresh data folder: afterwards the compile run finds
// the compiler through the component registry alone. Without it, a scenario fails with an empty
// error text and the log names the missing component.
#include "EditorDb.h"

#include "editor/compilerun/CompileRun.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/Labels.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

class QuietView : public ICompileView
{
public:
    void clearMessages() override { messages.clear(); }
    void addMessage(const QString &text, const QString &) override { messages << text; }
    void showCancel(bool) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void finished() override {}
    QStringList messages;
};

QStringList g_warnings;

const QString kScript = QStringLiteral(KV_SOURCE_DIR "/scripts/register-components");

// The build folder the registration script finds the program folder in.
QString buildFolder()
{
    return QFileInfo(QStringLiteral(KV_BIN_DIR)).absolutePath();
}

// A scratch folder beside the build, on the same file system, so that hard links can be made.
QString scratchTemplate()
{
    return buildFolder() + QStringLiteral("/tst_registration-XXXXXX");
}

// Hard links of every file of a folder (its sub-folders included) in another, as `cp -al`
// makes them: the copy is a real folder, which a symbolic link would not be.
bool linkFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    return TestSupport::runTool(QStringLiteral("cp"),
                                {QStringLiteral("-al"), from + QStringLiteral("/."), to})
               .exitCode == 0;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Sets an environment variable for as long as it lives.
class EnvValue
{
public:
    EnvValue(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvValue(const EnvValue &) = delete;
    EnvValue &operator=(const EnvValue &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

    // One scenario saved from the working tables into its own folder; the tables keep it.
    static QString scenario(EditorDb &db, const QString &name) { return db.saveScenario(name, name, name); }

    // The scenario window's compile of the scenario the tables hold, with the registered compiler.
    static void compile(const QString &rsx, QuietView &view)
    {
        CompileRun run(view);
        run.mode = QStringLiteral("COMPILE");
        run.lcPRJNAME = rsx;
        run.descriScript = QStringLiteral("scenario");
        run.run();
    }

private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        MsgBox::setTestMode(true);
    }

    void init() { MsgBox::clearShown(); }

    void scriptRegistersTheCompiler()
    {
        EditorDb db; // a fresh data folder: nothing is registered in it
        QVERIFY(ComponentRegistry::libraryFor(QStringLiteral("Tarsin20.RCompiler")).isEmpty());
        const auto r = TestSupport::runTool(QStringLiteral(KV_SOURCE_DIR "/scripts/register-components"),
                                            {QStringLiteral(KV_BIN_DIR)});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(
            QFileInfo(ComponentRegistry::libraryFor(QStringLiteral("Velmar20.Edit"))).canonicalFilePath(),
            QFileInfo(QStringLiteral(KV_BIN_DIR "/Velmar20.so")).canonicalFilePath());

        const QString rsx = scenario(db, QStringLiteral("scen1"));
        QuietView view;
        compile(rsx, view);
        QVERIFY2(!MsgBox::shown().empty() && MsgBox::shown().back().text == Labels::message(16),
                 qPrintable(MsgBox::shown().empty() ? QString() : MsgBox::shown().back().text));
        QVERIFY(TestSupport::readFile(CompileRun::GetSptPath(rsx)).size() > 0);
        QVERIFY(!QFile::exists(CompileRun::errorPath(rsx)));
    }

    // Without an argument the script takes the build folder of KV_RUN_BUILD_DIR: an absolute one
    // as it is, a relative one within the repository.
    void scriptFindsTheBuildFolder_data()
    {
        QTest::addColumn<QString>("buildDir");
        QTest::newRow("absolute") << buildFolder();
        QTest::newRow("relative to the repository")
            << QDir(QStringLiteral(KV_SOURCE_DIR)).relativeFilePath(buildFolder());
    }
    void scriptFindsTheBuildFolder()
    {
        QFETCH(QString, buildDir);
        TestSupport::TempHome home;
        QTemporaryDir elsewhere; // the script may be started from any folder
        const EnvValue env("KV_RUN_BUILD_DIR", buildDir);
        const auto r = TestSupport::runTool(kScript, {}, QByteArray(), 30000, elsewhere.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(canonical(ComponentRegistry::libraryFor(QStringLiteral("Velmar20.Edit"))),
                 canonical(QStringLiteral(KV_BIN_DIR "/Velmar20.so")));
        QCOMPARE(canonical(ComponentRegistry::libraryFor(QStringLiteral("Tarsin20.RCompiler"))),
                 canonical(QStringLiteral(KV_BIN_DIR "/Tarsin20.so")));
    }

    // A program folder whose path has a letter outside Windows-1252, reached without a symbolic
    // link: the registry holds the real paths.
    void programFolderWithAnyLetter()
    {
        TestSupport::TempHome home;
        QTemporaryDir scratch(scratchTemplate());
        QVERIFY(scratch.isValid());
        const QString bin = scratch.filePath(QString::fromUtf8("\u0142ukasz/kv510/build-run/bin"));
        QVERIFY(linkFolder(QStringLiteral(KV_BIN_DIR), bin));
        const auto r = TestSupport::runTool(kScript, {bin});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("Velmar20.Edit")),
                 bin + QStringLiteral("/Velmar20.so"));
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("Tarsin20.RCompiler")),
                 bin + QStringLiteral("/Tarsin20.so"));
        QVERIFY(TestSupport::readFile(ComponentRegistry::filePath())
                    .contains("/\xc5\x82ukasz/kv510/build-run/bin/"));
    }

    // A FIFO or a device in place of the registry: each component is reported at once and the
    // script fails. The time limit makes a tool that waits on the FIFO or reads the device
    // without end fail the test.
    void registryThatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void registryThatIsNoRegularFile()
    {
        QFETCH(bool, fifo);
        TestSupport::TempHome home;
        const QString registry = ComponentRegistry::filePath();
        QVERIFY(TestSupport::makeNoRegularFile(registry, fifo));
        const auto r = TestSupport::runTool(kScript, {QStringLiteral(KV_BIN_DIR)}, QByteArray(), 20000);
        QCOMPARE(r.exitCode, 1);
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains("Velmar20.so could not be registered"), r.err.constData());
        QVERIFY2(lines[1].contains("Tarsin20.so could not be registered"), r.err.constData());
        QVERIFY(!QFileInfo(registry).isFile());
    }

    // The tool reads back what a registration entry wrote: an entry that says it succeeded but
    // recorded a path that does not lead to its file fails, naming the component. A program
    // folder reached through a symbolic link is the same folder and passes.
    void toolChecksWhatWasRecorded()
    {
        TestSupport::TempHome home;
        QTemporaryDir scratch(scratchTemplate());
        QVERIFY(scratch.isValid());
        const QString bin = scratch.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // Hard links: through a symbolic link the tool would find its program folder in the build.
        for (const QString &f : {QStringLiteral(KV_BIN_DIR "/kv510-register"),
                                 QStringLiteral(KV_TEST_PLUGIN_DIR "/ZeKV510_0100LangSTR.so"),
                                 QStringLiteral(KV_TEST_PLUGIN_DIR "/ZeKV510_0100LangTST.so")})
            QVERIFY2(
                ::link(QFile::encodeName(f).constData(),
                       QFile::encodeName(bin + QLatin1Char('/') + QFileInfo(f).fileName()).constData()) == 0,
                qPrintable(f));
        const QString tool = bin + QStringLiteral("/kv510-register");

        auto r = TestSupport::runTool(tool, {bin + QStringLiteral("/ZeKV510_0100LangSTR.so"),
                                             bin + QStringLiteral("/ZeKV510_0100LangTST.so")});
        QCOMPARE(r.exitCode, 1);
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains("ZeKV510_0100LangSTR.so could not be registered") &&
                     lines[0].contains("ZeKV510_0100LangSTR.Resource"),
                 r.err.constData());
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("ZeKV510_0100LangTST.Resource")),
                 bin + QStringLiteral("/ZeKV510_0100LangTST.so"));

        const QString linked = scratch.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(bin, linked));
        r = TestSupport::runTool(linked + QStringLiteral("/kv510-register"),
                                 {linked + QStringLiteral("/ZeKV510_0100LangTST.so")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("ZeKV510_0100LangTST.Resource")),
                 linked + QStringLiteral("/ZeKV510_0100LangTST.so"));
    }

    void missingCompilerIsLogged()
    {
        EditorDb db;
        const QString rsx = scenario(db, QStringLiteral("scen2"));
        QuietView view;
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        compile(rsx, view);
        qInstallMessageHandler(previous);
        // The scenario fails with an empty error text, written as such.
        QVERIFY(QFile::exists(CompileRun::errorPath(rsx)));
        QCOMPARE(TestSupport::readFile(CompileRun::errorPath(rsx)), QByteArray());
        QVERIFY(!QFile::exists(CompileRun::GetSptPath(rsx)));
        QCOMPARE(MsgBox::shown().back().text, Labels::message(17) + QLatin1Char('\r'));
        // One line of the log names the component that could not be created.
        QCOMPARE(g_warnings.filter(QStringLiteral("Tarsin20.RCompiler")).size(), 1);
    }
};

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
