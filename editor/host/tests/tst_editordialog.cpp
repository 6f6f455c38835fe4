// The frame every editor dialog shares: captions from label ids, image buttons, caption drag,
// Enter and Esc, the start-up button guard and the modal protocol.
#include "Fixture.h"
#include "editor/host/EditorDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/StartUp.h"
#include "editor/host/Twips.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

// A dialog as the editor's dialogs build one: its own control, the frame's label ids, load.
class SampleDialog : public EditorDialog
{
public:
    // Uses the frame's order: the control first, then label ids and layout, then loadForm last. In
    // init, Twips::setPerPixel(15) makes 6285×3000 twips 419×200 pixels and the 375 strip 25
    // pixels, the sizes captionsFromLabels checks.
    explicit SampleDialog(const Options &options = {}) : EditorDialog(nullptr, options)
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtSample"));
        setFrameLabels(22, 28, 27);
        layoutFrame(6285, 3000, 375, QColor(151, 151, 151));
        edit->setGeometry(20, 40, 200, 22);
        loadForm();
    }
    // Owned by the dialog through its parent; the tests focus it and send keys to it.
    QLineEdit *edit = nullptr;
};

// Counts the key presses a widget receives after the dialog's preview.
class KeyCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returns false, so each key still reaches the widget; only presses count, not releases.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++count;
        return false;
    }
};

// A dialog whose OK keeps it open, as a dialog does that refuses its values.
class StayingDialog : public SampleDialog
{
public:
    int okCount = 0;

protected:
    // Counts each OK and leaves the dialog open, so repeated Enter keys can be counted.
    void okAction() override { ++okCount; }
};

// A dialog whose OK asks something in a window of its own, where the user types, and stays
// open.
class AskingDialog : public SampleDialog
{
public:
    int okCount = 0;

protected:
    // Opens a nested modal box while OK runs. The Return typed into that box must not count as
    // another OK, which keysTypedInAWindowOfOkLeaveEnterSeen checks.
    void okAction() override
    {
        ++okCount;
        QDialog box(this);
        auto *answer = new QLineEdit(&box);
        // With the box as context, the zero-time timer fires inside box.exec's own loop. There it
        // types "no", presses Return and accepts, which ends that loop.
        QTimer::singleShot(0, &box, [&box, answer] {
            answer->setFocus();
            QTest::keyClicks(answer, QStringLiteral("no"));
            QTest::keyClick(answer, Qt::Key_Return);
            box.accept();
        });
        box.exec();
    }
};

