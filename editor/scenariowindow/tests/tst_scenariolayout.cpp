// The window's fixed layout: the geometry dump against the layout table, the screen ratio, and
// the controls that lie out of sight.
#include "WindowFixture.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/WorkingTables.h"
#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "editor/stepdialogs/StepLook.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/WhenModal.h"
#include "platform/ui/MsgBox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>

#include <QSet>
#include <QTest>

namespace {
// name, left, top, width, height in pixels (15 twips per pixel)
struct Row
{
    QString name;
    QString left, top, width, height;
};

// Each dump line is split on spaces. The first token becomes the key and the rest the value, so
// "imgTrigger(1) 28 278 40 40" maps to {"28","278","40","40"}. QHash::insert replaces an existing
// key, so a name dumped twice keeps only its last line. This is why everyControlOnce checks the
// raw lines with duplicateNames instead of this hash.
QHash<QString, QStringList> dumpByName(const frmMain *w)
{
    QHash<QString, QStringList> out;
    for (const QString &line : w->geometryDump()) {
        QStringList parts = line.split(QLatin1Char(' '));
        const QString name = parts.takeFirst();
        out.insert(name, parts);
    }
    return out;
}

// The names ("name(index)") that more than one line of a geometry dump starts with.
QStringList duplicateNames(const QStringList &lines)
{
    // `names` holds every name seen so far. A name is added to `twice` on each later sighting, so
    // a name on three lines appears twice in the result. An empty result means every name is
    // unique.
    QSet<QString> names;
    QStringList twice;
    for (const QString &l : lines) {
        // The text before the first space is taken, the same key that dumpByName uses. A line with
        // no space yields the whole line.
        const QString name = l.section(QLatin1Char(' '), 0, 0);
        if (names.contains(name))
            twice << name;
        names.insert(name);
    }
    return twice;
}

// Each code selects the database "VELMAR<code>.db" under KV_DAT_DIR, and each becomes one data row
// of areaCaptionsFit.
const QStringList kLanguages{"ITA", "ENG", "FRA", "GER", "SPA", "POR", "FIA"};

// The texts of one column of a language's editor database, by the query's first column.
QList<std::pair<QString, QString>> textsOf(const QString &language, const QString &sql)
{
    // The shipped database is opened read-only, so the test never changes it. Column 0 and column
    // 1 of each row come back as strings, in the query's order. A query with no rows gives an
    // empty list.
    DbConnection c;
    c.open(QStringLiteral(KV_DAT_DIR "/VELMAR") + language + QStringLiteral(".db"),
           DbConnection::Mode::ReadOnly);
    QList<std::pair<QString, QString>> out;
    for (const DbRow &r : c.query(sql).rows)
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

// The label drawn with the caption font, as its family resolves (no stand-in face).
bool drawsWithCaptionFont(const QLabel *l, bool bold)
{
    // QFontInfo reports the face the font actually resolved to, and exactMatch() is false when a
    // substitute was used. Family, exact match and boldness must all agree. The pixel size is
    // compared on the requested font, not the resolved one.
    const QFontInfo info(l->font());
    return info.family() == StepLook::kCaptionFamily && info.exactMatch() && info.bold() == bold &&
           l->font().pixelSize() == StepLook::kCaptionPixels;
}

// What is wrong with one caption: not drawn in the caption font, or not whole on one line of its
// box. Empty when it is fine.
QString captionFault(const FormControl *label, const QString &t, bool bold)
{
    // The description is built before any check, so a fault message always carries the measured
    // advance and height, the box, and the resolved family, size and weight.
    const QFontMetricsF fm(label->font());
    const QString what = QStringLiteral("%1 \"%2\": %3 x %4 in %5 x %6 (%7 %8px%9)")
                             .arg(label->Name(), t)
                             .arg(fm.horizontalAdvance(t))
                             .arg(fm.height())
                             .arg(label->width())
                             .arg(label->height())
                             .arg(QFontInfo(label->font()).family())
                             .arg(label->font().pixelSize())
                             .arg(QFontInfo(label->font()).bold() ? QStringLiteral(" bold") : QString());
    // There are five ways to fail: an empty text, a wrong font, a line break, too wide or too
    // tall. For example, Label6 is 54 px wide in the geometry table, so a caption advancing 60 px
    // is reported. Height is one line of the font against the box height.
    if (t.isEmpty() || !drawsWithCaptionFont(label, bold) || t.contains(QLatin1Char('\n')) ||
        fm.horizontalAdvance(t) > label->width() || fm.height() > label->height())
        return what;
    return {};
}

// The faults of the area captions of the window, measured with the language's texts.
QStringList areaCaptionFaults(const frmMain *w, const QString &language)
{
    // Label texts are keyed by numeric id. An id missing from the language's table yields an empty
    // QString, which captionFault reports as a fault rather than skipping.
    QHash<int, QString> text;
    for (const auto &[id, t] : textsOf(language, QStringLiteral("SELECT Id, TESTO FROM ANA_LABELS")))
        text.insert(id.toInt(), t);
    // Each area caption is paired with the ANA_LABELS id whose text it shows. The ids run 1631 to
    // 1639, then 1642 and 1643. Each is measured in the regular weight.
    const std::pair<FormControl *, int> captions[] = {
        {w->Label6, 1631}, {w->Label8, 1632},  {w->Label1, 1633}, {w->Label5, 1634},
        {w->Label9, 1635}, {w->Label4, 1636},  {w->Label3, 1637}, {w->Label7, 1638},
        {w->Label2, 1639}, {w->Label11, 1642}, {w->Label12, 1643}};
    QStringList faults;
    for (const auto &[label, id] : captions) {
        const QString fault = captionFault(label, text.value(id), false);
        if (!fault.isEmpty())
            faults << QString::number(id) + QLatin1Char(' ') + fault;
    }
    return faults;
}

// The family and object names of the language that do not fit their slot, word-wrapped as the
// label draws them, and a note for a slot caption not drawn in the caption font.
QStringList slotCaptionMisfits(const frmMain *w, const QString &language)
{
    QStringList misfits;
    QSet<QString> wrongFont;
    // A slot not drawn in the wrapped caption font is noted once, through `wrongFont`, however
    // many names are measured against it. Its names are then not measured at all. Otherwise the
    // text is laid out word-wrapped with the slot's own alignment in a box of the slot's size. Any
    // overflow in width (a single word too long) or in height (too many lines) adds the text
    // itself.
    const auto measure = [&misfits, &wrongFont](const FormControl *slot, const QString &t) {
        if (!drawsWithCaptionFont(slot, false) || !slot->wordWrap()) {
            if (!wrongFont.contains(slot->Name()))
                misfits << slot->Name() + QStringLiteral(": not the wrapped caption font");
            wrongFont.insert(slot->Name());
            return;
        }
        const QRectF box(0, 0, slot->width(), slot->height());
        const QRectF used =
            QFontMetricsF(slot->font()).boundingRect(box, int(slot->alignment()) | Qt::TextWordWrap, t);
        if (used.width() > box.width() || used.height() > box.height())
            misfits << t;
    };
    // `names` counts every family and object name measured, to confirm that the catalogue queries
    // returned data.
    int names = 0;
    for (const auto &[id, t] :
         textsOf(language,
                 QStringLiteral("SELECT ID_FAMIGLIA, DESCRI_FAM FROM ANA_FAMIGLIA ORDER BY ID_FAMIGLIA"))) {
        // Every family name is measured against lblFam(1) alone, and every object name below
        // against lblObj(1). The geometry table gives all slots of a row the same 70.67 x 29 size,
        // so the first one stands for all.
        measure(w->lblFam(1), t);
        ++names;
    }
    for (const auto &[id, t] :
         textsOf(language, QStringLiteral("SELECT ID_OBJ, DESCRI_OBJ FROM ANA_OGGETTI ORDER BY ID_OBJ"))) {
        measure(w->lblObj(1), t);
        ++names;
    }
    // Thirty names or fewer means the catalogue did not load as expected. The added note makes the
    // comparison with the expected list fail instead of passing on too few names.
    if (names <= 30)
        misfits << QStringLiteral("only %1 names").arg(names);
    // The result is sorted so it can be compared to the sorted expected list regardless of query
    // order. Duplicates are kept: two catalogue entries with the same name, like "Lastmanagement"
    // in GER, each count.
    misfits.sort();
    return misfits;
}

// The editor on a private copy of a language's database: the connection, the messages and the
// window's texts in that language, as the host's start-up leaves them.
class LanguageEditor
{
public:
    // The language's database is copied into the temporary home, so the working-table deletes and
    // the scenario work below never touch the shipped file. A failed copy stops the whole run
    // through qFatal. The owner read and write permissions are set so the copy is writable even if
    // the source file was not.
    explicit LanguageEditor(const QString &language)
    {
        const QString db = m_home.file(QStringLiteral("VELMAR%1.db").arg(language));
        if (!QFile::copy(QStringLiteral(KV_DAT_DIR "/VELMAR") + language + QStringLiteral(".db"), db))
            qFatal("no editor database for %s", qPrintable(language));
        QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir().mkpath(EditorPaths::workFolder());
        g().cnn = std::make_unique<DbConnection>();
        g().cnn->open(db);
        // Every working table is emptied in the order blockOrder gives, so the window starts on an
        // empty scenario. Labels::fillMessages runs only after the connection is open, because the
        // messages it fills belong to that language's database.
        for (const QString &t : WorkingTables::blockOrder())
            g().cnn->execute(QStringLiteral("DELETE FROM %1").arg(t));
        Labels::fillMessages();
        g().collezione = std::make_shared<Collezione>();
        g().scenarioModified = false;
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
    }
    // The destructor undoes the shared state the constructor set, so the next language's data row
    // starts with no window, no connection, an empty collection, no messages and no pending
    // modification. The scenario window is unloaded before the connection is dropped.
    ~LanguageEditor()
    {
        ScenarioWindowHost::unload();
        g().cnn.reset();
        g().collezione = std::make_shared<Collezione>();
        g().messages.clear();
        g().scenarioModified = false;
        MsgBox::clearShown();
    }

    // An empty scenario "<name>.rsx" of the project, written from the working tables.
    QString writeScenario(const QString &name)
    {
        // The scenario is registered in the shared collection under its full path and name, and
        // the document is reset with NewFile. The file is then built from the working tables,
        // which the constructor left empty. A build error, a failed open or a short write stops
        // the run through qFatal.
        const QString path = m_home.file(name + QStringLiteral(".rsx"));
        auto s = std::make_shared<Scenario>();
        s->FullPath = path;
        s->FileName = name;
        g().collezione->scenari()->Add(QString(), s);
        ScenarioDocument &doc = ScenarioDocument::instance();
        doc.NewFile();
        QByteArray bytes;
        QString err;
        if (!doc.buildScenarioFile(path, bytes, err))
            qFatal("scenario not built: %s", qPrintable(err));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("scenario not written");
        return path;
    }

private:
    // The temporary home owns the database copy and the scenario file. As a member, it is
    // destroyed only after the destructor body has reset the connection, so the directory is
    // removed once the database is closed.
    TestSupport::TempHome m_home;
};
} // namespace

class TestScenarioLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Each test function starts at 15 twips per pixel, and cleanup restores it afterwards. This
    // keeps otherScreenRatio's change to 12 from reaching the tests that follow it.
    void init() { Twips::setPerPixel(15); }
    void cleanup() { Twips::setPerPixel(15); }
    void geometry_data();
    void geometry();
    void everyControlOnce();
    void halfGaps();
    void otherScreenRatio();
    void outOfSight();
    void areaCaptionsFit_data();
    void areaCaptionsFit();
    void slotCaptionsFit_data();
    void slotCaptionsFit();
    void captionsWhenShownByTheHost_data();
    void captionsWhenShownByTheHost();

private:
    // The dump at 15 twips per pixel, made once.
    QHash<QString, QStringList> m_dump;
};

