// The start and test scripts with stand-ins for the package query, CMake and CTest that record
// their calls: once set up and built, a start does no more than let the build check what
// changed; a checkout under any folder name builds through paths Ninja can read back.
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeScript(const QString &path, const QByteArray &body)
{
    return TestSupport::writeFile(path, "#!/usr/bin/env bash\n" + body) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The scripts as the repository has them, in <tree>/scripts.
bool copyScripts(const QString &tree)
{
    if (!QDir().mkpath(tree + QStringLiteral("/scripts")))
        return false;
    for (const char *name : {"run.sh", "test.sh", "setup-deps", "register-components", "build-links"})
        if (!writeScript(tree + QStringLiteral("/scripts/") + QLatin1String(name),
                         TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/scripts/") + QLatin1String(name))))
            return false;
    return true;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

class TestRunScript : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;
    QTemporaryDir m_dir;
    QString m_calls;
    QByteArray m_err;

    // The script's run with these settings before its own and these arguments.
    TestSupport::ToolResult run(const QStringList &environment, const QStringList &arguments)
    {
        QFile::remove(m_calls);
        const auto r = TestSupport::runTool(
            QStringLiteral("/usr/bin/env"),
            environment +
                QStringList{QStringLiteral("PATH=") + m_dir.filePath(QStringLiteral("shims")) +
                                QStringLiteral(":/usr/bin:/bin"),
                            QStringLiteral("KV_RUN_BUILD_DIR=") + m_dir.filePath(QStringLiteral("b")),
                            QStringLiteral("CALLS=") + m_calls,
                            m_dir.filePath(QStringLiteral("tree/scripts/run.sh"))} +
                arguments);
        m_err = r.err;
        return r;
    }

    QStringList calls() const
    {
        return QString::fromUtf8(TestSupport::readFile(m_calls)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList start()
    {
        const auto r = run({}, {QStringLiteral("/GETVER")});
        if (r.exitCode != 0)
            qWarning("run.sh: %s", r.err.constData());
        if (!r.out.contains("started /GETVER"))
            return {QStringLiteral("program not started")};
        return calls();
    }

private slots:
    void initTestCase()
    {
        m_calls = m_dir.filePath(QStringLiteral("calls"));
        QVERIFY(copyScripts(m_dir.filePath(QStringLiteral("tree"))));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("shims"))));
        // Every package reads as installed; the configure step makes the build files (and
        // records, as CMake does, the paths it was given), the build the program (a script that
        // says it started); the test run records where it ran. Each path given is written to
        // "$CALLS.paths", ended by a NUL (a path may hold a line break).
        QVERIFY(writeScript(m_dir.filePath(QStringLiteral("shims/dpkg-query")),
                            "echo dpkg-query >> \"$CALLS\"\necho 'install ok installed'\n"));
        QVERIFY(writeScript(
            m_dir.filePath(QStringLiteral("shims/cmake")),
            "if [ \"$1\" = --build ]; then echo build >> \"$CALLS\"\n"
            "  printf 'build %s\\0' \"$2\" >> \"$CALLS.paths\"\n"
            "  mkdir -p \"$2/bin\"\n"
            "  printf '#!/bin/sh\\necho started \"$@\"\\n' > \"$2/bin/ZeKV510\"\n"
            "  chmod +x \"$2/bin/ZeKV510\"\n"
            "else echo configure >> \"$CALLS\"\n"
            "  printf 'source %s\\0binary %s\\0' \"$2\" \"$4\" >> \"$CALLS.paths\"\n"
            "  mkdir -p \"$4\"; touch \"$4/build.ninja\"\n"
            "  printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\\nCMAKE_CACHEFILE_DIR:INTERNAL=%s\\n' \"$2\" \"$4\""
            " > \"$4/CMakeCache.txt\"\n"
            "fi\n"));
        QVERIFY(writeScript(m_dir.filePath(QStringLiteral("shims/ctest")),
                            "echo ctest >> \"$CALLS\"\nprintf 'tests %s\\0' \"$(pwd -P)\" >> \"$CALLS.paths\"\n"));
    }

    // The paths the stand-ins were given, by kind ("source", "binary", "build", "tests").
    QStringList givenPaths(const QString &kind) const
    {
        QStringList paths;
        const QString prefix = kind + QLatin1Char(' ');
        for (const QString &line : QString::fromUtf8(TestSupport::readFile(m_calls + QStringLiteral(".paths")))
                                       .split(QChar(0), Qt::SkipEmptyParts))
            if (line.startsWith(prefix))
                paths << line.mid(prefix.size());
        return paths;
    }

    // A script of the tree $tree with the stand-ins, the links' cache folder $cache and these
    // arguments.
    TestSupport::ToolResult runIn(const QString &tree, const char *script, const QString &cache,
                                  const QStringList &arguments, const QStringList &environment = {})
    {
        QFile::remove(m_calls);
        QFile::remove(m_calls + QStringLiteral(".paths"));
        const auto r = TestSupport::runTool(
            QStringLiteral("/usr/bin/env"),
            QStringList{QStringLiteral("-u"), QStringLiteral("KV_RUN_BUILD_DIR"), QStringLiteral("-u"),
                        QStringLiteral("KV_TEST_BUILD_DIR"),
                        QStringLiteral("PATH=") + m_dir.filePath(QStringLiteral("shims")) +
                            QStringLiteral(":/usr/bin:/bin"),
                        QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("XDG_CACHE_HOME=") + cache,
                        QStringLiteral("CALLS=") + m_calls} +
                environment + QStringList{tree + QStringLiteral("/scripts/") + QLatin1String(script)} + arguments);
        m_err = r.err;
        return r;
    }

    void laterStartsOnlyBuild()
    {
        const QStringList first = start();
        QVERIFY2(first.contains(QStringLiteral("dpkg-query")), qPrintable(first.join(',')));
        QCOMPARE(first.filter(QStringLiteral("configure")).size(), 1);
        QCOMPARE(first.last(), QStringLiteral("build"));
        // The build made no plug-ins: the registration reports each component, and the program
        // starts all the same.
        for (const char *component : {"Velmar20.so", "Tarsin20.so"})
            QVERIFY2(
                m_err.contains(QByteArray("register-components: ") + component + " could not be registered"),
                m_err.constData());

        QCOMPARE(start(), QStringList{QStringLiteral("build")});
        QCOMPARE(start(), QStringList{QStringLiteral("build")});

        // A changed package list is checked again, without configuring anew.
        const QString deps = m_dir.filePath(QStringLiteral("tree/scripts/setup-deps"));
        QVERIFY(TestSupport::writeFile(deps, TestSupport::readFile(deps) + "# changed\n"));
        const QStringList changed = start();
        QVERIFY(changed.contains(QStringLiteral("dpkg-query")));
        QVERIFY(!changed.contains(QStringLiteral("configure")));
        QCOMPARE(start(), QStringList{QStringLiteral("build")});
    }

    // Without a display the script says in one line what to do, before any check or build;
    // the version switch needs no display and still reaches the program.
    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("starts");
        const QStringList none{QStringLiteral("-u"), QStringLiteral("DISPLAY"),
                               QStringLiteral("-u"), QStringLiteral("WAYLAND_DISPLAY"),
                               QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM")};
        QTest::newRow("no display") << none << QStringList() << false;
        QTest::newRow("no display, a switch") << none << QStringList{QStringLiteral("/NOCHECK")} << false;
        QTest::newRow("no display, switch in other letter case")
            << none << QStringList{QStringLiteral("/getver")} << false;
        QTest::newRow("no display, version") << none << QStringList{QStringLiteral("/GETVER")} << true;
        QTest::newRow("no display, version after another switch")
            << none << QStringList{QStringLiteral("/NOCHECK"), QStringLiteral("/GETVER")} << true;
        QTest::newRow("X display") << none + QStringList{QStringLiteral("DISPLAY=:99")} << QStringList()
                                   << true;
        QTest::newRow("Wayland") << none + QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0")}
                                 << QStringList() << true;
        QTest::newRow("chosen platform")
            << none + QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << QStringList() << true;
    }

    void withoutADisplay()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, starts);
        const auto r = run(environment, arguments);
        if (starts) {
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(r.out.startsWith("started"), r.err.constData());
            QVERIFY(calls().contains(QStringLiteral("build")));
            return;
        }
        QVERIFY(r.exitCode != 0);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QByteArray("run.sh: ZeKV510 needs a graphical session (a display) and none is set; "
                                   "`xvfb-run -a scripts/run.sh` runs it without one.\n"));
        QVERIFY2(!QFile::exists(m_calls), qPrintable(calls().join(QLatin1Char(','))));
    }

    // Both scripts from a checkout under a folder holding the character (or name) of the row:
    // CMake is given the sources and build folders through paths without a character Ninja
    // cuts a dependency file's names at (through a link in the cache folder where needed, a
    // folder Ninja reads as it is), which lead to the checkout's own folders; a second start
    // only builds; the tests run in the checkout's build folder.
    void underAnyFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("linked");
        QTest::newRow("apostrophe") << QStringLiteral("l'x") << true;
        QTest::newRow("letters outside Latin-1") << QStringLiteral("\u00e9t\u00e9\u2603") << false;
        QTest::newRow("blanks") << QStringLiteral(" a  b ") << false;
        QTest::newRow("parentheses") << QStringLiteral("(1)") << false;
        QTest::newRow("ampersand") << QStringLiteral("a&b") << true;
        QTest::newRow("whole name") << QStringLiteral("l'\u00e9t\u00e9 (1) & co \u2603") << true;
        QTest::newRow("double quote and dollar") << QStringLiteral("a\"$HOME\"b") << true;
        QTest::newRow("line break") << QStringLiteral("a\nb") << true;
    }

    void underAnyFolderName()
    {
        QFETCH(QString, name);
        QFETCH(bool, linked);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString tree = base.filePath(name) + QStringLiteral("/kv");
        const QString cache = base.filePath(QStringLiteral("cache"));
        QVERIFY(copyScripts(tree));

        // Each given path leads to the checkout's folder; a link only where the name needs one.
        const auto reaches = [&](const QStringList &given, const QString &folder) {
            if (given.size() != 1)
                return given.join(QLatin1Char('|')) + QStringLiteral(": not one path");
            const QString path = given.first();
            if (path.contains(QLatin1Char('\'')) || path.contains(QLatin1Char('&')) ||
                path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\n')))
                return path + QStringLiteral(": a character Ninja cuts names at");
            if (canonical(path) != canonical(folder) || canonical(folder).isEmpty())
                return path + QStringLiteral(" does not lead to ") + folder;
            if (linked != path.startsWith(cache + QStringLiteral("/kv510/links/")))
                return path + (linked ? QStringLiteral(": no link") : QStringLiteral(": a needless link"));
            return QString();
        };

        auto r = runIn(tree, "run.sh", cache, {QStringLiteral("/GETVER")});
        QVERIFY2(r.out.contains("started /GETVER"), r.err.constData());
        QCOMPARE(calls().filter(QStringLiteral("configure")).size(), 1);
        QCOMPARE(reaches(givenPaths(QStringLiteral("source")), tree), QString());
        QCOMPARE(reaches(givenPaths(QStringLiteral("binary")), tree + QStringLiteral("/build-run")), QString());
        QCOMPARE(reaches(givenPaths(QStringLiteral("build")), tree + QStringLiteral("/build-run")), QString());
        r = runIn(tree, "run.sh", cache, {QStringLiteral("/GETVER")});
        QVERIFY2(r.out.contains("started /GETVER"), r.err.constData());
        QCOMPARE(calls(), QStringList{QStringLiteral("build")});
        QCOMPARE(reaches(givenPaths(QStringLiteral("build")), tree + QStringLiteral("/build-run")), QString());

        r = runIn(tree, "test.sh", cache, {});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(calls().last(), QStringLiteral("ctest"));
        QCOMPARE(reaches(givenPaths(QStringLiteral("source")), tree), QString());
        QCOMPARE(reaches(givenPaths(QStringLiteral("binary")), tree + QStringLiteral("/build")), QString());
        QCOMPARE(reaches(givenPaths(QStringLiteral("build")), tree + QStringLiteral("/build")), QString());
        QCOMPARE(givenPaths(QStringLiteral("tests")), QStringList{canonical(tree + QStringLiteral("/build"))});
    }

    // A folder whose path Ninja cannot read back and no link can stand for (the folder of the
    // links, a build folder of its own) is named in one line, with the character, before
    // anything is checked or built; the folder of the links matters only when a link is needed.
    // In the expected line "%1" stands for the folder of the row.
    void refusedFolder_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("checkout");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("buildDir"); // relative to the row's folder when it starts with "/"
        QTest::addColumn<QString>("refusal");
        const QString links = QStringLiteral(
            ": the folder of the build links \"%1/%2/kv510/links\" holds \"%3\", which Ninja cannot read back "
            "from a dependency file; set XDG_CACHE_HOME to a folder without it.\n");
        const auto build = [](const QString &folder, const QString &character) {
            return QStringLiteral(": the build folder \"") + folder + QStringLiteral("\" holds \"") + character +
                   QStringLiteral("\", which Ninja cannot read back from a dependency file; choose a folder "
                                  "without it.\n");
        };
        QTest::newRow("start, links' folder with an apostrophe")
            << QStringLiteral("run.sh") << QStringLiteral("l'x") << QStringLiteral("o'c") << QString()
            << QStringLiteral("run.sh") + links.arg(QStringLiteral("%1"), QStringLiteral("o'c"), QStringLiteral("'"));
        QTest::newRow("tests, links' folder with an ampersand")
            << QStringLiteral("test.sh") << QStringLiteral("a&b") << QStringLiteral("c & d") << QString()
            << QStringLiteral("test.sh") + links.arg(QStringLiteral("%1"), QStringLiteral("c & d"), QStringLiteral("&"));
        QTest::newRow("start, links' folder with a semicolon, then an apostrophe")
            << QStringLiteral("run.sh") << QStringLiteral("l'x") << QStringLiteral("c;d'") << QString()
            << QStringLiteral("run.sh") + links.arg(QStringLiteral("%1"), QStringLiteral("c;d'"), QStringLiteral(";"));
        QTest::newRow("start, links' folder, a plain checkout")
            << QStringLiteral("run.sh") << QStringLiteral("plain") << QStringLiteral("o'c") << QString() << QString();
        QTest::newRow("tests, links' folder, a plain checkout")
            << QStringLiteral("test.sh") << QStringLiteral("plain") << QStringLiteral("o'c") << QString() << QString();
        QTest::newRow("start, build folder within the checkout")
            << QStringLiteral("run.sh") << QStringLiteral("l'x") << QStringLiteral("c") << QStringLiteral("b&r")
            << QStringLiteral("run.sh") + build(QStringLiteral("b&r"), QStringLiteral("&"));
        QTest::newRow("tests, build folder elsewhere")
            << QStringLiteral("test.sh") << QStringLiteral("plain") << QStringLiteral("c") << QStringLiteral("/b'x")
            << QStringLiteral("test.sh") + build(QStringLiteral("%1/b'x"), QStringLiteral("'"));
        QTest::newRow("tests, build folder elsewhere, readable")
            << QStringLiteral("test.sh") << QStringLiteral("l'x") << QStringLiteral("c") << QStringLiteral("/b (x)")
            << QString();
    }

    void refusedFolder()
    {
        QFETCH(QString, script);
        QFETCH(QString, checkout);
        QFETCH(QString, cache);
        QFETCH(QString, buildDir);
        QFETCH(QString, refusal);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString tree = base.filePath(checkout);
        const QString folder = base.filePath(cache);
        QVERIFY(copyScripts(tree));
        QStringList environment;
        if (!buildDir.isEmpty()) {
            const QString dir = buildDir.startsWith(QLatin1Char('/')) ? base.path() + buildDir : buildDir;
            environment << QStringLiteral("KV_RUN_BUILD_DIR=") + dir << QStringLiteral("KV_TEST_BUILD_DIR=") + dir;
        }
        const auto r = runIn(tree, qPrintable(script), folder, {QStringLiteral("/GETVER")}, environment);
        if (refusal.isEmpty()) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QVERIFY(calls().contains(QStringLiteral("build")));
            QCOMPARE(QFileInfo::exists(folder), checkout != QStringLiteral("plain"));
            return;
        }
        QVERIFY(r.exitCode != 0);
        QCOMPARE(QString::fromUtf8(r.err), QString(refusal).replace(QStringLiteral("%1"), base.path()));
        QVERIFY2(!QFile::exists(m_calls), qPrintable(calls().join(QLatin1Char(','))));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(tree + QStringLiteral("/build-run")));
        QVERIFY(!QFileInfo::exists(tree + QStringLiteral("/build")));
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
