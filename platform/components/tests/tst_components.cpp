/*
 * Tests how components are found, registered, created and unregistered. The tests cover which
 * library names may be loaded from the program folder, how the per-home registry file maps class
 * identifiers to library paths and keeps their text, how creation refuses entries that point
 * anywhere but the named library in that folder, and how registration behaves when the registry is
 * no regular file or a plug-in's entry blocks. init points the program folder at the test plug-in
 * folder before each test, and each test that touches the registry works in its own temporary
 * home, so no test sees another's entries.
 */
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/components/LibraryNames.h"
#include "platform/components/PluginLibrary.h"
#include "platform/components/interfaces/IResource.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/ChildCheck.h"
#include "platform/testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
// Names of two test plug-ins in the test plug-in folder: kEcho answers "echo <id>", and kBlocking
// holds its registration entry until it is released.
const QString kEcho = QStringLiteral("ZeKV510_0100LangTST");
const QString kBlocking = QStringLiteral("ZeKV510_0100LangBLK");

QString pluginFile(const QString &name)
{
    // The library file for a plug-in name, with the ".so" suffix of the shared libraries this test
    // loads.
    return QStringLiteral(KV_TEST_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}
} // namespace

class TestComponents : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so every test looks up libraries in the folder the test
    // plug-ins are built into.
    void init() { Paths::setProgramFolder(QStringLiteral(KV_TEST_PLUGIN_DIR)); }

    void allowedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        // Together the rows require exactly three letters after the language prefix and ignore
        // letter case; they refuse any path part, a fourth letter, a digit, a missing code, an
        // empty name and a newline.
        QTest::newRow("language") << "ZeKV510_0100LangENG" << true;
        QTest::newRow("language, other case") << "zekv510_0100langita" << true;
        QTest::newRow("xml definitions") << "ZeKV510_0100XML" << true;
        QTest::newRow("editor") << "Velmar20" << true;
        QTest::newRow("compiler") << "TARSIN20" << true;
        QTest::newRow("relative path") << "../x/ZeKV510_evil" << false;
        QTest::newRow("path to a language") << "../x/ZeKV510_0100LangENG" << false;
        QTest::newRow("absolute path") << "/tmp/ZeKV510_0100LangENG" << false;
        QTest::newRow("other name with prefix") << "ZeKV510_evil" << false;
        QTest::newRow("four letters") << "ZeKV510_0100LangENGX" << false;
        QTest::newRow("digit in code") << "ZeKV510_0100LangEN1" << false;
        QTest::newRow("no code") << "ZeKV510_0100Lang" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("newline") << "ZeKV510_0100XML\nx" << false;
    }
    void allowedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        // A refused name must also yield no file, so the folder lookup cannot reach a name the
        // check turns down.
        QCOMPARE(LibraryNames::isAllowed(name), allowed);
        if (!allowed)
            QVERIFY(LibraryNames::fileInProgramFolder(name).isEmpty());
    }

    void fileLookupIgnoresLetterCase()
    {
        // Lookup matches the name in any letter case and answers the file as it is spelled on
        // disk; an allowed name with no file answers empty.
        QCOMPARE(LibraryNames::fileInProgramFolder(QStringLiteral("zekv510_0100langtst")), pluginFile(kEcho));
        QVERIFY(LibraryNames::fileInProgramFolder(QStringLiteral("ZeKV510_0100LangXYZ")).isEmpty());
    }

    void registerCreateUnregister()
    {
        TestSupport::TempHome home;
        const QString id = kEcho + QStringLiteral(".resource");
        QVERIFY(!ComponentFactory::create<IResource>(id)); // not registered yet

        // 10000 is the limit in milliseconds given to the plug-in's registration entry;
        // registrationTimesOut shows the caller giving up at that limit.
        QVERIFY(ComponentFactory::registerServer(pluginFile(kEcho), 10000));
        QCOMPARE(ComponentRegistry::libraryFor(kEcho + QStringLiteral(".Resource")), pluginFile(kEcho));
        // The registry lives under the temporary home, so this test never writes outside it.
        QVERIFY(ComponentRegistry::filePath().startsWith(home.path()));

        // Identifiers match in any letter case.
        for (const QString &spelling : {id, id.toUpper(), id.toLower()}) {
            const std::shared_ptr<IResource> r = ComponentFactory::create<IResource>(spelling);
            QVERIFY2(r, qPrintable(spelling));
            QCOMPARE(r->GetString(42), QStringLiteral("echo 42"));
            QCOMPARE(r->Version(), QStringLiteral("9.8.7"));
        }
        // The object also comes out through the base interface. A class that is not registered
        // gives nothing, and so does the library name alone without a class.
        QVERIFY(ComponentFactory::create<IComponent>(id));
        QVERIFY(!ComponentFactory::create<IResource>(kEcho + QStringLiteral(".Other")));
        QVERIFY(!ComponentFactory::create<IResource>(kEcho));

        // The object keeps its library loaded after every other handle is gone.
        std::shared_ptr<IResource> kept = ComponentFactory::create<IResource>(id);
        QVERIFY(kept);
        // Language answers the library name, which shows the object came from the echo plug-in.
        QCOMPARE(kept->Language(), kEcho);

        QVERIFY(ComponentFactory::unregisterServer(pluginFile(kEcho)));
        QVERIFY(!ComponentFactory::create<IResource>(id));
        // The kept object still answers after unregistration, which needs its library to stay
        // loaded for as long as the object lives.
        QCOMPARE(kept->GetString(1), QStringLiteral("echo 1"));
    }

    // A registry entry is a plain user file: whatever it says, only the named library in the
    // program folder is loaded.
    void registryEntriesOutsideTheProgramFolderAreRefused()
    {
        TestSupport::TempHome home;
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(kEcho + QStringLiteral(".so"));
        QVERIFY(QFile::copy(pluginFile(kEcho), copy));
        const QString id = kEcho + QStringLiteral(".Resource");

        // Each path leads to the same code, yet creation refuses them all: another folder, a
        // dot-dot path that leaves and re-enters that folder, a different library of the program
        // folder, and a bare relative name.
        const QStringList bad = {
            copy, // another folder
            elsewhere.path() + QStringLiteral("/../") + QFileInfo(elsewhere.path()).fileName() +
                QStringLiteral("/") + kEcho + QStringLiteral(".so"), // dot-dot back out
            pluginFile(kBlocking),                                   // another library
            kEcho + QStringLiteral(".so"),                           // relative
        };
        for (const QString &path : bad) {
            // Writing the entry succeeds; the refusal comes only when an object is created.
            QVERIFY(ComponentRegistry::add(id, path));
            QVERIFY2(!ComponentFactory::create<IResource>(id), qPrintable(path));
        }
        // The same identifier mapped to the echo file in the program folder does create an object,
        // so the refusals above came from the path alone.
        QVERIFY(ComponentRegistry::add(id, pluginFile(kEcho)));
        QVERIFY(ComponentFactory::create<IResource>(id));

        // A copy outside the program folder is not registered either.
        QVERIFY(!ComponentFactory::registerServer(copy, 10000));
        QVERIFY(!ComponentFactory::registerServer(QStringLiteral(KV_TEST_PLUGIN_DIR "/missing.so"), 10000));
    }

    // Program folders may have any letter: the registry gives back what was recorded.
    void registryKeepsEveryLetter_data()
    {
        // Paths whose letters need more than one byte, up to a character outside the basic plane,
        // and the characters quote and equals, which sit inside an entry line.
        QTest::addColumn<QString>("path");
        QTest::newRow("letter outside Windows-1252")
            << QString::fromUtf8("/home/\u0142ukasz/kv510/build-run/bin/Velmar20.so");
        QTest::newRow("letter of Windows-1252") << QString::fromUtf8("/home/jos\u00e9/bin/Velmar20.so");
        QTest::newRow("four-byte character") << QString::fromUtf8("/srv/\U0001F4C1/Velmar20.so");
        QTest::newRow("quotes and equals") << QStringLiteral("/a=b/\"q\"/Velmar20.so");
    }
    void registryKeepsEveryLetter()
    {
        QFETCH(QString, path);
        TestSupport::TempHome home;
        QVERIFY(
            ComponentRegistry::add(QStringLiteral("Tarsin20.RCompiler"), QStringLiteral("/x/Tarsin20.so")));
        QVERIFY(ComponentRegistry::add(QStringLiteral("Velmar20.Edit"), path));
        // The identifier is looked up in any letter case, and the path comes back unchanged.
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("velmar20.edit")), path);
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("Tarsin20.RCompiler")),
                 QStringLiteral("/x/Tarsin20.so"));
        // On disk, an entry is the identifier, "=", the path in UTF-8, and a CRLF line end.
        QVERIFY(TestSupport::readFile(ComponentRegistry::filePath())
                    .contains("Velmar20.Edit=" + path.toUtf8() + "\r\n"));
        // Both identifiers come back in their recorded spelling, in this order.
        QCOMPARE(ComponentRegistry::identifiers(),
                 QStringList({QStringLiteral("Tarsin20.RCompiler"), QStringLiteral("Velmar20.Edit")}));
    }

    // A registry written before it was UTF-8 still reads; the next entry turns it into UTF-8.
    void olderRegistryStillReads()
    {
        TestSupport::TempHome home;
        // The path holds one byte that is not valid UTF-8; reading must still give the letter the
        // comparison below expects.
        QVERIFY(TestSupport::writeFile(ComponentRegistry::filePath(),
                                       "[Classes]\r\nVelmar20.Edit=/home/jos\xe9/bin/Velmar20.so\r\n"));
        QCOMPARE(ComponentRegistry::libraryFor(QStringLiteral("Velmar20.Edit")),
                 QString::fromUtf8("/home/jos\u00e9/bin/Velmar20.so"));
        QVERIFY(ComponentRegistry::add(QStringLiteral("Tarsin20.RCompiler"),
                                       QString::fromUtf8("/home/\u0142ukasz/bin/Tarsin20.so")));
        // Adding an entry rewrites the whole file: the old entry is now in UTF-8, and the new one
        // follows it.
        QCOMPARE(TestSupport::readFile(ComponentRegistry::filePath()),
                 QByteArray("[Classes]\r\nVelmar20.Edit=/home/jos\xc3\xa9/bin/Velmar20.so\r\n"
                            "Tarsin20.RCompiler=/home/\xc5\x82ukasz/bin/Tarsin20.so\r\n"));
    }

    // A FIFO or a device in place of the registry: registration fails and creation finds nothing,
    // at once. In a child with a time limit far below the registration's own, so that waiting on
    // the FIFO or reading the device without end fails the test.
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
        const QString id = kEcho + QStringLiteral(".Resource");
        // The child is limited to 20000 ms while registration gets 600000 ms, so a read that
        // blocks on the FIFO or never ends on the device fails by the child's limit.
        // registerServer must still report true, while every later registry read or add fails or
        // answers empty.
        QVERIFY(TestSupport::passesInChild(20000, [&] {
            // The entry runs to its end (its own failure does not count), well within the limit.
            return ComponentFactory::registerServer(pluginFile(kEcho), 600000) &&
                   ComponentRegistry::libraryFor(id).isEmpty() && !ComponentFactory::create<IResource>(id) &&
                   !ComponentRegistry::add(id, pluginFile(kEcho)) &&
                   ComponentRegistry::identifiers().isEmpty();
        }));
        // lstat examines the path itself without following it: the FIFO or the link must still be
        // in place, not replaced by a regular file.
        if (fifo) {
            struct stat st = {};
            QCOMPARE(::lstat(QFile::encodeName(registry).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        } else {
            QVERIFY(QFileInfo(registry).isSymLink());
        }
    }

    // The registration entry runs on its own thread; the caller gives up after 10000 ms.
    void registrationTimesOut()
    {
        TestSupport::TempHome home;
        const double oldScale = Clock::scale();
        // The scale shrinks registration's waits; the elapsed time below is measured against
        // Clock::scaled(10000), the limit under this scale.
        Clock::setScale(0.02);
        // A second handle on the same file reaches the test entries of the blocking plug-in.
        const std::shared_ptr<PluginLibrary> probe = PluginLibrary::open(pluginFile(kBlocking));
        QVERIFY(probe);
        // The test entries are looked up by name and cast to their exported signatures; null means
        // the library lacks them.
        const auto entered = reinterpret_cast<int (*)()>(probe->symbol("KvTestEntered"));
        const auto release = reinterpret_cast<void (*)()>(probe->symbol("KvTestRelease"));
        QVERIFY(entered && release);

        QElapsedTimer timer;
        timer.start();
        // Registration gives up at the limit while the entry keeps waiting on its own thread;
        // entered() == 1 shows the entry did start.
        const bool registered = ComponentFactory::registerServer(pluginFile(kBlocking), 10000);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!registered);
        QCOMPARE(entered(), 1);
        // The lower bound allows 5 ms of timer slack below the scaled limit; the upper bound
        // allows 5 s for loading and starting the thread.
        QVERIFY2(elapsed >= Clock::scaled(10000) - 5, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < Clock::scaled(10000) + 5000, qPrintable(QString::number(elapsed)));

        // Once the entry can finish, registration succeeds well within the limit.
        release();
        // The entry runs a second time, so entered() becomes 2; the released flag stays set, so it
        // returns at once.
        QVERIFY(ComponentFactory::registerServer(pluginFile(kBlocking), 10000));
        QCOMPARE(entered(), 2);
        Clock::setScale(oldScale);
    }
};

// Builds main with a core application only, since no test needs a GUI.
QTEST_GUILESS_MAIN(TestComponents)
#include "tst_components.moc"
