// The editor's three small dialogs: scenario import list, name and description entry,
// operator choice.
#include "Fixture.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/Labels.h"
#include "editor/host/StartUp.h"
#include "editor/host/TextLimit.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {
// Types characters one by one, as a keyboard would (any character, not only ASCII).
void typeText(QWidget *w, const QString &text)
{
    // Letters use their upper-case code as the key, as Qt's letter keys do, and other characters
    // their own code. The text carries the character itself, so e.g. "é" is sent with key É and
    // text "é".
    for (const QChar c : text) {
        const int key = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}
} // namespace

class TstEditorDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TempHome> m_home;

    // One flag per top-level row in list order: true where column 0 is checked.
    static QList<bool> checks(const frmImportPrj &d)
    {
        QList<bool> out;
        for (int i = 0; i < d.LW1->topLevelItemCount(); ++i)
            out.append(d.LW1->topLevelItem(i)->checkState(0) == Qt::Checked);
        return out;
    }
    // The key is the next count as a string, "1" for the first. init gives each test a fresh
    // collection, so keys restart there.
    static void addScenario(const QString &name)
    {
        auto s = std::make_shared<Scenario>();
        s->FileName = name;
        const QString key = QString::number(g().collezione->scenari()->Count() + 1);
        s->Key = key;
        g().collezione->scenari()->Add(key, s);
    }

