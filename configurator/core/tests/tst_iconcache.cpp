/*
 * Checks that icons load from the build's icon folder into keyed image lists, and checks the
 * status-text and update-progress helpers. The fixture owns two image lists, a tip widget, a
 * label, a progress bar and a timer. initTestCase passes pointers to these members through the
 * CoreWindows access callbacks, so the code under test reads and writes the fixture's own objects.
 * Tests share those members, so iconsGoToTheMainWindowsLists needs that no earlier test has
 * already put "home" into m_main.
 */
#include "configurator/core/CoreWindows.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/KeyedImageList.h"
#include "configurator/core/StatusDisplay.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

class TestIconCache : public QObject
{
    Q_OBJECT
    KeyedImageList m_main;
    // getIcon fills m_main and m_grid under the same key, so both are checked after one call.
    KeyedImageList m_grid;
    // showStatusText and clearStatusText act on m_tip and m_msg; showUpdateProgress and
    // hideUpdateProgress act on m_bar and m_timer.
    QWidget m_tip;
    QLabel m_msg;
    QProgressBar m_bar;
    QTimer m_timer;

private slots:
    // The program folder must be set before initIconsPaths, because gIconsPath is built from it.
    // The lambdas capture this, so the access callbacks stay usable only while this fixture object
    // lives.
    void initTestCase()
    {
        // The icons drawn by the build.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        initIconsPaths();
        CoreWindows::setMainWindowAccess([this] {
            return CoreWindows::MainWindowControls{&m_main, &m_grid, &m_tip, &m_msg};
        });
        CoreWindows::setUpdateWizardAccess([this] {
            return CoreWindows::UpdateWizardControls{&m_bar, &m_timer};
        });
    }

    void everyNamedIconLoads_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f :
             {"new.ico", "open.ico", "save.ico", "saveas.ico", "exit.ico", "download1.ico", "upload1.ico",
              "firmwareupd.ico", "document_into.ico", "flags.ico", "enabled.ico", "Cancel.ico", "home.ico",
              "workstation_network.ico", "gears_view.ico", "shield_preferences.ico", "timezone.ico",
              "forbidden.ico", "gear_delete.ico"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void everyNamedIconLoads()
    {
        QFETCH(QString, file);
        // The file name is appended directly, so gIconsPath must already end with a separator.
        const QPixmap p = loadPictureFile(gIconsPath + file);
        QCOMPARE(p.size(), QSize(16, 16)); // the first picture of the file is the 16 px one
    }

    // Loading under a key that is already present does nothing: the count stays 1 and the first
    // picture is kept.
    void firstPictureUnderAKeyStays()
    {
        KeyedImageList list;
        loadIcon(QStringLiteral("enabled.ico"), QStringLiteral("state"), list, 0);
        const QImage first = list.picture(QStringLiteral("state")).toImage();
        loadIcon(QStringLiteral("Cancel.ico"), QStringLiteral("state"), list, 1);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.picture(QStringLiteral("state")).toImage(), first);
        // A key already present needs no file at all.
        loadIcon(QStringLiteral("missing.ico"), QStringLiteral("state"), list, 0);
        // Asking for a key that was never added throws AppError instead of returning an empty
        // pixmap.
        QVERIFY_THROWS_EXCEPTION(AppError, list.picture(QStringLiteral("other")));
    }

    void missingFilesFailToTheCaller()
    {
        KeyedImageList list;
        try {
            loadIcon(QStringLiteral("missing.ico"), QStringLiteral("m"), list, 0);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 53);
        }
        // Folder 2 means no folder: the name alone, relative to the working directory.
        QVERIFY_THROWS_EXCEPTION(AppError, loadIcon(QStringLiteral("new.ico"), QStringLiteral("n"), list, 2));
        // A failed load leaves no entry behind under the key.
        QVERIFY(!list.contains(QStringLiteral("n")));
    }

    void iconsGoToTheMainWindowsLists()
    {
        QVERIFY(!m_main.contains(QStringLiteral("home")));
        const QPixmap p = getIcon(QStringLiteral("home.ico"), QStringLiteral("home"));
        QVERIFY(!p.isNull());
        QVERIFY(m_main.contains(QStringLiteral("home")));
        QVERIFY(m_grid.contains(QStringLiteral("home")));
        // Found in the list the second time: the file name no longer matters.
        QCOMPARE(getIconPicture(QStringLiteral("missing.ico"), QStringLiteral("home")).toImage(),
                 p.toImage());
        // An unknown key with a missing file still fails, because the list is searched before any
        // file is opened.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 getIconPicture(QStringLiteral("missing.ico"), QStringLiteral("x")));
    }

    void statusTextShowsAndClears()
    {
        m_tip.setVisible(false);
        showStatusText(QStringLiteral("Valore non valido"));
        // Either visibility check passes once showStatusText has shown the tip.
        QVERIFY(m_tip.isVisibleTo(nullptr) || !m_tip.isHidden());
        QCOMPARE(m_msg.text(), QStringLiteral("Valore non valido"));
        clearStatusText();
        QVERIFY(m_tip.isHidden());
        QCOMPARE(m_msg.text(), QString());
    }

    // The bar starts at 40 and hidden, so the test can see showUpdateProgress reset it to 0, show
    // it and start the timer. hideUpdateProgress undoes both.
    void updateProgressStartsAndStops()
    {
        m_bar.setRange(0, 100);
        m_bar.setValue(40);
        m_bar.hide();
        showUpdateProgress();
        QVERIFY(!m_bar.isHidden());
        QCOMPARE(m_bar.value(), 0);
        QVERIFY(m_timer.isActive());
        hideUpdateProgress();
        QVERIFY(m_bar.isHidden());
        QVERIFY(!m_timer.isActive());
    }
};

// QTEST_MAIN is used because the fixture members are widgets and need an application object.
QTEST_MAIN(TestIconCache)
#include "tst_iconcache.moc"
