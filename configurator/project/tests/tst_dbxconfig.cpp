/*
 * Tests DBXConfigManager's readers and writers on a shared plant-description fixture and on small
 * inline documents. values flattens a GenericItemList into one field per item joined by '|',
 * writing '-' for a null slot, so a list's order, gaps and null end marker all show in one
 * comparison. dev builds one DISP_n device element. The fixture is loaded once into m_plant, which
 * the read-only cases share, while cases that change a document load their own manager.
 */
#include "configurator/project/DBXConfigManager.h"
#include "platform/base/AppError.h"

#include <QTest>

namespace {

const QString kFixture = QStringLiteral(KV_TEST_DATA "/dbxconfig.xml");

QString values(const GenericItemList &list, int field = 1)
{
    QStringList out;
    for (const auto &i : list) {
        if (!i) {
            out << "-";
            continue;
        }
        // Field 0 reads the description, 1 the value, 2 value2, and any other number value3.
        switch (field) {
        case 0:
            out << i->getDesc();
            break;
        case 1:
            out << i->getValue().toString();
            break;
        case 2:
            out << i->getValue2().toString();
            break;
        default:
            out << i->getValue3().toString();
        }
    }
    return out.join('|');
}

QString dev(int n, int type, int a, int pl, int g1 = 0, int g2 = 0, int g3 = 0, int m = 0)
{
    // Placeholders are filled in argument order, so n fills the element name and the description
    // D<n>, and m, the last argument, fills %8 inside <M>.
    return QString("<DISP_%1><PRES>1</PRES><TIPO>%2</TIPO><DESC>D%1</DESC><A>%3</A><PL>%4</PL><M>%8</M>"
                   "<G1>%5</G1><G2>%6</G2><G3>%7</G3></DISP_%1>")
        .arg(n)
        .arg(type)
        .arg(a)
        .arg(pl)
        .arg(g1)
        .arg(g2)
        .arg(g3)
        .arg(m);
}

} // namespace

class TestDbxConfig : public QObject
{
    Q_OBJECT
    DBXConfigManager m_plant;

private slots:
    // Loaded once; every case that uses m_plant only reads it.
    void initTestCase() { QVERIFY(m_plant.loadXMLFile(kFixture)); }

    void plantsAndInterfaces()
    {
        QVERIFY(m_plant.getValidity());
        // The trailing '-' is the null item that ends the list; plant 3 is missing because it is
        // inactive.
        QCOMPARE(values(m_plant.getAllPlants()), QString("1|2|4|-"));
        QCOMPARE(values(m_plant.getAllPlants(), 0), QString("Impianto 1|Impianto 2|Impianto 4|-"));
        QCOMPARE(m_plant.getPlantsCount(), 3);
        // One interface for each active plant from plant 2 on (plants 2 and 4), then an empty
        // string that closes the list.
        QCOMPARE(m_plant.getAllInterfaces(), QStringList({"05", "21", ""}));
        QCOMPARE(m_plant.getInterfaceAddress(2, true), QString("4#05"));
        QCOMPARE(m_plant.getInterfaceAddress(3, false), QString("0")); // inactive
        QCOMPARE(m_plant.getInterfaceAddress(1, false), QString("0")); // no expansion element
        QCOMPARE(m_plant.getPlantNumberFromInterface(5), qint16(2));
        QCOMPARE(m_plant.getPlantNumberFromInterface(21), qint16(4));
        QCOMPARE(m_plant.getPlantNumberFromInterface(12), qint16(-1)); // plant 3 is off
        // Interface 0 and negative numbers both map to plant 1.
        QCOMPARE(m_plant.getPlantNumberFromInterface(0), qint16(1));
        QCOMPARE(m_plant.getPlantNumberFromInterface(-1), qint16(1));
        QVERIFY(!m_plant.isPlantActive(3));
        QVERIFY(!m_plant.isPlantActive(7));
    }

