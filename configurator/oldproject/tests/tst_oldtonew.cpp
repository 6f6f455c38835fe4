// Conversion of hand-written old project documents into "conf.xml", checked with xmllint; the
// refusals and failures; hostile documents.
#include "OldProjectTestEnv.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/project/OldProjectConverter.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/xml/XMLManager.h"

#include <QDir>
#include <QFile>
#include <QTest>

using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

using Snapshot = QMap<QString, QByteArray>;

// The start and done lines must match exactly; kFailed is only a prefix, and the reason or
// description follows it.
const QString kStart = QStringLiteral("[old2new] inizio conversione...");
const QString kDone = QStringLiteral("[old2new] fine conversione ok");
const QString kFailed = QStringLiteral("[old2new] errore durante la conversione del file xml: ");
const QString kText102 = QStringLiteral("errore generico durante la conversione del file di progetto");
const QString kText101 = QStringLiteral("impossibile salvare il file di configurazione convertito");

// The fixed text is followed by the required software name; with an empty name the text ends right
// after "Software richiesto: ", as the rows without a model expect.
QString refusal(const QString &software)
{
    return QStringLiteral(
               "il file di progetto non è compatibile con il software in uso.\nSoftware richiesto: ") +
           software;
}

// Identity and the twelve carried values of a saved document, as xmllint reads them.
const char *const kValuesXPath =
    "concat(/configuratore/creator_sw/name,'|',/configuratore/creator_sw/ver_sw,'|',"
    "//generale/modello,'|',//generale/nome,'|',//ethernet/addressip,'|',//ethernet/netmask,'|',"
    "//ethernet/router,'|',//ethernet/dnspri,'|',//ethernet/dnssec,'|',//impianto/livello4,'|',"
    "count(//impianto/*[starts-with(name(),'disp')]),'|',//impianto/disp1,'|',//impianto/disp3,'|',"
    "//clock/fuso,'|',//clock/master,'|',//setup/generale/lingua,'|',//sicurezza/pwd_open)";