void TestScenarioLayout::initTestCase()
{
    // The window is built once at 15 twips per pixel, and only its dump is kept. The fixture is
    // destroyed on return, and each row of geometry reads the stored hash instead of building a
    // window again.
    Twips::setPerPixel(15);
    WindowFixture f;
    m_dump = dumpByName(f.w);
}

void TestScenarioLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "left top width height"
    // The test function name is used as the row name, so a failure names the control. Expected
    // values are text in "left top width height" form, and "-" stands for a position not given.
    auto row = [](const QString &name, const QString &geometry) {
        QTest::newRow(qPrintable(name)) << name << geometry;
    };
    row(QStringLiteral("window"), QStringLiteral("- - 800 586"));
    row(QStringLiteral("imgFraFam"), QStringLiteral("4 48 792 94"));
    row(QStringLiteral("Label6"), QStringLiteral("10 51 54 13"));
    row(QStringLiteral("imgLeftFAM"), QStringLiteral("10 85 20 20"));
    row(QStringLiteral("imgRightFAM"), QStringLiteral("770 85 20 20"));
    for (int k = 1; k <= 10; ++k) {
        // Slots sit 72 px apart from a left edge of 40, with the image 230 twips (15.33 px)
        // further right. For k = 2 this gives a caption left of 112 and an image left of "127.33".
        // Object slots exist only up to 8, while family and action slots go up to 10.
        const int left = 40 + (k - 1) * 72;
        const QString cap = QStringLiteral("%1 %2 70.67 29");
        const QString img = QStringLiteral("%1 %2 40 40");
        const QString imgLeft = QString::number(left + 230.0 / 15, 'f', 2);
        row(QStringLiteral("lblFam(%1)").arg(k), cap.arg(left).arg(68));
        row(QStringLiteral("imgFam(%1)").arg(k), img.arg(imgLeft).arg(98));
        if (k <= 8) {
            row(QStringLiteral("lblObj(%1)").arg(k), cap.arg(left).arg(164));
            row(QStringLiteral("imgObj(%1)").arg(k), img.arg(imgLeft).arg(198));
        }
        row(QStringLiteral("lblStepACT(%1)").arg(k), cap.arg(left).arg(492));
        row(QStringLiteral("imgICOStepACT(%1)").arg(k), img.arg(imgLeft).arg(520));
    }
    row(QStringLiteral("imgfraOBJ"), QStringLiteral("4 144 689 98"));
    row(QStringLiteral("Label8"), QStringLiteral("10 147 41 13"));
    row(QStringLiteral("Label10"), QStringLiteral("703 147 48 13"));
    row(QStringLiteral("imgLeftObj"), QStringLiteral("10 183 20 20"));
    row(QStringLiteral("imgRightObj"), QStringLiteral("664 183 20 20"));
    row(QStringLiteral("imgfraCestino"), QStringLiteral("695 144 101 98"));
    row(QStringLiteral("imgfraEvent"), QStringLiteral("4 244 269 226"));
    row(QStringLiteral("Label5"), QStringLiteral("10 248 99 13"));
    row(QStringLiteral("imgOPETrigger(1)"), QStringLiteral("12 324 32 16"));
    row(QStringLiteral("imgOPETrigger(2)"), QStringLiteral("12 392 32 16"));
    row(QStringLiteral("imgUpTrigger"), QStringLiteral("245 282 20 20"));
    row(QStringLiteral("imgDWNTrigger"), QStringLiteral("245 428 20 20"));
    row(QStringLiteral("imgfraEventSTOP"), QStringLiteral("275 244 250 226"));
    row(QStringLiteral("Label9"), QStringLiteral("285 248 55 13"));
    row(QStringLiteral("imgUpTriggerSTOP"), QStringLiteral("497 282 20 20"));
    row(QStringLiteral("imgDWNTriggerSTOP"), QStringLiteral("497 428 20 20"));
    row(QStringLiteral("imgfraIF"), QStringLiteral("527 244 269 226"));
    row(QStringLiteral("Label4"), QStringLiteral("532 248 42 13"));
    row(QStringLiteral("imgOPEOK(1)"), QStringLiteral("534 324 32 16"));
    row(QStringLiteral("imgOPEOK(2)"), QStringLiteral("534 392 32 16"));
    row(QStringLiteral("imgUpCondOK"), QStringLiteral("768 282 20 20"));
    row(QStringLiteral("imgDWNCondOK"), QStringLiteral("768 428 20 20"));
    for (int k = 1; k <= 3; ++k) {
        // The three rows of each area are 68 px apart, and each label sits 3 px above its image.
        // For k = 3, the image top is 414 and the label top is 411.
        const int top = 278 + (k - 1) * 68;
        row(QStringLiteral("imgTrigger(%1)").arg(k), QStringLiteral("28 %1 40 40").arg(top));
        row(QStringLiteral("lblTrigger(%1)").arg(k), QStringLiteral("70 %1 159 51").arg(top - 3));
        row(QStringLiteral("imgTriggerSTOP(%1)").arg(k), QStringLiteral("284 %1 40 40").arg(top));
        row(QStringLiteral("lblTriggerSTOP(%1)").arg(k), QStringLiteral("326 %1 165 51").arg(top - 3));
        row(QStringLiteral("imgCondOK(%1)").arg(k), QStringLiteral("554 %1 40 40").arg(top));
        row(QStringLiteral("lblCondOK(%1)").arg(k), QStringLiteral("596 %1 159 51").arg(top - 3));
    }
    row(QStringLiteral("imgfraACT"), QStringLiteral("4 472 792 112"));
    row(QStringLiteral("Label7"), QStringLiteral("10 475 37 13"));
    row(QStringLiteral("imgLeftACT"), QStringLiteral("10 507 20 20"));
    row(QStringLiteral("imgRightACT"), QStringLiteral("770 507 20 20"));
    row(QStringLiteral("chkRepeatACT"), QStringLiteral("10 564 15 16"));
    row(QStringLiteral("Label11"), QStringLiteral("34 566 70 13"));
    row(QStringLiteral("chkRestart"), QStringLiteral("275 564 15 16"));
    row(QStringLiteral("Label12"), QStringLiteral("298 566 175 13"));
    // The operator palette: placed, but out of sight except for its arrows.
    row(QStringLiteral("imgfraOPE"), QStringLiteral("275 235 250 65"));
    row(QStringLiteral("Label1"), QStringLiteral("365.50 248 69 16"));
    row(QStringLiteral("imgOpe(1)"), QStringLiteral("280 262 32 16"));
    row(QStringLiteral("imgOpe(2)"), QStringLiteral("406 262 32 16"));
    row(QStringLiteral("lblOpe(1)"), QStringLiteral("318 258 81 33"));
    row(QStringLiteral("lblOpe(2)"), QStringLiteral("442 258 81 33"));
    row(QStringLiteral("imgUpOpe"), QStringLiteral("496 264 22 20"));
    row(QStringLiteral("imgDWNOpe"), QStringLiteral("496 262 22 20"));
    // Out of the window: not placed by the layout.
    row(QStringLiteral("imgfraNOTIF"), QStringLiteral("868 474 188 229"));
    row(QStringLiteral("Label3"), QStringLiteral("927 486 70 16"));
    row(QStringLiteral("imgCondKO(1)"), QStringLiteral("892 518 32 32"));
    row(QStringLiteral("imgCondKO(3)"), QStringLiteral("892 646 32 32"));
    row(QStringLiteral("lblCondKO(2)"), QStringLiteral("926 582 93 51"));
    row(QStringLiteral("imgOPEKO(2)"), QStringLiteral("874 614 32 32"));
    row(QStringLiteral("shpOpeSKO"), QStringLiteral("874 528 61 101"));
    row(QStringLiteral("shpOpeIKO"), QStringLiteral("874 592 61 101"));
    row(QStringLiteral("imgUpCondKO"), QStringLiteral("1025 518 22 20"));
    row(QStringLiteral("imgDWNCondKO"), QStringLiteral("1025 664 22 20"));
    row(QStringLiteral("imgfraACTELSE"), QStringLiteral("4 712 758 96"));
    row(QStringLiteral("Label2"), QStringLiteral("347 784 72 16"));
    row(QStringLiteral("imgICOStepACTELSE(1)"), QStringLiteral("44 748 32 32"));
    row(QStringLiteral("imgICOStepACTELSE(2)"), QStringLiteral("116 746 32 32"));
    row(QStringLiteral("imgICOStepACTELSE(10)"), QStringLiteral("692 746 32 32"));
    row(QStringLiteral("lblStepACTElse(1)"), QStringLiteral("27 716 65 29"));
    row(QStringLiteral("lblStepACTElse(2)"), QStringLiteral("100 716 65 29"));
    row(QStringLiteral("lblStepACTElse(10)"), QStringLiteral("676 716 65 29"));
    row(QStringLiteral("imgLeftACTELSE"), QStringLiteral("10 749 20 22"));
    row(QStringLiteral("imgRightACTELSE"), QStringLiteral("736 749 20 22"));
    // Chrome.
    row(QStringLiteral("imgCaption"), QStringLiteral("0 0 809 20"));
    row(QStringLiteral("lblCaption"), QStringLiteral("10 2 175 16"));
    row(QStringLiteral("imgEnd"), QStringLiteral("780 2 18 18"));
    row(QStringLiteral("Picture1"), QStringLiteral("682 0 105 22"));
}

