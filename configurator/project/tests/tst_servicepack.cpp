/*
 * Exercises the service-pack loader end to end. Each case builds a real nested archive with the
 * zip tool, hands it to LoadFirmware or openFirmware, and then checks three things: the AppError's
 * number, description and source; the files left in the tmpFW work folder; and the version and
 * upgrade-type globals the load stores. PackRecipe describes a pack and makePack turns it into a
 * file, while a PackChange lambda from a data table edits one recipe field to break the pack in
 * one way. Much of the state is global (gNoCheck, the stored versions, the upgrade type, MsgBox's
 * record, the file chooser and the hooks), so init resets part of it and tests restore the hooks
 * they replace.
 */
#include "configurator/core/Globals.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/BootImage.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

using TestSupport::folderEntries;
using TestSupport::randomBytes;
using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

using Spellings = QMap<QString, QString>;

// Release description in INI form with CRLF line ends. The stored versions join the three numbered
// keys of a section with dots, so KERNEL gives 2.6.11, KERNEL_KZPXA gives 2.6.20 and ETLINUX gives
// 1.2.3, and TYPE_UPGRADE=FULL gives upgrade type "0", as loadsAPackBuiltWithInfoZip checks.
static const QByteArray kRelease = "[KERNEL]\r\nKERNEL1=2\r\nKERNEL2=6\r\nKERNEL3=11\r\n"
                                   "[KERNEL_KZPXA]\r\nKERNEL1=2\r\nKERNEL2=6\r\nKERNEL3=20\r\n"
                                   "[ETLINUX]\r\nETLINUX1=1\r\nETLINUX2=2\r\nETLINUX3=3\r\n"
                                   "[GENERAL]\r\nTYPE_UPGRADE=FULL\r\n";

// What goes into a service pack; the defaults make a good one.
struct PackRecipe
{
    // The stored firmware version takes two digits per part and drops leading zeros, so 030100
    // becomes 3.1.0 and 020013 becomes 2.0.13.
    QByteArray info = "[VERSION]\r\n[FW_VER]=030100\r\n";
    QByteArray release = kRelease;
    // Password of the outer archive; the same letters in another case are refused with error 32,
    // so the match is case-sensitive.
    QString outerPassword = QStringLiteral("RQ384");
    // Password of the inner archive; using the outer password here instead gives error 34.
    QString innerPassword = QStringLiteral("quorvel");
    // Entry name of the inner archive inside the outer one; naming it myinfo.txt gives error 34.
    QString innerName = QStringLiteral("kv510_fw.zip");
    // Clearing this leaves info.txt out of the outer archive, which gives error 33.
    bool withInfo = true;
    // Clearing this leaves the outer archive holding only info.txt, which gives error 34.
    bool withInner = true;
    QStringList omit;                 // inner entries left out
    QMap<QString, QString> spelledAs; // inner entries written under another spelling
};

using PackChange = std::function<void(PackRecipe &)>;

