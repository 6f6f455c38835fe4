/*
 * Checks how iconFilePath and iconFolder choose a folder from a selector. Selectors 0 and 1 give
 * the icon folder under the program folder, while 2 and -1 give the bare file name. Each test sets
 * the program folder and calls initIconsPaths first, because the paths are derived from it and
 * kept in globals.
 */
#include "configurator/core/IconPaths.h"
#include "platform/base/Paths.h"

#include <QTest>

class TestIconPaths : public QObject
{
    Q_OBJECT
private slots:
    void folderBySelector_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "/opt/kv/resource/icons_16/timezone.ico";
        QTest::newRow("1") << 1 << "/opt/kv/resource/icons_16/timezone.ico";
        QTest::newRow("2: the file name alone") << 2 << "timezone.ico";
        QTest::newRow("-1: the file name alone") << -1 << "timezone.ico";
    }

    void folderBySelector()
    {
        Paths::setProgramFolder(QStringLiteral("/opt/kv"));
        initIconsPaths();
        QFETCH(int, selector);
        QTEST(iconFilePath(QStringLiteral("timezone.ico"), qint16(selector)), "expected");
    }

    void secondSettingCanDiffer()
    {
        Paths::setProgramFolder(QStringLiteral("/opt/kv"));
        initIconsPaths();
        // gIconsPath2 is overwritten after initialisation, so selector 1 must read that global
        // while selector 0 keeps the first path.
        gIconsPath2 = QStringLiteral("/elsewhere/");
        QCOMPARE(iconFolder(0), QStringLiteral("/opt/kv/resource/icons_16/"));
        QCOMPARE(iconFolder(1), QStringLiteral("/elsewhere/"));
    }
};

QTEST_GUILESS_MAIN(TestIconPaths)
#include "tst_iconpaths.moc"