void TestScenarioLayout::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // A control missing from the dump fails with its name. Values are compared as joined text, so
    // formatting matters: "365.50" would not match "365.5".
    QVERIFY2(m_dump.contains(name), qPrintable(name));
    QCOMPARE(m_dump.value(name).join(QLatin1Char(' ')), expected);
}

void TestScenarioLayout::everyControlOnce()
{
    WindowFixture f;
    const QStringList lines = f.w->geometryDump();
    // Requiring more than 100 lines keeps an empty or truncated dump from passing the duplicate
    // check unnoticed.
    QVERIFY(lines.size() > 100);
    QCOMPARE(duplicateNames(lines), QStringList());
    // The check finds a control that the dump names twice.
    QCOMPARE(duplicateNames(lines + QStringList{lines.at(7)}), QStringList{lines.at(7).section(' ', 0, 0)});
    // Ten family and action slots, eight object slots: no ninth object slot exists.
    QVERIFY(f.w->imgFam(10) && f.w->lblStepACT(10) && f.w->imgObj(8));
    // Indices past the last slot give a null control: a ninth object slot and a fourth trigger
    // slot do not exist.
    QVERIFY(!f.w->imgObj(9) && !f.w->lblObj(9) && !f.w->imgTrigger(4));
    QCOMPARE(f.w->imgTrigger(2)->Index, 2);
    QCOMPARE(f.w->imgTrigger(2)->Name(), QStringLiteral("imgTrigger"));
    QCOMPARE(f.w->control(QStringLiteral("lblCondOK"), 3), f.w->lblCondOK(3));
}

