/*
 * Tests the plant section of a project document: the interface list kept as '*'-joined two-digit
 * addresses in impianto/livello4, and the numbered disp actuator elements. Each case builds a
 * small document from text with plant(), drives the list getters, setters, add, remove and scan
 * calls, and checks both the resulting XML and the shared address-usage table. The add and scan
 * calls read that table to choose free addresses or report clashes, so cases fill it with
 * setAddressUsage or markRiser first. The remove calls are expected to release the entries they
 * held.
 */
#include "ProjectTestDocs.h"

#include "configurator/core/AddressUsageTable.h"
#include "platform/base/AppError.h"

#include <QTest>

using namespace ProjectTestDocs;

namespace {

// Builds a document whose impianto holds livello4 with the given interface text and one dispN
// element per actuator, numbered from 1 in list order, CRLF between elements; plant("05", {"a",
// "b"}) gives livello4 05, disp1 a and disp2 b.
std::unique_ptr<HarvekXMLManager> plant(const QString &interfaces, const QStringList &actuators = {})
{
    QString xml = "<configuratore>\r\n<impianto>\r\n<livello4>" + interfaces + "</livello4>\r\n";
    for (int i = 0; i < actuators.size(); ++i)
        xml += QString("<disp%1>%2</disp%1>\r\n").arg(i + 1).arg(actuators[i]);
    return fromText(xml + "</impianto>\r\n</configuratore>");
}

// Lists the disp* children of impianto in document order as name=text joined by '|', so a
// renumbering after a removal shows as well as a changed value.
QString actuatorsText(const HarvekXMLManager &doc)
{
    QStringList out;
    for (const XmlNode &c : XMLManager::childElements(doc.getNode("impianto")))
        if (XMLManager::name(c).startsWith("disp"))
            out << XMLManager::name(c) + "=" + XMLManager::text(c);
    return out.join('|');
}

// Marks each address from `from` to `to` in use on the riser (level 3, no interface) except
// multiples of ten; 1 to 99 marks 90 addresses, after which the tests expect no riser address to
// be handed out.
void markRiser(int from, int to)
{
    for (int a = from; a <= to; ++a)
        if (a % 10)
            setAddressUsage(qint16(a), 3, QString(), kAddressInUse, kUsageDevice);
}

} // namespace

class TestPlantLists : public QObject
{
    Q_OBJECT

private slots:
    // The address-usage table outlives any document, so it is emptied before every test function
    // and every data row.
    void init() { clearAddressTable(); }

    void interfaceLists()
    {
        auto doc = plant("03*05");
        QCOMPARE(doc->getCountPCBaseInterface(), qint16(2));
        QCOMPARE(doc->getInterfaces(), QStringList({"03", "05"}));
        // Positions are zero-based here: position 1 of "03*05" is "05"; past the end or negative
        // gives an empty list, not an error.
        QCOMPARE(doc->getPCBaseInterface(1), QStringList{"05"});
        QVERIFY(doc->getPCBaseInterface(2).isEmpty());
        QVERIFY(doc->getPCBaseInterface(-1).isEmpty());
        doc->setPCbaseInterfaceAdd(0, "07");
        QCOMPARE(doc->getInterfaces(), QStringList({"07", "05"}));
        doc->setPCbaseInterfaceAdd(5, "09"); // outside: nothing
        QCOMPARE(doc->getInterfaces(), QStringList({"07", "05"}));
        doc->setInterfaces({"03", "05", ""}); // list shape: the spare slot is not written
        QCOMPARE(doc->getValueFromNode("impianto", "livello4"), QString("03*05"));
        // A list holding only an empty string clears livello4, after which every lookup is empty.
        doc->setInterfaces({""});
        QCOMPARE(doc->getCountPCBaseInterface(), qint16(0));
        QVERIFY(doc->getInterfaces().isEmpty());
        QVERIFY(doc->getPCBaseInterface(0).isEmpty());
        HarvekXMLManager empty;
        QCOMPARE(empty.getCountPCBaseInterface(), qint16(0));
        QVERIFY(!empty.addPCBaseInterface());
    }

