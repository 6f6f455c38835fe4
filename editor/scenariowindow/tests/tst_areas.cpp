// Drawing the scenario areas from the working tables: slot Tags and scrolling positions, texts
// and cleaned tool tips, operator icons between conditions, stacking order, the repeat and
// restart boxes.
#include "DrawingFixture.h"

#include "editor/compilerun/Descriptions.h"
#include "editor/compilerun/WorkingTables.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTest>

namespace {
// Tests how the scenario window draws its six areas from the working tables, using Qt Test. One
// DrawingFixture window is shared by every test, and init() empties the tables and the picture
// folder before each one. area() maps a short name to that area's slot arrays, arrow controls,
// table name and load call, so data-driven tests can run the same checks on any area. Each test
// adds rows through the fixture and calls a Load method with an offset (or PresetApp). It then
// compares slot Tags, texts, tool tips, pixmaps, arrow visibility, child stacking order and
// checkbox states.
const QString CR = QStringLiteral("\r");
}

// Qt Test runs each private slot as a test, and each *_data slot supplies the rows for the slot
// with the same name minus the suffix.
class TestAreas : public QObject
{
    Q_OBJECT

private:
    // Holds the window w, the database helpers and the picture folder path res; it is created once
    // in initTestCase and released in cleanupTestCase.
    std::unique_ptr<DrawingFixture> f;

    // Points into the window's own arrays and controls without owning them, so an Area stays valid
    // only while f->w lives.
    struct Area
    {
        const ImageArray *images;
        const ImageArray *captions;
        FormControl *back;
        FormControl *forward;
        QString table;
        // Redraws the area starting at the given position; the lambdas capture the window by
        // reference.
        std::function<void(qint32)> load;
    };
    // Any name other than the five tested ones falls through to the else-actions area, so "else"
    // and any unknown name both give it.
    Area area(const QString &name)
    {
        frmMain &w = *f->w;
        if (name == QLatin1String("trigger"))
            return {&w.imgTrigger,   &w.lblTrigger, w.imgUpTrigger,
                    w.imgDWNTrigger, "TMP_TRIGGER", [&w](qint32 from) { w.LoadTrigger(from); }};
        if (name == QLatin1String("stop"))
            return {&w.imgTriggerSTOP,   &w.lblTriggerSTOP, w.imgUpTriggerSTOP,
                    w.imgDWNTriggerSTOP, "TMP_TRIGGERSTOP", [&w](qint32 from) { w.LoadTriggerSTOP(from); }};
        if (name == QLatin1String("if"))
            return {&w.imgCondOK,   &w.lblCondOK,  w.imgUpCondOK,
                    w.imgDWNCondOK, "TMP_COND_OK", [&w](qint32 from) { w.LoadCondOK(from); }};
        if (name == QLatin1String("notif"))
            return {&w.imgCondKO,   &w.lblCondKO,  w.imgUpCondKO,
                    w.imgDWNCondKO, "TMP_COND_KO", [&w](qint32 from) { w.LoadCondKO(from); }};
        // The action areas scroll sideways, so back and forward are the left and right arrows
        // rather than up and down.
        if (name == QLatin1String("act"))
            return {&w.imgICOStepACT, &w.lblStepACT,  w.imgLeftACT,
                    w.imgRightACT,    "TMP_STEP_ACT", [&w](qint32 from) { w.LoadStepACT(from); }};
        return {&w.imgICOStepACTELSE, &w.lblStepACTElse,   w.imgLeftACTELSE,
                w.imgRightACTELSE,    "TMP_STEP_ACT_ELSE", [&w](qint32 from) { w.LoadStepACTELSE(from); }};
    }
    // n rows with IDs 101.. and descriptions "Row <position>".
    void rows(const QString &table, int n)
    {
        // IDs are 100 + position, so scrolling can expect a caption Tag of 100 + the slot Tag,
        // e.g. slot Tag "4" gives "104".
        for (int i = 1; i <= n; ++i)
            f->add(table, {{"ID", 100 + i}, {"ID_OBJ", 1}, {"DESCRI", QStringLiteral("Row %1").arg(i)}});
    }

private slots:
    // One window for the whole run, as the editor reuses its one window: every test starts
    // from empty working tables and a picture folder holding only "noimg.gif".
    void initTestCase() { f = std::make_unique<DrawingFixture>(); }
    // Destroying the fixture after the last test also destroys the shared window.
    void cleanupTestCase() { f.reset(); }
    void init()
    {
        // Emptying every working table keeps rows left by an earlier test from shifting positions
        // in the next one.
        for (const QString &t : WorkingTables::blockOrder())
            f->exec(QStringLiteral("DELETE FROM %1").arg(t));
        // Only resource rows from 9500 up are removed, which is the range slotPictures inserts.
        f->exec(QStringLiteral("DELETE FROM ANA_RES_COSA WHERE ID_RES_COSA >= 9500"));
        QDir res(f->res);
        // Every file in the picture folder is deleted, then noimg.gif is written again so the
        // missing-picture case has its file.
        for (const QString &name : res.entryList(QDir::Files))
            res.remove(name);
        f->picture(QStringLiteral("noimg.gif"));
    }

