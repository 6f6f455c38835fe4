/*
 * Tests the logger: how a date becomes a file name, how a line is laid out, that nothing is
 * written while gLogEnabled is false, that a new day goes to a new file, and that a failed write
 * raises AppError. The writing tests run inside a TestSupport::TempHome, whose folder is where the
 * log files are then found. They set gLogEnabled back to false at the end, so each later test
 * starts with logging off.
 */
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QTest>

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    void fileNameAndLineLayout()
    {
        // The date goes into the name as day, month and year, each zero padded: 3 Jan 2027 gives
        // 03012027.
        QCOMPARE(Log::fileNameFor(QDate(2026, 12, 12)), QStringLiteral("ZeKV510_12122026.LOG"));
        QCOMPARE(Log::fileNameFor(QDate(2027, 1, 3)), QStringLiteral("ZeKV510_03012027.LOG"));
        const QString line =
            Log::lineFor(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)), QStringLiteral("a\r\nb"));
        // Fields are separated by tabs. A carriage return inside the message becomes the literal
        // text <CR>, while the line feed after it stays as it is.
        QCOMPARE(line, QStringLiteral("12/12/2026 09:05:07\tvers.2.0.63\ta<CR>\nb"));
        // An empty message still keeps the tab that follows the version field.
        QVERIFY(Log::lineFor(QDateTime::currentDateTime(), QString()).endsWith(QStringLiteral("2.0.63\t")));
    }

    void writesOnlyWhenEnabled()
    {
        TestSupport::TempHome home;
        gLogEnabled = false;
        writeLog(QStringLiteral("[test] hidden"));
        // With logging off, no .LOG file is created at all, not even an empty one.
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("*.LOG")}).isEmpty());
        gLogEnabled = true;
        const QDate today = QDate::currentDate();
        writeLog(QStringLiteral("[test] one"));
        writeLog(QStringLiteral("[test] two\r"));
        gLogEnabled = false;
        const QByteArray data = TestSupport::readFile(Log::pathFor(today));
        const QList<QByteArray> lines = data.split('\n');
        // Each written line ends in "\r\n". Splitting at '\n' leaves the '\r' on each piece and an
        // empty piece after the last one.
        QCOMPARE(lines.size(), 3); // two lines and the empty tail
        QVERIFY(lines[0].endsWith("\t[test] one\r"));
        // A trailing CR in the message is escaped too, so only the line's own CR follows it.
        QVERIFY(lines[1].endsWith("\t[test] two<CR>\r"));
    }

    void newFileAfterMidnight()
    {
        TestSupport::TempHome home;
        gLogEnabled = true;
        const QDate day(2026, 12, 31);
        // writeAt picks the file from the time it is given, not from the clock. 23:59:59 on 31 Dec
        // goes to the 2026 file, and midnight one second later goes to the 2027 file.
        Log::writeAt(QDateTime(day, QTime(23, 59, 59)), QStringLiteral("[test] before"));
        Log::writeAt(QDateTime(day.addDays(1), QTime(0, 0, 0)), QStringLiteral("[test] after"));
        gLogEnabled = false;
        QCOMPARE(TestSupport::readFile(home.file(QStringLiteral("ZeKV510_31122026.LOG"))),
                 QByteArray("31/12/2026 23:59:59\tvers.2.0.63\t[test] before\r\n"));
        QCOMPARE(TestSupport::readFile(home.file(QStringLiteral("ZeKV510_01012027.LOG"))),
                 QByteArray("01/01/2027 00:00:00\tvers.2.0.63\t[test] after\r\n"));
    }

    // A log that cannot be written is an error of the caller.
    void unwritableLogRaises()
    {
        QVERIFY_THROWS_EXCEPTION(
            AppError, Log::appendLine(QStringLiteral("/nonexistent-folder/x.LOG"), QStringLiteral("x")));
        // /dev/full can be opened but refuses every write, so this raises on the write rather than
        // the open.
        QVERIFY_THROWS_EXCEPTION(AppError, Log::appendLine(QStringLiteral("/dev/full"), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
