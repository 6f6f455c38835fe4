// The parameter exchange between an element's row and the step property dialog: the fixed
// table in both directions, the WHAT-dependent rows and the number reading.
#include "EditorDb.h"

#include "editor/host/EditorState.h"
#include "editor/host/Twips.h"
#include "editor/scenariowindow/Parameters.h"
#include "editor/stepdialogs/frmProp.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <array>
#include <memory>

namespace {

using Params = std::array<qint32, 5>;

// A dialog loaded for the object in the area, with the WHAT selected by its id (0: the list
// as the dialog chose it).
std::unique_ptr<frmProp> loaded(qint32 obj, qint32 area, qint32 what)
{
    auto d = std::make_unique<frmProp>();
    // The flag that LoadData takes is not looked at afterwards; only the lists and controls it
    // fills matter.
    bool custom = false;
    d->LoadData(obj, area, custom);
    if (what != 0) {
        // The last item whose data equals `what` is chosen; if no item matches, index -1 is set,
        // which leaves the list with no selection.
        int i = -1;
        for (int k = 0; k < d->cmbCosa->listCount(); ++k)
            if (d->cmbCosa->itemDataAt(k) == what)
                i = k;
        d->cmbCosa->setListIndex(i);
    }
    return d;
}

void write(frmProp &d, qint32 obj, Params p)
{
    WritePropValues(d, obj, p[0], p[1], p[2], p[3], p[4]);
}

Params read(frmProp &d, qint32 obj, Params p)
{
    // The read writes into the copy `p`. Entries it does not touch keep what the caller passed, so
    // a result that still holds its marker shows that parameter was not read.
    ReadPropValues(d, obj, p[0], p[1], p[2], p[3], p[4]);
    return p;
}

QString selected(const DataList *l)
{
    const auto v = l->selectedData();
    // "none" covers both an empty list and a list with nothing selected.
    return v ? QString::number(*v) : QStringLiteral("none");
}

// What the parameter controls show.
QString shown(const frmProp &d)
{
    return QStringLiteral("temp=%1 probe=%2 cmp=%3 h=%4 m=%5 s=%6")
        .arg(d.txtTemp->text(), selected(d.cmbSonda), selected(d.cmbOperatorTemp), d.lblHour->text(),
             d.lblMin->text(), d.lblSec->text());
}

// Five distinct markers. A result entry that still holds its own marker (for example -94 in slot
// 4) shows that the read left that parameter alone.
const Params kPassedIn{-91, -92, -93, -94, -95};

} // namespace

// Params has to be a registered metatype before it can serve as a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(Params)

class TstActionParams : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorDb> m_fx;

