#include "platform/ui/MsgBox.h"

#include <QTest>

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void testModeRecordsAndAnswersInOrder()
    {
        MsgBox::setTestMode(true);
        MsgBox::queueAnswer(MsgBox::Answer::No);
        QCOMPARE(MsgBox::show(QStringLiteral("Save?"), MsgBox::Icon::Question, MsgBox::Buttons::YesNoCancel,
                              QStringLiteral("Please note")),
                 MsgBox::Answer::No);
        QCOMPARE(MsgBox::show(QStringLiteral("Again?"), MsgBox::Icon::Question, MsgBox::Buttons::YesNo),
                 MsgBox::Answer::Yes);
        QCOMPARE(MsgBox::shown().size(), size_t(2));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Please note"));
        QCOMPARE(MsgBox::shown()[1].text, QStringLiteral("Again?"));
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
