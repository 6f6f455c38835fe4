// The scenario file: reading into the working tables, writing them back, and the refusals.
#include "EditorDb.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ScenarioFile.h"
#include "platform/db/DbConnection.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {
// Builds the file's opening lines in Windows-1252, each ending in CR LF, up to the opening project
// tag that kFooter closes. The major version is a string so a row can pass values an int cannot
// hold, such as "4294967298" or "1e10". The defaults give 2.0.45, the version
// headerLinesAreTheFixedOnes expects the editor to write. The description goes in unescaped, so a
// row can put bare markup into it.
QByteArray header(const QString &description = QStringLiteral("scenario"), const QString &major = QStringLiteral("2"),
                  int minor = 0, int revision = 45)
{
    // The arguments are filled in order, %1 to %4, with the description last.
    return Ansi::toCp1252(
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n"
            "<app_MAJOR>%1</app_MAJOR>\r\n<app_Minor>%2</app_Minor>\r\n<app_Revision>%3</app_Revision>\r\n"
            "<descrizione>%4</descrizione>\r\n<project>\r\n")
            .arg(major)
            .arg(minor)
            .arg(revision)
            .arg(description));
}

// Closes the project and root elements that header() leaves open.
const QByteArray kFooter = "</project>\r\n</root>\r\n";

// A block of TMP_STEP_ACT with the given schema column declaration and rows.
QByteArray block(const QByteArray &table, const QByteArray &columns, const QByteArray &rows)
{
    // The table name is glued to "recordset" to form the block tags, for example
    // <recordsetTMP_TRIGGER>. Every line ends in CR LF, so rows can turn the whole file into
    // CR-only or LF-only endings with a single replace.
    return "<recordset" + table +
           ">\r\n<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
           "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
           "xmlns:z='#RowsetSchema'>\r\n<s:Schema id='RowsetSchema'>\r\n<s:ElementType name='row' "
           "content='eltOnly'>\r\n" +
           columns + "</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n" + rows +
           "</rs:data>\r\n</xml>\r\n</recordset" + table + ">\r\n";
}

// ID and ID_OBJ are declared as 4-byte ints and COSA_KEY as text of up to 255 characters. A row
// such as ID='x' therefore breaks the declared type and is refused with "does not fit column ID".
const QByteArray kIdColumns =
    "<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/>"
    "</s:AttributeType>\r\n<s:AttributeType name='ID_OBJ' rs:number='2'>"
    "<s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>\r\n"
    "<s:AttributeType name='COSA_KEY' rs:number='3'><s:datatype dt:type='string' "
    "dt:maxLength='255'/></s:AttributeType>\r\n";

// Truncates, so each data row fully replaces what an earlier row wrote to the same path. A failed
// open records a test failure but only returns from this helper, so the caller carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty string when no box was shown, so callers can compare without indexing an empty
// list.
QString lastBox()
{
    return MsgBox::shown().empty() ? QString() : MsgBox::shown().back().text;
}
} // namespace

// Every test gets a fresh EditorDb from init(). ScenarioDocument is a single shared instance, so
// its description, file and hooks carry over from one test to the next unless a load, NewFile or
// cleanup() resets them.
class TestRsxFile : public QObject
{
    Q_OBJECT

private:
    // Owned here and dropped in cleanup(). failureDetailInTheChosenLanguage replaces it to get a
    // database with another language code.
    std::unique_ptr<EditorDb> m_db;
    // Every call returns the same document, so state set by one test is seen by the next.
    ScenarioDocument &doc() { return ScenarioDocument::instance(); }

    // Saves the tables with the description to the file and returns its bytes.
    QByteArray save(const QString &path, const QString &description)
    {
        // The description is set on the document, not in the tables, and is written into the
        // descrizione line.
        doc().setDescription(description);
        // The lambda holds its own copy of the path, so the hook stays usable after save()
        // returns, until cleanup() clears it.
        doc().askSaveFileName = [path] { return path; };
        // With true, the file name comes from askSaveFileName.
        // failedSaveKeepsModifiedFlagPathAndOldFile shows that false writes to the current
        // scenario file instead.
        doc().SaveAs(true);
        return TestSupport::readFile(path);
    }

private slots:
    // Each test starts from its own fresh data folder and empty working tables.
    void init() { m_db = std::make_unique<EditorDb>(); }
    void cleanup()
    {
        // The hook is cleared before the database is dropped, so a later SaveAs cannot reach a
        // path from this test's folder.
        doc().askSaveFileName = nullptr;
        m_db.reset();
    }

