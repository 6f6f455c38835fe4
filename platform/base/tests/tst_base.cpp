#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a file in octal; empty when there is none.
QString modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("0%1").arg(st.st_mode & 07777, 0, 8);
}

// A link at `at` that says `to`, as given (a relative one stays relative).
bool makeLink(const QString &to, const QString &at)
{
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
}

// What the link at the path says, as written; empty when it is no link.
QString linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, qsizetype(n)));
}

// Every link of a folder by name, with what it says.
QMap<QString, QString> linksIn(const QString &folder)
{
    QMap<QString, QString> links;
    for (const QString &name : TestSupport::folderEntries(folder))
        if (const QString text = linkText(QDir(folder).filePath(name)); !text.isEmpty())
            links[name] = text;
    return links;
}

// Puts a maker of the sibling writer's names in place for its life, then the one before back.
class SiblingNames
{
public:
    explicit SiblingNames(Files::SiblingNameMaker maker)
        : m_before(Files::setSiblingNameMaker(std::move(maker)))
    {
    }
    ~SiblingNames() { Files::setSiblingNameMaker(std::move(m_before)); }
    SiblingNames(const SiblingNames &) = delete;
    SiblingNames &operator=(const SiblingNames &) = delete;

private:
    Files::SiblingNameMaker m_before;
};

} // namespace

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
        // While nothing happens the wait sleeps through its time-out instead of asking again.
        int calls = 0;
        QVERIFY(!Clock::waitFor(30000, [&] { return ++calls < 0; })); // 30 s nominal, 0.3 s real
        QVERIFY(t.elapsed() < 5000);
        QVERIFY2(calls <= 5, qPrintable(QString::number(calls)));
        // It ends as soon as an event makes it done (the third tick of a timer), long before its
        // time-out.
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (++ticks == 3)
                ticker.stop();
        });
        ticker.start();
        const qint64 before = Clock::nowMs();
        QVERIFY(Clock::waitFor(30000, [&] { return ticks == 3; }));
        QVERIFY(Clock::nowMs() - before < 30000);
        bool cancelled = true;
        QVERIFY(!Clock::waitFor(
            30000, [] { return false; }, [&] { return cancelled; }));
        QCOMPARE(Clock::scaled(30000), qint64(300));
        QCOMPARE(Clock::scaled(1), qint64(1));
        Clock::setScale(1.0);
    }

    // The file is replaced whole or not at all; nothing is left beside it either way. A link
    // stays a link, the file it names taking the bytes; a replaced file keeps its permissions.
    void replaceAtomically_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("mode"); // the file's permissions before (0: as made), kept after
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new content") << "" << 0 << true;
        QTest::newRow("empty content") << "empty" << 0 << true;
        QTest::newRow("disk cuts the write short") << "size limit" << 0 << false;
        QTest::newRow("folder missing") << "no folder" << 0 << false;
        // The temporary name beside it does not grow with the file's.
        QTest::newRow("name of 255 bytes") << "long name" << 0 << true;
        QTest::newRow("link to the file") << "link" << 0 << true;
        QTest::newRow("chain of links, relative then absolute") << "link chain" << 0 << true;
        QTest::newRow("file of mode 0640") << "" << 0640 << true;
        QTest::newRow("file of mode 0600") << "" << 0600 << true;
        QTest::newRow("file of mode 0604") << "" << 0604 << true;
        QTest::newRow("file of mode 0750") << "" << 0750 << true;
        QTest::newRow("linked file of mode 0604") << "link chain" << 0604 << true;
        QTest::newRow("file of mode 0600, disk cuts the write short") << "size limit" << 0600 << false;
    }
    void replaceAtomically()
    {
        QFETCH(QString, how);
        QFETCH(int, mode);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString name =
            how == QLatin1String("long name") ? QString(85, QChar(0x20AC)) : QStringLiteral("file.txt");
        QString path = dir.filePath(name);
        // The file that holds the content: the target itself, or the one its links lead to.
        QString file = path;
        QStringList entries{name};
        if (how.startsWith(QLatin1String("link"))) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
            file = dir.filePath(QStringLiteral("real/file.txt"));
            if (how == QLatin1String("link")) {
                QVERIFY(makeLink(file, path));
            } else {
                QVERIFY(makeLink(QStringLiteral("middle"), path));
                QVERIFY(makeLink(file, dir.filePath(QStringLiteral("middle"))));
                entries << QStringLiteral("middle");
            }
            entries << QStringLiteral("real");
        }
        QVERIFY(TestSupport::writeFile(file, "old content"));
        if (mode != 0)
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        const QString modeBefore = modeOf(file);
        QVERIFY(!modeBefore.isEmpty());
        const QMap<QString, QString> linksBefore = linksIn(dir.path());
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
        QCOMPARE(TestSupport::readFile(file), replaced ? bytes : QByteArray("old content"));
        QCOMPARE(modeOf(file), modeBefore);
        QCOMPARE(linksIn(dir.path()), linksBefore);
        QCOMPARE(TestSupport::folderEntries(dir.path()), entries);
        if (file != path)
            QCOMPARE(TestSupport::folderEntries(QFileInfo(file).path()),
                     QStringList{QStringLiteral("file.txt")});
    }

    // A name chosen for the file beside the target can be taken before the file is made there: by
    // a file, a link to a file or a link to nothing. What took it is never opened, truncated or
    // written through; the next name is tried, and when every try finds its name taken the
    // replace fails with the target as it was. Each entry of `taken` is what sits at one name
    // offered, in order; after them the usual fresh names follow.
    void replaceAtomicallyNeverOpensATakenName_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a file") << QStringList{"file"} << true;
        QTest::newRow("a link to a file") << QStringList{"link"} << true;
        QTest::newRow("a link to nothing") << QStringList{"dangling"} << true;
        QStringList fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen << QStringList{"file", "link", "dangling"}.at(i % 3);
        QTest::newRow("fifteen names taken, the last try free") << fifteen << true;
        QTest::newRow("every try's name taken") << (fifteen << QStringLiteral("link")) << false;
    }
    void replaceAtomicallyNeverOpensATakenName()
    {
        QFETCH(QStringList, taken);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        QVERIFY(TestSupport::writeFile(path, "old content"));
        // Each taken name with what it holds (a file) or says (a link), and the files links name.
        QStringList names;
        QMap<QString, QByteArray> files;
        QMap<QString, QString> links;
        QStringList missing;
        for (int i = 0; i < taken.size(); ++i) {
            const QString name = QStringLiteral(".kv%1.tmp").arg(i, 16, 16, QLatin1Char('0'));
            const QString at = dir.filePath(name);
            const QString victim = dir.filePath(QStringLiteral("elsewhere/victim%1").arg(i));
            names << name;
            if (taken[i] == QLatin1String("file")) {
                files[at] = "taken " + QByteArray::number(i);
                QVERIFY(TestSupport::writeFile(at, files[at]));
            } else {
                QVERIFY(makeLink(victim, at));
                links[at] = victim;
                if (taken[i] == QLatin1String("link")) {
                    files[victim] = "victim " + QByteArray::number(i);
                    QVERIFY(TestSupport::writeFile(victim, files[victim]));
                } else {
                    missing << victim;
                }
            }
        }
        int offered = 0;
        const SiblingNames maker([&](const QString &target) {
            const int i = offered++;
            return i < names.size() ? dir.filePath(names[i]) : Files::freshSiblingPath(target);
        });
        const QByteArray bytes = TestSupport::randomBytes(5000, 7);

        const bool ok = Files::replaceAtomically(path, bytes);

        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(TestSupport::readFile(it.key()), it.value());
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            QCOMPARE(linkText(it.key()), it.value());
        for (const QString &victim : missing)
            QVERIFY2(!QFileInfo::exists(victim), qPrintable(victim));
        QCOMPARE(ok, replaced);
        QCOMPARE(TestSupport::readFile(path), replaced ? bytes : QByteArray("old content"));
        QCOMPARE(offered, std::min<int>(taken.size() + 1, 16));
        QStringList entries = TestSupport::folderEntries(dir.path());
        entries.sort();
        QStringList expected = names;
        expected << QStringLiteral("elsewhere") << QStringLiteral("file.txt");
        expected.sort();
        QCOMPARE(entries, expected);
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
