/*
 * Drives queryDevice against a ScriptedLink that answers the six version queries from a table,
 * then checks the Outcome, how many queries went out, and which version and platform values were
 * stored. init sets the reference versions that the device's answers are compared with and clears
 * the stored device values, so each test starts from the same baseline. MsgBox runs in test mode:
 * confirmations are answered from a queue and recorded for inspection. The last test calls
 * verifyVersionsOPEN directly to pin its return codes and how it rewrites both of its strings.
 */
#include "LinkTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QTest>

namespace {
// The acknowledgement frame that follows every accepted answer.
const QByteArray kAck = "*#*1##";

// Builds a full reply to a version query: the dimension, then the dotted version with its dots
// turned into stars, then the acknowledgement. For example, versionAnswer(16, "2.1.0") gives
// *#13**16*2*1*0##*#*1##.
QByteArray versionAnswer(int dimension, const QByteArray &dotted)
{
    QByteArray fields = dotted;
    fields.replace('.', '*');
    return "*#13**" + QByteArray::number(dimension) + '*' + fields + "##" + kAck;
}

// What a controller answers to the six queries; an empty value means the given raw reply.
struct Device
{
    // The defaults agree with the reference versions set in init, so an unchanged Device passes in
    // mode 0.
    QByteArray model = versionAnswer(15, "4");
    QByteArray firmware = versionAnswer(16, "2.1.0");
    QByteArray pic = versionAnswer(20, "3.1.5");
    QByteArray hardware = versionAnswer(17, "1.9.9");
    QByteArray kernel = versionAnswer(23, "2.4.19");
    QByteArray distribution = versionAnswer(24, "3.0.1");

    // Keys are the exact query frames that queryDevice is expected to send; each maps to the reply
    // the link gives back.
    QHash<QByteArray, QByteArray> replies() const
    {
        return {{"*#13**15##", model},    {"*#13**16##", firmware}, {"*#13**20##", pic},
                {"*#13**17##", hardware}, {"*#13**23##", kernel},   {"*#13**24##", distribution}};
    }
};

// An Outcome plus the query frames the link saw, in the order they arrived.
struct Result : Outcome
{
    QList<QByteArray> asked;
};

// Runs queryDevice once over a fresh ScriptedLink. If the link cannot start, the default Result is
// returned, with asked empty.
Result query(const Device &device, qint32 mode, const QString &model = QStringLiteral("4"))
{
    ScriptedLink link;
    Result r;
    if (!link.start(device.replies()))
        return r;
    // Only the Outcome part of r is assigned; asked is filled from the link afterwards.
    static_cast<Outcome &>(r) = outcomeOf([&] { return queryDevice(link.manager, mode, model, {}); });
    r.asked = link.asked();
    return r;
}
} // namespace

