/*
 * Qt Test checks of the OPEN challenge step: each digit case on one state, edge patterns,
 * out-of-range digits, whole nonces against accepted answers, and chains of steps that must return
 * to their start. The helper run feeds a nonce's characters through MyDll_Crypt one by one.
 */
#include "platform/cifrax/Cifrax.h"

#include <QTest>
#include <bit>

namespace {
// The state after every digit of a nonce, from a start value, as the unsigned pattern.
quint32 run(quint32 start, const QByteArray &nonce)
{
    qint32 state = qint32(start);
    // A character that is not a digit gives a value outside 0..9, which leaves the state
    // unchanged.
    for (char c : nonce)
        state = MyDll_Crypt(state, c - '0');
    return quint32(state);
}
} // namespace

class TestCifrax : public QObject
{
    Q_OBJECT
private slots:
    void oneStep_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<quint32>("state");
        QTest::addColumn<quint32>("next");
        const quint32 s = 0x12345678u;
        QTest::newRow("0 unchanged") << 0 << s << s;
        // Worked row: 0x12345678 shifted right 7 is 0x002468ac, and its low bits 0x78 wrap to the
        // top as 0xf0000000, giving 0xf02468ac.
        QTest::newRow("1 right 7") << 1 << s << 0xf02468acu;
        QTest::newRow("2 right 4") << 2 << s << 0x81234567u;
        QTest::newRow("3 right 3") << 3 << s << 0x02468acfu;
        QTest::newRow("4 left 1") << 4 << s << 0x2468acf0u;
        QTest::newRow("5 left 5") << 5 << s << 0x468acf02u;
        QTest::newRow("6 left 12") << 6 << s << 0x45678123u;
        QTest::newRow("7 bytes b0 b3 b1 b2") << 7 << s << 0x78125634u;
        QTest::newRow("8 bytes b1 b0 b2 b3") << 8 << s << 0x56783412u;
        QTest::newRow("9 not") << 9 << s << 0xedcba987u;
        QTest::newRow("9 of zero") << 9 << 0u << 0xffffffffu;
        // Right by 7 moves bit 31 to bit 24; left by 1 in the next row moves it round to bit 0.
        QTest::newRow("1 of the top bit") << 1 << 0x80000000u << 0x01000000u;
        QTest::newRow("4 of the top bit") << 4 << 0x80000000u << 0x00000001u;
        QTest::newRow("-1 is no digit") << -1 << s << s;
        QTest::newRow("10 is no digit") << 10 << s << s;
    }

    void oneStep()
    {
        QFETCH(int, digit);
        QFETCH(quint32, state);
        QFETCH(quint32, next);
        QCOMPARE(quint32(MyDll_Crypt(qint32(state), digit)), next);
    }

    // The answers the controller accepts for password 12345.
    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<quint32>("answer");
        QTest::newRow("603356072") << QByteArray("603356072") << 25280520u;
        QTest::newRow("410501656") << QByteArray("410501656") << 119537670u;
        QTest::newRow("630292165") << QByteArray("630292165") << 4269684735u;
        QTest::newRow("523781130") << QByteArray("523781130") << 537331200u;
    }

    void knownAnswers()
    {
        QFETCH(QByteArray, nonce);
        QFETCH(quint32, answer);
        // Each nonce starts from the password itself, 12345, as the first state.
        QCOMPARE(run(12345u, nonce), answer);
    }

    // Every step is a permutation of the 32-bit values: steps that undo each other give the
    // start back, and the byte moves cycle.
    void stepsAreReversible()
    {
        // Zero, all ones and the lone top bit exercise the wrap-around of each rotation.
        const quint32 starts[] = {0u, 1u, 12345u, 0x80000000u, 0xdeadbeefu, 0xffffffffu};
        for (quint32 s : starts) {
            QCOMPARE(run(s, "16"), quint32(std::rotl(s, 5)));
            QCOMPARE(run(s, "99"), s);
            QCOMPARE(run(s, "44444444444444444444444444444444"), s);
            // Digit 7 keeps b1 in place and cycles the other three bytes, so three steps give the
            // start back; digit 8 moves all four bytes in one cycle, hence four.
            QCOMPARE(run(s, "777"), s);
            QCOMPARE(run(s, "8888"), s);
        }
    }
};

QTEST_APPLESS_MAIN(TestCifrax)
#include "tst_cifrax.moc"
