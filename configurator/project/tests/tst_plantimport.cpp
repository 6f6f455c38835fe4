/*
 * Tests importDbxConfigPlant and plantImportProblem, which copy a loaded plant description's
 * interfaces and devices into a project document. Each case starts from projectWithPlant and loads
 * a description, either from the shared fixture or from bytes built with kPlantHead, device and
 * kPlantTail, or with interfacePlant. It then imports and compares the project's interface and
 * actuator lists. Saved files go through saveAndCheck and, where xmllint exists, XPath queries. A
 * refused description must throw AppError 1999 and leave the serialized project unchanged byte for
 * byte.
 */
#include "ProjectTestDocs.h"

#include "configurator/core/AddressUsageTable.h"
#include "configurator/project/DBXConfigManager.h"
#include "configurator/project/PlantImport.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ProjectTestDocs;

namespace {

const QString kFixture = QStringLiteral(KV_TEST_DATA "/dbxconfig.xml");

QString xpath(const QString &file, const QString &expr)
{
    // Returns xmllint's XPath result trimmed; the caller skips when xmllint is missing.
    const auto r = TestSupport::runTool("xmllint", {"--xpath", expr, file});
    return QString::fromUtf8(r.out).trimmed();
}

// A project that already holds a plant, so that a refused import visibly keeps it.
std::unique_ptr<HarvekXMLManager> projectWithPlant()
{
    auto doc = fromTemplate();
    doc->setInterfaces({"07", ""});
    auto item = std::make_shared<GenericItem>();
    item->setValue(QString("71#4#07*0,0"));
    doc->setActuators({item, nullptr});
    return doc;
}

const char *const kPlantHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DBXCONFIG><S_AUTOMAZ>"
                               "<IMP_1><PRES>1</PRES><LIV_DBX>3</LIV_DBX><AMB_1>";
const char *const kPlantTail = "</AMB_1></IMP_1></S_AUTOMAZ></DBXCONFIG>";

QByteArray device(const char *a, const char *pl, const char *m, const char *g1 = "0")
{
    // a, pl, m and g1 are spliced in raw, so values that are not numbers, or out of range, reach
    // the reader unchanged.
    return QByteArray("<DISP_1><PRES>1</PRES><TIPO>1</TIPO><DESC>d</DESC><A>") + a + "</A><PL>" + pl +
           "</PL><M>" + m + "</M><G1>" + g1 + "</G1><G2>0</G2><G3>0</G3></DISP_1>";
}

QByteArray interfacePlant(const char *i3, const char *i4)
{
    // Plant 2, at level 4, holds one interface whose text is I3 followed by I4.
    return QByteArray("<?xml version=\"1.0\"?><DBXCONFIG><S_AUTOMAZ><IMP_1><PRES>1</PRES><LIV_DBX>3</LIV_DBX>"
                      "</IMP_1><IMP_2><PRES>1</PRES><LIV_DBX>4</LIV_DBX><EXP_MPRIV_1><I3>") +
           i3 + "</I3><I4>" + i4 + "</I4></EXP_MPRIV_1></IMP_2></S_AUTOMAZ></DBXCONFIG>";
}

} // namespace

