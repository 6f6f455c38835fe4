// The scenario project archive: Info-ZIP archives in, archives Info-ZIP and xmllint accept out.
#include "Fixture.h"
#include "editor/host/EditorSecrets.h"
#include "editor/host/EditorState.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Files.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QTest>
#include <unistd.h>

using TestSupport::runTool;

class TstRsjArchive : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
    QString m_src;

    QString work() const { return EditorPaths::workFolder(); }

    // A project folder with two scenarios: A compiled, B not.
    QString makeSource(const QStringList &extraDescription = {})
    {
        m_src = m_home->file(QStringLiteral("src"));
        QDir().mkpath(m_src);
        const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
        Fixture::addScenario(m_src, QStringLiteral("A"), QStringLiteral("Luci &amp; &lt;notte&gt;"), true, t);
        Fixture::addScenario(m_src, QStringLiteral("B"), QStringLiteral("Tapparelle"), false, t);
        QStringList lines{QStringLiteral("[generale]"),
                          QStringLiteral("nome=Casa"),
                          QStringLiteral("descrizione=Villa al mare"),
                          QStringLiteral("autore=Anna"),
                          QStringLiteral("tastopanico=*15*07*15#4#03##"),
                          QStringLiteral("[file]")};
        if (extraDescription.isEmpty())
            lines << QStringLiteral("file1=A.spt\\A.rsx") << QStringLiteral("file2=B.spt\\B.rsx");
        else
            lines << extraDescription;
        Fixture::writeDescription(m_src + QStringLiteral("/old.prj"), lines);
        return m_src;
    }

    QString makeArchive(const QStringList &extraDescription = {})
    {
        makeSource(extraDescription);
        const QString rsj = m_home->file(QStringLiteral("project.rsj"));
        if (!Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")))
            return QString();
        return rsj;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        MsgBox::setTestMode(true);
        g().collezione = std::make_shared<Collezione>();
        QDir().mkpath(work());
    }
    void cleanup() { m_home.reset(); }

    void loadsInfoZipArchive()
    {
        const QString rsj =
            makeArchive({QStringLiteral("file1=A.spt\\A.rsx"), QStringLiteral("file2=Z.spt\\Z.rsx"),
                         QStringLiteral("file3=b.SPT\\b.RSX"), QStringLiteral("file4=Bad.spt\\Bad.rsx")});
        QVERIFY(!rsj.isEmpty());
        QDir().mkpath(m_src + QStringLiteral("/Bad.spt"));
        // Re-zip with an invalid scenario (a newer version) added.
        QFile bad(m_src + QStringLiteral("/Bad.spt/Bad.rsx"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(Fixture::scenarioText(QStringLiteral("x"), 3, 0, 0));
        bad.close();
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        QString err;
        ProjectTree tree;
        QVERIFY(!ProjectArchive::LoadFilePrj(rsj, err, &tree)); // the invalid scenario
        QVERIFY(err.contains(QStringLiteral("file4=")) == false);
        QVERIFY(err.contains(QStringLiteral("Bad.spt\\Bad.rsx - (")));
        const Collezione &c = *g().collezione;
        QCOMPARE(c.Nome, QStringLiteral("Casa"));
        QCOMPARE(c.Autore, QStringLiteral("Anna"));
        QCOMPARE(c.TastoPanico->Interfaccia, 3);
        Scenari &s = *g().collezione->scenari();
        QCOMPARE(s.Count(), 2);
        QCOMPARE(s.Item(1)->Key, QStringLiteral("1"));
        QCOMPARE(s.Item(2)->Key, QStringLiteral("3")); // keys keep the gap of the missing file
        QCOMPARE(s.Item(1)->Descrizione, QStringLiteral("Luci & <notte>"));
        QCOMPARE(s.Item(1)->Stato, qint32(stscrEnabled));
        QCOMPARE(s.Item(2)->Stato, qint32(stscrDisabled));
        QCOMPARE(s.Item(2)->FileName, QStringLiteral("B"));
        QCOMPARE(s.Item(1)->Abilita->Livello, 3);     // 0 becomes 3
        QCOMPARE(s.Item(1)->Abilita->Interfaccia, 1); // 0 becomes 1
        QVERIFY(tree.find(QStringLiteral("SCENARIO$3$DISABILITA")));
        QCOMPARE(tree.find(QStringLiteral("SCENARIO$1"))->image, QStringLiteral("scriptok"));
        QCOMPARE(tree.find(QStringLiteral("SCENARIO$3"))->image, QStringLiteral("scriptko"));
    }

    void missingFileOnlyStillLoads()
    {
        const QString rsj =
            makeArchive({QStringLiteral("file1=A.spt\\A.rsx"), QStringLiteral("file2=Z.spt\\Z.rsx")});
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QVERIFY(err.contains(QStringLiteral("Z.spt\\Z.rsx\r")));
        QCOMPARE(g().collezione->scenari()->Count(), 1);
    }

    void hostileFileValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("original form") << "A.spt\\A.rsx" << true;
        QTest::newRow("letter case") << "a.SPT\\A.RSX" << true;
        QTest::newRow("parent") << "..\\..\\A.spt\\A.rsx" << false;
        QTest::newRow("dot dot only") << ".." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:\\A.rsx" << false;
        QTest::newRow("slash") << "A.spt/A.rsx" << false;
        QTest::newRow("link") << "L.spt\\A.rsx" << false;
        QTest::newRow("deeper") << "A.spt\\x\\A.rsx" << false;
    }
    void hostileFileValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        makeSource();
        QVERIFY(QFile::link(m_src + QStringLiteral("/A.spt"), m_src + QStringLiteral("/L.spt")));
        QCOMPARE(!ProjectArchive::resolveScenarioFile(m_src, value).isEmpty(), accepted);
        // A file with no folder part is taken from the folder itself.
        QFile::copy(m_src + QStringLiteral("/A.spt/A.rsx"), m_src + QStringLiteral("/Top.rsx"));
        QVERIFY(!ProjectArchive::resolveScenarioFile(m_src, QStringLiteral("top.rsx")).isEmpty());
    }

    void notAnArchive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("other password") << "password";
        QTest::newRow("no description") << "noprj";
    }
    void notAnArchive()
    {
        QFETCH(QString, kind);
        const QString rsj = m_home->file(QStringLiteral("x.rsj"));
        if (kind == QLatin1String("text")) {
            QFile f(rsj);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a zip");
        } else {
            makeSource();
            if (kind == QLatin1String("noprj"))
                QFile::remove(m_src + QStringLiteral("/old.prj"));
            QVERIFY(Fixture::infoZipProject(m_src, rsj,
                                            kind == QLatin1String("password") ? QStringLiteral("other")
                                                                              : QStringLiteral("VANTOLDQ")));
        }
        QString err;
        QVERIFY(!ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(err, QStringLiteral("----"));
        QVERIFY(QDir(work()).isEmpty());
    }

    void savedArchiveIsWhatPeersExpect()
    {
        const QString rsj = makeArchive();
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        const QString saved = m_home->file(QStringLiteral("saved.rsj"));
        QVERIFY2(ProjectArchive::SaveFilePrj(saved, err), qPrintable(err));
        auto list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), saved});
        QCOMPARE(list.exitCode, 0);
        QStringList names = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        QCOMPARE(names, (QStringList{"A.spt.zip", "B.spt.zip", "info.xml", "saved.prj"}));
        QCOMPARE(runTool(QStringLiteral("unzip"),
                         {QStringLiteral("-tq"), QStringLiteral("-P"), QStringLiteral("VANTOLDQ"), saved})
                     .exitCode,
                 0);
        // The password is a setting of its own.
        QCOMPARE(EditorSecrets::projectPassword(), QStringLiteral("VANTOLDQ"));

        const QString out = m_home->file(QStringLiteral("out"));
        QCOMPARE(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"),
                                              QStringLiteral("VANTOLDQ"), saved, QStringLiteral("-d"), out})
                .exitCode,
            0);
        QCOMPARE(*Files::readWhole(out + QStringLiteral("/saved.prj")),
                 *Files::readWhole(QStringLiteral(KV_TEST_DATA "/golden.prj")));
        QCOMPARE(
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out + QStringLiteral("/info.xml")})
                .exitCode,
            0);
        const QByteArray info = *Files::readWhole(out + QStringLiteral("/info.xml"));
        QVERIFY(info.contains("<name>A.spt</name>\r\n<id>"));
        QVERIFY(info.contains("<description>Luci &amp; &lt;notte&gt;</description>"));
        QVERIFY(info.contains("<ver_sw>2.0.45</ver_sw>") && info.contains("<panic>*15*07*15#4#03##</panic>"));
        QVERIFY(!info.contains("scenario_2"));
        // Odd descriptions still give a file XML readers take.
        g().collezione->scenari()->Item(1)->Descrizione = QStringLiteral("\U0001F600 \u00e8 \x01 ]]> &#0;");
        QVERIFY(ProjectArchive::SaveFilePrj(saved, err));
        QDir(out).removeRecursively();
        QCOMPARE(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"),
                                              QStringLiteral("VANTOLDQ"), saved, QStringLiteral("-d"), out})
                .exitCode,
            0);
        QCOMPARE(
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out + QStringLiteral("/info.xml")})
                .exitCode,
            0);
        QVERIFY(Files::readWhole(out + QStringLiteral("/info.xml"))->contains("&#128512; &#232;"));
        // The inner zips carry no password and unpack to the same files.
        QCOMPARE(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), out + QStringLiteral("/B.spt.zip")})
                     .exitCode,
                 0);
        // No temporary folder stays behind.
        QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                 QStringList());
    }

    void roundTripKeepsBytes()
    {
        const QString rsj = makeArchive();
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        Collezione &c = *g().collezione;
        c.Descrizione = QStringLiteral("odd = [x] ; \"q\" \u00e8\r\nfile9=..\\..\\evil");
        QVERIFY(ProjectArchive::SaveFilePrj(rsj, err));
        const QByteArray first = *Files::readWhole(work() + QStringLiteral("/project.prj"));
        QVERIFY(!first.contains("\nfile9")); // a line break cannot start a key of its own
        WorkFolder::ClearWorkFolder();
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(g().collezione->scenari()->Count(), 2);
        QVERIFY(ProjectArchive::SaveFilePrj(rsj, err));
        QCOMPARE(*Files::readWhole(work() + QStringLiteral("/project.prj")), first);
    }

    void compileStateFollowsTimes_data()
    {
        QTest::addColumn<int>("scriptOffset");
        QTest::addColumn<qint32>("state");
        QTest::newRow("script 2 s newer") << 2 << qint32(stscrEnabled);
        QTest::newRow("same time") << 0 << qint32(stscrEnabled);
        QTest::newRow("script 4 s older") << -4 << qint32(stscrDisabled);
    }
    void compileStateFollowsTimes()
    {
        QFETCH(int, scriptOffset);
        QFETCH(qint32, state);
        makeSource();
        const QString rsx = m_src + QStringLiteral("/B.spt/B.rsx");
        QFile spt(m_src + QStringLiteral("/B.spt/B.spt"));
        QVERIFY(spt.open(QIODevice::WriteOnly));
        spt.close();
        // touch -d, as a user's tools would leave them (even seconds: zip times step by 2 s).
        QCOMPARE(runTool(QStringLiteral("touch"),
                         {QStringLiteral("-d"), QStringLiteral("2024-03-01 10:00:00"), rsx})
                     .exitCode,
                 0);
        QCOMPARE(runTool(QStringLiteral("touch"), {QStringLiteral("-d"),
                                                   QDateTime(QDate(2024, 3, 1), QTime(10, 0))
                                                       .addSecs(scriptOffset)
                                                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                   spt.fileName()})
                     .exitCode,
                 0);
        const QString rsj = m_home->file(QStringLiteral("t.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(g().collezione->scenari()->Item(2)->Stato, state);
        QVERIFY(ProjectArchive::SaveFilePrj(rsj, err));
        WorkFolder::ClearWorkFolder();
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(g().collezione->scenari()->Item(2)->Stato, state);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("panic"); // pulsante, A, PL, livello, interfaccia
        QTest::addColumn<bool>("ok");
        QTest::newRow("spaces only") << "   " << QList<int>{0, 0, 0, 3, 1} << false;
        QTest::newRow("panic unset") << "P" << QList<int>{0, 0, 0, 3, 1} << true;
        QTest::newRow("no button") << "P" << QList<int>{0, 1, 0, 3, 1} << false;
        QTest::newRow("level 3 interface 0") << "P" << QList<int>{5, 1, 0, 3, 0} << true;
        QTest::newRow("level 4 interface 0") << "P" << QList<int>{5, 1, 0, 4, 0} << false;
    }
    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, panic);
        QFETCH(bool, ok);
        Collezione &c = *g().collezione;
        c.Nome = name;
        *c.TastoPanico = BusCommand{panic[4], panic[3], panic[0], panic[2], panic[1]};
        const QString rsj = m_home->file(QStringLiteral("n.rsj"));
        QString err;
        QCOMPARE(ProjectArchive::SaveFilePrj(rsj, err), ok);
        QCOMPARE(QFileInfo::exists(rsj), ok);
        if (ok) { // an empty project: the description alone
            auto list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), rsj});
            QCOMPARE(list.out, QByteArray("n.prj\n"));
        }
    }

    void archiveThatCannotBeReplaced()
    {
        g().collezione->Nome = QStringLiteral("P");
        // A folder in the archive's place; a read-only file as well where the user is not root.
        const QString dir = m_home->file(QStringLiteral("dir.rsj"));
        QVERIFY(QDir().mkpath(dir));
        QStringList targets{dir};
        const QString rsj = m_home->file(QStringLiteral("ro.rsj"));
        QVERIFY(Files::replaceAtomically(rsj, "old"));
        QFile::setPermissions(rsj, QFileDevice::ReadOwner);
        if (::geteuid() != 0)
            targets << rsj;
        for (const QString &target : targets) {
            QString err;
            QVERIFY(!ProjectArchive::SaveFilePrj(target, err));
            QCOMPARE(err, QStringLiteral("----"));
        }
        QCOMPARE(*Files::readWhole(rsj), QByteArray("old"));
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                 QStringList());
    }

    void infoIds()
    {
        const QString dest = m_home->file(QStringLiteral("info"));
        QDir().mkpath(dest);
        QStringList names{QString()}, descriptions{QString()};
        for (int i = 1; i <= 255; ++i) {
            names << QStringLiteral("S%1.spt").arg(i);
            descriptions << QStringLiteral("d");
        }
        QString err;
        QVERIFY(ProjectArchive::BuildInfoFile(dest, names, descriptions, err));
        const QString text = QString::fromLatin1(*Files::readWhole(dest + QStringLiteral("/info.xml")));
        QSet<int> ids;
        QRegularExpression re(QStringLiteral("<id>(\\d+)</id>"));
        for (auto it = re.globalMatch(text); it.hasNext();)
            ids.insert(it.next().captured(1).toInt());
        QCOMPARE(ids.size(), 255);
        QVERIFY(*std::min_element(ids.begin(), ids.end()) == 1 &&
                *std::max_element(ids.begin(), ids.end()) == 255);
        names << QStringLiteral("S256.spt");
        descriptions << QStringLiteral("d");
        QVERIFY(!ProjectArchive::BuildInfoFile(dest, names, descriptions, err));
        QCOMPARE(err, QStringLiteral("----"));
    }

    void importListsValidScenarios()
    {
        const QString rsj = makeArchive();
        g().collezione->Nome = QStringLiteral("open project");
        QString err, dest;
        QList<ProjectArchive::ImportRow> rows;
        QVERIFY(ProjectArchive::ImportFilePrj(rsj, err, dest, rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].description,
                 QStringLiteral("luci & <notte>")); // the line scan restores the escaped text
        QVERIFY(QFileInfo(rows[1].path).isFile());
        QCOMPARE(g().collezione->Nome, QStringLiteral("open project"));
        WorkFolder::removeTree(dest);
    }
};

QTEST_MAIN(TstRsjArchive)
#include "tst_rsjarchive.moc"
