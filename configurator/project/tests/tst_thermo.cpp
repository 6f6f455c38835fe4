/*
 * Tests how the document's thermoregulation lists are written and read back: zones, summer and
 * winter scenarios, and programs. The helpers build zone and item markup with CRLF breaks in the
 * form the writer emits. Each test compares the serialized subtree from markupOf and the lists
 * from the getters against that text. Every document is built from text, so tests share no
 * document state; only seasonsAndLimits writes a file, into the temporary directory the test
 * object holds.
 */
#include "ProjectTestDocs.h"

#include "platform/base/AppError.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ProjectTestDocs;

namespace {

// The element is named by its position (zona1, zona2…) while num is a separate child, so zone(2,
// 5, "B", 2) gives zona2 holding num 5.
QString zone(int position, int num, const QString &name, int type)
{
    return QString("<zona%1>\r\n<num>%2</num>\r\n<nome>%3</nome>\r\n<tipo>%4</tipo>\r\n</zona%1>")
        .arg(position)
        .arg(num)
        .arg(name)
        .arg(type);
}

// Same shape as zone without tipo; word is the tag stem, so item("progre", 1, 2, "Estate") gives
// progre1 holding num 2.
QString item(const char *word, int position, int num, const QString &name)
{
    return QString("<%1%2>\r\n<num>%3</num>\r\n<nome>%4</nome>\r\n</%1%2>").arg(word).arg(position).arg(num).arg(name);
}

// Places the zones under configuratore/pagine_web/termo/zone, the path the reader looks in.
std::unique_ptr<HarvekXMLManager> withZones(const QString &zones)
{
    return fromText("<configuratore><pagine_web><termo><zone>" + zones + "</zone></termo></pagine_web>"
                    "</configuratore>");
}

// Null slots are skipped and the label is slot plus one, so a gap shows as a jump in numbers; the
// "/value" part appears only when the value is valid, which is why programs print as "1:P1".
QString listText(const GenericItemList &list)
{
    QStringList out;
    for (int i = 0; i < list.size(); ++i)
        if (list[i])
            out << QString("%1:%2%3").arg(i + 1).arg(list[i]->getDesc(),
                                                      list[i]->getValue().isValid()
                                                          ? "/" + list[i]->getValue().toString()
                                                          : QString());
    return out.join('|');
}

} // namespace

