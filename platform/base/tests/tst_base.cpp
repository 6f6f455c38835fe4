#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

class TestBase : public QObject
{
    Q_OBJECT
private slots:
    void dataFolderIsPrivateAndFollowsHome()
    {
        TestSupport::TempHome home;
        const QString folder = Paths::dataFolder();
        QCOMPARE(folder, QFileInfo(home.path()).canonicalFilePath());
        const QString editor = Paths::dataFolderFor(QStringLiteral("Velmar20"));
        QCOMPARE(editor, folder + QStringLiteral("/Velmar20"));
        const auto perms = QFileInfo(editor).permissions();
        QVERIFY(perms & QFileDevice::ReadOwner);
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void dataFolderFallsBackToXdg()
    {
        QTemporaryDir xdg;
        const QByteArray oldHome = qgetenv("ZEKV510_HOME");
        qunsetenv("ZEKV510_HOME");
        qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        QCOMPARE(Paths::dataFolder(), QFileInfo(xdg.path()).canonicalFilePath() + QStringLiteral("/ZeKV510"));
        if (!oldHome.isEmpty())
            qputenv("ZEKV510_HOME", oldHome);
    }

    void scaledWaitEndsEarlyAndTimesOut()
    {
        Clock::setScale(0.01);
        QElapsedTimer t;
        t.start();
        QVERIFY(!Clock::waitFor(30000, [] { return false; })); // 30 s nominal, 0.3 s real
        QVERIFY(t.elapsed() < 5000);
        int calls = 0;
        QVERIFY(Clock::waitFor(30000, [&] { return ++calls == 3; }));
        bool cancelled = true;
        QVERIFY(!Clock::waitFor(
            30000, [] { return false; }, [&] { return cancelled; }));
        QCOMPARE(Clock::scaled(30000), qint64(300));
        QCOMPARE(Clock::scaled(1), qint64(1));
        Clock::setScale(1.0);
    }

    // The file is replaced whole or not at all; nothing is left beside it either way.
    void replaceAtomically_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new content") << "" << true;
        QTest::newRow("empty content") << "empty" << true;
        QTest::newRow("disk cuts the write short") << "size limit" << false;
        QTest::newRow("folder missing") << "no folder" << false;
        // The temporary name beside it does not grow with the file's.
        QTest::newRow("name of 255 bytes") << "long name" << true;
    }
    void replaceAtomically()
    {
        QFETCH(QString, how);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString name =
            how == QLatin1String("long name") ? QString(85, QChar(0x20AC)) : QStringLiteral("file.txt");
        QString path = dir.filePath(name);
        QVERIFY(TestSupport::writeFile(path, "old content"));
        // Smaller than a file buffer: a buffered write would report it all written.
        const QByteArray bytes =
            how == QLatin1String("empty") ? QByteArray() : TestSupport::randomBytes(5000, 4);

        bool ok = false;
        if (how == QLatin1String("size limit")) {
            const TestSupport::FileSizeLimit limit(1000);
            ok = Files::replaceAtomically(path, bytes);
        } else if (how == QLatin1String("no folder")) {
            path = dir.filePath(QStringLiteral("none/file.txt"));
            ok = Files::replaceAtomically(path, bytes);
            path = dir.filePath(name);
        } else {
            ok = Files::replaceAtomically(path, bytes);
        }

        QCOMPARE(ok, replaced);
        QCOMPARE(TestSupport::readFile(path), replaced ? bytes : QByteArray("old content"));
        QCOMPARE(TestSupport::folderEntries(dir.path()), QStringList{name});
    }

    void readWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.bin"));
        const QByteArray bytes = TestSupport::randomBytes(70000, 5);
        QVERIFY(TestSupport::writeFile(path, bytes));
        QCOMPARE(Files::readWhole(path), std::optional<QByteArray>(bytes));
        QVERIFY(TestSupport::writeFile(path, QByteArray()));
        QCOMPARE(Files::readWhole(path), std::optional<QByteArray>(QByteArray()));
        QVERIFY(!Files::readWhole(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!Files::readWhole(dir.path())); // a folder
    }

    void readAtMost()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.bin"));
        const QByteArray bytes = TestSupport::randomBytes(70000, 6);
        QVERIFY(TestSupport::writeFile(path, bytes));
        const qint64 cap = qint64(32) * 1024 * 1024;
        const std::optional<QByteArray> read = Files::readAtMost(path, cap);
        QCOMPARE(read, std::optional<QByteArray>(bytes));
        // The buffer fits the file, not the limit.
        QVERIFY2(read->capacity() < 2 * bytes.size(), QByteArray::number(read->capacity()).constData());
        QCOMPARE(Files::readAtMost(path, bytes.size()), std::optional<QByteArray>(bytes));
        QVERIFY(!Files::readAtMost(path, bytes.size() - 1));
        QVERIFY(TestSupport::writeFile(path, QByteArray()));
        QCOMPARE(Files::readAtMost(path, 0), std::optional<QByteArray>(QByteArray()));
        QVERIFY(!Files::readAtMost(dir.filePath(QStringLiteral("missing")), cap));
        QVERIFY(!Files::readAtMost(dir.path(), cap)); // a folder
    }
};

QTEST_GUILESS_MAIN(TestBase)
#include "tst_base.moc"