private slots:
    // Runs once for the file: language database, editor start-up, then the message texts that
    // Labels::message reads.
    void initTestCase()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        MsgBox::setTestMode(true);
        Fixture::installEditorLanguage(m_home->path(), QStringLiteral("ENG"));
        BarModel bar;
        QVERIFY(StartUp::InitEditor(bar, false));
        Labels::fillMessages();
    }
    void cleanupTestCase()
    {
        if (g().cnn)
            g().cnn->close();
        g().cnn.reset();
        m_home.reset();
    }
    void init()
    {
        // Each test sees only its own message boxes and a collection with no scenarios.
        MsgBox::clearShown();
        g().collezione = std::make_shared<Collezione>();
    }

    void importTexts()
    {
        frmImportPrj d;
        QCOMPARE(d.lblCaption->text(), Labels::message(99));
        QCOMPARE(d.LW1->headerItem()->text(0), Labels::GetLabel(35));
        QCOMPARE(d.LW1->headerItem()->text(1), Labels::GetLabel(43));
        QCOMPARE(d.imgSelectAll->label()->text(), Labels::GetLabel(1641));
        QCOMPARE(d.lblOK()->text(), Labels::GetLabel(28));
        QCOMPARE(d.lblAnnulla()->text(), Labels::GetLabel(27));
        QCOMPARE(d.size(), QSize(649, 365));
        QVERIFY(!d.OKPressed);
        // Select all, Cancel, OK from left to right.
        QVERIFY(d.imgSelectAll->picture()->x() < d.cmdAnnulla->picture()->x());
        QVERIFY(d.cmdAnnulla->picture()->x() < d.cmdOK->picture()->x());
    }

    void importChecks_data()
    {
        QTest::addColumn<int>("rows");
        // "h0" and "h1" click header sections 0 and 1; "all" presses Select all by key.
        QTest::addColumn<QStringList>("actions"); // "h0", "h1" (header clicks), "all"
        QTest::addColumn<QList<bool>>("expected");
        // Header 0 alternates between checking and clearing all rows, starting with checking.
        QTest::newRow("first header click checks") << 3 << QStringList{"h0"} << QList<bool>{true, true, true};
        QTest::newRow("second clears") << 3 << QStringList{"h0", "h0"} << QList<bool>{false, false, false};
        QTest::newRow("third checks") << 2 << QStringList{"h0", "h0", "h0"} << QList<bool>{true, true};
        QTest::newRow("second column does nothing")
            << 2 << QStringList{"h1", "h1"} << QList<bool>{false, false};
        // Select all leaves the header's turn unchanged: the first header click after it still
        // checks, the second clears.
        QTest::newRow("select all then header keeps")
            << 2 << QStringList{"all", "h0"} << QList<bool>{true, true};
        QTest::newRow("select all, header, header clears")
            << 2 << QStringList{"all", "h0", "h0"} << QList<bool>{false, false};
        QTest::newRow("select all never clears") << 2 << QStringList{"h0", "all"} << QList<bool>{true, true};
        // With no rows every action leaves an empty list.
        QTest::newRow("empty list") << 0 << QStringList{"all", "h0", "h0"} << QList<bool>{};
    }
    void importChecks()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, actions);
        QFETCH(QList<bool>, expected);
        frmImportPrj d;
        for (int i = 0; i < rows; ++i)
            d.addRow({QStringLiteral("S%1").arg(i), QStringLiteral("d%1").arg(i),
                      QStringLiteral("/x/S%1.rsx").arg(i)});
        // Rows are added unchecked.
        QCOMPARE(checks(d), QList<bool>(rows, false));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const QString &a : actions) {
            if (a == QLatin1String("all")) {
                d.imgSelectAll->pressByKey();
            } else {
                // A real click on the header section.
                QHeaderView *h = d.LW1->header();
                const int column = a.mid(1).toInt();
                // Five pixels into the section, at half the header's height.
                // sectionViewportPosition is in viewport terms, hence the click on the viewport.
                const QPoint at(h->sectionViewportPosition(column) + 5, h->height() / 2);
                QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            }
        }
        QCOMPARE(checks(d), expected);
        // No header click sorts the list.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(d.LW1->topLevelItem(i)->text(0), QStringLiteral("S%1").arg(i));
    }

    void importResult()
    {
        frmImportPrj d;
        d.addRow({QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("/p/A.spt/A.rsx")});
        d.addRow({QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("/p/B.spt/B.rsx")});
        d.addRow({QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("/p/C.spt/C.rsx")});
        d.LW1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d.LW1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.LW1->setFocus();
        QTest::keyClick(d.LW1, Qt::Key_Return);
        QVERIFY(d.OKPressed);
        QVERIFY(!d.isVisible());
        // Returns the third field of each checked row in row order: rows 0 and 2 give A and C.
        QCOMPARE(d.checkedFiles(),
                 (QStringList{QStringLiteral("/p/A.spt/A.rsx"), QStringLiteral("/p/C.spt/C.rsx")}));

        // Esc while the list has the focus cancels; OK with nothing checked is still OK.
        frmImportPrj e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.LW1->setFocus();
        QTest::keyClick(e.LW1, Qt::Key_Escape);
        QVERIFY(!e.OKPressed);
        frmImportPrj f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.cmdOK->pressByKey();
        QVERIFY(f.OKPressed);
        QVERIFY(f.checkedFiles().isEmpty());
    }

    void nameTyping_data()
    {
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entered");
        // Name mode upper-cases letters and keeps digits, even at the start.
        QTest::newRow("name: small letters become capitals") << false << "ab1"
                                                             << "AB1";
        QTest::newRow("name: space and hyphen dropped") << false << "A B-C"
                                                        << "ABC";
        QTest::newRow("name: begins with a digit") << false << "9z"
                                                   << "9Z";
        // Only "x" passes, upper-cased; accented letters, dot, underscore and "!" are dropped.
        QTest::newRow("name: accents and punctuation") << false << QString::fromUtf8("é.Ä_x!") << "X";
        // Seventeen letters typed, the first 15 kept.
        QTest::newRow("name: at most 15") << false << "abcdefghijklmnopq"
                                          << "ABCDEFGHIJKLMNO";
        QTest::newRow("description: as typed")
            << true << QString::fromUtf8("Luci, sala & è!") << QString::fromUtf8("Luci, sala & è!");
        // The euro sign's code is above 255, so only "a" and "b" stay.
        QTest::newRow("description: above 255 dropped") << true << QString::fromUtf8("a€b") << "ab";
        QTest::newRow("description: spaces only") << true << "   "
                                                  << "   ";
    }
    void nameTyping()
    {
        QFETCH(bool, description);
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        frmNewName d;
        if (description)
            d.setDescriptionMode(QString());
        else
            d.setNameMode();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.txtNome->setFocus();
        typeText(d.txtNome, typed);
        QCOMPARE(d.txtNome->text(), entered);
        // Backspace works in both modes.
        QTest::keyClick(d.txtNome, Qt::Key_Backspace);
        // Backspace drops one character, e.g. "   " leaves two spaces.
        QCOMPARE(d.txtNome->text(), entered.left(entered.size() - 1));
    }

    void namePasteIsFiltered()
    {
        frmNewName d;
        d.setNameMode();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.txtNome->setFocus();
        // The paste runs through the same filter as typing: "ab c-1/../x" keeps only A, B, C, 1
        // and X.
        QGuiApplication::clipboard()->setText(QStringLiteral("ab c-1/../x"));
        QTest::keySequence(d.txtNome, QKeySequence::Paste);
        QCOMPARE(d.txtNome->text(), QStringLiteral("ABC1X"));
        // A description takes what is pasted.
        frmNewName e;
        e.setDescriptionMode(QStringLiteral("old"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.txtNome->setFocus();
        // Selecting first makes the paste replace "old" instead of adding to it.
        e.txtNome->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("ab c-1"));
        QTest::keySequence(e.txtNome, QKeySequence::Paste);
        QCOMPARE(e.txtNome->text(), QStringLiteral("ab c-1"));
    }

    void nameModes()
    {
        frmNewName n;
        n.setNameMode();
        QCOMPARE(n.lblCaption->text(), Labels::message(47));
        QCOMPARE(n.lblText->text(), Labels::message(46));
        QCOMPARE(n.lblTesta->text(), Labels::message(48));
        // A name is limited by maxLength, a description by TextLimit (60).
        QCOMPARE(n.txtNome->maxLength(), 15);
        QCOMPARE(n.lblOK()->text(), Labels::GetLabel(28));
        QVERIFY(!n.lblOpe->isVisible());
        frmNewName r;
        // The argument chooses the message id of the explaining text.
        r.setNameMode(103);
        QCOMPARE(r.lblText->text(), Labels::message(103));
        frmNewName d;
        d.setDescriptionMode(QStringLiteral("Luci"));
        QCOMPARE(d.lblCaption->text(), Labels::message(50));
        QCOMPARE(d.lblText->text(), Labels::message(49));
        QCOMPARE(d.lblTesta->text(), Labels::message(51));
        QCOMPARE(TextLimit::limitOf(d.txtNome), 60);
        QCOMPARE(d.txtNome->text(), QStringLiteral("Luci"));
        QCOMPARE(d.size(), QSize(579, 184));
    }

    void nameOk_data()
    {
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // message is the Labels::message id of the single expected box.
        QTest::addColumn<int>("message"); // -1: none
        QTest::newRow("name free") << false << "NEW1" << true << -1;
        QTest::newRow("name used") << false << "LUCI" << false << 87;
        // setText puts text in without the typing filter. A lower-case name still clashes with
        // "Luci", so names are compared regardless of case.
        QTest::newRow("name used, other case (pasted)") << false << "luci" << false << 87;
        QTest::newRow("name empty") << false << "" << false << 33;
        QTest::newRow("description empty") << true << "" << false << 33;
        QTest::newRow("description spaces") << true << "  " << true << -1;
        // Descriptions are not checked against scenario names, and spaces alone count as text;
        // only empty is refused.
        QTest::newRow("description named like a scenario") << true << "LUCI" << true << -1;
    }
    void nameOk()
    {
        QFETCH(bool, description);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, message);
        addScenario(QStringLiteral("Luci"));
        frmNewName d;
        if (description)
            d.setDescriptionMode(QString());
        else
            d.setNameMode();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.txtNome->setText(text);
        QTest::keyClick(d.txtNome, Qt::Key_Return);
        QCOMPARE(d.OKPressed, accepted);
        QCOMPARE(d.isVisible(), !accepted);
        // The text is left as set whether OK is accepted or refused.
        QCOMPARE(d.txtNome->text(), text);
        if (message < 0) {
            QVERIFY(MsgBox::shown().empty());
        } else {
            // Exactly one box, with title message 2 and the exclamation icon.
            QCOMPARE(int(MsgBox::shown().size()), 1);
            QCOMPARE(MsgBox::shown().front().text, Labels::message(message));
            QCOMPARE(MsgBox::shown().front().title, Labels::message(2));
            QCOMPARE(MsgBox::shown().front().icon, MsgBox::Icon::Exclamation);
        }
    }

    void nameCancel()
    {
        frmNewName d;
        d.setNameMode();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Text typed before Esc changes nothing: the dialog closes unconfirmed and shows no
        // message.
        QTest::keyClicks(d.txtNome, QStringLiteral("abc"));
        QTest::keyClick(d.txtNome, Qt::Key_Escape);
        QVERIFY(!d.OKPressed);
        QVERIFY(!d.isVisible());
        QVERIFY(MsgBox::shown().empty());
    }

    void operatorChoice()
    {
        frmOpe d;
        QCOMPARE(d.lblCaption->text(), Labels::GetLabel(1724));
        QVERIFY(d.lblCaption->text() != Labels::GetLabel(50));
        QCOMPARE(d.Label3->text(), Labels::GetLabel(1558));
        QCOMPARE(d.lblOK()->text(), Labels::GetLabel(73));
        QCOMPARE(d.lblAnnulla()->text(), Labels::GetLabel(72));
        // Two operators; the selected operator is the combo index plus one.
        QCOMPARE(d.cmbOperatore->count(), 2);
        QCOMPARE(d.cmbOperatore->itemText(0), Labels::GetLabel(1559));
        QCOMPARE(d.cmbOperatore->itemText(1), Labels::GetLabel(1560));
        QCOMPARE(d.size(), QSize(421, 136));
        QCOMPARE(d.palette().color(QPalette::Window), QColor(64, 64, 64));
        // No preselection: OK gives operator 1.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(d.cmbOperatore, Qt::Key_Return);
        QVERIFY(d.OKPressed);
        QCOMPARE(d.selectedOperator(), 1);
        // The same object again: a fresh start, then the stored operator preselected.
        d.load();
        QVERIFY(!d.OKPressed);
        QCOMPARE(d.cmbOperatore->currentIndex(), 0);
        QVERIFY(d.selectOperator(2));
        // An operator out of range returns false and leaves operator 2 selected.
        QVERIFY(!d.selectOperator(7));
        QCOMPARE(d.selectedOperator(), 2);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(d.cmbOperatore, Qt::Key_Return);
        QVERIFY(d.OKPressed);
        QCOMPARE(d.selectedOperator(), 2);
        // Esc after a change: not confirmed.
        d.load();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.cmbOperatore->setCurrentIndex(1);
        // Esc rejects even after the choice changed.
        QTest::keyClick(d.cmbOperatore, Qt::Key_Escape);
        QVERIFY(!d.OKPressed);
        QVERIFY(!d.isVisible());
    }
};

QTEST_MAIN(TstEditorDialogs)
#include "tst_editordialogs.moc"