// m_dir lives as long as the test object, so the saved file stays until all slots have run.
class TestThermo : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void firstZoneCreatesSection()
    {
        auto doc = fromText("<configuratore><pagine_web/></configuratore>");
        // The document has no termo section, so the update must create termo and zone before
        // writing zona1.
        doc->updateThermoZone(5, "Giorno", 1);
        QCOMPARE(markupOf(*doc, "termo"), "<termo>\r\n\r\n<zone>\r\n" + zone(1, 5, "Giorno", 1) + "\r\n</zone>\r\n</termo>");
        QCOMPARE(listText(doc->getThermoZones()), QString("5:Giorno/1"));
    }

    void insertKeepsNumOrder()
    {
        auto doc = withZones(zone(1, 1, "A", 1) + zone(2, 5, "B", 2));
        // Zones stay sorted by num: num 3 goes between nums 1 and 5, and the zone holding 5 is
        // renamed from zona2 to zona3.
        doc->updateThermoZone(3, "C", 3);
        QCOMPARE(markupOf(*doc, "zone"),
                 "<zone>" + zone(1, 1, "A", 1) + zone(2, 3, "C", 3) + zone(3, 5, "B", 2) + "</zone>");
        // A num above all others is appended at the end, wrapped in its own CRLF breaks.
        doc->updateThermoZone(9, "D", 1);
        QCOMPARE(markupOf(*doc, "zone"), "<zone>" + zone(1, 1, "A", 1) + zone(2, 3, "C", 3) + zone(3, 5, "B", 2) +
                                             "\r\n" + zone(4, 9, "D", 1) + "\r\n</zone>");
        // An existing num keeps its place and name.
        doc->updateThermoZone(3, "Notte", 2);
        QCOMPARE(markupOf(*doc, "zona2"), zone(2, 3, "Notte", 2));
        // Slots for nums 2, 4 and 6 to 8 are null, so the list shows only the four stored zones.
        QCOMPARE(listText(doc->getThermoZones()), QString("1:A/1|3:Notte/2|5:B/2|9:D/1"));
    }

    void removeRenumbers()
    {
        auto doc = withZones(zone(1, 1, "A", 1) + zone(2, 5, "B", 2) + zone(3, 7, "C", 3));
        // Removal is by num, not position; the remaining zones are renamed from zona1 upward.
        doc->removeThermoZone(1);
        QCOMPARE(markupOf(*doc, "zone"), "<zone>" + zone(1, 5, "B", 2) + zone(2, 7, "C", 3) + "</zone>");
        doc->removeThermoZone(6); // no such num
        QCOMPARE(markupOf(*doc, "zone"), "<zone>" + zone(1, 5, "B", 2) + zone(2, 7, "C", 3) + "</zone>");
        doc->removeThermoZone(7);
        QCOMPARE(markupOf(*doc, "zone"), "<zone>" + zone(1, 5, "B", 2) + "</zone>");

        auto noList = fromText("<configuratore><pagine_web><termo/></pagine_web></configuratore>");
        // The termo section has no scenario list, yet removing still creates an empty scen_inv;
        // true selects scen_inv and false scen_est.
        noList->removeThermoScenario(1, true);
        QCOMPARE(markupOf(*noList, "termo"), QString("<termo><scen_inv/></termo>"));
    }

    void seasonsAndLimits()
    {
        auto doc = fromText("<configuratore><pagine_web/></configuratore>");
        // Seventeen summer scenarios are requested, but only sixteen fit, so scene16 exists and
        // scene17 is never written.
        for (int n = 1; n <= 17; ++n)
            doc->updateThermoScenario(qint16(n), QString("S%1").arg(n), false);
        QCOMPARE(doc->getNodeList("scen_est/scene16").size(), size_t(1));
        QVERIFY(!doc->getNode("scene17"));
        // The summer list always has sixteen slots; the winter list stays all null because no
        // winter scenario was added.
        QCOMPARE(doc->getThermoScenario(false).size(), 16);
        QVERIFY(!listText(doc->getThermoScenario(true)).size());
        // Winter programs stop at three, so progri4 is never written.
        for (int n = 1; n <= 4; ++n)
            doc->updateThermoProgram(qint16(n), QString("P%1").arg(n), true);
        QCOMPARE(listText(doc->getThermoProgram(true)), QString("1:P1|2:P2|3:P3"));
        QVERIFY(!doc->getNode("progri4"));
        // A summer program goes to prog_est as progre1 holding num 2, separate from the winter
        // list.
        doc->updateThermoProgram(2, "Estate", false);
        QCOMPARE(markupOf(*doc, "prog_est"), "<prog_est>\r\n" + QString(item("progre", 1, 2, "Estate")) + "\r\n</prog_est>");
        // Zone nums 1 to 99 are written; num 100 is refused, so zona100 never appears.
        for (int n = 1; n <= 100; ++n)
            doc->updateThermoZone(qint16(n), QString("Z%1").arg(n), 1);
        QCOMPARE(doc->getNodeList("zone/zona99").size(), size_t(1));
        QVERIFY(!doc->getNode("zona100"));

        // Through the file: every list survives a save while the section is enabled.
        doc->enableWebSection(6);
        const QString file = m_dir.filePath("thermo.xml");
        QVERIFY(!saveAndCheck(*doc, file).isEmpty());
        HarvekXMLManager back;
        QVERIFY(back.loadXMLFile(file));
        QCOMPARE(listText(back.getThermoProgram(true)), QString("1:P1|2:P2|3:P3"));
        // After reloading, the last zone is Z99, which shows that num 100 did not reach the file
        // either.
        QCOMPARE(back.getThermoZones().last()->getDesc(), QString("Z99"));
    }

    void readerChecks()
    {
        // The reader drops zones with tipo 4, a sixteen-character name or num 100. It keeps a name
        // made of letters, digits, underscore, hyphen and dot.
        auto doc = withZones(zone(1, 1, "Valida", 1) + zone(2, 2, "Tipo4", 4) + zone(3, 3, "Nome di sedici c", 1) +
                             zone(4, 100, "Oltre", 1) + zone(5, 4, "Sala_1-a.b", 3));
        QCOMPARE(listText(doc->getThermoZones()), QString("1:Valida/1|4:Sala_1-a.b/3"));
        auto zeroNum = fromText("<configuratore><pagine_web><termo><scen_est>" + item("scene", 1, 0, "X") +
                                "</scen_est></termo></pagine_web></configuratore>");
        // A scenario with num 0 is skipped, yet the list still has its sixteen slots, all null.
        const GenericItemList scenarios = zeroNum->getThermoScenario(false);
        QCOMPARE(scenarios.size(), 16);
        QCOMPARE(listText(scenarios), QString());
        auto program4 = fromText("<configuratore><pagine_web><termo><prog_inv>" + item("progri", 1, 4, "X") +
                                 item("progri", 2, 1, "Y") + "</prog_inv></termo></pagine_web></configuratore>");
        // Program num 4 is over the winter limit of three, so only num 1 is read.
        QCOMPARE(listText(program4->getThermoProgram(true)), QString("1:Y"));
    }

    void writerFailuresReachCaller()
    {
        // The zone here has no num, so both the update and the remove throw AppError instead of
        // returning. A document without pagine_web also throws on update.
        auto doc = withZones("<zona1><nome>x</nome></zona1>");
        QVERIFY_THROWS_EXCEPTION(AppError, doc->updateThermoZone(1, "y", 1));
        QVERIFY_THROWS_EXCEPTION(AppError, doc->removeThermoZone(1));
        QVERIFY_THROWS_EXCEPTION(AppError, fromText("<configuratore/>")->updateThermoZone(1, "y", 1));
    }
};

QTEST_MAIN(TestThermo)
#include "tst_thermo.moc"