    void devices()
    {
        // Plant 1, room 1. value2 holds the groups joined by '*' (12 in groups 1 and 3, 13 in
        // none, 14 in group 2), and the last argument keeps the devices of that group, with -1
        // keeping them all.
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, -1)), QString("12|13|14|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, -1), 2), QString("1*3||2|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, -1), 3), QString("15|0|0|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, 1)), QString("12|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, 3)), QString("12|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 0, 2)), QString("14|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 1, 2, 0)), QString("14|-"));
        QCOMPARE(values(m_plant.getAllPL(1, 2, 0, 0)), QString("25|-")); // no TIPO: never listed
        // A device of plant 2, whose level is 4, carries the plant's interface in its value:
        // 34#4#05.
        QCOMPARE(values(m_plant.getAllPL(2, 3, 0, 0)), QString("34#4#05|-"));
        QCOMPARE(values(m_plant.getAllPL(3, 1, 0, 0)), QString("-"));
        // With these arguments every device of every active plant is listed, starting with 01, the
        // central unit address.
        QCOMPARE(values(m_plant.getAllDBXDevices(0, -1, -1, -1)), QString("01|12|13|14|25|34#4#05|56#4#21|-"));
        QCOMPARE(values(m_plant.getAllLights(-1, -1)), QString("12|13|25|34#4#05|56#4#21|-"));
        QCOMPARE(values(m_plant.getAllAutomations(1, -1)), QString("14|-"));
        QVERIFY(m_plant.IsAValidCentralUnitAddress("01"));
        QVERIFY(!m_plant.IsAValidCentralUnitAddress("12"));
        QVERIFY(m_plant.isAddressConfigured("12", 1));
        QVERIFY(!m_plant.isAddressConfigured("12", 2));
        QVERIFY(!m_plant.isAddressConfigured("01", 0)); // room 0 is not searched
        QCOMPARE(m_plant.getFirstFreeAddress(), 99);
        QCOMPARE(m_plant.getAllPLCount(), 3); // lights of plants 1..3, rooms 1..count
    }

    void environmentsAndGroups()
    {
        // Plant 1 has two rooms; with true and 2 only Soggiorno remains.
        QCOMPARE(values(m_plant.getAllEnvironments(1, false, 0), 0), QString("Soggiorno|Ambiente 2|-"));
        QCOMPARE(values(m_plant.getAllEnvironments(1, true, 2), 0), QString("Soggiorno|-"));
        QCOMPARE(m_plant.getEnvironmentsCount(1), 2);
        QCOMPARE(m_plant.getEnvironmentsCount(3), 0);
        // Ten flags indexed by group number: 1, 2 and 3 are set because plant 1's devices carry
        // groups 1, 3 and 2.
        const auto groups = m_plant.getAllGroups(1, 0);
        QCOMPARE(QList<bool>(groups.begin(), groups.end()),
                 QList<bool>({false, true, true, true, false, false, false, false, false, false}));
    }

    void sections()
    {
        // The lists have fixed lengths: nine AUX channels, eight zones and eight loads, each empty
        // slot shown as '-', with no end marker.
        QCOMPARE(values(m_plant.getAllAux(), 0), QString("Canale 1|Canale 2|-|-|-|-|-|-|Canale 9"));
        QCOMPARE(values(m_plant.getAllZones(), 0), QString("Zona 1|-|Zona 3|-|-|-|-|Zona 8"));
        QCOMPARE(values(m_plant.getAllLoads(), 0), QString("Carico 1|Carico 2|-|-|-|-|-|-"));

        DBXConfigManager off;
        // A load section with PRES 0 blanks all eight loads even though PRIOR_1 has a description.
        // Zone elements named ZN_n are not read, so neither ZN_1 nor ZN_10 appears, and the
        // missing AUX section leaves all nine channels empty.
        off.loadXML("<r><S_CTRL_CARICHI><PRIOR_1><DESC>a</DESC></PRIOR_1><PRES>0</PRES></S_CTRL_CARICHI>"
                    "<S_AI><ZN_1><DESC>a</DESC></ZN_1><ZN_10><DESC>b</DESC></ZN_10></S_AI></r>");
        QCOMPARE(values(off.getAllLoads(), 0), QString("-|-|-|-|-|-|-|-"));
        QCOMPARE(values(off.getAllZones(), 0), QString("-|-|-|-|-|-|-|-"));
        QCOMPARE(values(off.getAllAux(), 0), QString("-|-|-|-|-|-|-|-|-"));
    }

    void damagedDescriptionsGiveEmptyAnswers()
    {
        DBXConfigManager d;
        // IMP_x carries no number, which empties the whole plant list, not just that one entry;
        // IMP_1 has no LIV_DBX, so its devices are not listed.
        d.loadXML("<r><S_AUTOMAZ><IMP_1><PRES>1</PRES><AMB_1>" + dev(1, 1, 1, 1) +
                  "</AMB_1></IMP_1><IMP_x><PRES>1</PRES></IMP_x></S_AUTOMAZ></r>");
        QCOMPARE(values(d.getAllPlants()), QString("-")); // bad plant number
        QCOMPARE(values(d.getAllPL(1, 1, 0, 0)), QString("-")); // no LIV_DBX
        DBXConfigManager badNumber;
        // DISP_2's mode "x" is not a number, and the room's list comes back empty, dropping the
        // valid DISP_1 too.
        badNumber.loadXML("<r><S_AUTOMAZ><IMP_1><PRES>1</PRES><LIV_DBX>3</LIV_DBX><AMB_1>" + dev(1, 1, 1, 1) +
                          "<DISP_2><TIPO>1</TIPO><A>1</A><PL>2</PL><M>x</M></DISP_2></AMB_1></IMP_1></S_AUTOMAZ></r>");
        QCOMPARE(values(badNumber.getAllPL(1, 1, 0, 0)), QString("-"));
        DBXConfigManager empty;
        // After a failed load the readers still answer in their empty shapes: a single empty
        // interface and a lone end marker.
        QVERIFY(!empty.loadXMLFile(QStringLiteral(KV_TEST_DATA "/missing.xml")));
        QVERIFY(!empty.getValidity());
        QCOMPARE(empty.getAllInterfaces(), QStringList{QString()});
        QCOMPARE(values(empty.getAllDBXDevices(0, -1, -1, -1)), QString("-"));
    }

    void plantsAboveEleven()
    {
        DBXConfigManager d;
        // Plant 12's interface is read from I3 0 and I4 7 as "07", yet its devices are not listed
        // and the interface maps to no plant.
        d.loadXML("<r><S_AUTOMAZ><IMP_12><PRES>1</PRES><LIV_DBX>4</LIV_DBX><EXP_MPRIV_1><I3>0</I3><I4>7</I4>"
                  "</EXP_MPRIV_1><AMB_1>" +
                  dev(1, 1, 1, 1, 1) + "</AMB_1></IMP_12></S_AUTOMAZ></r>");
        QCOMPARE(d.getAllInterfaces(), QStringList({"07", ""}));
        QCOMPARE(values(d.getAllDBXDevices(0, -1, -1, -1)), QString("-"));
        QCOMPARE(d.getPlantNumberFromInterface(7), qint16(-1));
    }

    void writers()
    {
        DBXConfigManager d;
        // The plant section starts empty apart from a line break.
        d.loadXML("<r><S_AUTOMAZ>\r\n</S_AUTOMAZ></r>");
        // The new element is IMP_2 with LIV_DBX 4 and interface 7 split into the digits I3 0 and
        // I4 7; a second call with the same interface returns that same node.
        const XmlNode p7 = d.createNewPlant(7);
        QCOMPARE(XMLManager::name(p7), QString("IMP_2"));
        QCOMPARE(d.getValueFromNode("IMP_2", "LIV_DBX"), QString("4"));
        QCOMPARE(d.getValueFromNode("IMP_2/EXP_MPRIV_1", "I3") + d.getValueFromNode("IMP_2/EXP_MPRIV_1", "I4"),
                 QString("07"));
        QCOMPARE(d.getPlantNumberFromInterface(7), qint16(2));
        QCOMPARE(d.createNewPlant(7), p7);
        // The number is the active-plant count plus one, whatever elements already exist.
        const XmlNode p12 = d.createNewPlant(12);
        // The document now holds two IMP_2 elements; the second is discarded so that later paths
        // reach the first.
        QCOMPARE(XMLManager::name(p12), QString("IMP_2"));
        QCOMPARE(d.getNodeList("IMP_2").size(), size_t(2));
        QCOMPARE(XMLManager::text(XMLManager::findDescendant(p12, "I3")) +
                     XMLManager::text(XMLManager::findDescendant(p12, "I4")),
                 QString("12"));
        d.xml().discard(p12);

        // As the checks below show, the arguments run interface, type, room, device, mode, then
        // three groups; groups 1, -1 and 2 list as "1*2".
        d.addDevice(7, 1, 3, 4, 15, 1, -1, 2);
        QCOMPARE(values(d.getAllPL(2, 3, 0, 0)), QString("34#4#07|-"));
        QCOMPARE(values(d.getAllPL(2, 3, 0, 0), 2), QString("1*2|-"));
        // Same device again: type becomes 2, mode -1 keeps 15, and groups 0, 5 and 0 now read "5".
        // The element is not rebuilt, and each call has left a PRES child in it.
        d.addDevice(7, 2, 3, 4, -1, 0, 5, 0);
        const XmlNode device = d.getNode("IMP_2/AMB_3/DISP_4");
        int pres = 0;
        for (const XmlNode &c : XMLManager::childElements(device))
            pres += XMLManager::name(c) == "PRES";
        QCOMPARE(pres, 2);
        QCOMPARE(d.getValueFromNode("IMP_2/AMB_3/DISP_4", "TIPO"), QString("2"));
        QCOMPARE(d.getValueFromNode("IMP_2/AMB_3/DISP_4", "M"), QString("15")); // -1 leaves it
        QCOMPARE(values(d.getAllPL(2, 3, 0, 0), 2), QString("5|-"));

        GenericItemList channels;
        for (const char *t : {"uno", "due"}) {
            auto i = std::make_shared<GenericItem>();
            i->setDesc(t);
            channels << i;
        }
        // Two described items, then a null and an empty item; each writer stores only the first
        // two.
        channels << nullptr << std::make_shared<GenericItem>();
        d.setAUX(channels); // stops at the empty slot
        QCOMPARE(values(d.getAllAux(), 0), QString("uno|due|-|-|-|-|-|-|-"));
        d.setLoads(channels);
        QCOMPARE(values(d.getAllLoads(), 0), QString("uno|due|-|-|-|-|-|-"));
        d.setZones(channels);
        // Zones are written as S_AI/CH_n, and M_INTERF is set to 4.
        QCOMPARE(d.getValueFromNode("S_AI/CH_2", "DESC"), QString("due"));
        QCOMPARE(d.getValueFromNode("S_AI", "M_INTERF"), QString("4"));

        DBXConfigManager noSection;
        noSection.loadXML("<r/>");
        // Without S_AUTOMAZ both writers throw AppError instead of creating the section.
        QVERIFY_THROWS_EXCEPTION(AppError, noSection.createNewPlant(5));
        QVERIFY_THROWS_EXCEPTION(AppError, noSection.addDevice(5, 1, 1, 1, 0, 0, 0, 0));
    }

    void firstFreeAddress()
    {
        QString rooms;
        // Rooms 1 to 9 get devices 0 to 9 whose address a*10+pl lies between 11 and 98, so every
        // address in that range is used and 99 is free.
        for (int a = 1; a <= 9; ++a) {
            rooms += QString("<AMB_%1>").arg(a);
            for (int pl = 0; pl <= 9; ++pl)
                if (a * 10 + pl >= 11 && a * 10 + pl <= 98)
                    rooms += dev(pl, 1, a, pl);
            rooms += QString("</AMB_%1>").arg(a);
        }
        DBXConfigManager d;
        d.loadXML("<r><S_AUTOMAZ><IMP_1><PRES>1</PRES><LIV_DBX>3</LIV_DBX>" + rooms + "</IMP_1></S_AUTOMAZ></r>");
        QCOMPARE(d.getFirstFreeAddress(), 99);
        // Moving room 9's DISP_8 from PL 8 to PL 9 takes 99 and frees 98, which the search now
        // returns.
        d.xml().setText(d.getNode("AMB_9/DISP_8/PL"), "9");
        QCOMPARE(d.getFirstFreeAddress(), 98);
    }
};

QTEST_MAIN(TestDbxConfig)
#include "tst_dbxconfig.moc"