    // Slot k shows the row at position offset + k - 1; the arrows follow the row count alone.
    void scrolling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<bool>("arrows");
        // Trigger areas have three slots, so 5 rows from offset 4 show rows 4 and 5 and leave the
        // third slot empty: "4,5,".
        QTest::newRow("5 triggers from 1") << "trigger" << 5 << 1 << "1,2,3" << true;
        QTest::newRow("5 triggers from 2") << "trigger" << 5 << 2 << "2,3,4" << true;
        QTest::newRow("5 triggers from 3") << "trigger" << 5 << 3 << "3,4,5" << true;
        QTest::newRow("5 triggers from 4") << "trigger" << 5 << 4 << "4,5," << true;
        // An offset past the last row leaves all slots empty, but the arrows stay because 5 rows
        // exceed 3 slots.
        QTest::newRow("5 triggers from 6") << "trigger" << 5 << 6 << ",," << true;
        // Offsets of 0 or below draw the same as offset 1.
        QTest::newRow("5 triggers from 0") << "trigger" << 5 << 0 << "1,2,3" << true;
        QTest::newRow("5 triggers from -4") << "trigger" << 5 << -4 << "1,2,3" << true;
        // Three rows fill three slots exactly, so no arrows appear.
        QTest::newRow("3 stop triggers") << "stop" << 3 << 1 << "1,2,3" << false;
        QTest::newRow("4 if conditions from 5") << "if" << 4 << 5 << ",," << true;
        QTest::newRow("2 not-if conditions") << "notif" << 2 << 1 << "1,2," << false;
        QTest::newRow("no trigger") << "trigger" << 0 << 1 << ",," << false;
        // Action areas have ten slots; 25 rows from 19 show rows 19 to 25 and leave three slots
        // empty.
        QTest::newRow("25 actions from 1") << "act" << 25 << 1 << "1,2,3,4,5,6,7,8,9,10" << true;
        QTest::newRow("25 actions from 10") << "act" << 25 << 10 << "10,11,12,13,14,15,16,17,18,19" << true;
        QTest::newRow("25 actions from 19") << "act" << 25 << 19 << "19,20,21,22,23,24,25,,," << true;
        QTest::newRow("25 actions from 26") << "act" << 25 << 26 << ",,,,,,,,," << true;
        // Exactly ten rows fit, so the arrows are hidden.
        QTest::newRow("10 actions") << "act" << 10 << 1 << "1,2,3,4,5,6,7,8,9,10" << false;
        QTest::newRow("11 else actions from 2") << "else" << 11 << 2 << "2,3,4,5,6,7,8,9,10,11" << true;
    }
    void scrolling()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(int, offset);
        QFETCH(QString, tags);
        QFETCH(bool, arrows);
        const Area a = area(name);
        rows(a.table, count);
        a.load(offset);
        // Slot Tags are compared as one comma-joined list in which an empty slot shows as nothing
        // between commas.
        QCOMPARE(imageTags(*a.images), tags);
        // isVisibleTo measures visibility relative to the window, so the check holds even though
        // the window is never shown on screen.
        QCOMPARE(a.back->isVisibleTo(f->w), arrows);
        QCOMPARE(a.forward->isVisibleTo(f->w), arrows);
        for (int k = 1; k <= a.images->count(); ++k) {
            const QString tag = (*a.images)(k)->Tag;
            FormControl *caption = (*a.captions)(k);
            // A free slot must be fully cleared, with caption Tag, text, both tool tips and
            // picture all empty.
            if (tag.isEmpty()) {
                QCOMPARE(caption->Tag, QString());
                QCOMPARE(caption->text(), QString());
                QCOMPARE(caption->toolTip(), QString());
                QCOMPARE((*a.images)(k)->toolTip(), QString());
                QVERIFY((*a.images)(k)->pixmap().isNull());
            } else {
                // A filled slot's image Tag is its position and its caption Tag is the row's ID.
                QCOMPARE(caption->Tag, QString::number(100 + tag.toInt()));
                // Only the start is checked because the caption may carry text after the
                // description.
                QVERIFY(caption->text().startsWith(QStringLiteral("Row %1").arg(tag)));
                QVERIFY(!(*a.images)(k)->pixmap().isNull());
            }
        }
    }

    // Positions count the rows in ORDINE order, not the ORDINE values; a redraw that leaves a
    // slot free forgets its row.
    void positionsAndFreedSlots()
    {
        frmMain &w = *f->w;
        // Rows go in with ORDINE 9, 2, 5 and IDs 19, 12, 15; sorted by ORDINE they become
        // positions 1, 2, 3 with caption Tags 12, 15, 19.
        for (int ordine : {9, 2, 5})
            f->add(QStringLiteral("TMP_TRIGGER"), {{"ID", 10 + ordine}, {"ORDINE", ordine}, {"DESCRI", "x"}});
        w.LoadTrigger(1);
        QCOMPARE(imageTags(w.imgTrigger), QStringLiteral("1,2,3"));
        QCOMPARE(imageTags(w.lblTrigger), QStringLiteral("12,15,19"));

        rows(QStringLiteral("TMP_STEP_ACT_ELSE"), 2);
        w.LoadStepACTELSE(1);
        QCOMPARE(w.lblStepACTElse(2)->Tag, QStringLiteral("102"));
        // After ID 102 is deleted only one row remains, so the redraw must clear slot 2 instead of
        // keeping its old row.
        f->exec(QStringLiteral("DELETE FROM TMP_STEP_ACT_ELSE WHERE ID = 102"));
        w.LoadStepACTELSE(1);
        QCOMPARE(w.lblStepACTElse(2)->Tag, QString());
        QCOMPARE(w.lblStepACTElse(2)->text(), QString());
    }

    // Captions and cleaned tool tips by area and kind of row.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("caption"); // "%E" stands for the element text, "%T"/"%R" for
        QTest::addColumn<QString>("tip");     // the time and time-window texts, "%W" for WHAT 9101
        // These KEY_OPT strings are only handed to the description procedures, and the expected
        // texts come from those procedures' results.
        const QString time = QStringLiteral("ORAFROM=0730|x|y|DATAFROM=251207");
        const QString range = QStringLiteral("ORAFROM=0800|ORATO=1230|SETT=7F|DATAFROM=-1|DATATO=-1");
        QTest::newRow("trigger without description")
            << "trigger" << QVariantMap{{"ID_OBJ", 1}, {"COSA_KEY", "9101"}} << "%E"
            << "%E2";
        // The caption keeps CR LF as it is, while the tip turns it into two spaces and appends the
        // element text cleaned the trigger way.
        QTest::newRow("trigger, CR LF in description")
            << "trigger" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "Hall\r\nlight"}} << "Hall\r\nlight"
            << "Hall  light %E2";
        // In the trigger way a lone CR becomes two spaces but a lone LF stays in the tip.
        QTest::newRow("trigger, lone CR and LF")
            << "trigger" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "a\rb\nc"}} << "a\rb\nc"
            << "a  b\nc %E2";
        // A row with ID_OBJ 23 in the trigger area shows the time text even though it has a
        // description.
        QTest::newRow("time trigger with description")
            << "trigger" << QVariantMap{{"ID_OBJ", 23}, {"DESCRI", "Morning"}, {"KEY_OPT", time}} << "%T"
            << "%T2";
        // In the stop area the same kind of row without a description shows the element text
        // instead.
        QTest::newRow("time stop trigger without description")
            << "stop" << QVariantMap{{"ID_OBJ", 23}, {"KEY_OPT", time}} << "%E"
            << "%E2";
        // A row with ID_OBJ 8 in the if area shows the time-window text in place of its
        // description.
        QTest::newRow("if condition, time window")
            << "if" << QVariantMap{{"ID_OBJ", 8}, {"DESCRI", "Mine"}, {"KEY_OPT", range}} << "%R"
            << "%R2";
        QTest::newRow("if condition, description")
            << "if" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "Door\r\nopen"}} << "Door\r\nopen"
            << "Door  open %E2";
        // A not-if row without a description gets both an empty caption and an empty tip.
        QTest::newRow("not-if condition without description") << "notif" << QVariantMap{{"ID_OBJ", 1}} << ""
                                                              << "";
        // An else action shows its description as the caption but gets no tip.
        QTest::newRow("else action") << "else" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "a\r\nb"}} << "a\r\nb"
                                     << "";
        // An action drops the description's first line and splits the rest at the section sign;
        // the caption joins the parts and the WHAT text with CR, and the tip joins them with
        // spaces.
        QTest::newRow("action, second line with section sign")
            << "act" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "mine\r\nfirst§second"}, {"COSA_KEY", "9101"}}
            << "first\rsecond\r%W"
            << "first second %W";
        // When nothing follows the line break, the caption is a CR plus the WHAT text and the tip
        // is a space plus the WHAT text.
        QTest::newRow("action, description ends with a line break")
            << "act" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "mine\r"}, {"COSA_KEY", "9101"}} << "\r%W"
            << " %W";
        // A single-line action keeps its LF in the caption, but the tip drops it ("lampon") and
        // adds the element text cleaned the action way.
        QTest::newRow("action, one line with LF")
            << "act" << QVariantMap{{"ID_OBJ", 1}, {"DESCRI", "lamp\non"}} << "lamp\non"
            << "lampon %E1";
        // A row with ID_OBJ 9 and no description shows KEY_OPT followed by the WHAT text.
        QTest::newRow("delay without description")
            << "act" << QVariantMap{{"ID_OBJ", 9}, {"KEY_OPT", "0005"}, {"COSA_KEY", "9101"}} << "0005 %W"
            << "0005 %W";
        // With a description the caption is the description alone, and the tip adds KEY_OPT and
        // the WHAT text.
        QTest::newRow("delay with description")
            << "act"
            << QVariantMap{{"ID_OBJ", 9}, {"DESCRI", "wait"}, {"KEY_OPT", "0005"}, {"COSA_KEY", "9101"}}
            << "wait"
            << "wait 0005 %W";
        // A row with ID_OBJ 45 joins KEY_OPT, the WHAT text, an arrow, PARAM_1 and the text
        // expected for PARAM_2; with a description (next row) these move into the tip, separated
        // by spaces.
        QTest::newRow("random delay without description") << "act"
                                                          << QVariantMap{{"ID_OBJ", 45},
                                                                         {"KEY_OPT", "1"},
                                                                         {"COSA_KEY", "9101"},
                                                                         {"PARAM_1", 5},
                                                                         {"PARAM_2", 9102}}
                                                          << "1%W -> 5Off"
                                                          << "1%W -> 5Off";
        QTest::newRow("random delay with description")
            << "act" << QVariantMap{{"ID_OBJ", 45},       {"DESCRI", "rnd"}, {"KEY_OPT", "1"},
                                    {"COSA_KEY", "9101"}, {"PARAM_1", 5},    {"PARAM_2", 9102}}
            << "rnd"
            << "rnd 1 %W 5 Off";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, row);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        const Area a = area(name);
        // Each row gets ID 7, which comes back as the caption Tag, and DOVE_KEY "0".
        row.insert(QStringLiteral("ID"), 7);
        row.insert(QStringLiteral("DOVE_KEY"), QStringLiteral("0"));
        f->add(a.table, row);
        a.load(1);

        // The element text of the row as the description procedure gives it, cleaned the
        // trigger way (%E2) or the action way (%E1).
        const QString element = Descriptions::GetElementDescription(
            7, row.value("ID_OBJ").toInt(), row.value("COSA_KEY").toString().toInt(), 0, 0, 0,
            name == QLatin1String("act") ? QStringLiteral("TMP_STEP_ACT") : a.table);
        // The order matters: replacing CR LF before lone CR makes "a\r\nb" become "a  b" in e2,
        // while e1 turns it into "a b" by mapping CR to a space and dropping LF.
        QString e2 = element, e1 = element;
        e2.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(CR, QStringLiteral("  "));
        e1.replace(CR, QStringLiteral(" ")).remove(QLatin1Char('\n'));
        // Both texts are computed for every row, including rows without KEY_OPT, but only rows
        // whose expectation uses %T or %R rely on them.
        const QString timeText = Descriptions::GetTimeTriggerDescription(row.value("KEY_OPT").toString());
        const QString rangeText = Descriptions::GetTimeRangeDescription(row.value("KEY_OPT").toString());
        QString t2 = timeText, r2 = rangeText;
        t2.replace(CR, QStringLiteral("  "));
        r2.replace(CR, QStringLiteral("  "));
        // Longer placeholders are replaced first; if "%E" ran before "%E2", "%E2" would become the
        // element text followed by a stray "2".
        auto expand = [&](QString s) {
            return s.replace(QStringLiteral("%E2"), e2)
                .replace(QStringLiteral("%E1"), e1)
                .replace(QStringLiteral("%E"), element)
                .replace(QStringLiteral("%T2"), t2)
                .replace(QStringLiteral("%T"), timeText)
                .replace(QStringLiteral("%R2"), r2)
                .replace(QStringLiteral("%R"), rangeText)
                .replace(QStringLiteral("%W"), QStringLiteral("On"));
        };
        // The caption and the slot picture must carry the same tip.
        QCOMPARE((*a.captions)(1)->text(), expand(caption));
        QCOMPARE((*a.captions)(1)->toolTip(), expand(tip));
        QCOMPARE((*a.images)(1)->toolTip(), expand(tip));
        // The single row lands in slot 1.
        QCOMPARE((*a.images)(1)->Tag, QStringLiteral("1"));
        QCOMPARE((*a.captions)(1)->Tag, QStringLiteral("7"));
    }

    // The slot picture is the WHAT resource's picture, or the missing-picture file.
    void slotPictures()
    {
        frmMain &w = *f->w;
        // The resource names its picture in lower case while the file on disk is upper case, so
        // the lookup has to find the picture ignoring case.
        f->exec(QStringLiteral("INSERT INTO ANA_RES_COSA (ID_RES_COSA, IMG) VALUES (9500, 'res_on.gif')"));
        const QString on = f->picture(QStringLiteral("RES_ON.gif"));
        f->add(QStringLiteral("TMP_TRIGGER"), {{"ID_OBJ", 1}, {"ID_RES_COSA", 9500}});
        // No resource row exists for 9501, so its slot falls back to noimg.gif.
        f->add(QStringLiteral("TMP_TRIGGER"), {{"ID_OBJ", 1}, {"ID_RES_COSA", 9501}});
        w.LoadTrigger(1);
        QCOMPARE(w.imgTrigger(1)->pictureFile(), on);
        QCOMPARE(QFileInfo(w.imgTrigger(2)->pictureFile()).fileName(), QStringLiteral("noimg.gif"));
        // With noimg.gif gone, the slot must show the same image as the window's imgNoImg control.
        QFile::remove(f->res + QStringLiteral("/noimg.gif"));
        w.LoadTrigger(1);
        QCOMPARE(w.imgTrigger(2)->pixmap().toImage(), w.imgNoImg->pixmap().toImage());
    }

    // Operator icons: the linking operator, "?" between two unlinked if conditions, nothing in
    // the not-if area without a link.
    void operatorIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QList<int>>>("links"); // {id1, id2, operator}
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("tags");
        const QList<QList<int>> none;
        // A link from 101 to 102 with operator 1 puts "1" on the icon between slots 1 and 2.
        QTest::newRow("if, linked") << "if" << 2 << QList<QList<int>>{{101, 102, 1}} << 1
                                    << QStringList{"1", ""};
        QTest::newRow("if, unlinked") << "if" << 2 << none << 1 << QStringList{"?", ""};
        // An operator with no known icon draws as "?".
        QTest::newRow("if, unknown operator")
            << "if" << 2 << QList<QList<int>>{{101, 102, 9}} << 1 << QStringList{"?", ""};
        // A link stored as 102 to 101 does not match the pair 101, 102, so the pair counts as
        // unlinked.
        QTest::newRow("if, reversed link")
            << "if" << 2 << QList<QList<int>>{{102, 101, 2}} << 1 << QStringList{"?", ""};
        // With one condition there is no pair, so both icons stay empty.
        QTest::newRow("if, one condition") << "if" << 1 << none << 1 << QStringList{"", ""};
        // From offset 2 the slots hold IDs 102, 103, 104, so the icons show the links for the
        // pairs (102,103) and (103,104): "2" and "1".
        QTest::newRow("if, from 2 of 4")
            << "if" << 4 << QList<QList<int>>{{101, 102, 1}, {102, 103, 2}, {103, 104, 1}} << 2
            << QStringList{"2", "1"};
        // Of two links for one pair the icon shows "2", and the unlinked pair (102,103) shows "?".
        QTest::newRow("if, two links for one pair")
            << "if" << 3 << QList<QList<int>>{{101, 102, 2}, {101, 102, 1}} << 1 << QStringList{"2", "?"};
        // In the not-if area only linked pairs get an icon, so only the second icon shows "2".
        QTest::newRow("not-if, linked")
            << "notif" << 3 << QList<QList<int>>{{102, 103, 2}} << 1 << QStringList{"", "2"};
        QTest::newRow("not-if, unlinked") << "notif" << 2 << none << 1 << QStringList{"", ""};
    }
    void operatorIcons()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QList<QList<int>>, links);
        QFETCH(int, offset);
        QFETCH(QStringList, tags);
        frmMain &w = *f->w;
        const Area a = area(name);
        const bool ifArea = name == QLatin1String("if");
        rows(a.table, count);
        // Each link triple {id1, id2, operator} is written in the column order ID_OPE, ID1, ID2.
        for (const QList<int> &l : links)
            f->exec(QStringLiteral("INSERT INTO %1 (ID_OPE, ID1, ID2) VALUES (?, ?, ?)")
                        .arg(ifArea ? "TMP_OPE_OK" : "TMP_OPE_KO"),
                    {l[2], l[0], l[1]});
        const QString noOpe = f->picture(QStringLiteral("noope.gif"), Qt::yellow);
        const ImageArray &icons = ifArea ? w.imgOPEOK : w.imgOPEKO;
        // A stale icon from an earlier drawing must not survive.
        for (FormControl *icon : icons) {
            // Every icon starts with a non-empty Tag and a picture, so any icon the load leaves
            // untouched fails the check.
            icon->Tag = QStringLiteral("stale");
            w.SetImagePicture(icon, noOpe, 1);
        }
        a.load(offset);
        for (int k = 1; k <= 2; ++k) {
            FormControl *icon = icons(k);
            QCOMPARE(icon->Tag, tags.at(k - 1));
            const QString file = QFileInfo(icon->pictureFile()).fileName();
            // An icon with an empty Tag must have no pixmap.
            if (tags.at(k - 1).isEmpty())
                QVERIFY(icon->pixmap().isNull());
            else if (tags.at(k - 1) == QLatin1String("?"))
                QCOMPARE(file, QStringLiteral("noope.gif")); // "NoOpe.gif", found ignoring case
            else
                QCOMPARE(icon->pixmap().toImage(), w.imgNoOpe->pixmap().toImage()); // no ope_*.gif here
        }
    }

    // The not-if frame lies behind both operator shapes; the shape in front alternates with the
    // offset's parity.
    void notIfStacking_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("upperInFront");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-1") << -1 << true;
    }
    void notIfStacking()
    {
        QFETCH(int, offset);
        QFETCH(bool, upperInFront);
        frmMain &w = *f->w;
        // For sibling widgets, the order of children() is their stacking order, so a later index
        // means drawn in front.
        w.LoadCondKO(offset);
        const QObjectList order = w.children();
        const auto upper = order.indexOf(w.shpOpeSKO);
        const auto lower = order.indexOf(w.shpOpeIKO);
        const auto frame = order.indexOf(w.imgfraNOTIF);
        QVERIFY(frame < upper && frame < lower);
        // The parity is taken from the offset as given: 0 puts the lower shape in front and -1 the
        // upper one.
        QCOMPARE(upper > lower, upperInFront);
        // Drawing the if area must leave its frame behind every other widget child of the window.
        w.LoadCondOK(offset);
        const QObjectList after = w.children();
        for (QObject *o : after) {
            if (qobject_cast<QWidget *>(o) && o != w.imgfraIF)
                QVERIFY(after.indexOf(w.imgfraIF) < after.indexOf(o));
        }
    }

    // The boxes show the rows' flags without writing anything back; flags that are false clear
    // them; an empty table leaves them.
    void repeatRestart_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("flagRow"); // the only row whose flags are set (0: none)
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        // A flagRow of -1 sets the flags on every row.
        QTest::newRow("flags set") << 3 << -1 << false << true;
        QTest::newRow("flags clear") << 3 << 0 << true << false;
        QTest::newRow("empty table, boxes ticked") << 0 << 0 << true << true;
        QTest::newRow("empty table, boxes clear") << 0 << 0 << false << false;
        // Of 12 rows, a flag on row 10 alone leaves the boxes clear, while one on row 9 alone
        // ticks them.
        QTest::newRow("only row 10 of 12 set") << 12 << 10 << false << false;
        QTest::newRow("only row 9 of 12 set") << 12 << 9 << false << true;
    }
    void repeatRestart()
    {
        QFETCH(int, count);
        QFETCH(int, flagRow);
        QFETCH(bool, before);
        QFETCH(bool, after);
        frmMain &w = *f->w;
        for (int i = 1; i <= count; ++i) {
            const bool set = flagRow == -1 || flagRow == i;
            f->add(QStringLiteral("TMP_STEP_ACT"),
                   {{"ID", 100 + i}, {"ID_OBJ", 1}, {"REPEAT", set}, {"RESTART", set}});
        }
        {
            // Blocking the boxes' signals while presetting them keeps the setup from running their
            // change handlers; the blockers are released when the inner block ends.
            const QSignalBlocker b1(w.chkRepeatACT), b2(w.chkRestart);
            w.chkRepeatACT->setChecked(before);
            w.chkRestart->setChecked(before);
        }
        // This snapshot lets the test prove that loading writes nothing back to the table.
        const RowSet rowsBefore = f->query(QStringLiteral("SELECT * FROM TMP_STEP_ACT ORDER BY ORDINE"));
        // The flag is reset first so the later check catches any load that marks the scenario
        // modified.
        g().scenarioModified = false;
        w.LoadStepACT(1);
        QCOMPARE(w.chkRepeatACT->isChecked(), after);
        QCOMPARE(w.chkRestart->isChecked(), after);
        QCOMPARE(f->query(QStringLiteral("SELECT * FROM TMP_STEP_ACT ORDER BY ORDINE")), rowsBefore);
        QVERIFY(!g().scenarioModified);
    }

    // The whole window from the tables, each area from its first row.
    void presetApp()
    {
        frmMain &w = *f->w;
        rows(QStringLiteral("TMP_TRIGGER"), 4);
        rows(QStringLiteral("TMP_TRIGGERSTOP"), 1);
        rows(QStringLiteral("TMP_COND_OK"), 2);
        rows(QStringLiteral("TMP_COND_KO"), 1);
        rows(QStringLiteral("TMP_STEP_ACT"), 12);
        rows(QStringLiteral("TMP_STEP_ACT_ELSE"), 1);
        // Both areas are scrolled away from their first row so PresetApp has to redraw them from
        // the start.
        w.LoadTrigger(2);
        w.LoadStepACT(3);
        w.PresetApp();
        QCOMPARE(imageTags(w.imgTrigger), QStringLiteral("1,2,3"));
        QCOMPARE(imageTags(w.imgTriggerSTOP), QStringLiteral("1,,"));
        QCOMPARE(imageTags(w.imgCondOK), QStringLiteral("1,2,"));
        // Two unlinked if conditions give "?" between them.
        QCOMPARE(w.imgOPEOK(1)->Tag, QStringLiteral("?"));
        QCOMPARE(imageTags(w.imgCondKO), QStringLiteral("1,,"));
        QCOMPARE(w.imgICOStepACT(1)->Tag, QStringLiteral("1"));
        QCOMPARE(imageTags(w.imgICOStepACTELSE), QStringLiteral("1,,,,,,,,,"));
        // PresetApp also fills the family and operator lists and selects a family.
        QVERIFY(!w.lblFam(1)->Tag.isEmpty());
        QVERIFY(g().selectedFamily != 0);
        QVERIFY(!w.lblOpe(1)->Tag.isEmpty());
    }
};

// QTEST_MAIN supplies main, which builds the application and runs the slots; the moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestAreas)
#include "tst_areas.moc"
