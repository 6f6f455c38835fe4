// The wizard frame as the installer meets it: the address and password boxes, the port list,
// the keys and the return to the start menu.
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QScreen>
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
        if (frmUpdFw::instance().isVisible())
            frmUpdFw::instance().clickCancel();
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

    // A wizard taller on the page before Start (the date and time page) shrinks from the top
    // when the transfer page comes: Cancel stays where the pointer is, and a click there right
    // after Start, while the run waits for a silent controller, lands on Cancel and ends the
    // run. The window stays on the screen, also when it stood at the top of it before it grew.
    void cancelStaysUnderThePointer_data()
    {
        QTest::addColumn<QString>("wizard");
        QTest::addColumn<int>("top"); // where the window stands before it reaches the Start page
        for (const char *w : {"upload", "download", "firmware"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, mid-screen").arg(QLatin1String(w))))
                << QString::fromLatin1(w) << 300;
            QTest::newRow(qPrintable(QStringLiteral("%1, top of the screen").arg(QLatin1String(w))))
                << QString::fromLatin1(w) << 0;
        }
    }
    void cancelStaysUnderThePointer()
    {
        QFETCH(QString, wizard);
        QFETCH(int, top);
        // A controller that takes the connection, or has the port open, and says nothing.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(silent.serverPort()));
        TestSupport::PtyPair line;
        QVERIFY(line.isValid());
        WizardTestSupport::pointComPortsAt(line.slavePath());
        // A project to send: the open one in "system", and the firmware wizard's copy.
        auto project = WizardTestSupport::templateProject();
        project->setPwdOPEN(QStringLiteral("12345"));
        for (const char *folder : {"system", "~tmp"}) {
            createTmpFolder(QString::fromLatin1(folder));
            QVERIFY(project->saveToFile(
                WizardTestSupport::workFile(QString::fromLatin1(folder), QStringLiteral("conf.xml"))));
        }
        gProjectXml = project;
        WizardFrame *w = nullptr;
        if (wizard == QLatin1String("upload")) {
            w = &addressPage();
        } else if (wizard == QLatin1String("download")) {
            frmDowConf &d = frmDowConf::instance();
            d.projectAlreadyOpen = true;
            d.setParent(nullptr);
            d.showModeless();
            d.modeOpt[0]->click();
            d.clickNext();
            w = &d;
        } else {
            frmUpdFw &f = frmUpdFw::instance();
            f.setParent(nullptr);
            f.showModeless();
            w = &f;
        }
        w->move(200, top);
        const QRect screen = w->screen()->availableGeometry();
        for (int i = 0; i < 4; ++i)
            w->ipText[i]->setText(QStringList{"127", "0", "0", "1"}.at(i));
        w->pwdText->setText(QStringLiteral("12345"));
        if (wizard == QLatin1String("download")) {
            w->clickNext();
            QCOMPARE(w->currentPage, qint16(3));
        } else if (wizard == QLatin1String("firmware")) {
            // The firmware wizard comes to its date and time page within a run.
            w->currentPage = 3;
            w->showPage();
        }
        const QRect before = w->frameGeometry();
        QVERIFY(screen.contains(before));
        const QPoint cancel = w->CancelButton->mapToGlobal(w->CancelButton->rect().center());
        QCOMPARE(QApplication::widgetAt(cancel), w->CancelButton);
        // Once the run waits, the installer clicks where Cancel was.
        QPoint during;
        QWidget *hit = nullptr;
        WizardTestSupport::Trigger click([w] { return !w->endButton->isEnabled(); },
                                         [&] {
                                             during = w->CancelButton->mapToGlobal(
                                                 w->CancelButton->rect().center());
                                             hit = QApplication::widgetAt(cancel);
                                             if (hit)
                                                 QTest::mouseClick(hit, Qt::LeftButton, {},
                                                                   hit->mapFromGlobal(cancel));
                                         },
                                         0);
        w->clickEnd();
        QVERIFY2(click.fired(), qPrintable(WizardTestSupport::shownTexts().join(QLatin1Char(0x0a))));
        QCOMPARE(during, cancel);
        QCOMPARE(hit, w->CancelButton);
        QVERIFY2(WizardTestSupport::shown(82), qPrintable(WizardTestSupport::shownTexts().join('\n')));
        // After the run too.
        QCOMPARE(w->CancelButton->mapToGlobal(w->CancelButton->rect().center()), cancel);
        QCOMPARE(w->frameGeometry().bottom(), before.bottom());
        QVERIFY(screen.contains(w->frameGeometry()));
        if (wizard != QLatin1String("upload"))
            QVERIFY(w->frameGeometry().height() < before.height());
        gCancelTransfer = false;
        gProjectXml.reset();
        WizardTestSupport::pointComPortsAt();
        qputenv("ZEKV510_OPEN_PORT", "1");
    }

    // The firmware image's send reports after every block; its bar takes a new value at most
    // once per frame and always ends on the latest: at once when it is the first, the maximum
    // or the bar is hidden, else a moment later, and when its driver goes away. A bar without a
    // frame time takes every value at once.
    void barShowsTheLatestValue()
    {
        QProgressBar bar;
        bar.resize(300, 20);
        bar.show();
        int shown = 0;
        QObject context;
        connect(&bar, &QProgressBar::valueChanged, &context, [&] { ++shown; });
        QElapsedTimer took;
        took.start();
        {
            BarProgress progress(&bar, BarProgress::kBlockFrameMs);
            progress.setMaximum(100000);
            progress.setValue(10);
            QCOMPARE(bar.value(), 10);
            for (int v = 11; v < 1000; ++v)
                progress.setValue(v);
            const qint64 ms = took.elapsed();
            QVERIFY2(shown <= 2 + ms / 40, qPrintable(QStringLiteral("%1 in %2 ms").arg(shown).arg(ms)));
            QTRY_COMPARE_WITH_TIMEOUT(bar.value(), 999, 5000);
            progress.setValue(100000);
            QCOMPARE(bar.value(), 100000);
            progress.setValue(50);
            progress.setValue(60);
        }
        QCOMPARE(bar.value(), 60);
        bar.hide();
        BarProgress hidden(&bar, BarProgress::kBlockFrameMs);
        hidden.setValue(70);
        hidden.setValue(80);
        QCOMPARE(bar.value(), 80);
        bar.show();
        BarProgress everyValue(&bar);
        everyValue.setValue(81);
        everyValue.setValue(82);
        QCOMPARE(bar.value(), 82);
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
