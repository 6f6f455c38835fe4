/*
 * Qt Test suite for DbConnection and RecordsetXml. Each test makes its own database file under one
 * temporary directory, so tests share only the file counter. The database tests cover opening
 * modes, typed query results, bound hostile texts, appendRows matching and atomicity, nested
 * transactions, and statements kept prepared across schema changes. The XML tests require written
 * blocks to read back to the same rows and to the same bytes on a second write. They also require
 * hostile blocks to be refused and Python's xml.etree to read the same values.
 */
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RecordsetXml.h"
#include "platform/testsupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::runTool;
using TestSupport::writeFile;

// Registers RowSet with the meta-type system so it can serve as a QTest data column in
// xmlRoundTrip_data.
Q_DECLARE_METATYPE(RowSet)

namespace {

// A working table as the scenario window keeps it.
const char *const kStepTable = "CREATE TABLE STEP (ID INTEGER, ORDINE INTEGER, ID_OBJ INTEGER, DESCRI TEXT, "
                               "KEY_OPT TEXT, CUSTOM BOOLEAN DEFAULT 0, REPEAT BOOLEAN DEFAULT 0, "
                               "VALORE REAL, PARAM_1 INTEGER DEFAULT 0)";

// A text with NUL in the middle: the database must store it intact, while the XML writer must
// refuse it.
QString hostileNul()
{
    return QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

// The odd values every layer must carry unchanged (NUL aside, which XML cannot hold).
QStringList oddTexts()
{
    // The first entry is a null string, which sampleRows turns into NULL and
    // hostileValuesChangeNoStatement drops. The last entry is 70000 characters, longer than the
    // short text size, so writing sampleRows declares DESCRI as a long column. The rest carry
    // quotes, statement fragments, markup, CR/LF/TAB, outer blanks, characters outside ASCII and
    // entity-like text.
    return {QString(),
            QStringLiteral("plain"),
            QStringLiteral("O'Brien \"quoted\""),
            QStringLiteral("x' OR '1'='1"),
            QStringLiteral("'; DROP TABLE STEP; --"),
            QStringLiteral("-- comment"),
            QStringLiteral("<tag attr='v'>&amp; &lt;</tag>"),
            QStringLiteral("line1\r\nline2\rline3\n\tindented"),
            QStringLiteral("  leading and trailing  "),
            QString::fromUtf8("àèìòù €uro ß 中文 \xF0\x9F\x98\x80"),
            QStringLiteral("]]> <!-- --> <?pi?>"),
            QStringLiteral("&#0; &unknown; %1 ?"),
            QString(70000, QLatin1Char('y'))};
}

// One row per odd text, with ID counting from 1. CUSTOM is true for even IDs, VALORE is
// ID*0.1-3.0, and KEY_OPT is NULL when ID is a multiple of 3, else an empty text; so ID 3 gives
// CUSTOM false and KEY_OPT NULL. Two more rows follow: the smallest qlonglong with 1e300, then a
// row that is NULL throughout, which is written as a bare row element.
RowSet sampleRows()
{
    RowSet rs;
    rs.columns = {{QStringLiteral("ID"), DbType::Integer},
                  {QStringLiteral("DESCRI"), DbType::Text},
                  {QStringLiteral("CUSTOM"), DbType::Boolean},
                  {QStringLiteral("VALORE"), DbType::Real},
                  {QStringLiteral("KEY_OPT"), DbType::Text}};
    qlonglong id = 1;
    for (const QString &t : oddTexts()) {
        rs.rows.append({QVariant(id), t.isNull() ? QVariant() : QVariant(t), QVariant(id % 2 == 0),
                        QVariant(id * 0.1 - 3.0), id % 3 == 0 ? QVariant() : QVariant(QString())});
        ++id;
    }
    rs.rows.append({QVariant(qlonglong(-9223372036854775807LL - 1)), QVariant(QStringLiteral("min")),
                    QVariant(), QVariant(1.0e300), QVariant()});
    rs.rows.append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return rs;
}

// The block as an independent reader sees it: Python's xml.etree, printing the schema and the
// rows (an omitted attribute is NULL) as JSON.
const char *const kPythonReader = R"PY(
import json, sys, xml.etree.ElementTree as ET
S = '{uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882}'
DT = '{uuid:C2F41010-65B3-11d1-A29F-00AA00C14882}'
RS = '{urn:schemas-microsoft-com:rowset}'
Z = '{#RowsetSchema}'
root = ET.parse(sys.argv[1]).getroot()
cols = []
for at in root.iter(S + 'AttributeType'):
    dt = at.find(S + 'datatype')
    cols.append((at.get('name'), at.get(RS + 'name', at.get('name')), dt.get(DT + 'type')))
rows = []
for r in root.find(RS + 'data').findall(Z + 'row'):
    rows.append([r.get(x) for (x, _, _) in cols])
json.dump({'columns': [[n, t] for (_, n, t) in cols], 'rows': rows}, sys.stdout)
)PY";

// The text the Python reader must find for a non-NULL value, mirroring formatValue: booleans as
// True/False, reals with 17 significant digits, everything else through toString.
QString textOf(const QVariant &v, DbType type)
{
    switch (type) {
    case DbType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case DbType::Real:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

} // namespace

// All database files live in m_dir, which QTemporaryDir removes together with the test object.
class TestDb : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    // Each call gives a new name (db1.sqlite, db2.sqlite, ...), so no test opens another test's
    // file.
    QString newPath() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_files)); }

    // Opens a freshly created database holding the empty STEP table with its nine columns.
    void makeStepDb(DbConnection &db)
    {
        db.open(newPath(), DbConnection::Mode::Create);
        db.execute(QString::fromLatin1(kStepTable));
    }

