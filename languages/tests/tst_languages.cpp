/*
 * Loads each of the seven language plug-ins and checks the object it creates: the language name,
 * the fixed 1.0.0 version, the NOSTRING and NOXML markers, and the empty picture. It also checks
 * the can-unload answer around an object's lifetime, the Italian-only id 4174, and that all real
 * tables share one id set. Further tests run kv_resgen on small tables written to a temporary
 * folder, to see which lines it refuses and which it accepts. Tests that need the hand-written
 * tables skip themselves while those files are absent.
 */
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/LibraryNames.h"
#include "platform/components/PluginLibrary.h"
#include "platform/components/interfaces/IResource.h"
#include "platform/testsupport/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList kCodes = {"ITA", "FRA", "ENG", "SPA", "FIA", "GER", "POR"};

// Registers the library named ZeKV510_0100Lang plus the code, then asks the factory for its
// Resource class. It returns null when the file name is empty or registration fails, so callers
// only check the pointer.
std::shared_ptr<IResource> bind(const QString &code)
{
    const QString name = QStringLiteral("ZeKV510_0100Lang") + code;
    const QString file = LibraryNames::fileInProgramFolder(name);
    if (file.isEmpty() || !ComponentFactory::registerServer(file, 10000))
        return nullptr;
    return ComponentFactory::create<IResource>(name + QStringLiteral(".resource"));
}

bool realTableExists(const QString &code)
{
    // Looks in the source tree, not at the built library, to decide whether the real table can be
    // expected.
    return QFile::exists(QStringLiteral(KV_SOURCE_DIR "/languages/") + code + QStringLiteral("/strings.tsv"));
}

