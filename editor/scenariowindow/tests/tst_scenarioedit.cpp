// A new user builds a scenario from nothing: the project window edits an empty scenario; from the
// palettes a time trigger, two conditions joined by OR and two actions are dragged onto their
// areas and the step dialogs answered; save, close; the silent compile with the real compiler
// leaves the compiled script and the print file that tells all of them in words.
#include "WindowFixture.h"
#include "road/EditorRoad.h"

#include "configurator/pages/tests/ModalDriver.h"
#include "editor/compilerun/CompileRun.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/projectwindow/frmPrj.h"
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/frmMain.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTime.h"
#include "editor/stepdialogs/frmTimeSingle.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTest>

namespace {

using EditorRoad::whenModal;

// The property dialog: WHAT entry `what` (and the first WHERE), the description, OK.
ModalDriver::Step propOk(int what, const QString &text)
{
    return [what, text](QWidget *dw) {
        auto *d = dynamic_cast<frmProp *>(dw);
        QVERIFY2(d, dw->metaObject()->className());
        QVERIFY(d->cmbCosa->listCount() > what);
        d->cmbCosa->setListIndex(what);
        if (d->cmbDove->isEnabled() && d->cmbDove->listCount() > 0 && d->cmbDove->listIndex() < 0)
            d->cmbDove->setListIndex(0);
        d->txtDescri->setText(text);
        d->confirm();
        if (!d->lcOK)
            d->cancel();
        QVERIFY(d->lcOK);
    };
}

// The single-time dialog as it opens, OK; its key is kept.
ModalDriver::Step timeSingleOk(QString *key)
{
    return [key](QWidget *dw) {
        auto *d = dynamic_cast<frmTimeSingle *>(dw);
        QVERIFY2(d, dw->metaObject()->className());
        d->confirm();
        if (!d->lcOK)
            d->cancel();
        QVERIFY(d->lcOK);
        *key = d->lblKeyOPT->text();
    };
}

// The time-window dialog with Saturday and Sunday ticked, OK.
ModalDriver::Step weekendOk()
{
    return [](QWidget *dw) {
        auto *d = dynamic_cast<frmTime *>(dw);
        QVERIFY2(d, dw->metaObject()->className());
        for (int i = 1; i <= 7; ++i)
            d->chkSett[i]->setChecked(i >= 6);
        d->confirm();
        if (!d->lcOK)
            d->cancel();
        QVERIFY(d->lcOK);
    };
}

} // namespace

class TestScenarioEdit : public QObject
{
    Q_OBJECT

    frmMain *w = nullptr;
    QString triggerKey;

    // The palette slot that shows catalogue object `obj` after a click on its family.
    int objectSlot(qint32 obj)
    {
        const qint32 family =
            g().cnn->query(QStringLiteral("SELECT ID_FAMIGLIA FROM ANA_OGGETTI WHERE ID_OBJ=?"), {obj})
                .value(0, "ID_FAMIGLIA")
                .toInt();
        for (int f = 1; f <= w->imgFam.count(); ++f) {
            const FormControl *lbl = w->lblFam(f);
            const QString tag = lbl ? lbl->Tag : QString();
            qsizetype digits = 0;
            while (digits < tag.size() && tag.at(digits).isDigit())
                ++digits;
            if (digits > 0 && tag.left(digits).toInt() == family)
                w->imgFam_Click(f);
        }
        for (int k = 1; k <= w->lblObj.count(); ++k)
            if (w->lblObj(k) && w->lblObj(k)->Tag == QString::number(obj))
                return k;
        return 0;
    }

    int operatorSlot(qint32 op)
    {
        for (int k = 1; k <= w->lblOpe.count(); ++k)
            if (w->lblOpe(k) && w->lblOpe(k)->Tag == QString::number(op))
                return k;
        return 0;
    }

    // Drags a palette slot onto a control and answers the dialogs the drop opens.
    void dragTo(const QString &kind, int slot, QWidget *target, std::vector<ModalDriver::Step> steps)
    {
        QVERIFY2(slot > 0, qPrintable(kind));
        ModalDriver driver;
        driver.ignore(w);
        for (auto &s : steps)
            driver.then(std::move(s));
        FormControl *source = w->control(kind, slot);
        QVERIFY(source);
        w->drag->begin(source, kind, slot, w->imgDrag);
        w->drag->moveTo(target);
        w->drag->release();
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        QCOMPARE(driver.unexpected(), 0);
    }

    void build()
    {
        dragTo(QStringLiteral("imgObj"), objectSlot(23), w->imgfraEvent, {timeSingleOk(&triggerKey)});
        dragTo(QStringLiteral("imgObj"), objectSlot(1), w->imgfraIF,
               {propOk(0, QStringLiteral("Porch lit"))});
        dragTo(QStringLiteral("imgObj"), objectSlot(23), w->imgCondOK(2), {weekendOk()});
        dragTo(QStringLiteral("imgOpe"), operatorSlot(2), w->imgfraIF, {});
        // The operator dialog of the pair shows OR; OK keeps it.
        int shown = -1;
        ModalDriver driver;
        driver.ignore(w);
        driver.then([&shown](QWidget *dw) {
            auto *d = dynamic_cast<frmOpe *>(dw);
            QVERIFY2(d, dw->metaObject()->className());
            shown = d->selectedOperator();
            d->cmdOK->pressByKey();
        });
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2),
                        w->imgOPEOK(1)->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(w->imgOPEOK(1), &dbl);
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        QCOMPARE(shown, 2);
        dragTo(QStringLiteral("imgObj"), objectSlot(1), w->imgfraACT, {propOk(0, QStringLiteral("Hall on"))});
        dragTo(QStringLiteral("imgObj"), objectSlot(1), w->imgICOStepACT(2),
               {propOk(1, QStringLiteral("Hall off"))});
        // The window shows what was built.
        QCOMPARE(w->lblTrigger(1)->Tag, QStringLiteral("1"));
        QCOMPARE(w->lblCondOK(2)->Tag, QStringLiteral("2"));
        QVERIFY(w->imgOPEOK(1)->Tag != QLatin1String("?"));
        QCOMPARE(w->lblStepACT(2)->Tag, QStringLiteral("2"));
    }

