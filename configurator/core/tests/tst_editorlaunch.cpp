/*
 * Drives the scenario editor launch. The editor component in KV_FAKE_EDITOR_DIR is registered into
 * a temporary home, and environment variables tell it where to log each call it receives and at
 * which call to fail. The tests compare that log with the calls made by editScenarios,
 * makeScenarioInfoXml and makeScenarioCsv. MsgBox runs in test mode so its messages are recorded
 * for checking, and the globals for text-id mode, language library and project name are reset
 * before every slot. Browser tests route each scheme they use to UrlRecorder through
 * QDesktopServices, so nothing is opened on the desktop.
 */
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/Globals.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace {

// Path of the editor component that EditorFixture registers.
const QString kEditorFile = QStringLiteral(KV_FAKE_EDITOR_DIR "/Velmar20.so");

// Collects the addresses the desktop would have opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name "open", as given to setUrlHandler.
    void open(const QUrl &url) { opened.append(url); }
};

// A private data folder with the stand-in editor registered, and its call log.
class EditorFixture
{
public:
    // m_home is built before this body runs, so the log path can be placed inside it; clearing
    // KV_FAKE_EDITOR_FAIL keeps a failure set by an earlier test out of this one.
    EditorFixture()
    {
        Paths::setProgramFolder(QStringLiteral(KV_FAKE_EDITOR_DIR));
        qputenv("KV_FAKE_EDITOR_LOG", QFile::encodeName(m_home.file(QStringLiteral("calls.log"))));
        qunsetenv("KV_FAKE_EDITOR_FAIL");
        // registered stays false when registration fails, and the tests QVERIFY it before going
        // on.
        registered = ComponentFactory::registerServer(kEditorFile, 10000);
    }
    // The variables are process-wide, so they are removed for the next test.
    ~EditorFixture()
    {
        qunsetenv("KV_FAKE_EDITOR_LOG");
        qunsetenv("KV_FAKE_EDITOR_FAIL");
    }
    QStringList calls() const
    {
        // One log line per call the editor received, with empty lines dropped.
        const QString text =
            QString::fromUtf8(TestSupport::readFile(m_home.file(QStringLiteral("calls.log"))));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString home() const { return m_home.path(); }
    // Folder where the tests expect the editor's project file.
    QString system() const { return m_home.path() + QStringLiteral("/system"); }

    bool registered = false;

private:
    TestSupport::TempHome m_home;
};

} // namespace

