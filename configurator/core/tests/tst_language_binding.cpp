/*
 * Exercises the language binding. instanceLangRes reads RESCLASS from the program INI, completes
 * short values to a full library name, loads that library from the program folder and stores it in
 * gLangRes and gLangLibName. getText and coreText then take their texts from that library. Many
 * rows run twice, once against the built libraries and once against a folder of small test tables.
 * init gives every test a fresh TempHome and resets the binding globals, so no test sees another
 * test's settings or library. Other tests cover the language menu, placeholder formatting, the XML
 * definitions library, the restart dialogue and the registration timeout.
 */
#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/LanguageMenu.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/components/PluginLibrary.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// The real libraries (their tables may still be empty) and a set built from small test tables.
const QString kRealFolder = QStringLiteral(KV_BIN_DIR);
const QString kTestFolder = QStringLiteral(KV_TEST_LANGUAGE_DIR);
const QStringList kCodes = {"ITA", "FRA", "ENG", "SPA", "FIA", "GER", "POR"};
// kMissing marks a data row in which RESCLASS is not written at all. It is only compared against
// and never stored.
const QString kMissing = QStringLiteral("<missing>");

// Thrown by the exit handler installed in initTestCase, so that changeLanguage's exit path unwinds
// back into the test instead of ending the process.
struct ExitCalled
{
};

QString lib(const QString &code)
{
    // For example, lib("ENG") gives ZeKV510_0100LangENG. Callers add ".so" wherever a file is
    // meant.
    return QStringLiteral("ZeKV510_0100Lang") + code;
}

// Returns no value when the key is absent from the program INI.
std::optional<QString> resclass()
{
    return IniFile::value(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"));
}

void setResclass(const QString &value)
{
    // Writes RESCLASS under GENERALE in the same program INI that instanceLangRes reads.
    QVERIFY(
        IniFile::write(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), value));
}

// True only if every code has a strings.tsv in the source tree. textLookup uses it to skip
// real-library rows whose tables are not there.
bool realTablesPresent(const QStringList &codes)
{
    for (const QString &c : codes) {
        if (!QFile::exists(QStringLiteral(KV_SOURCE_DIR "/languages/") + c + QStringLiteral("/strings.tsv")))
            return false;
    }
    return true;
}

// True when a file below `folder` is mapped into this process.
bool loadedFrom(const QString &folder)
{
    // Does a substring match on the process memory map, so any mapped file below the folder
    // counts.
    return TestSupport::readFile(QStringLiteral("/proc/self/maps")).contains(QFile::encodeName(folder));
}

// Stops at the first copy that fails. QFile::copy does not overwrite, so the targets must not
// exist yet.
bool copyPlugins(const QString &from, const QString &to, const QStringList &names)
{
    for (const QString &n : names) {
        if (!QFile::copy(Paths::join(from, n + QStringLiteral(".so")),
                         Paths::join(to, n + QStringLiteral(".so"))))
            return false;
    }
    return true;
}
} // namespace

class TestLanguageBinding : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::TempHome> m_home;

