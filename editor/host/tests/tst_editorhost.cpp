// The editor's model, labels, scenario file checks, print files, recent list and start-up.
#include "Fixture.h"
#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/HostJobs.h"
#include "editor/host/Labels.h"
#include "editor/host/PrintFile.h"
#include "editor/host/RecentFiles.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/db/DbConnection.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Qt Test case for the editor host. Each private slot is a test, and a slot ending in _data
// supplies its rows. QTest runs init() before, and cleanup() after, every test function, once for
// each data row, so no row sees another's files, connection or messages.
class TstEditorHost : public QObject
{
    Q_OBJECT

private:
    // Fresh temporary home for the current test row. Made in init() and released in cleanup() only
    // after the database connection has been closed.
    std::unique_ptr<TestSupport::TempHome> m_home;

private slots:
    void init()
    {
        // Made before the library folder is set below, because that folder is placed inside this
        // home.
        m_home = std::make_unique<TestSupport::TempHome>();
        // In test mode message boxes are recorded for MsgBox::shown(), and clearShown() empties
        // that record. Tests count shown boxes and read their text, so each row must start with
        // none.
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
        // Every row starts with no connection, no messages, labels without ids, no calling program
        // and an empty collection. Tests that change these rely on this reset rather than undoing
        // their own changes.
        g().cnn.reset();
        g().messages.clear();
        g().textId = false;
        g().parentExeName.clear();
        g().collezione = std::make_shared<Collezione>();
        // The program folder gets ITA and ENG databases. startUpLanguages adds a third,
        // canRunHonoursLocks locks and deletes the ITA one, and csvJobWithoutDatabase points the
        // library elsewhere.
        EditorPaths::setLibraryFolder(Fixture::programFolderWithDatabases(
            m_home->file(QStringLiteral("prog")), {QStringLiteral("ITA"), QStringLiteral("ENG")}));
    }
    void cleanup()
    {
        if (g().cnn)
            g().cnn->close();
        g().cnn.reset();
        m_home.reset();
    }

    // Each row gives the command fields and the text GetPanicCommand must build. For level 3 with
    // button 7, A 1 and PL 5 the text is "*15*07*15##": the button is padded to two digits and the
    // address is A followed by PL. Level 4 adds "#4#" and the interface padded to two digits.
    void commandText_data()
    {
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<int>("confA");
        QTest::addColumn<int>("confPL");
        QTest::addColumn<int>("livello");
        QTest::addColumn<int>("interfaccia");
        QTest::addColumn<QString>("text");
        QTest::newRow("level 3") << 7 << 1 << 5 << 3 << 0 << "*15*07*15##";
        QTest::newRow("level 4") << 7 << 1 << 5 << 4 << 3 << "*15*07*15#4#03##";
        // A of 0 with PL 3 gives the address "03", not "3".
        QTest::newRow("first digit 0") << 12 << 0 << 3 << 3 << 1 << "*15*12*03##";
        // A and PL both 0 means there is no address, and the expected text is empty.
        QTest::newRow("no address") << 9 << 0 << 0 << 4 << 3 << "";
        // A three-digit button stays whole as "123" rather than being cut to two digits.
        QTest::newRow("three digits") << 123 << 0 << 5 << 4 << 7 << "*15*123*05#4#07##";
    }
    void commandText()
    {
        QFETCH(int, pulsante);
        QFETCH(int, confA);
        QFETCH(int, confPL);
        QFETCH(int, livello);
        QFETCH(int, interfaccia);
        QFETCH(QString, text);
        // The aggregate's order is interfaccia, livello, pulsante, confPL, confA, which is not the
        // column order above.
        BusCommand c{interfaccia, livello, pulsante, confPL, confA};
        QCOMPARE(GetPanicCommand(c), text);
        // An empty text has nothing to read back.
        if (text.isEmpty())
            return;
        // The text reads back into the same command (level 3 reads back with interface 1).
        BusCommand back;
        parsePanicCommand(text, back);
        QCOMPARE(back.Pulsante, pulsante);
        QCOMPARE(back.Conf_A, confA);
        QCOMPARE(back.Conf_PL, confPL);
        QCOMPARE(back.Livello, livello);
        // A level 3 text holds no interface field, so the parsed command carries interface 1
        // whatever the row gave.
        QCOMPARE(back.Interfaccia, livello == 4 ? interfaccia : 1);
    }

