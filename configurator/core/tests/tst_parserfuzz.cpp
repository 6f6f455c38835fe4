// A bounded random sweep over the text parsers: random texts and mutations of valid ones must
// give a clean answer (valid or not), never a crash, an exception or undefined behaviour (the
// test build runs under AddressSanitizer and UBSan). Fixed seed: a failure repeats.

#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/DispCmdParser.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/OpenParser.h"
#include "configurator/core/VersionCompare.h"
#include "platform/base/AppError.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Starting texts for mutated(), one picked per call. They are frame-shaped texts that begin with
// '*' and end in "##", bare addresses built from '#', '*' and ',' parts, and dotted texts. Any
// seed may go to any parser, so every parser also sees mutations of texts meant for the others.
const QStringList kSeeds = {
    "*1*1*21##",
    "*1*1*21#4#12##",
    "*1*0*#5##",
    "*#13**16*1*2*3##*#*1##",
    "*#13**17*2*0##",
    "*#*1##",
    "*#*0##",
    "*#13**20*3*1*5##",
    "21",
    "5",
    "21#4#12",
    "21#4",
    "4#12",
    "-1",
    "21##",
    "21#3*15*3,1",
    "21#4#05*0**5,0",
    "21#3*0,0",
    "33#4#12*15*1*2*3,1",
    "2.1.5",
    "2.x.x",
    "3.X.X",
};

// Every random choice goes through below() on one seeded QRandomGenerator. The same seed therefore
// yields the same inputs and the same extra parser arguments on every run.
class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : m_rng(seed) {}

    // Gives a value in [0, n), e.g. below(8) gives 0 to 7. Every caller passes n of at least 1:
    // mutated() guards the empty case or adds 1 to the size.
    int below(int n) { return int(m_rng.bounded(quint32(n))); }

    // One draw in eight gives an ASCII code 0x00 to 0x7F, control characters included. One in
    // eight gives a code unit from 0x80 to 0xFF7F (0x80 + 0xFEFF). The remaining six in eight pick
    // from the separators and digits the parsers split on, so most texts stay close to the
    // grammar.
    QChar randomChar()
    {
        static const QString common = QStringLiteral("*#0123456789,.-x ");
        switch (below(8)) {
        case 0:
            return QChar(char16_t(below(0x80)));
        case 1:
            return QChar(char16_t(0x80 + below(0xFF00))); // surrogates included: lone halves are texts too
        default:
            return common.at(below(int(common.size())));
        }
    }

    QString randomText()
    {
        QString s;
        // The length is 0 to 39, so the empty text is among the inputs.
        const int n = below(40);
        for (int i = 0; i < n; ++i)
            s += randomChar();
        return s;
    }

    QString mutated()
    {
        // Applies 1 to 4 edits to a random seed. The position is drawn before the kind of edit, so
        // one position serves whichever edit follows.
        QString s = kSeeds.at(below(int(kSeeds.size())));
        const int edits = 1 + below(4);
        for (int e = 0; e < edits; ++e) {
            // On an empty string the position is 0. Insert, remove and truncate at 0 are then
            // harmless; only the overwrite needs its own guard.
            const int at = s.isEmpty() ? 0 : below(int(s.size()));
            switch (below(6)) {
            case 0:
                s.insert(at, randomChar());
                break;
            case 1:
                s.remove(at, 1);
                break;
            case 2:
                if (!s.isEmpty())
                    s[at] = randomChar();
                break;
            case 3:
                // Copies up to 5 characters from a random start, which may be the end and then
                // gives an empty copy. It inserts them at the position, which can duplicate
                // separators, e.g. a second "##".
                s.insert(at, s.mid(below(int(s.size()) + 1), below(6)));
                break;
            case 4:
                // Cuts everything from the position on; a position of 0 empties the text.
                s.truncate(at);
                break;
            default:
                // Appends a whole second seed, which gives two frames or addresses in one text.
                s += kSeeds.at(below(int(kSeeds.size())));
                break;
            }
        }
        return s;
    }

    // One text in three is pure noise; two in three are mutations of seeds.
    QString next() { return below(3) == 0 ? randomText() : mutated(); }

