// The row operations on the working tables.
#include "EditorDb.h"

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"

#include <QTest>
#include <QTime>

using WorkingTables::ElementArgs;

namespace {
// Builds the arguments for inserting a plain element into the named table. The WHO, WHAT and WHERE
// keys are fixed texts, so each test overrides only the fields it checks.
ElementArgs element(const QString &table, qint32 object = 9001, qint32 area = 3)
{
    ElementArgs a;
    a.TableIn = table;
    a.IDIn = object;
    a.Descrizione = QStringLiteral("Desc");
    a.ChiIN = QStringLiteral("9001");
    a.COSAIn = QStringLiteral("9101");
    a.DOVEIn = QStringLiteral("9201");
    a.IdArea = area;
    return a;
}

RowSet rowOf(const QString &table, qint32 id)
{
    // Reads back one row by ID. The ID is bound as a parameter, while the table name is formatted
    // into the text.
    return g().cnn->query(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table), {id});
}
} // namespace

class TestWorkingTables : public QObject
{
    Q_OBJECT

private:
    // Each slot gets its own EditorDb: init builds it before every test and cleanup drops it
    // afterwards, so rows and triggers made in one test never reach the next.
    std::unique_ptr<EditorDb> m_db;

private slots:
    void init() { m_db = std::make_unique<EditorDb>(); }
    void cleanup() { m_db.reset(); }

    void numbering()
    {
        const QString t = QStringLiteral("TMP_TRIGGER");
        qint32 id = 0;
        // On an empty table the new row gets ID 1 and ORDINE 1, and the new ID is written back
        // into id.
        QVERIFY(WorkingTables::InsertIntoPRJ(element(t), id));
        QCOMPARE(id, 1);
        QCOMPARE(rowOf(t, 1).value(0, QStringLiteral("ORDINE")).toInt(), 1);
        // A successful insert sets the scenarioModified flag.
        QVERIFY(g().scenarioModified);
        m_db->exec(QStringLiteral("DELETE FROM TMP_TRIGGER"));
        m_db->add(t, {{QStringLiteral("ID"), 7}, {QStringLiteral("ORDINE"), 3}});
        id = 55;
        // With a single row of ID 7 and ORDINE 3, an id of 55 that names no row is ignored. The
        // insert takes MAX(ID)+1 = 8 and MAX(ORDINE)+1 = 4.
        QVERIFY(WorkingTables::InsertIntoPRJ(element(t), id));
        QCOMPARE(id, 8);
        QCOMPARE(rowOf(t, 8).value(0, QStringLiteral("ORDINE")).toInt(), 4);
        // Rewriting keeps ID and ORDINE.
        ElementArgs again = element(t);
        again.Descrizione = QStringLiteral("Changed");
        // An id that names an existing row rewrites that row in place. ID 7 and ORDINE 3 stay,
        // only DESCRI changes, and the table still has two rows.
        id = 7;
        QVERIFY(WorkingTables::InsertIntoPRJ(again, id));
        QCOMPARE(id, 7);
        const RowSet r = rowOf(t, 7);
        QCOMPARE(r.value(0, QStringLiteral("ORDINE")).toInt(), 3);
        QCOMPARE(r.value(0, QStringLiteral("DESCRI")).toString(), QStringLiteral("Changed"));
        QCOMPARE(WorkingTables::CountRows(t), 2);
    }