void TestScenarioLayout::halfGaps()
{
    WindowFixture f;
    // These half-gaps are fixed values read after the window loads, at 15 twips per pixel.
    QCOMPARE(f.w->HalfGapACT, 240.0);
    QCOMPARE(f.w->HalfGapCondOK, 210.0);
    // The markers' fixed sizes from the load.
    QCOMPARE(f.w->lnPosACT->Width(), 60.0);
    QCOMPARE(f.w->lnPosACT->Height(), f.w->imgICOStepACT(1)->Height());
    QCOMPARE(f.w->lnPosACT->Top(), f.w->imgICOStepACT(1)->Top());
    QCOMPARE(f.w->lnCondOK->Width(), f.w->imgCondOK(1)->Width());
    QCOMPARE(f.w->lnCondOK->Height(), 60.0);
    QCOMPARE(f.w->size(), QSize(800, 586));
}

void TestScenarioLayout::otherScreenRatio()
{
    // At 12 twips per pixel the positions the layout sets stay in pixels; the captions' twips
    // and the initial sizes scale.
    Twips::setPerPixel(12);
    WindowFixture f;
    const auto dump = dumpByName(f.w);
    QCOMPARE(dump.value(QStringLiteral("window")).join(' '), QStringLiteral("- - 800 586"));
    QCOMPARE(dump.value(QStringLiteral("lblFam(2)")).join(' '), QStringLiteral("112 68 88.33 36.25"));
    QCOMPARE(dump.value(QStringLiteral("imgTrigger(1)")).join(' '), QStringLiteral("35 278 50 50"));
    QCOMPARE(dump.value(QStringLiteral("imgRightObj")).join(' ').section(' ', 0, 0), QStringLiteral("830"));
    QCOMPARE(dump.value(QStringLiteral("imgRightFAM")).join(' ').section(' ', 0, 0), QStringLiteral("770"));
    QCOMPARE(f.w->size(), QSize(800, 586));
}

