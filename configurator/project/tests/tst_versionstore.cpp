/*
 * Tests the global store of version strings: the service pack's firmware, kernel and distribution
 * versions, plus the firmware, PIC and platform read from the device. Each setter stores its value
 * for the matching getter. While gLogEnabled is true, each setter also writes a line to the daily
 * log. The values are global and persist between slots, so each slot depends on what earlier slots
 * left behind.
 */
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/project/VersionStore.h"
#include "platform/testsupport/TestSupport.h"

#include <QTest>

using Setter = void (*)(const QString &);
using Getter = QString (*)();
// Registering the function pointer types lets them serve as columns in the data-driven test below.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

class TestVersionStore : public QObject
{
    Q_OBJECT
private slots:
    void emptyBeforeAnythingWasRead()
    {
        // This only holds because Qt runs slots in declaration order, so no setter has run yet.
        for (Getter get : {getFirmwareVersionSP, getKernelVersionSP, getKernelVersionSP_PXA,
                           getEtlinuxVersionSP, getFirmwareVersionFw, getDevicePICVersion, getPlatform})
            QCOMPARE(get(), QString());
    }

    // Each row pairs a setter with its getter and the fixed log text that comes before the value.
    void setterStoresAndLogs_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<QString>("line");
        QTest::newRow("fw SP") << Setter(setFirmwareVersionSP) << Getter(getFirmwareVersionSP)
                               << "[setFirmwareVersionSP] versione fw da SP: ";
        QTest::newRow("kernel SP") << Setter(setKernelVersionSP) << Getter(getKernelVersionSP)
                                   << "[setKernelVersionSP] versione kernel Strongarm in service pack: ";
        QTest::newRow("kernel PXA") << Setter(setKernelVersionSP_PXA) << Getter(getKernelVersionSP_PXA)
                                    << "[setKernelVersionSP_PXA] versione kernel PXA in service pack: ";
        QTest::newRow("etlinux") << Setter(setEtlinuxVersionSP) << Getter(getEtlinuxVersionSP)
                                 << "[setEtlinuxVersionSP] versione distribuzione linux in service pack: ";
        QTest::newRow("fw device") << Setter(setFirmwareVersionFw) << Getter(getFirmwareVersionFw)
                                   << "[setFirmwareVersionFw] versione fw da dispositivo: ";
        QTest::newRow("PIC") << Setter(setPICVersion) << Getter(getDevicePICVersion)
                             << "[setPICVersion] versione PIC da dispositivo: ";
        QTest::newRow("platform") << Setter(setPlatform) << Getter(getPlatform)
                                  << "[setPlatform] piattaforma dispositivo: ";
    }
    void setterStoresAndLogs()
    {
        QFETCH(Setter, set);
        QFETCH(Getter, get);
        QFETCH(QString, line);
        TestSupport::TempHome home;
        gLogEnabled = true;
        // The date is taken before the first write, and the log file is then looked up by that
        // date.
        const QDate today = QDate::currentDate();
        set(QStringLiteral("2.1.5"));
        QCOMPARE(get(), QStringLiteral("2.1.5"));
        set(QString()); // an empty value is stored and logged like any other
        // Logging is switched off before reading, so later slots start with it off.
        gLogEnabled = false;
        QCOMPARE(get(), QString());
        const QList<QByteArray> lines = TestSupport::readFile(Log::pathFor(today)).split('\n');
        // Two CRLF-ended entries split on '\n' give three pieces, the last one empty after the
        // final break.
        QCOMPARE(lines.size(), 3);
        // Only the tail is checked: a tab, the row's fixed text, the value, then '\r'; whatever
        // precedes the tab is ignored.
        QVERIFY(lines[0].endsWith('\t' + line.toUtf8() + "2.1.5\r"));
        QVERIFY(lines[1].endsWith('\t' + line.toUtf8() + '\r'));
    }

    void servicePackPathLogsNothing()
    {
        TestSupport::TempHome home;
        gLogEnabled = true;
        setServicePackFile(QStringLiteral("/x/pack.fwz"));
        gLogEnabled = false;
        // Logging was on, yet no log file exists for today, so this setter writes no entry.
        QVERIFY(!QFile::exists(Log::pathFor(QDate::currentDate())));
    }

    void clearingEmptiesOnlyTheServicePackValues()
    {
        setFirmwareVersionSP(QStringLiteral("3.1.0"));
        setKernelVersionSP(QStringLiteral("2.6.11"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.20"));
        setEtlinuxVersionSP(QStringLiteral("1.2.3"));
        setFirmwareVersionFw(QStringLiteral("2.0.5"));
        setPICVersion(QStringLiteral("7"));
        setPlatform(QStringLiteral("PXA"));
        // Only the four service pack values are emptied; the device firmware, PIC and platform
        // keep their values.
        clearServicePackVersions();
        for (Getter get :
             {getFirmwareVersionSP, getKernelVersionSP, getKernelVersionSP_PXA, getEtlinuxVersionSP})
            QCOMPARE(get(), QString());
        QCOMPARE(getFirmwareVersionFw(), QStringLiteral("2.0.5"));
        QCOMPARE(getDevicePICVersion(), QStringLiteral("7"));
        QCOMPARE(getPlatform(), QStringLiteral("PXA"));
    }
};

QTEST_GUILESS_MAIN(TestVersionStore)
#include "tst_versionstore.moc"