    void specialObjects_data()
    {
        // Rows in area 5 go to TMP_STEP_ACT and every other area to TMP_COND_KO, so each insert
        // passes the table-name check.
        QTest::addColumn<int>("object");
        QTest::addColumn<int>("area");
        QTest::addColumn<QVariant>("keyOpt");
        QTest::addColumn<QVariant>("storedKey");
        QTest::addColumn<QString>("descri");
        QTest::addColumn<QString>("dove");
        QTest::addColumn<QVariant>("custom");
        const QVariant t0730 = QTime(7, 30, 0);
        // Object 8 in area 3 gets the QTime stored as "07-30-00". The description gains "\r07:30",
        // DOVE_KEY becomes "0" and CUSTOM is set.
        QTest::newRow("8 start trigger") << 8 << 3 << t0730 << QVariant("07-30-00") << "Desc\r07:30"
                                         << "0" << QVariant(true);
        // A time given as text in area 6 is stored the same way, and the seconds are dropped from
        // the description.
        QTest::newRow("8 stop trigger")
            << 8 << 6 << QVariant("14:05:09") << QVariant("14-05-09") << "Desc\r14:05"
            << "0" << QVariant(true);
        // In area 4 the time is stored, but the description stays plain.
        QTest::newRow("8 if") << 8 << 4 << t0730 << QVariant("07-30-00") << "Desc"
                              << "0" << QVariant(true);
        // In area 0 object 8 is a plain element: no key, its WHERE kept, CUSTOM false.
        QTest::newRow("8 not-if") << 8 << 0 << t0730 << QVariant() << "Desc"
                                  << "9201" << QVariant(false);
        // Object 9 in area 5 stores its key text as given and keeps its WHERE.
        QTest::newRow("9 action") << 9 << 5 << QVariant("0012") << QVariant("0012") << "Desc"
                                  << "9201" << QVariant(true);
        // The key of object 23 is stored unchanged even though it contains "*" and extra parts.
        // WHERE becomes "0".
        QTest::newRow("23 trigger") << 23 << 3 << QVariant("ORAFROM=07**|x|y|DATAFROM=******")
                                    << QVariant("ORAFROM=07**|x|y|DATAFROM=******") << "Desc"
                                    << "0" << QVariant(true);
        const QString window = QStringLiteral("ORAFROM=0700|ORATO=-1|SETT=7F|DATAFROM=-1|DATATO=-1|");
        // In area 4 object 23 likewise keeps a full time-window key.
        QTest::newRow("23 if keeps a window") << 23 << 4 << QVariant(window) << QVariant(window) << "Desc"
                                              << "0" << QVariant(true);
        // Object 45 keeps its key in area 5 but loses it in area 0.
        QTest::newRow("45 action") << 45 << 5 << QVariant("5") << QVariant("5") << "Desc"
                                   << "9201" << QVariant(true);
        QTest::newRow("45 else") << 45 << 0 << QVariant("5") << QVariant() << "Desc"
                                 << "9201" << QVariant(false);
        // An ordinary object stores no key even when one is given.
        QTest::newRow("plain") << 9001 << 3 << QVariant("x") << QVariant() << "Desc"
                               << "9201" << QVariant(false);
    }
    void specialObjects()
    {
        QFETCH(int, object);
        QFETCH(int, area);
        QFETCH(QVariant, keyOpt);
        QFETCH(QVariant, storedKey);
        QFETCH(QString, descri);
        QFETCH(QString, dove);
        QFETCH(QVariant, custom);
        ElementArgs a =
            element(area == 5 ? QStringLiteral("TMP_STEP_ACT") : QStringLiteral("TMP_COND_KO"), object, area);
        a.Key_OPT = keyOpt;
        qint32 id = 0;
        // id starts at 0 and receives the new row's ID, which is then used to read the row back.
        QVERIFY(WorkingTables::InsertIntoPRJ(a, id));
        const RowSet r = rowOf(a.TableIn, id);
        QCOMPARE(r.value(0, QStringLiteral("KEY_OPT")), storedKey);
        QCOMPARE(r.value(0, QStringLiteral("DESCRI")).toString(), descri);
        QCOMPARE(r.value(0, QStringLiteral("DOVE_KEY")).toString(), dove);
        QCOMPARE(r.value(0, QStringLiteral("CUSTOM")), custom);
    }