class TestOpenQueries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Clock::setScale(0.05);
        gTextIdMode = true;
        // In test mode the tests queue answers with queueAnswer and read the boxes back through
        // shown.
        MsgBox::setTestMode(true);
    }

    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        gNoCheck = false;
        gCancelTransfer = false;
        MsgBox::clearShown();
        // These are the reference versions the answers are compared with. The kernel has one
        // reference per platform, and the hardware answer chooses between them.
        setFirmwareVersionSP(QStringLiteral("2.1.0"));
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.9"));
        setEtlinuxVersionSP(QStringLiteral("3.0.1"));
        // Stored device values start empty, so each test sees only what its own query stores.
        setFirmwareVersionFw(QString());
        setPICVersion(QString());
        setPlatform(QString());
    }

    void cleanup()
    {
        gNoCheck = false;
        m_home.reset();
    }

    // Modes 0/2/3 against device firmware versions: the outcome and how many queries went out.
    void firmwareByMode_data()
    {
        // Columns: the mode, the firmware the device reports, the expected error number and text
        // id (0 and -1 when it passes), and the number of queries sent. The row names call mode 0
        // update, 2 upload and 3 download.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("textId");
        QTest::addColumn<int>("queries");
        QTest::newRow("update, same") << 0 << QByteArray("2.1.0") << 0 << -1 << 6;
        QTest::newRow("update, device older") << 0 << QByteArray("2.0.9") << 0 << -1 << 6;
        // A device major above the reference stops after the model and firmware queries with
        // 10003. In update mode, a lower major gives 999 instead.
        QTest::newRow("update, major above") << 0 << QByteArray("3.0.0") << 10003 << 36 << 2;
        QTest::newRow("update, major below") << 0 << QByteArray("1.9.9") << 999 << 37 << 2;
        // Upload and download send only four queries when they pass, against six for update.
        QTest::newRow("upload, 2.5.1") << 2 << QByteArray("2.5.1") << 0 << -1 << 4;
        QTest::newRow("upload, 1.9.9") << 2 << QByteArray("1.9.9") << 999 << 4165 << 2;
        QTest::newRow("upload, 3.0.0") << 2 << QByteArray("3.0.0") << 10003 << 36 << 2;
        QTest::newRow("download, 2.0.0") << 3 << QByteArray("2.0.0") << 0 << -1 << 4;
        QTest::newRow("download, 2.9.9") << 3 << QByteArray("2.9.9") << 0 << -1 << 4;
        QTest::newRow("download, 3.0.0") << 3 << QByteArray("3.0.0") << 10003 << 36 << 2;
        // Download accepts only the reference major 2: both 3.0.0 and 1.9.9 end with 10003.
        QTest::newRow("download, 1.9.9") << 3 << QByteArray("1.9.9") << 10003 << 36 << 2;
    }

    void firmwareByMode()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, firmware);
        QFETCH(int, number);
        QFETCH(int, textId);
        QFETCH(int, queries);
        Device d;
        d.firmware = versionAnswer(16, firmware);
        const Result r = query(d, mode);
        QCOMPARE(r.number, number);
        QCOMPARE(r.textId, textId);
        QCOMPARE(r.ok, number == 0);
        QCOMPARE(r.asked.size(), queries);
        // The device's firmware is stored even when the check fails.
        QCOMPARE(getFirmwareVersionFw(), QString::fromLatin1(firmware));
    }

    // Answers that do not fit, by step.
    void refusedAnswers_data()
    {
        // Each row replaces one answer in the Device, picked by step name, and the query must fail
        // with the given text id.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("textId");
        QTest::newRow("other model") << 3 << QByteArray("model") << versionAnswer(15, "5") << 4146;
        QTest::newRow("model refused") << 3 << QByteArray("model") << QByteArray("*#*0##") << 4146;
        // The model is right, but it is followed by a refusal instead of the acknowledgement.
        QTest::newRow("model not acknowledged")
            << 3 << QByteArray("model") << QByteArray("*#13**15*4##*#*0##") << 4146;
        QTest::newRow("model silent") << 3 << QByteArray("model") << QByteArray() << 4146;
        QTest::newRow("firmware refused") << 3 << QByteArray("firmware") << QByteArray("*#*0##") << 4146;
        // A firmware answer with no fields fails with the same id as a version mismatch in that
        // mode: 36 for download and 37 for update.
        QTest::newRow("firmware unparsable, download")
            << 3 << QByteArray("firmware") << QByteArray("*#13**16##*#*1##") << 36;
        QTest::newRow("firmware unparsable, update")
            << 0 << QByteArray("firmware") << QByteArray("*#13**16##*#*1##") << 37;
        QTest::newRow("kernel refused") << 0 << QByteArray("kernel") << QByteArray("*#*0##") << 4106;
        // 2.4.019 does not match the reference 2.4.19; leading zeros count.
        QTest::newRow("kernel 019") << 0 << QByteArray("kernel") << versionAnswer(23, "2.4.019") << 4106;
        QTest::newRow("distribution refused")
            << 0 << QByteArray("distribution") << QByteArray("*#*0##") << 4159;
        QTest::newRow("distribution other")
            << 0 << QByteArray("distribution") << versionAnswer(24, "3.0.2") << 4159;
        // A silent distribution query gives 4146, the id of a silent model query, not the
        // distribution mismatch id 4159.
        QTest::newRow("distribution silent") << 0 << QByteArray("distribution") << QByteArray() << 4146;
    }

    void refusedAnswers()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, step);
        QFETCH(QByteArray, reply);
        QFETCH(int, textId);
        Device d;
        // Points at the Device member named by the row; any step not listed falls through to
        // distribution.
        QByteArray *slot = step == "model"      ? &d.model
                           : step == "firmware" ? &d.firmware
                           : step == "kernel"   ? &d.kernel
                                                : &d.distribution;
        *slot = reply;
        // An empty reply leaves the query unanswered.
        const Result r = query(d, mode);
        QVERIFY(!r.ok);
        QCOMPARE(r.textId, textId);
    }

    void picAndPlatformAreStored_data()
    {
        // Hardware 1.9.9 selects the first platform and 2.0.0 the second. The kernel column holds
        // that platform's reference kernel, so the kernel check passes. The PIC is stored with its
        // third field first: 3.1.5 becomes 5.1 (HW 3).
        QTest::addColumn<QByteArray>("pic");
        QTest::addColumn<QByteArray>("hardware");
        QTest::addColumn<QString>("storedPic");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("kernel");
        QTest::newRow("StrongArm") << versionAnswer(20, "3.1.5") << versionAnswer(17, "1.9.9") << "5.1 (HW 3)"
                                   << "StrongArm"
                                   << "2.4.19";
        // PIC fields with leading zeros are stored as plain numbers: 03.01.07 becomes 7.1 (HW 3).
        QTest::newRow("PXA") << versionAnswer(20, "03.01.07") << versionAnswer(17, "2.0.0") << "7.1 (HW 3)"
                             << "PXA"
                             << "2.6.9";
        // Refused PIC and hardware answers do not fail the query: the PIC stays empty and the
        // first platform is assumed.
        QTest::newRow("PIC and hardware refused") << QByteArray("*#*0##") << QByteArray("*#*0##") << ""
                                                  << "StrongArm"
                                                  << "2.4.19";
    }

    void picAndPlatformAreStored()
    {
        QFETCH(QByteArray, pic);
        QFETCH(QByteArray, hardware);
        QFETCH(QString, storedPic);
        QFETCH(QString, platform);
        QFETCH(QString, kernel);
        Device d;
        d.pic = pic;
        d.hardware = hardware;
        d.kernel = versionAnswer(23, kernel.toLatin1());
        const Result r = query(d, 0);
        QVERIFY(r.ok);
        QCOMPARE(getDevicePICVersion(), storedPic);
        QCOMPARE(getPlatform(), platform);
    }

    void picWithTwoPartsIsAnError()
    {
        Device d;
        // A PIC answer with only two fields fails the query, while a refused PIC answer does not.
        d.pic = versionAnswer(20, "3.1");
        const Result r = query(d, 3);
        QVERIFY(!r.ok);
        QVERIFY(r.number != 0);
    }

    void downgradeIsAsked_data()
    {
        // The device reports 2.3.0, newer than the 2.1.0 reference, so update mode asks before
        // going on, and the queued answer decides.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("queries");
        QTest::newRow("yes goes on") << int(MsgBox::Answer::Yes) << true << 6;
        QTest::newRow("no stops") << int(MsgBox::Answer::No) << false << 2;
    }

    void downgradeIsAsked()
    {
        QFETCH(int, answer);
        QFETCH(bool, ok);
        QFETCH(int, queries);
        Device d;
        d.firmware = versionAnswer(16, "2.3.0");
        MsgBox::queueAnswer(MsgBox::Answer(answer));
        const Result r = query(d, 0);
        // Saying No is not an error: number stays 0, but ok is false and only two queries were
        // sent.
        QCOMPARE(r.number, 0);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.asked.size(), queries);
        // Exactly one Yes/No box with the exclamation icon is shown, and its text names both
        // versions, each followed by CRLF.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        const MsgBox::Shown &box = MsgBox::shown().front();
        QCOMPARE(box.buttons, MsgBox::Buttons::YesNo);
        QCOMPARE(box.icon, MsgBox::Icon::Exclamation);
        QCOMPARE(textIdOf(box.title), 42);
        QVERIFY(box.text.contains(QStringLiteral(" 2.3.0\r\n")));
        QVERIFY(box.text.contains(QStringLiteral(" 2.1.0\r\n")));
    }

    void noCheckPassesButStillNeedsAcknowledgements()
    {
        // With gNoCheck set, a mismatching model, firmware and kernel all pass and the firmware is
        // not stored. A refused kernel answer still fails with 4106.
        gNoCheck = true;
        Device d;
        d.model = versionAnswer(15, "9");
        d.firmware = versionAnswer(16, "7.0.0");
        d.kernel = versionAnswer(23, "9.9.9");
        QVERIFY(query(d, 0).ok);
        QCOMPARE(getFirmwareVersionFw(), QString());
        d.kernel = "*#*0##";
        QCOMPARE(query(d, 0).textId, 4106);
    }

    void emptyModelAsksNothing()
    {
        // An empty model string skips every query and counts as success.
        const Result r = query(Device(), 3, QString());
        QVERIFY(r.ok);
        QVERIFY(r.asked.isEmpty());
    }

    void textComparisons_data()
    {
        // kind picks the query: 0 model, 3 kernel and 4 distribution in these rows. A result of 2
        // means a match and 1 a mismatch. Both strings are edited in place: answer loses its frame
        // head up to the version fields, and expected has its dots turned into stars with the
        // reply tail appended.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("answerAfter");
        QTest::addColumn<QString>("expectedAfter");
        QTest::newRow("model") << "*#13**15*4##*#*1##"
                               << "4" << 0 << 2 << "4##*#*1##"
                               << "4##*#*1##";
        QTest::newRow("model other") << "*#13**15*5##*#*1##"
                                     << "4" << 0 << 1 << "5##*#*1##"
                                     << "4##*#*1##";
        QTest::newRow("kernel") << "*#13**23*2*4*19##*#*1##"
                                << "2.4.19" << 3 << 2 << "2*4*19##*#*1##"
                                << "2*4*19##*#*1##";
        QTest::newRow("distribution") << "*#13**24*3*0*1##*#*1##"
                                      << "3.0.1" << 4 << 2 << "3*0*1##*#*1##"
                                      << "3*0*1##*#*1##";
        // When the answer is for a different dimension, answer is left whole, yet expected is
        // still rewritten.
        QTest::newRow("wrong dimension") << "*#13**23*3*0*1##*#*1##"
                                         << "3.0.1" << 4 << 1 << "*#13**23*3*0*1##*#*1##"
                                         << "3*0*1##*#*1##";
    }

    void textComparisons()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(QString, answerAfter);
        QFETCH(QString, expectedAfter);
        QCOMPARE(verifyVersionsOPEN(answer, expected, kind, 0), result);
        QCOMPARE(answer, answerAfter);
        QCOMPARE(expected, expectedAfter);
    }

private:
    // Owns the temporary home of the current test, from init to cleanup.
    std::unique_ptr<TestSupport::TempHome> m_home;
};

QTEST_MAIN(TestOpenQueries)
#include "tst_openqueries.moc"