    void parsePanic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("fields"); // pulsante, A, PL, livello, interfaccia
        const QList<int> untouched{99, 9, 8, 3, 1};
        QTest::newRow("empty") << "" << untouched;
        // A WHO other than 15 is rejected.
        QTest::newRow("other WHO") << "*1*07*15##" << untouched;
        // A fourth star-separated field is rejected as well.
        QTest::newRow("too many fields") << "*15*07*15*1##" << untouched;
        // A level 4 text without the interface part still parses, and the interface comes back as
        // 1.
        QTest::newRow("level without interface") << "*15*07*15#4##" << QList<int>{7, 1, 5, 4, 1};
        // A button of 100000 digits is expected to come out as 0. The empty address after it
        // leaves A 9 and PL 8 as they were.
        QTest::newRow("hostile") << QString(QStringLiteral("*15*") + QString(100000, QLatin1Char('9')) +
                                            QStringLiteral("*##"))
                                 << QList<int>{0, 9, 8, 3, 1};
    }
    void parsePanic()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, fields);
        // Starting values that no text in the rows contains, so any field the parser writes shows
        // up in the comparison.
        BusCommand c{5, 2, 99, 8, 9};
        parsePanicCommand(text, c);
        QCOMPARE((QList<int>{c.Pulsante, c.Conf_A, c.Conf_PL, c.Livello, c.Interfaccia}), fields);
    }

    void keyedCollection()
    {
        Collezione c;
        // scenari() hands back the same object on every call, not a new one.
        QVERIFY(c.scenari() == c.scenari());
        // A new collection's panic key command has no address, so its text is empty.
        QCOMPARE(GetPanicCommand(*c.TastoPanico), QString());
        Scenari &s = *c.scenari();
        auto a = s.Add(QStringLiteral("1"));
        // Two empty keys are both accepted; only a non-empty key that repeats throws, as the later
        // Add of "1" shows.
        s.Add(QString());
        s.Add(QString());
        QCOMPARE(s.Count(), 3);
        QVERIFY(s.Item(QStringLiteral("1")) == a);
        // Items are numbered from 1: index 1 is the first one added, while 0 and Count()+1 give
        // null.
        QVERIFY(s.Item(1) == a);
        QVERIFY(!s.Item(QStringLiteral("9")) && !s.Item(0) && !s.Item(4));
        // A repeated key, an unknown key or an index past the end all throw AppError instead of
        // being ignored.
        QVERIFY_THROWS_EXCEPTION(AppError, s.Add(QStringLiteral("1")));
        QVERIFY_THROWS_EXCEPTION(AppError, s.Remove(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(AppError, s.Remove(7));
        s.Remove(1);
        QCOMPARE(s.Count(), 2);
        Oggetti o;
        o.Add(QStringLiteral("Abc"));
        // Keys of Oggetti are matched without regard to case: "aBC" finds "Abc".
        QVERIFY(o.Item(QStringLiteral("aBC")));
    }

    void scenarioNameFree()
    {
        QString msg;
        QVERIFY(isScenarioNameFree(QStringLiteral("Luci"), msg));
        // A scenario whose file name is "Luci" makes "LUCI" taken, so the name is compared without
        // case.
        g().collezione->scenari()->Add(QStringLiteral("1"))->FileName = QStringLiteral("Luci");
        QVERIFY(!isScenarioNameFree(QStringLiteral("LUCI"), msg));
        QCOMPARE(msg, QStringLiteral("----")); // no database open
    }

    void labels()
    {
        // Before InitEditor has loaded a language database, every label reads "----".
        QCOMPARE(Labels::GetLabel(1500), QStringLiteral("----"));
        BarModel bar;
        // InitEditor(bar, false) is expected to succeed with the default ITA database in the
        // library folder.
        QVERIFY(StartUp::InitEditor(bar, false));
        const QString text = Labels::GetLabel(1500);
        QVERIFY(!text.isEmpty() && text != QLatin1String("?????") && text != QLatin1String("----"));
        QCOMPARE(Labels::GetLabel(424242), QStringLiteral("?????"));
        g().textId = true;
        // With textId on, a label is prefixed with its number and a dash, e.g. "1500-" followed by
        // the text.
        QCOMPARE(Labels::GetLabel(1500), QStringLiteral("1500-") + text);
        g().textId = false;

        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        // The form's integer tag names the label that becomes its window title (1563 here).
        form.setProperty("tag", 1563);
        auto *button = new QPushButton(QStringLiteral("design"), &form);
        // A numeric string tag on a widget replaces its text with that label.
        button->setProperty("tag", QStringLiteral("1500"));
        auto *keep = new QLabel(QStringLiteral("design"), &form);
        // A tag that is not a number leaves the text alone. The tooltip, which holds the number
        // 1605, is still replaced by label 1605.
        keep->setProperty("tag", QStringLiteral("x"));
        keep->setToolTip(QStringLiteral("1605"));
        Labels::LocalizeForm(&form);
        QCOMPARE(button->text(), text);
        QCOMPARE(keep->text(), QStringLiteral("design"));
        QCOMPARE(keep->toolTip(), Labels::GetLabel(1605));
        QCOMPARE(form.windowTitle(), Labels::GetLabel(1563));
        // By this point the messages list holds 112 entries: positions 0 to 110 are labels 1000 to
        // 1110 in order, and the last one is label 88.
        QCOMPARE(g().messages.size(), 112);
        QCOMPARE(g().messages[0], Labels::GetLabel(1000));
        QCOMPARE(g().messages[110], Labels::GetLabel(1110));
        QCOMPARE(g().messages[111], Labels::GetLabel(88));
    }

    void startUpLanguages_data()
    {
        // ini is the LINGUA value written to the INI, where empty means none is written. host is
        // the calling program's name, and parentLang is the language that caller asks for.
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("parentLang");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("language");
        // With no INI value the language falls back to ITA.
        QTest::newRow("no INI") << ""
                                << ""
                                << "" << true << "ITA";
        QTest::newRow("INI ENG") << "ENG"
                                 << ""
                                 << "" << true << "ENG";
        // A lower-case INI value is kept as it is ("ita"), no database is found for it, and
        // start-up fails with one message box.
        QTest::newRow("lower-case INI") << "ita"
                                        << ""
                                        << "" << false << "ita";
        // Run from a caller whose name is in lower case, the INI's ENG is ignored. The caller's
        // SPA has no database, so the language falls back to ITA.
        QTest::newRow("embedded, no SPA") << "ENG"
                                          << "harvek"
                                          << "SPA" << true << "ITA";
        // With the caller in capitals asking for ENG, ENG is used even though no INI value is
        // written.
        QTest::newRow("embedded ENG") << ""
                                      << "HARVEK"
                                      << "ENG" << true << "ENG";
    }
    void startUpLanguages()
    {
        QFETCH(QString, ini);
        QFETCH(QString, host);
        QFETCH(QString, parentLang);
        QFETCH(bool, ok);
        QFETCH(QString, language);
        // A third database named in lower case with capital extension counts as FRA.
        Fixture::programFolderWithDatabases(EditorPaths::libraryFolder(), {QStringLiteral("velmarfra.DB")});
        if (!ini.isEmpty())
            IniFile::write(EditorPaths::iniFile(), QStringLiteral("GENERALE"), QStringLiteral("LINGUA"), ini);
        g().parentExeName = host;
        g().parentLang = parentLang;
        BarModel bar;
        // Passing true here, unlike labels(), makes the failure visible as a message box that the
        // lines below count.
        QCOMPARE(StartUp::InitEditor(bar, true), ok);
        QCOMPARE(g().language, language);
        const BarBand *band = bar.band(QStringLiteral("poplingua"));
        QVERIFY(band);
        // One tool per database found, ids 1001 to 1003, in the order ENG, ITA, FRA. Only the tool
        // of the language in use is checked, so in the lower-case row none is checked.
        QCOMPARE(band->tools.size(), 3);
        QStringList tags;
        for (const BarTool &t : band->tools) {
            tags << t.tag;
            QCOMPARE(t.name, QStringLiteral("mnulang"));
            QCOMPARE(t.id, 1001 + int(tags.size()) - 1);
            QVERIFY(!t.caption.isEmpty());
            QCOMPARE(t.checked, t.tag == language);
        }
        QCOMPARE(tags, (QStringList{QStringLiteral("ENG"), QStringLiteral("ITA"), QStringLiteral("FRA")}));
        // Exactly one message box on failure, and none on success.
        QCOMPARE(MsgBox::shown().size(), ok ? size_t(0) : size_t(1));
        if (!ok) {
            QCOMPARE(MsgBox::shown()[0].text,
                     QStringLiteral("Unable to load system database.\rThe application will end"));
            return;
        }
        // The database in use is a writable copy in the editor's folder.
        QVERIFY(g().cnn && g().cnn->isOpen());
        // The open database sits in the editor's folder, not in the library folder it came from.
        QCOMPARE(QFileInfo(g().cnn->path()).path(), EditorPaths::editorFolder());
        QCOMPARE(g().pictureFolder, EditorPaths::libraryFolder() + QStringLiteral("/dat/res"));
    }

    void canRunHonoursLocks()
    {
        QVariant lang(QStringLiteral("ENG"));
        // With no lock on any database, ENG may run.
        QVERIFY(HostJobs::canRun(lang.toString()));
        const QString db = StartUp::databaseFileFor(QStringLiteral("ITA"));
        QProcess holder;
        // An sqlite3 shell on the ITA database takes an exclusive transaction. The test then waits
        // until the shell prints "locked", or exits, so the lock is surely held before canRun is
        // asked.
        holder.start(QStringLiteral("sqlite3"), {db});
        QVERIFY(holder.waitForStarted(10000));
        holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return holder.readAllStandardOutput().contains("locked") ||
                       holder.state() != QProcess::Running;
            },
            10000));
        QVERIFY(!HostJobs::canRun(QString())); // standalone: the INI language, ITA
        // Closing the shell's input ends it, which releases the lock. canRun then succeeds again
        // for the same database.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(HostJobs::canRun(QString()));
        // Neither the language's database nor the Italian one.
        QFile::remove(db);
        // With the caller set to HARVEK, canRun checks the language it is given: SPA has no
        // database and the deleted ITA one gives no fallback, while ENG still exists.
        g().parentExeName = QStringLiteral("HARVEK");
        QVERIFY(!HostJobs::canRun(QStringLiteral("SPA")));
        QVERIFY(HostJobs::canRun(QStringLiteral("ENG")));
    }

    void csvJobWithoutDatabase()
    {
        // No database for the job: it reports the failure and writes nothing.
        EditorPaths::setLibraryFolder(m_home->file(QStringLiteral("empty")));
        const QString rsj = m_home->file(QStringLiteral("p.rsj"));
        QVERIFY(Files::replaceAtomically(rsj, "any"));
        const QString csv = m_home->file(QStringLiteral("p.csv"));
        // 2 means the archive exists but the job could not run, and the missing archive below
        // gives 1. Neither result shows a message box.
        QCOMPARE(HostJobs::makeCsv(rsj, csv), 2);
        QVERIFY(!QFileInfo::exists(csv));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(HostJobs::makeCsv(m_home->file(QStringLiteral("none.rsj")), csv), 1);
    }

    void createResetsSharedValues()
    {
        g().textId = true;
        g().parentExeName = QStringLiteral("HARVEK");
        g().running = true;
        g().projectName = QStringLiteral("kept");
        // resetOnCreate clears the id flag, the running flag and the caller name, but leaves the
        // project name.
        HostJobs::resetOnCreate();
        QVERIFY(!g().textId && !g().running && g().parentExeName.isEmpty());
        QCOMPARE(g().projectName, QStringLiteral("kept"));
    }

    void validateScenario_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("versionError");
        QTest::newRow("current") << Fixture::scenarioText(QStringLiteral("Notte")) << true << false;
        // Any 2.0.x and any earlier major version pass, while 2.1.0 and 3.0.0 are rejected as too
        // new.
        QTest::newRow("2.0.99") << Fixture::scenarioText(QStringLiteral("d"), 2, 0, 99) << true << false;
        QTest::newRow("1.9.0") << Fixture::scenarioText(QStringLiteral("d"), 1, 9, 0) << true << false;
        QTest::newRow("2.1.0") << Fixture::scenarioText(QStringLiteral("d"), 2, 1, 0) << false << true;
        QTest::newRow("3.0.0") << Fixture::scenarioText(QStringLiteral("d"), 3, 0, 0) << false << true;
        // 4294967298 is 2^32 + 2, which would read as 2 if cut to 32 bits, and "1e10" is no
        // integer. Both must count as a version error, not as an older version.
        for (const char *major : {"4294967298", "1e10"})
            QTest::newRow(major) << QByteArray(Fixture::scenarioText(QStringLiteral("d"), 3, 0, 0))
                                        .replace("<app_MAJOR>3<", QByteArray("<app_MAJOR>") + major + '<')
                                 << false << true;
        // The key is compared without case, so "RILLASCRIPT" passes. Any other key fails, but not
        // as a version error.
        QTest::newRow("capital key") << Fixture::scenarioText(QStringLiteral("d"), 2, 0, 1,
                                                              QStringLiteral("RILLASCRIPT"))
                                     << true << false;
        QTest::newRow("other key") << Fixture::scenarioText(QStringLiteral("d"), 2, 0, 1,
                                                            QStringLiteral("Other"))
                                   << false << false;
        QTest::newRow("not XML") << QByteArray("garbage\r\n") << false << false;
        // The verdict comes with the first item after the version lines: a file that ends right
        // after its description has none.
        QTest::newRow("ends after its description")
            << Fixture::scenarioText(QStringLiteral("d")).left(
                   Fixture::scenarioText(QStringLiteral("d")).indexOf("</descrizione>\r\n") + 16)
            << false << false;
        // 100000 nested elements must be rejected, not parsed.
        QTest::newRow("deep") << QByteArray("<root>" + QByteArray(100000, 'x').replace('x', "<a>") +
                                            "</root>")
                              << false << false;
        // Nested entity references that expand must be rejected as well.
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a "
                                                   "\"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                                                   "<root><key>&b;</key></root>")
                                     << false << false;
    }
    void validateScenario()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(bool, versionError);
        const QString path = m_home->file(QStringLiteral("s.rsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QString err1, err2, descri;
        std::shared_ptr<Scenario> s;
        // Both validators are given the same file and must agree on it. Only ValidateFileRSX hands
        // back the parsed scenario.
        QCOMPARE(ScenarioFile::ValidateFile(path, err1, descri), ok);
        QCOMPARE(ScenarioFile::ValidateFileRSX(path, err2, s), ok);
        if (ok) {
            QVERIFY(s);
            // Button 3 and level 4 come from the fixture's scenario text, and they show that the
            // commands were actually read.
            QCOMPARE(s->Abilita->Pulsante, 3);
            QCOMPARE(s->Disabilita->Livello, 4);
        } else {
            // Without a database, the version error's text starts with the "----" label followed
            // by " (".
            QCOMPARE(err2.startsWith(QStringLiteral("---- (")), versionError);
        }
    }

    void validateFileDescriptionWithComma()
    {
        const QString path = m_home->file(QStringLiteral("c.rsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Fixture::scenarioText(QStringLiteral("Luci Sala, Cucina")));
        f.close();
        QString err, descri = QStringLiteral("before");
        QVERIFY(ScenarioFile::ValidateFile(path, err, descri));
        // The description is cut at the first comma and turned to lower case: "Luci Sala, Cucina"
        // becomes "luci sala".
        QCOMPARE(descri, QStringLiteral("luci sala"));
        // A new empty scenario passes both checks and has no description.
        QString d2 = QStringLiteral("unchanged");
        std::shared_ptr<Scenario> s;
        QVERIFY(ScenarioFile::WriteNewScript(path, err));
        QVERIFY(ScenarioFile::ValidateFile(path, err, d2));
        // A file with no description leaves the caller's string as it was instead of emptying it.
        QCOMPARE(d2, QStringLiteral("unchanged"));
        QVERIFY(ScenarioFile::ValidateFileRSX(path, err, s));
    }

    void scriptStatus_data()
    {
        // sptOffset is where the .spt file's time lies relative to the scenario file's time, in
        // seconds. err says whether an .err file exists.
        QTest::addColumn<int>("sptOffset"); // seconds after the scenario file; 999 none
        QTest::addColumn<bool>("err");
        QTest::addColumn<int>("status");
        // A script at the scenario's own second, or later, gives -1 even when an .err file exists.
        // A script older by one second gives 0.
        QTest::newRow("same second") << 0 << false << -1;
        QTest::newRow("script older") << -1 << false << 0;
        QTest::newRow("script and error") << 5 << true << -1;
        // With no script, an .err file alone gives 1, and nothing at all gives 0.
        QTest::newRow("error only") << 999 << true << 1;
        QTest::newRow("nothing") << 999 << false << 0;
    }
    void scriptStatus()
    {
        QFETCH(int, sptOffset);
        QFETCH(bool, err);
        QFETCH(int, status);
        // A fixed time, so the offsets compare to whole seconds and do not depend on the clock.
        const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
        const QString rsx =
            Fixture::addScenario(m_home->path(), QStringLiteral("S"), QStringLiteral("d"), false, t);
        // Drops ".rsx" so the .spt and .err names share the scenario's base name.
        const QString base = rsx.chopped(4);
        if (sptOffset != 999) {
            QFile f(base + QStringLiteral(".spt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // The time is set after the file is closed, so the time set here is the one left on
            // the file.
            Fixture::setTime(f.fileName(), t.addSecs(sptOffset));
        }
        if (err) {
            // The .err file is created empty; its content is not examined, and the QFile closes it
            // when it goes out of scope.
            QFile f(base + QStringLiteral(".err"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(WorkFolder::GetScriptStatus(rsx), status);
    }

    void uniqueNames()
    {
        QString err;
        const QString base = m_home->file(QStringLiteral("base"));
        // MakeUniqueFolder returns a free name but does not create it, which is why the path does
        // not exist yet.
        const QString a = WorkFolder::MakeUniqueFolder(base, err, QStringLiteral("PRJ"));
        QVERIFY(!a.isEmpty() && !QFileInfo::exists(a));
        QFile file(a); // a file of that name is taken as well
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // With a file standing at the first name, the next call must pick a different one.
        const QString b = WorkFolder::MakeUniqueFolder(base, err, QStringLiteral("PRJ"));
        QVERIFY(!b.isEmpty() && b != a);
        // A base whose parents do not exist gives an empty name instead of creating them.
        QVERIFY(WorkFolder::MakeUniqueFolder(m_home->file(QStringLiteral("no/such/deep")), err,
                                             QStringLiteral("P"))
                    .isEmpty());
        const QString t =
            WorkFolder::MakeTempFileName(base, err, QStringLiteral("TMP"), QStringLiteral("SCR~"));
        // The temporary name is the prefix, exactly ten digits, a dot and the extension, e.g.
        // "SCR~0123456789.TMP".
        QVERIFY(QFileInfo(t).fileName().contains(QRegularExpression(QStringLiteral("^SCR~\\d{10}\\.TMP$"))));
    }

    void clearWorkFolder()
    {
        g().projectFile = QStringLiteral("x.rsj");
        g().collezione->Nome = QStringLiteral("old");
        // Even with no work folder on disk, the project file and the collection's name are
        // cleared.
        WorkFolder::ClearWorkFolder(); // no work folder at all
        QVERIFY(g().projectFile.isEmpty() && g().collezione->Nome.isEmpty());
        Fixture::addScenario(EditorPaths::workFolder(), QStringLiteral("A"), QStringLiteral("d"), true);
        WorkFolder::ClearWorkFolder();
        // With a scenario present, the folder is left existing but empty.
        QVERIFY(QDir(EditorPaths::workFolder()).isEmpty());
    }

    // The work folder is emptied whole, nested folders included; a link in it goes itself and
    // what it leads to stays; a work folder that is itself a link is left as it is, while one
    // reached through a link higher up (the data folder) is emptied.
    void clearWorkFolderWholeNeverThroughALink_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("nested folders") << "nested" << true;
        QTest::newRow("links to a folder and to a file") << "links" << true;
        QTest::newRow("work folder that is a link") << "work link" << false;
        QTest::newRow("data folder reached through a link") << "home link" << true;
    }
    void clearWorkFolderWholeNeverThroughALink()
    {
        QFETCH(QString, setup);
        QFETCH(bool, emptied);
        // Files of the user's elsewhere, which no clearing may touch.
        const QString outside = m_home->file(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/deep")));
        QVERIFY(TestSupport::writeFile(outside + QStringLiteral("/o.rsj"), "mine"));
        QVERIFY(TestSupport::writeFile(outside + QStringLiteral("/deep/d.rsx"), "mine too"));
        // The variable's old value is put back when the test ends, whatever path it takes.
        const QByteArray home = qgetenv("ZEKV510_HOME");
        const auto restoreHome = qScopeGuard([&home] { qputenv("ZEKV510_HOME", home); });
        // For the home-link row the variable points at a link to the home. It is set before the
        // work folder's path is taken below, so that path is read through the link.
        if (setup == QLatin1String("home link")) {
            QVERIFY(QFile::link(m_home->path(), m_home->file(QStringLiteral("via"))));
            qputenv("ZEKV510_HOME", m_home->file(QStringLiteral("via")).toLocal8Bit());
        }
        const QString work = EditorPaths::workFolder();
        if (setup == QLatin1String("work link")) {
            // Only the parent is made; the work folder itself is a link to the user's outside
            // folder.
            QVERIFY(QDir().mkpath(QFileInfo(work).path()));
            QVERIFY(QFile::link(outside, work));
        } else {
            QVERIFY(QDir().mkpath(work + QStringLiteral("/sub/inner/deeper")));
            QVERIFY(TestSupport::writeFile(work + QStringLiteral("/sub/inner/deep.rsx"), "x"));
            QVERIFY(TestSupport::writeFile(work + QStringLiteral("/sub/inner/deeper/d.txt"), "x"));
            QVERIFY(TestSupport::writeFile(work + QStringLiteral("/top.prj"), "x"));
            Fixture::addScenario(work, QStringLiteral("A"), QStringLiteral("d"), true);
        }
        if (setup == QLatin1String("links")) {
            // One link to a folder and one to a file, placed inside the work folder. Clearing may
            // remove the links but never the outside files they reach.
            QVERIFY(QFile::link(outside, work + QStringLiteral("/sub/to-folder")));
            QVERIFY(QFile::link(outside + QStringLiteral("/o.rsj"), work + QStringLiteral("/to-file.rsj")));
        }
        // Values that the clearing must empty in every row, including the row where the folder is
        // left alone.
        g().projectFile = QStringLiteral("x.rsj");
        g().collezione->Nome = QStringLiteral("old");
        WorkFolder::ClearWorkFolder();
        QVERIFY(g().projectFile.isEmpty() && g().collezione->Nome.isEmpty());
        // isLink is true only where the work folder itself is a link, and that is the one row left
        // unemptied.
        QCOMPARE(WorkFolder::isLink(), !emptied);
        if (emptied)
            QCOMPARE(TestSupport::folderEntries(work), QStringList());
        QCOMPARE(TestSupport::readFile(outside + QStringLiteral("/o.rsj")), QByteArray("mine"));
        QCOMPARE(TestSupport::readFile(outside + QStringLiteral("/deep/d.rsx")), QByteArray("mine too"));
        // The outside folder still lists exactly its two entries.
        QCOMPARE(TestSupport::folderEntries(outside), (QStringList{"deep", "o.rsj"}));
    }

    // Whether a path lies inside the work folder is judged by the place the system reaches with
    // it: each link followed where it stands, before a ".." after it, then compared by identity.
    // "{work}" is the work folder, "{home}" a folder outside it; the links are made as written.
    void liesInsideByWhatThePathReaches_data()
    {
        // Pairs of link name and target, made in order, so a later link may pass through an
        // earlier one.
        QTest::addColumn<QStringList>("links"); // link, target, link, target...
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain path in the work folder") << QStringList() << "{work}/p.rsj" << true;
        QTest::newRow("plain path outside") << QStringList() << "{home}/p.rsj" << false;
        // The path names a link outside that leads to the work folder, so it counts as inside.
        QTest::newRow("link to the work folder") << QStringList{"{home}/to-work", "{work}"}
                                                 << "{home}/to-work/p.rsj" << true;
        // The link leads to the work folder's sub. The ".." after it climbs from there, reaching
        // the work folder and not the home.
        QTest::newRow("link to a folder of the work folder, then ..")
            << QStringList{"{home}/lnk", "{work}/sub"} << "{home}/lnk/../p.rsj" << true;
        // A file that does not exist yet is judged the same way, by the folder it would be made
        // in.
        QTest::newRow("new file through a link, then ..")
            << QStringList{"{home}/lnk", "{work}/sub"} << "{home}/lnk/../new.rsj" << true;
        // a leads to b, which leads to sub/deep, so two ".." from there land in the work folder.
        QTest::newRow("two links in a row, then .. twice")
            << QStringList{"{home}/a", "{home}/b", "{home}/b", "{work}/sub/deep"} << "{home}/a/../../p.rsj"
            << true;
        // A relative target is resolved from the link's own folder.
        QTest::newRow("relative link, then ..") << QStringList{"{home}/rel", "work-relative:sub/deep"}
                                                 << "{home}/rel/../p.rsj" << true;
        // The path is relative to a current folder that the row sets.
        QTest::newRow("relative path through a link, then ..")
            << QStringList{"{home}/lnk", "{work}/sub"} << "cwd={home}:lnk/../p.rsj" << true;
        // A link in the work folder leads outside, and ".." from its target stays outside, so the
        // path is not inside.
        QTest::newRow("link out of the work folder, then ..")
            << QStringList{"{work}/sub/out", "{home}/elsewhere/deep"} << "{work}/sub/out/../p.rsj" << false;
        // A link standing in the work folder counts as inside even though its target is outside,
        // because the link is the entry that would be touched.
        QTest::newRow("link in the work folder to a file outside")
            << QStringList{"{work}/to-file.rsj", "{home}/p.rsj"} << "{work}/to-file.rsj" << true;
        // A dangling link is judged by where its target would be made.
        QTest::newRow("link outside leading nowhere yet, in the work folder")
            << QStringList{"{home}/dangling.rsj", "{work}/made.rsj"} << "{home}/dangling.rsj" << true;
        QTest::newRow("link outside leading nowhere yet, outside")
            << QStringList{"{home}/dangling.rsj", "{home}/made.rsj"} << "{home}/dangling.rsj" << false;
    }
    void liesInsideByWhatThePathReaches()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, path);
        QFETCH(bool, inside);
        const QString work = EditorPaths::workFolder();
        const QString home = m_home->file(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/sub/deep")));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/elsewhere/deep")));
        QVERIFY(TestSupport::writeFile(work + QStringLiteral("/p.rsj"), "in the work folder"));
        QVERIFY(TestSupport::writeFile(home + QStringLiteral("/p.rsj"), "outside"));
        QVERIFY(TestSupport::writeFile(home + QStringLiteral("/elsewhere/p.rsj"), "outside"));
        // Puts the real folders in place of "{work}" and "{home}".
        auto place = [&](QString text) {
            return text.replace(QStringLiteral("{work}"), work).replace(QStringLiteral("{home}"), home);
        };
        for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
            QString target = place(links[i + 1]);
            if (target.startsWith(QLatin1String("work-relative:")))
                target = QDir(home).relativeFilePath(work + QLatin1Char('/') + target.section(QLatin1Char(':'), 1));
            QVERIFY2(QFile::link(target, place(links[i])), qPrintable(links[i]));
        }
        const QString before = QDir::currentPath();
        // The current folder is put back at the end, because a cwd row changes it.
        const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
        if (path.startsWith(QLatin1String("cwd="))) {
            // In "cwd={home}:lnk/../p.rsj" the part before ':' minus "cwd=" becomes the current
            // folder, and the rest is the relative path checked.
            QVERIFY(QDir::setCurrent(place(path.section(QLatin1Char(':'), 0, 0).mid(4))));
            path = path.section(QLatin1Char(':'), 1);
        }
        QCOMPARE(WorkFolder::liesInside(place(path)), inside);
        // refusalOf gives a non-empty reason exactly when the path lies inside.
        QCOMPARE(WorkFolder::refusalOf(place(path)).isEmpty(), !inside);
    }

    // The clearing never crosses into another file system: a folder mounted inside the work
    // folder is left with everything in it, by the device and, for a bind mount of the same
    // device, by the mount.
    void sameMountDecides_data()
    {
        QTest::addColumn<quint64>("deviceA");
        QTest::addColumn<quint64>("mountA");
        QTest::addColumn<quint64>("deviceB");
        QTest::addColumn<quint64>("mountB");
        QTest::addColumn<bool>("same");
        // A mount id of 0 stands for one the system does not tell.
        QTest::newRow("one mount") << quint64(8) << quint64(21) << quint64(8) << quint64(21) << true;
        QTest::newRow("another device") << quint64(8) << quint64(21) << quint64(9) << quint64(21) << false;
        QTest::newRow("bind mount of the same device") << quint64(8) << quint64(21) << quint64(8) << quint64(40)
                                                       << false;
        QTest::newRow("mount not told, same device") << quint64(8) << quint64(0) << quint64(8) << quint64(40)
                                                     << true;
        QTest::newRow("mount not told, another device") << quint64(8) << quint64(0) << quint64(9) << quint64(0)
                                                        << false;
    }
    void sameMountDecides()
    {
        QFETCH(quint64, deviceA);
        QFETCH(quint64, mountA);
        QFETCH(quint64, deviceB);
        QFETCH(quint64, mountB);
        QFETCH(bool, same);
        // The third field records whether the mount id is known, here derived from the id being
        // non-zero.
        const WorkFolder::Mount a{deviceA, mountA, mountA != 0};
        const WorkFolder::Mount b{deviceB, mountB, mountB != 0};
        QCOMPARE(WorkFolder::sameMount(a, b), same);
        // Checked both ways round, so the answer does not depend on argument order.
        QCOMPARE(WorkFolder::sameMount(b, a), same);
    }

    // With real mounts (needs root; in a mount namespace of this test's own, gone when it ends):
    // a folder bind-mounted or a file system mounted in the work folder keeps its files through
    // the clearing and the open's removal, and the work folder mounted elsewhere is one folder.
    void mountsInsideTheWorkFolderAreLeft_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bind mount of a folder of the same file system") << "bind";
        QTest::newRow("file system of its own") << "tmpfs";
    }
    void mountsInsideTheWorkFolderAreLeft()
    {
        QFETCH(QString, kind);
        // Mounting needs root, so without it the test is skipped, not failed.
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        // A mount namespace of the test's own with / made recursively private. Mounts made below
        // then stay out of the host's view and end with the test.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("no mount namespace of the test's own");
        const QString work = EditorPaths::workFolder();
        const QString other = m_home->file(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other + QStringLiteral("/deep")));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/sub/mnt")));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/M")));
        QVERIFY(QDir().mkpath(m_home->file(QStringLiteral("view"))));
        QStringList mounted;
        // Unmounts in reverse order, each with MNT_DETACH, so an inner mount goes before the one
        // under it and a busy mount does not block.
        const auto unmount = qScopeGuard([&mounted] {
            for (auto m = mounted.crbegin(); m != mounted.crend(); ++m)
                ::umount2(QFile::encodeName(*m).constData(), MNT_DETACH);
        });
        // Mounts either the outside folder, bound, or a new tmpfs at the given place, and records
        // only mounts that succeeded so the guard undoes just those.
        auto mountAt = [&](const QString &where) {
            const QByteArray to = QFile::encodeName(where);
            const int rc = kind == QLatin1String("bind")
                               ? ::mount(QFile::encodeName(other).constData(), to.constData(), nullptr, MS_BIND, nullptr)
                               : ::mount("kvtest", to.constData(), "tmpfs", 0, nullptr);
            if (rc == 0)
                mounted.append(where);
            return rc == 0;
        };
        if (!mountAt(work + QStringLiteral("/sub/mnt")) || !mountAt(work + QStringLiteral("/M")))
            QSKIP("mount refused");
        const QString shown = work + QStringLiteral("/sub/mnt");
        // These files are written through the mount, so they live in the other folder or in the
        // tmpfs, not in the work folder's own file system.
        QVERIFY(QDir().mkpath(shown + QStringLiteral("/deep")));
        QVERIFY(TestSupport::writeFile(shown + QStringLiteral("/deep/keep.rsx"), "keep"));
        QVERIFY(TestSupport::writeFile(shown + QStringLiteral("/keep.rsj"), "keep too"));
        QVERIFY(TestSupport::writeFile(work + QStringLiteral("/M/m.rsx"), "kept by the open"));
        QVERIFY(TestSupport::writeFile(work + QStringLiteral("/sub/gone.txt"), "x"));
        QVERIFY(TestSupport::writeFile(work + QStringLiteral("/gone.txt"), "x"));
        Fixture::addScenario(work, QStringLiteral("A"), QStringLiteral("d"), true);

        // The open's removal of what it did not load: the mounted folder is not the work
        // folder's, and not named as removed.
        const QList<WorkFolder::Removed> removed =
            WorkFolder::removeAllBut(work, {}, [](const QString &) { return false; });
        QStringList names;
        for (const WorkFolder::Removed &r : removed)
            names.append(r.name);
        QCOMPARE(names, (QStringList{"A.spt", "gone.txt", "sub"}));
        QCOMPARE(removed.back().files, QStringList{"gone.txt"}); // what the mount holds stayed
        QCOMPARE(TestSupport::readFile(work + QStringLiteral("/M/m.rsx")), QByteArray("kept by the open"));
        QCOMPARE(TestSupport::readFile(shown + QStringLiteral("/keep.rsj")), QByteArray("keep too"));

        // Nor does the removal of a folder that is itself mounted (a scenario's folder, say).
        WorkFolder::removeTree(work + QStringLiteral("/M"));
        QCOMPARE(TestSupport::readFile(work + QStringLiteral("/M/m.rsx")), QByteArray("kept by the open"));

        // Written again because removeAllBut removed it. ClearWorkFolder must then remove the file
        // while keeping M and sub/mnt.
        QVERIFY(TestSupport::writeFile(work + QStringLiteral("/sub/gone.txt"), "x"));
        WorkFolder::ClearWorkFolder();
        QCOMPARE(TestSupport::readFile(shown + QStringLiteral("/keep.rsj")), QByteArray("keep too"));
        QCOMPARE(TestSupport::readFile(shown + QStringLiteral("/deep/keep.rsx")), QByteArray("keep"));
        QCOMPARE(TestSupport::readFile(work + QStringLiteral("/M/m.rsx")), QByteArray("kept by the open"));
        QCOMPARE(TestSupport::folderEntries(work), (QStringList{"M", "sub"}));
        QCOMPARE(TestSupport::folderEntries(work + QStringLiteral("/sub")), QStringList{"mnt"});

        // The work folder shown elsewhere too is still the work folder.
        const QString view = m_home->file(QStringLiteral("view"));
        // The work folder is bound at a second place, so the same folder is reached under two
        // paths.
        if (::mount(QFile::encodeName(work).constData(), QFile::encodeName(view).constData(), nullptr, MS_BIND,
                    nullptr) == 0)
            mounted.append(view);
        QVERIFY(mounted.contains(view));
        // Reached through the bound view, the path is still judged to be in the work folder,
        // because folders are compared by identity, not by path text.
        QVERIFY(WorkFolder::liesInside(view + QStringLiteral("/p.rsj")));
        QVERIFY(!WorkFolder::liesInside(m_home->file(QStringLiteral("p.rsj"))));
    }

    // The stand-in project window's start refuses a file to open inside the work folder, before
    // clearing it.
    void standInWindowRefusesArchiveInsideWorkFolder()
    {
        const QString inside = EditorPaths::workFolder() + QStringLiteral("/sub/deep/p.rsj");
        QVERIFY(QDir().mkpath(QFileInfo(inside).path()));
        QVERIFY(TestSupport::writeFile(inside, "the user's archive"));
        g().fileToOpen = inside;
        // fileToOpen is cleared at the end, so later rows do not start with this file.
        const auto forget = qScopeGuard([] { g().fileToOpen.clear(); });
        ProjectWindow window;
        // autoStart must refuse the file before it clears the work folder, or the archive would be
        // gone when the message is checked.
        window.autoStart();
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // Label 1750 is filled with the refused file and the work folder, in that order.
        QCOMPARE(MsgBox::shown().front().text,
                 Labels::GetLabel(1750).arg(inside, EditorPaths::workFolder()));
        QCOMPARE(TestSupport::readFile(inside), QByteArray("the user's archive"));
    }

    // The jobs never take a file that lies inside the work folder, which they clear before and
    // after their work: refused (2) before anything is cleared, the file as it was.
    void jobsRefuseFilesInsideWorkFolder_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("place"); // the file's path in the work folder
        // Named through a link outside that leads to a folder beside the file, and "..".
        QTest::addColumn<bool>("throughALink");
        // Three jobs, three depths and both ways of naming the file give 18 rows.
        for (const char *job : {"doinfoxml", "makecsv archive", "makecsv print file"})
            for (const char *place : {"p", "sub/p", "sub/deep/p"})
                for (const bool link : {false, true})
                    QTest::newRow((QByteArray(job) + ", " + place + (link ? ", through a link and .." : ""))
                                      .constData())
                        << QString::fromLatin1(job) << QString::fromLatin1(place) << link;
    }
    void jobsRefuseFilesInsideWorkFolder()
    {
        QFETCH(QString, job);
        QFETCH(QString, place);
        QFETCH(bool, throughALink);
        const QString work = EditorPaths::workFolder();
        // A valid project outside, and the file in the work folder.
        const QString src = m_home->file(QStringLiteral("src"));
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("a"), true);
        // A one-scenario project description, zipped below into an archive outside the work folder
        // that the jobs could otherwise process.
        Fixture::writeDescription(src + QStringLiteral("/p.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=A.spt\\A.rsx")});
        const QString outsideRsj = m_home->file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(src, outsideRsj, QStringLiteral("VANTOLDQ")));
        // For the print-file row the file inside is the CSV output, and for the other two it is
        // the archive input.
        const QString inside = work + QLatin1Char('/') + place + (job == QLatin1String("makecsv print file")
                                                                        ? QStringLiteral(".csv")
                                                                        : QStringLiteral(".rsj"));
        QVERIFY(QDir().mkpath(QFileInfo(inside).path()));
        QVERIFY(QFile::copy(outsideRsj, inside));
        const QByteArray before = TestSupport::readFile(inside);
        QString named = inside;
        if (throughALink) {
            const QString beside = QFileInfo(inside).path() + QStringLiteral("/beside");
            QVERIFY(QDir().mkpath(beside));
            QVERIFY(QFile::link(beside, m_home->file(QStringLiteral("lnk"))));
            // lnk leads to beside, a folder next to the file, so "lnk/.." reaches the file's own
            // folder. The read just after confirms that the system reaches the same file.
            named = m_home->file(QStringLiteral("lnk/../")) + QFileInfo(inside).fileName();
            QCOMPARE(TestSupport::readFile(named), before);
        }
        qint32 result = -1;
        if (job == QLatin1String("doinfoxml"))
            result = HostJobs::doInfoXml(named);
        else if (job == QLatin1String("makecsv archive"))
            result = HostJobs::makeCsv(named, m_home->file(QStringLiteral("p.csv")));
        else
            result = HostJobs::makeCsv(outsideRsj, named);
        // 2 in every row, with the file unchanged and no CSV made outside.
        QCOMPARE(result, 2);
        QCOMPARE(TestSupport::readFile(inside), before);
        QVERIFY(!QFileInfo::exists(m_home->file(QStringLiteral("p.csv"))));
    }

    void modalRunEmptiesWorkFolderOnlyStandalone_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("emptied");
        // Only a run with no caller name empties the work folder; any named caller, in any case,
        // keeps it.
        QTest::newRow("standalone") << "" << true;
        QTest::newRow("HARVEK") << "HARVEK" << false;
        QTest::newRow("harvek") << "harvek" << false;
        QTest::newRow("other caller") << "KVCONF" << false;
    }
    void modalRunEmptiesWorkFolderOnlyStandalone()
    {
        QFETCH(QString, identity);
        QFETCH(bool, emptied);
        // A project window that closes as soon as it is shown.
        class ClosingWindow final : public IProjectWindow
        {
        public:
            QWidget *widget() override { return &m_widget; }
            BarModel &bar() override { return m_bar; }
            ProjectTree &tree() override { return m_tree; }
            void autoStart() override {}
            void showWindow(bool) override {}
            void hideWindow() override {}
            bool saveCommand() override { return true; }
            void exitCommand() override {}

        private:
            QWidget m_widget;
            BarModel m_bar;
            ProjectTree m_tree;
        };
        // Start-up makes its project window through this factory. The guard puts an empty factory
        // back so later tests get the usual window.
        EditorWindows::setProjectWindowFactory([] { return std::make_unique<ClosingWindow>(); });
        const auto restore = qScopeGuard([] { EditorWindows::setProjectWindowFactory({}); });
        g().parentExeName = identity;
        g().parentLang = QStringLiteral("ENG");
        g().modal = true;
        // A scenario in the work folder, whose presence after the run shows whether the folder was
        // emptied.
        Fixture::addScenario(EditorPaths::workFolder(), QStringLiteral("A"), QStringLiteral("d"), true);
        // With modal set and a window that returns at once, runStartSequence comes back to the
        // test.
        runStartSequence(nullptr);
        // init() does not reset running or modal, so they are cleared here before the next row.
        g().running = false;
        g().modal = false;
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(QDir(EditorPaths::workFolder()).isEmpty(), emptied);
        if (!emptied)
            QVERIFY(QFileInfo::exists(EditorPaths::workFolder() + QStringLiteral("/A.spt/A.rsx")));
    }

    void csvLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // Empty text gives a line with no field at all, just CRLF, not "\"\"".
        QTest::newRow("empty") << ""
                               << "\r\n";
        QTest::newRow("one field") << "abc"
                                   << "\"abc\"\r\n";
        // Each field is quoted and an inner quote is doubled: a"b becomes "a""b".
        QTest::newRow("quote") << "a\"b"
                               << "\"a\"\"b\"\r\n";
        // Only tabs split fields. A semicolon inside a field stays, protected by its quotes, and
        // the fields are joined with ';'.
        QTest::newRow("semicolon") << "a;b\tc"
                                   << "\"a;b\";\"c\"\r\n";
        // A trailing tab yields a last, empty quoted field, and two tabs in a row give one
        // between.
        QTest::newRow("trailing tab") << "a\t"
                                      << "\"a\";\"\"\r\n";
        QTest::newRow("two tabs") << "a\t\tb"
                                  << "\"a\";\"\";\"b\"\r\n";
        // Characters outside Latin-1, including one outside the BMP, must pass through unchanged.
        QTest::newRow("non-latin") << QStringLiteral("\u20ac\U0001F600")
                                   << QStringLiteral("\"\u20ac\U0001F600\"\r\n");
    }
    void csvLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        // csvLine returns bytes, so the expected line is turned into UTF-16LE bytes before
        // comparing.
        QCOMPARE(PrintFile::csvLine(text), Ansi::toUtf16Le(line, false));
    }

    void projectPrintFile_data()
    {
        QTest::addColumn<int>("scenarios");
        // withoutPrint is the number of the scenario made without a print part, where 0 means
        // every scenario has one.
        QTest::addColumn<int>("withoutPrint"); // 0 none
        QTest::addColumn<int>("result");
        QTest::newRow("no scenarios") << 0 << 0 << 0;
        QTest::newRow("two") << 2 << 0 << 0;
        // One scenario without a print file gives 3, and no output file is made.
        QTest::newRow("second of three missing") << 3 << 2 << 3;
    }
    void projectPrintFile()
    {
        QFETCH(int, scenarios);
        QFETCH(int, withoutPrint);
        QFETCH(int, result);
        Collezione &c = *g().collezione;
        // A name with quotes checks that the header line quotes it as any other field.
        c.Nome = QStringLiteral("Casa \"Rossi\"");
        for (int i = 1; i <= scenarios; ++i) {
            const QString name = QStringLiteral("S%1").arg(i);
            auto s = c.scenari()->Add(QString::number(i));
            s->FullPath = Fixture::addScenario(m_home->path(), name, QStringLiteral("d"), i != withoutPrint);
            s->FileName = name;
        }
        const QString out = m_home->file(QStringLiteral("out.csv"));
        QCOMPARE(PrintFile::MAKEALLCSV(out), result);
        if (result == 3) {
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        // The expected file starts with the UTF-16LE byte-order mark FF FE, then five header
        // lines. With no database their labels read "----".
        QByteArray expected("\xFF\xFE", 2);
        expected += PrintFile::csvLine(QStringLiteral("----\tCasa \"Rossi\""));
        expected += PrintFile::csvLine(QStringLiteral("----\t"));
        expected += PrintFile::csvLine(QStringLiteral("----\t"));
        expected += PrintFile::csvLine(QStringLiteral("----\t"));
        expected += PrintFile::csvLine(QStringLiteral("----"));
        for (int i = 1; i <= scenarios; ++i)
            expected += Fixture::scenarioPrintLine(QStringLiteral("S%1").arg(i)) + QByteArray("\r\0\n\0", 4);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);
        // A print file that cannot be replaced: 2, and the old one stays.
        QFile::setPermissions(m_home->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const qint32 again = PrintFile::MAKEALLCSV(out);
        QFile::setPermissions(m_home->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Root ignores folder permissions, so the result is checked only for other users.
        if (::geteuid() != 0)
            QCOMPARE(again, 2);
    }

    void recentList()
    {
        ProjectWindow w;
        BarModel &bar = w.bar();
        const QString ini = EditorPaths::iniFile();
        IniFile::write(ini, QStringLiteral("FileCfg"), QStringLiteral("File1"), QStringLiteral("/p/a.rsj"));
        // An empty second entry, to see how the list treats a gap.
        IniFile::write(ini, QStringLiteral("FileCfg"), QStringLiteral("File2"), QString());
        IniFile::write(ini, QStringLiteral("FileCfg"), QStringLiteral("File3"), QStringLiteral("/p/c.rsj"));
        IniFile::write(ini, QStringLiteral("FileCfg"), QStringLiteral("File4"), QStringLiteral("/p/d.rsj"));
        RecentFiles::ReadIni(bar);
        // The empty entry's menu item is hidden. The third entry is shown with the number 2,
        // because items are numbered over the entries shown.
        QVERIFY(!bar.tool(QStringLiteral("popmnufile"), QStringLiteral("mnufilecfg2"))->visible);
        QCOMPARE(bar.tool(QStringLiteral("popmnufile"), QStringLiteral("mnufilecfg3"))->caption,
                 QStringLiteral("&2 /p/c.rsj"));
        QVERIFY(bar.tool(QStringLiteral("popmnufile"), QStringLiteral("Tool11"))->visible);
        const QByteArray before = *Files::readWhole(ini);
        // Saving the file that is already first leaves the INI byte for byte as it was.
        RecentFiles::SaveFileCfgToIni(bar, QStringLiteral("/p/a.rsj"));
        QCOMPARE(*Files::readWhole(ini), before);
        RecentFiles::SaveFileCfgToIni(bar, QStringLiteral("/p/c.rsj"));
        // The empty second place is not moved down: the old first fills it, the third keeps its value.
        QCOMPARE(g().recentFiles, (QStringList{"/p/c.rsj", "/p/a.rsj", "/p/c.rsj", "/p/d.rsj"}));
        // The new path goes first and the others move down one place, so the INI's fourth entry
        // now holds "/p/c.rsj".
        RecentFiles::SaveFileCfgToIni(bar, QStringLiteral("/P/D.rsj"));
        QCOMPARE(g().recentFiles.first(), QStringLiteral("/P/D.rsj"));
        QCOMPARE(IniFile::profileString(ini, QStringLiteral("FileCfg"), QStringLiteral("File4")),
                 QStringLiteral("/p/c.rsj"));
        // With a caller set, saving does not change the list.
        g().parentExeName = QStringLiteral("HARVEK");
        RecentFiles::SaveFileCfgToIni(bar, QStringLiteral("/x.rsj"));
        QCOMPARE(g().recentFiles.first(), QStringLiteral("/P/D.rsj"));
    }

    void compactPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("short") << "/home/u/a.rsj";
        // Longer than 49 characters with a short file name, so the folder part is shortened with
        // "..." and the name kept whole.
        QTest::newRow("80 chars") << QString(QStringLiteral("/home/") + QString(60, QLatin1Char('x')) +
                                             QStringLiteral("/project-name.rsj"));
        // A file name of 74 characters: only the length limit is checked, since the name cannot
        // fit whole.
        QTest::newRow("long name") << QString(QStringLiteral("/h/") + QString(70, QLatin1Char('n')) +
                                              QStringLiteral(".rsj"));
    }
    void compactPath()
    {
        QFETCH(QString, path);
        const QString c = RecentFiles::compactPath(path);
        // No result is longer than 49 characters, and a path of 49 or less comes back unchanged.
        QVERIFY(c.size() <= 49);
        if (path.size() <= 49)
            QCOMPARE(c, path);
        else if (QFileInfo(path).fileName().size() < 45)
            QVERIFY(c.endsWith(QLatin1Char('/') + QFileInfo(path).fileName()) &&
                    c.contains(QStringLiteral("...")));
    }

    void splashShowsVersion()
    {
        SplashWindow s;
        // The version and build shown are fixed texts the splash must display.
        QCOMPARE(s.versionText(), QStringLiteral("2.0"));
        QCOMPARE(s.buildText(), QStringLiteral("45"));
        // For a look by eye: KV_SPLASH_PNG=<file> under xvfb-run keeps a picture of it.
        const QString png = qEnvironmentVariable("KV_SPLASH_PNG");
        if (!png.isEmpty()) {
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QVERIFY(s.grab().save(png));
        }
    }
};

// QTEST_MAIN supplies main(), creates the application object the widget tests need and runs every
// test slot.
QTEST_MAIN(TstEditorHost)
#include "tst_editorhost.moc"