    // Descriptions and cell texts that test escaping: markup and entities, CR, LF and tab,
    // characters outside Latin-1 (including an emoji and \x85), empty against null, 300
    // characters, and text that equals the closing lines the reader looks for.
    void roundTripKeepsContentAndBytes_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariant>("text");
        QTest::newRow("plain") << QStringLiteral("luce") << QVariant(QStringLiteral("Lamp"));
        QTest::newRow("markup") << QStringLiteral("a & b <c> \"d\" 'e' &amp; &#65;")
                                << QVariant(QStringLiteral("<x y='1'>&amp;</x>"));
        QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\rthree\tfour")
                                     << QVariant(QStringLiteral("first\rsecond\r\nthird\n"));
        QTest::newRow("beyond Latin-1") << QStringLiteral("caffè € 中 \U0001F600 \x85")
                                        << QVariant(QStringLiteral("€uro 中文 \U0001F600 ÿ"));
        // An empty but non-null string. The next row uses an invalid QVariant, which must come
        // back null and not as "".
        QTest::newRow("empty text") << QString() << QVariant(QString(""));
        QTest::newRow("null text") << QStringLiteral("x") << QVariant();
        QTest::newRow("long text") << QString(300, QLatin1Char('d'))
                                   << QVariant(QString(300, QLatin1Char('t')));
        // Both values must be escaped, or a line-based reader would end the description or the
        // block early.
        QTest::newRow("closing tags") << QStringLiteral("</descrizione></recordsetTMP_TRIGGER>")
                                      << QVariant(QStringLiteral("</recordsetTMP_TRIGGER>"));
    }
    // The first save may normalise the data, since the description comes back lower-cased. After
    // one load the format is stable: the third save must match the second byte for byte, and the
    // table dump after each load must be the same.
    void roundTripKeepsContentAndBytes()
    {
        QFETCH(QString, description);
        QFETCH(QVariant, text);
        const QString path = m_db->file(QStringLiteral("scen.rsx"));
        m_db->addScenario(path);
        // The first TMP_TRIGGER row sets only DESCRI. The second leaves DESCRI as an empty string
        // and sets KEY_OPT and CUSTOM.
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"), {{QStringLiteral("DESCRI"), text}});
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"), {{QStringLiteral("DESCRI"), QString()},
                                                       {QStringLiteral("KEY_OPT"), text},
                                                       {QStringLiteral("CUSTOM"), true}});
        m_db->addPlain(QStringLiteral("TMP_COND_OK"),
                       {{QStringLiteral("KEY_OPT"),
                         QStringLiteral("ORAFROM=0700|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1|")}});
        m_db->addPlain(QStringLiteral("TMP_COND_OK"), {{QStringLiteral("PARAM_1"), QVariant()}});
        // Adds one row to a link table. Together with the eight addPlain rows this gives the ten
        // INSERTs checked below.
        m_db->link(1, 2, 2);
        m_db->addPlain(QStringLiteral("TMP_STEP_ACT"),
                       {{QStringLiteral("REPEAT"), true}, {QStringLiteral("RESTART"), false}});
        // A value close to the lower end of a 32-bit int, to check that large negative numbers
        // survive the round trip.
        m_db->addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"), {{QStringLiteral("PARAM_5"), -2147483647}});
        m_db->addPlain(QStringLiteral("TMP_COND_KO"), {});
        m_db->addPlain(QStringLiteral("TMP_TRIGGERSTOP"), {{QStringLiteral("LEVEL_KEY"), QVariant()}});
        // Eight tables end up holding rows: TMP_TRIGGER, TMP_COND_OK, the first link table,
        // TMP_STEP_ACT, TMP_STEP_ACT_ELSE, TMP_COND_KO, TMP_TRIGGERSTOP and TMP_OPE_KO. That is
        // where the Python count of 8 comes from.
        m_db->link(1, 1, 1, QStringLiteral("TMP_OPE_KO"));

        const QByteArray first = save(path, description);
        // A successful save shows no box and clears the modified flag.
        QVERIFY(!MsgBox::shown().size());
        QVERIFY(!g().scenarioModified);
        QVERIFY(doc().LoadPrj(path));
        const QByteArray dump1 = m_db->dumpTables();
        // Ten rows: eight plain rows plus two link rows.
        QCOMPARE(dump1.count("INSERT INTO"), 10);
        // The load returns the escaped and then unescaped description, lower-cased. For example,
        // "luce" stays "luce", and "caffè €" comes back in lower case.
        QCOMPARE(doc().description(),
                 ScenarioFile::unescapeDescription(ScenarioFile::escapeDescription(description)).toLower());
        const QByteArray second = save(path, doc().description());
        QVERIFY(doc().LoadPrj(path));
        const QByteArray third = save(path, doc().description());
        QCOMPARE(third, second);
        // Loading the third save must give the same tables as loading the first, so nothing drifts
        // across the cycles.
        QCOMPARE(m_db->dumpTables(), dump1);
        QVERIFY(MsgBox::shown().empty());
        // Content: the rows as they were written.
        const RowSet trig = g().cnn->readTable(QStringLiteral("TMP_TRIGGER"));
        // A string written out comes back as a string, and a null value comes back null, not as
        // "".
        QCOMPARE(trig.value(0, QStringLiteral("DESCRI")),
                 text.isValid() ? QVariant(text.toString()) : QVariant());
        QCOMPARE(trig.value(1, QStringLiteral("KEY_OPT")),
                 text.isValid() ? QVariant(text.toString()) : QVariant());
        QCOMPARE(trig.value(1, QStringLiteral("CUSTOM")), QVariant(true));
        // Row 0 never set CUSTOM, yet it reads back as false, not as null.
        QCOMPARE(trig.value(0, QStringLiteral("CUSTOM")), QVariant(false));

        // Outside readers: the file is XML, every block readable, every line ends in CR LF.
        QCOMPARE(TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}).exitCode,
                 0);
        // The file tool reports CRLF line terminators for text whose lines end in CR LF.
        const auto file = TestSupport::runTool(QStringLiteral("file"), {path});
        QVERIFY2(file.out.contains("CRLF"), file.out.constData());
        // No line has a doubled CR, and every LF belongs to a CR LF. Any CR or LF inside a value
        // must therefore be escaped, not written raw.
        QVERIFY(!second.contains("\r\r") && second.count('\n') == second.count("\r\n"));
        // ElementTree maps the z prefix to the {#RowsetSchema} namespace, so rows show up as
        // {#RowsetSchema}row. The script requires at least one row in every block and prints the
        // block count, the row count and the description.
        const QByteArray py = "import sys, xml.etree.ElementTree as ET\n"
                              "root = ET.parse(sys.argv[1]).getroot()\n"
                              "assert root.find('key').text == 'RillaScript'\n"
                              "n = 0\n"
                              "for b in root.find('project'):\n"
                              "    rows = [e for e in b.iter() if e.tag.endswith('}row') and "
                              "e.tag.startswith('{#RowsetSchema')]\n"
                              "    assert rows, b.tag\n"
                              "    n += len(rows)\n"
                              "print(len(root.find('project')), n, root.find('descrizione').text or '')\n";
        // Arguments after -c reach the script as sys.argv[1:], so the file path is sys.argv[1].
        const auto r = TestSupport::runTool(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QString::fromLatin1(py), path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Eight blocks, one for each table that holds rows, and ten rows in all, the same ten
        // counted as INSERTs.
        QVERIFY2(r.out.startsWith("8 10 "), r.out.constData());
    }

    void headerLinesAreTheFixedOnes()
    {
        const QString path = m_db->file(QStringLiteral("h.rsx"));
        // A scenario with no rows in any table, so the project element stays empty and only the
        // header lines are compared.
        auto s = m_db->addScenario(path);
        *s->Abilita = BusCommand{1, 4, 7, 2, 3};
        *s->Disabilita = BusCommand{0, 3, 9, 5, 6};
        // The braces fill the fields as INTERFACCIA, LIVELLO, PULSANTE, CONF_PL, CONF_A, while the
        // file writes the tags in alphabetical order. So {1, 4, 7, 2, 3} appears as CONF_A 3,
        // CONF_PL 2, INTERFACCIA 1, LIVELLO 4, PULSANTE 7.
        const QByteArray bytes = save(path, QStringLiteral("Desc"));
        // Splitting on LF leaves each line with its CR, plus an empty last element after the final
        // line break.
        const QList<QByteArray> lines = bytes.split('\n');
        // The ABILITA and DISABILITA groups sit between the description and the project element.
        const QByteArrayList expected = {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r",
                                         "<root>\r",
                                         "<key>RillaScript</key>\r",
                                         "<app_MAJOR>2</app_MAJOR>\r",
                                         "<app_Minor>0</app_Minor>\r",
                                         "<app_Revision>45</app_Revision>\r",
                                         "<descrizione>Desc</descrizione>\r",
                                         "<ABILITA>\r",
                                         "<CONF_A>3</CONF_A>\r",
                                         "<CONF_PL>2</CONF_PL>\r",
                                         "<INTERFACCIA>1</INTERFACCIA>\r",
                                         "<LIVELLO>4</LIVELLO>\r",
                                         "<PULSANTE>7</PULSANTE>\r",
                                         "</ABILITA>\r",
                                         "<DISABILITA>\r",
                                         "<CONF_A>6</CONF_A>\r",
                                         "<CONF_PL>5</CONF_PL>\r",
                                         "<INTERFACCIA>0</INTERFACCIA>\r",
                                         "<LIVELLO>3</LIVELLO>\r",
                                         "<PULSANTE>9</PULSANTE>\r",
                                         "</DISABILITA>\r",
                                         "<project>\r",
                                         "</project>\r",
                                         "</root>\r",
                                         ""};
        QCOMPARE(lines, expected);
        // The compiler's reader takes the commands back.
        std::shared_ptr<Scenario> back;
        QString err;
        // The compiler's reader must map the alphabetical tags back to the same fields: Conf_A 3
        // from ABILITA and Pulsante 9 from DISABILITA.
        QVERIFY(ScenarioFile::ValidateFileRSX(path, err, back));
        QCOMPARE(back->Abilita->Conf_A, 3);
        QCOMPARE(back->Disabilita->Pulsante, 9);
    }

    // The rows are added as STEP_ACT_ELSE, TRIGGER, COND_OK, but they must come out as COND_OK,
    // TRIGGER, STEP_ACT_ELSE. The writer's order decides, not the insertion order. Tables without
    // rows get no block.
    void blocksInTheFixedOrder()
    {
        const QString path = m_db->file(QStringLiteral("o.rsx"));
        m_db->addScenario(path);
        m_db->addPlain(QStringLiteral("TMP_STEP_ACT_ELSE"));
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"));
        m_db->addPlain(QStringLiteral("TMP_COND_OK"));
        const QByteArray bytes = save(path, QString());
        // Each search includes the CR LF, so it matches the whole start line only. a > 0 means the
        // block comes after the header.
        const qsizetype a = bytes.indexOf("<recordsetTMP_COND_OK>\r\n");
        const qsizetype b = bytes.indexOf("<recordsetTMP_TRIGGER>\r\n");
        const qsizetype c = bytes.indexOf("<recordsetTMP_STEP_ACT_ELSE>\r\n");
        QVERIFY(a > 0 && a < b && b < c);
        // "TMP_STEP_ACT>" cannot match "<recordsetTMP_STEP_ACT_ELSE>", so this proves that the
        // empty TMP_STEP_ACT table wrote no block.
        QVERIFY(!bytes.contains("TMP_STEP_ACT>") && !bytes.contains("TMP_OPE_OK"));
    }

    // Up to 2.0.x a file is accepted whatever its revision, as 2.0.99 shows, while 2.1 and 3.0 are
    // refused. In an accepted file, a row whose COSA_KEY is 3, 5 or 11 gets ID_OBJ 42, and 2 or 12
    // keep the 1 that was written.
    void versionAndFixUp_data()
    {
        QTest::addColumn<QString>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("cosa");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("object");
        QTest::newRow("3.0 refused") << "3" << 0 << 0 << "5" << false << 0;
        QTest::newRow("2.1 refused") << "2" << 1 << 0 << "5" << false << 0;
        QTest::newRow("2.0.99 accepted") << "2" << 0 << 99 << "5" << true << 42;
        QTest::newRow("1.9 accepted") << "1" << 9 << 0 << "5" << true << 42;
        QTest::newRow("WHAT 3 becomes 42") << "2" << 0 << 45 << "3" << true << 42;
        QTest::newRow("WHAT 11 becomes 42") << "2" << 0 << 45 << "11" << true << 42;
        QTest::newRow("WHAT 2 stays") << "2" << 0 << 45 << "2" << true << 1;
        QTest::newRow("WHAT 12 stays") << "2" << 0 << 45 << "12" << true << 1;
        // A major beyond 32 bits is a far newer editor's, not version 0.
        QTest::newRow("4294967298 refused") << "4294967298" << 0 << 0 << "5" << false << 0;
        // The refusal text shows 10000000000. The major is read as a number in exponent form,
        // which lands beyond 32 bits and is refused.
        QTest::newRow("1e10 refused") << "1e10" << 0 << 0 << "5" << false << 0;
    }
    void versionAndFixUp()
    {
        QFETCH(QString, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, cosa);
        QFETCH(bool, accepted);
        QFETCH(int, object);
        const QString path = m_db->file(QStringLiteral("v.rsx"));
        // One TMP_STEP_ACT row, ID 4 and ID_OBJ 1, with the row's COSA_KEY.
        write(path, header(QStringLiteral("D"), major, minor, revision) +
                        block("TMP_STEP_ACT", kIdColumns,
                              "<z:row ID='4' ID_OBJ='1' COSA_KEY='" + cosa.toLatin1() + "'/>\r\n") +
                        kFooter);
        QCOMPARE(doc().LoadPrj(path), accepted);
        if (!accepted) {
            // The box reads: message 9, CR, message 7, the file's version in parentheses, message
            // 8, and the editor's own 2.0.45.
            QCOMPARE(lastBox(), Labels::message(9) + QLatin1Char('\r') + Labels::message(7) +
                                    QStringLiteral(" (%1.%2.%3) ")
                                        .arg(major == QLatin1String("1e10") ? QStringLiteral("10000000000") : major)
                                        .arg(minor)
                                        .arg(revision) +
                                    Labels::message(8) + QStringLiteral(" (2.0.45)"));
            QCOMPARE(doc().scenarioFile(), QString());
            // A refused load clears the current file and leaves the scenario marked modified.
            QVERIFY(g().scenarioModified);
            return;
        }
        QVERIFY(!g().scenarioModified);
        QCOMPARE(doc().scenarioFile(), path);
        // The file's description "D" comes back lower-cased.
        QCOMPARE(doc().description(), QStringLiteral("d"));
        // ID_OBJ is 42 where the load rewrote it and 1 where it kept the file's value.
        QCOMPARE(g().cnn->query(QStringLiteral("SELECT ID_OBJ FROM TMP_STEP_ACT WHERE ID=4"))
                     .value(0, QStringLiteral("ID_OBJ"))
                     .toInt(),
                 object);
    }

    // Each row gives the file bytes and a piece of text the single box must contain. A leading '#'
    // followed by a number stands for that label message.
    void hostileFilesAreRefusedWithAClearText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // DESCRI is declared with a maximum length of 4, so the five-character '12345' is over the
        // limit.
        const QByteArray shortCol =
            "<s:AttributeType name='DESCRI' rs:number='1'><s:datatype dt:type='string' "
            "dt:maxLength='4'/></s:AttributeType>\r\n";
        QTest::newRow("value longer than declared")
            << header() + block("TMP_TRIGGER", shortCol, "<z:row DESCRI='12345'/>\r\n") + kFooter
            << "declares at most 4";
        QByteArray many;
        // The loop runs from 0 up to the limit inclusive, which gives one row more than
        // kMaxRowsPerTable.
        for (int i = 0; i <= ScenarioDocument::kMaxRowsPerTable; ++i)
            many += "<z:row ID='" + QByteArray::number(i) + "'/>\r\n";
        QTest::newRow("too many rows")
            << header() + block("TMP_TRIGGER", kIdColumns, many) + kFooter << "more than 10000 rows";
        QByteArray blocks = header();
        // One empty block more than kMaxBlocks. Blocks count even when they hold no rows.
        for (int i = 0; i <= ScenarioFile::kMaxBlocks; ++i)
            blocks += block("TMP_OPE_OK", kIdColumns, QByteArray());
        QTest::newRow("too many blocks") << blocks + kFooter << "more than 64 recordset blocks";
        QByteArray deep;
        // A hundred thousand unclosed foreign elements. The refusal names the first <a>, so the
        // reader stops there and never follows the nesting down.
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        QTest::newRow("deep foreign nesting") << header() + "<recordsetTMP_TRIGGER>\r\n<xml>" + deep +
                                                     "\r\n</recordsetTMP_TRIGGER>\r\n" + kFooter
                                              << "unexpected element <a>";
        // A datatype nested inside a datatype goes one level deeper than the schema part of a
        // block allows.
        QTest::newRow("nested deeper than a recordset")
            << header() +
                   block("TMP_TRIGGER",
                         "<s:AttributeType name='ID'><s:datatype dt:type='int'><s:datatype/>"
                         "</s:datatype></s:AttributeType>\r\n",
                         QByteArray()) +
                   kFooter
            << "nested deeper";
        // A block that starts but has no end line fails with message 10.
        QTest::newRow("no block end") << header() + "<recordsetTMP_TRIGGER>\r\n<xml/>\r\n" + kFooter << "#10";
        // The same case with CR-only line endings, so the search for the block end must not depend
        // on LF.
        QTest::newRow("no block end, lines ending in CR alone")
            << QByteArray(header() + "<recordsetTMP_TRIGGER>\r\n<xml/>\r\n" + kFooter).replace("\r\n", "\r")
            << "#10";
        // The version is judged at its revision line: a block before it is read as newer.
        QTest::newRow("version lines after a block")
            << QByteArray(header()).replace("<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n"
                                            "<app_Revision>45</app_Revision>\r\n",
                                            "") +
                   block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n") +
                   "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n<app_Revision>45</app_Revision>\r\n" +
                   kFooter
            << "(0.0.0)";
        // Only the end line itself ends a block: not one with a letter that merely lower-cases
        // to something like it ("\xCC" is I with a grave accent), nor one with a blank behind.
        QTest::newRow("look-alike block ends")
            << header() + "<recordsetTMP_TRIGGER>\r\n<xml/>\r\n</recordsetTMP_TR\xCCGGER>\r\n"
                          "</recordsetTMP_TRIGGER> \r\n" + kFooter
            << "#10";
        // A document type declaration with an internal entity inside a block is refused outright.
        QTest::newRow("doctype") << header() +
                                        "<recordsetTMP_TRIGGER>\r\n<!DOCTYPE x [<!ENTITY a "
                                        "'b'>]><xml/>\r\n</recordsetTMP_TRIGGER>\r\n" +
                                        kFooter
                                 << "document type";
        QTest::newRow("value of the wrong type")
            << header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='x'/>\r\n") + kFooter
            << "does not fit column ID";
        const QByteArray textId = "<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='string' "
                                  "dt:maxLength='255'/></s:AttributeType>\r\n";
        // The ID must be a whole number even when the schema declares it as text. The message
        // names the table and the row, counted from 1.
        QTest::newRow("text ID") << header() + block("TMP_TRIGGER", textId, "<z:row ID='x1'/>\r\n") + kFooter
                                 << "TMP_TRIGGER, row 1: ID is not a whole number";
        // 4294967296 is 2^32, one more than a 32-bit unsigned value can hold.
        QTest::newRow("ID beyond 32 bits")
            << header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='4294967296'/>\r\n") + kFooter
            << "ID is not a whole number";
        // A row with no ID attribute gets the same text as one whose ID is not a number.
        QTest::newRow("row without ID")
            << header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID_OBJ='1'/>\r\n") + kFooter
            << "ID is not a whole number";
        // A TMP_OPE_OK row needs ID2 as well. This one has only ID_OPE and ID1.
        QTest::newRow("link without ID2")
            << header() +
                   block("TMP_OPE_OK",
                         "<s:AttributeType name='ID_OPE'><s:datatype dt:type='int'/>"
                         "</s:AttributeType><s:AttributeType name='ID1'><s:datatype dt:type='int'/>"
                         "</s:AttributeType>\r\n",
                         "<z:row ID_OPE='1' ID1='2'/>\r\n") +
                   kFooter
            << "TMP_OPE_OK, row 1: ID2 is not a whole number";
        // An attribute on a row that the block's schema does not declare.
        QTest::newRow("column not declared")
            << header() + block("TMP_TRIGGER", kIdColumns, "<z:row NOPE='1'/>\r\n") + kFooter
            << "does not declare";
    }
    void hostileFilesAreRefusedWithAClearText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // For example, "#10" becomes the text of message 10.
        if (expected.startsWith(QLatin1Char('#')))
            expected = Labels::message(expected.mid(1).toInt());
        const QString path = m_db->file(QStringLiteral("bad.rsx"));
        write(path, bytes);
        // Exactly one box is expected: message 9, a CR, and then the detail.
        QVERIFY(!doc().LoadPrj(path));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY2(lastBox().startsWith(Labels::message(9) + QLatin1Char('\r')), qPrintable(lastBox()));
        QVERIFY2(lastBox().contains(expected), qPrintable(lastBox()));
        // A refused file never becomes the current scenario file.
        QCOMPARE(doc().scenarioFile(), QString());
        // No half block: a refused block adds no row.
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), 0);
    }

    // A block that fails ends the reading; what the blocks before it added stays in the
    // tables, committed, and the failing block adds nothing.
    void failedBlockKeepsTheBlocksBefore()
    {
        const QString path = m_db->file(QStringLiteral("half.rsx"));
        // The second block fails at its second row, ID 'x', after its row with ID 5 has been read.
        // The third block is never reached.
        write(path, header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n<z:row ID='4'/>\r\n") +
                        block("TMP_STEP_ACT", kIdColumns, "<z:row ID='5'/>\r\n<z:row ID='x'/>\r\n") +
                        block("TMP_TRIGGERSTOP", kIdColumns, "<z:row ID='6'/>\r\n") + kFooter);
        // This row is not in the file. A count of 0 afterwards shows that the load empties the
        // tables before it reads any block.
        m_db->addPlain(QStringLiteral("TMP_TRIGGERSTOP")); // emptied by the load
        QVERIFY(!doc().LoadPrj(path));
        QVERIFY2(lastBox().contains(QStringLiteral("does not fit column ID")), qPrintable(lastBox()));
        // A separate read-only connection sees only committed data. So the two TMP_TRIGGER rows
        // were committed, and row 5 of the failing block was taken back.
        DbConnection other;
        other.open(g().cnn->path(), DbConnection::Mode::ReadOnly);
        auto count = [&other](const char *table) {
            return other.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                .rows.at(0)
                .at(0)
                .toInt();
        };
        QCOMPARE(count("TMP_TRIGGER"), 2);
        QCOMPARE(count("TMP_STEP_ACT"), 0);
        QCOMPARE(count("TMP_TRIGGERSTOP"), 0);
        // The connection takes new work as usual: nothing of the load is left open.
        write(path, header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='7'/>\r\n") + kFooter);
        QVERIFY(doc().LoadPrj(path));
        QCOMPARE(count("TMP_TRIGGER"), 1);
    }

    void missingFileIsReported()
    {
        QVERIFY(!doc().LoadPrj(m_db->file(QStringLiteral("none.rsx"))));
        // The box for a missing file names the file.
        QVERIFY(lastBox().contains(QStringLiteral("none.rsx")));
    }

    // The detail of a failed read is in the chosen language, as the box around it.
    void failureDetailInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("detail");
        // The detail texts for each language code. In the missing-file texts, %1 is replaced by
        // the full path.
        QTest::newRow("FIA missing") << "FIA" << false << "Het bestand \"%1\" bestaat niet.";
        QTest::newRow("FRA missing") << "FRA" << false << "Le fichier \"%1\" n'existe pas.";
        QTest::newRow("FIA too many blocks") << "FIA" << true << "Het bestand bevat meer dan 64 recordsetblokken.";
        QTest::newRow("POR too many blocks") << "POR" << true << "O ficheiro contém mais de 64 blocos recordset.";
    }
    void failureDetailInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, present);
        QFETCH(QString, detail);
        // The old database is dropped before the new one is built with the row's language code.
        m_db.reset();
        m_db = std::make_unique<EditorDb>(language);
        const QString path = m_db->file(QStringLiteral("gone.rsx"));
        // Only the too-many-blocks rows write a file: one empty block more than kMaxBlocks.
        // Otherwise the path stays missing.
        if (present) {
            QByteArray blocks = header();
            for (int i = 0; i <= ScenarioFile::kMaxBlocks; ++i)
                blocks += block("TMP_OPE_OK", kIdColumns, QByteArray());
            write(path, blocks + kFooter);
        }
        QVERIFY(!doc().LoadPrj(path));
        // The whole box must match, not just part of it: message 9, a CR, and the detail in the
        // chosen language.
        QCOMPARE(lastBox(), Labels::message(9) + QLatin1Char('\r') + (present ? detail : detail.arg(path)));
    }

    // Each row gives the description and the number of TMP_TRIGGER rows the load must produce, and
    // whether ImportFile takes the file.
    void oddButReadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("imported"); // by the file import, whose XML check reads it too
        // Two blocks of the same table add up, so IDs 3 and 4 give 2 rows.
        QTest::newRow("CR only") << QByteArray(header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n") +
                                               block("TMP_TRIGGER", kIdColumns, "<z:row ID='4'/>\r\n") + kFooter)
                                        .replace("\r\n", "\r")
                                 << "scenario" << 2 << true;
        QTest::newRow("CR LF, LF and CR mixed")
            << QByteArray(header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n<z:row ID='4'/>\r\n") +
                          kFooter)
                   .replace("<root>\r\n", "<root>\r")
                   .replace("<z:row ID='3'/>\r\n", "<z:row ID='3'/>\n")
                   .replace("</xml>\r\n", "</xml>\r")
            << "scenario" << 2 << true;
        // The bare & and < are read as written and lower-cased, but the file is not well-formed
        // XML, so the import refuses it.
        QTest::newRow("bare ampersand and angle")
            << header(QStringLiteral("A & B <c")) + kFooter << "a & b <c" << 0 << false;
        QTest::newRow("comment before the key")
            << "<!-- x -->\r\n" + header(QStringLiteral("X,Y")) + kFooter << "x,y" << 0 << false;
        // A description whose closing tag sits on the next line reads as empty.
        QTest::newRow("closing tag on the next line")
            << QByteArray(header().replace("<descrizione>scenario</descrizione>",
                                           "<descrizione>abc\r\n</descrizione>")) +
                   kFooter
            << "" << 0 << true;
        // Without the key line the file opens as an empty scenario with no description.
        QTest::newRow("no key: empty scenario")
            << QByteArray("<root>\r\n<descrizione>x</descrizione>\r\n</root>\r\n") << "" << 0 << false;
        // mid(24) drops exactly "<recordsetTMP_TRIGGER>" and its CR LF (22 + 2 bytes), which are
        // replaced by the tab-indented start line before it.
        QTest::newRow("indented with tabs")
            << QByteArray(header()).replace("\r\n<", "\r\n\t <") + "\t<recordsetTMP_TRIGGER>\r\n" +
                   block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n").mid(24) + kFooter
            << "scenario" << 1 << true;
        QTest::newRow("LF only") << QByteArray(header() +
                                               block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n") +
                                               kFooter)
                                        .replace("\r\n", "\n")
                                 << "scenario" << 1 << true;
        QTest::newRow("two blocks of one table")
            << header() + block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n") +
                   block("TMP_TRIGGER", kIdColumns, "<z:row ID='4'/>\r\n") + kFooter
            << "scenario" << 2 << true;
        // An empty byte array means the file is made by WriteNewScript instead.
        QTest::newRow("new empty scenario file") << QByteArray() << "" << 0 << true;
        // Block start and end lines in other letter cases still load the row, but the import
        // refuses the file.
        QTest::newRow("block lines in other letter case")
            << header() +
                   block("TMP_TRIGGER", kIdColumns, "<z:row ID='3'/>\r\n")
                       .replace("<recordsetTMP_TRIGGER>", "<RECORDSETtmp_trigger>")
                       .replace("</recordsetTMP_TRIGGER>", "</RecordSetTmp_Trigger>") +
                   kFooter
            << "scenario" << 1 << false;
    }
    void oddButReadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        QFETCH(int, rows);
        QFETCH(bool, imported);
        const QString path = m_db->file(QStringLiteral("odd.rsx"));
        if (bytes.isEmpty()) {
            QString err;
            QVERIFY(ScenarioFile::WriteNewScript(path, err));
        } else {
            write(path, bytes);
        }
        // The load must remove this row, as TMP_STEP_ACT has no block in any of these files.
        m_db->addPlain(QStringLiteral("TMP_STEP_ACT")); // emptied by the load
        QVERIFY2(doc().LoadPrj(path), qPrintable(lastBox()));
        QCOMPARE(doc().description(), description);
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), rows);
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_STEP_ACT")), 0);
        // The caption is message 96 followed by the file's base name, "odd".
        QCOMPARE(doc().caption(), Labels::message(96) + QStringLiteral(" odd"));
        // The file import takes what this window reads whole and its XML check reads too; a file
        // without a key line, which opens here as an empty scenario, it refuses.
        EditorFileDialog::setHandler([path](QWidget *, const EditorFileDialog::Request &) { return path; });
        QString importErr, chosen;
        // ImportFile gives -1 when it takes the file and 0 when it refuses it.
        QCOMPARE(ScenarioFile::ImportFile(nullptr, importErr, chosen), imported ? -1 : 0);
        EditorFileDialog::setHandler(nullptr);
        // The header check of the project window reads the same description.
        QString err, descri;
        // The header check is skipped for empty descriptions and for those containing a comma.
        if (description.isEmpty() || description.contains(QLatin1Char(',')))
            return;
        QVERIFY(ScenarioFile::ValidateFile(path, err, descri));
        QCOMPARE(descri, description);
    }

    // "a&b" is written as "a&amp;b". Three load and save cycles must keep it escaped once only,
    // and the header check returns it unescaped.
    void escapedDescriptionIsNeverDoubled()
    {
        const QString path = m_db->file(QStringLiteral("e.rsx"));
        m_db->addScenario(path);
        QByteArray bytes = save(path, QStringLiteral("a&b"));
        QVERIFY(bytes.contains("<descrizione>a&amp;b</descrizione>"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(doc().LoadPrj(path));
            QCOMPARE(doc().description(), QStringLiteral("a&b"));
            bytes = save(path, doc().description());
        }
        QVERIFY(bytes.contains("<descrizione>a&amp;b</descrizione>"));
        QString err, descri;
        QVERIFY(ScenarioFile::ValidateFile(path, err, descri));
        QCOMPARE(descri, QStringLiteral("a&b"));
    }

    void failedSaveKeepsModifiedFlagPathAndOldFile()
    {
        const QString good = m_db->file(QStringLiteral("good.rsx"));
        m_db->addScenario(good);
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"));
        save(good, QStringLiteral("g"));
        QCOMPARE(doc().scenarioFile(), good);
        const QByteArray before = TestSupport::readFile(good);

        // A path outside the project: message 14, nothing written, flag and path kept.
        const QString other = m_db->file(QStringLiteral("other.rsx"));
        // Pre-filled, so the check below can show the refused save left it untouched.
        write(other, "keep me");
        // Marked modified by hand, so the test can see that a failed save keeps the flag.
        g().scenarioModified = true;
        doc().askSaveFileName = [other] { return other; };
        // A path outside the project is refused with message 14 in a critical box.
        doc().SaveAs(true);
        QCOMPARE(lastBox(), Labels::message(14) + QLatin1Char('\r'));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
        QVERIFY(g().scenarioModified);
        // The save counts as attempted even though it was refused.
        QVERIFY(doc().saveAttempted());
        QCOMPARE(doc().scenarioFile(), good);
        QCOMPARE(TestSupport::readFile(other), QByteArray("keep me"));

        // A value XML cannot carry stops the save before the file is touched.
        m_db->addPlain(QStringLiteral("TMP_TRIGGER"), {{QStringLiteral("DESCRI"), QStringLiteral("bell\a")}});
        doc().SaveAs(false);
        QVERIFY(lastBox().contains(QStringLiteral("TMP_TRIGGER")));
        QVERIFY(g().scenarioModified);
        QCOMPARE(TestSupport::readFile(good), before);

        // Cancelling the dialog writes nothing.
        MsgBox::clearShown();
        // An empty name from the dialog means it was cancelled: nothing is written and no box is
        // shown.
        doc().askSaveFileName = [] { return QString(); };
        doc().SaveAs(true);
        QVERIFY(MsgBox::shown().empty());
    }

    void newFileEmptiesEverything()
    {
        // Every table in the block order gets one row: link tables through link(), the others
        // through addPlain().
        for (const QString &t : WorkingTables::blockOrder()) {
            if (WorkingTables::isLinkTable(t))
                m_db->link(1, 2, 1, t);
            else
                m_db->addPlain(t);
        }
        int redraws = 0;
        // The counter is captured by reference, so the hook is cleared below while redraws is
        // still alive.
        doc().presetApp = [&redraws] { ++redraws; };
        doc().setDescription(QStringLiteral("x"));
        // NewFile must empty every working table, clear the description and the file, set the
        // modified flag, and call presetApp exactly once.
        doc().NewFile();
        doc().presetApp = nullptr;
        for (const QString &t : WorkingTables::blockOrder())
            QCOMPARE(WorkingTables::CountRows(t), 0);
        QVERIFY(g().scenarioModified);
        QCOMPARE(doc().description(), QString());
        QCOMPARE(doc().scenarioFile(), QString());
        QCOMPARE(redraws, 1);
    }

    void recordSetBlockFunctions()
    {
        // WriteRecordSet of an empty table writes nothing; a table that is not a working table
        // is refused; GetRecordSet of a missing file gives message 13.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString err;
        // An empty table still succeeds, and nothing is written to the device.
        QVERIFY(doc().WriteRecordSet(QStringLiteral("TMP_TRIGGER"), err, buffer));
        QVERIFY(buffer.data().isEmpty());
        // ANA_CHI is not one of the working tables, so it is refused.
        QVERIFY(!doc().WriteRecordSet(QStringLiteral("ANA_CHI"), err, buffer));
        RowSet rs;
        QVERIFY(!doc().GetRecordSet(rs, QString(), err, m_db->file(QStringLiteral("missing.tmp"))));
        QCOMPARE(err, Labels::message(13));
    }
};

QTEST_MAIN(TestRsxFile)
#include "tst_rsxfile.moc"
