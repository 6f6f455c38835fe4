// The start script with stand-ins for the package query and CMake that record their calls: once
// set up and built, a start does no more than let the build check what changed.
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeScript(const QString &path, const QByteArray &body)
{
    return TestSupport::writeFile(path, "#!/usr/bin/env bash\n" + body) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        const QString tree = m_dir.filePath(QStringLiteral("tree/scripts"));
        QVERIFY(QDir().mkpath(tree));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("shims"))));
        for (const char *name : {"run.sh", "setup-deps", "register-components"})
            QVERIFY(writeScript(
                tree + QLatin1Char('/') + QLatin1String(name),
                TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/scripts/") + QLatin1String(name))));
        // Every package reads as installed; the configure step makes the build files, the build
        // the program (a script that says it started).
        QVERIFY(writeScript(m_dir.filePath(QStringLiteral("shims/dpkg-query")),
                            "echo dpkg-query >> \"$CALLS\"\necho 'install ok installed'\n"));
        QVERIFY(writeScript(
            m_dir.filePath(QStringLiteral("shims/cmake")),
            "if [ \"$1\" = --build ]; then echo build >> \"$CALLS\"\n"
            "  mkdir -p \"$2/bin\"\n"
            "  printf '#!/bin/sh\\necho started \"$@\"\\n' > \"$2/bin/ZeKV510\"\n"
            "  chmod +x \"$2/bin/ZeKV510\"\n"
            "else echo configure >> \"$CALLS\"; mkdir -p \"$4\"; touch \"$4/build.ninja\"; fi\n"));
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
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
