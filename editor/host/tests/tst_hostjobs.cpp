// The configurator's editor-launch road with the real editor plug-in: the headless jobs.
#include "Fixture.h"
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/Globals.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/interfaces/IEdit.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QTest>
#include <unistd.h>

using TestSupport::runTool;

class TstHostJobs : public QObject
{
    Q_OBJECT

private:
    // A fresh temporary home for each test, made in init and dropped in cleanup; every path helper
    // below reads it, so they work only between the two.
    std::unique_ptr<TestSupport::TempHome> m_home;

    QString system() const { return m_home->file(QStringLiteral("system")); }
    QString rsj() const { return system() + QStringLiteral("/harvekscript.rsj"); }
    // The editor's work folder under the temporary home: after each job the tests expect it to be
    // empty, or absent when the archive was missing.
    QString editorWork() const { return m_home->file(QStringLiteral("Velmar20/temp")); }

    // The configurator's scenario archive: A and B compiled, with their print files.
    void makeProject(bool bCompiled = true, bool invalid = false)
    {
        const QString src = m_home->file(QStringLiteral("src"));
        QDir().mkpath(src);
        Fixture::addScenario(src, QStringLiteral("A"), QStringLiteral("Luci"), true);
        Fixture::addScenario(src, QStringLiteral("B"), QStringLiteral("Tapparelle"), bCompiled);
        // With `invalid`, B's scenario file is written over after the scenario is added, so the
        // archive carries a file the CSV job refuses with 2.
        if (invalid) {
            QFile f(src + QStringLiteral("/B.spt/B.rsx"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Fixture::scenarioText(QStringLiteral("x"), 9, 0, 0));
        }
        Fixture::writeDescription(src + QStringLiteral("/harvekscript.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                                   QStringLiteral("descrizione=Villa al mare"), QStringLiteral("autore=Anna"),
                                   QStringLiteral("tastopanico=*15*07*15#4#03##"), QStringLiteral("[file]"),
                                   QStringLiteral("file1=A.spt\\A.rsx"),
                                   QStringLiteral("file2=B.spt\\B.rsx")});
        // The archive's folder must exist before the zip is written into it.
        QDir().mkpath(system());
        // The password-protected archive lands at rsj(), the path every job in this file is
        // handed.
        QVERIFY(Fixture::infoZipProject(src, rsj(), QStringLiteral("VANTOLDQ")));
    }

    // Returns null when the factory cannot create the component, which is why callers QVERIFY it;
    // the parent name and language are set before Reset.
    std::shared_ptr<IEdit> editor()
    {
        auto e = ComponentFactory::create<IEdit>(QStringLiteral("Velmar20.Edit"));
        if (e) {
            e->setParentEXEname(QStringLiteral("HARVEK"));
            e->setParentLang(QStringLiteral("ITA"));
            e->Reset();
        }
        return e;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        // Test mode keeps message boxes from waiting for a user during the jobs.
        MsgBox::setTestMode(true);
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        gLangLibName = QStringLiteral("ZeKV510_0100LangITA");
        // The plug-in is registered again for each test, after the program folder and language
        // library are set.
        QVERIFY(ComponentFactory::registerServer(QStringLiteral(KV_BIN_DIR "/Velmar20.so"), 10000));
    }
    void cleanup() { m_home.reset(); }

    // The launch rewrites the archive in place: opened with the same password, it must list the
    // two scenario zips, the description and a new info.xml that xmllint accepts.
    void infoXmlThroughLaunch()
    {
        makeProject();
        makeScenarioInfoXml(rsj());
        const QString out = m_home->file(QStringLiteral("out"));
        QCOMPARE(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"),
                                              QStringLiteral("VANTOLDQ"), rsj(), QStringLiteral("-d"), out})
                .exitCode,
            0);
        QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names, (QStringList{"A.spt.zip", "B.spt.zip", "harvekscript.prj", "info.xml"}));
        QCOMPARE(
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out + QStringLiteral("/info.xml")})
                .exitCode,
            0);
        QVERIFY(QDir(editorWork()).isEmpty());
    }

    // Results of the job: 0 saved, 1 no archive, 2 for a file that is not a zip or cannot be
    // replaced.
    void infoXmlResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("saved") << "ok" << 0;
        QTest::newRow("missing") << "missing" << 1;
        QTest::newRow("not an archive") << "text" << 2;
        QTest::newRow("cannot be replaced") << "readonly" << 2;
    }
    void infoXmlResults()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        // Root can replace a read-only file, so that row could not fail there.
        if (kind == QLatin1String("readonly") && ::geteuid() == 0)
            QSKIP("root replaces read-only files");
        if (kind == QLatin1String("text")) {
            QDir().mkpath(system());
            // Plain text in the archive's place gives the job a file that exists but is not a zip.
            QVERIFY(Files::replaceAtomically(rsj(), "no zip"));
        } else if (kind != QLatin1String("missing")) {
            makeProject();
        }
        if (kind == QLatin1String("readonly"))
            QFile::setPermissions(rsj(), QFileDevice::ReadOwner);
        auto e = editor();
        QVERIFY(e);
        QString file = rsj();
        QCOMPARE(e->DOINFOXML(file), result);
        QCOMPARE(e->ProjectFile(), QString()); // the job clears the work folder and the path
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(editorWork()));
        else
            QVERIFY(QDir(editorWork()).isEmpty());
    }

    void csvResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("written") << "ok" << 0;
        QTest::newRow("missing") << "missing" << 1;
        QTest::newRow("invalid scenario") << "invalid" << 2;
        // Without the compiled print file of B the CSV job answers 3.
        QTest::newRow("print file missing") << "uncompiled" << 3;
    }
    void csvResults()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        if (kind != QLatin1String("missing"))
            makeProject(kind != QLatin1String("uncompiled"), kind == QLatin1String("invalid"));
        const QString csv = m_home->file(QStringLiteral("scenari.csv"));
        const qint32 got = makeScenarioCsv(csv);
        QCOMPARE(got, result);
        // The CSV file is written only on success.
        QCOMPARE(QFileInfo::exists(csv), result == 0);
        if (result != 0)
            return;
        // The CSV is UTF-16LE; iconv turns its byte order mark into EF BB BF, which the comparison
        // below expects.
        const auto text =
            runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16LE"),
                                              QStringLiteral("-t"), QStringLiteral("UTF-8"), csv});
        QCOMPARE(text.exitCode, 0);
        QByteArray expected = *Files::readWhole(QStringLiteral(KV_TEST_DATA "/golden-ita.txt"));
        // The golden text is stored with LF line ends, while the CSV uses CRLF.
        expected.replace("\n", "\r\n");
        QCOMPARE(text.out, QByteArray("\xEF\xBB\xBF") + expected);
    }

    void propertiesAreShared()
    {
        {
            auto a = editor();
            a->setProjectName(QStringLiteral("Casa"));
            a->setTEXTID(true);
            a->setModal(true);
        }
        auto b = editor();
        QCOMPARE(b->ProjectName(), QStringLiteral("Casa"));
        QVERIFY(b->Modal());
        QVERIFY(!b->TEXTID()); // reset at creation
    }
};

QTEST_MAIN(TstHostJobs)
#include "tst_hostjobs.moc"
