#include "platform/testsupport/TestSupport.h"
#include "xmldefs/XmlDefsResource.h"

#include <QTest>
#include <QXmlStreamReader>

class TestXmlDefs : public QObject
{
    Q_OBJECT

private slots:
    void templateIsTheShippedFile()
    {
        const QByteArray file = TestSupport::readFile(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml");
        QVERIFY(!file.isEmpty());
        const QString xml = XmlDefsResource().GetXML(101);
        QCOMPARE(xml, QString::fromLatin1(file));
        // Plain ASCII: the same text whichever single-byte code page reads it.
        for (char c : file)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    }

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
        XmlDefsResource r;
        QCOMPARE(r.GetXML(id), QString("NOXML"));
        QCOMPARE(r.GetString(id), QString("NOSTRING"));
        QVERIFY(!r.GetPicture(id).isValid());
    }

    void version()
    {
        XmlDefsResource r;
        QCOMPARE(r.Version(), QString("1.0.0"));
        QCOMPARE(r.MajVersion(), 1);
        QCOMPARE(r.MinVersion(), 0);
        QCOMPARE(r.RevVersion(), 0);
    }
};

QTEST_GUILESS_MAIN(TestXmlDefs)
#include "tst_xmldefs.moc"
