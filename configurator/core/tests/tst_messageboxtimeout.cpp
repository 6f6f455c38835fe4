#include "configurator/core/MessageBoxTimeout.h"
#include "platform/base/Clock.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The count-down runs on the scaled clock: a nominal second is a few milliseconds here.
class TestMessageBoxTimeout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Clock::setScale(0.01); }

    void fresh()
    {
        MessageBoxTimeout box;
        QCOMPARE(box.Timeout, qint16(5));
        QCOMPARE(box.RetValue, qint16(0));
        QCOMPARE(box.DefaultRetValue, qint16(0));
        QCOMPARE(box.LabelTimeRemainingDesc->text(), QStringLiteral("Tempo rimanente (sec)"));
        QCOMPARE(box.btnYes->text(), QStringLiteral("Ok"));
        QCOMPARE(box.btnNo->text(), QStringLiteral("Annulla"));
    }

    void countsDownThenAnswersTheDefault_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QStringList>("shown"); // the values seen before the answer
        QTest::newRow("five") << 5 << QStringList{"5", "4", "3", "2", "1"};
        QTest::newRow("one") << 1 << QStringList{"1"};
        QTest::newRow("zero") << 0 << QStringList{"0"};
        QTest::newRow("negative") << -3 << QStringList{"-3"};
    }
    void countsDownThenAnswersTheDefault()
    {
        QFETCH(int, timeout);
        QFETCH(QStringList, shown);
        MessageBoxTimeout box;
        box.Timeout = qint16(timeout);
        box.Message = QStringLiteral("Go on?");
        box.DefaultRetValue = 6;
        QStringList seen;
        const auto record = [&] {
            const QString v = box.LabelTimeRemainingValue->text();
            if (box.isVisible() && (seen.isEmpty() || seen.last() != v))
                seen << v;
        };
        // The first value is there once the window shows; every later one is written by a tick,
        // whose own handler runs before this later connection. Sampling on a fast timer instead
        // misses values on a busy machine.
        connect(box.Timer, &QTimer::timeout, &box, record);
        QTimer::singleShot(0, &box, [&] {
            QCOMPARE(box.LabelMessage->text(), QStringLiteral("Go on?"));
            record();
        });
        box.exec();
        QCOMPARE(box.RetValue, qint16(6));
        QCOMPARE(seen, shown);
        QVERIFY(!box.Timer->isActive());
    }

    void buttonsAnswerAtOnceAndTheWindowAsksAgain()
    {
        MessageBoxTimeout box;
        box.Timeout = 30;
        box.DefaultRetValue = 6;
        QTimer::singleShot(0, box.btnNo, &QPushButton::click);
        box.exec();
        QCOMPARE(box.RetValue, qint16(7));
        QTimer::singleShot(0, box.btnYes, &QPushButton::click);
        box.DefaultRetValue = 7;
        box.exec();
        QCOMPARE(box.RetValue, qint16(6));
        // A second showing starts again from Timeout.
        box.Timeout = 2;
        QTimer::singleShot(0, &box,
                           [&] { QCOMPARE(box.LabelTimeRemainingValue->text(), QStringLiteral("2")); });
        box.exec();
        QCOMPARE(box.RetValue, qint16(7));
    }

    void escapeGivesNoAnswer()
    {
        MessageBoxTimeout box;
        box.Timeout = 2;
        box.DefaultRetValue = 7;
        QTimer::singleShot(0, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        box.exec();
        QCOMPARE(box.RetValue, qint16(7)); // the count-down answered, not Escape
    }
};

QTEST_MAIN(TestMessageBoxTimeout)
#include "tst_messageboxtimeout.moc"
