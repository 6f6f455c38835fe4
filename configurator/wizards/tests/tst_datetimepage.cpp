// The date and time page: the command fields, the time-zone label, the clock's hands and steps.
#include "WizardTestSupport.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/wizards/DateTimePage.h"
#include "platform/testsupport/TestSupport.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

class TestDateTimePage : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;

private slots:
    void fields_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("zone");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("fields");
        const QDate tuesday(2009, 3, 3);
        const QTime t(14, 5, 9);
        QTest::newRow("example, GMT+1") << tuesday << t << 13 << true << "14*05*09*001*02*03*03*2009";
        QTest::newRow("GMT-5") << tuesday << t << 7 << true << "14*05*09*105*02*03*03*2009";
        QTest::newRow("GMT-12") << tuesday << t << 0 << true << "14*05*09*112*02*03*03*2009";
        QTest::newRow("GMT+12") << tuesday << t << 24 << true << "14*05*09*012*02*03*03*2009";
        QTest::newRow("GMT+0") << tuesday << t << 12 << true << "14*05*09*000*02*03*03*2009";
        QTest::newRow("Sunday") << QDate(2026, 12, 13) << QTime(0, 0, 0) << 12 << true
                                << "00*00*00*000*00*13*12*2026";
        QTest::newRow("Saturday") << QDate(2026, 12, 12) << QTime(23, 59, 59) << 12 << true
                                  << "23*59*59*000*06*12*12*2026";
        QTest::newRow("year below 1000")
            << QDate(999, 1, 5) << t << 12 << true
            << QString("14*05*09*000*%1*05*01*0999").arg(QDate(999, 1, 5).dayOfWeek() % 7, 2, 10, QChar('0'));
        QTest::newRow("weekday not lowered") << tuesday << t << 13 << false << "14*05*09*001*03*03*03*2009";
    }
    void fields()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, zone);
        QFETCH(bool, lower);
        QFETCH(QString, fields);
        QCOMPARE(DateTimePage::dateTimeFields(date, time, qint16(zone), lower), fields);
    }

    void zoneLabel_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("label");
        QTest::newRow("GMT+1") << 13 << "GMT +1";
        QTest::newRow("GMT 0") << 12 << "GMT 0";
        QTest::newRow("GMT-5") << 7 << "GMT -5";
        QTest::newRow("GMT-12") << 0 << "GMT -12";
        QTest::newRow("GMT+12") << 24 << "GMT +12";
    }
    void zoneLabel()
    {
        QFETCH(int, zone);
        QFETCH(QString, label);
        QCOMPARE(DateTimePage::zoneLabel(qint16(zone)), label);
    }

    void hourHand_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("angle");
        QTest::newRow("10:30") << QTime(10, 30) << 315;
        QTest::newRow("10:07, 303.5 to even") << QTime(10, 7) << 304;
        QTest::newRow("10:05, 302.5 to even") << QTime(10, 5) << 302;
        QTest::newRow("23:59") << QTime(23, 59) << 720;
    }
    void hourHand()
    {
        QFETCH(QTime, time);
        QFETCH(int, angle);
        QCOMPARE(DateTimePage::hourHandAngle(time), angle);
    }

    // A step at 23:59:59 shows midnight and leaves the date alone; the hands show the time
    // read before the step.
    void tickAtMidnight()
    {
        DateTimePage page;
        page.MntDate->setSelectedDate(QDate(2026, 12, 31));
        page.dtTime->setTime(QTime(23, 59, 59));
        page.Timer1->start(); // the programmatic set above counts as the installer's change
        page.tick();
        QCOMPARE(page.dtTime->time(), QTime(0, 0, 0));
        QCOMPARE(page.MntDate->selectedDate(), QDate(2026, 12, 31));
        QCOMPARE(page.pctClock->secondAngle(), 354);
        QCOMPARE(page.pctClock->minuteAngle(), 354);
        QCOMPARE(page.pctClock->hourAngle(), 720);
        QVERIFY(page.Timer1->isActive());
    }

    // The installer's change stops the clock at the chosen time; showing the page again sets
    // the pickers to now and restarts it. A date change does not stop it.
    void userChangeStopsTheClock()
    {
        gProjectXml.reset();
        DateTimePage page;
        page.prepare();
        QVERIFY(page.Timer1->isActive());
        page.MntDate->setSelectedDate(QDate(2009, 3, 3));
        QVERIFY(page.Timer1->isActive());
        page.dtTime->setTime(QTime(14, 5, 9));
        QVERIFY(!page.Timer1->isActive());
        QCOMPARE(page.pctClock->minuteAngle(), 30);
        QTest::keyClick(page.dtTime, Qt::Key_Up);
        page.prepare();
        QVERIFY(page.Timer1->isActive());
        QCOMPARE(page.MntDate->selectedDate(), QDate::currentDate());
        QVERIFY(qAbs(page.dtTime->time().secsTo(QTime::currentTime())) < 5 ||
                qAbs(page.dtTime->time().secsTo(QTime::currentTime())) > 86000);
    }

    // The command comes from the pickers once the page was shown, framed for the serial road;
    // without an open project there is none.
    void command()
    {
        DateTimePage page;
        gProjectXml.reset();
        QVERIFY(page.serialCommand().isEmpty());
        QVERIFY(page.commandFields().isEmpty());
        auto doc = WizardTestSupport::templateProject(13);
        gProjectXml = doc;
        // Never shown: the PC's clock stands in for the pickers.
        QCOMPARE(page.commandFields().section('*', 5, 7),
                 QDate::currentDate().toString(QStringLiteral("dd*MM*yyyy")));
        page.prepare();
        page.MntDate->setSelectedDate(QDate(2009, 3, 3));
        page.dtTime->setTime(QTime(14, 5, 9));
        QCOMPARE(page.commandFields(), QStringLiteral("14*05*09*001*02*03*03*2009"));
        QCOMPARE(page.serialCommand(), RS232ProtocolUtility::buildFrame(":31*14*05*09*001*02*03*03*2009"));
        QVERIFY(page.serialCommand().endsWith('\r'));
        gProjectXml.reset();
    }
};

QTEST_MAIN(TestDateTimePage)
#include "tst_datetimepage.moc"