QSet<qint32> idsOf(const IResource &r)
{
    QSet<qint32> ids;
    // IResource cannot list its ids, so each id from 0 to 9999 is probed one by one; any id above
    // 9999 would go unseen.
    for (qint32 id = 0; id <= 9999; ++id) {
        if (r.GetString(id) != QLatin1String("NOSTRING"))
            ids.insert(id);
    }
    return ids;
}
} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so the folder switch made in tableTextsSurviveTheBuild does
    // not leak into the next test.
    void init() { Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR)); }

    void everyLibrary_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        const QStringList names = {QStringLiteral("Italiano"),   QStringLiteral("Français"),
                                   QStringLiteral("English"),    QStringLiteral("Español"),
                                   QStringLiteral("Nederlands"), QStringLiteral("Deutsch"),
                                   QStringLiteral("Português")};
        // Rows pair each code with the name at the same index, so this list must stay in the order
        // of kCodes and agree with Resource::languageName.
        for (int i = 0; i < kCodes.size(); ++i)
            QTest::newRow(qPrintable(kCodes[i])) << kCodes[i] << names[i];
    }
    void everyLibrary()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        TestSupport::TempHome home;
        const std::shared_ptr<IResource> r = bind(code);
        QVERIFY(r);
        QCOMPARE(r->Language(), language);
        QCOMPARE(r->Version(), QStringLiteral("1.0.0"));
        QCOMPARE(r->MajVersion(), 1);
        QCOMPARE(r->MinVersion(), 0);
        QCOMPARE(r->RevVersion(), 0);
        // 39 is in no table; the libraries carry no XML and no pictures.
        QCOMPARE(r->GetString(39), QStringLiteral("NOSTRING"));
        // The generator only accepts ids from 0 to 2147483647, so a negative id can never be
        // found.
        QCOMPARE(r->GetString(-1), QStringLiteral("NOSTRING"));
        QCOMPARE(r->GetXML(101), QStringLiteral("NOXML"));
        // Id 0 is a string id, but strings and XML live in separate tables, so GetXML still
        // answers NOXML.
        QCOMPARE(r->GetXML(0), QStringLiteral("NOXML"));
        QVERIFY(r->GetPicture(0).isNull());
    }

    // Beside the factory and the registration entries every library answers the can-unload
    // query: not while one of its objects is alive.
    void canUnloadQuery()
    {
        TestSupport::TempHome home;
        for (const QString &code : kCodes) {
            const QString file = LibraryNames::fileInProgramFolder(QStringLiteral("ZeKV510_0100Lang") + code);
            // Opens the library directly rather than through the factory, so its exported entries
            // can be looked up by name.
            const std::shared_ptr<PluginLibrary> library = PluginLibrary::open(file);
            QVERIFY(library);
            for (const char *entry : {"KvCreateObject", "DllRegisterServer", "DllUnregisterServer"})
                QVERIFY2(library->symbol(entry), entry);
            // The cast must match the exported signature: no arguments, int result.
            const auto canUnload = reinterpret_cast<int (*)()>(library->symbol("DllCanUnloadNow"));
            QVERIFY(canUnload);
            // The answer should go 0, 1, 0: the library counts Resource objects in the constructor
            // and destructor, and reset() drops this test's reference.
            QCOMPARE(canUnload(), 0);
            std::shared_ptr<IResource> r = bind(code);
            QVERIFY(r);
            QCOMPARE(canUnload(), 1);
            r.reset();
            QCOMPARE(canUnload(), 0);
        }
    }

    void textOnlyInItalian()
    {
        // Skips rather than fails while the Italian table is not yet in the source tree.
        if (!realTableExists(QStringLiteral("ITA")))
            QSKIP("languages/ITA/strings.tsv is not there yet");
        TestSupport::TempHome home;
        for (const QString &code : kCodes) {
            const std::shared_ptr<IResource> r = bind(code);
            QVERIFY(r);
            // Each bound object looks only in its own table, so every library except ITA answers
            // NOSTRING for 4174.
            QCOMPARE(r->GetString(4174), code == QLatin1String("ITA")
                                             ? QStringLiteral("Tempo rimanente (sec)")
                                             : QStringLiteral("NOSTRING"));
        }
    }

    // All seven tables hold the same ids, and the Italian one alone has 4174 besides.
    void realTablesShareTheirIds()
    {
        for (const QString &code : kCodes) {
            if (!realTableExists(code))
                QSKIP("not every languages/<LLL>/strings.tsv is there yet");
        }
        TestSupport::TempHome home;
        const std::shared_ptr<IResource> ita = bind(QStringLiteral("ITA"));
        QVERIFY(ita);
        // Italian's ids are the reference. 4174 must be present and is removed; the other 902 must
        // then match every other library exactly.
        QSet<qint32> common = idsOf(*ita);
        QVERIFY(common.remove(4174));
        QCOMPARE(common.size(), 902);
        // mid(1) leaves out ITA, the first code.
        for (const QString &code : kCodes.mid(1)) {
            const std::shared_ptr<IResource> r = bind(code);
            QVERIFY(r);
            QCOMPARE(idsOf(*r), common);
        }
    }

    // The test set, built from tests/data, shows what the generator makes of escapes, UTF-8,
    // CR LF line ends and a byte-order mark.
    void tableTextsSurviveTheBuild()
    {
        // Points the program folder at the libraries built from tests/data, so bind loads those
        // rather than the real ones.
        Paths::setProgramFolder(QStringLiteral(KV_TEST_LANGUAGE_DIR));
        TestSupport::TempHome home;
        const std::shared_ptr<IResource> eng = bind(QStringLiteral("ENG"));
        QVERIFY(eng);
        QCOMPARE(eng->GetString(9001),
                 QStringLiteral("Line one\r\nLine two\nTab:\tBack\\slash \"quoted\" ?? é € ") +
                     QString::fromUtf8("😀"));
        QCOMPARE(eng->GetString(13), QStringLiteral("OK"));
        const std::shared_ptr<IResource> fra = bind(QStringLiteral("FRA"));
        QVERIFY(fra);
        QCOMPARE(fra->GetString(0), QStringLiteral("[Main Form]"));
        QCOMPARE(fra->GetString(15), QStringLiteral("Attention"));
        QCOMPARE(fra->Language(), QStringLiteral("Français"));
    }

    void generatorRefusesMalformedTables_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("badLine");
        QTest::newRow("no tab") << QByteArray("13 OK\n") << 1;
        // Line numbers count comment lines too, so the bad line after "# c" is 2.
        QTest::newRow("id not a number") << QByteArray("# c\nx1\tA\n") << 2;
        // parseId takes everything before the TAB as it stands, so a leading blank is not a digit
        // and fails.
        QTest::newRow("blank before id") << QByteArray(" 13\tA\n") << 1;
        QTest::newRow("negative id") << QByteArray("-1\tA\n") << 1;
        // One above INT32_MAX: ten digits pass the length check, and the 64-bit sum then exceeds
        // the limit.
        QTest::newRow("id too large") << QByteArray("2147483648\tA\n") << 1;
        QTest::newRow("empty id") << QByteArray("\tA\n") << 1;
        QTest::newRow("unknown escape") << QByteArray("13\tA\\qB\n") << 1;
        QTest::newRow("backslash at end") << QByteArray("13\tA\\\n") << 1;
        QTest::newRow("raw tab in text") << QByteArray("13\tA\tB\n") << 1;
        QTest::newRow("invalid UTF-8") << QByteArray("13\tA\xff\n") << 1;
        // 0xE7 starts a three-byte sequence, but 'a' (0x61) is not a continuation byte, so isUtf8
        // refuses it.
        QTest::newRow("Latin-1 byte") << QByteArray("13\tFran\xe7\x61is\n") << 1;
        QTest::newRow("duplicate id") << QByteArray("13\tA\n\n14\tB\n13\tC\n") << 4;
        // "007" parses to 7, so a leading zero gives a duplicate, not a new id.
        QTest::newRow("duplicate with leading zero") << QByteArray("7\tA\n007\tB\n") << 2;
    }
    void generatorRefusesMalformedTables()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, badLine);
        QTemporaryDir dir;
        const QString tsv = dir.filePath(QStringLiteral("strings.tsv"));
        const QString out = dir.filePath(QStringLiteral("table.cpp"));
        QVERIFY(TestSupport::writeFile(tsv, table));
        const TestSupport::ToolResult r =
            TestSupport::runTool(QStringLiteral(KV_RESGEN), {"--out", out, "--strings", tsv});
        // kv_resgen returns 1 for bad input and 2 for usage errors, so 1 shows the table itself
        // was refused.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("strings.tsv:%1:").arg(badLine).toUtf8()), r.err.constData());
        // main writes the output only when every input parsed, so no file may appear.
        QVERIFY(!QFile::exists(out));
    }

    void generatorAcceptsCommentsBlanksAndLineEnds()
    {
        QTemporaryDir dir;
        const QString tsv = dir.filePath(QStringLiteral("strings.tsv"));
        const QString out = dir.filePath(QStringLiteral("table.cpp"));
        QVERIFY(
            TestSupport::writeFile(tsv, "\xEF\xBB\xBF# heading\r\n\r\n   \n0\t[Main Form]\r\n13\t\n#9\tX\n"));
        const TestSupport::ToolResult r =
            TestSupport::runTool(QStringLiteral(KV_RESGEN), {"--out", out, "--strings", tsv});
        QCOMPARE(r.exitCode, 0);
        const QByteArray source = TestSupport::readFile(out);
        // Only ids 0 and 13 become entries. With no --xml given, the XML half is written as
        // nullptr, 0.
        QVERIFY(source.contains("kResourceTable = {kStrings, 2, nullptr, 0}"));
    }
};

QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