private:
    QRandomGenerator m_rng;
};

// Formats the message only when the check fails: the sweep runs the checks hundreds of
// thousands of times.
#define CHECK(cond, input)                                                                                   \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            QFAIL(qPrintable(QStringLiteral("%1 fails for \"%2\"").arg(QLatin1String(#cond), input)));       \
    } while (false)

// Accepts 1 to 99 except multiples of ten: 12 passes, 20 and 100 fail.
bool isValidInterface(int v)
{
    return v >= 1 && v <= 99 && v % 10 != 0;
}

} // namespace

class TestParserFuzz : public QObject
{
    Q_OBJECT
private slots:
    // Every input goes through each parser. Besides surviving, valid results must keep the
    // properties checked below, whatever text produced them.
    void randomAndMutatedTexts()
    {
        Fuzzer fuzz(20260512u);
        OpenParser open;
        DBXAddressParser bus;
        DispCmdParser disp;
        QElapsedTimer clock;
        clock.start();
        int done = 0;
        // Bounded by count; the clock only stops a pathologically slow build from running on.
        for (; done < 100000 && clock.elapsed() < 20000; ++done) {
            const QString text = fuzz.next();
            try {
                // Each text is parsed twice. A valid result that does not start with "*#" must
                // start with '*' and end with "##". With the refuse flag set, it must also report
                // level 3 and no interface (-1).
                for (bool refuse : {false, true}) {
                    open.parseOPENCmd(text, refuse);
                    if (open.isValid() && !text.startsWith(QLatin1String("*#")))
                        CHECK(text.startsWith(QLatin1Char('*')) && text.endsWith(QLatin1String("##")), text);
                    if (open.isValid() && refuse && !text.startsWith(QLatin1String("*#"))) {
                        CHECK(open.getDBXLevel() == 3 && open.getInterfaceAddress() == -1, text);
                    }
                    // The results are ignored. These getters only have to cope with whatever state
                    // the last parse left, valid or not.
                    open.isPointToPoint();
                    open.getWHERE(true);
                }
                // The two numbers range over -1 to 10 and -1 to 98. An empty result means the
                // build refused the arguments. Any non-empty frame must parse back as valid and
                // carry the same WHO that open reports after the build.
                const QString frame =
                    open.buildOPENCmd(qint16(fuzz.below(12) - 1), qint16(fuzz.below(100) - 1), text);
                if (!frame.isEmpty()) {
                    OpenParser back;
                    back.parseOPENCmd(frame, false);
                    CHECK(back.isValid(), frame);
                    CHECK(back.getWHO() == open.getWHO(), frame);
                }

                // A valid bus address must have level 3 or 4 and an interface of -1 or one passing
                // isValidInterface. Its device address must be digits only, unless the no-device
                // flag was set.
                for (bool noDevice : {false, true}) {
                    bus.parseDBXAddress(text, noDevice);
                    if (bus.isValid()) {
                        CHECK(bus.getDBXLevel() == 3 || bus.getDBXLevel() == 4, text);
                        CHECK(bus.getInterfaceAddress() == -1 || isValidInterface(bus.getInterfaceAddress()),
                              text);
                        CHECK(noDevice || isDigitsOnly(bus.getDeviceAddress()), text);
                    }
                }
                // The result is ignored; the call only has to survive any text.
                formatBusAddress(text, QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("I"),
                                 QString());

                // setDispCmd hands back its input unchanged, and even for garbage the dimmer stays
                // 0 or 1 and PUL stays "0" or "15".
                CHECK(disp.setDispCmd(text) == text, text);
                CHECK(disp.getDimmer() == 0 || disp.getDimmer() == 1, text);
                CHECK(disp.getPUL() == QLatin1String("0") || disp.getPUL() == QLatin1String("15"), text);
                // The new interface ranges over -50 to 149, so out-of-range values are included.
                // For a text holding '*', the command must contain "#4#" afterwards.
                if (text.contains(QLatin1Char('*'))) {
                    disp.setNewInterfaceAddress(qint16(fuzz.below(200) - 50));
                    CHECK(disp.getDispCmd().contains(QLatin1String("#4#")), text);
                }
            } catch (const std::exception &e) {
                QFAIL(qPrintable(
                    QStringLiteral("input \"%1\" raised: %2").arg(text, QString::fromUtf8(e.what()))));
            }

            // These two report bad input as AppError by contract; nothing else may escape. Raising
            // is slow under the sanitizers, so they see one input in eight.
            if (done % 8 != 0)
                continue;
            // The text is sliced into fields: its first two characters, the next two, the rest
            // from the fifth on, a fixed "0", and its last character. An AppError is the allowed
            // way to reject them.
            try {
                buildActuatorString(text, text.left(2), text.mid(2, 2), text.mid(4), QStringLiteral("0"),
                                    text.right(1));
            } catch (const AppError &) {
            }
            try {
                // The second text and the last argument (-1 to 3) are drawn only on these
                // iterations. The random sequence therefore depends on this one-in-eight step, and
                // it still repeats from the seed.
                compareVersions(text, fuzz.mutated(), fuzz.below(5) - 1);
            } catch (const AppError &) {
            }
        }
        qInfo("%d inputs in %lld ms", done, qint64(clock.elapsed()));
        // A build slow enough to hit the 20-second limit before 10,000 inputs fails here instead
        // of passing with a thin sweep.
        QVERIFY(done >= 10000);
    }