    void levelAndPicture()
    {
        ElementArgs a = element(QStringLiteral("TMP_STEP_ACT"), 9001, 5);
        // Before IDLevel is set, LEVEL_KEY and ADD_INT are stored as 0 even though IDAddInt is 12.
        // A resource id with no row gives the picture "noimg.gif".
        a.IDAddInt = 12;
        a.IdResCosa = 987654;
        qint32 id = 0;
        QVERIFY(WorkingTables::InsertIntoPRJ(a, id));
        RowSet r = rowOf(a.TableIn, id);
        QCOMPARE(r.value(0, QStringLiteral("LEVEL_KEY")).toInt(), 0);
        QCOMPARE(r.value(0, QStringLiteral("ADD_INT")).toInt(), 0);
        QCOMPARE(r.value(0, QStringLiteral("IMG")).toString(), QStringLiteral("noimg.gif"));
        const RowSet res =
            g().cnn->query(QStringLiteral("SELECT ID_RES_COSA, IMG FROM ANA_RES_COSA LIMIT 1"));
        // The first resource in the catalogue, so IMG must come from its row.
        a.IdResCosa = res.value(0, QStringLiteral("ID_RES_COSA")).toInt();
        a.IDLevel = 2;
        a.Param3 = -5;
        // The same id again, so this call rewrites the row: level 2 now keeps ADD_INT 12, and the
        // negative PARAM_3 is stored as given.
        QVERIFY(WorkingTables::InsertIntoPRJ(a, id));
        r = rowOf(a.TableIn, id);
        QCOMPARE(r.value(0, QStringLiteral("LEVEL_KEY")).toInt(), 2);
        QCOMPARE(r.value(0, QStringLiteral("ADD_INT")).toInt(), 12);
        QCOMPARE(r.value(0, QStringLiteral("IMG")), res.value(0, QStringLiteral("IMG")));
        QCOMPARE(r.value(0, QStringLiteral("PARAM_3")).toInt(), -5);
    }

