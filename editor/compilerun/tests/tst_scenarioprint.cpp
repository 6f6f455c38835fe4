// The print file of one scenario.
#include "EditorDb.h"

#include "editor/compilerun/ScenarioPrint.h"
#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"
#include "platform/text/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Short form of EditorDb::label, so expected fields compare against the text stored under an id
// rather than a spelled-out literal.
QString L(int id)
{
    return EditorDb::label(id);
}

// The lines of a print file, each a list of its fields (the quoting undone).
QList<QStringList> fieldsOf(const QString &csv)
{
    // Assumes every line starts and ends with a quote and fields are joined by
    // quote-semicolon-quote; for example "a";"b""c" gives the fields a and b"c.
    QList<QStringList> lines;
    QString text = Ansi::fromUtf16Le(TestSupport::readFile(csv));
    // Without dropping the final CRLF, the split below would yield an empty last line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        QStringList f;
        for (const QString &q : line.split(QStringLiteral("\";\"")))
            f << q;
        // Splitting on the inner separator leaves the opening quote on the first field and the
        // closing quote on the last, so only those two are trimmed.
        f.first().remove(0, 1);
        f.last().chop(1);
        for (QString &x : f)
            x.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        lines << f;
    }
    return lines;
}

// Creates or truncates the file; the tests mostly need it to exist, so one byte is enough by
// default.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}
} // namespace

