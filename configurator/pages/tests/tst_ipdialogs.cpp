/*
 * Tests the single IP address dialog and the range dialog. It covers which keys and texts each
 * octet field accepts, how the point key moves focus, and how addresses are split into fields and
 * joined back. It also covers how the range dialog ticks and locks whole octets, and how OK,
 * Enter, Esc, None and closing set the cancelled and noneChosen flags. In the range dialog fields
 * 0 to 3 hold the first address, 4 to 7 the second, and Check[j] covers octet j of both. MsgBox
 * runs in test mode, so error messages are recorded and counted.
 */
#include "configurator/pages/frmIPAddress.h"
#include "configurator/pages/frmIPAddressRange.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Shows a dialog without the modal loop and makes it the active window, so focus moves as it
// does for the installer.
template <class Dialog> void showActive(Dialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    // QVERIFY returns only from this helper, so a caller goes on after a failed wait here; the
    // failure is still recorded.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Texts of the first count fields, in field order.
QStringList texts(QLineEdit *const *fields, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(fields[i]->text());
    return out;
}

// Sets as many fields as values are given. The text passes the field's filter, so a value the
// field refuses leaves its previous text.
void fill(QLineEdit *const *fields, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        fields[i]->setText(values.at(i));
}

} // namespace

class TestIpDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { MsgBox::setTestMode(true); }
    void init() { MsgBox::clearShown(); }

    // Typed keys against the field's rule: refused keys leave the last accepted text.
    void typing_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // A key that would make the text invalid is dropped and the text before it stays: 2 and 5
        // are taken, 6 would make 256, above 255, so 25 remains.
        QTest::newRow("256 leaves 25") << false << 0 << "256"
                                       << "25";
        QTest::newRow("255 stays") << false << 2 << "255"
                                   << "255";
        QTest::newRow("fourth digit refused") << false << 1 << "1234"
                                              << "123";
        QTest::newRow("007 can be typed") << false << 3 << "007"
                                          << "007";
        QTest::newRow("letters refused") << false << 0 << "a1b"
                                         << "1";
        QTest::newRow("blank minus comma refused") << false << 0 << " -,9"
                                                   << "9";
        QTest::newRow("point never stays") << false << 0 << "19.2"
                                           << "192";
        // In the range dialog the last octet, fields 3 and 7, takes only 1 to 254, so 0 and 255
        // are refused and 25 remains. The first octet still takes 0.
        QTest::newRow("range: 0 refused in the last octet") << true << 3 << "0"
                                                            << "";
        QTest::newRow("range: 255 refused in the last octet") << true << 7 << "255"
                                                              << "25";
        QTest::newRow("range: 254 in the last octet") << true << 7 << "254"
                                                      << "254";
        QTest::newRow("range: 10 in the last octet") << true << 3 << "10"
                                                     << "10";
        QTest::newRow("range: 0 in the first octet") << true << 4 << "0"
                                                     << "0";
        QTest::newRow("range: 256 leaves 25") << true << 1 << "256"
                                              << "25";
    }
    void typing()
    {
        QFETCH(bool, range);
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        frmIPAddress single;
        frmIPAddressRange pair;
        // Both dialogs are built for every row; the range column picks which one's field is typed
        // into.
        QLineEdit *edit = range ? pair.ipText[field] : single.ipText[field];
        QWidget *dialog = range ? static_cast<QWidget *>(&pair) : &single;
        // Shown so the field can take focus before the keys are sent.
        dialog->show();
        edit->setFocus();
        for (const QChar c : keys) {
            // The point key leaves the field; type the rest into the same field.
            QTest::keyClick(edit, c.toLatin1());
        }
        QCOMPARE(edit->text(), expected);
    }

    // Text set by code passes through the same filter as typed text.
    void programmaticText_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // first must be taken as set; second then either replaces it or is refused, leaving first.
        QTest::newRow("300 refused") << false << 0 << "12"
                                     << "300"
                                     << "12";
        QTest::newRow("letters refused") << false << 1 << "7"
                                         << "x7"
                                         << "7";
        QTest::newRow("four digits refused") << false << 2 << ""
                                             << "0001"
                                             << "";
        QTest::newRow("valid replaces") << false << 3 << "1"
                                        << "254"
                                        << "254";
        QTest::newRow("range: 0 in the last octet") << true << 7 << "5"
                                                    << "0"
                                                    << "5";
        QTest::newRow("range: 255 in the last octet") << true << 3 << ""
                                                      << "255"
                                                      << "";
        // Empty text is accepted and replaces the old value.
        QTest::newRow("range: empty is valid") << true << 0 << "9"
                                               << ""
                                               << "";
    }
    void programmaticText()
    {
        QFETCH(bool, range);
        QFETCH(int, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        frmIPAddress single;
        frmIPAddressRange pair;
        QLineEdit *edit = range ? pair.ipText[field] : single.ipText[field];
        edit->setText(first);
        QCOMPARE(edit->text(), first);
        edit->setText(second);
        QCOMPARE(edit->text(), expected);
    }

    // "." and the keypad's decimal key go to the next field (the next unlocked one in the range
    // dialog), wrapping at the end, and change no field.
    void pointMovesFocus_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("lockedColumn"); // -1: none
        QTest::addColumn<int>("to");
        QTest::newRow("first to second") << false << 0 << false << -1 << 1;
        QTest::newRow("keypad decimal") << false << 2 << true << -1 << 3;
        QTest::newRow("fourth wraps to first") << false << 3 << false << -1 << 0;
        QTest::newRow("keypad wraps") << false << 3 << true << -1 << 0;
        // Field 3 ends the first address, so focus goes on to field 4, the start of the second.
        QTest::newRow("range: end of first address") << true << 3 << false << -1 << 4;
        // With column 0 ticked, fields 0 and 4 are locked, so from field 3 focus skips 4 and lands
        // on 5.
        QTest::newRow("range: skips locked field") << true << 3 << false << 0 << 5;
        QTest::newRow("range: wraps to first") << true << 7 << true << -1 << 0;
        // From field 7 focus wraps to 0, which is locked, and moves on to 1.
        QTest::newRow("range: wraps past locked") << true << 7 << false << 0 << 1;
    }
    void pointMovesFocus()
    {
        QFETCH(bool, range);
        QFETCH(int, from);
        QFETCH(bool, keypad);
        QFETCH(int, lockedColumn);
        QFETCH(int, to);
        frmIPAddress single;
        frmIPAddressRange pair;
        QLineEdit *const *fields = range ? pair.ipText : single.ipText;
        // The range dialog has eight fields, the single dialog four.
        const int count = range ? 8 : 4;
        if (range) {
            // Filled before showing, because showing ticks any column whose values span a whole
            // octet; none of these columns does.
            fill(fields, {"10", "20", "30", "40", "11", "21", "31", "41"});
            showActive(pair);
            // Ticked after showing, so only the chosen column is locked.
            if (lockedColumn >= 0)
                pair.Check[lockedColumn]->setChecked(true);
        } else {
            fill(fields, {"10", "20", "30", "40"});
            showActive(single);
        }
        const QStringList before = texts(fields, count);
        fields[from]->setFocus();
        QTest::keyClick(fields[from], Qt::Key_Period, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), fields[to]);
        // The point key changes no field's text.
        QCOMPARE(texts(fields, count), before);
    }

    void setIPAddress_data()
    {
        // A dotted address is split into four fields with leading zeros dropped. Fewer than four
        // parts, any part above 255, or an empty string leaves every field empty.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("leading zeros dropped") << "192.168.001.010" << QStringList{"192", "168", "1", "10"};
        QTest::newRow("zero first octet") << "0.1.2.3" << QStringList{"0", "1", "2", "3"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
        QTest::newRow("three parts") << "192.168.1" << QStringList{"", "", "", ""};
        QTest::newRow("octet over 255") << "1.2.3.256" << QStringList{"", "", "", ""};
    }
    void setIPAddress()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, fields);
        frmIPAddress dialog;
        dialog.setIPAddress(address);
        QCOMPARE(texts(dialog.ipText, 4), fields);
    }

    void getIPAddress_data()
    {
        // Fields are joined with points and leading zeros dropped, so 010 gives 10; any empty
        // field gives an empty result.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("address");
        QTest::newRow("no leading zeros") << QStringList{"010", "1", "0", "7"} << "10.1.0.7";
        QTest::newRow("all zero") << QStringList{"0", "0", "0", "0"} << "0.0.0.0";
        QTest::newRow("one empty") << QStringList{"10", "", "0", "7"} << "";
    }
    void getIPAddress()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, address);
        frmIPAddress dialog;
        fill(dialog.ipText, fields);
        QCOMPARE(dialog.getIPAddressOrServerName(), address);
    }

    // OK, Enter, Esc, "None" and the close box of the address dialog.
    void addressAnswers_data()
    {
        // open tells whether the dialog is still visible afterwards, cancelled and none are the
        // dialog's result flags, and messages counts recorded MsgBox messages.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("none");
        QTest::addColumn<int>("messages");
        const QStringList full{"0", "0", "0", "0"};
        const QStringList gap{"192", "", "1", "1"};
        const QStringList empty{"", "", "", ""};
        QTest::newRow("ok 0.0.0.0") << full << "ok" << false << false << false << 0;
        QTest::newRow("enter accepts") << full << "enter" << false << false << false << 0;
        QTest::newRow("keypad enter accepts") << full << "keypadenter" << false << false << false << 0;
        // An incomplete address keeps the dialog open with one error, and cancelled reads true.
        QTest::newRow("ok with a gap") << gap << "ok" << true << true << false << 1;
        QTest::newRow("enter with four empty") << empty << "enter" << true << true << false << 1;
        QTest::newRow("esc cancels") << full << "esc" << false << true << false << 0;
        QTest::newRow("cancel") << full << "cancel" << false << true << false << 0;
        QTest::newRow("none") << empty << "none" << false << false << true << 0;
        QTest::newRow("close box") << full << "close" << false << true << false << 0;
        // With its button disabled, Enter or Esc does nothing: the dialog stays open, no message
        // is recorded, and cancelled reads true, the value it has before any answer.
        QTest::newRow("enter while ok disabled") << full << "enter-disabled" << true << true << false << 0;
        QTest::newRow("esc while cancel disabled") << full << "esc-disabled" << true << true << false << 0;
    }
    void addressAnswers()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, action);
        QFETCH(bool, open);
        QFETCH(bool, cancelled);
        QFETCH(bool, none);
        QFETCH(int, messages);
        frmIPAddress dialog;
        // Allowing None makes the None button visible, as checked after showing.
        dialog.setAllowNone(true);
        fill(dialog.ipText, fields);
        showActive(dialog);
        QVERIFY(dialog.noIPButton->isVisible());
        // Showing puts focus on the first field.
        QCOMPARE(QApplication::focusWidget(), dialog.ipText[0]);
        // Keys are sent from field 2, in the middle of the address.
        QWidget *focus = dialog.ipText[2];
        if (action == QLatin1String("ok"))
            dialog.okButton->click();
        else if (action == QLatin1String("enter"))
            QTest::keyClick(focus, Qt::Key_Return);
        else if (action == QLatin1String("keypadenter"))
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        else if (action == QLatin1String("esc"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (action == QLatin1String("cancel"))
            dialog.CancelButton->click();
        else if (action == QLatin1String("none"))
            dialog.noIPButton->click();
        else if (action == QLatin1String("close"))
            dialog.close();
        else if (action == QLatin1String("enter-disabled")) {
            dialog.okButton->setEnabled(false);
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (action == QLatin1String("esc-disabled")) {
            dialog.CancelButton->setEnabled(false);
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(dialog.cancelled, cancelled);
        QCOMPARE(dialog.noneChosen, none);
        QCOMPARE(int(MsgBox::shown().size()), messages);
        if (messages) {
            QCOMPARE(MsgBox::shown().at(0).text, QStringLiteral("Indirizzo IP non valido"));
            QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("Errore"));
            QCOMPARE(MsgBox::shown().at(0).icon, MsgBox::Icon::Critical);
            QCOMPARE(texts(dialog.ipText, 4), fields); // nothing cleared
        }
    }

    // In both dialogs None stays hidden unless setAllowNone(true) was called before the dialog is
    // shown.
    void noneHiddenUnlessAllowed()
    {
        frmIPAddress dialog;
        showActive(dialog);
        QVERIFY(!dialog.noIPButton->isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Inserimento indirizzo IP"));
        QCOMPARE(dialog.DescriptionBox1->text(), QStringLiteral("Inserire un indirizzo IP"));
        frmIPAddressRange range;
        showActive(range);
        QVERIFY(!range.noIPButton->isVisible());
        // Hidden before the change and shown again, after which the button is visible.
        range.hide();
        range.setAllowNone(true);
        showActive(range);
        QVERIFY(range.noIPButton->isVisible());
    }

    // Showing ticks the box of every octet whose preset spans its whole range, and locks it.
    void rangeShowingTicksBoxes_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("one subnet") << QStringList{"192", "168", "1", "1", "192", "168", "1", "254"}
                                    << "0001";
        QTest::newRow("class A") << QStringList{"10", "0", "0", "1", "10", "255", "255", "254"} << "0111";
        QTest::newRow("0 to 254 is not full")
            << QStringList{"0", "0", "0", "1", "254", "0", "0", "2"} << "0000";
        QTest::newRow("empty") << QStringList{"", "", "", "", "", "", "", ""} << "0000";
    }
    void rangeShowingTicksBoxes()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, ticked);
        frmIPAddressRange dialog;
        fill(dialog.ipText, fields);
        showActive(dialog);
        for (int j = 0; j < 4; ++j) {
            const bool on = ticked.at(j) == QLatin1Char('1');
            QCOMPARE(dialog.Check[j]->isChecked(), on);
            QCOMPARE(dialog.ipText[j]->isEnabled(), !on);
            QCOMPARE(dialog.ipText[j + 4]->isEnabled(), !on);
        }
        // Ticking on show leaves the values as they were.
        QCOMPARE(texts(dialog.ipText, 8), fields);
    }

    // Ticking column 0 writes 0 and 255 into fields 0 and 4 and locks them; unticking unlocks
    // them, keeps those values and moves focus to field 0. Ticking the last column writes 1 and
    // 254 instead.
    void rangeBoxLocksAndFrees()
    {
        frmIPAddressRange dialog;
        fill(dialog.ipText, {"7", "", "", "", "9", "", "", ""});
        showActive(dialog);
        dialog.Check[0]->setChecked(true);
        QCOMPARE(dialog.ipText[0]->text(), QStringLiteral("0"));
        QCOMPARE(dialog.ipText[4]->text(), QStringLiteral("255"));
        QVERIFY(!dialog.ipText[0]->isEnabled());
        QVERIFY(!dialog.ipText[4]->isEnabled());
        dialog.Check[0]->setChecked(false);
        QVERIFY(dialog.ipText[0]->isEnabled());
        QVERIFY(dialog.ipText[4]->isEnabled());
        QCOMPARE(dialog.ipText[0]->text(), QStringLiteral("0"));
        QCOMPARE(dialog.ipText[4]->text(), QStringLiteral("255"));
        QCOMPARE(QApplication::focusWidget(), dialog.ipText[0]);
        dialog.Check[3]->setChecked(true);
        QCOMPARE(dialog.ipText[3]->text(), QStringLiteral("1"));
        QCOMPARE(dialog.ipText[7]->text(), QStringLiteral("254"));
    }

    // The checks of OK in the range dialog: incomplete addresses, then bounds in wrong order.
    void rangeOk_data()
    {
        // Every field is checked for completeness column by column, first address before second
        // within a column; only when all are filled are the columns compared for order. The first
        // failure gives one message and puts focus on the field in focus, which is -1 when the
        // range is accepted.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message"); // "" when accepted
        QTest::addColumn<int>("focus");
        const QString first = QStringLiteral("Il primo indirizzo IP inserito non è completo");
        const QString second = QStringLiteral("Il secondo indirizzo IP inserito non è completo");
        const QString order =
            QStringLiteral("Estremi non validi: la parte superiore dell'indirizzo deve essere "
                           "minore o uguale alla corrispondente parte inferiore");
        // Equal bounds are accepted.
        QTest::newRow("equal addresses")
            << QStringList{"192", "168", "1", "5", "192", "168", "1", "5"} << "" << -1;
        QTest::newRow("span") << QStringList{"10", "0", "0", "1", "10", "255", "255", "254"} << "" << -1;
        QTest::newRow("field 0 and 4 empty")
            << QStringList{"", "1", "1", "1", "", "1", "1", "1"} << first << 0;
        QTest::newRow("field 4 empty") << QStringList{"1", "1", "1", "1", "", "1", "1", "1"} << second << 4;
        // Column 1 is checked before column 2, so the empty field 5 is reported, not the empty
        // field 2.
        QTest::newRow("field 5 before field 2")
            << QStringList{"1", "1", "", "1", "1", "", "1", "1"} << second << 5;
        QTest::newRow("20 above 10") << QStringList{"1", "20", "1", "1", "1", "10", "1", "1"} << order << 1;
        // Column 0 has 9 above 1, but the empty field 7 is reported because completeness is
        // checked before order.
        QTest::newRow("order after completeness")
            << QStringList{"9", "1", "1", "1", "1", "1", "1", ""} << second << 7;
    }
    void rangeOk()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(int, focus);
        frmIPAddressRange dialog;
        fill(dialog.ipText, fields);
        showActive(dialog);
        // Enter goes to field 0 unless a ticked column has locked it, then to the dialog itself.
        QTest::keyClick(dialog.ipText[0]->isEnabled() ? static_cast<QWidget *>(dialog.ipText[0]) : &dialog,
                        Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(!dialog.isVisible());
            QVERIFY(!dialog.cancelled);
            QVERIFY(MsgBox::shown().empty());
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(int(MsgBox::shown().size()), 1);
        QCOMPARE(MsgBox::shown().at(0).text, message);
        // Range errors carry the program's title, where the single dialog's error carries Errore.
        QCOMPARE(MsgBox::shown().at(0).title, QStringLiteral("ZeKV510"));
        QCOMPARE(MsgBox::shown().at(0).icon, MsgBox::Icon::Critical);
        QCOMPARE(QApplication::focusWidget(), dialog.ipText[focus]);
        QCOMPARE(texts(dialog.ipText, 8), fields);
    }

    void rangeOtherAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("none");
        QTest::newRow("esc") << "esc" << false << true << false;
        QTest::newRow("cancel") << "cancel" << false << true << false;
        QTest::newRow("close box") << "close" << false << true << false;
        QTest::newRow("none does not look at the fields") << "none" << false << false << true;
        QTest::newRow("enter while ok disabled") << "enter-disabled" << true << true << false;
        QTest::newRow("esc while cancel disabled") << "esc-disabled" << true << true << false;
    }
    // Only field 0 is filled, so OK would fail. None still closes the dialog because it does not
    // look at the fields, and no answer here records a message.
    void rangeOtherAnswers()
    {
        QFETCH(QString, action);
        QFETCH(bool, open);
        QFETCH(bool, cancelled);
        QFETCH(bool, none);
        frmIPAddressRange dialog;
        dialog.setAllowNone(true);
        fill(dialog.ipText, {"1", "", "", "", "", "", "", ""});
        showActive(dialog);
        QWidget *focus = dialog.ipText[0];
        if (action == QLatin1String("esc"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (action == QLatin1String("cancel"))
            dialog.CancelButton->click();
        else if (action == QLatin1String("close"))
            dialog.close();
        else if (action == QLatin1String("none"))
            dialog.noIPButton->click();
        else if (action == QLatin1String("enter-disabled")) {
            dialog.okButton->setEnabled(false);
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (action == QLatin1String("esc-disabled")) {
            dialog.CancelButton->setEnabled(false);
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(dialog.cancelled, cancelled);
        QCOMPARE(dialog.noneChosen, none);
        QVERIFY(MsgBox::shown().empty());
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestIpDialogs)
#include "tst_ipdialogs.moc"