private slots:
    void initTestCase()
    {
        // Boxes are recorded in MsgBox::shown() and answered from queueAnswer, which
        // changeLanguage relies on.
        MsgBox::setTestMode(true);
        setExitHandler([] { throw ExitCalled(); });
    }

    void init()
    {
        // Each test gets its own TempHome, which cleanup releases.
        m_home = std::make_unique<TestSupport::TempHome>();
        // Tests that need the test tables switch to that folder themselves after this default.
        Paths::setProgramFolder(kRealFolder);
        gLangRes.reset();
        gXmlRes.reset();
        gLangLibName.clear();
        gTextIdMode = false;
        gLangReady = false;
        gPrjModified = false;
        // The menu is reset together with the globals, so the entries built by one test cannot
        // satisfy another test's counts.
        gLanguageMenu = LanguageMenu();
        // An empty function means no save question is installed, and the changeLanguage rows with
        // hook -1 rely on that.
        setAskSaveChanges({});
        MsgBox::clearShown();
    }

    void cleanup() { m_home.reset(); }

    // Every value runs against both folders. Missing, empty or short values such as LangENG or POR
    // are completed to the full name and written back. A full name, even in another letter case,
    // is bound as written and the file is left unchanged byte for byte.
    void bindsTheLibraryOfTheSetting_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("value"); // kMissing: no such key
        QTest::addColumn<QString>("bound");
        QTest::addColumn<bool>("rewritten");
        for (const QString &folder : {kRealFolder, kTestFolder}) {
            const char *set = folder == kRealFolder ? "real" : "test";
            QTest::addRow("%s: missing", set) << folder << kMissing << lib("ITA") << true;
            QTest::addRow("%s: empty", set) << folder << QString() << lib("ITA") << true;
            QTest::addRow("%s: LangENG", set) << folder << QStringLiteral("LangENG") << lib("ENG") << true;
            QTest::addRow("%s: POR", set) << folder << QStringLiteral("POR") << lib("POR") << true;
            QTest::addRow("%s: full name", set) << folder << lib("GER") << lib("GER") << false;
            QTest::addRow("%s: other case", set) << folder << QStringLiteral("ZeKV510_0100Langfia")
                                                 << QStringLiteral("ZeKV510_0100Langfia") << false;
        }
    }
    void bindsTheLibraryOfTheSetting()
    {
        QFETCH(QString, folder);
        QFETCH(QString, value);
        QFETCH(QString, bound);
        QFETCH(bool, rewritten);
        Paths::setProgramFolder(folder);
        if (value != kMissing)
            setResclass(value);
        // The file is read before binding so the rows that are not rewritten can prove the file
        // did not change.
        const QByteArray before = TestSupport::readFile(ProgramIni::path());
        // Logging is on only around the call, so the log holds just this binding's steps.
        gLogEnabled = true;
        QString message;
        const bool ok = instanceLangRes(message);
        gLogEnabled = false;
        QVERIFY2(ok, qPrintable(message));
        QVERIFY(gLangRes);
        QCOMPARE(gLangLibName, bound);
        // Rewritten rows store the bound name, while the others keep their value, so
        // ZeKV510_0100Langfia stays lowercase.
        QCOMPARE(*resclass(), rewritten ? bound : value);
        if (!rewritten)
            QCOMPARE(TestSupport::readFile(ProgramIni::path()), before);
        else // written through the program-INI writer, which signs the file
            QVERIFY(IniFile::value(ProgramIni::path(), "GENERALE", "CRC").value_or(QString()).size() == 44);
        const QByteArray log = TestSupport::readFile(Log::pathFor(QDate::currentDate()));
        // Step 1 is logged for a missing or empty value and step 2 for a completed short name.
        // Rows that keep their value log neither step.
        const QByteArray step =
            value == kMissing || value.isEmpty() ? "[instanceLangRes] 1..." : "[instanceLangRes] 2...";
        QCOMPARE(log.contains(step), rewritten);
        QCOMPARE(log.contains(step + " ok"), rewritten);
    }

    void languageOfTheBoundLibrary()
    {
        setResclass(QStringLiteral("LangSPA"));
        QString message;
        QVERIFY(instanceLangRes(message));
        // Runs on the real libraries selected in init; Language() gives the bound library's own
        // language name.
        QCOMPARE(gLangRes->Language(), QStringLiteral("Español"));
        QCOMPARE(gLangLibName.right(3), QStringLiteral("SPA"));
    }

    // The core's own messages (the INI warning among them) take their texts from the binding.
    void coreTextsComeFromTheBoundLibrary()
    {
        Paths::setProgramFolder(kTestFolder);
        setResclass(QStringLiteral("LangENG"));
        QString message;
        QVERIFY(instanceLangRes(message));
        // Ids 15 and 16 are in the English test table, while 39 is not, so the passed default
        // comes back unchanged.
        QCOMPARE(coreText(15, QStringLiteral("Attenzione")), QStringLiteral("Please note"));
        QCOMPARE(coreText(16, QStringLiteral("Errore")), QStringLiteral("Error"));
        QCOMPARE(coreText(39, QStringLiteral("Errore")), QStringLiteral("Errore"));
    }

    void absentLibrary()
    {
        setResclass(QStringLiteral("ZeKV510_0100LangXYZ"));
        QString message;
        QVERIFY(!instanceLangRes(message));
        // On failure the message names the file with its .so suffix, and both globals stay empty.
        QCOMPARE(message,
                 QStringLiteral("Local language library \"ZeKV510_0100LangXYZ.so\" not found, please "
                                "reinstall application"));
        QVERIFY(!gLangRes);
        QVERIFY(gLangLibName.isEmpty());
        // "XYZ" alone is completed to the full name first.
        setResclass(QStringLiteral("XYZ"));
        QVERIFY(!instanceLangRes(message));
        QVERIFY(message.contains(QStringLiteral("\"ZeKV510_0100LangXYZ.so\"")));
        // The completed name is written back even though loading failed.
        QCOMPARE(*resclass(), QStringLiteral("ZeKV510_0100LangXYZ"));
    }

    // A setting or a registry entry never makes the program load a file outside its folder.
    void loadsNothingOutsideTheProgramFolder_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("relative path") << "../x/ZeKV510_evil";
        QTest::newRow("relative path to a language") << "../x/ZeKV510_0100LangENG";
        // The @ is replaced by the temporary root, which turns this row into an absolute path into
        // the outside folder x.
        QTest::newRow("absolute path") << "@/x/ZeKV510_0100LangENG";
        QTest::newRow("dot-dot inside") << "ZeKV510_0100LangENG/../../x/ZeKV510_0100LangENG";
        QTest::newRow("other name") << "ZeKV510_evil";
    }
    void loadsNothingOutsideTheProgramFolder()
    {
        QFETCH(QString, value);
        QTemporaryDir root;
        // prog holds only the English library. x holds English, Italian and a renamed English
        // copy, so a load from x would show up in the process map.
        const QString prog = root.filePath(QStringLiteral("prog"));
        const QString other = root.filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(prog) && QDir().mkpath(other));
        QVERIFY(copyPlugins(kTestFolder, prog, {lib("ENG")}));
        QVERIFY(copyPlugins(kTestFolder, other, {lib("ENG"), lib("ITA")}));
        QVERIFY(QFile::copy(Paths::join(kTestFolder, lib("ENG") + QStringLiteral(".so")),
                            Paths::join(other, QStringLiteral("ZeKV510_evil.so"))));
        Paths::setProgramFolder(prog);
        value.replace(QLatin1Char('@'), root.path());
        setResclass(value);

        QString message;
        QVERIFY(!instanceLangRes(message));
        // The message starts with the setting exactly as written.
        QVERIFY(message.startsWith(QStringLiteral("Local language library \"") + value));
        QVERIFY(!gLangRes);

        // Registry entries that point outside are refused as well.
        QVERIFY(ComponentRegistry::add(lib("ENG") + QStringLiteral(".Resource"),
                                       Paths::join(other, lib("ENG") + ".so")));
        QVERIFY(ComponentRegistry::add(lib("ITA") + QStringLiteral(".Resource"),
                                       Paths::join(other, lib("ITA") + ".so")));
        // No binding exists, so text 13 falls back to its default even though registry entries
        // point outside.
        QCOMPARE(getText(13, QStringLiteral("dflt")), QStringLiteral("dflt"));
        buildLanguageMenu();
        QCOMPARE(gLanguageMenu.startItems.size(), 1); // the copy in the program folder

        // Checked last, after the binding, the lookup and the menu, so that none of them mapped a
        // file from x.
        QVERIFY(!loadedFrom(other));
    }

    void textLookup_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("idMode");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        // In id mode a text that no table holds comes back as the id, this marker and the default,
        // for example "39" + missing + "Errore". A found text comes back as the id, a dash and the
        // text. A text found only in the Italian table is still used.
        const QString missing = QStringLiteral("(\u00a7)-");
        for (const QString &folder : {kTestFolder, kRealFolder}) {
            const char *set = folder == kRealFolder ? "real" : "test";
            QTest::addRow("%s: found, id mode", set) << folder << true << 13 << "13-OK";
            QTest::addRow("%s: only in Italian, id mode", set)
                << folder << true << 4174 << "4174-Tempo rimanente (sec)";
            QTest::addRow("%s: nowhere, id mode", set) << folder << true << 39 << "39" + missing + "Errore";
            QTest::addRow("%s: found", set) << folder << false << 13 << "OK";
            QTest::addRow("%s: only in Italian", set) << folder << false << 4174 << "Tempo rimanente (sec)";
            QTest::addRow("%s: nowhere", set) << folder << false << 39 << "Errore";
        }
    }
    void textLookup()
    {
        QFETCH(QString, folder);
        QFETCH(bool, idMode);
        QFETCH(int, id);
        QFETCH(QString, text);
        // Id 39 is expected nowhere, so that row runs even without the real tables.
        if (folder == kRealFolder && id != 39 && !realTablesPresent({"ENG", "ITA"}))
            QSKIP("the real ENG and ITA tables are not there yet");
        Paths::setProgramFolder(folder);
        setResclass(QStringLiteral("LangENG"));
        QString message;
        QVERIFY(instanceLangRes(message));
        buildLanguageMenu(); // registers every library, the Italian one too
        // Set after binding and building the menu, so only the lookup sees the mode.
        gTextIdMode = idMode;
        QCOMPARE(getText(id, QStringLiteral("Errore")), text);
    }

    // The lookup never registers the Italian library itself: unregistered, its texts are not
    // reached and the default stands in.
    void italianFallbackIsNotRegisteredByTheLookup()
    {
        Paths::setProgramFolder(kTestFolder);
        setResclass(QStringLiteral("LangENG"));
        QString message;
        QVERIFY(instanceLangRes(message));
        gTextIdMode = true;
        // Text 4174 exists only in Italian; with Italian unregistered, it comes back in the
        // id-mode default form.
        QCOMPARE(getText(4174, QStringLiteral("x")), QStringLiteral("4174(\u00a7)-x"));
        // The empty registry entry for Italian shows the lookup did not register it.
        QVERIFY(ComponentRegistry::libraryFor(lib("ITA") + QStringLiteral(".Resource")).isEmpty());
        // Before any binding every text is its default.
        gLangRes.reset();
        QCOMPARE(getText(13, QStringLiteral("d")), QStringLiteral("13(\u00a7)-d"));
    }

    void languageMenu()
    {
        // Listing order: ENG FIA FRA GER ITA POR SPA; the third cannot be created.
        QTemporaryDir prog;
        QStringList names;
        for (const QString &c : kCodes)
            names << lib(c);
        names.removeOne(lib("FRA"));
        QVERIFY(copyPlugins(kTestFolder, prog.path(), names));
        // FRA is plain text, so creating it fails. The .txt file checks that only library files
        // are listed.
        QVERIFY(TestSupport::writeFile(prog.filePath(lib("FRA") + QStringLiteral(".so")), "not a library"));
        QVERIFY(
            TestSupport::writeFile(prog.filePath(QStringLiteral("ZeKV510_0100LangENG.txt")), "not listed"));
        Paths::setProgramFolder(prog.path());
        // Lowercase on purpose: GER is expected ticked anyway, so the tick is matched without
        // regard to letter case.
        gLangLibName = QStringLiteral("zekv510_0100langger");

        buildLanguageMenu();

        QVERIFY(gLangReady);
        const QStringList order = {"ENG", "FIA", "FRA", "GER", "ITA", "POR", "SPA"};
        const QStringList captions = {"English",  "Nederlands", "",       "Deutsch",
                                      "Italiano", "Português",  "Español"};
        // Every library gets a main entry, and the failed one stays hidden with no tag or caption,
        // so the indices still match the listing order.
        QCOMPARE(gLanguageMenu.mainEntries.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const LanguageMenuEntry &e = gLanguageMenu.mainEntries.at(i);
            QCOMPARE(e.visible, i != 2);
            QCOMPARE(e.tag, i == 2 ? QString() : lib(order[i]));
            QCOMPARE(e.caption, captions[i]);
            QCOMPARE(e.ticked, order[i] == QLatin1String("GER"));
        }
        // startItems leaves out the failed library, so GER moves from main index 3 to start index
        // 2.
        QCOMPARE(gLanguageMenu.startItems.size(), 6);
        QCOMPARE(gLanguageMenu.startItems.at(2).tag, lib("GER"));
        QVERIFY(gLanguageMenu.startItems.at(2).ticked);
        QCOMPARE(gLanguageMenu.startItems.at(0).caption, QStringLiteral("English"));
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("result");
        // Each {n} is replaced by items[n], index by index, at every occurrence. An item holding
        // {1} is replaced again when index 1 is processed, so "{0}" with {"{1}","z"} ends as "z".
        // An index with no item stays as written.
        QTest::newRow("two items") << "{1} of {0}" << QStringList{"a", "b"} << "b of a";
        QTest::newRow("no items") << "{1} of {0}" << QStringList{} << "{1} of {0}";
        QTest::newRow("every occurrence") << "{0}-{0}" << QStringList{"x"} << "x-x";
        QTest::newRow("item holding a later placeholder") << "{0}" << QStringList{"{1}", "z"} << "z";
        QTest::newRow("missing index stays") << "{0} {2}" << QStringList{"a", "b"} << "a {2}";
    }
    void formatText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, result);
        QCOMPARE(::formatText(text, items), result);
        QCOMPARE(text, result); // updated in place
    }

    void xmlDefinitions()
    {
        Paths::setProgramFolder(kTestFolder);
        QString message;
        // Binding writes XMLDEF with the full name. Text 101 equals the template file decoded as
        // Windows-1252, and text 102 is empty.
        QVERIFY2(instanceXMLRes(message), qPrintable(message));
        QCOMPARE(IniFile::value(ProgramIni::path(), "GENERALE", "XMLDEF").value_or("?"),
                 QStringLiteral("ZeKV510_0100XML"));
        QCOMPARE(getXMLText(101), Ansi::fromCp1252(TestSupport::readFile(
                                      QStringLiteral(KV_SOURCE_DIR "/languages/tests/data/template.xml"))));
        QVERIFY(getXMLText(101).contains(QStringLiteral("Café €")));
        QCOMPARE(getXMLText(102), QString());

        // "XML" is completed to the full name and written back.
        gXmlRes.reset();
        QVERIFY(IniFile::write(ProgramIni::path(), "GENERALE", "XMLDEF", "XML"));
        QVERIFY(instanceXMLRes(message));
        QCOMPARE(IniFile::value(ProgramIni::path(), "GENERALE", "XMLDEF").value_or("?"),
                 QStringLiteral("ZeKV510_0100XML"));
    }

    void xmlDefinitionsAbsent()
    {
        QTemporaryDir empty;
        Paths::setProgramFolder(empty.path());
        QString message;
        // With the library absent, gXmlRes stays null and getXMLText returns an empty string
        // instead of failing.
        QVERIFY(!instanceXMLRes(message));
        QCOMPARE(message,
                 QStringLiteral("XML Definitions library \"ZeKV510_0100XML.so\" not found, please reinstall "
                                "application"));
        QVERIFY(!gXmlRes);
        QCOMPARE(getXMLText(101), QString());
    }

    void changeLanguage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("hook"); // -1 none, 0 refuses, 1 goes on
        QTest::addColumn<bool>("changed");
        // Only a Yes answer changes the setting and exits, and then only when nothing is unsaved
        // or an installed question returns true. Yes with unsaved changes and no question
        // installed keeps the language.
        QTest::newRow("no") << int(MsgBox::Answer::No) << false << -1 << false;
        QTest::newRow("yes") << int(MsgBox::Answer::Yes) << false << -1 << true;
        QTest::newRow("yes, unsaved changes, no question installed")
            << int(MsgBox::Answer::Yes) << true << -1 << false;
        QTest::newRow("yes, unsaved changes, saved") << int(MsgBox::Answer::Yes) << true << 1 << true;
        QTest::newRow("yes, unsaved changes, cancelled") << int(MsgBox::Answer::Yes) << true << 0 << false;
        QTest::newRow("no, unsaved changes") << int(MsgBox::Answer::No) << true << 1 << false;
    }
    void changeLanguage()
    {
        QFETCH(int, answer);
        QFETCH(bool, modified);
        QFETCH(int, hook);
        QFETCH(bool, changed);
        Paths::setProgramFolder(kTestFolder);
        setResclass(QStringLiteral("LangENG"));
        QString message;
        QVERIFY(instanceLangRes(message));
        gPrjModified = modified;
        // Counts calls to the save question, which happen only after Yes and only when a question
        // is installed.
        int asked = 0;
        if (hook >= 0)
            setAskSaveChanges([&] {
                ++asked;
                return hook == 1;
            });
        // One answer is queued for the single box that changeLanguage shows.
        MsgBox::queueAnswer(MsgBox::Answer(answer));

        bool ended = false;
        // The exit happens through the handler, which throws ExitCalled, so ended records whether
        // the change went through.
        try {
            ::changeLanguage(lib("FRA"));
        } catch (const ExitCalled &) {
            ended = true;
        }
        QCOMPARE(ended, changed);
        QCOMPARE(*resclass(), changed ? lib("FRA") : lib("ENG"));
        QCOMPARE(asked, answer == int(MsgBox::Answer::Yes) && hook >= 0 ? 1 : 0);
        // Exactly one box appears in every row, including the rows that stop at unsaved changes.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        const MsgBox::Shown &box = MsgBox::shown().front();
        QCOMPARE(box.text,
                 QStringLiteral("In order to change the language of applic. it is necess. to end it and "
                                "restart it.\r\nDo you want change the lang.?"));
        QCOMPARE(box.title, QStringLiteral("Please note"));
        QCOMPARE(box.icon, MsgBox::Icon::Question);
        QCOMPARE(box.buttons, MsgBox::Buttons::YesNo);
    }

    // The self-registration entry gets 10000 ms, on a thread of its own.
    void registrationTimesOut()
    {
        const double oldScale = Clock::scale();
        // The scale shortens the 10000 ms wait; the bounds below use Clock::scaled with the same
        // scale.
        Clock::setScale(0.02);
        const QString blocking = QStringLiteral(KV_TEST_PLUGIN_DIR "/ZeKV510_0100LangBLK.so");
        Paths::setProgramFolder(QStringLiteral(KV_TEST_PLUGIN_DIR));
        // The library is opened here only to reach KvTestRelease, which ends the blocking so the
        // next registerDll call can succeed.
        const std::shared_ptr<PluginLibrary> probe = PluginLibrary::open(blocking);
        QVERIFY(probe);
        const auto release = reinterpret_cast<void (*)()>(probe->symbol("KvTestRelease"));
        QVERIFY(release);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!registerDll(blocking));
        const qint64 elapsed = timer.elapsed();
        // The lower bound allows 5 ms for timer rounding, and the upper bound leaves room for slow
        // machines.
        QVERIFY2(elapsed >= Clock::scaled(10000) - 5, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < Clock::scaled(10000) + 5000, qPrintable(QString::number(elapsed)));
        release();
        QVERIFY(registerDll(blocking));
        QVERIFY(!registerDll(QStringLiteral(KV_TEST_PLUGIN_DIR "/missing.so")));
        // The scale is restored only if every check above passed, since a failing QVERIFY returns
        // early.
        Clock::setScale(oldScale);
    }
};

QTEST_MAIN(TestLanguageBinding)
#include "tst_language_binding.moc"