void TestScenarioLayout::outOfSight()
{
    WindowFixture f;
    // This is the window's own 800 x 586 rectangle, the size halfGaps and the geometry rows
    // expect.
    const QRect window(0, 0, 800, 586);
    for (FormControl *c : {f.w->imgfraNOTIF, f.w->imgCondKO(1), f.w->imgfraACTELSE, f.w->imgICOStepACTELSE(1),
                           f.w->lblStepACTElse(10), f.w->imgRightACTELSE})
        QVERIFY2(!window.intersects(c->geometry()), qPrintable(c->Name()));
    // The operator palette and the bin are placed but start hidden. imgfraNOTIF and the
    // else-action controls above are instead placed beyond the window edge.
    for (FormControl *c : {f.w->imgfraOPE, f.w->Label1, f.w->imgOpe(1), f.w->lblOpe(2), f.w->imgCestino})
        QVERIFY2(c->isHidden(), qPrintable(c->Name()));
    // The action arrows start visible, the three-slot areas' arrows hidden.
    QVERIFY(!f.w->imgLeftACT->isHidden() && !f.w->imgRightACT->isHidden());
    QVERIFY(f.w->imgUpTrigger->isHidden() && f.w->imgDWNCondOK->isHidden());
}

void TestScenarioLayout::areaCaptionsFit_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &l : kLanguages)
        QTest::newRow(qPrintable(l)) << l;
}