private slots:
    void buildSaveCloseCompiles();
};

void TestScenarioEdit::buildSaveCloseCompiles()
{
    TestSupport::TempHome home;
    // A new project with one empty scenario.
    EditorRoad::Started started = EditorRoad::start(home.path(), QStringLiteral("HOUSE"));
    QVERIFY2(started.prj, qPrintable(started.why));
    auto prj = std::move(started.prj);
    const qint32 key = started.key;
    const QString rsx = started.rsx;
    const QString spt = CompileRun::GetSptPath(rsx);
    const QString csv =
        QFileInfo(rsx).path() + QLatin1Char('/') + QFileInfo(rsx).completeBaseName() + QStringLiteral(".csv");
    QFile::remove(spt);
    QFile::remove(csv);

    // Edit: build everything with the pointer, save, close.
    bool edited = false;
    whenModal<frmMain>([this, &edited](frmMain *sw) {
        w = sw;
        build();
        edited = !QTest::currentTestFailed();
        sw->ActiveBar21_ToolClick(QStringLiteral("mnusave"));
        sw->ActiveBar21_ToolClick(QStringLiteral("mnuesci"));
    });
    prj->selectNode(QStringLiteral("SCENARIO$%1").arg(key));
    prj->actbAction_ToolClick(QStringLiteral("edit"));
    QVERIFY(edited);
    QVERIFY(!ScenarioWindowHost::current());
    for (const auto &b : MsgBox::shown())
        QVERIFY2(b.text != Labels::message(15), "no save question after the save");

    // The scenario file holds the elements: read back, the working tables show them.
    frmMain *back = ScenarioWindowHost::load();
    QVERIFY(back->LoadPrj(rsx));
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID_OBJ, KEY_OPT FROM TMP_TRIGGER")),
             QStringList{QStringLiteral("23|") + triggerKey});
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID, ID_OBJ, DESCRI FROM TMP_COND_OK ORDER BY ORDINE")).size(), 2);
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID_OBJ FROM TMP_COND_OK ORDER BY ORDINE")),
             (QStringList{QStringLiteral("1"), QStringLiteral("23")}));
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID_OPE || ':' || ID1 || '>' || ID2 FROM TMP_OPE_OK")),
             QStringList{QStringLiteral("2:1>2")});
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID_OBJ, DESCRI FROM TMP_STEP_ACT ORDER BY ORDINE")),
             (QStringList{QStringLiteral("1|Hall on"), QStringLiteral("1|Hall off")}));
    if (!qEnvironmentVariableIsEmpty("KV_SCENARIOEDIT_KEEP")) {
        // For a look at the result: the scenario file and its print file are kept at the path
        // given (the print file with ".csv" added).
        const QString keep = qEnvironmentVariable("KV_SCENARIOEDIT_KEEP");
        QFile::remove(keep);
        QFile::remove(keep + QStringLiteral(".csv"));
        QFile::copy(rsx, keep);
        QFile::copy(csv, keep + QStringLiteral(".csv"));
    }
    ScenarioWindowHost::unload();

    // The compiled script and the print file.
    QVERIFY2(QFile::exists(spt), qPrintable(spt));
    QVERIFY(TestSupport::readFile(spt).size() > 0);
    QCOMPARE(prj->nodeImage(QStringLiteral("SCENARIO$%1").arg(key)), QStringLiteral("scriptok"));
    QVERIFY2(QFile::exists(csv), qPrintable(csv));
    const QByteArray raw = TestSupport::readFile(csv);
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QStringList lines = QString(utf16(raw)).split(QStringLiteral("\r\n"));
    const auto field = [](const QString &f) { return QLatin1Char('"') + f + QLatin1Char('"'); };
    const auto lineWith = [&lines](const QString &text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(text))
                return i;
        return -1;
    };
    const int porch = lineWith(QStringLiteral("Porch lit"));
    const int orLine = lineWith(QLatin1Char(';') + field(Labels::GetLabel(1628)));
    const int on = lineWith(QStringLiteral("Hall on"));
    const int off = lineWith(QStringLiteral("Hall off"));
    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY2(porch > 0 && orLine == porch + 1, qPrintable(text));
    QVERIFY2(lines.value(orLine + 1).contains(field(Labels::GetLabel(1621))), qPrintable(text));
    QVERIFY2(on > orLine && off == on + 1, qPrintable(text));
    // One start trigger line, before the conditions.
    const QString timeObject =
        g().cnn->query(QStringLiteral("SELECT DESCRI_OBJ FROM ANA_OGGETTI WHERE ID_OBJ=23"))
            .value(0, "DESCRI_OBJ")
            .toString();
    const int trigger = lineWith(field(timeObject));
    QVERIFY2(trigger > 0 && trigger < porch, qPrintable(text));
    prj.reset();
    g().cnn.reset();
}

QTEST_MAIN(TestScenarioEdit)
#include "tst_scenarioedit.moc"
