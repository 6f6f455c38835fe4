// The window's fixed layout: the geometry dump against the layout table, the screen ratio, and
// the controls that lie out of sight.
#include "WindowFixture.h"

#include "editor/host/Twips.h"
#include "editor/stepdialogs/StepLook.h"
#include "platform/db/DbConnection.h"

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
    QSet<QString> names;
    QStringList twice;
    for (const QString &l : lines) {
        const QString name = l.section(QLatin1Char(' '), 0, 0);
        if (names.contains(name))
            twice << name;
        names.insert(name);
    }
    return twice;
}

const QStringList kLanguages{"ITA", "ENG", "FRA", "GER", "SPA", "POR", "FIA"};

// The texts of one column of a language's editor database, by the query's first column.
QList<std::pair<QString, QString>> textsOf(const QString &language, const QString &sql)
{
    DbConnection c;
    c.open(QStringLiteral(KV_DAT_DIR "/VELMAR") + language + QStringLiteral(".db"), DbConnection::Mode::ReadOnly);
    QList<std::pair<QString, QString>> out;
    for (const DbRow &r : c.query(sql).rows)
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

// The label drawn with the caption font, as its family resolves (no stand-in face).
bool drawsWithCaptionFont(const QLabel *l, bool bold)
{
    const QFontInfo info(l->font());
    return info.family() == StepLook::kCaptionFamily && info.exactMatch() && info.bold() == bold &&
           l->font().pixelSize() == StepLook::kCaptionPixels;
}
} // namespace

class TestScenarioLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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

private:
    // The dump at 15 twips per pixel, made once.
    QHash<QString, QStringList> m_dump;
};

void TestScenarioLayout::initTestCase()
{
    Twips::setPerPixel(15);
    WindowFixture f;
    m_dump = dumpByName(f.w);
}

void TestScenarioLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "left top width height"
    auto row = [](const QString &name, const QString &geometry) {
        QTest::newRow(qPrintable(name)) << name << geometry;
    };
    row(QStringLiteral("window"), QStringLiteral("- - 800 586"));
    row(QStringLiteral("imgFraFam"), QStringLiteral("4 48 792 94"));
    row(QStringLiteral("Label6"), QStringLiteral("10 51 54 13"));
    row(QStringLiteral("imgLeftFAM"), QStringLiteral("10 85 20 20"));
    row(QStringLiteral("imgRightFAM"), QStringLiteral("770 85 20 20"));
    for (int k = 1; k <= 10; ++k) {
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
    QVERIFY2(m_dump.contains(name), qPrintable(name));
    QCOMPARE(m_dump.value(name).join(QLatin1Char(' ')), expected);
}

void TestScenarioLayout::everyControlOnce()
{
    WindowFixture f;
    const QStringList lines = f.w->geometryDump();
    QVERIFY(lines.size() > 100);
    QCOMPARE(duplicateNames(lines), QStringList());
    // The check finds a control that the dump names twice.
    QCOMPARE(duplicateNames(lines + QStringList{lines.at(7)}), QStringList{lines.at(7).section(' ', 0, 0)});
    // Ten family and action slots, eight object slots: no ninth object slot exists.
    QVERIFY(f.w->imgFam(10) && f.w->lblStepACT(10) && f.w->imgObj(8));
    QVERIFY(!f.w->imgObj(9) && !f.w->lblObj(9) && !f.w->imgTrigger(4));
    QCOMPARE(f.w->imgTrigger(2)->Index, 2);
    QCOMPARE(f.w->imgTrigger(2)->Name(), QStringLiteral("imgTrigger"));
    QCOMPARE(f.w->control(QStringLiteral("lblCondOK"), 3), f.w->lblCondOK(3));
}