// Each test gets a fresh EditorDb from init with an Evening.spt folder holding Evening.rsx, calls
// ScenarioPrint::MakeCSVSingleS on that scenario and reads the Evening.csv written beside it.
class TestScenarioPrint : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and released in cleanup, so no rows or files carry over between tests.
    std::unique_ptr<EditorDb> m_db;
    QString m_rsx;
    QString m_csv;

    // The fixture scenario of the golden file: every kind of line once.
    void fillFixture()
    {
        // The quotes in the description exercise the doubling of quotes inside a quoted field.
        auto s = m_db->addScenario(m_rsx, QStringLiteral("Evening \"lights\""));
        *s->Abilita = BusCommand{2, 4, 7, 1, 2};
        const QString t = QStringLiteral("TMP_TRIGGER"), st = QStringLiteral("TMP_TRIGGERSTOP"),
                      c = QStringLiteral("TMP_COND_OK"), a = QStringLiteral("TMP_STEP_ACT");
        // A description with an embedded CRLF, which must stay inside one quoted field.
        m_db->addPlain(t, {{QStringLiteral("DESCRI"), QStringLiteral("Door\r\nbell")},
                           {QStringLiteral("LEVEL_KEY"), 9301},
                           {QStringLiteral("ADD_INT"), 7}});
        m_db->addPlain(t, {{QStringLiteral("ID_OBJ"), 23},
                           {QStringLiteral("DESCRI"), QStringLiteral("At seven")},
                           {QStringLiteral("KEY_OPT"), QStringLiteral("ORAFROM=0700|x|y|DATAFROM=******")}});
        m_db->addPlain(t, {{QStringLiteral("COSA_KEY"), QStringLiteral("777777")}}); // not printed
        // A bare CR in the description, unlike the CRLF above.
        m_db->addPlain(st, {{QStringLiteral("ID_OBJ"), 8},
                            {QStringLiteral("DESCRI"), QStringLiteral("Night\r22:30")},
                            {QStringLiteral("KEY_OPT"), QStringLiteral("22-30-00")},
                            {QStringLiteral("LEVEL_KEY"), 9302}});
        const qint32 c1 = m_db->addPlain(
            c, {{QStringLiteral("ID_OBJ"), 23},
                {QStringLiteral("KEY_OPT"),
                 QStringLiteral("ORAFROM=0800|ORATO=1230|SETT=01|DATAFROM=01032024|DATATO=31032024")}});
        const qint32 c2 = m_db->addPlain(c, {{QStringLiteral("ID_OBJ"), 38},
                                             {QStringLiteral("PARAM_1"), 3},
                                             {QStringLiteral("PARAM_2"), 2},
                                             {QStringLiteral("PARAM_3"), 215},
                                             {QStringLiteral("COSA_KEY"), QStringLiteral("888888")}});
        m_db->addPlain(c, {{QStringLiteral("DESCRI"), QStringLiteral("Tab\there")},
                           {QStringLiteral("DOVE_KEY"), QStringLiteral("999999")}});
        // Joins the first two conditions with operator 1, giving an operator line between them.
        m_db->link(c1, c2, 1);
        m_db->addPlain(a, {{QStringLiteral("ID_OBJ"), 48},
                           {QStringLiteral("PARAM_1"), 1},
                           {QStringLiteral("PARAM_2"), 5},
                           {QStringLiteral("PARAM_3"), 30},
                           {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(
            a, {{QStringLiteral("DESCRI"), QStringLiteral("X\r\nA§B")}, {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(a, {{QStringLiteral("ID_OBJ"), 9},
                           {QStringLiteral("KEY_OPT"), QStringLiteral("0012")},
                           {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(a, {{QStringLiteral("ID_OBJ"), 43},
                           {QStringLiteral("PARAM_1"), 2},
                           {QStringLiteral("PARAM_2"), 30},
                           {QStringLiteral("PARAM_3"), 0},
                           {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(a, {{QStringLiteral("ID_OBJ"), 34},
                           {QStringLiteral("COSA_KEY"), QStringLiteral("236")},
                           {QStringLiteral("PARAM_1"), 200},
                           {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(a, {{QStringLiteral("ID_OBJ"), 45},
                           {QStringLiteral("KEY_OPT"), QStringLiteral("5")},
                           {QStringLiteral("PARAM_1"), 3},
                           {QStringLiteral("PARAM_2"), 9102},
                           {QStringLiteral("REPEAT"), true}});
        m_db->addPlain(QStringLiteral("TMP_COND_KO")); // never printed
    }

private slots:
    void init()
    {
        // The folder is created at the path Evening.spt, and the scenario and print files go
        // inside it.
        m_db = std::make_unique<EditorDb>();
        QDir().mkpath(m_db->file(QStringLiteral("Evening.spt")));
        m_rsx = m_db->file(QStringLiteral("Evening.spt/Evening.rsx"));
        m_csv = m_db->file(QStringLiteral("Evening.spt/Evening.csv"));
        // The scenario file must exist on disk for the print to find it.
        touch(m_rsx);
    }
    void cleanup() { m_db.reset(); }

    void fixtureEqualsTheGoldenFile()
    {
        fillFixture();
        // A stale print file, so the comparison proves it is overwritten rather than appended to.
        touch(m_csv, "old");
        // The whole path is uppercased and then only its tail is lowercased, so no part of the
        // caller's path matches the real case. No .err file exists here, so the error text passed
        // is not expected in the output.
        ScenarioPrint::MakeCSVSingleS(m_rsx.toUpper().replace(QStringLiteral("EVENING.SPT/EVENING.RSX"),
                                                              QStringLiteral("evening.spt/evening.rsx")),
                                      QStringLiteral("ignored"));
        // Written whatever the case of the caller's path, beside the scenario file.
        const QByteArray bytes = TestSupport::readFile(m_csv);
        // The file is UTF-16LE without a byte-order mark.
        QVERIFY(!bytes.startsWith("\xFF\xFE"));
        const auto xxd = TestSupport::runTool(QStringLiteral("xxd"), {QStringLiteral("-p"), m_csv});
        QVERIFY(!xxd.out.startsWith("fffe"));
        // xxd -p wraps its output, so newlines are removed before searching for CR LF encoded as
        // UTF-16LE.
        QVERIFY(QByteArray(xxd.out).replace("\n", "").contains("0d000a00"));
        const auto conv = TestSupport::runTool(QStringLiteral("iconv"),
                                               {QStringLiteral("-f"), QStringLiteral("UTF-16LE"),
                                                QStringLiteral("-t"), QStringLiteral("UTF-8"), m_csv});
        // A zero exit from iconv shows the whole file decodes as UTF-16LE.
        QCOMPARE(conv.exitCode, 0);
        const QString golden =
            QString::fromUtf8(TestSupport::readFile(QStringLiteral(KV_TEST_DATA "/Evening.csv.txt")));
        // With KV_WRITE_GOLDEN set, the golden file is overwritten with the current output, and
        // the comparison below then holds against what was just written.
        if (qEnvironmentVariableIsSet("KV_WRITE_GOLDEN")) {
            QFile g(QStringLiteral(KV_TEST_DATA "/Evening.csv.txt"));
            g.open(QIODevice::WriteOnly);
            g.write(conv.out);
        }
        QCOMPARE(QString::fromUtf8(conv.out), golden);
        // A CSV reader with ";" takes every line back with its fields.
        const QByteArray py =
            "import csv,sys\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-16-le', newline=''), delimiter=';'))\n"
            "print(len(rows), max(len(r) for r in rows), rows[0][2])\n";
        // Python's csv module serves as an independent reader, with ';' as the delimiter and
        // quoting handled by the module.
        const auto r = TestSupport::runTool(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QString::fromLatin1(py), m_csv});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // 19 records, at most 18 fields in one of them, and the third field of the first record is
        // the scenario description with its quotes restored.
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), QStringLiteral("19 18 Evening \"lights\""));
    }

    void identityAndCommandLines()
    {
        auto s = m_db->addScenario(m_rsx, QStringLiteral("D"));
        // The first field of every line is this label followed by _Evening.
        const QString row = L(1613) + QStringLiteral("_Evening");
        // Not compiled: four fields; no actions: repeat and restart "No".
        ScenarioPrint::MakeCSVSingleS(m_rsx, QStringLiteral("E1"));
        QList<QStringList> lines = fieldsOf(m_csv);
        QCOMPARE(lines.size(), 5);
        // The first line holds the row name, the base name, the description and the state label.
        QCOMPARE(lines.at(0), (QStringList{row, QStringLiteral("Evening"), QStringLiteral("D"), L(1614)}));
        QCOMPARE(lines.at(1), (QStringList{row, L(1617), QString(), QString()}));
        QCOMPARE(lines.at(3), (QStringList{row, L(1642), L(1645)}));
        QCOMPARE(lines.at(4), (QStringList{row, L(1643), L(1645)}));
        // The error state adds the error text; the script state reads the files beside it.
        touch(m_db->file(QStringLiteral("Evening.spt/Evening.err")), "E1");
        ScenarioPrint::MakeCSVSingleS(m_rsx, QStringLiteral("E1\r\nline"));
        QVERIFY(Ansi::fromUtf16Le(TestSupport::readFile(m_csv))
                    .startsWith(QStringLiteral("\"%1\";\"Evening\";\"D\";\"%2\";\"E1\r\nline\"\r\n\"")
                                    .arg(row, L(1616))));
        // A script file beside the rsx gives the state labelled 1615, in place of the error state.
        touch(m_db->file(QStringLiteral("Evening.spt/Evening.spt")));
        ScenarioPrint::MakeCSVSingleS(m_rsx, QString());
        QCOMPARE(fieldsOf(m_csv).at(0).at(3), L(1615));
        // A path of no scenario leaves the file as it was.
        const QByteArray before = TestSupport::readFile(m_csv);
        // No scenario in the database has this path, so nothing is written.
        ScenarioPrint::MakeCSVSingleS(m_db->file(QStringLiteral("Other.rsx")), QString());
        QCOMPARE(TestSupport::readFile(m_csv), before);
        Q_UNUSED(s);
    }

    void baseNamesStayInTheScenarioFolder_data()
    {
        // The file name stored in the scenario, and the single CSV expected afterwards, relative
        // to the database folder, or empty if none.
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Evening"
                               << "Evening.spt/Evening.csv";
        // Parent-directory steps are dropped and only the last component is used, so the file
        // still lands in the scenario folder.
        QTest::newRow("climbing") << "../../escape"
                                  << "Evening.spt/escape.csv";
        QTest::newRow("backslashes") << "..\\..\\esc"
                                     << "Evening.spt/esc.csv";
        // A name that is only ".." or empty produces no file at all.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void baseNamesStayInTheScenarioFolder()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, written);
        auto s = m_db->addScenario(m_rsx);
        s->FileName = baseName;
        ScenarioPrint::MakeCSVSingleS(m_rsx, QString());
        // Looks for CSVs both in the database folder and in the scenario folder, so a file written
        // outside the scenario folder would be caught; cleanPath turns ./x.csv into x.csv.
        const QStringList csvs = [this] {
            QStringList all;
            for (const QString &d : {QStringLiteral("."), QStringLiteral("Evening.spt")})
                for (const QString &f : QDir(m_db->file(d)).entryList({QStringLiteral("*.csv")}))
                    all << QDir::cleanPath(d + QLatin1Char('/') + f);
            return all;
        }();
        QCOMPARE(csvs, written.isEmpty() ? QStringList() : QStringList{written});
    }

    void operatorLines()
    {
        m_db->addScenario(m_rsx);
        const QString c = QStringLiteral("TMP_COND_OK");
        // Four conditions a, b, d and e in that order; only a, b and e get links.
        const qint32 a = m_db->addPlain(c), b = m_db->addPlain(c), d = m_db->addPlain(c);
        const qint32 e = m_db->addPlain(c);
        m_db->link(a, b, 1);
        m_db->link(b, d, 2);
        // A link from the last condition to an id that is no condition still sets its operator.
        m_db->link(e, 77, 1); // after the last condition
        ScenarioPrint::MakeCSVSingleS(m_rsx, QString());
        QStringList ops;
        for (const QStringList &l : fieldsOf(m_csv)) {
            // In the condition section, three-field lines are operator lines and longer ones are
            // conditions, recorded as C.
            if (l.size() == 3 && l.at(1) == L(1621))
                ops << l.at(2);
            else if (l.size() > 3 && l.at(1) == L(1621))
                ops << QStringLiteral("C");
        }
        // Each condition is followed by the operator of its link: link 1 after a and e, link 2
        // after b, and 1629 after d, which has no link.
        QCOMPARE(ops, (QStringList{"C", L(1627), "C", L(1628), "C", L(1629), "C", L(1627)}));
    }

    // Elements of equal ORDINE, with WHAT and WHERE keys the catalogue has, lacks, or that
    // are empty, come in the order the right-join form of the section query gives them.
    void equalOrderKeepsItsOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("section");
        QTest::newRow("actions") << QStringLiteral("TMP_STEP_ACT") << 1624;
        QTest::newRow("conditions") << QStringLiteral("TMP_COND_OK") << 1621;
    }
    void equalOrderKeepsItsOrder()
    {
        QFETCH(QString, table);
        QFETCH(int, section);
        m_db->addScenario(m_rsx);
        const QVariant whats[] = {QStringLiteral("9102"), QStringLiteral("888888"), QStringLiteral("9101"),
                                  QVariant(), QStringLiteral("9101")};
        const QVariant wheres[] = {QStringLiteral("9202"), QStringLiteral("9201"), QStringLiteral("999999"),
                                   QStringLiteral("9201"), QVariant(), QStringLiteral("9202"),
                                   QStringLiteral("9201")};
        for (int i = 0; i < 21; ++i) {
            // ORDINE is 1 when i%4 is 3 and otherwise alternates 2, 1: i=0 gives 2, i=1 gives 1,
            // i=2 gives 2, i=3 gives 1. This puts many rows in each ORDINE.
            m_db->addPlain(table, {{QStringLiteral("ORDINE"), i % 4 == 3 ? 1 : 2 - i % 2},
                                   {QStringLiteral("DESCRI"), QStringLiteral("e%1").arg(i)},
                                   {QStringLiteral("COSA_KEY"), whats[i % 5]},
                                   {QStringLiteral("DOVE_KEY"), wheres[i % 7]}});
        }
        // The section query is run directly on the database, and its order among equal ORDINE is
        // what the print must reproduce.
        const RowSet reference = g().cnn->query(
            QStringLiteral("SELECT {T}.DESCRI FROM (ANA_DOVE RIGHT JOIN (ANA_COSA RIGHT JOIN ((ANA_CHI INNER "
                           "JOIN {T} ON ANA_CHI.ID_CHI = {T}.CHI_KEY) INNER JOIN ANA_OGGETTI ON {T}.ID_OBJ = "
                           "ANA_OGGETTI.ID_OBJ) ON ANA_COSA.ID_COSA = {T}.COSA_KEY) ON ANA_DOVE.ID_DOVE = "
                           "{T}.DOVE_KEY) LEFT JOIN ANA_RULE_OPEN_EXT ON {T}.LEVEL_KEY = "
                           "ANA_RULE_OPEN_EXT.ID_OPEN_EXT ORDER BY {T}.ORDINE ASC")
                .replace(QStringLiteral("{T}"), table));
        QStringList expected;
        for (const DbRow &r : reference.rows)
            expected << r.at(0).toString();
        // All 21 elements come back, including those whose WHAT or WHERE key is absent from the
        // catalogue or null.
        QCOMPARE(expected.size(), 21);
        // Not simply the stored order within each ORDINE: the ties do decide something here.
        QStringList stored;
        // Builds the plain insertion order grouped by ORDINE, for comparison with the query order.
        for (int ordine = 1; ordine <= 2; ++ordine) {
            for (int i = 0; i < 21; ++i) {
                if ((i % 4 == 3 ? 1 : 2 - i % 2) == ordine)
                    stored << QStringLiteral("e%1").arg(i);
            }
        }
        // Ensures the ties actually reorder rows, so the test would fail if the print simply kept
        // insertion order.
        QVERIFY(expected != stored);
        ScenarioPrint::MakeCSVSingleS(m_rsx, QString());
        QStringList printed;
        for (const QStringList &l : fieldsOf(m_csv)) {
            // Element lines of the section have more than four fields, and the fifth holds the
            // DESCRI text e0 to e20.
            if (l.size() > 4 && l.at(1) == L(section))
                printed << l.at(4);
        }
        QCOMPARE(printed, expected);
    }
};

// Generates main, which runs every private slot, with init and cleanup around each test function.
QTEST_MAIN(TestScenarioPrint)
#include "tst_scenarioprint.moc"