// Keys are top-level names, with "/" appended for folders, and values are file contents, empty for
// folders. Hidden entries are included and the listing does not recurse, so comparing two
// snapshots catches any added, removed or changed entry directly in the folder.
Snapshot snapshot(const QString &folder)
{
    Snapshot s;
    for (const QFileInfo &f :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        s.insert(f.fileName() + (f.isDir() ? QStringLiteral("/") : QString()),
                 f.isDir() ? QByteArray() : readFile(f.absoluteFilePath()));
    return s;
}

// The conversion's own lines of the log.
QStringList logLines(const QByteArray &log)
{
    QStringList out;
    // The log is split on CRLF and empty pieces are skipped; the message is the third
    // tab-separated field. For example "a\tb\t[old2new] x" gives "[old2new] x". Lines with fewer
    // than three fields give an empty text and are dropped.
    for (const QString &line : QString::fromUtf8(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (const QString text = line.section(QLatin1Char('\t'), 2);
            text.startsWith(QLatin1String("[old2new]")))
            out << text;
    return out;
}

QByteArray withValue(QByteArray doc, const QByteArray &from, const QByteArray &to)
{
    // The assertion guards against a fixture that lacks the search text; without it replace would
    // change nothing and the row would silently test the unmodified document. Every occurrence is
    // replaced, not only the first.
    Q_ASSERT(doc.contains(from));
    return doc.replace(from, to);
}

// converted false with number 0 means old2new returned false without throwing; a nonzero number
// means it threw an AppError.
struct Outcome
{
    bool converted = false;
    int number = 0;
    QString description;
    QString source;
};

Outcome convert(const QString &path, const QString &folder = QStringLiteral("~tmp"))
{
    Outcome o;
    try {
        // Only AppError is caught here; any other exception leaves the test function and fails it.
        o.converted = GeneralMod::old2new(path, folder);
    } catch (const AppError &e) {
        o.number = e.number();
        o.description = e.description();
        o.source = e.source();
    }
    return o;
}

} // namespace

class TestOldToNew : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(TestSupport::hasTool(QStringLiteral("xmllint"))); }

    // Every fixture converts: conf.xml is well-formed and holds the identity and the twelve values.
    void converts_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("values");
        const QByteArray full = OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml"));
        const QByteArray minimal = OldProjectTestEnv::fixture(QStringLiteral("harvek_minimal.xml"));
        // The expected fields follow the order of kValuesXPath; the eleventh is the count of disp
        // children, and missing elements give empty fields. Fields like the display entries and
        // the plant string are checked exactly as the conversion writes them.
        QTest::newRow("full: address of ethernet, display renumbered")
            << full
            << "ZeKV510|2.0.63|KV510|Villa Perù & "
               "Co|192.168.7.40|255.255.254.0|192.168.7.1|192.168.7.2|8.8.4.4|"
               "12*34*56|3|21#3*15*3,1|31#3*15*0|105|600|2|54321";
        // In the minimal fixture the plant is absent, so the count is 0 and disp1 and disp3 are
        // empty, while the empty fuso becomes "000". With the next row, "1" becoming "001", this
        // shows that fuso is zero-padded to three digits.
        QTest::newRow("minimal: no plant, empty fuso")
            << minimal
            << "ZeKV510|2.0.63|KV510|Garage|192.168.1.35|255.255.255.0||||"
               "|0|||000|0|0|";
        QTest::newRow("fuso 1") << withValue(minimal, "<fuso></fuso>", "<fuso>1</fuso>")
                                << "ZeKV510|2.0.63|KV510|Garage|192.168.1.35|255.255.255.0||||"
                                   "|0|||001|0|0|";
        // A three-digit fuso such as "012" is kept unchanged, and the master value "86400" is
        // carried through as is.
        QTest::newRow("fuso 012, master 86400")
            << withValue(withValue(full, "<fuso>105</fuso>", "<fuso>012</fuso>"), "<master>600</master>",
                         "<master>86400</master>")
            << "ZeKV510|2.0.63|KV510|Villa Perù & "
               "Co|192.168.7.40|255.255.254.0|192.168.7.1|192.168.7.2|8.8.4.4|"
               "12*34*56|3|21#3*15*3,1|31#3*15*0|012|86400|2|54321";
        QTest::newRow("empty plant")
            << withValue(minimal, "<sicurezza>",
                         "<impianto>\r\n<livello4></livello4>\r\n</impianto>\r\n<sicurezza>")
            << "ZeKV510|2.0.63|KV510|Garage|192.168.1.35|255.255.255.0||||"
               "|0|||000|0|0|";
        // The plant string is copied as written, trailing star included; it is not parsed and
        // rebuilt.
        QTest::newRow("one interface, trailing star")
            << withValue(full, "12*34*56", "07*")
            << "ZeKV510|2.0.63|KV510|Villa Perù & "
               "Co|192.168.7.40|255.255.254.0|192.168.7.1|192.168.7.2|8.8.4.4|"
               "07*|3|21#3*15*3,1|31#3*15*0|105|600|2|54321";
    }
    void converts()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, values);
        OldProjectTestEnv env;
        const QString oldPath = env.stageOld(old);
        QVERIFY(!oldPath.isEmpty());
        const Outcome o = convert(oldPath);
        QVERIFY2(o.converted, qPrintable(o.description));
        const QString conf = Paths::join(env.staging(), QStringLiteral("conf.xml"));
        // xmllint --noout prints nothing and exits 0 only for a well-formed file.
        QCOMPARE(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), conf}).exitCode, 0);
        QCOMPARE(xpath(conf, kValuesXPath), values);
        // The staging folder ends with conf.xml alone, which shows the old document was removed on
        // success.
        QCOMPARE(snapshot(env.staging()).keys(), QStringList{QStringLiteral("conf.xml")});
        QCOMPARE(logLines(env.log()), (QStringList{kStart, kDone}));

        // Every element the conversion does not write keeps the template's value.
        const QStringList written = {"name",    "ver_sw", "modello", "nome",    "addressip",
                                     "netmask", "router", "dnspri",  "dnssec",  "livello4",
                                     "fuso",    "master", "lingua",  "pwd_open"};
        // In the template and in the saved document, the text of every written element is blanked,
        // nxe sections are dropped, and disp children of impianto are removed. Whatever difference
        // remains in the serialized output means the conversion changed something outside the
        // written list.
        XMLManager templ;
        templ.loadXML(getXMLText(101));
        XMLManager saved;
        QVERIFY(saved.loadXMLFile(conf));
        for (XMLManager *x : {&templ, &saved}) {
            for (const QString &name : written)
                for (const XmlNode &n : x->getNodeList(name))
                    x->setText(n, QString());
            // The save drops the portal section while the portal is off.
            for (const XmlNode &n : x->getNodeList(QStringLiteral("nxe")))
                x->discard(n);
            for (const XmlNode &n : x->getNodeList(QStringLiteral("impianto")))
                for (const XmlNode &c : XMLManager::childElements(n))
                    if (XMLManager::name(c).startsWith(QLatin1String("disp")))
                        x->discard(c);
        }
        QCOMPARE(QString::fromLatin1(saved.serialized()), QString::fromLatin1(templ.serialized()));
    }

    // The OPEN password and the web users' passwords of the old document never reach the log.
    void passwordsStayOutOfTheLog()
    {
        // The first conversion succeeds and logs its normal path. The old document is then written
        // back with the password placed in lingua, so the failure path would print the offending
        // value. The whole log is searched, not only the [old2new] lines.
        OldProjectTestEnv env;
        const QString oldPath = env.stageOld(OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml")));
        QVERIFY(!oldPath.isEmpty());
        QVERIFY(convert(oldPath).converted);
        QVERIFY(writeFile(oldPath, withValue(OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml")),
                                             "<lingua>2</lingua>", "<lingua>54321x</lingua>")));
        QCOMPARE(convert(oldPath).number, 999);
        const QByteArray log = env.log();
        QVERIFY(log.contains("errore durante"));
        for (const char *secret : {"54321", "userpw-9"})
            QVERIFY2(!log.contains(secret), secret);
    }

    // A missing document: false after the start line, nothing else.
    void missingDocument()
    {
        OldProjectTestEnv env;
        const Snapshot before = snapshot(env.staging());
        // No document was staged at this path, so old2new returns false without throwing, the
        // folder stays untouched and the log has only the start line.
        const Outcome o = convert(Paths::join(env.staging(), QStringLiteral("Harvek.xml")));
        QVERIFY(!o.converted);
        QCOMPARE(o.number, 0);
        QCOMPARE(snapshot(env.staging()), before);
        QCOMPARE(logLines(env.log()), QStringList{kStart});
    }

    // Refusals and failures: 999 from the conversion with its text, both log lines, and the
    // staging folder as the row says.
    void refusalsAndErrors_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("stagingUnchanged");
        const QByteArray full = OldProjectTestEnv::fixture(QStringLiteral("harvek_full.xml"));
        // Replacing this text with "" removes the model element entirely, as in the "no model"
        // row.
        const QByteArray model = "<modello>KV510</modello>";
        QTest::newRow("W620") << withValue(full, model, "<modello>W620</modello>")
                              << refusal("Quenmar/Harvek") << true;
        QTest::newRow("NXServer2") << withValue(full, model, "<modello>NXServer2</modello>")
                                   << refusal("NXServer2") << true;
        // The model match is case-sensitive: "kv510" is refused and the message asks for "ZeKV510
        // 1.x".
        QTest::newRow("kv510, case counts")
            << withValue(full, model, "<modello>kv510</modello>") << refusal("ZeKV510 1.x") << true;
        QTest::newRow("empty model") << withValue(full, model, "<modello></modello>") << refusal("") << true;
        QTest::newRow("no model") << withValue(full, model, "") << refusal("") << true;
        // From here on, the rows have a known model but missing or non-numeric values, so they
        // fail with the generic text rather than a refusal.
        QTest::newRow("empty master")
            << withValue(full, "<master>600</master>", "<master></master>") << kText102 << true;
        QTest::newRow("letters in lingua")
            << withValue(full, "<lingua>2</lingua>", "<lingua>it</lingua>") << kText102 << true;
        QTest::newRow("no lingua") << withValue(full, "<lingua>2</lingua>", "") << kText102 << true;
        // The search text is the fixture's raw bytes, entity included, not the decoded name that
        // the XPath reports.
        QTest::newRow("no nome") << withValue(full, "<nome>Villa Per\xf9 &amp; Co</nome>", "") << kText102
                                 << true;
        QTest::newRow("no clock master") << withValue(full, "<master>600</master>", "") << kText102 << true;
    }
    void refusalsAndErrors()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, description);
        QFETCH(bool, stagingUnchanged);
        OldProjectTestEnv env;
        const QString oldPath = env.stageOld(old);
        QVERIFY(!oldPath.isEmpty());
        const Snapshot before = snapshot(env.staging());
        const Outcome o = convert(oldPath);
        QVERIFY(!o.converted);
        QCOMPARE(o.number, 999);
        QCOMPARE(o.source, QStringLiteral("GeneralMod::old2new"));
        QCOMPARE(o.description, description);
        // Every row currently sets this to true; the column lets a row allow changes in the
        // staging folder.
        if (stagingUnchanged)
            QCOMPARE(snapshot(env.staging()), before);
        const QStringList lines = logLines(env.log());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], kStart);
        QVERIFY2(lines[1].startsWith(kFailed), qPrintable(lines[1]));
        // The conversion itself shows no box; the refusal reaches the user only through the
        // AppError, which the open command turns into a message.
        QVERIFY(MsgBox::shown().empty());
    }

    // A folder in the place of conf.xml: the save fails (text 101) after the old document went.
    void saveFails()
    {
        OldProjectTestEnv env;
        const QString oldPath =
            env.stageOld(OldProjectTestEnv::fixture(QStringLiteral("harvek_minimal.xml")));
        QVERIFY(!oldPath.isEmpty());
        // A folder with the target's name makes the save fail. Afterwards only that folder
        // remains, so the old document is already gone and the log ends with kFailed followed by
        // the save text.
        QVERIFY(QDir(env.staging()).mkdir(QStringLiteral("conf.xml")));
        const Outcome o = convert(oldPath);
        QCOMPARE(o.number, 999);
        QCOMPARE(o.description, kText101);
        QCOMPARE(snapshot(env.staging()).keys(), QStringList{QStringLiteral("conf.xml/")});
        QCOMPARE(logLines(env.log()), (QStringList{kStart, kFailed + kText101}));
    }

    // An old document that cannot be deleted ends the conversion before anything is saved.
    void oldDocumentReadOnly()
    {
        OldProjectTestEnv env;
        const QString oldPath =
            env.stageOld(OldProjectTestEnv::fixture(QStringLiteral("harvek_minimal.xml")));
        QVERIFY(!oldPath.isEmpty());
        // After the failure, staging holds only Harvek.xml, so no conf.xml was written.
        QVERIFY(QFile::setPermissions(oldPath, QFileDevice::ReadOwner));
        const Outcome o = convert(oldPath);
        QCOMPARE(o.number, 999);
        QCOMPARE(o.description, kText102);
        QCOMPARE(snapshot(env.staging()).keys(), QStringList{QStringLiteral("Harvek.xml")});
    }

    // Documents nobody should send: each ends in a clean 999 or in a normal conversion, in
    // bounded time and without a crash.
    void hostileInputs_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<QString>("reason"); // in the log line of a refused document
        const QByteArray minimal = OldProjectTestEnv::fixture(QStringLiteral("harvek_minimal.xml"));
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";
        // The reason is a fragment expected in the failure log line after kFailed; an empty reason
        // skips the description and log checks for that row.
        QTest::newRow("malformed") << head + "<configuratore><setup><generale>" << false << "offset";
        QTest::newRow("empty file") << QByteArray() << false << "offset";
        QTest::newRow("external entity")
            << head + "<!DOCTYPE configuratore [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\r\n"
                      "<configuratore><setup><generale><modello>KV510</modello><nome>&x;</nome>"
                      "</generale></setup></configuratore>"
            << false << "document type";
        // Entity a is 10 characters, and each of b through k is ten references to the entity
        // before it. So b expands to 100 characters and k to 10^11, and the document must be
        // refused rather than expanded.
        QByteArray laughs = head + "<!DOCTYPE configuratore [<!ENTITY a \"aaaaaaaaaa\">";
        for (char c = 'b'; c <= 'k'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \"" +
                      QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
        laughs += "]><configuratore><setup><generale><nome>&k;</nome></generale></setup></configuratore>";
        QTest::newRow("entity expansion") << laughs << false << "document type";
        // The name alone is as long as the load limit, so the whole document is over it.
        QTest::newRow("over the size limit")
            << withValue(minimal, "<nome>Garage</nome>",
                         "<nome>" + QByteArray(int(XMLManager::kDefaultMaxLoadBytes), 'x') + "</nome>")
            << false << "larger than";
        // The declared encoding becomes UTF-8, and bytes 0xFF 0xFE can never form valid UTF-8.
        QTest::newRow("bad bytes for UTF-8") << withValue(withValue(minimal, "ISO-8859-1", "UTF-8"),
                                                          "<nome>Garage</nome>", "<nome>\xff\xfe</nome>")
                                             << false << "not valid";
        // The explicit length of 20 keeps the NUL byte: 6 for "<nome>", 2 for "Ga", 1 NUL, 4 for
        // "rage" and 7 for "</nome>". The const char* constructor alone would stop at the NUL.
        QTest::newRow("NUL byte") << withValue(minimal, "<nome>Garage</nome>",
                                               QByteArray("<nome>Ga\0rage</nome>", 20))
                                  << false << "offset";
        // Closed deep nesting only has to end in 999 without conf.xml; the unclosed version must
        // also report an offset error.
        QTest::newRow("100,000-deep nesting")
            << withValue(minimal, "<sicurezza>",
                         QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000) +
                             "<sicurezza>")
            << false << "";
        QTest::newRow("100,000-deep unclosed nesting")
            << withValue(minimal, "<sicurezza>", QByteArray("<x>").repeated(100000) + "<sicurezza>") << false
            << "offset";
        // 349525 × 3 + 2 = 1,048,577 bytes of "12*12*…12". This plant string is expected to
        // convert normally.
        const QByteArray interfaces = QByteArray("12*").repeated(349525) + "12"; // about 1 MB
        QTest::newRow("1 MB livello4")
            << withValue(minimal, "<sicurezza>",
                         "<impianto><livello4>" + interfaces + "</livello4></impianto><sicurezza>")
            << true << "";
        QTest::newRow("other root") << head + "<hestor/>" << false << "";
    }
    void hostileInputs()
    {
        QFETCH(QByteArray, old);
        QFETCH(bool, converts);
        QFETCH(QString, reason);
        OldProjectTestEnv env;
        const QString oldPath = env.stageOld(old);
        QVERIFY(!oldPath.isEmpty());
        const Outcome o = convert(oldPath);
        QCOMPARE(o.converted, converts);
        const QString conf = Paths::join(env.staging(), QStringLiteral("conf.xml"));
        // For a document that converts, only well-formedness is checked here.
        if (converts) {
            QCOMPARE(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), conf}).exitCode, 0);
            return;
        }
        QCOMPARE(o.number, 999);
        // No failure may leave a conf.xml behind.
        QVERIFY(!QFile::exists(conf));
        if (reason.isEmpty())
            return;
        QCOMPARE(o.description, kText102);
        const QStringList lines = logLines(env.log());
        // value(1) gives an empty string when the log has fewer than two matching lines, so the
        // check fails instead of indexing out of range.
        QVERIFY2(lines.value(1).startsWith(kFailed) && lines.value(1).contains(reason),
                 qPrintable(lines.value(1)));
    }

    // The installed converter is the one the project opening calls.
    void installedIntoTheProjectOpening()
    {
        OldProjectTestEnv env;
        const QString oldPath =
            env.stageOld(OldProjectTestEnv::fixture(QStringLiteral("harvek_minimal.xml")));
        QVERIFY(!oldPath.isEmpty());
        // With no converter installed, ::old2new throws and leaves the old document in place.
        // After installOldProjectConverter the same call produces conf.xml. The converter is
        // cleared again at the end so no installed converter outlives this test.
        setOldProjectConverter({});
        QVERIFY_THROWS_EXCEPTION(AppError, ::old2new(oldPath, QStringLiteral("~tmp")));
        QVERIFY(QFile::exists(oldPath));
        installOldProjectConverter();
        ::old2new(oldPath, QStringLiteral("~tmp"));
        QVERIFY(QFile::exists(Paths::join(env.staging(), QStringLiteral("conf.xml"))));
        setOldProjectConverter({});
    }
};

QTEST_GUILESS_MAIN(TestOldToNew)
#include "tst_oldtonew.moc"
