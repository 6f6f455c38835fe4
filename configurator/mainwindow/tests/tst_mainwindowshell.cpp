/*
 * Tests the configurator's main window. Before any test, the program folder is set from the
 * build's binary folder and message boxes are put in test mode. After each test the window is
 * unloaded, so the next test builds a new one. Each test uses its own temporary home and checks
 * three things: what is read from the program INI at load, the hidden initial state of the window
 * shell, and how the core's status helpers create and update the window.
 */
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Globals.h"
#include "configurator/core/IconPaths.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/mainwindow/frmMain.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

class TestMainWindowShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        // A data folder without a program INI makes the first read warn: answered here.
        MsgBox::setTestMode(true);
    }
    // Unloading here means the next call to frmMain::instance() builds a new window, which reads
    // the program INI from that test's own temporary home.
    void cleanup() { frmMain::unload(); }

    void maxWebPagesReadAtLoad_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("pages");
        // With no MAX_WEBPAGES line the expected count is 10, while zero and negative values are
        // both expected to come out as 1.
        QTest::newRow("missing") << QByteArray() << 10;
        QTest::newRow("zero") << QByteArray("MAX_WEBPAGES=0\r\n") << 1;
        QTest::newRow("negative") << QByteArray("MAX_WEBPAGES=-4\r\n") << 1;
        QTest::newRow("25") << QByteArray("MAX_WEBPAGES=25\r\n") << 25;
    }
    void maxWebPagesReadAtLoad()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, pages);
        TestSupport::TempHome home;
        // The CRC entry of the written INI holds the built-in IniUnsignedMarker value from
        // BuiltinSecrets.
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        QVERIFY(TestSupport::writeFile(ProgramIni::path(),
                                       "[GENERALE]\r\nCRC=" + marker + "\r\n[WEBPAGES]\r\n" + line));
        // Both globals are set to values the load would never give, so the comparisons below only
        // pass if building the window wrote them.
        gMaxWebPages = -1;
        gIconsPath.clear();
        frmMain &w = frmMain::instance();
        QCOMPARE(gMaxWebPages, pages);
        // The icons path is expected under the program folder set in initTestCase, with a trailing
        // slash.
        QCOMPARE(gIconsPath, QStringLiteral(KV_BIN_DIR "/resource/icons_16/"));
        QCOMPARE(gIconsPath2, gIconsPath);
        QVERIFY(!w.isVisible()); // loaded hidden
    }

    void shellForStartUp()
    {
        TestSupport::TempHome home;
        frmMain &w = frmMain::instance();
        // A second call must return the very same object, not a new window.
        QCOMPARE(&frmMain::instance(), &w); // one instance for the run
        QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Configuratore ZeKV510"));
        // Seven prepared language entries, hidden until the language list fills them.
        QCOMPARE(w.langEntryCount(), 7);
        for (int i = 0; i < w.langEntryCount(); ++i) {
            QCOMPARE(w.langEntry(i).name, QStringLiteral("lang"));
            QVERIFY(!w.langEntry(i).visible);
            QVERIFY(!w.langEntry(i).ticked);
        }
        QVERIFY(w.frameTip->isHidden());
    }

    // The core's status helpers reach the window, creating it on first use.
    void statusTextThroughTheCore()
    {
        TestSupport::TempHome home;
        registerMainWindowAccess();
        // The previous test's cleanup unloaded the window, so none exists yet and the status call
        // itself must create it.
        QVERIFY(!frmMain::exists());
        showStatusText(QStringLiteral("Indirizzo IP non valido"));
        QVERIFY(frmMain::exists());
        QVERIFY(!frmMain::instance().frameTip->isHidden());
        QCOMPARE(frmMain::instance().lblMsg->text(), QStringLiteral("Indirizzo IP non valido"));
        // Clearing both hides the tip frame and empties the label's text.
        clearStatusText();
        QVERIFY(frmMain::instance().frameTip->isHidden());
        QCOMPARE(frmMain::instance().lblMsg->text(), QString());
    }
};

QTEST_MAIN(TestMainWindowShell)
#include "tst_mainwindowshell.moc"
