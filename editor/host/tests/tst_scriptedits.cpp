// Scenario file edits of the project window's commands (element writes and reads, the file
// choice of a scenario import) and the localisation of list views, tab strips and property
// lists.
#include "Fixture.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/Labels.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/StartUp.h"
#include "platform/db/DbConnection.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Gives an empty array when the file cannot be opened, so a file that was never written compares
// equal to empty content, which the "missing" row of refusedFiles relies on.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates so a shorter content never keeps the tail of a longer one; a failed open is recorded
// as a test failure and returns from this helper before anything is written.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The text of the first node an XPath expression selects, by xmllint.
QString xpath(const QString &file, const QString &expr)
{
    // Waits at most 30 seconds and returns whatever xmllint printed, trimmed, so a missing tool or
    // a failed query gives an empty string and the comparison fails instead of hanging.
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expr, file});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// CR LF line ends, a lower-case descrizione element and an ABILITA command with one PULSANTE
// field: the write tests compare whole bytes against this text with one substring replaced, so an
// edit that touched any other byte or line end fails them.
const QByteArray kScenario =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n"
    "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n<app_Revision>45</app_Revision>\r\n"
    "<descrizione>Luci sala</descrizione>\r\n<ABILITA>\r\n<PULSANTE>2</PULSANTE>\r\n</ABILITA>\r\n"
    "<project>\r\n<rs a=\"1\">x</rs>\r\n</project>\r\n</root>\r\n";

} // namespace

// Each test gets a fresh temporary home holding S.rsx with kScenario, built in init and dropped in
// cleanup.
class TstScriptEdits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
    QString m_file;

