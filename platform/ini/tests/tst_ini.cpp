#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::readFile;
using TestSupport::writeFile;

class TestIni : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char *name) { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void readRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<none>" when missing
        QTest::newRow("exact") << "GENERALE" << "DEBUG" << "TRUE";
        QTest::newRow("any case") << "generale" << "debug" << "TRUE";
        QTest::newRow("first match wins") << "GENERALE" << "DUP" << "one";
        QTest::newRow("trimmed") << "GENERALE" << "SPACED" << "a b";
        QTest::newRow("quotes removed") << "GENERALE" << "QUOTED" << " x ";
        QTest::newRow("single quotes removed") << "GENERALE" << "SQUOTED" << "y";
        QTest::newRow("first equals splits") << "GENERALE" << "EQ" << "a=b";
        QTest::newRow("empty value") << "GENERALE" << "EMPTY" << "";
        QTest::newRow("missing key") << "GENERALE" << "NOPE" << "<none>";
        QTest::newRow("missing section") << "OTHER" << "DEBUG" << "<none>";
        QTest::newRow("second section") << "misc" << "k" << "v";
        QTest::newRow("LF only file part") << "misc" << "lf" << "yes";
    }
    void readRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString p = path("read.ini");
        writeFile(p, "[Generale]\r\nDebug=TRUE\r\nDUP=one\r\ndup=two\r\n  SPACED =  a b  \r\n"
                     "QUOTED=\" x \"\r\nSQUOTED='y'\r\nEQ=a=b\r\nEMPTY=\r\n[MISC]\r\nK=v\nlf=yes\n");
        const auto v = IniFile::value(p, section, key);
        QCOMPARE(v.value_or(QStringLiteral("<none>")), expected);
    }

    void readCutsAt254ButWriteKeepsAll()
    {
        const QString p = path("long.ini");
        const QString longValue(300, QLatin1Char('x'));
        QVERIFY(IniFile::write(p, QStringLiteral("S"), QStringLiteral("K"), longValue));
        QCOMPARE(IniFile::profileString(p, QStringLiteral("S"), QStringLiteral("K")), longValue.left(254));
        QCOMPARE(IniFile::value(p, QStringLiteral("S"), QStringLiteral("K")).value(), longValue);
        QCOMPARE(IniFile::profileString(p, QStringLiteral("S"), QStringLiteral("none"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    void writeKeepsEveryOtherByte()
    {
        const QString p = path("keep.ini");
        const QByteArray before = "; comment \xe8\r\n[A]\r\nx = 1 \r\n\r\ny=2\r\n\r\n[B]\r\nz=3";
        writeFile(p, before);
        QVERIFY(IniFile::write(p, QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("9")));
        QCOMPARE(readFile(p), QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\n\r\n[B]\r\nz=3"));
        QVERIFY(IniFile::write(p, QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")));
        QCOMPARE(readFile(p), QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3"));
        QVERIFY(IniFile::write(p, QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("4")));
        QCOMPARE(readFile(p), QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\nw=4\r\n"));
        QVERIFY(IniFile::write(p, QStringLiteral("C"), QStringLiteral("k"), QString::fromUtf8("é")));
        QVERIFY(readFile(p).endsWith("w=4\r\n[C]\r\nk=\xe9\r\n"));
        QCOMPARE(IniFile::value(p, QStringLiteral("c"), QStringLiteral("K")).value(), QString::fromUtf8("é"));
    }

    void writeCreatesFileAndRefusesReadOnly()
    {
        const QString p = path("new.ini");
        QVERIFY(IniFile::write(p, QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QStringLiteral("L")));
        QCOMPARE(readFile(p), QByteArray("[GENERALE]\r\nRESCLASS=L\r\n"));
        QFile::setPermissions(p, QFileDevice::ReadOwner);
        QVERIFY(!IniFile::write(p, QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QStringLiteral("M")));
        QCOMPARE(readFile(p), QByteArray("[GENERALE]\r\nRESCLASS=L\r\n"));
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!IniFile::write(m_dir.filePath(QStringLiteral("no/such/dir.ini")), QStringLiteral("S"),
                                QStringLiteral("K"), QStringLiteral("V")));
    }

    void unreadableFileIsNotReplaced()
    {
        const QString p = path("unreadable.ini");
        writeFile(p, "[S]\r\nA=1\r\n");
        QFile::setPermissions(p, QFileDevice::WriteOwner);
        QFile probe(p);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("running with rights that ignore file permissions");
        QVERIFY(!IniFile::write(p, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V")));
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(p), QByteArray("[S]\r\nA=1\r\n"));
    }

    void listsAndRemove()
    {
        const QString p = path("list.ini");
        writeFile(p, "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n");
        QCOMPARE(IniFile::sectionNames(p), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
        QCOMPARE(IniFile::keyNames(p, QStringLiteral("one")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(IniFile::removeKey(p, QStringLiteral("ONE"), QStringLiteral("A")));
        QCOMPARE(readFile(p), QByteArray("[One]\r\nb=2\r\n[Two]\r\nc=3\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