void TestScenarioLayout::halfGaps()
{
    WindowFixture f;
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
    const QRect window(0, 0, 800, 586);
    for (FormControl *c : {f.w->imgfraNOTIF, f.w->imgCondKO(1), f.w->imgfraACTELSE, f.w->imgICOStepACTELSE(1),
                           f.w->lblStepACTElse(10), f.w->imgRightACTELSE})
        QVERIFY2(!window.intersects(c->geometry()), qPrintable(c->Name()));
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
    QHash<int, QString> text;
    for (const auto &[id, t] : textsOf(language, QStringLiteral("SELECT Id, TESTO FROM ANA_LABELS")))
        text.insert(id.toInt(), t);
    const std::pair<FormControl *, int> captions[] = {
        {f.w->Label6, 1631}, {f.w->Label8, 1632}, {f.w->Label1, 1633}, {f.w->Label5, 1634},
        {f.w->Label9, 1635}, {f.w->Label4, 1636}, {f.w->Label3, 1637}, {f.w->Label7, 1638},
        {f.w->Label2, 1639}, {f.w->Label11, 1642}, {f.w->Label12, 1643}};
    for (const auto &[label, id] : captions) {
        const QString t = text.value(id);
        QVERIFY2(!t.isEmpty(), qPrintable(QString::number(id)));
        QVERIFY2(drawsWithCaptionFont(label, false), qPrintable(label->Name()));
        const QFontMetricsF fm(label->font());
        const QString what = QStringLiteral("%1 %2 \"%3\": %4 x %5 in %6 x %7")
                                 .arg(label->Name())
                                 .arg(id)
                                 .arg(t)
                                 .arg(fm.horizontalAdvance(t))
                                 .arg(fm.height())
                                 .arg(label->width())
                                 .arg(label->height());
        QVERIFY2(!t.contains(QLatin1Char('\n')), qPrintable(what));
        QVERIFY2(fm.horizontalAdvance(t) <= label->width(), qPrintable(what));
        QVERIFY2(fm.height() <= label->height(), qPrintable(what));
    }
}

void TestScenarioLayout::slotCaptionsFit_data()
{
    // The family and object names of the catalogue that do not fit their slot even in the
    // caption font (word-wrapped): too long a word, or more than two lines.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("tooLong");
    QTest::newRow("ITA") << "ITA" << QStringList{"Dimmer ambiente 100 livelli"};
    QTest::newRow("ENG") << "ENG" << QStringList{};
    QTest::newRow("FRA") << "FRA"
                         << QStringList{"Automatismes", "Groupe d'automatismes", "Programme hebdomadaire",
                                        "Variateur de pièce 100 niveaux"};
    QTest::newRow("GER") << "GER"
                         << QStringList{"Lastmanagement",   "Szenariomodul",         "Automationsgruppe",
                                        "Lastmanagement",   "Einbruchmeldeanlage",   "Wochenprogramm",
                                        "Zonentemperatur",  "Temperaturfühler",      "Zeitgesteuertes Licht",
                                        "Nummeriertes Szenario"};
    QTest::newRow("SPA") << "SPA"
                         << QStringList{"Automatismos", "Regulador de ambiente de 100 niveles"};
    QTest::newRow("POR") << "POR"
                         << QStringList{"Ponto de regulação da central", "Regulador de divisão de 100 níveis"};
    QTest::newRow("FIA") << "FIA"
                         << QStringList{"Automatisering",     "Belastingsbeheer",   "Scenariomodule",
                                        "Automatiseringsgroep", "Belastingsbeheer", "Weekprogramma",
                                        "Zonetemperatuur",    "Temperatuurvoeler",  "Geluidsinstallatie",
                                        "Status van het alarmsysteem", "Ruimtedimmer 100 niveaus",
                                        "Algemene automatisering"};
}

void TestScenarioLayout::slotCaptionsFit()
{
    // Every family and object caption of the language, word-wrapped in its slot as the label
    // draws it: within the box but for the names listed.
    QFETCH(QString, language);
    QFETCH(QStringList, tooLong);
    WindowFixture f;
    QStringList misfits;
    const auto measure = [&misfits](const FormControl *slot, const QString &t) {
        QVERIFY2(drawsWithCaptionFont(slot, false), qPrintable(slot->Name()));
        const QRectF box(0, 0, slot->width(), slot->height());
        const QRectF used = QFontMetricsF(slot->font()).boundingRect(box, int(slot->alignment()) | Qt::TextWordWrap, t);
        QVERIFY(slot->wordWrap());
        if (used.width() > box.width() || used.height() > box.height())
            misfits << t;
    };
    int names = 0;
    for (const auto &[id, t] :
         textsOf(language, QStringLiteral("SELECT ID_FAMIGLIA, DESCRI_FAM FROM ANA_FAMIGLIA ORDER BY ID_FAMIGLIA"))) {
        measure(f.w->lblFam(1), t);
        ++names;
    }
    for (const auto &[id, t] :
         textsOf(language, QStringLiteral("SELECT ID_OBJ, DESCRI_OBJ FROM ANA_OGGETTI ORDER BY ID_OBJ"))) {
        measure(f.w->lblObj(1), t);
        ++names;
    }
    QVERIFY(names > 30);
    misfits.sort();
    tooLong.sort();
    QCOMPARE(misfits, tooLong);
}

QTEST_MAIN(TestScenarioLayout)
#include "tst_scenariolayout.moc"