namespace {

// Runs the zip tool quietly with -j, so entries are stored without folder paths and the loader
// sees bare names such as zImage. An empty password adds no -P and leaves the archive unencrypted.
// Success is judged only by exit code 0.
bool zip(const QString &password, const QString &archive, const QStringList &files)
{
    QStringList args{QStringLiteral("-q"), QStringLiteral("-j")};
    if (!password.isEmpty())
        args << QStringLiteral("-P") << password;
    // Every pack is built in its own temporary folder, so the archive does not exist yet and zip
    // creates it rather than adding to an older one.
    args << archive << files;
    return runTool(QStringLiteral("zip"), args).exitCode == 0;
}

// A service pack built with Info-ZIP, as the maker's tools write one.
QString makePack(const QString &dir, const PackRecipe &recipe)
{
    // Entries of the inner archive are written here first and then zipped from their paths.
    const QString inner = dir + QStringLiteral("/inner");
    QDir().mkpath(inner);
    // Holds kzweb.bin, which is zipped alone into kzweb_app.zip.
    const QString app = dir + QStringLiteral("/app");
    QDir().mkpath(app);
    writeFile(app + QStringLiteral("/kzweb.bin"), randomBytes(30000, 1));
    // A QMap iterates in key order, so the inner archive lists its entries in the same order on
    // every run.
    QMap<QString, QByteArray> files;
    files[QStringLiteral("info_rel.txt")] = recipe.release;
    // The loader puts this header's bytes at the start of kzweb_app.img, ahead of kzweb_app.zip.
    files[QStringLiteral("HEADER_kzweb_app.TXT")] =
        "REDBOOT HEADER\r\nLENGTH=30000\r\n" + QByteArray(64, '\0');
    files[QStringLiteral("zImage")] = randomBytes(50000, 2);
    files[QStringLiteral("kzweb_only.gz")] = randomBytes(20000, 3);
    QStringList paths;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (recipe.omit.contains(it.key()))
            continue;
        // omit is matched on the canonical name, while the file on disk takes the row's spelling
        // when spelledAs has one.
        const QString path = inner + QLatin1Char('/') + recipe.spelledAs.value(it.key(), it.key());
        writeFile(path, it.value());
        paths << path;
    }
    // kzweb_app.zip is built from the app folder rather than from bytes, so it is handled apart
    // from the map, but omit and spelledAs still apply to it by its canonical name.
    if (!recipe.omit.contains(QStringLiteral("kzweb_app.zip"))) {
        const QString appZip =
            inner + QLatin1Char('/') +
            recipe.spelledAs.value(QStringLiteral("kzweb_app.zip"), QStringLiteral("kzweb_app.zip"));
        // The application archive has no password. An empty return from makePack signals that any
        // zip step failed, and callers verify it is not empty.
        if (!zip(QString(), appZip, {app + QStringLiteral("/kzweb.bin")}))
            return QString();
        paths << appZip;
    }
    QStringList outerFiles;
    // The inner archive gets every path collected above, including kzweb_app.zip.
    if (recipe.withInner) {
        const QString innerZip = dir + QLatin1Char('/') + recipe.innerName;
        if (!zip(recipe.innerPassword, innerZip, paths))
            return QString();
        outerFiles << innerZip;
    }
    if (recipe.withInfo) {
        writeFile(dir + QStringLiteral("/info.txt"), recipe.info);
        // prepend puts info.txt ahead of the inner archive in the outer archive's list.
        outerFiles.prepend(dir + QStringLiteral("/info.txt"));
    }
    const QString pack = dir + QStringLiteral("/pack.fwz");
    if (!zip(recipe.outerPassword, pack, outerFiles))
        return QString();
    return pack;
}

// The error LoadFirmware raises, or number 0 when it loads.
AppError loadError(const QString &pack)
{
    // Folds three outcomes into one value: a false return becomes number -1 with "returned False",
    // a thrown AppError is returned as it is, and success becomes number 0 with an empty
    // description.
    try {
        if (!LoadFirmware(pack))
            return AppError(-1, QStringLiteral("returned False"));
    } catch (const AppError &e) {
        return e;
    }
    return AppError(0, QString());
}

// Presets the global upgrade type by writing a one-key INI and reading it through readUpgradeType;
// INCREMENTAL in any case gives "1" and FULL gives "0". The tests use this to tell whether a load
// replaced the type.
void setUpgradeType(const QString &word, const QString &dir)
{
    const QString path = dir + QStringLiteral("/type.ini");
    writeFile(path, "[GENERAL]\r\nTYPE_UPGRADE=" + word.toLatin1() + "\r\n");
    readUpgradeType(path);
}

// Fills every stored version with one marker, so a test can see whether a load overwrote the
// versions, cleared them or left them alone.
void storePreviousPack()
{
    setFirmwareVersionSP(QStringLiteral("9.9.9"));
    setKernelVersionSP(QStringLiteral("9.9.9"));
    setKernelVersionSP_PXA(QStringLiteral("9.9.9"));
    setEtlinuxVersionSP(QStringLiteral("9.9.9"));
}

// The work folder named tmpFW, where LoadFirmware leaves the extracted pack.
QString tmpFw()
{
    return ArchiveSupport::workFolder(QStringLiteral("tmpFW"));
}

} // namespace

// Registers the std::function type so QTest can hold it in a data column for brokenPacks.
Q_DECLARE_METATYPE(PackChange)