class TestEditorLaunch : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Messages are recorded rather than shown, and the record is emptied so each slot sees
        // only its own.
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
        gTextIdMode = false;
        gLangLibName = QStringLiteral("ZeKV510_0100LangITA");
        // Every launch builds its project name from this source; cleanup clears it again.
        setProjectNameSource([] { return QStringLiteral("Villa Rossi"); });
    }
    void cleanup() { setProjectNameSource({}); }

    void languageCode_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("code");
        QTest::newRow("german") << "ZeKV510_0100LangGER"
                                << "GER";
        QTest::newRow("english") << "ZeKV510_0100LangENG"
                                 << "ENG";
        // The code is the last three letters of the library name in upper case, so any case works,
        // and no library gives an empty code.
        QTest::newRow("other case") << "zekv510_0100langpor"
                                    << "POR";
        QTest::newRow("none bound") << ""
                                    << "";
    }
    void languageCode()
    {
        QFETCH(QString, library);
        QFETCH(QString, code);
        gLangLibName = library;
        QCOMPARE(editorLanguageCode(), code);
    }

    // The editor gets its settings in its order, TEXTID only in text-id mode, and shows with the
    // main window enabled again.
    void editScenariosSettings_data()
    {
        QTest::addColumn<bool>("textId");
        QTest::addColumn<QString>("library");
        QTest::newRow("plain, german") << false << "ZeKV510_0100LangGER";
        QTest::newRow("text ids, english") << true << "ZeKV510_0100LangENG";
    }
    void editScenariosSettings()
    {
        QFETCH(bool, textId);
        QFETCH(QString, library);
        EditorFixture fx;
        QVERIFY(fx.registered);
        gTextIdMode = textId;
        gLangLibName = library;
        QWidget mainWindow;
        mainWindow.show();

        editScenarios(&mainWindow);

        // Expected log in order: the editor is created, given its settings, reset, shown and
        // released. TEXTID is added only in text-id mode, and ParentLang is the last three letters
        // of the library.
        QStringList expected = {QStringLiteral("create"),
                                QStringLiteral("FileToOpen ") + fx.system() +
                                    QStringLiteral("/harvekscript.rsj"),
                                QStringLiteral("ParentEXEname HARVEK")};
        if (textId)
            expected << QStringLiteral("TEXTID true");
        expected << QStringLiteral("ParentLang ") + library.right(3) << QStringLiteral("Modal true")
                 << QStringLiteral("ProjectName ZeKV510 - Villa Rossi") << QStringLiteral("Reset")
                 << QStringLiteral("Show disabled=0") << QStringLiteral("release");
        QCOMPARE(fx.calls(), expected);
        // After the modal editor closes, the main window is enabled and no message was shown.
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(MsgBox::shown().empty());
    }

    // Every way the launch can fail shows text 74 and leaves the main window usable.
    void editScenariosFailure_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("registerIt");
        QTest::addColumn<QStringList>("expectedCalls");
        // Each row gives the call name put in KV_FAKE_EDITOR_FAIL, whether the editor is
        // registered, and the call names expected in the log.
        QTest::newRow("not registered") << "" << false << QStringList();
        QTest::newRow("not creatable") << "create" << true << QStringList();
        // A failing call stops the sequence but release is still logged, also when Show raises;
        // failing at create logs nothing.
        QTest::newRow("member fails")
            << "ParentLang" << true
            << QStringList{"create", "FileToOpen", "ParentEXEname", "ParentLang", "release"};
        QTest::newRow("reset fails") << "Reset" << true
                                     << QStringList{"create", "FileToOpen",  "ParentEXEname", "ParentLang",
                                                    "Modal",  "ProjectName", "Reset",         "release"};
        QTest::newRow("editor raises")
            << "Show" << true
            << QStringList{"create",      "FileToOpen", "ParentEXEname", "ParentLang", "Modal",
                           "ProjectName", "Reset",      "Show",          "release"};
    }
    void editScenariosFailure()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, registerIt);
        QFETCH(QStringList, expectedCalls);
        TestSupport::TempHome home; // an empty registry for the unregistered row
        // Without registration no fixture exists, so there is no log to compare.
        std::unique_ptr<EditorFixture> fx;
        if (registerIt)
            fx = std::make_unique<EditorFixture>();
        if (!failAt.isEmpty())
            qputenv("KV_FAKE_EDITOR_FAIL", failAt.toUtf8());
        QWidget mainWindow;
        mainWindow.show();

        editScenarios(&mainWindow);

        QVERIFY(mainWindow.isEnabled());
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // The single message has this fixed text and title and no icon.
        QCOMPARE(MsgBox::shown().front().text,
                 QStringLiteral("Impossibile eseguire l'applicazione di configurazione scenari"));
        QCOMPARE(MsgBox::shown().front().title, QStringLiteral("ZeKV510"));
        QCOMPARE(MsgBox::shown().front().icon, MsgBox::Icon::None);
        if (fx) {
            QStringList names;
            for (const QString &c : fx->calls())
                names << c.section(QLatin1Char(' '), 0, 0);
            QCOMPARE(names, expectedCalls);
        }
    }

    void scenarioInfoXml()
    {
        EditorFixture fx;
        QVERIFY(fx.registered);
        gTextIdMode = true; // never passed to the headless jobs
        QVERIFY(QDir().mkpath(fx.system()));
        const QString rsj = fx.system() + QStringLiteral("/harvekscript.rsj");
        QVERIFY(TestSupport::writeFile(rsj, "project\n"));

        // makeScenarioInfoXml runs without ProjectName, TEXTID or Show, and passes the project
        // path to DOINFOXML.
        makeScenarioInfoXml(rsj);

        QCOMPARE(fx.calls(),
                 (QStringList{"create", "FileToOpen " + rsj, "ParentEXEname HARVEK", "ParentLang ITA",
                              "Modal true", "Reset", "DOINFOXML " + rsj, "release"}));
        // The project file must end with the added line "resaved" after the job.
        QCOMPARE(TestSupport::readFile(rsj), QByteArray("project\nresaved\n"));
    }

    void scenarioCsv_data()
    {
        QTest::addColumn<bool>("projectPresent");
        QTest::addColumn<int>("result");
        QTest::newRow("written") << true << 0;
        QTest::newRow("project missing") << false << 1;
    }
    void scenarioCsv()
    {
        QFETCH(bool, projectPresent);
        QFETCH(int, result);
        EditorFixture fx;
        QVERIFY(fx.registered);
        const QString rsj = fx.system() + QStringLiteral("/harvekscript.rsj");
        if (projectPresent) {
            QVERIFY(QDir().mkpath(fx.system()));
            QVERIFY(TestSupport::writeFile(rsj, "project\n"));
        }
        const QString csv = fx.home() + QStringLiteral("/scenari.csv");

        // makeScenarioCsv returns 0 when the CSV is written and 1 when the project file is
        // missing. The editor gets the same calls either way, with MAKECSV taking the project and
        // CSV paths separated by a blank.
        QCOMPARE(makeScenarioCsv(csv), result);

        QCOMPARE(fx.calls(),
                 (QStringList{"create", "FileToOpen " + rsj, "ParentEXEname HARVEK", "ParentLang ITA",
                              "Modal true", "Reset", "MAKECSV " + rsj + " " + csv, "release"}));
        QCOMPARE(QFileInfo::exists(csv), projectPresent);
    }

    // The headless jobs leave failures to their caller, and release the editor.
    void headlessFailuresReachCaller()
    {
        {
            TestSupport::TempHome home;
            bool raised = false;
            try {
                // With nothing registered in this empty home, the launch raises
                // AppError::Configurator instead of showing a message.
                makeScenarioInfoXml(home.file(QStringLiteral("x.rsj")));
            } catch (const AppError &e) {
                raised = e.number() == AppError::Configurator;
            }
            QVERIFY(raised);
        }
        EditorFixture fx;
        QVERIFY(fx.registered);
        // A failing MAKECSV must raise to the caller, and release is still the last call logged.
        qputenv("KV_FAKE_EDITOR_FAIL", "MAKECSV");
        bool raised = false;
        try {
            makeScenarioCsv(fx.home() + QStringLiteral("/x.csv"));
        } catch (...) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(fx.calls().last(), QStringLiteral("release"));
    }

    void browser_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.example.com/kv510" << true;
        QTest::newRow("https") << "https://www.example.com/" << true;
        QTest::newRow("file") << "file:///tmp/page.html" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:someone@example.com" << false;
        QTest::newRow("ftp") << "ftp://example.com/" << false;
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("empty") << "" << false;
        // Only http, https and file addresses are opened, and an http address needs a host;
        // anything else shows one exclamation message instead.
        QTest::newRow("http without host") << "http:///x" << false;
    }
    void browser()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UrlRecorder recorder;
        // A handler for each scheme keeps the call from reaching the real desktop.
        for (const char *scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

        openInBrowser(address);

        // Handlers are removed before the checks, since a failing QCOMPARE returns from the slot
        // at once.
        for (const char *scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
        if (opened) {
            // The address reaches the handler unchanged.
            QCOMPARE(recorder.opened.front(), QUrl(address));
            QVERIFY(MsgBox::shown().empty());
        } else {
            QCOMPARE(MsgBox::shown().size(), size_t(1));
            QCOMPARE(MsgBox::shown().front().text, QStringLiteral("Errore"));
            QCOMPARE(MsgBox::shown().front().icon, MsgBox::Icon::Exclamation);
        }
    }
};

// QTEST_MAIN rather than the GUI-less form, since the slots create and show QWidget windows.
QTEST_MAIN(TestEditorLaunch)
#include "tst_editorlaunch.moc"