    void refusedNamesAndHalfRows()
    {
        // Only the eight names pass; a statement in a name never runs.
        qint32 id = 0;
        QVERIFY(!WorkingTables::InsertIntoPRJ(element(QStringLiteral("ANA_CHI")), id));
        QVERIFY(
            !WorkingTables::InsertIntoPRJ(element(QStringLiteral("TMP_TRIGGER; DROP TABLE ANA_CHI")), id));
        // TMP_OPE_OK is a link table, so InsertIntoPRJ refuses it. DeleteOPE in turn refuses the
        // element table TMP_TRIGGER.
        QVERIFY(!WorkingTables::InsertIntoPRJ(element(QStringLiteral("TMP_OPE_OK")), id));
        QVERIFY(!WorkingTables::DeletePRJ(QStringLiteral("ANA_CHI"), 9001, QString()));
        QVERIFY(!WorkingTables::DeleteOPE(QStringLiteral("TMP_TRIGGER"), 1, 1, 2));
        // CountRows gives 0 for a refused or unknown name. The direct query below shows ANA_CHI
        // still holds its row 9001.
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("ANA_CHI")), 0);
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("NO_SUCH")), 0);
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), 0);
        QCOMPARE(g().cnn->query(QStringLiteral("SELECT COUNT(*) AS N FROM ANA_CHI WHERE ID_CHI=9001"))
                     .value(0, QStringLiteral("N"))
                     .toInt(),
                 1);
        // A failing write leaves no row with only ID and ORDINE.
        m_db->exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON TMP_TRIGGER WHEN NEW.DESCRI='boom' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The trigger aborts any insert whose DESCRI is "boom".
        ElementArgs a = element(QStringLiteral("TMP_TRIGGER"));
        a.Descrizione = QStringLiteral("boom");
        id = 0;
        QVERIFY(!WorkingTables::InsertIntoPRJ(a, id));
        // The failed insert returns false and leaves id at 0.
        QCOMPARE(id, 0);
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_TRIGGER")), 0);
    }

    void deletesAndLinks()
    {
        const QString t = QStringLiteral("TMP_COND_OK");
        // Three conditions in a chain: a is linked to b, and b to c.
        const qint32 a = m_db->addPlain(t), b = m_db->addPlain(t), c = m_db->addPlain(t);
        m_db->link(a, b, 1);
        m_db->link(b, c, 2);
        g().scenarioModified = false;
        // Deleting b also removes every link in the named link table that has b on either side.
        // Both links go, and the other two conditions stay.
        QVERIFY(WorkingTables::DeletePRJ(t, b, QStringLiteral("TMP_OPE_OK")));
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_OPE_OK")), 0);
        QCOMPARE(WorkingTables::CountRows(t), 2);
        QVERIFY(g().scenarioModified);
        g().scenarioModified = false;
        // An id with no row returns false, yet the scenarioModified flag is still set.
        QVERIFY(!WorkingTables::DeletePRJ(t, 99, QStringLiteral("TMP_OPE_OK")));
        QVERIFY(g().scenarioModified);
        // A start trigger with no link table touches no link.
        m_db->link(1, 3, 1);
        const qint32 trig = m_db->addPlain(QStringLiteral("TMP_TRIGGER"), {{QStringLiteral("ID"), 1}});
        QVERIFY(WorkingTables::DeletePRJ(QStringLiteral("TMP_TRIGGER"), trig, QString()));
        QCOMPARE(WorkingTables::CountRows(QStringLiteral("TMP_OPE_OK")), 1);
        // The link just made is removed once. A second call finds nothing and returns false.
        QVERIFY(WorkingTables::DeleteOPE(QStringLiteral("TMP_OPE_OK"), 1, 1, 3));
        QVERIFY(!WorkingTables::DeleteOPE(QStringLiteral("TMP_OPE_OK"), 1, 1, 3));
    }

    void insertLinkFindsTheLastCondition()
    {
        const QString t = QStringLiteral("TMP_COND_OK");
        const qint32 only = m_db->addPlain(t);
        qint32 id1 = 0;
        // With one condition there is none before it, so the call succeeds and leaves id1 at 0.
        QVERIFY(WorkingTables::InsertIntoOPE(QStringLiteral("TMP_OPE_OK"), 1, id1, only));
        QCOMPARE(id1, 0);
        const qint32 high = m_db->addPlain(t, {{QStringLiteral("ORDINE"), 9}});
        m_db->addPlain(t, {{QStringLiteral("ORDINE"), 4}});
        const qint32 fresh = m_db->addPlain(t, {{QStringLiteral("ORDINE"), 10}});
        id1 = 0;
        // Among ORDINE 9, 4 and the new condition's 10, the highest other than the new one is 9,
        // so id1 becomes that row's ID.
        QVERIFY(WorkingTables::InsertIntoOPE(QStringLiteral("TMP_OPE_OK"), 2, id1, fresh));
        QCOMPARE(id1, high);
        qint32 bad = 1;
        // A link into an element table is refused.
        QVERIFY(!WorkingTables::InsertIntoOPE(QStringLiteral("TMP_COND_OK"), 2, bad, fresh));
    }

    void repeatAndRestart()
    {
        const QString t = QStringLiteral("TMP_STEP_ACT");
        g().scenarioModified = false;
        // Even with TMP_STEP_ACT empty, the call sets scenarioModified.
        WorkingTables::SaveRepeatRestart(true, false);
        QVERIFY(g().scenarioModified);
        for (int i = 0; i < 3; ++i)
            m_db->addPlain(t);
        // Both flags are written onto all three rows.
        WorkingTables::SaveRepeatRestart(true, true);
        QCOMPARE(
            g().cnn
                ->query(QStringLiteral("SELECT COUNT(*) AS N FROM TMP_STEP_ACT WHERE REPEAT=1 AND RESTART=1"))
                .value(0, QStringLiteral("N"))
                .toInt(),
            3);
        // SaveRestart changes only RESTART, so REPEAT stays 1 on all three rows.
        WorkingTables::SaveRestart(false);
        QCOMPARE(
            g().cnn
                ->query(QStringLiteral("SELECT COUNT(*) AS N FROM TMP_STEP_ACT WHERE REPEAT=1 AND RESTART=0"))
                .value(0, QStringLiteral("N"))
                .toInt(),
            3);
    }
};

QTEST_MAIN(TestWorkingTables)
#include "tst_workingtables.moc"