// A key sent by code, press and release, as a program or a recorded macro sends one.
void sendKeyByCode(QWidget *w, Qt::Key key, const QString &text = {})
{
    // sendEvent delivers at once and straight to the widget, bypassing QTest's key click path.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPointF pos)
{
    // A release leaves no button held; a press or move holds the given one.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // A move names no changed button, as Qt's move events do. The global point comes from the
    // widget's own mapping.
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

} // namespace

class TstEditorDialog : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup, so each test has its own home folder.
    std::unique_ptr<TestSupport::TempHome> m_home;

private slots:
    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        MsgBox::setTestMode(true);
        // No connection and textId off before the language is installed, so each test starts from
        // the same global state.
        g().cnn.reset();
        g().textId = false;
        Twips::setPerPixel(15);
        Fixture::installEditorLanguage(m_home->path(), QStringLiteral("ENG"));
    }
    void cleanup()
    {
        // The connection is closed before it is released.
        if (g().cnn)
            g().cnn->close();
        g().cnn.reset();
        m_home.reset();
    }

    void captionsFromLabels()
    {
        BarModel bar;
        // InitEditor opens the database connection the captions are read from; the close below
        // relies on it.
        QVERIFY(StartUp::InitEditor(bar, false));
        SampleDialog d;
        QCOMPARE(d.lblCaption->text(), QStringLiteral("Step properties"));
        QCOMPARE(d.lblOK()->text(), QStringLiteral("OK"));
        QCOMPARE(d.lblAnnulla()->text(), QStringLiteral("Cancel"));
        QVERIFY(!d.OKPressed);
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.size(), QSize(419, 200));
        QCOMPARE(d.imgCaption->geometry(), QRect(0, 0, 419, 25));
        QCOMPARE(d.cmdOK->picture()->size(), QSize(115, 22));
        // Cancel lies left of OK.
        QVERIFY(d.cmdAnnulla->picture()->x() + 115 <= d.cmdOK->picture()->x());
        // Without a database every caption reads "----".
        g().cnn->close();
        SampleDialog offline;
        QCOMPARE(offline.lblCaption->text(), QStringLiteral("----"));
    }

    void imageButtonRelease_data()
    {
        // onOK picks OK or Cancel and onLabel its label instead of its picture. The release point
        // is in the target's coordinates. okActsAnywhere is the dialog option; acts says whether
        // the button fires.
        QTest::addColumn<bool>("onOK");
        QTest::addColumn<bool>("onLabel");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<bool>("okActsAnywhere");
        QTest::addColumn<bool>("acts");
        // QTest columns hold ints, so the buttons are cast back in the test.
        const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("OK inside") << true << false << L << QPointF(10, 10) << false << true;
        QTest::newRow("OK right button") << true << false << R << QPointF(10, 10) << false << true;
        QTest::newRow("OK middle button") << true << false << M << QPointF(1, 1) << false << true;
        // The inside area includes its edges: (115, 22) on a 115×22 picture still acts, and 115.5
        // is past it.
        QTest::newRow("OK right and bottom edge") << true << false << L << QPointF(115, 22) << false << true;
        QTest::newRow("OK top left corner") << true << false << L << QPointF(0, 0) << false << true;
        QTest::newRow("OK past the right edge") << true << false << L << QPointF(115.5, 5) << false << false;
        QTest::newRow("OK above") << true << false << L << QPointF(5, -1) << false << false;
        QTest::newRow("OK far below") << true << false << L << QPointF(5, 400) << false << false;
        QTest::newRow("OK twin inside") << true << true << L << QPointF(100, 20) << false << true;
        QTest::newRow("OK twin outside") << true << true << L << QPointF(-3, 5) << false << false;
        // With okActsAnywhere, an OK release acts even far outside, while Cancel's outside release
        // still does nothing.
        QTest::newRow("OK anywhere") << true << false << L << QPointF(-300, 900) << true << true;
        QTest::newRow("Cancel inside") << false << false << L << QPointF(3, 3) << false << true;
        QTest::newRow("Cancel outside") << false << false << L << QPointF(200, 3) << false << false;
        QTest::newRow("Cancel twin right button") << false << true << R << QPointF(3, 3) << false << true;
        QTest::newRow("Cancel outside, OK anywhere")
            << false << false << L << QPointF(200, 3) << true << false;
    }
    void imageButtonRelease()
    {
        QFETCH(bool, onOK);
        QFETCH(bool, onLabel);
        QFETCH(int, button);
        QFETCH(QPointF, release);
        QFETCH(bool, okActsAnywhere);
        QFETCH(bool, acts);
        EditorDialog::Options options;
        options.okActsAnywhere = okActsAnywhere;
        SampleDialog d(options);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Starts opposite to what the tested button sets, so whichever button fires changes it.
        d.OKPressed = !onOK; // so that either action is seen
        EditorImageButton *b = onOK ? d.cmdOK : d.cmdAnnulla;
        QWidget *target = onLabel ? static_cast<QWidget *>(b->label()) : b->picture();
        const QPoint picAt = b->picture()->pos();
        const QPoint labelAt = b->label()->pos();
        const auto mb = Qt::MouseButton(button);

        // Three press/release rounds. Each press shifts picture and label one pixel right and
        // down, and each release puts them back. Every round except the last releases at (-50,
        // -50); the last uses the row's point.
        for (int round = 0; round < 3; ++round) {
            sendMouse(target, QEvent::MouseButtonPress, mb, QPointF(4, 4));
            QCOMPARE(b->picture()->pos(), picAt + QPoint(1, 1));
            QCOMPARE(b->label()->pos(), labelAt + QPoint(1, 1));
            if (!acts || round < 2) {
                // Release outside in the first rounds so that the dialog stays open.
                const QPointF where = round < 2 ? QPointF(-50, -50) : release;
                sendMouse(target, QEvent::MouseButtonRelease, mb, where);
            } else {
                sendMouse(target, QEvent::MouseButtonRelease, mb, release);
            }
            QCOMPARE(b->picture()->pos(), picAt);
            QCOMPARE(b->label()->pos(), labelAt);
            // With okActsAnywhere on OK the first release at (-50, -50) already closes the dialog,
            // so visibility is checked only in the other cases.
            if (round < 2 && !(okActsAnywhere && onOK))
                QVERIFY(d.isVisible());
        }
        QCOMPARE(!d.isVisible(), acts);
        if (acts)
            QCOMPARE(d.OKPressed, onOK);
        else
            QCOMPARE(d.OKPressed, !onOK);
    }

    void enterAndEscape_data()
    {
        // passedOn says whether the focused edit receives the key press before the dialog acts on
        // it.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("escapeIsOk");
        QTest::addColumn<bool>("okPressed");
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << true << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << true << true;
        // Plain Esc is taken before the edit sees it, rejects the dialog and leaves OKPressed
        // false.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << false << false;
        // escapeIsOk turns Esc into OK: accepted, and the key reaches the edit first like Enter.
        QTest::newRow("Esc as OK") << int(Qt::Key_Escape) << true << true << true;
        QTest::newRow("Enter, Esc as OK") << int(Qt::Key_Return) << true << true << true;
    }
    void enterAndEscape()
    {
        QFETCH(int, key);
        QFETCH(bool, escapeIsOk);
        QFETCH(bool, okPressed);
        QFETCH(bool, passedOn);
        EditorDialog::Options options;
        options.escapeIsOk = escapeIsOk;
        SampleDialog d(options);
        // Opposite of the expected flag, so the dialog must set it.
        d.OKPressed = !okPressed;
        KeyCounter counter;
        d.edit->installEventFilter(&counter);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edit->setFocus();
        QTest::keyClick(d.edit, Qt::Key(key));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.OKPressed, okPressed);
        QCOMPARE(d.result(), okPressed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // One press for Enter, e.g. Return reaches the edit once and then accepts; zero for a
        // rejecting Esc.
        QCOMPARE(counter.count, passedOn ? 1 : 0);
    }

    void otherKeysReachTheControl()
    {
        SampleDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edit->setFocus();
        QTest::keyClicks(d.edit, QStringLiteral("AB1"));
        QCOMPARE(d.edit->text(), QStringLiteral("AB1"));
        QVERIFY(d.isVisible());
        // A key sent to the dialog itself (no control focused) is seen as well.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.OKPressed);
    }

    void keysSentByCode()
    {
        SampleDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edit->setFocus();
        // The text argument carries the character, so the edit inserts "A" and then "1".
        sendKeyByCode(d.edit, Qt::Key_A, QStringLiteral("A"));
        sendKeyByCode(d.edit, Qt::Key_1, QStringLiteral("1"));
        QCOMPARE(d.edit->text(), QStringLiteral("A1"));
        QVERIFY(d.isVisible());
        sendKeyByCode(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.OKPressed);
    }

    void enterTravellingUpPressesOkOnce_data()
    {
        // The same check with QTest clicks and with plain events sent by code.
        QTest::addColumn<bool>("byCode");
        QTest::newRow("key click") << false;
        QTest::newRow("sent by code") << true;
    }
    void enterTravellingUpPressesOkOnce()
    {
        QFETCH(bool, byCode);
        StayingDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edit->setFocus();
        // Each Return reaches okAction exactly once, not once from the edit and again from the
        // dialog, so the count after round n is n.
        for (int round = 1; round <= 3; ++round) {
            // The line edit leaves Enter unused, so the same key goes on to the dialog.
            if (byCode)
                sendKeyByCode(d.edit, Qt::Key_Return);
            else
                QTest::keyClick(d.edit, Qt::Key_Return);
            QCOMPARE(d.okCount, round);
            QVERIFY(d.isVisible());
        }
        // Then a key for the dialog itself is seen as a key of its own.
        if (byCode)
            sendKeyByCode(&d, Qt::Key_Return);
        else
            QTest::keyClick(&d, Qt::Key_Return);
        QCOMPARE(d.okCount, 4);
    }

    void keysTypedInAWindowOfOkLeaveEnterSeen()
    {
        AskingDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edit->setFocus();
        QTest::keyClick(d.edit, Qt::Key_Return);
        QCOMPARE(d.okCount, 1);
        QVERIFY(d.isVisible());
        // The nested box's keys leave no trace, so the next Return by code is seen and counted as
        // the second OK.
        sendKeyByCode(d.edit, Qt::Key_Return);
        QCOMPARE(d.okCount, 2);
    }

    void captionDrag_data()
    {
        // onTitle drags by the caption label, otherwise by the caption picture; moved is the
        // expected window shift.
        QTest::addColumn<bool>("onTitle");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("moved");
        // Pressing at (30, 8) and moving to (50, 18) shifts the window by (20, 10).
        QTest::newRow("strip, left") << false << int(Qt::LeftButton) << QPoint(20, 10);
        QTest::newRow("title, left") << true << int(Qt::LeftButton) << QPoint(20, 10);
        // Other buttons start no drag, so the window stays put.
        QTest::newRow("strip, right") << false << int(Qt::RightButton) << QPoint(0, 0);
        QTest::newRow("title, middle") << true << int(Qt::MiddleButton) << QPoint(0, 0);
    }
    void captionDrag()
    {
        QFETCH(bool, onTitle);
        QFETCH(int, button);
        QFETCH(QPoint, moved);
        SampleDialog d;
        d.move(100, 100);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QPoint start = d.pos();
        QWidget *w = onTitle ? static_cast<QWidget *>(d.lblCaption) : d.imgCaption;
        sendMouse(w, QEvent::MouseButtonPress, Qt::MouseButton(button), QPointF(30, 8));
        // Only the left button starts a drag.
        QCOMPARE(d.isDragging(), button == Qt::LeftButton);
        sendMouse(w, QEvent::MouseMove, Qt::MouseButton(button), QPointF(50, 18));
        QCOMPARE(d.pos(), start + moved);
        sendMouse(w, QEvent::MouseButtonRelease, Qt::MouseButton(button), QPointF(50, 18));
        QVERIFY(!d.isDragging());
        // Moves after the release leave the window where it is.
        sendMouse(w, QEvent::MouseMove, Qt::NoButton, QPointF(90, 90));
        QCOMPARE(d.pos(), start + moved);
    }

    void buttonGuard()
    {
        EditorDialog::Options options;
        // The guard lasts 100 ms after showing; while it holds, the buttons and their labels are
        // disabled.
        options.buttonGuardMs = 100;
        SampleDialog d(options);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.buttonsGuarded());
        QVERIFY(!d.cmdOK->isEnabled());
        QVERIFY(!d.lblAnnulla()->isEnabled());
        // A click that reaches a guarded button does nothing.
        sendMouse(d.cmdOK->picture(), QEvent::MouseButtonPress, Qt::LeftButton, QPointF(5, 5));
        sendMouse(d.cmdOK->picture(), QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(5, 5));
        QVERIFY(d.isVisible());
        QVERIFY(!d.cmdOK->isPressed());
        // QTRY_VERIFY polls until the guard lifts; afterwards the same click closes the dialog
        // with OK.
        QTRY_VERIFY(!d.buttonsGuarded());
        QVERIFY(d.cmdOK->isEnabled() && d.cmdAnnulla->isEnabled());
        sendMouse(d.cmdOK->picture(), QEvent::MouseButtonPress, Qt::LeftButton, QPointF(5, 5));
        sendMouse(d.cmdOK->picture(), QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(5, 5));
        QVERIFY(!d.isVisible());
        QVERIFY(d.OKPressed);

        // The keyboard reaches OK while the guard holds.
        SampleDialog e(options);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QVERIFY(e.buttonsGuarded());
        // Return reaches OK during the guard, unlike the mouse.
        QTest::keyClick(&e, Qt::Key_Return);
        QVERIFY(!e.isVisible());
        QVERIFY(e.OKPressed);
    }

    void modalShowEndsOnHide()
    {
        SampleDialog d;
        // The zero-time timer runs inside exec's loop; hiding the dialog by Enter ends exec.
        QTimer::singleShot(0, &d, [&d] { QTest::keyClick(d.edit, Qt::Key_Return); });
        d.exec();
        QVERIFY(d.OKPressed);
        // Shown again: Cancel clears the flag.
        QTimer::singleShot(0, &d, [&d] { d.cmdAnnulla->pressByKey(); });
        d.exec();
        QVERIFY(!d.OKPressed);
    }
};

QTEST_MAIN(TstEditorDialog)
#include "tst_editordialog.moc"