    void addInterface()
    {
        // Riser addresses 1 and 2 are taken, so the interface added gets 3, written as "03".
        auto doc = plant("");
        setAddressUsage(1, 3, QString(), kAddressInUse, kUsageDevice);
        setAddressUsage(2, 3, QString(), kAddressInUse, kUsageDevice);
        QVERIFY(doc->addPCBaseInterface());
        QCOMPARE(doc->getValueFromNode("impianto", "livello4"), QString("03"));
        QCOMPARE(getAddressUsage(3, 4, "3"), kAddressInUse); // its own bus too
        // Address 4 is taken by hand, so the next interface gets 5 and is appended after the first
        // with '*'.
        setAddressUsage(4, 3, QString(), kAddressInUse, kUsageDevice);
        QVERIFY(doc->addPCBaseInterface());
        QCOMPARE(doc->getValueFromNode("impianto", "livello4"), QString("03*05"));
        // With the whole riser taken the add fails and livello4 keeps its text.
        markRiser(1, 99);
        QVERIFY(!doc->addPCBaseInterface());
        QCOMPARE(doc->getValueFromNode("impianto", "livello4"), QString("03*05"));
    }

    void removeInterface_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("freed"); // 0: none
        // Removing position 1 of three drops 12; position 2 of a two-entry list is past the end,
        // so nothing changes and nothing is freed.
        QTest::newRow("middle") << "05*12*23" << 1 << "05*23" << 12;
        QTest::newRow("only one") << "05" << 0 << "" << 5;
        QTest::newRow("outside") << "05*12" << 2 << "05*12" << 0;
    }
    void removeInterface()
    {
        QFETCH(QString, before);
        QFETCH(int, position);
        QFETCH(QString, after);
        QFETCH(int, freed);
        for (const QString &a : before.split('*'))
            setAddressUsage(qint16(a.toInt()), 3, QString(), kAddressInUse, kUsageInterface);
        auto doc = plant(before);
        doc->removePCBaseInterface(qint16(position));
        QCOMPARE(doc->getValueFromNode("impianto", "livello4"), after);
        for (const QString &a : before.split('*')) {
            const qint16 addr = qint16(a.toInt());
            // In the outside row freed is 0, which matches no interface address, so every entry
            // must stay in use.
            const qint16 expected = addr == freed ? 0 : kAddressInUse;
            QCOMPARE(getAddressUsage(addr, 3, QString()), expected);
            QCOMPARE(getAddressUsage(addr, 4, a), expected);
        }
        // Removing from a plant without livello4 throws instead of doing nothing.
        auto noLevel4 = fromText("<configuratore><impianto/></configuratore>");
        QVERIFY_THROWS_EXCEPTION(AppError, noLevel4->removePCBaseInterface(0));
    }

    void actuatorFields_data()
    {
        QTest::addColumn<QString>("actuator");
        QTest::addColumn<QStringList>("fields"); // empty: no slots
        // A valid actuator gives six fields: the address (the "#4#05" suffix kept for level 4),
        // four group fields and the value after the comma; in this row the groups 15, 2 and 3 read
        // back as 1, 2, 3 and an empty fourth.
        QTest::newRow("riser pushbutton") << "15#3*15*2*3,1" << QStringList({"15", "1", "2", "3", "", "1"});
        QTest::newRow("interface") << "21#4#05*0,0" << QStringList({"21#4#05", "0", "", "", "", "0"});
        QTest::newRow("three groups") << "31#3*0*1*2*3,0" << QStringList({"31", "0", "1", "2", "3", "0"});
        // Text without '#' or too short to parse gives an empty list instead of six fields.
        QTest::newRow("no level") << "15*0,0" << QStringList();
        QTest::newRow("too short") << "1" << QStringList();
    }
    void actuatorFields()
    {
        QFETCH(QString, actuator);
        QFETCH(QStringList, fields);
        auto doc = plant("05", {"11#3*0,0", actuator});
        // Actuator positions are 1-based: 2 is the second disp element and 3 does not exist.
        QCOMPARE(doc->getPCBaseActuator(2), fields);
        QVERIFY(doc->getPCBaseActuator(3).isEmpty());
        QCOMPARE(HarvekXMLManager().getPCBaseActuator(1), QStringList(6));
    }

    void actuatorList()
    {
        auto doc = plant("05", {"11#3*0,0", "", "12#4#05*15,1"});
        QCOMPARE(doc->getCountPCBaseActuator(), qint16(3));
        const GenericItemList list = doc->getActuators();
        // One item per disp element plus a null item that ends the list, hence 4 for 3 elements;
        // descriptions are the 1-based positions and the empty disp2 still counts.
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[1]->getDesc(), QString("2"));
        QCOMPARE(list[1]->getValue().toString(), QString());
        QCOMPARE(list[2]->getValue().toString(), QString("12#4#05*15,1"));
        QVERIFY(!list[3]);
        // Unlike the interface setter this position is 1-based: 2 rewrites disp2.
        doc->setPCBaseActuatorAdd(2, "13#3*0,0");
        doc->setPCBaseActuatorAdd(9, "x"); // missing: nothing
        QCOMPARE(actuatorsText(*doc), QString("disp1=11#3*0,0|disp2=13#3*0,0|disp3=12#4#05*15,1"));
    }

    void addActuator()
    {
        // The three actuators at 21 to 23 are not in the address table, and the new one is
        // expected on riser address 11 as disp4.
        auto doc = plant("05", {"21#3*0,0", "22#3*0,0", "23#3*0,0"});
        QVERIFY(doc->addPCBaseActuator());
        QCOMPARE(XMLManager::text(doc->getNode("impianto/disp4")), QString("11#3*0,0"));
        // With the riser full the next actuator goes to level 4 behind interface 05, again at 11;
        // its usage entry is keyed by the interface as "5", without the leading zero.
        markRiser(1, 99);
        QVERIFY(doc->addPCBaseActuator());
        QCOMPARE(XMLManager::text(doc->getNode("impianto/disp5")), QString("11#4#05*0,0"));
        QCOMPARE(getAddressUsage(11, 4, "5"), kAddressInUse);
        // The table is not cleared between these steps, so the riser is still full; with no
        // interface either, the add fails and writes nothing.
        auto none = plant("", {});
        QVERIFY(!none->addPCBaseActuator()); // riser full, no interface
        QCOMPARE(none->getCountPCBaseActuator(), qint16(0));
        QVERIFY(!fromText("<configuratore/>")->addPCBaseActuator());
    }

    void removeActuator()
    {
        setAddressUsage(22, 3, QString(), kAddressInUse, kUsageDevice);
        auto doc = plant("05", {"21#3*0,0", "22#3*15,0", "23#4#05*0,1"});
        // Removing disp2 shifts disp3 down to disp2 and releases the riser entry for 22.
        doc->removePCBaseActuator(2, "22");
        QCOMPARE(actuatorsText(*doc), QString("disp1=21#3*0,0|disp2=23#4#05*0,1"));
        QCOMPARE(getAddressUsage(22, 3, QString()), qint16(0));
        setAddressUsage(23, 4, "5", kAddressInUse, kUsageDevice);
        // A level-4 address such as "23#4#05" releases the entry for 23 under interface "5".
        doc->removePCBaseActuator(2, "23#4#05");
        QCOMPARE(actuatorsText(*doc), QString("disp1=21#3*0,0"));
        QCOMPARE(getAddressUsage(23, 4, "5"), qint16(0));
        doc->removePCBaseActuator(1, "not an address"); // stops quietly
        QCOMPARE(actuatorsText(*doc), QString("disp1=21#3*0,0"));
    }

    void replaceActuators()
    {
        auto doc = plant("05*07", {"21#3*0,0", "22#3*0,0"});
        // An unrelated child of impianto shows that setActuators rewrites the whole element except
        // livello4.
        doc->xml().appendChild(doc->getNode("impianto"), doc->createElement("other"));
        GenericItemList list;
        for (const char *v : {"31#3*0,0", "32#4#05*15*1,0"}) {
            auto item = std::make_shared<GenericItem>();
            item->setDesc("ignored");
            item->setValue(QString(v));
            list.append(item);
        }
        list.append(nullptr);
        doc->setActuators(list);
        QCOMPARE(markupOf(*doc, "impianto"),
                 QString("<impianto>\r\n<livello4>05*07</livello4>\r\n<disp1>31#3*0,0</disp1>\r\n"
                         "<disp2>32#4#05*15*1,0</disp2>\r\n</impianto>"));
        // A list holding only the terminator leaves livello4 alone in impianto, and no second
        // impianto appears.
        doc->setActuators({nullptr});
        QCOMPARE(markupOf(*doc, "impianto"), QString("<impianto>\r\n<livello4>05*07</livello4>\r\n</impianto>"));
        QCOMPARE(doc->getNodeList("impianto").size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(AppError, fromText("<configuratore/>")->setActuators(list));
    }

    void scanAddress_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("interfaceIn");
        QTest::addColumn<QString>("interfaceOut");
        QTest::addColumn<QString>("result");
        // Each expected message ends with the 1-based position of the clashing interface or
        // actuator.
        const QString ifc = "Indirizzo non valido, in conflitto con l'indirizzo dell'interfaccia: ";
        const QString act = "Indirizzo non valido, in conflitto con l'indirizzo dell'attuatore: ";
        // 12 is the second interface of "05*12", so the message ends in 2; address 5 in the last
        // row clashes with "05", the first.
        QTest::newRow("interface conflict") << 12 << 3 << "" << "" << ifc + "2";
        QTest::newRow("riser actuator") << 15 << 3 << "-1" << "-1" << act + "12";
        QTest::newRow("riser free") << 16 << 3 << "" << "" << "";
        // At level 4 the interface argument is written back padded to two digits: "7" becomes "07"
        // and is free, "5" becomes "05" and clashes with disp13.
        QTest::newRow("level 4 other interface") << 15 << 4 << "7" << "07" << "";
        QTest::newRow("level 4 same interface") << 15 << 4 << "5" << "05" << act + "13";
        // Interface 12 sits on the riser, but at level 4 riser addresses are not compared.
        QTest::newRow("level 4 ignores riser") << 12 << 4 << "12" << "12" << "";
        QTest::newRow("one digit") << 5 << 3 << "" << "" << ifc + "1";
    }
    void scanAddress()
    {
        QFETCH(int, address);
        QFETCH(int, level);
        QFETCH(QString, interfaceIn);
        QFETCH(QString, interfaceOut);
        QFETCH(QString, result);
        QStringList actuators;
        // Eleven fillers at 61 to 71 put the two address-15 actuators at positions 12 and 13, so
        // the reported positions have two digits.
        for (int i = 1; i <= 11; ++i)
            actuators << QString("%1#3*0,0").arg(60 + i);
        actuators << "15#3*0,0" << "15#4#05*15*2,1";
        auto doc = plant("05*12", actuators);
        QString iface = interfaceIn;
        QCOMPARE(doc->scanAddress(qint16(address), qint16(level), iface), result);
        QCOMPARE(iface, interfaceOut);
    }

    void scanAddressFailures()
    {
        QString iface;
        // No impianto gives no message, while impianto without livello4, or an unparsable
        // actuator, throws.
        QCOMPARE(fromText("<configuratore/>")->scanAddress(11, 3, iface), QString());
        QVERIFY_THROWS_EXCEPTION(AppError, fromText("<configuratore><impianto/></configuratore>")->scanAddress(11, 3, iface));
        QVERIFY_THROWS_EXCEPTION(AppError, plant("", {"bad"})->scanAddress(11, 3, iface));
    }
};

QTEST_MAIN(TestPlantLists)
#include "tst_plantlists.moc"