private slots:
    // Opening without Mode::Create must fail on a missing file without making the file; after
    // close, queries must raise.
    void openNeedsAnExistingFileUnlessCreating()
    {
        DbConnection db;
        const QString path = newPath();
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!db.isOpen());
        db.open(path, DbConnection::Mode::Create);
        QVERIFY(db.isOpen());
        db.close();
        QVERIFY(!db.isOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(QStringLiteral("SELECT 1")));
    }

    // 4096 bytes of 'x' are not a database, and a failed open must leave the connection closed.
    void aFileThatIsNoDatabaseDoesNotOpen()
    {
        const QString path = newPath();
        QVERIFY(writeFile(path, QByteArray(4096, 'x')));
        DbConnection db;
        QVERIFY_THROWS_EXCEPTION(AppError, db.open(path));
        QVERIFY(!db.isOpen());
    }

    void readOnlyRefusesWrites()
    {
        const QString path = newPath();
        {
            // The writing connection goes out of scope at the end of this block, so the file is
            // closed before the read-only open.
            DbConnection db;
            db.open(path, DbConnection::Mode::Create);
            db.execute(QString::fromLatin1(kStepTable));
        }
        DbConnection db;
        db.open(path, DbConnection::Mode::ReadOnly);
        // The column is named N but looked up as n, relying on columnIndex ignoring case.
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS N FROM STEP")).value(0, QStringLiteral("n")),
                 QVariant(qlonglong(0)));
        QVERIFY_THROWS_EXCEPTION(AppError, db.execute(QStringLiteral("INSERT INTO STEP (ID) VALUES (1)")));
    }

    // Values must come back typed by the declared column type: CUSTOM and REPEAT as bool, VALORE
    // as double, a value never given as NULL, and MAX(ID) as an integer. execute must report one
    // changed row.
    void queryTypesFollowTheDeclaration()
    {
        DbConnection db;
        makeStepDb(db);
        QCOMPARE(db.execute(QStringLiteral("INSERT INTO STEP (ID, ORDINE, DESCRI, CUSTOM, VALORE) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {7, 3, QStringLiteral("x"), true, 2.5}),
                 qint64(1));
        const RowSet rs = db.query(QStringLiteral("SELECT *, MAX(ID) AS MAXID FROM STEP"));
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("id")), QVariant(qlonglong(7)));
        QCOMPARE(rs.value(0, QStringLiteral("DESCRI")), QVariant(QStringLiteral("x")));
        QCOMPARE(rs.value(0, QStringLiteral("CUSTOM")), QVariant(true));
        QCOMPARE(rs.value(0, QStringLiteral("REPEAT")), QVariant(false)); // the default
        QCOMPARE(rs.value(0, QStringLiteral("VALORE")), QVariant(2.5));
        QVERIFY(!rs.value(0, QStringLiteral("KEY_OPT")).isValid()); // NULL
        QCOMPARE(rs.value(0, QStringLiteral("MAXID")), QVariant(qlonglong(7)));
        QVERIFY(!rs.value(0, QStringLiteral("NO_SUCH")).isValid());
        // readTable of a table must equal SELECT * over it, columns and types included.
        QCOMPARE(db.readTable(QStringLiteral("STEP")), db.query(QStringLiteral("SELECT * FROM STEP")));
    }

    void failingStatementsRaise()
    {
        DbConnection db;
        makeStepDb(db);
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(QStringLiteral("SELECT * FROM NO_TABLE")));
        QVERIFY_THROWS_EXCEPTION(AppError, db.execute(QStringLiteral("NOT SQL")));
        QVERIFY_THROWS_EXCEPTION(AppError, db.readTable(QStringLiteral("NO_TABLE")));
        // A table name holding a second statement must be refused, and the column count afterward
        // shows STEP is still there.
        QVERIFY_THROWS_EXCEPTION(AppError, db.readTable(QStringLiteral("STEP; DROP TABLE STEP")));
        QCOMPARE(db.tableColumns(QStringLiteral("STEP")).size(), 9);
    }

    // The accepted rows start with a letter or an underscore in ASCII. The refused rows cover an
    // empty name, a leading digit, a blank, statement, quote and comment characters, and an
    // accented letter.
    void identifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("table") << "TMP_COND_OK" << true;
        QTest::newRow("underscore") << "_x1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digit first") << "1A" << false;
        QTest::newRow("blank") << "A B" << false;
        QTest::newRow("statement") << "T; DROP TABLE T" << false;
        QTest::newRow("quote") << "T\"" << false;
        QTest::newRow("comment") << "T--" << false;
        QTest::newRow("accent") << QString::fromUtf8("TÀ") << false;
    }

    void identifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        // A valid name must come back wrapped in double quotes and otherwise unchanged; an invalid
        // one must make quoteIdentifier raise.
        QCOMPARE(DbConnection::isIdentifier(name), ok);
        if (ok)
            QCOMPARE(DbConnection::quoteIdentifier(name), QLatin1Char('"') + name + QLatin1Char('"'));
        else
            QVERIFY_THROWS_EXCEPTION(AppError, DbConnection::quoteIdentifier(name));
    }

    // Hostile values go in as bound parameters: they change no statement and come back as
    // they went in, and a lookup by them finds exactly their row.
    void hostileValuesChangeNoStatement()
    {
        DbConnection db;
        makeStepDb(db);
        QStringList values = oddTexts();
        values.removeFirst(); // NULL is covered elsewhere
        // The null first text is replaced by a text with NUL inside and a 1 MiB text, both of
        // which must pass through the database unchanged.
        values.append(hostileNul());
        values.append(QString(1 << 20, QLatin1Char('z')));
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(db.execute(QStringLiteral("INSERT INTO STEP (ID, DESCRI) VALUES (?, ?)"),
                                {i + 1, values.at(i)}),
                     qint64(1));
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS N FROM STEP")).value(0, QStringLiteral("N")),
                 QVariant(qlonglong(values.size())));
        // A lookup by each exact value must find only its own row, so no text matched another row
        // or changed the statement.
        for (int i = 0; i < values.size(); ++i) {
            const RowSet rs =
                db.query(QStringLiteral("SELECT ID, DESCRI FROM STEP WHERE DESCRI = ?"), {values.at(i)});
            QCOMPARE(rs.rows.size(), 1);
            QCOMPARE(rs.value(0, QStringLiteral("ID")), QVariant(qlonglong(i + 1)));
            QCOMPARE(rs.value(0, QStringLiteral("DESCRI")).toString(), values.at(i));
        }
        // Deleting by a text shaped like an always-true condition must remove exactly one row and
        // leave the table's nine columns.
        QCOMPARE(
            db.execute(QStringLiteral("DELETE FROM STEP WHERE DESCRI = ?"), {QStringLiteral("x' OR '1'='1")}),
            qint64(1));
        QCOMPARE(db.tableColumns(QStringLiteral("STEP")).size(), 9);
    }

    // appendRows must match input columns to table columns without regard to case, drop
    // NOT_IN_TABLE, and convert each value to the table's type, so PARAM_1 gets 12 from the text
    // "12". Table columns absent from the input, like REPEAT, keep their default. appendRows must
    // return the number of rows appended.
    void appendRowsMatchesColumnsByName()
    {
        DbConnection db;
        makeStepDb(db);
        RowSet in;
        in.columns = {{QStringLiteral("id"), DbType::Integer},
                      {QStringLiteral("Descri"), DbType::Text},
                      {QStringLiteral("NOT_IN_TABLE"), DbType::Text},
                      {QStringLiteral("PARAM_1"), DbType::Text},
                      {QStringLiteral("custom"), DbType::Boolean}};
        in.rows = {{1, QStringLiteral("a"), QStringLiteral("dropped"), QStringLiteral("12"), true},
                   {2, QVariant(), QStringLiteral("dropped"), QStringLiteral("not a number"), false}};
        QCOMPARE(db.appendRows(QStringLiteral("STEP"), in), 2);
        const RowSet out =
            db.query(QStringLiteral("SELECT ID, DESCRI, PARAM_1, CUSTOM, REPEAT FROM STEP ORDER BY ID"));
        QCOMPARE(out.rows.size(), 2);
        QCOMPARE(out.rows.at(0), (DbRow{qlonglong(1), QStringLiteral("a"), qlonglong(12), true, false}));
        // A value the column cannot take is left out: the column keeps its default.
        QCOMPARE(out.rows.at(1), (DbRow{qlonglong(2), QVariant(), qlonglong(0), false, false}));
    }

    // The second row puts NULL into a NOT NULL column, and the raise must undo the first row as
    // well, leaving T empty. A table name holding a second statement must be refused.
    void appendRowsIsAllOrNothing()
    {
        DbConnection db;
        db.open(newPath(), DbConnection::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, X TEXT)"));
        RowSet in;
        in.columns = {{QStringLiteral("ID"), DbType::Integer}, {QStringLiteral("X"), DbType::Text}};
        in.rows = {{1, QStringLiteral("a")}, {QVariant(), QStringLiteral("b")}};
        QVERIFY_THROWS_EXCEPTION(AppError, db.appendRows(QStringLiteral("T"), in));
        QVERIFY(db.readTable(QStringLiteral("T")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, db.appendRows(QStringLiteral("T; DROP TABLE T"), in));
    }

    // Transactions nest: an inner level that fails undoes only itself, the outer one keeps
    // the rest; an inner unit stays whole inside an outer transaction.
    void nestedTransactions()
    {
        DbConnection db;
        db.open(newPath(), DbConnection::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, X TEXT)"));
        RowSet good, bad;
        good.columns = bad.columns = {{QStringLiteral("ID"), DbType::Integer}, {QStringLiteral("X"), DbType::Text}};
        good.rows = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}};
        bad.rows = {{3, QStringLiteral("c")}, {QVariant(), QStringLiteral("d")}};
        // The outer level first keeps IDs 1 and 2, and the failing appendRows must undo only its
        // own row 3. The inner rollback then drops 9 and the inner commit keeps 4. Only the last
        // outer commit makes 1, 2 and 4 visible to another connection.
        db.beginTransaction();
        QCOMPARE(db.appendRows(QStringLiteral("T"), good), 2);
        QVERIFY_THROWS_EXCEPTION(AppError, db.appendRows(QStringLiteral("T"), bad));
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO T (ID, X) VALUES (9, 'undone')"));
        db.rollback();
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO T (ID, X) VALUES (4, 'kept')"));
        db.commit();
        db.commit();
        // Committed for good: another connection sees exactly these rows.
        DbConnection other;
        other.open(db.path(), DbConnection::Mode::ReadOnly);
        QCOMPARE(other.query(QStringLiteral("SELECT ID FROM T ORDER BY ID")).rows,
                 (QList<DbRow>{{qlonglong(1)}, {qlonglong(2)}, {qlonglong(4)}}));
        // The outer level rolled back undoes everything in it; no transaction is left open.
        db.beginTransaction();
        db.execute(QStringLiteral("DELETE FROM T"));
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO T (ID, X) VALUES (5, 'inner')"));
        db.commit();
        db.rollback();
        // The three rows committed before must survive: the outer rollback undoes both the DELETE
        // and the insert of 5 that the inner level committed. The commit after it has no
        // transaction to end and must raise.
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) FROM T")).rows.at(0).at(0), QVariant(qlonglong(3)));
        QVERIFY_THROWS_EXCEPTION(AppError, db.commit());
        // A new transaction must still begin and commit afterward, showing the failed commit left
        // the connection usable.
        db.beginTransaction();
        db.commit();
    }

    // Inside a transaction statements are kept prepared: the same statement binds every value
    // afresh, a wrong count of values still fails, and after a change of the schema (by a
    // statement or by undoing one) it reads the table as it is now.
    void keptStatementsFollowTheDatabase()
    {
        DbConnection db;
        db.open(newPath(), DbConnection::Mode::Create);
        db.beginTransaction();
        db.execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        db.execute(QStringLiteral("INSERT INTO T (A) VALUES (?)"), {1});
        db.execute(QStringLiteral("INSERT INTO T (A) VALUES (?)"), {2});
        const QString select = QStringLiteral("SELECT * FROM T WHERE A >= ?");
        // The same SELECT text with different values must give different rows, so values are bound
        // afresh each time. With no value or with two values it must raise.
        QCOMPARE(db.query(select, {1}).rows.size(), 2);
        QCOMPARE(db.query(select, {2}).rows, (QList<DbRow>{{qlonglong(2)}}));
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(select));
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(select, {1, 2}));
        // After DROP TABLE the kept SELECT must raise, and after CREATE with two columns it must
        // return both.
        db.execute(QStringLiteral("DROP TABLE T"));
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(select, {1}));
        db.execute(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT)"));
        db.execute(QStringLiteral("INSERT INTO T (A, B) VALUES (?, ?)"), {7, QStringLiteral("x")});
        const RowSet rs = db.query(select, {1});
        QCOMPARE(rs.columns.size(), 2);
        QCOMPARE(rs.rows, (QList<DbRow>{{qlonglong(7), QStringLiteral("x")}}));
        // ALTER TABLE inside an inner level widens the result to three columns; rolling it back
        // must give the two-column table and its row again.
        db.beginTransaction();
        db.execute(QStringLiteral("ALTER TABLE T ADD COLUMN C TEXT"));
        QCOMPARE(db.query(select, {1}).columns.size(), 3);
        db.rollback();
        QCOMPARE(db.query(select, {1}).rows, (QList<DbRow>{{qlonglong(7), QStringLiteral("x")}}));
        // The table made again with more columns, with nothing failing in between: the kept
        // statement must not deliver the rows in the shape of the table it was made for.
        db.execute(QStringLiteral("DROP TABLE T"));
        db.execute(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT, C TEXT, D INTEGER)"));
        db.execute(QStringLiteral("INSERT INTO T (A, B, C, D) VALUES (?, ?, ?, ?)"),
                   {8, QStringLiteral("y"), QStringLiteral("added"), 9});
        const RowSet wider = db.query(select, {1});
        QCOMPARE(wider.columns.size(), 4);
        QCOMPARE(wider.rows,
                 (QList<DbRow>{{qlonglong(8), QStringLiteral("y"), QStringLiteral("added"), qlonglong(9)}}));
        db.commit();
        // Closed and opened again: nothing kept from the first file.
        const QString first = db.path();
        db.open(newPath(), DbConnection::Mode::Create);
        QVERIFY_THROWS_EXCEPTION(AppError, db.query(select, {1}));
        db.open(first);
        QCOMPARE(db.query(select, {1}).rows.size(), 1);
    }

    // Write, read, write: the same rows and the same bytes; every row on one line.
    void xmlRoundTrip_data()
    {
        // Four cases: the odd values; columns whose names need generated attribute names (a
        // duplicate, one with parentheses, one starting with xml, one clashing with a generated
        // c2, one with a non-ASCII character, one with a quote and markup); a table without rows;
        // and a RowSet without columns.
        QTest::addColumn<RowSet>("rows");
        QTest::newRow("odd values") << sampleRows();
        RowSet names;
        names.columns = {
            {QStringLiteral("DESCRI"), DbType::Text},     {QStringLiteral("DESCRI"), DbType::Text},
            {QStringLiteral("MAX(ID)"), DbType::Integer}, {QStringLiteral("xmlName"), DbType::Text},
            {QStringLiteral("c2"), DbType::Text},         {QString::fromUtf8("PREZZO €"), DbType::Real},
            {QStringLiteral("a'b<c>"), DbType::Boolean}};
        names.rows = {{QStringLiteral("row"), QStringLiteral("level"), 4, QStringLiteral("x"),
                       QStringLiteral("y"), 0.5, false}};
        QTest::newRow("awkward column names") << names;
        RowSet empty;
        empty.columns = {{QStringLiteral("ID"), DbType::Integer}};
        QTest::newRow("no rows") << empty;
        QTest::newRow("no columns") << RowSet();
    }

    void xmlRoundTrip()
    {
        QFETCH(RowSet, rows);
        const QByteArray first = RecordsetXml::write(rows);
        // Every byte must be printable ASCII or CR, LF or TAB; any character appendEscaped failed
        // to escape would show here.
        for (char c : first)
            QVERIFY2(uchar(c) < 0x80 && (uchar(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t'),
                     "the block is plain ASCII");
        const RowSet back = RecordsetXml::read(first);
        QCOMPARE(back.columns, rows.columns);
        QCOMPARE(back.rows.size(), rows.rows.size());
        for (int r = 0; r < rows.rows.size(); ++r)
            QCOMPARE(back.rows.at(r), rows.rows.at(r));
        // Writing what was read must give the same bytes, so generated names, type declarations
        // and number formats must all come out the same.
        QCOMPARE(RecordsetXml::write(back), first);
        // Counting lines that start with a row element checks that no value breaks a row across
        // lines.
        const QList<QByteArray> lines = first.split('\n');
        int rowLines = 0;
        for (const QByteArray &l : lines)
            rowLines += l.trimmed().startsWith("<z:row") ? 1 : 0;
        QCOMPARE(rowLines, rows.rows.size());
        // The reader takes LF line ends as well.
        QCOMPARE(RecordsetXml::read(QByteArray(first).replace("\r\n", "\n")), back);
    }

    // ESC (0x1B), form feed (0x0C), lone surrogates and U+FFFE lie outside what XML can hold even
    // as references, so each must make write raise.
    void writerRefusesWhatXmlCannotCarry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("NUL") << hostileNul();
        QTest::newRow("escape") << QStringLiteral("a\x1b[0m");
        QTest::newRow("form feed") << QStringLiteral("\f");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800));
        QTest::newRow("lone low surrogate") << (QStringLiteral("x") + QChar(0xDC00));
        QTest::newRow("FFFE") << QString(QChar(0xFFFE));
    }

    void writerRefusesWhatXmlCannotCarry()
    {
        QFETCH(QString, text);
        RowSet rs;
        rs.columns = {{QStringLiteral("T"), DbType::Text}};
        rs.rows = {{text}};
        QVERIFY_THROWS_EXCEPTION(AppError, RecordsetXml::write(rs));
        // A text from which no integer can be taken must be refused by the conversion before
        // anything is written.
        RowSet typed;
        typed.columns = {{QStringLiteral("N"), DbType::Integer}};
        typed.rows = {{QStringLiteral("twelve")}};
        QVERIFY_THROWS_EXCEPTION(AppError, RecordsetXml::write(typed));
    }

    void readerRefusesHostileBlocks_data()
    {
        // head is the first four lines of a real block, i.e. the root start tag with its four
        // namespace declarations. The CRs left by the split are whitespace and pass.
        const QByteArray head = RecordsetXml::write(sampleRows()).split('\n').mid(0, 4).join('\n');
        // A minimal schema with an int column ID and a boolean column B; each block below combines
        // it with head and adds a single fault.
        const QByteArray schema =
            "<s:Schema id='RowsetSchema'><s:ElementType name='row'>"
            "<s:AttributeType name='ID'><s:datatype dt:type='int'/></s:AttributeType>"
            "<s:AttributeType name='B'><s:datatype dt:type='boolean'/></s:AttributeType>"
            "</s:ElementType></s:Schema>";
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("garbage");
        QTest::newRow("wrong root") << QByteArray("<root/>");
        QTest::newRow("two roots") << QByteArray(head + schema + "<rs:data/></xml><xml/>");
        QTest::newRow("no data") << QByteArray(head + schema + "</xml>");
        QTest::newRow("cut short") << QByteArray(head + schema + "<rs:data><z:row ID='1'/>");
        // Both entity cases must fail at their DOCTYPE, before any entity is expanded or any file
        // is opened.
        QTest::newRow("entity bomb") << QByteArray("<!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b "
                                                   "'&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]><xml>&b;</xml>");
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE xml [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><xml>&e;</xml>");
        // 100000 open Schema elements, refused at the second one because a Schema may only stand
        // under the root, so the count costs nothing.
        QByteArray deep = head;
        for (int i = 0; i < 100000; ++i)
            deep += "<s:Schema>";
        QTest::newRow("deep nesting") << deep;
        QTest::newRow("unknown column")
            << QByteArray(head + schema + "<rs:data><z:row ID='1' X='2'/></rs:data></xml>");
        QTest::newRow("foreign attribute")
            << QByteArray(head + schema + "<rs:data><z:row ID='1' rs:ID='2'/></rs:data></xml>");
        // Two ID attributes on one row make the XML itself malformed.
        QTest::newRow("duplicate attribute")
            << QByteArray(head + schema + "<rs:data><z:row ID='1' ID='2'/></rs:data></xml>");
        QTest::newRow("bad integer") << QByteArray(head + schema +
                                                   "<rs:data><z:row ID='1x'/></rs:data></xml>");
        QTest::newRow("integer overflow")
            << QByteArray(head + schema + "<rs:data><z:row ID='99999999999999999999'/></rs:data></xml>");
        QTest::newRow("bad boolean") << QByteArray(head + schema +
                                                   "<rs:data><z:row B='maybe'/></rs:data></xml>");
        // Both AttributeTypes are named ID and both lack a datatype, which startColumn allows, so
        // only the duplicate name is refused.
        QTest::newRow("duplicate column") << QByteArray(
            head + "<s:Schema><s:ElementType><s:AttributeType name='ID'/><s:AttributeType name='ID'/>"
                   "</s:ElementType></s:Schema><rs:data/></xml>");
        QTest::newRow("unnamed column") << QByteArray(
            head + "<s:Schema><s:ElementType><s:AttributeType/></s:ElementType></s:Schema></xml>");
        // Only whitespace may stand between elements.
        QTest::newRow("text between rows")
            << QByteArray(head + schema + "<rs:data>text<z:row ID='1'/></rs:data></xml>");
        QTest::newRow("unknown element")
            << QByteArray(head + schema + "<rs:data><rs:insert/></rs:data></xml>");
        QTest::newRow("row outside data") << QByteArray(head + schema + "<z:row ID='1'/><rs:data/></xml>");
        QTest::newRow("unknown entity")
            << QByteArray(head + schema + "<rs:data><z:row ID='&x;'/></rs:data></xml>");
        // &#0; is not a legal character reference, so the XML reader must fail before the row is
        // handled.
        QTest::newRow("character reference zero") << QByteArray(
            head + "<s:Schema><s:ElementType><s:AttributeType name='T'/></s:ElementType></s:Schema>"
                   "<rs:data><z:row T='&#0;'/></rs:data></xml>");
        // These bytes do not form valid UTF-8.
        QTest::newRow("invalid UTF-8") << QByteArray(
            head + "<s:Schema><s:ElementType><s:AttributeType name='T'/></s:ElementType></s:Schema>"
                   "<rs:data><z:row T='\xe9\xff'/></rs:data></xml>");
        QByteArray wide = head + "<s:Schema><s:ElementType>";
        // 2001 columns, one past kMaxColumns, so startColumn must refuse the last.
        for (int i = 0; i < 2001; ++i)
            wide += "<s:AttributeType name='c" + QByteArray::number(i) + "'/>";
        QTest::newRow("too many columns") << QByteArray(wide + "</s:ElementType></s:Schema><rs:data/></xml>");
    }

    void readerRefusesHostileBlocks()
    {
        QFETCH(QByteArray, block);
        // Every block must raise AppError rather than return rows.
        QVERIFY_THROWS_EXCEPTION(AppError, RecordsetXml::read(block));
    }

    // A large block must read back whole, since maxRows defaults to -1, meaning no limit.
    void manyRowsReadBack()
    {
        RowSet rs;
        rs.columns = {{QStringLiteral("ID"), DbType::Integer}, {QStringLiteral("T"), DbType::Text}};
        for (int i = 0; i < 100000; ++i)
            rs.rows.append({qlonglong(i), QStringLiteral("r%1").arg(i)});
        QCOMPARE(RecordsetXml::read(RecordsetXml::write(rs)), rs);
    }

    // A table goes into a block and out into a fresh database unchanged.
    void tableThroughBlockIntoAnotherDatabase()
    {
        DbConnection src;
        makeStepDb(src);
        QStringList texts = oddTexts();
        // Even rows get KEY_OPT "07-30-00" and CUSTOM true, odd rows NULL and false; VALORE is i/4
        // and ORDINE counts down from 100.
        for (int i = 0; i < texts.size(); ++i)
            src.execute(QStringLiteral("INSERT INTO STEP (ID, ORDINE, DESCRI, KEY_OPT, CUSTOM, VALORE) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {i + 1, 100 - i, texts.at(i),
                         i % 2 ? QVariant() : QVariant(QStringLiteral("07-30-00")), i % 2 == 0, i / 4.0});
        const RowSet table = src.readTable(QStringLiteral("STEP"));
        const QByteArray block = RecordsetXml::write(table);

        DbConnection dst;
        makeStepDb(dst);
        // The block must fill a fresh STEP table with every row. The table read back must equal
        // the source, and writing it again must give the same bytes, so types read from the
        // database and from the block agree.
        QCOMPARE(dst.appendRows(QStringLiteral("STEP"), RecordsetXml::read(block)), texts.size());
        QCOMPARE(dst.readTable(QStringLiteral("STEP")), table);
        QCOMPARE(RecordsetXml::write(dst.readTable(QStringLiteral("STEP"))), block);
    }

    void independentReaderSeesTheSameRows()
    {
        // The test is skipped where python3 is not at this path.
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            QSKIP("python3 is not installed");
        const RowSet rows = sampleRows();
        const QString file = m_dir.filePath(QStringLiteral("block.xml"));
        QVERIFY(writeFile(file, RecordsetXml::write(rows)));
        const auto r = runTool(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonReader), file});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray columns = o.value(QStringLiteral("columns")).toArray();
        QCOMPARE(columns.size(), rows.columns.size());
        // Indexed in DbType order (Integer, Real, Text, Boolean), matching the dt:type names
        // dataTypeElement writes.
        const QStringList typeNames = {QStringLiteral("int"), QStringLiteral("float"),
                                       QStringLiteral("string"), QStringLiteral("boolean")};
        for (int c = 0; c < columns.size(); ++c) {
            // The Python reader reports rs:name when present, so real column names must come back
            // even for generated attribute names.
            QCOMPARE(columns.at(c).toArray().at(0).toString(), rows.columns.at(c).name);
            QCOMPARE(columns.at(c).toArray().at(1).toString(), typeNames.at(int(rows.columns.at(c).type)));
        }
        const QJsonArray data = o.value(QStringLiteral("rows")).toArray();
        QCOMPARE(data.size(), rows.rows.size());
        for (int r2 = 0; r2 < data.size(); ++r2) {
            const QJsonArray row = data.at(r2).toArray();
            for (int c = 0; c < rows.columns.size(); ++c) {
                const QVariant &v = rows.rows.at(r2).at(c);
                // An omitted attribute reaches the JSON as null, which is how NULL must appear.
                if (!v.isValid()) {
                    QVERIFY(row.at(c).isNull());
                    continue;
                }
                QCOMPARE(row.at(c).toString(), textOf(v, rows.columns.at(c).type));
            }
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
