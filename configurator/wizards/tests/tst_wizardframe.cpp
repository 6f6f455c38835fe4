// The wizard frame as the installer meets it: the address and password boxes, the port list,
// the keys and the return to the start menu.
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// The upload wizard shown on its address page.
frmUplCon &addressPage()
{
    frmUplCon &w = frmUplCon::instance();
    w.setParent(nullptr);
    w.showModeless();
    w.modeOpt[0]->click();
    w.clickNext();
    return w;
}

} // namespace

class TestWizardFrame : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;

private slots:
    void initTestCase()
    {
        gTextIdMode = true; // every text shows its id first
        MsgBox::setTestMode(true);
        // An accepted address is tried: on loopback, where nothing listens on port 1.
        qputenv("ZEKV510_OPEN_PORT", "1");
    }
    void init()
    {
        MsgBox::clearShown();
        gDeviceIPAddress.clear();
        gOpenPassword.clear();
    }
    void cleanup()
    {
        frmUplCon::instance().clickCancel();
        frmDowConf::instance().clickCancel();
    }

    // Typing into an address box: digits within 0..255 stay, anything else leaves the previous
    // text with the caret where it was; a full stop moves on, from the last box to the first.
    void addressBoxes()
    {
        frmUplCon &w = addressPage();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.currentPage, qint16(1));
        for (QLineEdit *box : w.ipText)
            box->clear();
        w.ipText[0]->setFocus();
        QTest::keyClicks(w.ipText[0], QStringLiteral("12."));
        QCOMPARE(w.ipText[0]->text(), QStringLiteral("12"));
        QTRY_VERIFY(w.ipText[1]->hasFocus());
        QTest::keyClicks(w.ipText[1], QStringLiteral("2555a9"));
        QCOMPARE(w.ipText[1]->text(), QStringLiteral("255"));
        QCOMPARE(w.ipText[1]->cursorPosition(), 3);
        w.ipText[3]->setFocus();
        QTest::keyClicks(w.ipText[3], QStringLiteral("26"));
        QTest::keyClicks(w.ipText[3], QStringLiteral("0"));
        QCOMPARE(w.ipText[3]->text(), QStringLiteral("26"));
        QTest::keyClicks(w.ipText[3], QStringLiteral("."));
        QTRY_VERIFY(w.ipText[0]->hasFocus());
        // Pasting 300 over the whole text.
        w.ipText[2]->setFocus();
        QTest::keyClicks(w.ipText[2], QStringLiteral("7"));
        w.ipText[2]->selectAll();
        w.ipText[2]->insert(QStringLiteral("300"));
        QCOMPARE(w.ipText[2]->text(), QStringLiteral("7"));
        // Ten digits cannot be typed into the password box, and it shows none of them.
        w.pwdText->setFocus();
        QTest::keyClicks(w.pwdText, QStringLiteral("1234567890"));
        QCOMPARE(w.pwdText->text(), QStringLiteral("123456789"));
        QCOMPARE(w.pwdText->echoMode(), QLineEdit::Password);
    }

    void acceptAddress_data()
    {
        QTest::addColumn<QStringList>("address");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("taken");
        const QStringList full{"127", "0", "0", "001"};
        QTest::newRow("leading zeros dropped") << full << "0052718" << 0 << "52718";
        QTest::newRow("too short once the zeros are dropped") << full << "0008641" << 4155 << "";
        QTest::newRow("empty password") << full << "" << 4155 << "";
        QTest::newRow("empty address box") << QStringList{"127", " ", "0", "1"} << "12345" << 4169 << "";
    }
    // The start button on the address page takes the address and password, or keeps the page
    // with its message.
    void acceptAddress()
    {
        QFETCH(QStringList, address);
        QFETCH(QString, password);
        QFETCH(int, message);
        QFETCH(QString, taken);
        frmUplCon &w = addressPage();
        for (int i = 0; i < 4; ++i)
            w.ipText[i]->setText(address[i]);
        w.pwdText->setText(password);
        // Enter runs the start button, the only one of next and start enabled here.
        QVERIFY(!w.nextButton->isEnabled() && w.endButton->isEnabled());
        if (message == 0)
            w.deviceAddress.clear();
        QTest::keyClick(w.pwdText, Qt::Key_Return);
        if (message != 0) {
            QVERIFY(WizardTestSupport::shown(message));
            QCOMPARE(w.currentPage, qint16(1));
            QVERIFY(gOpenPassword.isEmpty());
            return;
        }
        // Accepted: the transfer ran (nothing answers there) and the wizard is back on page 0.
        QCOMPARE(gOpenPassword, taken);
        QCOMPARE(gDeviceIPAddress, QStringLiteral("127.0.0.001"));
        QCOMPARE(w.currentPage, qint16(0));
        // The next opening of the address page shows the address again.
        w.clickNext();
        QCOMPARE(w.ipText[3]->text(), QStringLiteral("001"));
    }

    // Each COMn shows the device it stands for; the list is filled once and keeps the choice.
    void portList()
    {
        qputenv("ZEKV510_COM3", "/dev/pts/kv-test-3");
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.setParent(nullptr);
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(2));
        QCOMPARE(w.cmbPort->count(), 16);
        QCOMPARE(w.cmbPort->itemText(2), QStringLiteral("COM3  (/dev/pts/kv-test-3)"));
        QCOMPARE(w.cmbPort->itemData(15).toInt(), 16);
        QVERIFY(w.cmbPort->itemText(15).startsWith(QStringLiteral("COM16")));
        QVERIFY(!w.cmbPort->isEnabled()); // automatic detection is chosen
        w.portOpt[0]->click();
        QVERIFY(w.cmbPort->isEnabled());
        w.cmbPort->setCurrentIndex(2);
        w.clickBack();
        w.clickNext();
        QCOMPARE(w.cmbPort->count(), 16);
        QCOMPARE(w.cmbPort->currentIndex(), 2);
        qunsetenv("ZEKV510_COM3");
    }

    // Enter where neither next nor start is enabled does nothing; Escape is Cancel.
    void keysOnTheErrorPage()
    {
        QWidget startMenu;
        startMenu.setObjectName(QStringLiteral("frmStartMenu"));
        frmDowConf &w = frmDowConf::instance();
        w.setParent(&startMenu);
        w.showModeless();
        w.setButtons(false, true, false, false);
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(startMenu.isVisible());
    }

    // Cancel and the close box close a wizard with no transfer running; the start menu comes
    // back when it opened the wizard.
    void cancelReturnsToTheCaller_data()
    {
        QTest::addColumn<QString>("callerName");
        QTest::addColumn<bool>("shownAgain");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("start menu, Cancel") << "frmStartMenu" << true << false;
        QTest::newRow("start menu, close box") << "frmStartMenu" << true << true;
        QTest::newRow("main window") << "frmMain" << false << false;
    }
    void cancelReturnsToTheCaller()
    {
        QFETCH(QString, callerName);
        QFETCH(bool, shownAgain);
        QFETCH(bool, closeBox);
        QWidget caller;
        caller.setObjectName(callerName);
        for (WizardFrame *w :
             std::initializer_list<WizardFrame *>{&frmUplCon::instance(), &frmDowConf::instance()}) {
            caller.hide();
            w->setParent(&caller);
            QCOMPARE(w->parentForm(), &caller);
            QVERIFY(w->parentWidget() == nullptr); // the Qt parent stays untouched
            w->showModeless();
            QVERIFY(w->isVisible());
            if (closeBox)
                w->close();
            else
                w->clickCancel();
            QVERIFY(!w->isVisible());
            QCOMPARE(caller.isVisible(), shownAgain);
        }
    }

    // While a transfer holds a link, Cancel and the close box only ask it to stop.
    void cancelWhileBusy()
    {
        frmUplCon &w = addressPage();
        w.initProtocolResources();
        w.tcpManager()->setState(EthernetManager::TcpState::Connecting);
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(gCancelTransfer);
        gCancelTransfer = false;
        w.clickCancel();
        QVERIFY(w.isVisible());
        QVERIFY(gCancelTransfer);
        gCancelTransfer = false;
        w.closeProtocolResources();
    }
};

QTEST_MAIN(TestWizardFrame)
#include "tst_wizardframe.moc"
