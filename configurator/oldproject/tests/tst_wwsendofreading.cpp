// The end of reading an old project under the wait window: user input waits for the whole
// conversion, the wait window closes once and its owner stays disabled until the upgrade ends.
#include "OldProjectTestEnv.h"

#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/project/PrjMngMod.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

using namespace OldModel;

namespace {

class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

QWidget *waitWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmWait"))
            return w;
    return nullptr;
}

} // namespace

class TestWwsEndOfReading : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetState(); }

    void keyWaitsForTheConversion()
    {
        OldProjectTestEnv env;
        const QString path = env.file(QStringLiteral("p.wws"));
        QByteArray wws =
            "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=0\r\n[sistema1]\r\nKEY=sistema1\r\n"
            "ABILITATA=1\r\n";
        for (int j = 1; j <= 16; ++j)
            wws += "[sistema1pulsante" + QByteArray::number(j) + "]\r\nKEY=pulsante" + QByteArray::number(j) +
                   "\r\n";
        QVERIFY(TestSupport::writeFile(path, wws));

        KeyWindow main;
        main.resize(200, 100);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        main.setFocus();

        showWaitWindow(QStringLiteral("Conversione"), &main, false);
        QWidget *wait = waitWindow();
        QVERIFY(wait);
        int closed = 0;
        QObject::connect(wait, &QObject::destroyed, [&] { ++closed; });
        QVERIFY(!main.isEnabled());

        // A key the user presses while the conversion runs, queued as the window system does.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            main.windowHandle(), QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
        GenOldConf().startConversion(path, QStringLiteral("~tmp"));

        QCOMPARE(closed, 1);
        QVERIFY(!waitWindow());
        QVERIFY(!main.isEnabled());
        QVERIFY(main.keys.isEmpty());
        QVERIFY(!QApplication::overrideCursor());

        // The upgrade ends: the owner is enabled again and the key is handled now.
        hideWaitWindow(true);
        QVERIFY(main.isEnabled());
        QTRY_COMPARE(main.keys, QList<int>{Qt::Key_O});
        QCOMPARE(closed, 1);
    }
};

QTEST_MAIN(TestWwsEndOfReading)
#include "tst_wwsendofreading.moc"
