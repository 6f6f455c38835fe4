// The compile window: its run on show, its list, keys and buttons.
#include "EditorDb.h"
#include "FakeCompiler.h"

#include "editor/compilerun/FrmLog.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/Labels.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

class TestFrmLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorDb> m_db;
    QStringList m_log;

    // Makes the folder "<name>.spt", registers the scenario and adds one trigger row to a new
    // document, then saves through SaveAs with the file name supplied by askSaveFileName.
    QString scenario(const QString &name)
    {
        QDir().mkpath(m_db->file(name + QStringLiteral(".spt")));
        const QString rsx = m_db->file(name + QStringLiteral(".spt/") + name + QStringLiteral(".rsx"));
        m_db->addScenario(rsx, name);
        ScenarioDocument &doc = ScenarioDocument::instance();
        doc.NewFile();
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"));
        doc.askSaveFileName = [rsx] { return rsx; };
        doc.SaveAs(true);
        // Clears the hook so that a later save asks for a name again instead of reusing this path.
        doc.askSaveFileName = nullptr;
        return rsx;
    }

    void setList(const QStringList &files)
    {
        // The descriptions are the base names alone, so log lines read "c1|c1".
        g().compileFiles = QStringList{QString()} + files;
        g().compileDescriptions.clear();
        for (const QString &f : g().compileFiles)
            g().compileDescriptions << QFileInfo(f).completeBaseName();
    }

    // Presses and releases a window's image button with the mouse at a point of its picture.
    static void click(EditorImageButton *b, QPointF at = QPointF(2, 2))
    {
        // The press and the release land at the same point. Releasing outside the picture, as at
        // (500, 2), does nothing.
        b->mouseDown(Qt::LeftButton, b->picture(), at);
        b->mouseUp(Qt::LeftButton, b->picture(), at);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<EditorDb>();
        m_log.clear();
    }
    void cleanup()
    {
        g().compileFiles.clear();
        g().compileDescriptions.clear();
        m_db.reset();
    }

    // showModal runs the list on show and returns once the run has hidden the window.
    void listRunOnShow()
    {
        const QStringList files = {scenario(QStringLiteral("s1")), scenario(QStringLiteral("s2"))};
        setList(files);
        frmLog w;
        QCOMPARE(w.lblCaption->text(), EditorDb::label(29));
        QCOMPARE(w.lblOK()->text(), EditorDb::label(28));
        QCOMPARE(w.lblAnnulla()->text(), EditorDb::label(27));
        QCOMPARE(w.LW1->headerItem()->text(0), EditorDb::label(30));
        QCOMPARE(w.lblLog->text(), QString());
        bool cancelVisible = false;
        bool stayedDuringRun = false;
        w.setCompilerFactory([&] {
            return std::make_shared<FakeCompiler>(
                QHash<QString, QString>{{QStringLiteral("s2"), QStringLiteral("E2")}}, &m_log,
                [&](const QString &) {
                    cancelVisible = w.cmdAnnulla->picture()->isVisible();
                    // Enter and Esc press OK, which does nothing while running.
                    w.previewKey(Qt::Key_Escape);
                    w.previewKey(Qt::Key_Return);
                    click(w.cmdOK);
                    // Esc, Enter and the OK click must all leave the window open while it is still
                    // running.
                    stayedDuringRun = w.isVisible() && w.running();
                });
        });
        MsgBox::clearShown();
        EditorWindows::setCompileWindowFactory(nullptr);
        w.setAction(QStringLiteral("CompileAll"));
        w.showModal(nullptr); // returns when the run has hidden the window
        QVERIFY(!w.isVisible());
        QVERIFY(cancelVisible);
        QVERIFY(stayedDuringRun);
        QCOMPARE(m_log.size(), 2);
        QCOMPARE(w.ProgressBar1->maximum(), 2);
        QCOMPARE(w.ProgressBar1->value(), 2);
        QStringList keys;
        for (int i = 0; i < w.LW1->topLevelItemCount(); ++i)
            keys << w.LW1->topLevelItem(i)->data(0, Qt::UserRole).toString();
        // Each scenario gives a black start line and a blue phase line, and the failing s2 adds a
        // red one, five entries in all.
        QCOMPARE(keys, (QStringList{"vbblack", "vbblue", "vbblack", "vbblue", "vbred"}));
        // lblLog shows the text of the latest message, here "failed".
        QCOMPARE(w.lblLog->text(), QStringLiteral("failed"));
        QCOMPARE(MsgBox::shown().back().text, Labels::message(17) + QStringLiteral("\rs2\tE2\r"));
        QCOMPARE(TestSupport::readFile(CompileRun::errorPath(files.at(1))), QByteArray("E2"));
        // After the run Esc closes it as OK does.
        w.show();
        QVERIFY(w.isVisible());
        w.previewKey(Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void cancelButtonStopsTheList()
    {
        setList(
            {scenario(QStringLiteral("c1")), scenario(QStringLiteral("c2")), scenario(QStringLiteral("c3"))});
        frmLog w;
        w.setCompilerFactory([&] {
            return std::make_shared<FakeCompiler>(
                QHash<QString, QString>{}, &m_log, [&](const QString &base) {
                    if (base == QLatin1String("c1"))
                        click(w.cmdAnnulla, QPointF(500, 2)); // released outside: nothing
                    if (base == QLatin1String("c2"))
                        click(w.cmdAnnulla);
                });
        });
        MsgBox::clearShown();
        w.setAction(QStringLiteral("COMPILEALL"));
        w.showModal(nullptr);
        QCOMPARE(m_log, (QStringList{"c1|c1", "c2|c2"}));
        QCOMPARE(MsgBox::shown().back().text, EditorDb::label(1630));
    }

    void singleRunHidesCancel()
    {
        const QString rsx = scenario(QStringLiteral("one"));
        frmLog w;
        bool cancelVisible = true;
        w.setCompilerFactory([&] {
            return std::make_shared<FakeCompiler>(QHash<QString, QString>{}, &m_log, [&](const QString &) {
                // For a single scenario, the cancel button is hidden while the compiler runs.
                cancelVisible = w.cmdAnnulla->picture()->isVisible();
            });
        });
        w.lcPRJNAME = rsx;
        w.lcSilent = true;
        // In single mode, the description reaches the compiler from lblDescriScript.
        w.lblDescriScript->setText(QStringLiteral("The description"));
        w.setAction(QStringLiteral("compile"));
        MsgBox::clearShown();
        w.showModal(nullptr);
        QVERIFY(!cancelVisible);
        QCOMPARE(m_log, (QStringList{"one|The description"}));
        QVERIFY(MsgBox::shown().empty());
        // The window's own print-file member writes the same file.
        QFile::remove(m_db->file(QStringLiteral("one.spt/one.csv")));
        w.MakeCSVSingleS(rsx, QString());
        QVERIFY(QFile::exists(m_db->file(QStringLiteral("one.spt/one.csv"))));
    }

    void installedBehindTheCompileCommand()
    {
        // Once installed, the compile command's factory makes an frmLog. The factory is reset
        // afterwards so other code does not get it.
        installCompileWindow();
        std::unique_ptr<ICompileWindow> w = EditorWindows::makeCompileWindow();
        QVERIFY(dynamic_cast<frmLog *>(w.get()));
        EditorWindows::setCompileWindowFactory(nullptr);
    }

    // A look at the window during a run: KV_FRMLOG_PNG names the picture to write.
    void picture()
    {
        const QString png = qEnvironmentVariable("KV_FRMLOG_PNG");
        if (png.isEmpty())
            QSKIP("KV_FRMLOG_PNG not set");
        setList({scenario(QStringLiteral("Hall")), scenario(QStringLiteral("Garden")),
                 scenario(QStringLiteral("Night"))});
        frmLog w;
        w.setCompilerFactory([&] {
            return std::make_shared<FakeCompiler>(
                QHash<QString, QString>{{QStringLiteral("Garden"), QStringLiteral("E1")}}, &m_log,
                [&](const QString &base) {
                    // The picture is grabbed while the third scenario runs, so the list already
                    // holds Garden's failure.
                    if (base == QLatin1String("Night"))
                        w.grab().save(png);
                });
        });
        w.setAction(QStringLiteral("COMPILEALL"));
        w.showModal(nullptr);
        QVERIFY(QFile::exists(png));
    }
};

QTEST_MAIN(TestFrmLog)
#include "tst_frmlog.moc"