class TestServicePack : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. It clears gNoCheck, which firmwareVersionCheck sets, and
    // empties MsgBox's record so shown() counts only this test's boxes.
    void init()
    {
        gNoCheck = false;
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
    }

    // The second row writes inner entries in other letter cases, which shows the loader finds them
    // without regard to case.
    void loadsAPackBuiltWithInfoZip_data()
    {
        QTest::addColumn<Spellings>("spelledAs");
        QTest::newRow("names as written") << Spellings{};
        QTest::newRow("names in other letter cases")
            << Spellings{{QStringLiteral("info_rel.txt"), QStringLiteral("Info_Rel.TXT")},
                         {QStringLiteral("HEADER_kzweb_app.TXT"), QStringLiteral("header_KZWEB_app.txt")},
                         {QStringLiteral("zImage"), QStringLiteral("ZIMAGE")},
                         {QStringLiteral("kzweb_app.zip"), QStringLiteral("KZWEB_APP.ZIP")}};
    }
    void loadsAPackBuiltWithInfoZip()
    {
        QFETCH(Spellings, spelledAs);
        TestSupport::TempHome home;
        QTemporaryDir src;
        PackRecipe recipe;
        recipe.spelledAs = spelledAs;
        const QString pack = makePack(src.path(), recipe);
        QVERIFY(!pack.isEmpty());
        // A file left from an earlier pack; its absence from the expected listing shows the loader
        // empties the folder before extracting.
        QDir().mkpath(tmpFw());
        writeFile(tmpFw() + QStringLiteral("/left.over"), "from an earlier pack");
        // The marker versions and the INCREMENTAL type ("1") are set here so the checks at the end
        // show the load replaced them.
        storePreviousPack();
        setUpgradeType(QStringLiteral("INCREMENTAL"), src.path());

        const AppError e = loadError(pack);
        QVERIFY2(e.number() == 0, qPrintable(e.description()));

        // Maps a canonical entry name to the spelling this row wrote it under.
        auto name = [&](const char *n) {
            return spelledAs.value(QString::fromLatin1(n), QString::fromLatin1(n));
        };
        // The outer entries, the built boot image and the inner entries under their row spellings;
        // sorting makes the list match folderEntries.
        QStringList expected{QStringLiteral("info.txt"),
                             QStringLiteral("kv510_fw.zip"),
                             QStringLiteral("kzweb_app.img"),
                             QStringLiteral("kzweb_only.gz"),
                             name("info_rel.txt"),
                             name("HEADER_kzweb_app.TXT"),
                             name("zImage"),
                             name("kzweb_app.zip")};
        expected.sort();
        QCOMPARE(folderEntries(tmpFw()), expected);
        for (const QString &n : expected) {
            // These three have no counterpart in the inner source folder: the image is built and
            // the other two come from the outer archive.
            if (n == QLatin1String("kzweb_app.img") || n == QLatin1String("info.txt") ||
                n == QLatin1String("kv510_fw.zip"))
                continue;
            QCOMPARE(readFile(tmpFw() + QLatin1Char('/') + n),
                     readFile(src.path() + QStringLiteral("/inner/") + n));
        }

        // The boot loader's image is the header followed by the application archive.
        const auto cat =
            runTool(QStringLiteral("cat"), {tmpFw() + QLatin1Char('/') + name("HEADER_kzweb_app.TXT"),
                                            tmpFw() + QLatin1Char('/') + name("kzweb_app.zip")});
        QCOMPARE(cat.exitCode, 0);
        QCOMPARE(readFile(tmpFw() + QStringLiteral("/kzweb_app.img")), cat.out);
        // Asking in lower case returns the path under the spelling found on disk, so
        // servicePackFile matches names without regard to case.
        QCOMPARE(servicePackFile(QStringLiteral("zimage")), tmpFw() + QLatin1Char('/') + name("zImage"));

        QCOMPARE(getFirmwareVersionSP(), QStringLiteral("3.1.0"));
        QCOMPARE(getKernelVersionSP(), QStringLiteral("2.6.11"));
        QCOMPARE(getKernelVersionSP_PXA(), QStringLiteral("2.6.20"));
        QCOMPARE(getEtlinuxVersionSP(), QStringLiteral("1.2.3"));
        // FULL in kRelease replaces the INCREMENTAL preset, giving "0".
        QCOMPARE(getUpgradeType(), QStringLiteral("0"));
    }

    void firmwareVersionCheck_data()
    {
        // For each row: the info.txt content, whether gNoCheck is set, the expected error number,
        // and the firmware version stored afterwards even when the load fails.
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("noCheck");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("stored");
        QTest::newRow("3.1.0 suits") << QByteArray("[FW_VER]=030100\r\n") << false << 0 << "3.1.0";
        // The key is found after other text on the line, and a bare LF ending is accepted.
        QTest::newRow("2.0.13 suits") << QByteArray("x\r\nV[FW_VER]=020013\n") << false << 0 << "2.0.13";
        QTest::newRow("1.12.5 is too old") << QByteArray("[FW_VER]=011205\r\n") << false << 999 << "1.12.5";
        QTest::newRow("1.12.5 with NOCHECK") << QByteArray("[FW_VER]=011205\r\n") << true << 0 << "1.12.5";
        // With two lines, the first is checked and the load stops there with error 999, keeping
        // 1.12.5.
        QTest::newRow("two lines, first too old")
            << QByteArray("[FW_VER]=011205\r\n[FW_VER]=020013\r\n") << false << 999 << "1.12.5";
        // Under NOCHECK each line overwrites the stored version, so the last one wins.
        QTest::newRow("two lines with NOCHECK, last stays")
            << QByteArray("[FW_VER]=011205\r\n[FW_VER]=020013\r\n") << true << 0 << "2.0.13";
        QTest::newRow("no firmware line") << QByteArray("[VERSION]\r\nFW=030100\r\n") << false << 33 << "";
        // NOCHECK skips only the age check; a missing line still gives error 33.
        QTest::newRow("no firmware line with NOCHECK") << QByteArray("") << true << 33 << "";
        QTest::newRow("not a number") << QByteArray("[FW_VER]=0a0100\r\n") << false << 13 << "";
        // The key is matched case-sensitively, so a lower-case key counts as no line at all.
        QTest::newRow("lower-case key is not the line")
            << QByteArray("[fw_ver]=030100\r\n") << false << 33 << "";
    }
    void firmwareVersionCheck()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, noCheck);
        QFETCH(int, error);
        QFETCH(QString, stored);
        TestSupport::TempHome home;
        QTemporaryDir src;
        PackRecipe recipe;
        recipe.info = info;
        const QString pack = makePack(src.path(), recipe);
        QVERIFY(!pack.isEmpty());
        storePreviousPack();
        // gNoCheck is set only around the load and cleared before the QCOMPAREs, so a failing
        // compare cannot leave it set.
        gNoCheck = noCheck;
        const AppError e = loadError(pack);
        gNoCheck = false;
        QCOMPARE(e.number(), error);
        QCOMPARE(getFirmwareVersionSP(), stored);
        // On success the kernel version from kRelease shows the rest of the load ran after the
        // firmware check.
        if (error == 0) {
            QCOMPARE(getKernelVersionSP(), QStringLiteral("2.6.11"));
            return;
        }
        // Error 13 is checked by number and source only.
        QCOMPARE(e.source(), QStringLiteral("PrjMngMod::LoadFirmware"));
        if (error == 999)
            QCOMPARE(
                e.description(),
                QStringLiteral("La service pack selezionata non è idonea all'aggiornamento dell'articolo"));
        if (error == 33)
            QCOMPARE(e.description(), QStringLiteral("uno o più componenti del file mancanti"));
        // Every failed row empties the work folder and clears the kernel version; only the
        // firmware version read before the failure is kept.
        QVERIFY(folderEntries(tmpFw()).isEmpty());
        QCOMPARE(getKernelVersionSP(), QString()); // nothing of the previous pack is left
    }

    void upgradeType_data()
    {
        QTest::addColumn<QByteArray>("line");
        // An empty expected type means the pack is refused.
        QTest::addColumn<QString>("type"); // empty: refused
        QTest::newRow("incremental in lower case") << QByteArray("TYPE_UPGRADE=incremental\r\n") << "1";
        QTest::newRow("Full") << QByteArray("TYPE_UPGRADE=Full\r\n") << "0";
        // A missing key and an empty value both fall back to "0".
        QTest::newRow("missing key") << QByteArray("OTHER=1\r\n") << "0";
        QTest::newRow("empty value") << QByteArray("TYPE_UPGRADE=\r\n") << "0";
        QTest::newRow("unknown word") << QByteArray("TYPE_UPGRADE=partial\r\n") << "";
    }
    void upgradeType()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, type);
        TestSupport::TempHome home;
        QTemporaryDir src;
        PackRecipe recipe;
        recipe.release = kRelease;
        // Swaps kRelease's last line for the row's line.
        recipe.release.replace("TYPE_UPGRADE=FULL\r\n", line);
        const QString pack = makePack(src.path(), recipe);
        QVERIFY(!pack.isEmpty());
        // The preset is "1", or "0" when the row expects "1", so every accepted row must change
        // the type.
        setUpgradeType(QStringLiteral("INCREMENTAL"), src.path());
        if (type == QLatin1String("1"))
            setUpgradeType(QStringLiteral("FULL"), src.path());
        const AppError e = loadError(pack);
        if (type.isEmpty()) {
            QCOMPARE(e.number(), 999);
            QCOMPARE(e.description(), QStringLiteral("formato del file non valido"));
            // A refused upgrade type gives 999 and leaves the work folder empty.
            QVERIFY(folderEntries(tmpFw()).isEmpty());
        } else {
            QCOMPARE(e.number(), 0);
            QCOMPARE(getUpgradeType(), type);
        }
    }

    // An unknown word makes readUpgradeType return false and keep the previous type, while a
    // missing file returns true and resets the type to "0".
    void readUpgradeTypeKeepsTheTypeForAnUnknownWord()
    {
        QTemporaryDir dir;
        setUpgradeType(QStringLiteral("incremental"), dir.path());
        QCOMPARE(getUpgradeType(), QStringLiteral("1"));
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        writeFile(path, "[GENERAL]\r\nTYPE_UPGRADE=other\r\n");
        QVERIFY(!readUpgradeType(path));
        QCOMPARE(getUpgradeType(), QStringLiteral("1"));
        QVERIFY(readUpgradeType(dir.filePath(QStringLiteral("missing.ini"))));
        QCOMPARE(getUpgradeType(), QStringLiteral("0"));
    }

    // Without the kernel sections each of the three parts is empty, so joining them with dots
    // gives ".."; the load still succeeds.
    void missingKernelKeysGiveTwoDots()
    {
        TestSupport::TempHome home;
        QTemporaryDir src;
        PackRecipe recipe;
        recipe.release = "[GENERAL]\r\nTYPE_UPGRADE=FULL\r\n";
        QVERIFY(loadError(makePack(src.path(), recipe)).number() == 0);
        QCOMPARE(getKernelVersionSP(), QStringLiteral(".."));
        QCOMPARE(getKernelVersionSP_PXA(), QStringLiteral(".."));
        QCOMPARE(getEtlinuxVersionSP(), QStringLiteral(".."));
    }

    // Errors by stage: 32 when the outer archive can't be opened, 33 without info.txt, 34 when the
    // inner archive can't be opened or isn't found, and 999 for missing inner entries or a failed
    // boot image.
    void brokenPacks_data()
    {
        QTest::addColumn<PackChange>("change");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("description");
        const QString format = QStringLiteral("formato del file non valido");
        const QString missing = QStringLiteral("nel file di aggiornamento firmware non esiste il file: ");
        using Change = PackChange;
        QTest::newRow("wrong outer password")
            << Change([](PackRecipe &s) { s.outerPassword = QStringLiteral("rq384"); }) << 32 << format;
        QTest::newRow("no info.txt") << Change([](PackRecipe &s) { s.withInfo = false; }) << 33
                                     << QStringLiteral("uno o più componenti del file mancanti");
        QTest::newRow("wrong inner password")
            << Change([](PackRecipe &s) { s.innerPassword = QStringLiteral("RQ384"); }) << 34 << format;
        QTest::newRow("no inner archive")
            << Change([](PackRecipe &s) { s.withInner = false; }) << 34 << format;
        QTest::newRow("inner archive named like the description")
            << Change([](PackRecipe &s) { s.innerName = QStringLiteral("myinfo.txt"); }) << 34 << format;
        QTest::newRow("no kzweb_app.zip")
            << Change([](PackRecipe &s) { s.omit << QStringLiteral("kzweb_app.zip"); }) << 999
            << missing + QStringLiteral("kzweb_app.zip");
        QTest::newRow("no zImage") << Change([](PackRecipe &s) { s.omit << QStringLiteral("zImage"); }) << 999
                                   << missing + QStringLiteral("zImage");
        QTest::newRow("no kzweb_only.gz")
            << Change([](PackRecipe &s) { s.omit << QStringLiteral("kzweb_only.gz"); }) << 999
            << missing + QStringLiteral("kzweb_only.gz");
        // A missing header surfaces as the boot image builder's error rather than as a missing
        // file.
        QTest::newRow("no header for the image")
            << Change([](PackRecipe &s) { s.omit << QStringLiteral("HEADER_kzweb_app.TXT"); }) << 999
            << QStringLiteral("errore durante l'elaborazione del file BuildKzweb_REDBOOT");
    }
    void brokenPacks()
    {
        QFETCH(PackChange, change);
        QFETCH(int, error);
        QFETCH(QString, description);
        TestSupport::TempHome home;
        QTemporaryDir src;
        PackRecipe recipe;
        change(recipe);
        const QString pack = makePack(src.path(), recipe);
        QVERIFY(!pack.isEmpty());
        // The left-over file must be gone after the failure as well.
        QDir().mkpath(tmpFw());
        writeFile(tmpFw() + QStringLiteral("/left.over"), "x");
        const AppError e = loadError(pack);
        QCOMPARE(e.number(), error);
        QCOMPARE(e.description(), description);
        QCOMPARE(e.source(), QStringLiteral("PrjMngMod::LoadFirmware"));
        // After a failure the work folder still exists but is empty.
        QVERIFY(QFileInfo(tmpFw()).isDir());
        QVERIFY(folderEntries(tmpFw()).isEmpty());
    }

    void notAZipArchive()
    {
        TestSupport::TempHome home;
        QTemporaryDir src;
        const QString pack = src.filePath(QStringLiteral("bad.fwz"));
        // A short file that zip can't read and a path that doesn't exist both give the same 32 as
        // a wrong outer password.
        writeFile(pack, "PK\x03\x04 not really");
        QCOMPARE(loadError(pack).number(), 32);
        QCOMPARE(loadError(src.filePath(QStringLiteral("missing.fwz"))).number(), 32);
    }

    void openFirmwareShowsFailuresAndHonoursCancel()
    {
        TestSupport::TempHome home;
        QTemporaryDir src;
        QDir().mkpath(tmpFw());
        writeFile(tmpFw() + QStringLiteral("/kept"), "x");
        storePreviousPack();

        QString chosen;
        QString seenTitle, seenFilter;
        // Replaces the file dialog. The lambda captures chosen by reference, so each later
        // assignment picks the file the next openFirmware opens; an empty string acts as cancel.
        setFirmwareFileChooser([&](QWidget *, const QString &title, const QString &filter) {
            seenTitle = title;
            seenFilter = filter;
            return chosen;
        });
        // Cancel returns false with no message box, keeps the work folder's content and keeps the
        // stored versions.
        QVERIFY(!openFirmware(nullptr));
        QCOMPARE(seenTitle, QStringLiteral("Apri file di firmware"));
        QCOMPARE(seenFilter, QStringLiteral("File firmware (*.fwz)"));
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(folderEntries(tmpFw()), QStringList{QStringLiteral("kept")});
        QCOMPARE(getFirmwareVersionSP(), QStringLiteral("9.9.9"));

        PackRecipe bad;
        bad.outerPassword = QStringLiteral("nope");
        chosen = makePack(src.path(), bad);
        // A failure shows exactly one box: a fixed prefix, then the error's description, with the
        // Errore title and an exclamation icon.
        QVERIFY(!openFirmware(nullptr));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text,
                 QStringLiteral("Errore durante l'apertura della service pack: formato del file non valido"));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Errore"));
        QCOMPARE(MsgBox::shown()[0].icon, MsgBox::Icon::Exclamation);

        QTemporaryDir good;
        chosen = makePack(good.path(), PackRecipe{});
        // Success adds no box, so the count stays 1.
        QVERIFY(openFirmware(nullptr));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(getFirmwareVersionSP(), QStringLiteral("3.1.0"));
        // Restores the default chooser so later tests do not call this lambda, whose captures are
        // locals.
        setFirmwareFileChooser(nullptr);
    }

    // The wait window is up, with its owner disabled and the main window's panels hidden, while
    // the dialog and the load run, and gone again on every way out.
    void openFirmwareShowsTheWaitWindow()
    {
        TestSupport::TempHome home;
        QWidget mainWindow;
        mainWindow.show();
        QStringList events;
        // The hooks give openFirmware a main window and record each change of panel visibility as
        // an event.
        PrjMngHooks::Hooks hooks;
        hooks.mainWindow = [&] { return &mainWindow; };
        hooks.setPanelsVisible = [&](bool v) {
            events << (v ? QStringLiteral("shown") : QStringLiteral("hidden"));
        };
        PrjMngHooks::setHooks(hooks);
        QTemporaryDir good, bad;
        PackRecipe broken;
        broken.outerPassword = QStringLiteral("nope");
        // A cancel, a good pack and a broken pack; all three must produce the same sequence of
        // events.
        const QStringList packs = {QString(), makePack(good.path(), PackRecipe{}),
                                   makePack(bad.path(), broken)};
        for (const QString &pack : packs) {
            events.clear();
            // The chooser runs while the wait window is up, so it records the window's text and
            // whether its owner is disabled at that moment.
            setFirmwareFileChooser([&](QWidget *owner, const QString &, const QString &) {
                events << waitWindowText() +
                              (owner->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
                return pack;
            });
            openFirmware(&mainWindow);
            QCOMPARE(events, (QStringList{"hidden", "Caricamento firmware in corso...  disabled", "shown"}));
            // An empty text means the wait window is gone.
            QCOMPARE(waitWindowText(), QString());
            QVERIFY(mainWindow.isEnabled());
        }
        setFirmwareFileChooser(nullptr);
        // Clears the hooks because they refer to mainWindow, which is destroyed when this test
        // returns.
        PrjMngHooks::setHooks({});
    }

    // Building the image removes old ones in either letter case and writes the header followed by
    // the archive. A failed build throws 999 and leaves no image at all.
    void bootImageReplacesAnOldOne()
    {
        TestSupport::TempHome home;
        QDir().mkpath(tmpFw());
        writeFile(tmpFw() + QStringLiteral("/KZWEB_APP.IMG"), "old upper");
        writeFile(tmpFw() + QStringLiteral("/kzweb_app.img"), "old");
        writeFile(tmpFw() + QStringLiteral("/h"), "HEAD");
        writeFile(tmpFw() + QStringLiteral("/z"), "ZIP");
        BuildKzweb_REDBOOT(tmpFw() + QStringLiteral("/h"), tmpFw() + QStringLiteral("/z"));
        QCOMPARE(folderEntries(tmpFw()),
                 (QStringList{QStringLiteral("h"), QStringLiteral("kzweb_app.img"), QStringLiteral("z")}));
        QCOMPARE(readFile(tmpFw() + QStringLiteral("/kzweb_app.img")), QByteArray("HEADZIP"));
        try {
            BuildKzweb_REDBOOT(tmpFw() + QStringLiteral("/h"), tmpFw() + QStringLiteral("/missing"));
            QFAIL("a missing archive must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 999);
        }
        // The failed build also removed the image the previous call made.
        QVERIFY(!QFileInfo::exists(tmpFw() + QStringLiteral("/kzweb_app.img")));
    }

    void bootImageCutShortFails()
    {
        TestSupport::TempHome home;
        QDir().mkpath(tmpFw());
        writeFile(tmpFw() + QStringLiteral("/h"), "HEAD");
        writeFile(tmpFw() + QStringLiteral("/z"), randomBytes(5000, 6));
        {
            // The limit lasts only for this block, so writing the header plus 5000 bytes fails
            // inside it but later file checks are unaffected.
            const TestSupport::FileSizeLimit limit(1000);
            QVERIFY_THROWS_EXCEPTION(
                AppError, BuildKzweb_REDBOOT(tmpFw() + QStringLiteral("/h"), tmpFw() + QStringLiteral("/z")));
        }
        // The build cut short leaves no partial image behind.
        QCOMPARE(folderEntries(tmpFw()), (QStringList{QStringLiteral("h"), QStringLiteral("z")}));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestServicePack)
#include "tst_servicepack.moc"
