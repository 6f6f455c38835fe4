// The program as a whole: started as a process (offscreen, private data folder, fast clock),
// watched through its start-up trace and ended the way a session end does (SIGTERM).

#include "configurator/core/BuiltinSecrets.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const QString kProgram = QStringLiteral(KV_BIN_DIR "/ZeKV510");
const QByteArray kVer = "<xml><V>2</V><R>0</R><B>63</B></xml>";
const QByteArray kStartMenuShown = "window shown: frmStartMenu";
const QByteArray kIniWarning = "| Error | Corrupted or altered ini file, please reinstall application";

class Run
{
public:
    Run(const QString &home, const QStringList &args, const QString &workDir = QString(),
        const QString &program = kProgram, const QString &timeScale = QStringLiteral("0.05"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEKV510_HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kv.startup.info=true"));
        env.insert(QStringLiteral("ZEKV510_TIME_SCALE"), timeScale);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_p.setProcessEnvironment(env);
        if (!workDir.isEmpty())
            m_p.setWorkingDirectory(workDir);
        m_p.start(program, args);
    }
    ~Run()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }

    // Reads the trace until the text appears or the time is up.
    bool waitFor(const QByteArray &text, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (!m_err.contains(text)) {
            if (t.elapsed() > timeoutMs || m_p.state() == QProcess::NotRunning) {
                m_err += m_p.readAllStandardError();
                return m_err.contains(text);
            }
            m_p.waitForReadyRead(100);
            m_err += m_p.readAllStandardError();
        }
        return true;
    }

    // Waits for the end; the exit code, or -1 when it did not end in time.
    int finish(int timeoutMs = 20000)
    {
        if (!m_p.waitForFinished(timeoutMs))
            return -1;
        m_err += m_p.readAllStandardError();
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }

    void endSession() { m_p.terminate(); }
    QByteArray trace() const { return m_err; }

private:
    QProcess m_p;
    QByteArray m_err;
};

