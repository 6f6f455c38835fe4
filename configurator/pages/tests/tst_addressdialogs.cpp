/*
 * Tests the device-address and interface-address dialogs by typing keys and writing fields, then
 * reading the fields, the address, `cancelled` and the messages that were raised. Message boxes
 * run in test mode and every text starts with its id, so each refusal is recognised by number
 * through lastMessageId. Data rows cover the key filter on each digit field, the OK checks in text
 * and list mode, presetting stored addresses, switching levels and three ways of cancelling. init
 * clears the recorded messages, so each test sees only its own.
 */
#include "configurator/core/Globals.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/pages/frmInterfaceAddress.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Keys as a person types them: a digit or one of the letters below for a moving key.
// H = Home, E = End, L = Left, B = Backspace, D = Delete.
void type(QLineEdit *field, const QString &keys)
{
    // Upper-case H, E, L, B and D are taken as moving keys, so rows use lower-case letters to test
    // what the filter drops, as in "a1-b". Every other character is sent as its own key.
    for (QChar c : keys) {
        switch (c.unicode()) {
        case 'H':
            QTest::keyClick(field, Qt::Key_Home);
            break;
        case 'E':
            QTest::keyClick(field, Qt::Key_End);
            break;
        case 'L':
            QTest::keyClick(field, Qt::Key_Left);
            break;
        case 'B':
            QTest::keyClick(field, Qt::Key_Backspace);
            break;
        case 'D':
            QTest::keyClick(field, Qt::Key_Delete);
            break;
        default:
            QTest::keyClick(field, c.toLatin1());
        }
    }
}

// The text id at the front of the last message (texts carry their ids in this test).
int lastMessageId()
{
    // With no message recorded the result is 0, which is also the value data rows use for "no
    // message".
    if (MsgBox::shown().empty())
        return 0;
    // Keeps the text before the first '(' and then before the first '-', and converts it. For
    // example, "3213-text" gives 3213. Text that does not start with a number gives 0.
    return MsgBox::shown()
        .back()
        .text.section(QLatin1Char('('), 0, 0)
        .section(QLatin1Char('-'), 0, 0)
        .toInt();
}

void addFieldRows()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("two digits") << "23"
                                << "23";
    // Zero is refused as a first digit and, as "zero second" shows, also as a second digit. So
    // "05" keeps only 5 and "20" keeps only 2.
    QTest::newRow("zero alone") << "0"
                                << "";
    QTest::newRow("zero second") << "20"
                                 << "2";
    QTest::newRow("leading zero") << "05"
                                  << "5";
    QTest::newRow("third digit") << "123"
                                 << "12";
    QTest::newRow("letters and signs") << "a1-b"
                                       << "1";
    // "2", Home, "0", "1": the zero is refused at the front, the 1 goes in before the 2, and the
    // result is "12". A third digit is refused even in the middle, as "12L3" shows.
    QTest::newRow("zero before, caret kept") << "2H01"
                                             << "12";
    QTest::newRow("middle insert full") << "12L3"
                                        << "12";
    QTest::newRow("delete and retype") << "12BB9"
                                       << "9";
    // "91", then Home, then Delete removes the 9, leaving "1".
    QTest::newRow("delete leaves a zero out") << "91HD"
                                              << "1";
    QTest::newRow("ninety-nine") << "99"
                                 << "99";
}

} // namespace

class TestAddressDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        MsgBox::setTestMode(true);
        // Every text carries its id: messages are told apart by number.
        gTextIdMode = true;
    }
    void init() { MsgBox::clearShown(); }

    void deviceFieldKeys_data() { addFieldRows(); }
    // The same key rows run on the device field here and on the interface field below. Filtering
    // keys must never raise a message.
    void deviceFieldKeys()
    {
        QFETCH(QString, keys);
        frmDeviceAddress dlg;
        dlg.show();
        type(dlg.txtBoxAttuatore[0], keys);
        QTEST(dlg.txtBoxAttuatore[0]->text(), "text");
        QVERIFY(MsgBox::shown().empty());
    }

    void interfaceFieldKeys_data() { addFieldRows(); }
    void interfaceFieldKeys()
    {
        QFETCH(QString, keys);
        frmDeviceAddress dlg;
        // The level is set to the local bus first because the interface field is disabled at the
        // private riser.
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
        dlg.show();
        type(dlg.txtBoxAttuatore[2], keys);
        QTEST(dlg.txtBoxAttuatore[2]->text(), "text");
    }

    void filterAppliesToProgramWrites()
    {
        frmDeviceAddress dlg;
        // The filter also applies to setText: "40" is refused as a whole, so the earlier "34"
        // stays, while an empty text is taken.
        dlg.txtBoxAttuatore[0]->setText(QStringLiteral("34"));
        dlg.txtBoxAttuatore[0]->setText(QStringLiteral("40"));
        QCOMPARE(dlg.txtBoxAttuatore[0]->text(), QStringLiteral("34"));
        dlg.txtBoxAttuatore[0]->setText(QString());
        QCOMPARE(dlg.txtBoxAttuatore[0]->text(), QString());
    }

    // OK in both modes: the first failing check's message, or the address handed back.
    void okChecks_data()
    {
        // A message of 0 means OK accepted. The device is checked before the interface, so an
        // empty device gives 3202 even at the local bus. In text mode a one-digit interface passes
        // as typed ("23#4#5"), while in list mode the picked entry text goes in unchanged ("05").
        // A device equal to its interface gives 3211.
        QTest::addColumn<bool>("listMode");
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("iface"); // typed (text mode) or the entry to pick (list mode)
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("address");
        const QStringList none;
        const QStringList list = {QStringLiteral("05"), QStringLiteral("12"), QStringLiteral("15")};
        QTest::newRow("empty device") << false << none << 0 << ""
                                      << "" << 3202 << "";
        QTest::newRow("empty device before level") << false << none << 1 << ""
                                                   << "" << 3202 << "";
        QTest::newRow("one digit device") << false << none << 0 << "5"
                                          << "" << 3212 << "";
        QTest::newRow("riser") << false << none << 0 << "23"
                               << "" << 0 << "23";
        QTest::newRow("text, no interface") << false << none << 1 << "23"
                                            << "" << 3213 << "";
        QTest::newRow("text, one digit interface") << false << none << 1 << "23"
                                                   << "5" << 0 << "23#4#5";
        QTest::newRow("text, same address") << false << none << 1 << "15"
                                            << "15" << 3211 << "";
        QTest::newRow("list, riser") << true << list << 0 << "23"
                                     << "" << 0 << "23";
        QTest::newRow("list, nothing picked") << true << list << 1 << "23"
                                              << "" << 3215 << "";
        QTest::newRow("list, picked") << true << list << 1 << "23"
                                      << "05" << 0 << "23#4#05";
        QTest::newRow("list, same address") << true << list << 1 << "15"
                                            << "15" << 3211 << "";
    }
    void okChecks()
    {
        QFETCH(bool, listMode);
        QFETCH(QStringList, interfaces);
        QFETCH(int, level);
        QFETCH(QString, device);
        QFETCH(QString, iface);
        QFETCH(int, message);
        frmDeviceAddress dlg;
        dlg.useCombo(listMode);
        if (listMode)
            dlg.setInterfacesAddressList(interfaces);
        dlg.show();
        // The device is typed before the level changes. Return in the device field then acts as
        // OK.
        type(dlg.txtBoxAttuatore[0], device);
        dlg.cmdLevel->setCurrentIndex(level);
        if (listMode && !iface.isEmpty())
            dlg.cmbInterfaces->setCurrentIndex(dlg.cmbInterfaces->findText(iface));
        else if (!listMode)
            type(dlg.txtBoxAttuatore[2], iface);
        QTest::keyClick(dlg.txtBoxAttuatore[0], Qt::Key_Return);
        QCOMPARE(lastMessageId(), message);
        if (message) {
            QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
            // Refusals carry the critical icon and the error caption, whose text id is 16.
            QVERIFY(MsgBox::shown().back().title.startsWith(QStringLiteral("16")));
            QVERIFY(dlg.isVisible());
            // What was typed stays.
            QCOMPARE(dlg.txtBoxAttuatore[0]->text(), device);
            return;
        }
        QVERIFY(!dlg.isVisible());
        // An accepted answer closes the dialog with Accepted and leaves `cancelled` false, and
        // only then is the address read.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.cancelled);
        QTEST(dlg.getAddress(), "address");
    }

    void setAddressRiser()
    {
        frmDeviceAddress dlg;
        dlg.useCombo(true);
        dlg.setInterfacesAddressList({QStringLiteral("05"), QStringLiteral("12")});
        // In list mode a riser address leaves the list visible but disabled and hides the
        // text-mode interface field.
        dlg.setAddress(QStringLiteral("23"));
        dlg.show();
        QCOMPARE(dlg.txtBoxAttuatore[0]->text(), QStringLiteral("23"));
        QCOMPARE(dlg.cmdLevel->currentIndex(), frmDeviceAddress::kPrivateRiser);
        QVERIFY(!dlg.cmbInterfaces->isEnabled());
        QVERIFY(dlg.cmbInterfaces->isVisible());
        QVERIFY(!dlg.txtBoxAttuatore[2]->isVisible());
        QCOMPARE(dlg.getAddress(), QStringLiteral("23"));
    }

    void setAddressLocalBus_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("back");
        QTest::newRow("listed") << "23#4#05"
                                << "05"
                                << "23#4#05";
        QTest::newRow("listed second") << "23#4#12"
                                       << "12"
                                       << "23#4#12";
        // "07" is not in the list, so the first entry is selected, and the address read back
        // carries "05" rather than "07".
        QTest::newRow("not listed: first entry") << "23#4#07"
                                                 << "05"
                                                 << "23#4#05";
    }
    void setAddressLocalBus()
    {
        QFETCH(QString, address);
        frmDeviceAddress dlg;
        dlg.useCombo(true);
        dlg.setInterfacesAddressList({QStringLiteral("05"), QStringLiteral("12")});
        dlg.setAddress(address);
        dlg.show();
        QCOMPARE(dlg.txtBoxAttuatore[0]->text(), QStringLiteral("23"));
        QCOMPARE(dlg.cmdLevel->currentIndex(), frmDeviceAddress::kLocalBus);
        QTEST(dlg.cmbInterfaces->currentText(), "entry");
        QVERIFY(dlg.cmbInterfaces->isEnabled());
        QTEST(dlg.getAddress(), "back");
        // Enter on the dialog itself accepts a preset local-bus address without any further input.
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QVERIFY(!dlg.cancelled);
        QVERIFY(!dlg.isVisible());
    }

    void lastEntryOfEqualValueWins()
    {
        frmDeviceAddress dlg;
        // "5" and "05" both have the value 5, and the later entry, at index 2, is the one
        // selected.
        dlg.setInterfacesAddressList({QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("05")});
        dlg.setInterfaceValue(5);
        QCOMPARE(dlg.cmbInterfaces->currentIndex(), 2);
    }

    void emptyInterfaceList()
    {
        frmDeviceAddress dlg;
        dlg.useCombo(true);
        // With no interfaces the level is locked at the private riser, and a local-bus address
        // raises AppError because there is no entry to select.
        dlg.setInterfacesAddressList({});
        dlg.show();
        QCOMPARE(dlg.cmdLevel->currentIndex(), frmDeviceAddress::kPrivateRiser);
        QVERIFY(!dlg.cmdLevel->isEnabled());
        QVERIFY(!dlg.cmbInterfaces->isEnabled());
        // A local-bus address has no entry to select.
        QVERIFY_THROWS_EXCEPTION(AppError, dlg.setAddress(QStringLiteral("23#4#05")));
    }

    void textModeLevelSwitch()
    {
        // Text mode is the default. At the riser the interface field is visible, empty and
        // disabled, and the description carries text 3213. Switching to the riser empties the
        // field, and going back to the local bus restores the "7" that was typed.
        frmDeviceAddress dlg;
        dlg.show();
        QLineEdit *iface = dlg.txtBoxAttuatore[2];
        QVERIFY(iface->isVisible());
        QVERIFY(!dlg.cmbInterfaces->isVisible());
        QVERIFY(iface->text().isEmpty());
        QVERIFY(!iface->isEnabled());
        QVERIFY(dlg.DescriptionBox1->text().contains(QStringLiteral("3213")));
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
        QVERIFY(iface->isEnabled());
        type(iface, QStringLiteral("7"));
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kPrivateRiser);
        QVERIFY(iface->text().isEmpty());
        QVERIFY(!iface->isEnabled());
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
        QCOMPARE(iface->text(), QStringLiteral("7"));
        QVERIFY(iface->isEnabled());
    }

    // The command-block page's way: write the fields, show, read the fields.
    void textModeByFields()
    {
        // The fields are written before show, and after OK the address, level and `cancelled` are
        // read back; "31#4#4" keeps the one-digit interface as written.
        frmDeviceAddress dlg;
        dlg.txtBoxAttuatore[0]->setText(QStringLiteral("31"));
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
        dlg.txtBoxAttuatore[2]->setText(QStringLiteral("4"));
        dlg.show();
        QTest::keyClick(dlg.okButton, Qt::Key_Return);
        QVERIFY(!dlg.cancelled);
        QCOMPARE(dlg.getAddress(), QStringLiteral("31#4#4"));
        QCOMPARE(dlg.cmdLevel->currentIndex(), frmDeviceAddress::kLocalBus);
    }

    void listModeRiserClearsPick()
    {
        // Going to the riser clears the pick (index -1). Back on the local bus with nothing
        // picked, OK gives 3215, and after a hide and show the list is still enabled.
        frmDeviceAddress dlg;
        dlg.useCombo(true);
        dlg.setInterfacesAddressList({QStringLiteral("05")});
        dlg.setAddress(QStringLiteral("23#4#05"));
        dlg.show();
        QVERIFY(dlg.DescriptionBox1->text().contains(QStringLiteral("3215")));
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kPrivateRiser);
        QCOMPARE(dlg.cmbInterfaces->currentIndex(), -1);
        QVERIFY(!dlg.cmbInterfaces->isEnabled());
        dlg.cmdLevel->setCurrentIndex(frmDeviceAddress::kLocalBus);
        QVERIFY(dlg.cmbInterfaces->isEnabled());
        dlg.okButton->click();
        QCOMPARE(lastMessageId(), 3215);
        // Back in front after the message, the list is still there to pick from.
        dlg.hide();
        dlg.show();
        QVERIFY(dlg.cmbInterfaces->isEnabled());
    }

    void cancelWays_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close box") << 2;
    }
    // Each of the three ways sets `cancelled` and closes the dialog, and none raises a message
    // even though a valid device was typed.
    void cancelWays()
    {
        QFETCH(int, way);
        frmDeviceAddress dlg;
        dlg.show();
        type(dlg.txtBoxAttuatore[0], QStringLiteral("23"));
        if (way == 0)
            dlg.CancelButton->click();
        else if (way == 1)
            QTest::keyClick(dlg.txtBoxAttuatore[0], Qt::Key_Escape);
        else
            dlg.close();
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.cancelled);
        QVERIFY(MsgBox::shown().empty());
    }

    void captions()
    {
        // Item 1 of the level list carries the value 4, the local-bus level.
        frmDeviceAddress dlg;
        QVERIFY(dlg.windowTitle().startsWith(QStringLiteral("3201")));
        QVERIFY(dlg.lbl3->text().startsWith(QStringLiteral("3207")));
        QVERIFY(dlg.cmdLevel->itemText(0).startsWith(QStringLiteral("124")));
        QCOMPARE(dlg.cmdLevel->itemData(1).toInt(), 4);
    }

    // ---- Interface-address dialog ----------------------------------------------------------------

    void interfaceDialogKeys_data() { addFieldRows(); }
    void interfaceDialogKeys()
    {
        QFETCH(QString, keys);
        frmInterfaceAddress dlg;
        dlg.show();
        type(dlg.txtBoxI, keys);
        QTEST(dlg.txtBoxI->text(), "text");
    }

    void interfaceDialogOk_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("message");
        // An empty field gives 3209. One or two digits are accepted and left in the field as
        // typed.
        QTest::newRow("empty") << "" << 3209;
        QTest::newRow("one digit") << "5" << 0;
        QTest::newRow("two digits") << "95" << 0;
    }
    void interfaceDialogOk()
    {
        QFETCH(QString, keys);
        QFETCH(int, message);
        frmInterfaceAddress dlg;
        dlg.show();
        type(dlg.txtBoxI, keys);
        QTest::keyClick(dlg.txtBoxI, Qt::Key_Return);
        QCOMPARE(lastMessageId(), message);
        // The dialog stays visible exactly when a message was raised.
        QCOMPARE(dlg.isVisible(), message != 0);
        if (message == 0) {
            QVERIFY(!dlg.cancelled);
            QCOMPARE(dlg.txtBoxI->text(), keys);
        }
    }

    void interfaceDialogNone()
    {
        // "Nessuno" stays hidden until setAllowNone(true) and a new show. Clicking it then clears
        // the preset "12" and closes the dialog without setting `cancelled`.
        frmInterfaceAddress dlg;
        QVERIFY(dlg.windowTitle().startsWith(QStringLiteral("3208")));
        QCOMPARE(dlg.noInterfaceButton->text(), QStringLiteral("Nessuno"));
        dlg.show();
        QVERIFY(!dlg.noInterfaceButton->isVisible());
        dlg.hide();
        dlg.setAllowNone(true);
        dlg.txtBoxI->setText(QStringLiteral("12"));
        dlg.show();
        QVERIFY(dlg.noInterfaceButton->isVisible());
        dlg.noInterfaceButton->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.cancelled);
        QCOMPARE(dlg.txtBoxI->text(), QString());
    }

    void interfaceDialogCancelWays_data() { cancelWays_data(); }
    // The same three ways of cancelling as for the device dialog, with `cancelled` set by each.
    void interfaceDialogCancelWays()
    {
        QFETCH(int, way);
        frmInterfaceAddress dlg;
        dlg.show();
        type(dlg.txtBoxI, QStringLiteral("7"));
        if (way == 0)
            dlg.CancelButton->click();
        else if (way == 1)
            QTest::keyClick(dlg.txtBoxI, Qt::Key_Escape);
        else
            dlg.close();
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.cancelled);
    }

private:
    TestSupport::TempHome m_home;
};

QTEST_MAIN(TestAddressDialogs)
#include "tst_addressdialogs.moc"