private slots:
    // Message boxes are put in test mode and their record cleared, so a refusal shows no blocking
    // dialog and nothing shown by an earlier test is left over.
    void init()
    {
        m_home = std::make_unique<TestSupport::TempHome>();
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
        m_file = m_home->file(QStringLiteral("S.rsx"));
        writeAll(m_file, kScenario);
    }
    // The dialog handler is cleared first because importFileChoice's lambda captures that test's
    // locals by reference; a connection that InitEditor opened is closed before the temporary home
    // is removed.
    void cleanup()
    {
        EditorFileDialog::setHandler({});
        if (g().cnn) {
            g().cnn->close();
            g().cnn.reset();
        }
        m_home.reset();
    }

    // With `keep` set, an element that already exists is left as it is; `from` and `to` turn
    // kScenario into the expected bytes, and an empty `from` means the file must stay unchanged
    // byte for byte.
    void writeElement_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // The element name matches without letter case and the file keeps its own spelling, so
        // DESCRIZIONE rewrites the lower-case descrizione in place.
        QTest::newRow("description, other case")
            << "//root"
            << "DESCRIZIONE"
            << "Luci cucina" << false << true << QByteArray("<descrizione>Luci sala</descrizione>")
            << QByteArray("<descrizione>Luci cucina</descrizione>");
        // With keep set and the element present, the write still reports success but changes
        // nothing.
        QTest::newRow("existing kept") << "//root"
                                       << "DESCRIZIONE"
                                       << "x" << true << true << QByteArray() << QByteArray();
        QTest::newRow("command field") << "//root/ABILITA"
                                       << "PULSANTE"
                                       << "5" << false << true << QByteArray("<PULSANTE>2</PULSANTE>")
                                       << QByteArray("<PULSANTE>5</PULSANTE>");
        // An absent element is appended as the parent's last child, on a line of its own ended by
        // CR LF, just before the parent's closing tag; here the empty value gives an empty
        // element.
        QTest::newRow("new element last, own line")
            << "//root"
            << "DISABILITA"
            << "" << true << true << QByteArray("</project>\r\n</root>")
            << QByteArray("</project>\r\n<DISABILITA></DISABILITA>\r\n</root>");
        // A new child of a nested element goes after that element's last existing child, again on
        // its own CR LF line.
        QTest::newRow("new child of a command")
            << "//root/ABILITA"
            << "LIVELLO"
            << "4" << false << true << QByteArray("<PULSANTE>2</PULSANTE>\r\n</ABILITA>")
            << QByteArray("<PULSANTE>2</PULSANTE>\r\n<LIVELLO>4</LIVELLO>\r\n</ABILITA>");
        // Markup characters become entities, a character outside the file's declared ISO-8859-1
        // becomes a numeric character reference, and a character inside it is written as its
        // single byte.
        QTest::newRow("markup escaped, non-Latin as reference")
            << "//root"
            << "descrizione" << QString::fromUtf8("a<b & \xE2\x82\xAC \xC3\xA8") << false << true
            << QByteArray("<descrizione>Luci sala</descrizione>")
            << QByteArray("<descrizione>a&lt;b &amp; &#8364; \xE8</descrizione>");
        // A parent path that selects nothing is refused and the file is not touched.
        QTest::newRow("no such parent") << "//root/DISABILITA"
                                        << "PULSANTE"
                                        << "1" << false << false << QByteArray() << QByteArray();
        // A parent path that does not start at the top with "//" is refused.
        QTest::newRow("path not from the top") << "root"
                                               << "X"
                                               << "1" << false << false << QByteArray() << QByteArray();
    }
    // Mode 2 writes (readElement passes 1 to read); after the write the file must still pass both
    // ValidateFileRSX and an xmllint parse, so no edit can leave a file that either reader
    // rejects.
    void writeElement()
    {
        QFETCH(QString, parent);
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(bool, keep);
        QFETCH(bool, result);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QCOMPARE(ScenarioFile::SetScriptXmlValue(2, m_file, parent, element, value, keep), result);
        QByteArray expected = kScenario;
        if (!from.isEmpty())
            expected.replace(from, to);
        QCOMPARE(readAll(m_file), expected);
        // Still a scenario file both checks accept.
        QString err, descri;
        std::shared_ptr<Scenario> s;
        QVERIFY2(ScenarioFile::ValidateFileRSX(m_file, err, s), qPrintable(err));
        QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), m_file}), 0);
    }

    // A description goes into the file with references for what Windows-1252 lacks and comes
    // back whole: a byte order mark (U+FEFF) too, which a UTF-32 decoder would drop.
    void descriptionComesBackWhole_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("byte order mark first") << QStringLiteral("\ufeffLuci sala");
        QTest::newRow("byte order mark inside") << QStringLiteral("Luci\ufeffsala");
        QTest::newRow("outside the basic plane") << QStringLiteral("Casa \U0001F600");
    }
    void descriptionComesBackWhole()
    {
        QFETCH(QString, description);
        // The value goes through a copy because SetScriptXmlValue takes it by reference and fills
        // it in on a read; the fetched description stays as it was for the comparisons.
        QString value = description;
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root"),
                                                QStringLiteral("descrizione"), value, false));
        std::shared_ptr<Scenario> s;
        QString err;
        QVERIFY2(ScenarioFile::ValidateFileRSX(m_file, err, s), qPrintable(err));
        QCOMPARE(s->Descrizione, description);
        // The line reader of the import's check reads the same (lower-cased, as it gives it).
        QString descri;
        QVERIFY2(ScenarioFile::ValidateFile(m_file, err, descri), qPrintable(err));
        // ValidateFile reports the description lower-cased, so its result is compared with the
        // lower-cased original.
        QCOMPARE(descri, description.toLower());
        QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), m_file}), 0);
    }

    // Two writes, in the order commitRow makes them: the command element is created empty with
    // keep set, then its field is written under it.
    void enableButtonAddsTheCommand()
    {
        // A file without a DISABILITA element: the element is added, then its field.
        QString empty;
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root"),
                                                QStringLiteral("DISABILITA"), empty, true));
        QString five = QStringLiteral("5");
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root/DISABILITA"),
                                                QStringLiteral("PULSANTE"), five, false));
        QCOMPARE(xpath(m_file, QStringLiteral("string(/root/DISABILITA/PULSANTE)")), QStringLiteral("5"));
        // The new command sits on lines of its own with its field inside, just before the closing
        // root tag.
        QVERIFY(readAll(m_file).contains(
            "\r\n<DISABILITA>\r\n<PULSANTE>5</PULSANTE>\r\n</DISABILITA>\r\n</root>"));
        // A second write of the same field changes it in place.
        QString seven = QStringLiteral("7");
        // The field name is given in lower case here; a count of 1 afterwards shows that the
        // existing PULSANTE was rewritten and no second one was added.
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root/DISABILITA"),
                                                QStringLiteral("pulsante"), seven, false));
        QCOMPARE(xpath(m_file, QStringLiteral("count(/root/DISABILITA/PULSANTE)")), QStringLiteral("1"));
        QCOMPARE(xpath(m_file, QStringLiteral("string(/root/DISABILITA/PULSANTE)")), QStringLiteral("7"));
        std::shared_ptr<Scenario> s;
        QString err;
        QVERIFY(ScenarioFile::ValidateFileRSX(m_file, err, s));
        // ValidateFileRSX reads the field back as the number 7 into the scenario's DISABILITA
        // command.
        QCOMPARE(s->Disabilita->Pulsante, 7);
    }

    // Self-closing elements, with and without a space before the slash, are opened into start and
    // end tags when a value is written into or beneath them.
    void emptyElementsGetContent()
    {
        writeAll(m_file, QByteArray(kScenario).replace("<ABILITA>\r\n<PULSANTE>2</PULSANTE>\r\n</ABILITA>",
                                                       "<ABILITA/>\r\n<descr2 />"));
        QString v = QStringLiteral("3");
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root/ABILITA"),
                                                QStringLiteral("LIVELLO"), v, false));
        QString w = QStringLiteral("z");
        QVERIFY(ScenarioFile::SetScriptXmlValue(2, m_file, QStringLiteral("//root"), QStringLiteral("DESCR2"),
                                                w, false));
        QVERIFY(readAll(m_file).contains(
            "<ABILITA>\r\n<LIVELLO>3</LIVELLO>\r\n</ABILITA>\r\n<descr2>z</descr2>"));
        QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), m_file}), 0);
    }

    // Mode 1 reads the element's text into the value argument; the parent path and the element
    // name both match without letter case, and an absent element gives false.
    void readElement()
    {
        QString v;
        QVERIFY(ScenarioFile::SetScriptXmlValue(1, m_file, QStringLiteral("//root"),
                                                QStringLiteral("DESCRIZIONE"), v, false));
        QCOMPARE(v, QStringLiteral("Luci sala"));
        QVERIFY(ScenarioFile::SetScriptXmlValue(1, m_file, QStringLiteral("//root/abilita"),
                                                QStringLiteral("PULSANTE"), v, false));
        QCOMPARE(v, QStringLiteral("2"));
        QVERIFY(!ScenarioFile::SetScriptXmlValue(1, m_file, QStringLiteral("//root"), QStringLiteral("NONE"),
                                                 v, false));
        QCOMPARE(readAll(m_file), kScenario); // a read never saves
    }

    // Each row is a file the write must refuse without changing it: absent (no file written), not
    // well formed, carrying a document type declaration with an entity, or nested 100000 levels
    // deep.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not XML") << QByteArray("<root><a></root>");
        QTest::newRow("DTD") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"b\">]><root/>");
        // Every '<' is replaced by "<a>", giving 100000 open elements that are never closed.
        QTest::newRow("deep nesting") << QByteArray(100000, '<').replace('<', "<a>");
    }
    // For the absent file readAll gives an empty array, so the final comparison also shows that
    // the refused write created no file.
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        const QString file = m_home->file(QStringLiteral("bad.rsx"));
        if (!content.isEmpty())
            writeAll(file, content);
        QString v = QStringLiteral("1");
        QVERIFY(!ScenarioFile::SetScriptXmlValue(2, file, QStringLiteral("//root"), QStringLiteral("X"), v,
                                                 false));
        QCOMPARE(readAll(file), content);
    }

    // ImportFile returns 1 when cancelled, -1 for an accepted scenario file and 0 for a refused
    // one; `fileOut` is the path it must hand back.
    void importFileChoice_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<qint32>("result");
        QTest::addColumn<QString>("fileOut");
        QTest::newRow("cancelled") << "" << 1 << "";
        QTest::newRow("valid") << "S.rsx" << -1 << "S.rsx";
        // A name typed without an extension gets ".rsx" appended.
        QTest::newRow("typed without extension") << "S" << -1 << "S.rsx";
        // An existing upper-case extension is kept and nothing is appended.
        QTest::newRow("upper-case extension kept") << "T.RSX" << -1 << "T.RSX";
        // A file whose key is not the scenario key is refused, yet its path is still handed back.
        QTest::newRow("not a scenario") << "bad.rsx" << 0 << "bad.rsx";
    }
    void importFileChoice()
    {
        QFETCH(QString, chosen);
        QFETCH(qint32, result);
        QFETCH(QString, fileOut);
        writeAll(m_home->file(QStringLiteral("T.RSX")), kScenario);
        writeAll(m_home->file(QStringLiteral("bad.rsx")), "<root><key>Other</key></root>");
        EditorFileDialog::Request seen;
        // The handler stands in for the dialog: it records the request and answers with the chosen
        // file in the temporary home, or with an empty string for a cancel.
        EditorFileDialog::setHandler([&](QWidget *, const EditorFileDialog::Request &r) {
            seen = r;
            return chosen.isEmpty() ? QString() : m_home->file(chosen);
        });
        QString err, out;
        QCOMPARE(ScenarioFile::ImportFile(nullptr, err, out), result);
        QCOMPARE(out, fileOut.isEmpty() ? QString() : m_home->file(fileOut));
        // Error text appears exactly when the import refuses; a cancel and an accepted file both
        // leave it empty.
        QCOMPARE(err.isEmpty(), result != 0);
        // The request must be an open dialog, not a save one, with exactly these flags and this
        // filter.
        QVERIFY(!seen.save);
        QCOMPARE(seen.flags, 2054);
        QCOMPARE(seen.filter, QStringLiteral("File RlScript (*.rsx) |*.rsx|"));
    }

    // The import reads a scenario file's lines as the scenario window reads them (a line ends at
    // LF, CR LF or CR alone), and both of its checks refuse, naming the scenario, a file that
    // window would refuse for its blocks, its size or its version, would open as an empty
    // scenario, or would open with fewer blocks than the file holds. A refusal of the line scan
    // of ValidateFile itself gives its reason alone (`ownScan`).
    void editLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("oversize");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QString>("reason"); // empty: taken
        QTest::addColumn<bool>("ownScan");
        // The start and end tags of a recordset block as the fixture writes them.
        const QByteArray open = "<recordsetTMP_OPE_OK>";
        const QByteArray close = "</recordsetTMP_OPE_OK>";
        const QString tooMany = QStringLiteral("blocks");
        // The fixture's three version lines, deleted and reinserted after the first block in the
        // "version lines after a block" row.
        const QByteArray version = "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n"
                                   "<app_Revision>45</app_Revision>\r\n";
        // 64 blocks is the most that is accepted; 65 is refused for the block count.
        QTest::newRow("64 blocks") << Fixture::scenarioWithBlocks(QStringLiteral("d"), 64) << false << 64
                                   << QString() << false;
        QTest::newRow("65 blocks") << Fixture::scenarioWithBlocks(QStringLiteral("d"), 65) << false << 65
                                   << tooMany << false;
        // readLines stops counting at 65, one over the limit, so 66 blocks report 65.
        QTest::newRow("66 blocks") << Fixture::scenarioWithBlocks(QStringLiteral("d"), 66) << false << 65
                                   << tooMany << false;
        // Block tags are found after leading spaces and tabs and without letter case.
        QTest::newRow("indented, in other letter case")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 65)
                   .replace(open, "\t <RECORDSETtmp_ope_ok>")
                   .replace(close, "  </RECORDSETtmp_ope_ok>")
            << false << 65 << tooMany << false;
        // The extra block above the key line is not counted, so readLines reports 64 while the
        // refusal names 64 read of the 65 in the file.
        QTest::newRow("a block before the key")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 64)
                   .replace("<root>\r\n", "<root>\r\n" + open + "\r\n" + close + "\r\n")
            << false << 64 << "fewer 64 65" << false;
        // Each block gets an extra opening line inside it; the refusal names 64 read of the 128 in
        // the file.
        QTest::newRow("an opening line inside each block")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 64)
                   .replace("<rs:data>\r\n", "<rs:data>\r\n<recordsetTMP_TRIGGER>\r\n</recordsetTMP_TRIGGER>\r\n")
            << false << 64 << "fewer 64 128" << false;
        // With the first block's tag on the project line, only the second block is counted.
        QTest::newRow("a block opened beside other text on its line")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 2).replace("<project>\r\n" + open, "<project>" + open)
            << false << 1 << "fewer 1 2" << false;
        // Lines ended by CR alone, and in the next row by LF alone, count the same blocks as CR
        // LF.
        QTest::newRow("lines ending in CR alone")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 3).replace("\r\n", "\r") << false << 3 << QString()
            << false;
        QTest::newRow("lines ending in LF alone")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 3).replace("\r\n", "\n") << false << 3 << QString()
            << false;
        QTest::newRow("lines ending in CR alone, 65 blocks")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 65).replace("\r\n", "\r") << false << 65 << tooMany
            << false;
        // ValidateFile's own scan refuses version lines found after a block, so the reason comes
        // without the scenario heading, and readLines reports no blocks.
        QTest::newRow("version lines after a block")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 2).replace(version, "").replace(close + "\r\n",
                                                                                                close + "\r\n" + version)
            << false << 0 << "version" << true;
        // A key on the root's line is likewise refused by the own scan, with no blocks counted.
        QTest::newRow("key on the line of the root")
            << Fixture::scenarioWithBlocks(QStringLiteral("d"), 1).replace("<root>\r\n<key>", "<root><key>") << false
            << 0 << "no key" << true;
        // The file is written with one block and then extended past kMaxFileBytes.
        QTest::newRow("over the size limit") << Fixture::scenarioWithBlocks(QStringLiteral("d"), 1) << true << 1
                                             << QStringLiteral("size") << false;
    }
    void editLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, oversize);
        QFETCH(int, counted);
        QFETCH(QString, reason);
        QFETCH(bool, ownScan);
        // The refusals in a language of their own.
        EditorPaths::setLibraryFolder(Fixture::programFolderWithDatabases(
            m_home->file(QStringLiteral("prog")), {QStringLiteral("ITA")}));
        BarModel bar;
        QVERIFY(StartUp::InitEditor(bar, false));
        // The count is checked on the bytes themselves, before any file is written.
        QCOMPARE(ScenarioFile::readLines(bytes).blocks, counted);
        const QString path = m_home->file(QStringLiteral("Big.rsx"));
        writeAll(path, bytes);
        // One byte over kMaxFileBytes is enough for the size refusal.
        if (oversize)
            QVERIFY(QFile::resize(path, ScenarioFile::kMaxFileBytes + 1));
        QString why;
        // The expected Italian text for each reason; for "fewer" the two numbers come from the
        // reason itself, so "fewer 64 65" fills %1 with 64 and %2 with 65.
        if (reason == QLatin1String("size"))
            why = QStringLiteral("Il file è più grande di 64 MiB.");
        else if (reason == QLatin1String("blocks"))
            why = QStringLiteral("Il file contiene più di 64 blocchi recordset.");
        else if (reason.startsWith(QLatin1String("fewer")))
            why = QStringLiteral("All'apertura dello scenario verrebbero letti solo %1 dei %2 blocchi recordset del "
                                 "file: un blocco prima della riga della chiave, dentro un altro blocco o non su una "
                                 "riga propria non viene letto.")
                      .arg(reason.section(QLatin1Char(' '), 1, 1), reason.section(QLatin1Char(' '), 2, 2));
        else if (reason == QLatin1String("version"))
            why = QStringLiteral("Il file è stato scritto da una versione più recente (0.0.0) di questo editor (2.0.45)");
        else if (reason == QLatin1String("no key"))
            why = QStringLiteral("Il file non è un file scenario di questo editor, oppure non si può creare la sua "
                                 "cartella.");
        // Refusals start with a heading naming the scenario by the file's base name, Big, then CR
        // and the reason.
        const QString expected = why.isEmpty() ? QString() : QStringLiteral("Lo scenario \"Big\" non è stato importato.\r") + why;
        QString err, descri;
        // ValidateFile accepts exactly the rows that have no reason.
        QCOMPARE(ScenarioFile::ValidateFile(path, err, descri), reason.isEmpty());
        QCOMPARE(err, ownScan ? why : expected);
        // The dialog answers with this file, so ImportFile checks it and must give -1 or 0; its
        // text always carries the heading, even for the refusals that ValidateFile gives bare.
        EditorFileDialog::setHandler([path](QWidget *, const EditorFileDialog::Request &) { return path; });
        QString out;
        err.clear();
        QCOMPARE(ScenarioFile::ImportFile(nullptr, err, out), reason.isEmpty() ? -1 : 0);
        QCOMPARE(err, expected);
    }

    // LocalizeForm reads numeric tags on tree columns, tabs and property rows and replaces each
    // tagged text with the label of that number.
    void localizeListsTabsAndRows()
    {
        EditorPaths::setLibraryFolder(Fixture::programFolderWithDatabases(
            m_home->file(QStringLiteral("prog")), {QStringLiteral("ITA")}));
        BarModel bar;
        QVERIFY(StartUp::InitEditor(bar, false));
        QWidget form;
        auto *list = new QTreeWidget(&form);
        list->setColumnCount(2);
        // Column 0's tag 35 names its header; column 1's tag "x" is not a number, so its header
        // keeps its text.
        list->setProperty("columnTags", QStringList{QStringLiteral("35"), QStringLiteral("x")});
        list->headerItem()->setText(1, QStringLiteral("keep"));
        auto *tabs = new QTabBar(&form);
        tabs->addTab(QStringLiteral("a"));
        // The tab's data holds its text's label number and its tooltip holds the tooltip's label
        // number.
        tabs->setTabData(0, QStringLiteral("43"));
        tabs->setTabToolTip(0, QStringLiteral("27"));
        auto *grid = new PropertiesList(&form);
        auto row = grid->addItem(QStringLiteral("K"), QStringLiteral("design"), PropertyKind::Text);
        // Only the leading number of a row tag counts, so "28 and more" gives label 28 as the
        // caption; the row's toolTip number 35 gives its description.
        row->setProperty("tag", QStringLiteral("28 and more"));
        row->setProperty("toolTip", QStringLiteral("35"));
        auto plain = grid->addItem(QStringLiteral("L"), QStringLiteral("design"), PropertyKind::Text);
        Labels::LocalizeForm(&form);
        QCOMPARE(list->headerItem()->text(0), Labels::GetLabel(35));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("keep"));
        QCOMPARE(tabs->tabText(0), Labels::GetLabel(43));
        QCOMPARE(tabs->tabToolTip(0), Labels::GetLabel(27));
        QCOMPARE(row->caption(), Labels::GetLabel(28));
        QCOMPARE(row->description(), Labels::GetLabel(35));
        // Both tags are cleared once they have been used.
        QCOMPARE(row->property("tag").toString(), QString());
        QCOMPARE(row->property("toolTip").toString(), QString());
        // A row without tags keeps its caption.
        QCOMPARE(plain->caption(), QStringLiteral("design"));
        g().cnn->close();
        g().cnn.reset();
    }
};

QTEST_MAIN(TstScriptEdits)
#include "tst_scriptedits.moc"
