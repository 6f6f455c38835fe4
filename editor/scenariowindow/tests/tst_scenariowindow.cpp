// The scenario window: its load, its layout and the reading of a scenario into it.
#include "WindowFixture.h"

#include "editor/host/EditorState.h"
#include "editor/host/Twips.h"

#include <QTest>

class TestScenarioWindow : public QObject
{
    Q_OBJECT
private slots:
    void loadSetsAreaCodes();
};

void TestScenarioWindow::loadSetsAreaCodes()
{
    WindowFixture f;
    // Loading the window writes a Tag into each area frame: 4 for if, 3 for start triggers, 5 for
    // actions, 6 for stop triggers, and "0" for else actions and not-if. No family is selected and
    // the window stays hidden.
    QCOMPARE(f.w->imgfraIF->Tag, QStringLiteral("4"));
    QCOMPARE(f.w->imgfraEvent->Tag, QStringLiteral("3"));
    QCOMPARE(f.w->imgfraACT->Tag, QStringLiteral("5"));
    QCOMPARE(f.w->imgfraEventSTOP->Tag, QStringLiteral("6"));
    QCOMPARE(f.w->imgfraACTELSE->Tag, QStringLiteral("0"));
    QCOMPARE(f.w->imgfraNOTIF->Tag, QStringLiteral("0"));
    QCOMPARE(g().selectedFamily, 0);
    QVERIFY(f.w->isHidden());
}

QTEST_MAIN(TestScenarioWindow)
#include "tst_scenariowindow.moc"