void TestScenarioLayout::areaCaptionsFit()
{
    // Each area caption of the language, in the caption font, on one line within its box.
    QFETCH(QString, language);
    WindowFixture f;
    // All faults of one language are reported together in the failure message, not just the first
    // one.
    const QStringList faults = areaCaptionFaults(f.w, language);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestScenarioLayout::slotCaptionsFit_data()
{
    // The family and object names of the catalogue that do not fit their slot even in the
    // caption font (word-wrapped): too long a word, or more than two lines.
    QTest::addColumn<QString>("language");
    // `tooLong` lists the names expected to overflow their slot. It may repeat a name that appears
    // twice in the catalogue, and the row order does not matter, since both lists are sorted
    // before comparison.
    QTest::addColumn<QStringList>("tooLong");
    QTest::newRow("ITA") << "ITA" << QStringList{"Dimmer ambiente 100 livelli"};
    QTest::newRow("ENG") << "ENG" << QStringList{};
    QTest::newRow("FRA") << "FRA"
                         << QStringList{"Automatismes", "Groupe d'automatismes", "Programme hebdomadaire",
                                        "Variateur de pièce 100 niveaux"};
    QTest::newRow("GER") << "GER" << QStringList{"Lastmanagement",        "Szenariomodul",
                                                 "Automationsgruppe",     "Lastmanagement",
                                                 "Einbruchmeldeanlage",   "Wochenprogramm",
                                                 "Zonentemperatur",       "Temperaturfühler",
                                                 "Zeitgesteuertes Licht", "Nummeriertes Szenario"};
    QTest::newRow("SPA") << "SPA" << QStringList{"Automatismos", "Regulador de ambiente de 100 niveles"};
    QTest::newRow("POR") << "POR"
                         << QStringList{"Ponto de regulação da central",
                                        "Regulador de divisão de 100 níveis"};
    QTest::newRow("FIA") << "FIA" << QStringList{"Automatisering",           "Belastingsbeheer",
                                                 "Scenariomodule",           "Automatiseringsgroep",
                                                 "Belastingsbeheer",         "Weekprogramma",
                                                 "Zonetemperatuur",          "Temperatuurvoeler",
                                                 "Geluidsinstallatie",       "Status van het alarmsysteem",
                                                 "Ruimtedimmer 100 niveaus", "Algemene automatisering"};
}

void TestScenarioLayout::slotCaptionsFit()
{
    // Every family and object caption of the language, word-wrapped in its slot as the label
    // draws it: within the box but for the names listed.
    QFETCH(QString, language);
    QFETCH(QStringList, tooLong);
    WindowFixture f;
    // The expected list is sorted to match slotCaptionMisfits, which sorts its result.
    tooLong.sort();
    QCOMPARE(slotCaptionMisfits(f.w, language), tooLong);
}

void TestScenarioLayout::captionsWhenShownByTheHost_data()
{
    // The same languages and expected misfits are reused, so the window shown by the host must
    // give exactly the results of the bare window.
    slotCaptionsFit_data();
}

void TestScenarioLayout::captionsWhenShownByTheHost()
{
    // The window as the project window opens it: the host's modal show hands it to its owner.
    // The captions keep the caption font there, the title and the description too.
    QFETCH(QString, language);
    QFETCH(QStringList, tooLong);
    tooLong.sort();
    // The editor is set up before the host is installed and before the scenario is written.
    // writeScenario needs the connection and the collection that the constructor prepares.
    LanguageEditor editor(language);
    ScenarioWindowHost::install();
    const QString rsx = editor.writeScenario(QStringLiteral("ECLAIRAGESOIR"));
    const QString description = QStringLiteral("Salle et couloir, 19 h");
    auto handle = EditorWindows::makeScenarioWindow();
    handle->load();
    QVERIFY(handle->LoadPrj(rsx));
    // The description is set through the host's current window after LoadPrj, so it is in place
    // when the modal show starts.
    ScenarioWindowHost::current()->setDescription(description);
    // The owner as the project window leaves itself during the show: shown, disabled.
    QDialog owner;
    owner.resize(400, 300);
    owner.show();
    // The owner is shown and then disabled before the show. The check at the end confirms that the
    // window gets this dialog as its parent.
    owner.setEnabled(false);

    bool shown = false;
    QWidget *parent = nullptr;
    QStringList faults, slotMisfits;
    QString title;
    // The callback runs while the window is shown modally. It only collects results and closes the
    // window. The checks come after showModal returns, because a failing QVERIFY in the lambda
    // would return from it early and skip the close.
    TestSupport::whenModal<frmMain>([&](frmMain *sw) {
        shown = true;
        parent = sw->parentWidget();
        faults = areaCaptionFaults(sw, language);
        slotMisfits = slotCaptionMisfits(sw, language);
        title = sw->lblCaption->text();
        // The title is checked in bold and the description in the regular weight, each with its
        // current text.
        for (const QString &fault : {captionFault(sw->lblCaption, title, true),
                                     captionFault(sw->lblDescriScript, sw->lblDescriScript->text(), false)}) {
            if (!fault.isEmpty())
                faults << fault;
        }
        // Every control, captions that stay empty here included (the out-of-sight areas).
        for (const FormControl *c : sw->allControls()) {
            if (QFontInfo(c->font()).family() != StepLook::kCaptionFamily ||
                c->font().pixelSize() != StepLook::kCaptionPixels)
                faults << c->Name() + QStringLiteral("(%1): not the caption font").arg(c->Index);
        }
        sw->close();
    });
    // showModal returns only after the callback's close has ended the modal show.
    handle->showModal(&owner);

    QVERIFY(shown);
    QCOMPARE(parent, &owner);
    // No current window remains once the modal show has ended after the close.
    QVERIFY(!ScenarioWindowHost::current());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(slotMisfits, tooLong);
    // The title is message 96, a space and the scenario name. For FRA, it must also equal the
    // literal French text.
    QCOMPARE(title, Labels::message(96) + QStringLiteral(" ECLAIRAGESOIR"));
    if (language == QLatin1String("FRA"))
        QCOMPARE(title, QStringLiteral("Scénario : ECLAIRAGESOIR"));
}

QTEST_MAIN(TestScenarioLayout)
#include "tst_scenariolayout.moc"