private slots:
    void init()
    {
        // init and cleanup run around every call, each data row included, so each row gets a fresh
        // database.
        m_fx = std::make_unique<EditorDb>();
        Twips::setPerPixel(15);
    }
    void cleanup() { m_fx.reset(); }

    // Written into the dialog, then read back into other values: what each object exchanges.
    // A parameter the object's row does not name comes back as it was passed in.
    void roundTrip_data()
    {
        QTest::addColumn<int>("obj");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("what");
        QTest::addColumn<Params>("stored");
        QTest::addColumn<Params>("readBack");

        // Short names for the markers, so each expected row reads slot by slot.
        const qint32 a = kPassedIn[0], b = kPassedIn[1], c = kPassedIn[2], d = kPassedIn[3], e = kPassedIn[4];
        QTest::newRow("34 set point")
            << 34 << 5 << 236 << Params{215, 7, 8, 9, 10} << Params{215, b, c, d, e};
        QTest::newRow("34 other WHAT") << 34 << 5 << 233 << Params{215, 7, 8, 9, 10} << kPassedIn;
        QTest::newRow("37 set point")
            << 37 << 5 << 237 << Params{-45, 7, 8, 9, 10} << Params{-45, b, c, d, e};
        QTest::newRow("37 WHAT of 34") << 37 << 5 << 240 << Params{215, 7, 8, 9, 10} << kPassedIn;
        // Object 38 exchanges probe, comparison and value. Comparison 5 is not read back (b), and
        // probe 0 is not read back either (a).
        QTest::newRow("38 probe") << 38 << 4 << 0 << Params{9, 4, 215, 1, 2} << Params{9, 4, 215, d, e};
        QTest::newRow("38 comparison 5")
            << 38 << 4 << 0 << Params{3, 5, 100, 1, 2} << Params{3, b, 100, d, e};
        QTest::newRow("38 probe 0") << 38 << 4 << 0 << Params{0, 1, 100, 1, 2} << Params{a, 1, 100, d, e};
        QTest::newRow("43 number") << 43 << 5 << 265 << Params{2, 30, 7, 1, 2} << Params{2, 30, 7, d, e};
        // For object 43, WHAT 263 and 264 drop the third slot, while WHAT 265 keeps it.
        QTest::newRow("43 off") << 43 << 5 << 263 << Params{2, 30, 7, 1, 2} << Params{2, 30, c, d, e};
        QTest::newRow("43 on") << 43 << 5 << 264 << Params{4, 0, 7, 1, 2} << Params{4, 0, c, d, e};
        QTest::newRow("44 number") << 44 << 5 << 310 << Params{1, 15, 100, 1, 2} << Params{1, 15, 100, d, e};
        // Object 44 returns 100 in the third slot but not 101, which comes back as the marker c.
        QTest::newRow("44 number 101")
            << 44 << 5 << 310 << Params{1, 15, 101, 1, 2} << Params{1, 15, c, d, e};
        QTest::newRow("48 timed") << 48 << 5 << 0 << Params{1, 30, 0, 5, 6} << Params{1, 30, 0, d, e};
        QTest::newRow("35 none") << 35 << 5 << 0 << Params{1, 2, 3, 4, 5} << kPassedIn;
        QTest::newRow("1 none") << 1 << 5 << 0 << Params{1, 2, 3, 4, 5} << kPassedIn;
        QTest::newRow("unknown id") << 999 << 5 << 0 << Params{1, 2, 3, 4, 5} << kPassedIn;
    }
    void roundTrip()
    {
        QFETCH(int, obj);
        QFETCH(int, area);
        QFETCH(int, what);
        QFETCH(Params, stored);
        QFETCH(Params, readBack);
        auto d = loaded(obj, area, what);
        Params in = stored;
        // `in` is checked after the write to show that writing does not change its arguments. The
        // read then starts from the markers rather than from `stored`, so only what the dialog
        // holds can come back.
        write(*d, obj, in);
        QCOMPARE(in, stored); // written values are not touched
        QCOMPARE(read(*d, obj, kPassedIn), readBack);
    }

    // What the controls show after the write; "*" marks a control the write leaves as
    // LoadData set it.
    void writtenControls_data()
    {
        QTest::addColumn<int>("obj");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("what");
        QTest::addColumn<Params>("stored");
        QTest::addColumn<QString>("expected");

        QTest::newRow("34 set point")
            << 34 << 5 << 236 << Params{215, 1, 2, 3, 4} << "temp=215 probe=* cmp=* h=* m=* s=*";
        QTest::newRow("34 other WHAT")
            << 34 << 5 << 233 << Params{215, 1, 2, 3, 4} << "temp=* probe=* cmp=* h=* m=* s=*";
        QTest::newRow("38 comparison 5")
            << 38 << 4 << 0 << Params{3, 5, -50, 0, 0} << "temp=-50 probe=3 cmp=none h=* m=* s=*";
        QTest::newRow("38 comparison 4")
            << 38 << 4 << 0 << Params{1, 4, 0, 0, 0} << "temp=0 probe=1 cmp=4 h=* m=* s=*";
        QTest::newRow("43 off keeps list")
            << 43 << 5 << 263 << Params{4, 0, 7, 0, 0} << "temp=* probe=none cmp=* h=* m=4 s=0";
        QTest::newRow("43 number") << 43 << 5 << 265 << Params{0, 5, 42, 0, 0}
                                   << "temp=* probe=42 cmp=* h=* m=0 s=5";
        QTest::newRow("48 timed") << 48 << 5 << 0 << Params{1, 30, 0, 0, 0}
                                  << "temp=* probe=* cmp=* h=1 m=30 s=0";
        QTest::newRow("35 none") << 35 << 5 << 0 << Params{1, 30, 0, 0, 0}
                                 << "temp=* probe=* cmp=* h=* m=* s=*";
    }
    void writtenControls()
    {
        QFETCH(int, obj);
        QFETCH(int, area);
        QFETCH(int, what);
        QFETCH(Params, stored);
        QFETCH(QString, expected);
        auto d = loaded(obj, area, what);
        // Each field marked "*" is replaced by the text shown before the write; for example, "h=*"
        // becomes whatever lblHour showed after LoadData. The match is by position in the six
        // space-separated fields that `shown` produces.
        const QStringList before = shown(*d).split(QLatin1Char(' '));
        QStringList want = expected.split(QLatin1Char(' '));
        for (int i = 0; i < want.size(); ++i)
            if (want[i].endsWith(QLatin1Char('*')))
                want[i] = before[i];
        write(*d, obj, stored);
        QCOMPARE(shown(*d), want.join(QLatin1Char(' ')));
    }

    void temperatureEcho()
    {
        auto d = loaded(34, 5, 236);
        write(*d, 34, Params{215, 0, 0, 0, 0});
        // The stored 215 is shown as tenths: 21.5 in the current locale's number format, followed
        // by °C.
        QCOMPARE(d->lblTempV->text(), QLocale().toString(21.5, 'f', 1) + QStringLiteral("°C"));
    }

    // The temperature is taken as a whole number, halves to the even one; a text that is no
    // number leaves the parameter as it was.
    void readTemperature_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("param1");
        QTest::newRow("whole") << "215" << 215;
        QTest::newRow("blanks") << " 215 " << 215;
        QTest::newRow("negative") << "-45" << -45;
        // Halves go to the even whole number: 22.5 gives 22 and 21.5 gives 22. Text that does not
        // parse, or is too large for the parameter, leaves -91, the first marker.
        QTest::newRow("half down to even") << "22.5" << 22;
        QTest::newRow("half up to even") << "21.5" << 22;
        QTest::newRow("above half") << "21.51" << 22;
        QTest::newRow("empty") << "" << -91;
        QTest::newRow("not a number") << "abc" << -91;
        QTest::newRow("trailing letters") << "215x" << -91;
        QTest::newRow("too large") << "99999999999" << -91;
    }
    void readTemperature()
    {
        QFETCH(QString, text);
        QFETCH(int, param1);
        auto d = loaded(34, 5, 236);
        d->txtTemp->setText(text);
        // Only the first slot is checked, because the temperature is read into it.
        QCOMPARE(read(*d, 34, kPassedIn)[0], param1);
    }

    // Hours, minutes and seconds: the number the caption begins with, rounded half to even; 0
    // when it does not begin with one.
    void readCaptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("whole") << "30" << 30;
        QTest::newRow("leading number") << "12 min" << 12;
        QTest::newRow("no number") << "min" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("half down to even") << "2.5" << 2;
        QTest::newRow("half up to even") << "3.5" << 4;
        // A number too large for the hour leaves the marker -91, whereas a caption without a
        // leading number gives 0.
        QTest::newRow("too large") << "99999999999" << -91;
    }
    void readCaptions()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        auto d = loaded(48, 5, 0);
        d->lblHour->setText(text);
        // Minutes and seconds are fixed at 7 and 8 so that only the hour caption varies. Slots 4
        // and 5 stay -94 and -95 because object 48 does not read them.
        d->lblMin->setText(QStringLiteral("7"));
        d->lblSec->setText(QStringLiteral("8"));
        QCOMPARE(read(*d, 48, kPassedIn), (Params{value, 7, 8, -94, -95}));
    }
};

// QTEST_MAIN supplies main() for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstActionParams)
#include "tst_actionparams.moc"