class TestPlantImport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void importsHandWrittenDescription()
    {
        DBXConfigManager plant;
        QVERIFY(plant.loadXMLFile(kFixture));
        // The address-usage table is emptied first, so the zero checked below shows the import
        // registered nothing.
        clearAddressTable();
        auto project = projectWithPlant();
        importDbxConfigPlant(*project, plant);
        // Worked out by hand from the description: interfaces of the active plants from plant 2
        // on (plant 3 is off); devices plant by plant, room by room, those with a mode or a group.
        QCOMPARE(project->getInterfaces(), QStringList({"05", "21"}));
        QStringList actuators;
        for (const auto &item : project->getActuators())
            if (item)
                actuators << item->getValue().toString();
        // 12#3*15*1*3,0 is device 12 of a level-3 plant with mode 15 and groups 1 and 3. Device 13
        // has mode 0 and no group, so it is left out, while 14 keeps mode 0 because it has group
        // 2.
        const QStringList expected = {"12#3*15*1*3,0", "14#3*0*2,0", "25#3*1,0", "34#4#05*0*2,0",
                                      "56#4#21*15*9,0"};
        QCOMPARE(actuators, expected);
        // The table of addresses in use belongs to the open project's tree: untouched.
        QCOMPARE(getAddressUsage(12, 3, QString()), qint16(0));

        const QString file = m_dir.filePath("conf.xml");
        QVERIFY(!saveAndCheck(*project, file).isEmpty());
        if (!TestSupport::hasTool("xmllint"))
            QSKIP("xmllint missing");
        // The saved plant element holds livello4 with the interfaces joined by '*', then disp1 to
        // disp5, six children in all.
        QCOMPARE(xpath(file, "string(/configuratore/impianto/livello4)"), QString("05*21"));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(xpath(file, QString("string(/configuratore/impianto/disp%1)").arg(i + 1)), expected[i]);
        QCOMPARE(xpath(file, "count(/configuratore/impianto/*)"), QString("6"));

        // A second import gives the same lists: replaced, not extended.
        importDbxConfigPlant(*project, plant);
        // Still five actuators after a second import.
        QCOMPARE(project->getCountPCBaseActuator(), qint16(5));
        QCOMPARE(project->getInterfaces(), QStringList({"05", "21"}));
    }

    void onlyPlantOne()
    {
        DBXConfigManager plant;
        // A description with plant 1 only removes the project's interface 07 and replaces its
        // actuator.
        plant.loadXML(QString::fromLatin1(QByteArray(kPlantHead) + device("1", "2", "0", "2") + kPlantTail));
        auto project = projectWithPlant();
        importDbxConfigPlant(*project, plant);
        QVERIFY(project->getInterfaces().isEmpty());
        QCOMPARE(project->getActuators()[0]->getValue().toString(), QString("12#3*0*2,0"));
    }

    // Only what cannot be read safely is refused, before anything changes.
    void refusedDescriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = QByteArray(kPlantHead) + device("1", "2", "15") + kPlantTail;
        QTest::newRow("truncated") << good.left(good.size() / 2) << "not well-formed";
        // A DTD that declares an external entity is refused with the same reason as malformed
        // input.
        QTest::newRow("external entity")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE DBXCONFIG [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                   "<DBXCONFIG><S_AUTOMAZ><IMP_1><PRES>1</PRES><DESC>&e;</DESC></IMP_1></S_AUTOMAZ>"
                   "</DBXCONFIG>")
            << "not well-formed";
        // A 9 MiB description is refused for the same reason.
        QTest::newRow("file too big")
            << QByteArray(kPlantHead) + "<DESC>" + QByteArray(9 * 1024 * 1024, 'y') + "</DESC>" + kPlantTail
            << "not well-formed";
    }
    void refusedDescriptions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = m_dir.filePath("dbxconfig.xml");
        QVERIFY(TestSupport::writeFile(file, bytes));
        DBXConfigManager plant;
        // The load result is ignored; the refusal must come from importDbxConfigPlant itself.
        plant.loadXMLFile(file);
        auto project = projectWithPlant();
        const QByteArray before = project->xml().serialized();
        try {
            importDbxConfigPlant(*project, plant);
            QFAIL("the description was imported");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 1999);
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
            QVERIFY(e.description().startsWith("impossibile caricare il file di configurazione"));
        }
        // Identical serialized bytes show that nothing changed before the throw.
        QCOMPARE(project->xml().serialized(), before);
    }

    // The import validates nothing: whatever loaded goes in as the readers give it.
    void importsWhatItReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<QStringList>("actuators");
        const QStringList none;
        // A 100000-character attribute still loads, and its device reads as 12#3*15,0.
        QTest::newRow("huge attribute")
            << QByteArray(kPlantHead).replace("<IMP_1>", "<IMP_1 x=\"" + QByteArray(100000, 'x') + "\">") +
                   device("1", "2", "15") + kPlantTail
            << none << QStringList{"12#3*15,0"};
        // With no plant section both lists are emptied, which removes the project's interface 07
        // and its actuator.
        QTest::newRow("no plant section: lists emptied")
            << QByteArray("<DBXCONFIG><VALIDATE>1</VALIDATE></DBXCONFIG>") << none << none;
        QTest::newRow("plant without PRES")
            << QByteArray("<DBXCONFIG><S_AUTOMAZ><IMP_1><LIV_DBX>3</LIV_DBX></IMP_1></S_AUTOMAZ></DBXCONFIG>")
            << none << none;
        QTest::newRow("plant without level: devices skipped")
            << QByteArray(kPlantHead).replace("<LIV_DBX>3</LIV_DBX>", "") + device("1", "2", "15") +
                   kPlantTail
            << none << none;
        QTest::newRow("mode not a number")
            << QByteArray(kPlantHead) + device("1", "2", "x") + kPlantTail << none << none;
        // Room 1, device 0 gives 10, and room 0, device 5 gives 05. The room digit comes from A,
        // not from the AMB element, as the environment-0 row shows with 34.
        QTest::newRow("device address 10") << QByteArray(kPlantHead) + device("1", "0", "15") + kPlantTail
                                           << none << QStringList{"10#3*15,0"};
        QTest::newRow("device in room 0")
            << QByteArray(kPlantHead) + device("0", "5", "1") + kPlantTail << none << QStringList{"05#3*1,0"};
        QTest::newRow("device in environment 0")
            << QByteArray(kPlantHead).replace("<AMB_1>", "<AMB_0>") + device("3", "4", "2") +
                   QByteArray(kPlantTail).replace("</AMB_1>", "</AMB_0>")
            << none << QStringList{"34#3*2,0"};
        // Room 12 with device 3 gives the three-digit 123, since the digits are joined without a
        // check.
        QTest::newRow("device address too long")
            << QByteArray(kPlantHead) + device("12", "3", "1") + kPlantTail << none
            << QStringList{"123#3*1,0"};
        QTest::newRow("group out of range")
            << QByteArray(kPlantHead) + device("1", "2", "0", "12") + kPlantTail << none
            << QStringList{"12#3*0*12,0"};
        // I3 0 with an empty I4 gives "0"; I3 12 with I4 0 gives "120".
        QTest::newRow("incomplete interface contributes 0")
            << interfacePlant("0", "") << QStringList{"0"} << none;
        QTest::newRow("interface 120") << interfacePlant("12", "0") << QStringList{"120"} << none;
        QTest::newRow("interface 10") << interfacePlant("1", "0") << QStringList{"10"} << none;
    }
    void importsWhatItReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, interfaces);
        QFETCH(QStringList, actuators);
        const QString file = m_dir.filePath("dbxconfig.xml");
        QVERIFY(TestSupport::writeFile(file, bytes));
        DBXConfigManager plant;
        QVERIFY(plant.loadXMLFile(file));
        auto project = projectWithPlant();
        // plantImportProblem reports nothing for any of these inputs.
        QCOMPARE(plantImportProblem(*project, plant), QString());
        importDbxConfigPlant(*project, plant);
        QCOMPARE(project->getInterfaces(), interfaces);
        QStringList got;
        for (const auto &item : project->getActuators())
            if (item)
                got << item->getValue().toString();
        QCOMPARE(got, actuators);
        // Even these odd values must save in the required layout.
        QVERIFY(!saveAndCheck(*project, m_dir.filePath("conf.xml")).isEmpty());
    }

    void projectWithoutPlantElement()
    {
        DBXConfigManager plant;
        QVERIFY(plant.loadXMLFile(kFixture));
        // A project whose impianto element is empty makes the import throw, and plantImportProblem
        // names the plant element; the document stays unchanged.
        auto project = fromText("<configuratore><impianto/></configuratore>");
        const QByteArray before = project->xml().serialized();
        QVERIFY_THROWS_EXCEPTION(AppError, importDbxConfigPlant(*project, plant));
        QCOMPARE(project->xml().serialized(), before);
        QVERIFY(plantImportProblem(*project, plant).contains("plant element"));
    }
};

QTEST_MAIN(TestPlantImport)
#include "tst_plantimport.moc"