    // Actuator strings built from valid fields read back to the same fields.
    void actuatorRoundTrip()
    {
        Fuzzer fuzz(77u);
        for (int i = 0; i < 5000; ++i) {
            // The device ranges over 11 to 99, and multiples of ten are skipped, so 20, 30 and so
            // on never reach the builder.
            const int device = 11 + fuzz.below(89);
            if (device % 10 == 0)
                continue;
            const bool local = fuzz.below(2) == 1;
            // The interface ranges over 1 to 99; a multiple of ten is replaced by 1.
            int iface = 1 + fuzz.below(99);
            if (iface % 10 == 0)
                iface = 1;
            QString address = QString::number(device);
            // A local address has the form "device#4#interface" with the interface padded to two
            // digits, e.g. 35 and 7 give "35#4#07". The parser must give 7 back.
            if (local)
                address += QStringLiteral("#4#") + QString::number(iface).rightJustified(2, QLatin1Char('0'));
            const int pul = fuzz.below(2);
            // G1 is 0 in one draw of three, otherwise 0 to 199. G2 and G3 are 0 half the time,
            // otherwise 0 to 199, so zero fields come up often.
            const int g[3] = {fuzz.below(3) == 0 ? 0 : fuzz.below(200), fuzz.below(2) * fuzz.below(200),
                              fuzz.below(2) * fuzz.below(200)};
            const int dimmer = fuzz.below(2);
            const QString s =
                buildActuatorString(address, QString::number(pul), QString::number(g[0]),
                                    QString::number(g[1]), QString::number(g[2]), QString::number(dimmer));
            DispCmdParser p;
            p.setDispCmd(s);
            QCOMPARE(p.getDeviceAddress(), QString::number(device));
            // A local address reads back as level 4 with its interface; a plain one reads back as
            // level 3 with interface -1.
            QCOMPARE(int(p.getDBXLevel()), local ? 4 : 3);
            QCOMPARE(int(p.getInterfaceAddress()), local ? iface : -1);
            // A PUL field of 1 reads back as "15", and 0 as "0".
            QCOMPARE(p.getPUL(), pul == 1 ? QStringLiteral("15") : QStringLiteral("0"));
            QCOMPARE(QStringList({p.getG1(), p.getG2(), p.getG3()}),
                     QStringList({QString::number(g[0]), QString::number(g[1]), QString::number(g[2])}));
            QCOMPARE(int(p.getDimmer()), dimmer);
        }
    }
};

QTEST_GUILESS_MAIN(TestParserFuzz)
#include "tst_parserfuzz.moc"