bool hasWorkingFolders(const QString &home)
{
    for (const char *f : {"system", "tmpFW", "~tmp"})
        if (QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(f)))
            return true;
    return false;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo(kProgram).isExecutable(), qPrintable(kProgram)); }

    void getverWritesTheVersionFileAndShowsNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("alone") << QStringList{QStringLiteral("/GETVER")};
        QTest::newRow("before PARAM") << QStringList{QStringLiteral("/GETVER"), QStringLiteral("/PARAM")};
        QTest::newRow("after NOCHECK") << QStringList{QStringLiteral("x/NOCHECK"), QStringLiteral("/GETVER")};
    }
    void getverWritesTheVersionFileAndShowsNothing()
    {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        QTemporaryDir cwd;
        TestSupport::writeFile(cwd.filePath(QStringLiteral("ver.txt")), "an older, longer version file\r\n");
        Run run(home.path(), args, cwd.path());
        QCOMPARE(run.finish(), 0);
        QCOMPARE(TestSupport::readFile(cwd.filePath(QStringLiteral("ver.txt"))), kVer);
        QVERIFY2(!run.trace().contains("window shown"), run.trace().constData());
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("ZeKV510.ini"))));
    }

    // A build script may ask for the version where no display is.
    void getverNeedsNoDisplay()
    {
        QTemporaryDir cwd;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd.path());
        p.start(QStringLiteral(KV_BIN_DIR "/ZeKV510"), {QStringLiteral("/GETVER")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(TestSupport::readFile(cwd.filePath(QStringLiteral("ver.txt"))), kVer);
    }

    void getverInLowerCaseIsNoSwitch()
    {
        QTemporaryDir home;
        QTemporaryDir cwd;
        Run run(home.path(), {QStringLiteral("/getver")}, cwd.path());
        QVERIFY2(run.waitFor(kStartMenuShown), run.trace().constData());
        QVERIFY(!QFileInfo::exists(cwd.filePath(QStringLiteral("ver.txt"))));
        run.endSession();
        QCOMPARE(run.finish(), 0);
    }

    // First start: the shipped INI is put in place and signed; the start menu shows with its
    // working folders; the end of the session ends the program and removes them.
    void firstStartThenSessionEnd()
    {
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("ZeKV510.ini"));
        {
            Run run(home.path(), {});
            QVERIFY2(run.waitFor(kStartMenuShown), run.trace().constData());
            QVERIFY(run.trace().indexOf("window shown: frmSplash") < run.trace().indexOf(kStartMenuShown));
            QVERIFY(QFileInfo(home.filePath(QStringLiteral("system"))).isDir());
            QVERIFY(QFileInfo(home.filePath(QStringLiteral("tmpFW"))).isDir());
            const QString crc =
                IniFile::profileString(ini, QStringLiteral("GENERALE"), QStringLiteral("CRC"));
            QCOMPARE(crc.size(), 44);
            QVERIFY(crc != BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker));
            QDir().mkpath(home.filePath(QStringLiteral("~tmp/x")));
            run.endSession();
            QCOMPARE(run.finish(), 0);
        }
        QVERIFY(!hasWorkingFolders(home.path()));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("ZeKV510.lock"))));
        // The signed file passes the next start.
        Run again(home.path(), {});
        QVERIFY2(again.waitFor(kStartMenuShown), again.trace().constData());
        again.endSession();
        QCOMPARE(again.finish(), 0);
    }

    void secondInstanceEndsSilently()
    {
        QTemporaryDir home;
        Run first(home.path(), {});
        QVERIFY2(first.waitFor(kStartMenuShown), first.trace().constData());
        Run second(home.path(), {QStringLiteral("/PARAM")});
        QCOMPARE(second.finish(), 0);
        QVERIFY2(!second.trace().contains("window shown"), second.trace().constData());
        // The first one runs on, its folders untouched.
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("tmpFW"))).isDir());
        first.endSession();
        QCOMPARE(first.finish(), 0);
    }

    // A crashed instance leaves its lock and its working folders: the next start takes over.
    void crashedInstanceDoesNotBlock()
    {
        QTemporaryDir home;
        {
            Run crashed(home.path(), {});
            QVERIFY(crashed.waitFor(kStartMenuShown));
            QVERIFY(TestSupport::writeFile(home.filePath(QStringLiteral("system/conf.xml")), "left"));
        } // killed
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("ZeKV510.lock"))));
        Run next(home.path(), {});
        QVERIFY2(next.waitFor(kStartMenuShown), next.trace().constData());
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("system/conf.xml"))));
        next.endSession();
        QCOMPARE(next.finish(), 0);
    }

    void handEditedIniStopsWithTheWarning()
    {
        QTemporaryDir home;
        {
            Run run(home.path(), {});
            QVERIFY(run.waitFor(kStartMenuShown));
            run.endSession();
            QCOMPARE(run.finish(), 0);
        }
        const QString ini = home.filePath(QStringLiteral("ZeKV510.ini"));
        QVERIFY(
            IniFile::write(ini, QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QStringLiteral("TRUE")));
        Run run(home.path(), {});
        QVERIFY2(run.waitFor(kIniWarning), run.trace().constData());
        run.endSession(); // closes the warning as its OK button would
        QCOMPARE(run.finish(), 0);
        QVERIFY2(!run.trace().contains(kStartMenuShown), run.trace().constData());
        QVERIFY(!hasWorkingFolders(home.path()));
    }

    void rebuildCrcAcceptsAHandEdit()
    {
        QTemporaryDir home;
        {
            Run run(home.path(), {});
            QVERIFY(run.waitFor(kStartMenuShown));
            run.endSession();
            QCOMPARE(run.finish(), 0);
        }
        const QString ini = home.filePath(QStringLiteral("ZeKV510.ini"));
        QVERIFY(
            IniFile::write(ini, QStringLiteral("GENERALE"), QStringLiteral("DEBUG"), QStringLiteral("true")));
        {
            Run rebuild(home.path(), {QStringLiteral("/REBUILDCRC")});
            QCOMPARE(rebuild.finish(), 0);
            QVERIFY2(!rebuild.trace().contains("window shown"), rebuild.trace().constData());
        }
        QVERIFY(!hasWorkingFolders(home.path()));
        Run run(home.path(), {});
        QVERIFY2(run.waitFor(kStartMenuShown), run.trace().constData());
        QVERIFY(!run.trace().contains(kIniWarning));
        run.endSession();
        QCOMPARE(run.finish(), 0);
        // DEBUG in small letters switched the log on: the exit's clean-up is in today's log.
        const QStringList logs = QDir(home.path()).entryList({QStringLiteral("ZeKV510_*.LOG")});
        QCOMPARE(logs.size(), 1);
        QVERIFY(TestSupport::readFile(home.filePath(logs.first()))
                    .contains("[ClearTmpFolder] cancellazione file"));
    }

    // A program folder whose path has a letter outside Windows-1252, reached without a symbolic
    // link of its own (the program would resolve that to the build): the language library
    // registers itself with its real path, the one with the letter (and the checkout's own path
    // where the build is reached through a link, as the scripts do for a checkout whose path
    // Ninja cannot read back), and the program reaches its start menu.
    void startsFromAProgramFolderWithAnyLetter()
    {
        QTemporaryDir home;
        QTemporaryDir scratch(QFileInfo(QStringLiteral(KV_BIN_DIR)).absolutePath() +
                              QStringLiteral("/tst_startup-XXXXXX"));
        QVERIFY(scratch.isValid());
        const QString bin = scratch.filePath(QString::fromUtf8("\u0142ukasz/kv510/build-run/bin"));
        QVERIFY(QDir().mkpath(bin));
        QCOMPARE(TestSupport::runTool(QStringLiteral("cp"),
                                      {QStringLiteral("-al"), QStringLiteral(KV_BIN_DIR "/."), bin})
                     .exitCode,
                 0);
        Run run(home.path(), {}, QString(), bin + QStringLiteral("/ZeKV510"));
        QVERIFY2(run.waitFor(kStartMenuShown), run.trace().constData());
        run.endSession();
        QCOMPARE(run.finish(), 0);
        const QString registered =
            IniFile::value(home.filePath(QStringLiteral("components.ini")), QStringLiteral("Classes"),
                           QStringLiteral("ZeKV510_0100LangITA.resource"), IniFile::Encoding::Utf8)
                .value_or(QString());
        QVERIFY(QFileInfo(bin).canonicalFilePath().contains(QString::fromUtf8("/\u0142ukasz/kv510/build-run/bin")));
        QCOMPARE(registered, QFileInfo(bin).canonicalFilePath() + QStringLiteral("/ZeKV510_0100LangITA.so"));
    }

    // A FIFO or a device in place of the component registry: the language library cannot be
    // registered, which the program says at once and ends. The clock runs slower than real time
    // here, so a program that waits out its registration limit fails the wait below.
    void registryThatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void registryThatIsNoRegularFile()
    {
        QFETCH(bool, fifo);
        QTemporaryDir home;
        QVERIFY(TestSupport::makeNoRegularFile(home.filePath(QStringLiteral("components.ini")), fifo));
        Run run(home.path(), {}, QString(), kProgram, QStringLiteral("4"));
        QVERIFY2(
            run.waitFor("| ZeKV510 | Local language library \"ZeKV510_0100LangITA.so\" not found, please "
                        "reinstall application",
                        20000),
            run.trace().constData());
        run.endSession(); // closes the message as its OK button would
        QCOMPARE(run.finish(), 0);
        QVERIFY2(!run.trace().contains(kStartMenuShown), run.trace().constData());
        QVERIFY(!QFileInfo(home.filePath(QStringLiteral("components.ini"))).isFile());
    }

    // A FIFO or a device in place of the program INI: the program warns as it does without an
    // INI and stays responsive (the end of the session ends it), where a blocking read would
    // freeze it for good.
    void programIniThatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void programIniThatIsNoRegularFile()
    {
        QFETCH(bool, fifo);
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("ZeKV510.ini"));
        QVERIFY(TestSupport::makeNoRegularFile(ini, fifo));
        Run run(home.path(), {});
        QVERIFY2(run.waitFor(kIniWarning, 20000), run.trace().constData());
        run.endSession();
        QCOMPARE(run.finish(), 0);
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(ini).constData(), &st), 0);
        QVERIFY(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }

    // The help box comes during the start form's load, before any window of the program: a
    // session end then finds nothing else shown and ends the program.
    void paramShowsTheHelpBoxFirst()
    {
        QTemporaryDir home;
        Run run(home.path(), {QStringLiteral("/PARAM")});
        QVERIFY2(run.waitFor("| ZeKV510 | /NOCHECK : Tutti i vincoli"), run.trace().constData());
        QVERIFY(!run.trace().contains("window shown: frmSplash"));
        run.endSession();
        QCOMPARE(run.finish(), 0);
        QVERIFY(!run.trace().contains(kStartMenuShown));
        QVERIFY(!hasWorkingFolders(home.path()));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
