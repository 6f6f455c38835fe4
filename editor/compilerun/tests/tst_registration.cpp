// The suite's own registration script on a fresh data folder: afterwards the compile run finds
// the compiler through the component registry alone. Without it, a scenario fails with an empty
// error text and the log names the missing component.
#include "EditorDb.h"

#include "editor/compilerun/CompileRun.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/Labels.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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
    static QString scenario(EditorDb &db, const QString &name)
    {
        return db.saveScenario(name, name, name);
    }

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
