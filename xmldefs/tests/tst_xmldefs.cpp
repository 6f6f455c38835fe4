/*
 * Loads the XML-definitions resource through ComponentFactory from its shared library and checks
 * it from outside. The project template must equal the shipped ProjectTemplate.xml read as
 * Latin-1, be plain ASCII and be well-formed XML. Unknown ids must give the markers, and the
 * version must read 1.0.0. initTestCase must succeed first, since every test uses m_res.
 */
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/interfaces/IResource.h"
#include "platform/testsupport/TestSupport.h"

#include <QTest>
#include <QXmlStreamReader>

class TestXmlDefs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSupport::TempHome> m_home;
    // Released in cleanupTestCase once all tests have run.
    std::shared_ptr<IResource> m_res;

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        // The library must be registered before create can find the resource by its name.
        QVERIFY(ComponentFactory::registerServer(Paths::join(Paths::programFolder(), "ZeKV510_0100XML.so"), 10000));
        m_res = ComponentFactory::create<IResource>(QStringLiteral("ZeKV510_0100XML.resource"));
        QVERIFY(m_res);
    }

    void cleanupTestCase() { m_res.reset(); }

    void templateIsTheShippedFile()
    {
        const QByteArray file =
            TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml"));
        QVERIFY(!file.isEmpty());
        const QString xml = m_res->GetXML(101);
        // Comparing against fromLatin1 of the file checks GetXML's one-character-per-byte
        // conversion for every byte.
        QCOMPARE(xml, QString::fromLatin1(file));
        // Plain ASCII: the same text whichever single-byte code page reads it.
        for (char c : file)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        // Reading through to the end with QXmlStreamReader proves the template is well-formed, and
        // the reader's error string is reported if it is not.
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    }

    // Ids just below and above 101, zero and the negated id must all give the markers.
    void markers_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("100") << 100;
        QTest::newRow("102") << 102;
        QTest::newRow("negative") << -101;
    }
    void markers()
    {
        QFETCH(int, id);
        QCOMPARE(m_res->GetXML(id), QString("NOXML"));
        QCOMPARE(m_res->GetString(id), QString("NOSTRING"));
        QVERIFY(m_res->GetPicture(id).isNull());
    }

    void version()
    {
        QCOMPARE(m_res->Version(), QString("1.0.0"));
        QCOMPARE(m_res->MajVersion(), 1);
        QCOMPARE(m_res->MinVersion(), 0);
        QCOMPARE(m_res->RevVersion(), 0);
    }
};

QTEST_GUILESS_MAIN(TestXmlDefs)
#include "tst_xmldefs.moc"
