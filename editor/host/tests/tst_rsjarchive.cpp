// The scenario project archive: Info-ZIP archives in, archives Info-ZIP and xmllint accept out.
#include "Fixture.h"
#include "editor/host/EditorSecrets.h"
#include "editor/host/EditorState.h"
#include "editor/host/HostJobs.h"
#include "editor/host/Labels.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/ShownText.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QSet>
#include <QTest>
#include <unistd.h>

using TestSupport::runTool;

// Messages that tell their numbers apart (without a database every message reads "----"), for
// the life of one test.
struct NumberedMessages
{
    QStringList kept = g().messages;
    NumberedMessages()
    {
        g().messages.clear();
        for (int k = 0; k <= 111; ++k)
            g().messages.append(QStringLiteral("message %1").arg(k));
    }
    ~NumberedMessages() { g().messages = kept; }
};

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

    // Every file under the temporary home with its bytes, the work folder left out when asked.
    QMap<QString, QByteArray> snapshot(bool withWorkFolder) const
    {
        QMap<QString, QByteArray> files;
        const QString work = QDir(this->work()).absolutePath() + QLatin1Char('/');
        QDirIterator it(m_home->path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!withWorkFolder && path.startsWith(work))
                continue;
            files.insert(path, TestSupport::readFile(path));
        }
        return files;
    }

    // A zip without password, written by Python's zipfile: entries with any names.
    static bool pythonZip(const QString &archive, const QList<QPair<QString, QByteArray>> &entries)
    {
        QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n");
        QStringList args{QStringLiteral("-c"), QString(), archive};
        for (const auto &[name, data] : entries) {
            // sys.argv[k] is args[k + 1] ("-c" and the script come first, argv[0] is "-c").
            script += QStringLiteral("z.writestr(sys.argv[%1], bytes.fromhex(sys.argv[%2]))\n")
                          .arg(args.size() - 1)
                          .arg(args.size());
            args << name << QString::fromLatin1(data.toHex());
        }
        script += QStringLiteral("z.close()\n");
        args[1] = script;
        return runTool(QStringLiteral("/usr/bin/python3"), args).exitCode == 0;
    }

    // A project archive with the scenario S and one inner zip `innerName` (an outer entry name,
    // folder parts included) that carries a replacement of the editor's INI file; with
    // `innerName` "S.spt.zip" the scenario's own zip carries it under a name with separators.
    QString makeHostile(const QString &innerName)
    {
        const QString src = m_home->file(QStringLiteral("hostile"));
        QDir().mkpath(src);
        Fixture::writeDescription(src + QStringLiteral("/h.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=H"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=S.spt\\S.rsx")});
        const QByteArray payload = "[GENERALE]\r\nLINGUA=XXX\r\n[FileCfg]\r\nFile1=/tmp/evil.rsj\r\n";
        QList<QPair<QString, QByteArray>> scenario{
            {QStringLiteral("S.rsx"), Fixture::scenarioText(QStringLiteral("s"))}};
        const bool ownZip = innerName == QLatin1String("S.spt.zip");
        if (ownZip)
            scenario << qMakePair(QStringLiteral("..\\..\\Velmar20.INI"), payload)
                     << qMakePair(QStringLiteral("../../Velmar20.INI"), payload);
        if (!pythonZip(src + QStringLiteral("/S.spt.zip"), scenario))
            return QString();
        QStringList entries{QStringLiteral("h.prj"), QStringLiteral("S.spt.zip")};
        if (!ownZip) {
            const QString inner = src + QLatin1Char('/') + innerName;
            QDir().mkpath(QFileInfo(inner).path());
            if (!pythonZip(inner,
                           {{QStringLiteral("Velmar20.INI"), payload}, {QStringLiteral("S.rsx"), payload}}))
                return QString();
            entries << innerName;
        }
        // Info-ZIP from inside the folder, so entry names keep their folder parts.
        const QString rsj = m_home->file(QStringLiteral("hostile.rsj"));
        const auto r =
            runTool(QStringLiteral("sh"),
                    QStringList{QStringLiteral("-c"),
                                QStringLiteral("cd \"$0\" && exec zip -q -9 -P VANTOLDQ \"$@\""), src, rsj} +
                        entries);
        return r.exitCode == 0 ? rsj : QString();
    }

    // Adds a scenario of the open project whose file is "<folder>/<file>" in the work folder,
    // bypassing every check of the commands that add one.
    bool addScenarioInWork(const QString &folder, const QString &file)
    {
        Collezione &c = *g().collezione;
        auto s = std::make_shared<Scenario>();
        s->FileName = QFileInfo(file).completeBaseName();
        s->FilePath = folder + QLatin1Char('\\') + file;
        s->FullPath = work() + QLatin1Char('/') + folder + QLatin1Char('/') + file;
        if (!QDir().mkpath(QFileInfo(s->FullPath).path()) ||
            !TestSupport::writeFile(s->FullPath, Fixture::scenarioText(s->FileName)))
            return false;
        s->Key = QString::number(c.scenari()->Count() + 1);
        c.scenari()->Add(s->Key, s);
        return true;
    }

    // A bare entry whose file cannot have a folder of its own: invalid on open and on import,
    // with the reason, and the file stays where it was.
    void bareEntryThatCannotMove(const QString &file, const QString &reason)
    {
        const NumberedMessages numbered;
        m_src = m_home->file(QStringLiteral("src"));
        QDir().mkpath(m_src);
        const QString path = m_src + QLatin1Char('/') + file;
        QVERIFY(TestSupport::writeFile(path, Fixture::scenarioText(QStringLiteral("x"))));
        Fixture::writeDescription(m_src + QStringLiteral("/p.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=") + file});
        const QString rsj = m_home->file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        // Names with a leading dot are hidden: added by name.
        QCOMPARE(runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"),
                                                 QStringLiteral("-P"), QStringLiteral("VANTOLDQ"), rsj, path})
                     .exitCode,
                 0);
        const QString expected =
            Labels::message(53) + QStringLiteral("\r") + file + QStringLiteral(" - (") + reason + QStringLiteral(")\r");
        QString err;
        QVERIFY(!ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(err, expected);
        QCOMPARE(g().collezione->scenari()->Count(), 0);
        QCOMPARE(TestSupport::readFile(work() + QLatin1Char('/') + file),
                 Fixture::scenarioText(QStringLiteral("x")));
        QCOMPARE(QDir(work()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QString dest;
        QList<ProjectArchive::ImportRow> rows;
        err.clear();
        QVERIFY(!ProjectArchive::ImportFilePrj(rsj, err, dest, rows));
        QCOMPARE(err, expected);
        QVERIFY(rows.isEmpty());
        QVERIFY(QFileInfo(dest + QLatin1Char('/') + file).isFile());
        WorkFolder::removeTree(dest);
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
        QTest::newRow("slash") << "A.spt/A.rsx" << true;
        QTest::newRow("slash, parent") << "../A.spt/A.rsx" << false;
        QTest::newRow("slash, deeper") << "A.spt/x/A.rsx" << false;
        QTest::newRow("slash, nothing there") << "Z.spt/Z.rsx" << false;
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

    // Another tool's archive whose entry names are flagged as UTF-8: the zip library refuses the
    // whole archive when such a name holds a control character from U+0001 to U+001F other than
    // TAB, CR and LF (it takes the name for broken UTF-8), and the open fails as for any archive
    // it cannot unpack. DEL and the C1 controls are sound UTF-8 to it and load, and so does the
    // same name without the flag.
    void utf8FlaggedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("loads");
        QTest::newRow("U+0001 flagged") << QStringLiteral("note\u0001.txt") << true << false;
        QTest::newRow("U+001F flagged") << QStringLiteral("note\u001F.txt") << true << false;
        QTest::newRow("U+0001 not flagged") << QStringLiteral("note\u0001.txt") << false << true;
        QTest::newRow("TAB flagged") << QStringLiteral("note\t.txt") << true << true;
        QTest::newRow("U+007F flagged") << QStringLiteral("note\u007F.txt") << true << true;
        QTest::newRow("U+0085 flagged") << QStringLiteral("note\u0085.txt") << true << true;
    }
    void utf8FlaggedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, flagged);
        QFETCH(bool, loads);
        makeSource();
        QVERIFY(TestSupport::writeFile(m_src + QLatin1Char('/') + name, "x"));
        const QString rsj = m_home->file(QStringLiteral("other.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        if (flagged) {
            // Bit 11 of the general purpose flags, in each entry's local and central header.
            const QString script = QStringLiteral(
                "import sys, struct, zipfile\n"
                "d = bytearray(open(sys.argv[1], 'rb').read())\n"
                "def flag(at):\n"
                "    struct.pack_into('<H', d, at, struct.unpack_from('<H', d, at)[0] | 0x800)\n"
                "at = struct.unpack_from('<I', d, d.rfind(b'PK\\x05\\x06') + 16)[0]\n"
                "for entry in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                "    flag(entry.header_offset + 6)\n"
                "    flag(at + 8)\n"
                "    at += 46 + sum(struct.unpack_from('<HHH', d, at + 28))\n"
                "open(sys.argv[1], 'wb').write(d)\n");
            const QStringList args{QStringLiteral("-c"), script, rsj};
            QCOMPARE(runTool(QStringLiteral("/usr/bin/python3"), args).exitCode, 0);
        }
        NumberedMessages messages;
        QString err;
        QCOMPARE(ProjectArchive::LoadFilePrj(rsj, err), loads);
        if (loads) {
            QCOMPARE(g().collezione->scenari()->Count(), 2);
        } else {
            QCOMPARE(err, Labels::message(31));
            QVERIFY(QDir(work()).isEmpty());
        }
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

    // Two scenario folders whose names differ only in letter case would give two inner zips that
    // unpack into one folder: the save refuses before the description is written and names the
    // scenario. (A stray file whose name holds a control character goes into the zip as the
    // bytes of its name without the UTF-8 flag: see namesTheOpenLoadsTheSaveWrites.)
    void saveRefusesFoldersItCannotZip_data()
    {
        QTest::addColumn<QString>("strayFile");
        QTest::newRow("folders differing in case") << QString();
    }
    void saveRefusesFoldersItCannotZip()
    {
        QFETCH(QString, strayFile);
        g().collezione->Nome = QStringLiteral("P");
        QVERIFY(addScenarioInWork(QStringLiteral("S.spt"), QStringLiteral("S.rsx")));
        if (strayFile.isEmpty())
            QVERIFY(addScenarioInWork(QStringLiteral("s.spt"), QStringLiteral("T.rsx")));
        else
            QVERIFY(TestSupport::writeFile(work() + QStringLiteral("/S.spt/") + strayFile, "stray"));
        const NumberedMessages numbered;
        const QString rsj = m_home->file(QStringLiteral("case.rsj"));
        QString err;
        QVERIFY(!ProjectArchive::SaveFilePrj(rsj, err));
        QCOMPARE(err, Labels::message(89) + QLatin1Char('\r') +
                          (strayFile.isEmpty() ? QStringLiteral("T") : QStringLiteral("S")));
        QVERIFY(!QFileInfo::exists(rsj));
        QVERIFY(!QFileInfo::exists(work() + QStringLiteral("/case.prj")));
        QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                 QStringList());
    }

    // The save's last check: a scenario whose [file] value would not read back as the same file,
    // or whose folder's inner zip would unpack onto the index or the description, stops the save
    // before anything is written, naming the scenario; the earlier archive stays as it was.
    void saveStopsOnNamesThatWouldNotComeBack_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("carriage return in the folder") << "a\rb.spt"
                                                       << "S.rsx";
        QTest::newRow("line feed in the file") << "S.spt"
                                               << "a\nb.rsx";
        QTest::newRow("letter outside Windows-1252") << "\u212A.spt"
                                                     << "k.rsx";
        QTest::newRow("folder named like the index") << "INFO.xml"
                                                     << "S.rsx";
        QTest::newRow("folder named like the description") << "n.prj"
                                                           << "S.rsx";
    }
    void saveStopsOnNamesThatWouldNotComeBack()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        g().collezione->Nome = QStringLiteral("P");
        QVERIFY(addScenarioInWork(QStringLiteral("A.spt"), QStringLiteral("A.rsx")));
        QVERIFY(addScenarioInWork(folder, file));
        const NumberedMessages numbered;
        const QString rsj = m_home->file(QStringLiteral("n.rsj"));
        QVERIFY(TestSupport::writeFile(rsj, "the earlier archive"));
        QString err;
        QVERIFY(!ProjectArchive::SaveFilePrj(rsj, err));
        // A folder where the description goes is named as what stands in its way.
        const QString standing = folder == QLatin1String("n.prj")
                                     ? QLatin1Char('\r') + Labels::GetLabel(1715).arg(folder)
                                     : QString();
        QCOMPARE(err, Labels::message(22) + QLatin1Char('\r') +
                          ShownText::name(QFileInfo(file).completeBaseName()) + standing);
        QCOMPARE(TestSupport::readFile(rsj), QByteArray("the earlier archive"));
        QVERIFY(!QFileInfo(work() + QStringLiteral("/n.prj")).isFile()); // no description written
        QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                 QStringList());
    }

    // The description is named after the archive, "<base name>.prj": an archive name that leaves
    // it more than a file name's 255 bytes is refused before anything is written.
    void saveRefusesArchiveNamesTheDescriptionCannotFollow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("253 bytes without an ending") << QString(253, QLatin1Char('n')) << false;
        QTest::newRow("252 bytes without an ending") << QString(252, QLatin1Char('n')) << false;
        QTest::newRow("85 euro signs without an ending") << QString(85, QChar(0x20AC)) << false;
        QTest::newRow("251 bytes without an ending") << QString(251, QLatin1Char('n')) << true;
        QTest::newRow("255 bytes with the ending") << QString(251, QLatin1Char('n')) + ".rsj" << true;
    }
    void saveRefusesArchiveNamesTheDescriptionCannotFollow()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        g().collezione->Nome = QStringLiteral("P");
        QVERIFY(addScenarioInWork(QStringLiteral("A.spt"), QStringLiteral("A.rsx")));
        const NumberedMessages numbered;
        const QString rsj = m_home->file(name);
        const auto before = snapshot(true);
        QString err;
        QCOMPARE(ProjectArchive::SaveFilePrj(rsj, err), saved);
        if (saved) {
            QVERIFY(QFileInfo(rsj).isFile());
            return;
        }
        // The reason only: each caller puts its own message before it.
        QCOMPARE(err, QStringLiteral("message 36"));
        QCOMPARE(snapshot(true), before);
        QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                 QStringList());
    }

    // Names that meet two conditions of the rule are refused for the first, in the rule's order.
    void ruleNamesItsFirstCondition_data()
    {
        QTest::addColumn<bool>("own"); // in a folder of its own: `folder` is the base name
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("fit");
        QTest::addColumn<uint>("character");
        const auto fit = [](ProjectArchive::NameFit f) { return int(f); };
        using ProjectArchive::NameFit;
        QTest::newRow("outside Windows-1252, then a colon")
            << false << QStringLiteral("\u0141:b") << "B.rsx" << "" << fit(NameFit::OutsideCp1252) << 0x141u;
        QTest::newRow("a separator, then outside Windows-1252")
            << false << QStringLiteral("a\\c") << QStringLiteral("\u0141.rsx") << "" << fit(NameFit::OutsideCp1252)
            << 0x141u;
        QTest::newRow("a dot name, then outside Windows-1252")
            << false << ".." << QStringLiteral("\u0141.rsx") << "" << fit(NameFit::OutsideCp1252) << 0x141u;
        QTest::newRow("a separator, then a colon")
            << false << QStringLiteral("a:b\\c") << "x.rsx" << "" << fit(NameFit::NotAName) << uint('\\');
        QTest::newRow("a dot name, then a control character")
            << false << "." << "a\rb.rsx" << "" << fit(NameFit::NotAName) << 0u;
        QTest::newRow("a colon, then the entry's length")
            << false << "a:" + QString(250, QLatin1Char('l')) << "x.rsx" << "" << fit(NameFit::ControlOrColon)
            << uint(':');
        QTest::newRow("the entry's length, then the folder's bytes")
            << false << QString(252, QLatin1Char('a')) << "xy.rsx" << "" << fit(NameFit::EntryTooLong) << 0u;
        QTest::newRow("a file name over 255 bytes, then the index")
            << false << "INFO.XML" << QString(128, QChar(0xE9)) << "" << fit(NameFit::NameTooLong) << 0u;
        QTest::newRow("a file name over 255 bytes, then the description")
            << false << "P.PRJ" << QString(128, QChar(0xE9)) << "p.prj" << fit(NameFit::NameTooLong) << 0u;
        QTest::newRow("own folder: outside Windows-1252, then an empty base")
            << true << "" << QStringLiteral(".\u0141rsx") << "" << fit(NameFit::OutsideCp1252) << 0x141u;
        QTest::newRow("own folder: a dot base, then a control character")
            << true << ".." << "..\u0001rsx" << "" << fit(NameFit::NotAName) << 0u;
    }
    void ruleNamesItsFirstCondition()
    {
        QFETCH(bool, own);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, description);
        QFETCH(int, fit);
        QFETCH(uint, character);
        const ProjectArchive::NameCheck check = own ? ProjectArchive::ownFolderFit(folder, file)
                                                    : ProjectArchive::scenarioNameFit(folder, file, description);
        QCOMPARE(int(check.fit), fit);
        QCOMPARE(uint(check.character), character);
    }

    // The job that saves a project again without a window does not save over what its open had
    // to leave out (a folder whose name no file here can have, one named against the rule, a
    // value too long to read back, a folder no entry reaches, one replaced by another of the
    // same name): nobody would be told, and the archive keeps them. What the save keeps whole
    // (a second entry on a file already listed, a file refused by the rule in a loaded
    // scenario's folder) does not stop it.
    void jobKeepsArchiveWithScenariosLeftOut_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("renamed");       // a name no file here can have, given in the archive
        QTest::addColumn<QStringList>("listed"); // the [file] values after A's
        QTest::addColumn<QStringList>("extra");  // more scenario files in the project folder
        QTest::addColumn<bool>("saved");
        using Renames = QMap<QString, QString>;
        QTest::addColumn<Renames>("renames"); // more names given in the archive (Fixture::infoZipProject)
        const QString e126(126, QChar(0xE9));
        const QString f249(249, QLatin1Char('f'));
        QTest::newRow("folder of 252 bytes")
            << e126 << true << QStringList{e126 + "\\B.rsx"} << QStringList{} << false << Renames{};
        QTest::newRow("folder with a colon")
            << "a:b" << false << QStringList{"a:b\\B.rsx"} << QStringList{} << false << Renames{};
        QTest::newRow("every name kept")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx"} << QStringList{} << true << Renames{};
        QTest::newRow("folder of 249 characters, entry of 255")
            << f249 << false << QStringList{f249 + "\\B.rsx"} << QStringList{} << false << Renames{};
        QTest::newRow("Kelvin sign folder for a listed k")
            << "\u212A.spt" << false << QStringList{"k.spt\\B.rsx"} << QStringList{} << false << Renames{};
        QTest::newRow("two inner zips differing in letter case")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx"} << QStringList{"b.spt/B.rsx"} << false << Renames{};
        QTest::newRow("second entry on a file already listed")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx", "a.spt\\a.rsx"} << QStringList{} << true << Renames{};
        QTest::newRow("file refused by the rule in a loaded scenario's folder")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx", "A.spt\\a:b.rsx"}
            << QStringList{"A.spt/a:b.rsx"} << true << Renames{};
        // Unpacked flat, the later inner zip replaces the earlier one and its "keep.txt".
        QTest::newRow("one inner zip in two folders")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx"} << QStringList{"B.spt/keep.txt", "C.spt/B.rsx"}
            << false << Renames{{"B.spt", "x/B.spt"}, {"C.spt", "y/B.spt"}};
        QTest::newRow("one inner zip written twice")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx"} << QStringList{"B.spt/keep.txt", "C.spt/B.rsx"}
            << false << Renames{{"C.spt", "B.spt"}};
        QTest::newRow("the description written twice")
            << "B.spt" << false << QStringList{"B.spt\\B.rsx"} << QStringList{} << false
            << Renames{{"q.prj", "p.prj"}};
        // The second entry cannot move out of A's folder ("B.spt" is taken): its file stays
        // there, but no save would list it again.
        QTest::newRow("second scenario of a folder that cannot move")
            << "B.spt" << false << QStringList{"A.spt\\B.rsx", "B.spt\\B.rsx"} << QStringList{"A.spt/B.rsx"}
            << false << Renames{};
    }
    void jobKeepsArchiveWithScenariosLeftOut()
    {
        QFETCH(QString, folder);
        QFETCH(bool, renamed);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, extra);
        QFETCH(bool, saved);
        using Renames = QMap<QString, QString>;
        QFETCH(Renames, renames);
        m_src = m_home->file(QStringLiteral("src"));
        QDir().mkpath(m_src);
        // A compiled: a save writes the index anew.
        Fixture::addScenario(m_src, QStringLiteral("A"), QStringLiteral("a"), true);
        Fixture::addScenario(m_src, QStringLiteral("B"), QStringLiteral("b"), false);
        if (!renamed && folder != QLatin1String("B.spt"))
            QVERIFY(QDir(m_src).rename(QStringLiteral("B.spt"), folder));
        for (const QString &file : extra) {
            QVERIFY(QDir(m_src).mkpath(QFileInfo(file).path()));
            QVERIFY(TestSupport::writeFile(m_src + QLatin1Char('/') + file, Fixture::scenarioText(file)));
        }
        QStringList lines{QStringLiteral("[generale]"), QStringLiteral("nome=Casa"), QStringLiteral("[file]"),
                          QStringLiteral("file1=A.spt\\A.rsx")};
        for (int i = 0; i < listed.size(); ++i)
            lines << QStringLiteral("file%1=%2").arg(i + 2).arg(listed[i]);
        Fixture::writeDescription(m_src + QStringLiteral("/p.prj"), lines);
        // A copy of the description that the archive names like it.
        for (auto it = renames.cbegin(); it != renames.cend(); ++it)
            if (it.value() == QLatin1String("p.prj"))
                QVERIFY(QFile::copy(m_src + QStringLiteral("/p.prj"), m_src + QLatin1Char('/') + it.key()));
        const QString rsj = m_home->file(QStringLiteral("p.rsj"));
        if (renamed)
            renames.insert(QStringLiteral("B.spt"), folder);
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ"), renames));
        const QByteArray archive = TestSupport::readFile(rsj);
        const QString before =
            QString::fromUtf8(runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), rsj}).out);
        QVERIFY2(!before.contains(QLatin1String("info.xml")), qPrintable(before));
        QCOMPARE(HostJobs::doInfoXml(rsj), saved ? 0 : 2);
        QCOMPARE(TestSupport::readFile(rsj) == archive, !saved);
        if (saved) {
            const QString after =
                QString::fromUtf8(runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), rsj}).out);
            QVERIFY2(after.contains(QLatin1String("info.xml")), qPrintable(after));
        }
        QVERIFY(QDir(work()).isEmpty());
    }

    // [file] values read back as the save wrote them: white space at either end and quotes at
    // both ends are protected by a pair of double quotes; every other value is written as it is.
    void fileValuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << "A.spt\\A.rsx" << QByteArray("file1=A.spt\\A.rsx\r\n");
        QTest::newRow("blanks inside") << "A b.spt\\A b.rsx" << QByteArray("file1=A b.spt\\A b.rsx\r\n");
        QTest::newRow("a quote inside") << "A.spt\\x\"y.rsx" << QByteArray("file1=A.spt\\x\"y.rsx\r\n");
        QTest::newRow("a quote at one end") << "'A\\x" << QByteArray("file1='A\\x\r\n");
        QTest::newRow("trailing blank") << "A\\x " << QByteArray("file1=\"A\\x \"\r\n");
        QTest::newRow("leading blank") << " A\\x" << QByteArray("file1=\" A\\x\"\r\n");
        QTest::newRow("tab") << "A\\x\t" << QByteArray("file1=\"A\\x\t\"\r\n");
        QTest::newRow("no-break space") << "\u00a0A\\x"
                                        << QByteArray("file1=\"\xa0"
                                                      "A\\x\"\r\n");
        QTest::newRow("single quotes") << "'A\\x'" << QByteArray("file1=\"'A\\x'\"\r\n");
        QTest::newRow("double quotes") << "\"A\\x\"" << QByteArray("file1=\"\"A\\x\"\"\r\n");
        QTest::newRow("two kinds of quote") << "\"A\\x'" << QByteArray("file1=\"A\\x'\r\n");
        QTest::newRow("quoted and blank") << "\" A\\x \"" << QByteArray("file1=\"\" A\\x \"\"\r\n");
    }
    void fileValuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        const QString prj = m_home->file(QStringLiteral("v.prj"));
        const QByteArray bytes = ProjectArchive::descriptionBytes({value});
        QVERIFY2(bytes.endsWith("[file]\r\n" + line), bytes.constData());
        QVERIFY(Files::replaceAtomically(prj, bytes));
        QCOMPARE(IniFile::profileString(prj, QStringLiteral("file"), QStringLiteral("file1"), QString(), 255),
                 value);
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

    // Inner zips whose base name would put their files beside or above the work folder, on
    // each road that unpacks an archive: refused as an archive that cannot be unpacked, and
    // no file outside the work folder changes.
    void hostileArchives_data()
    {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("refused");
        const QList<QPair<QString, bool>> inners{{QStringLiteral("...zip"), true},
                                                 {QStringLiteral(".zip"), true},
                                                 {QStringLiteral("a/..zip"), true},
                                                 {QStringLiteral("a\\...zip"), true},
                                                 {QStringLiteral("S.spt.zip"), false}};
        for (const auto &[inner, refused] : inners)
            for (const char *road : {"open", "import", "doinfoxml"})
                QTest::addRow("%s, %s", qPrintable(inner), road)
                    << inner << QString::fromLatin1(road) << refused;
    }
    void hostileArchives()
    {
        QFETCH(QString, inner);
        QFETCH(QString, road);
        QFETCH(bool, refused);
        const QString rsj = makeHostile(inner);
        QVERIFY(!rsj.isEmpty());
        QVERIFY(TestSupport::writeFile(EditorPaths::iniFile(), "[GENERALE]\r\nLINGUA=ENG\r\n"));
        QVERIFY(TestSupport::writeFile(work() + QStringLiteral("/open.prj"), "[generale]\r\nnome=Open\r\n"));
        g().collezione->Nome = QStringLiteral("Open");
        const auto before = snapshot(road == QLatin1String("import"));
        QString err;
        if (road == QLatin1String("open")) {
            QCOMPARE(ProjectArchive::LoadFilePrj(rsj, err), !refused);
            if (refused) {
                QCOMPARE(err, Labels::message(31));
                QVERIFY(QDir(work()).isEmpty());
            } else {
                // Entry names with separators land flat in the scenario's own folder.
                QVERIFY(QFileInfo(work() + QStringLiteral("/S.spt/Velmar20.INI")).isFile());
            }
        } else if (road == QLatin1String("import")) {
            QString dest;
            QList<ProjectArchive::ImportRow> rows;
            QCOMPARE(ProjectArchive::ImportFilePrj(rsj, err, dest, rows), !refused);
            if (refused)
                QCOMPARE(err, Labels::message(31));
            else
                QVERIFY(QFileInfo(dest + QStringLiteral("/S.spt/Velmar20.INI")).isFile());
            if (!dest.isEmpty())
                WorkFolder::removeTree(dest);
            QCOMPARE(QDir(EditorPaths::editorFolder()).entryList({QStringLiteral("PRJ*")}, QDir::AllEntries),
                     QStringList());
            QCOMPARE(g().collezione->Nome, QStringLiteral("Open"));
        } else {
            // The scenario's own zip that loads writes "Velmar20.INI" twice: the earlier entry is
            // replaced, so the job does not save over the archive either.
            QCOMPARE(HostJobs::doInfoXml(rsj), 2);
            QVERIFY(QDir(work()).isEmpty());
        }
        const auto after = snapshot(road == QLatin1String("import"));
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Open, save, reopen: every file of every scenario folder comes back byte for byte.
    void saveAndReopenKeepsEveryScenarioFile()
    {
        makeSource();
        // Odd bytes and a file of the folder that no scenario command knows.
        QVERIFY(TestSupport::writeFile(m_src + QStringLiteral("/B.spt/B.err"),
                                       QByteArray("\x00\xff\r\n\x1a", 5)));
        QVERIFY(TestSupport::writeFile(m_src + QStringLiteral("/A.spt/notes.bin"),
                                       TestSupport::randomBytes(5000, 3)));
        const QString rsj = m_home->file(QStringLiteral("t.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        g().collezione->Nome = QStringLiteral("Citt\u00e0 \u20ac \u00ff");
        const QString saved = m_home->file(QStringLiteral("saved.rsj"));
        QVERIFY2(ProjectArchive::SaveFilePrj(saved, err), qPrintable(err));
        WorkFolder::ClearWorkFolder();
        QVERIFY(ProjectArchive::LoadFilePrj(saved, err));
        QCOMPARE(g().collezione->Nome, QStringLiteral("Citt\u00e0 \u20ac \u00ff"));
        QCOMPARE(g().collezione->scenari()->Count(), 2);
        for (const QString &folder : {QStringLiteral("A.spt"), QStringLiteral("B.spt")}) {
            const QString expected = m_src + QLatin1Char('/') + folder;
            const QString actual = work() + QLatin1Char('/') + folder;
            QCOMPARE(TestSupport::folderEntries(actual), TestSupport::folderEntries(expected));
            for (const QString &name : TestSupport::folderEntries(expected))
                QVERIFY2(TestSupport::readFile(actual + QLatin1Char('/') + name) ==
                             TestSupport::readFile(expected + QLatin1Char('/') + name),
                         qPrintable(folder + QLatin1Char('/') + name));
        }
    }

    // A file beside the scenario in its folder's inner zip, its name written by another tool (as
    // makeHostile writes its inner zips: ASCII names without the UTF-8 flag, others with it): the
    // open loads it without a word, so every save keeps it, under the bytes the archive wrote;
    // and what one save wrote, an open and a save write again.
    void namesTheOpenLoadsTheSaveWrites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("U+0001") << QStringLiteral("in\u0001ner.txt");
        QTest::newRow("U+0007") << QStringLiteral("in\u0007ner.txt");
        QTest::newRow("U+001B") << QStringLiteral("in\u001bner.txt");
        QTest::newRow("U+0001 to U+001F, TAB, CR and LF among them")
            << QString::fromUtf16(u"\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008\u0009\u000a\u000b"
                                  u"\u000c\u000d\u000e\u000f\u0010\u0011\u0012\u0013\u0014\u0015\u0016"
                                  u"\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f.txt");
        QTest::newRow("leading U+FEFF") << QChar(0xFEFF) + QStringLiteral("note.txt");
    }
    void namesTheOpenLoadsTheSaveWrites()
    {
        QFETCH(QString, name);
        const QString src = m_home->file(QStringLiteral("named"));
        QDir().mkpath(src);
        Fixture::writeDescription(src + QStringLiteral("/h.prj"),
                                  {QStringLiteral("[generale]"), QStringLiteral("nome=H"),
                                   QStringLiteral("[file]"), QStringLiteral("file1=S.spt\\S.rsx")});
        const QByteArray content("the user's file\x00\xff\r\n", 20);
        const QString inner = src + QStringLiteral("/S.spt.zip");
        QVERIFY(pythonZip(inner, {{QStringLiteral("S.rsx"), Fixture::scenarioText(QStringLiteral("s"))},
                                  {name, content}}));
        const QStringList written = TestSupport::zipEntryNames(inner);
        QCOMPARE(written.size(), 2);
        const QString rsj = m_home->file(QStringLiteral("named.rsj"));
        QCOMPARE(runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-9"),
                                                 QStringLiteral("-P"), QStringLiteral("VANTOLDQ"), rsj,
                                                 src + QStringLiteral("/h.prj"), inner})
                     .exitCode,
                 0);
        // The inner zip of a saved archive, unpacked with Info-ZIP.
        const auto savedInner = [this](const QString &archive, const QString &folder) {
            const QString out = m_home->file(folder);
            const auto r = runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"),
                                                             QStringLiteral("VANTOLDQ"), archive,
                                                             QStringLiteral("S.spt.zip"), QStringLiteral("-d"), out});
            return r.exitCode == 0 ? out + QStringLiteral("/S.spt.zip") : QString();
        };
        NumberedMessages numbered;
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(err, QString());
        QCOMPARE(TestSupport::readFile(work() + QStringLiteral("/S.spt/") + name), content);
        const QString first = m_home->file(QStringLiteral("first.rsj"));
        QVERIFY2(ProjectArchive::SaveFilePrj(first, err), qPrintable(err));
        const QString firstInner = savedInner(first, QStringLiteral("out1"));
        QVERIFY(!firstInner.isEmpty());
        // Byte for byte: the names as the other tool wrote them (the save writes them in its own order).
        QStringList names = TestSupport::zipEntryNames(firstInner);
        names.sort();
        QStringList expected = written;
        expected.sort();
        QCOMPARE(names, expected);

        WorkFolder::ClearWorkFolder();
        QVERIFY(ProjectArchive::LoadFilePrj(first, err));
        QCOMPARE(err, QString());
        QCOMPARE(TestSupport::readFile(work() + QStringLiteral("/S.spt/") + name), content);
        const QString second = m_home->file(QStringLiteral("second.rsj"));
        QVERIFY2(ProjectArchive::SaveFilePrj(second, err), qPrintable(err));
        const QString secondInner = savedInner(second, QStringLiteral("out2"));
        QVERIFY(!secondInner.isEmpty());
        QCOMPARE(TestSupport::zipEntryNames(secondInner), TestSupport::zipEntryNames(firstInner));
        const QString unpacked = m_home->file(QStringLiteral("unpacked"));
        QVERIFY(QDir().mkpath(unpacked));
        // "-^": control characters kept in the names of the files written.
        QCOMPARE(runTool(QStringLiteral("unzip"),
                         {QStringLiteral("-q"), QStringLiteral("-^"), secondInner, QStringLiteral("-d"), unpacked})
                     .exitCode,
                 0);
        QCOMPARE(TestSupport::readFile(unpacked + QLatin1Char('/') + name), content);

        // The host's headless re-save of the other tool's archive keeps the file too.
        WorkFolder::ClearWorkFolder();
        QCOMPARE(HostJobs::doInfoXml(rsj), 0);
        QStringList resaved = TestSupport::zipEntryNames(savedInner(rsj, QStringLiteral("out3")));
        resaved.sort();
        QCOMPARE(resaved, expected);
    }

    // A save that fails on a file names that file, as a [file] value names it: here one this
    // user cannot read.
    void saveFailureNamesTheFile()
    {
        if (::geteuid() == 0)
            QSKIP("root reads any file (the zip test checks the item named)");
        const QString rsj = makeArchive();
        NumberedMessages numbered;
        QString err;
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        const QString locked = work() + QStringLiteral("/A.spt/locked \u00e8.txt");
        QVERIFY(TestSupport::writeFile(locked, "not for the save"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        const QString saved = m_home->file(QStringLiteral("saved.rsj"));
        QVERIFY(!ProjectArchive::SaveFilePrj(saved, err));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(err, Labels::message(89) + QStringLiteral("\rA.spt\\locked \u00e8.txt"));
        QVERIFY(!QFileInfo::exists(saved));
    }

    // A list entry without a folder: the file and its compiled results move into a folder of
    // their own, so the project saves; a folder of that name already there makes it invalid.
    void bareEntryGetsItsOwnFolder_data()
    {
        QTest::addColumn<bool>("folderTaken");
        QTest::addColumn<QString>("file"); // another bare file that cannot move, and why
        // Messages are numbered; labels read "----" without a database.
        QTest::addColumn<QString>("reason");
        QTest::newRow("free") << false << QString() << QString();
        QTest::newRow("folder taken") << true << QString() << "message 27";
        QTest::newRow("no base name") << false << QStringLiteral(".rsx") << "message 35 ----";
        QTest::newRow("base name a dot") << false << QStringLiteral("..rsx") << "message 35 ----";
        QTest::newRow("base name two dots") << false << QStringLiteral("...rsx") << "message 35 ----";
        // The folder's name is two characters longer than the file's: the rename would fail.
        QTest::newRow("folder name too long")
            << false << QString(252, QLatin1Char('b')) + QStringLiteral(".x") << "message 24 message 36";
    }
    void bareEntryGetsItsOwnFolder()
    {
        QFETCH(bool, folderTaken);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        if (!file.isEmpty()) {
            bareEntryThatCannotMove(file, reason);
            return;
        }
        const NumberedMessages numbered;
        m_src = m_home->file(QStringLiteral("src"));
        QDir().mkpath(m_src);
        const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
        Fixture::addScenario(m_src, QStringLiteral("T"), QStringLiteral("Bare"), true, t);
        // Moved up beside the description: T.rsx, T.spt (the script, named like its folder) and
        // T.csv.
        for (const QString &name : {QStringLiteral("T.rsx"), QStringLiteral("T.csv")})
            QVERIFY(QFile::rename(m_src + QStringLiteral("/T.spt/") + name, m_src + QLatin1Char('/') + name));
        QVERIFY(QFile::rename(m_src + QStringLiteral("/T.spt/T.spt"), m_src + QStringLiteral("/script")));
        QVERIFY(QDir(m_src).rmdir(QStringLiteral("T.spt")));
        QVERIFY(QFile::rename(m_src + QStringLiteral("/script"), m_src + QStringLiteral("/T.spt")));
        QStringList lines{QStringLiteral("[generale]"), QStringLiteral("nome=Casa"), QStringLiteral("[file]"),
                          QStringLiteral("file1=t.rsx")};
        if (folderTaken) {
            Fixture::addScenario(m_src, QStringLiteral("U"), QStringLiteral("u"), false);
            QVERIFY(QFile::rename(m_src + QStringLiteral("/U.spt"), m_src + QStringLiteral("/t.SPT")));
            lines << QStringLiteral("file2=t.SPT\\U.rsx");
        }
        Fixture::writeDescription(m_src + QStringLiteral("/p.prj"), lines);
        QMap<QString, QByteArray> original;
        for (const QString &name :
             {QStringLiteral("T.rsx"), QStringLiteral("T.spt"), QStringLiteral("T.csv")})
            original.insert(name, TestSupport::readFile(m_src + QLatin1Char('/') + name));
        const QString rsj = m_home->file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        QString err;
        if (folderTaken) {
            QVERIFY(!ProjectArchive::LoadFilePrj(rsj, err));
            QCOMPARE(err, Labels::message(53) + QStringLiteral("\rt.rsx - (") + reason + QStringLiteral(")\r"));
            QVERIFY(QFileInfo(work() + QStringLiteral("/T.rsx")).isFile()); // left where it was
            return;
        }
        QVERIFY2(ProjectArchive::LoadFilePrj(rsj, err), qPrintable(err));
        const auto s = g().collezione->scenari()->Item(QStringLiteral("1"));
        QCOMPARE(s->FilePath, QStringLiteral("T.spt\\T.rsx"));
        QCOMPARE(s->Stato, qint32(stscrEnabled)); // the script came along with its time
        QCOMPARE(TestSupport::folderEntries(work() + QStringLiteral("/T.spt")), original.keys());
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            QCOMPARE(TestSupport::readFile(work() + QStringLiteral("/T.spt/") + it.key()), it.value());
        QVERIFY2(ProjectArchive::SaveFilePrj(rsj, err), qPrintable(err));
        QVERIFY(Files::readWhole(work() + QStringLiteral("/p.prj"))->contains("file1=T.spt\\T.rsx\r\n"));
        WorkFolder::ClearWorkFolder();
        QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
        QCOMPARE(g().collezione->scenari()->Item(QStringLiteral("1"))->FilePath,
                 QStringLiteral("T.spt\\T.rsx"));
        QCOMPARE(TestSupport::readFile(work() + QStringLiteral("/T.spt/T.rsx")),
                 original.value(QStringLiteral("T.rsx")));
    }

    // Two entries of a description on one scenario file or one scenario folder, on open and
    // on import: each file and each folder belongs to one scenario; a later entry on a taken
    // file is left out with its reason, one on a taken folder moves into a folder of its own
    // (or is left out when a folder of that name exists).
    void oneScenarioPerFileAndFolder_data()
    {
        QTest::addColumn<QStringList>("layout");  // files of the project folder
        QTest::addColumn<QStringList>("values");  // its [file] values
        QTest::addColumn<QStringList>("loaded");  // key=FilePath of each scenario
        QTest::addColumn<QStringList>("leftOut"); // value|message number
        QTest::addColumn<QStringList>("moved");   // folder: its files after the open
        const QString taken = QStringLiteral("|26");
        QTest::newRow("bare, then its folder")
            << QStringList{"T.rsx", "T.spt", "T.err"} << QStringList{"T.rsx", "T.spt\\T.rsx"}
            << QStringList{"1=T.spt\\T.rsx"} << QStringList{"T.spt\\T.rsx" + taken}
            << QStringList{"T.spt:T.err,T.rsx,T.spt"};
        QTest::newRow("folder, then bare")
            << QStringList{"T.rsx", "T.spt"} << QStringList{"T.spt\\T.rsx", "T.rsx"}
            << QStringList{"1=T.spt\\T.rsx"} << QStringList{"T.rsx" + taken}
            << QStringList{"T.spt:T.rsx,T.spt"};
        QTest::newRow("bare twice, other case")
            << QStringList{"T.rsx"} << QStringList{"T.rsx", "t.RSX"} << QStringList{"1=T.spt\\T.rsx"}
            << QStringList{"t.RSX" + taken} << QStringList{"T.spt:T.rsx"};
        QTest::newRow("slash and backslash")
            << QStringList{"S.spt/S.rsx"} << QStringList{"S.spt/S.rsx", "S.spt\\S.rsx"}
            << QStringList{"1=S.spt\\S.rsx"} << QStringList{"S.spt\\S.rsx" + taken} << QStringList{};
        QTest::newRow("letter case") << QStringList{"S.spt/S.rsx"}
                                     << QStringList{"S.spt\\S.rsx", "s.SPT\\s.RSX"}
                                     << QStringList{"1=S.spt\\S.rsx"} << QStringList{"s.SPT\\s.RSX" + taken}
                                     << QStringList{};
        // Their two zips differ only in letter case: the later one is unpacked, as on the
        // archive's home system, and both entries name its file.
        // The earlier one is named as not kept.
        QTest::newRow("letter case, two folders in the archive")
            << QStringList{"S.spt/S.rsx", "s.spt/s.rsx"} << QStringList{"S.spt\\S.rsx", "s.spt\\s.rsx"}
            << QStringList{"1=s.spt\\s.rsx"} << QStringList{"L1713:S.spt", "s.spt\\s.rsx" + taken}
            << QStringList{};
        QTest::newRow("two files, one folder")
            << QStringList{"A.spt/A.rsx", "A.spt/B.rsx", "A.spt/B.spt",
                           "A.spt/B.err", "A.spt/b.CSV", "A.spt/notes"}
            << QStringList{"A.spt\\A.rsx", "A.spt\\B.rsx"} << QStringList{"1=A.spt\\A.rsx", "2=B.spt\\B.rsx"}
            << QStringList{} << QStringList{"A.spt:A.rsx,notes", "B.spt:B.err,B.rsx,B.spt,b.CSV"};
        QTest::newRow("two files, one folder, the moved one named again")
            << QStringList{"A.spt/A.rsx", "A.spt/B.rsx"}
            << QStringList{"A.spt\\A.rsx", "A.spt\\B.rsx", "a.spt/b.RSX"}
            << QStringList{"1=A.spt\\A.rsx", "2=B.spt\\B.rsx"} << QStringList{"a.spt/b.RSX" + taken}
            << QStringList{"A.spt:A.rsx", "B.spt:B.rsx"};
        QTest::newRow("two files, one folder, their own folder taken")
            << QStringList{"A.spt/A.rsx", "A.spt/B.rsx", "A.spt/B.spt", "b.SPT/C.rsx"}
            << QStringList{"A.spt\\A.rsx", "A.spt\\B.rsx", "b.SPT\\C.rsx"}
            << QStringList{"1=A.spt\\A.rsx", "3=b.SPT\\C.rsx"} << QStringList{"A.spt\\B.rsx|27"}
            << QStringList{"A.spt:A.rsx,B.rsx,B.spt", "b.SPT:C.rsx"};
        QTest::newRow("alone in a folder of another name")
            << QStringList{"X.spt/Y.rsx", "Y.rsx"} << QStringList{"X.spt\\Y.rsx", "Y.rsx"}
            << QStringList{"1=X.spt\\Y.rsx", "2=Y.spt\\Y.rsx"} << QStringList{}
            << QStringList{"X.spt:Y.rsx", "Y.spt:Y.rsx"};
    }
    void oneScenarioPerFileAndFolder()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, values);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, moved);
        const NumberedMessages numbered;
        m_src = m_home->file(QStringLiteral("src"));
        for (const QString &name : layout) {
            const QString path = m_src + QLatin1Char('/') + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // Each scenario file tells which one it is; the others hold bytes of their own.
            QVERIFY(TestSupport::writeFile(
                path, name.endsWith(QLatin1String(".rsx"))
                          ? Fixture::scenarioText(QString::fromLatin1(name.toLatin1().toHex()))
                          : name.toLatin1() + QByteArray("\x00\xff\r\n", 4)));
        }
        QStringList lines{QStringLiteral("[generale]"), QStringLiteral("nome=Casa"),
                          QStringLiteral("[file]")};
        for (int i = 0; i < values.size(); ++i)
            lines << QStringLiteral("file%1=%2").arg(i + 1).arg(values[i]);
        Fixture::writeDescription(m_src + QStringLiteral("/p.prj"), lines);
        const QString rsj = m_home->file(QStringLiteral("p.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        // The open names, on a line of its own before the entries, a folder it could not unpack;
        // the import does not offer it.
        QString expectedErr;
        QString expectedImportErr;
        for (const QString &l : leftOut) {
            if (l.startsWith(QLatin1String("L1713:"))) {
                expectedErr += Labels::GetLabel(1713).arg(l.mid(6)) + QLatin1Char('\r');
                continue;
            }
            const QString line = l.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" - (") +
                                 Labels::message(l.section(QLatin1Char('|'), 1).toInt()) +
                                 QStringLiteral(")\r");
            expectedErr += line;
            expectedImportErr += line;
        }
        // Which file each scenario holds: its description names its path in the source folder.
        auto origin = [](const QString &file) {
            QString err, descri;
            return ScenarioFile::ValidateFile(file, err, descri) ? descri : err;
        };

        // Import: the same choice, in the import's own folder.
        QString err, dest;
        QList<ProjectArchive::ImportRow> rows;
        QVERIFY2(ProjectArchive::ImportFilePrj(rsj, err, dest, rows), qPrintable(err));
        // The listing says of each entry it leaves out that it is not offered.
        QCOMPARE(err, QString(expectedImportErr)
                          .replace(QStringLiteral(")\r"),
                                   QLatin1Char(' ') + Labels::GetLabel(1717) + QStringLiteral(")\r")));
        QStringList imported;
        for (const auto &row : rows)
            imported << QDir(dest).relativeFilePath(row.path).replace(QLatin1Char('/'), QLatin1Char('\\'));
        QStringList expectedPaths;
        for (const QString &l : loaded)
            expectedPaths << l.section(QLatin1Char('='), 1);
        QCOMPARE(imported, expectedPaths);
        WorkFolder::removeTree(dest);

        err.clear();
        QVERIFY2(ProjectArchive::LoadFilePrj(rsj, err), qPrintable(err));
        QCOMPARE(err, expectedErr);
        QStringList got;
        QMap<QString, QString> origins;
        for (const auto &s : *g().collezione->scenari()) {
            got << s->Key + QLatin1Char('=') + s->FilePath;
            const QFileInfo expected(
                QDir(work()).filePath(QString(s->FilePath).replace(QLatin1Char('\\'), '/')));
            QVERIFY(expected.isFile());
            QCOMPARE(QFileInfo(s->FullPath).canonicalFilePath(), expected.canonicalFilePath());
            origins.insert(s->FilePath, origin(s->FullPath));
        }
        QCOMPARE(got, loaded);
        for (const QString &m : moved)
            QCOMPARE(
                TestSupport::folderEntries(work() + QLatin1Char('/') + m.section(QLatin1Char(':'), 0, 0)),
                m.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts));

        // Save and reopen: each folder zipped once, every file of every scenario folder back byte
        // for byte, nothing left out any more.
        QMap<QString, QByteArray> before;
        QSet<QString> folders;
        for (const auto &s : *g().collezione->scenari())
            folders.insert(QFileInfo(s->FullPath).path());
        for (const QString &folder : folders)
            for (const QString &name : TestSupport::folderEntries(folder))
                before.insert(QDir(work()).relativeFilePath(folder + QLatin1Char('/') + name),
                              TestSupport::readFile(folder + QLatin1Char('/') + name));
        QVERIFY2(ProjectArchive::SaveFilePrj(rsj, err), qPrintable(err));
        const auto list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), rsj});
        QStringList entries = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(entries.size(), QSet<QString>(entries.begin(), entries.end()).size());
        entries.removeAll(QStringLiteral("info.xml"));
        QCOMPARE(entries.size(), int(folders.size()) + 1);
        WorkFolder::ClearWorkFolder();
        err.clear();
        QVERIFY2(ProjectArchive::LoadFilePrj(rsj, err), qPrintable(err));
        QCOMPARE(err, QString());
        QStringList again;
        for (const auto &s : *g().collezione->scenari()) {
            again << s->FilePath;
            QCOMPARE(origin(s->FullPath), origins.value(s->FilePath));
        }
        QCOMPARE(again, expectedPaths);
        QMap<QString, QByteArray> after;
        for (const QString &folder : folders) {
            const QString reopened = QDir(work()).filePath(QDir(work()).relativeFilePath(folder));
            for (const QString &name : TestSupport::folderEntries(reopened))
                after.insert(QDir(work()).relativeFilePath(reopened + QLatin1Char('/') + name),
                             TestSupport::readFile(reopened + QLatin1Char('/') + name));
        }
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Files without a dot in a scenario folder are unpacked with the rest and come back in the
    // next archive, through the save command and through DOINFOXML.
    void dotlessFilesSurvive_data()
    {
        QTest::addColumn<bool>("job");
        QTest::newRow("open and save") << false;
        QTest::newRow("DOINFOXML") << true;
    }
    void dotlessFilesSurvive()
    {
        QFETCH(bool, job);
        makeSource();
        QVERIFY(TestSupport::writeFile(m_src + QStringLiteral("/A.spt/notes"),
                                       TestSupport::randomBytes(3000, 5)));
        QVERIFY(TestSupport::writeFile(m_src + QStringLiteral("/A.spt/README"), "read me\r\n"));
        QVERIFY(TestSupport::writeFile(m_src + QStringLiteral("/B.spt/Makefile"), QByteArray()));
        const QString rsj = m_home->file(QStringLiteral("t.rsj"));
        QVERIFY(Fixture::infoZipProject(m_src, rsj, QStringLiteral("VANTOLDQ")));
        QString err;
        if (job) {
            QCOMPARE(HostJobs::doInfoXml(rsj), 0);
        } else {
            QVERIFY(ProjectArchive::LoadFilePrj(rsj, err));
            QVERIFY2(ProjectArchive::SaveFilePrj(rsj, err), qPrintable(err));
        }
        // Read back with Info-ZIP: the outer archive, then each scenario zip.
        const QString out = m_home->file(QStringLiteral("out"));
        QCOMPARE(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"),
                                              QStringLiteral("VANTOLDQ"), rsj, QStringLiteral("-d"), out})
                .exitCode,
            0);
        for (const QString &folder : {QStringLiteral("A.spt"), QStringLiteral("B.spt")}) {
            const QString inner = out + QLatin1Char('/') + folder;
            QCOMPARE(runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), inner + QStringLiteral(".zip"),
                                                       QStringLiteral("-d"), inner})
                         .exitCode,
                     0);
            const QString expected = m_src + QLatin1Char('/') + folder;
            QCOMPARE(TestSupport::folderEntries(inner), TestSupport::folderEntries(expected));
            for (const QString &name : TestSupport::folderEntries(expected))
                QVERIFY2(TestSupport::readFile(inner + QLatin1Char('/') + name) ==
                             TestSupport::readFile(expected + QLatin1Char('/') + name),
                         qPrintable(folder + QLatin1Char('/') + name));
        }
    }

    // DOINFOXML over a list entry written with "/": the scenario stays in the re-saved archive.
    void infoXmlKeepsSlashEntries()
    {
        const QString rsj =
            makeArchive({QStringLiteral("file1=A.spt\\A.rsx"), QStringLiteral("file2=B.spt/B.rsx")});
        QVERIFY(!rsj.isEmpty());
        QCOMPARE(HostJobs::doInfoXml(rsj), 0);
        auto list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), rsj});
        QStringList names = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        QCOMPARE(names, (QStringList{"A.spt.zip", "B.spt.zip", "info.xml", "project.prj"}));
        const auto prj = runTool(QStringLiteral("unzip"),
                                 {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("VANTOLDQ"), rsj,
                                  QStringLiteral("project.prj")});
        QVERIFY2(prj.out.contains("file1=A.spt\\A.rsx\r\nfile2=B.spt\\B.rsx\r\n"), prj.out.constData());
        QVERIFY(QDir(work()).isEmpty());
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
