/*
 * Checks the frmWait notice window. It must open whether its gears animation is readable, missing
 * or damaged; it shows over an owner without being modal and stays enabled when the owner is
 * disabled; the picture built with the program loads when present; and its cancel button emits
 * cancelRequested. The animation is looked up under the folder given to Paths::setProgramFolder,
 * so each animation case points that folder at a fresh temporary directory before the window is
 * built.
 */
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/frmWait.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {
// A one-pixel GIF.
const QByteArray kTinyGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==");
} // namespace

class TestWaitWindow : public QObject
{
    Q_OBJECT
private slots:
    void animation_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("animated");
        // present says whether a file is written at animationPath; animated is what hasAnimation
        // must then report.
        QTest::newRow("readable") << kTinyGif << true << true;
        QTest::newRow("missing") << QByteArray() << false << false;
        // A file that exists but does not decode must leave the window working, only without
        // animation.
        QTest::newRow("damaged") << QByteArray("GIF89a garbage") << true << false;
    }
    // The window works with the animation, without it and with a damaged one.
    void animation()
    {
        QFETCH(QByteArray, gif);
        QFETCH(bool, present);
        QFETCH(bool, animated);
        // The temporary folder and the picture in it are removed when the slot ends.
        QTemporaryDir program;
        Paths::setProgramFolder(program.path());
        if (present) {
            QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("resource/images"))));
            // The directory is made first; the file goes where frmWait will look, by asking
            // animationPath itself.
            QVERIFY(TestSupport::writeFile(frmWait::animationPath(), gif));
        }
        // The path is derived from the program folder even in the missing case, where no file
        // exists.
        QCOMPARE(frmWait::animationPath(), program.path() + QStringLiteral("/resource/images/gears.gif"));

        QWidget owner;
        owner.show();
        frmWait wait;
        wait.lblOpe->setText(QStringLiteral("Loading project . . ."));
        // showOver must make the owner the transient parent of the window, as the last check of
        // this slot confirms.
        wait.showOver(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&wait));

        QCOMPARE(wait.hasAnimation(), animated);
        QVERIFY(wait.isVisible());
        // The fixed line stands above the operation line.
        QCOMPARE(wait.findChild<QLabel *>(QStringLiteral("Label1")), wait.Label1);
        QCOMPARE(wait.Label1->text(), QStringLiteral("Attendere . . ."));
        QVERIFY(wait.Label1->isVisible());
        // Label1's bottom edge must not fall below lblOpe's top edge.
        QVERIFY(wait.Label1->geometry().bottom() <= wait.lblOpe->geometry().top());
        QVERIFY(!wait.isModal());
        QVERIFY(!wait.cmdCancel->isVisible());
        QCOMPARE(wait.windowHandle()->transientParent(), owner.windowHandle());
        // Disabling the owner leaves the notice itself alive.
        owner.setEnabled(false);
        QVERIFY(wait.isEnabled());
    }

    // The animation the program ships, when the build has drawn it.
    void shippedAnimation()
    {
        // KV_BIN_DIR is a macro given by the build; the test skips when no picture was produced
        // there.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        if (!QFileInfo::exists(frmWait::animationPath()))
            QSKIP("the program's pictures are not drawn in this build");
        frmWait wait;
        QVERIFY(wait.hasAnimation());
    }

    void cancelSignal()
    {
        frmWait wait;
        bool asked = false;
        connect(&wait, &frmWait::cancelRequested, this, [&] { asked = true; });
        // The cancel button is hidden by default, as the animation test checks, so it is shown
        // before it is clicked.
        wait.cmdCancel->show();
        wait.show();
        QTest::mouseClick(wait.cmdCancel, Qt::LeftButton);
        QVERIFY(asked);
    }
};

QTEST_MAIN(TestWaitWindow)
#include "tst_waitwindow.moc"
