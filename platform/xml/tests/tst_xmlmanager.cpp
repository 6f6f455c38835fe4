/*
 * Qt Test suite for XMLManager, run on the kDoc sample and on files in a temporary folder. It
 * checks the path lookup rules, the edits, and a revision number that every change must renew. It
 * also checks that malformed, entity-bearing or too-deep input is refused and leaves the document
 * empty, and it checks the size limit. The save rule is checked too: no TAB, no blank line, CR LF
 * after every line, and an output encoding taken from the declaration. Round trips load and save
 * the same file three times and need byte-identical output after the first save, with xmllint,
 * when installed, as an independent parser.
 */
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/xml/XMLManager.h"

#include <QTemporaryDir>
#include <QTest>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {
// There are two ethernet elements at different depths and two fuso elements under clock, one of
// them nested in x. Together they tell a search at any depth apart from a path of direct children.
// The TAB indentation and CR LF endings give the save rule something to remove.
const char *const kDoc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                         "<configuratore>\r\n"
                         "\t<setup>\r\n"
                         "\t\t<a><b><ethernet><addressip>1.2.3.4</addressip></ethernet></b></a>\r\n"
                         "\t\t<ethernet><addressip>5.6.7.8</addressip></ethernet>\r\n"
                         "\t</setup>\r\n"
                         "\t<clock><x><fuso>03</fuso></x><fuso>04</fuso></clock>\r\n"
                         "\t<sicurezza><pwd_open>1</pwd_open></sicurezza>\r\n"
                         "</configuratore>\r\n";
}

// Each test builds its own XMLManager. m_dir holds every file written and lives as long as the
// test object.
class TestXmlManager : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Tests and rows reuse the same file names, and each write replaces the file before it.
    QString path(const char *name) { return m_dir.filePath(QString::fromLatin1(name)); }

    // Every check a saved file must pass: well-formed for an independent parser, no TAB, no
    // blank line, CR LF after every line.
    void checkSavedLayout(const QByteArray &bytes, const QString &file)
    {
        QVERIFY(!bytes.contains('\t'));
        QVERIFY(bytes.endsWith("\r\n"));
        // Two CR LF in a row would be an empty line, which the save rule must have removed.
        QVERIFY(!bytes.contains("\r\n\r\n"));
        // After every CR LF pair is removed, any CR or LF left is a lone break: "a\nb\r\n" leaves
        // "a\nb".
        const QByteArray noCrLf = QByteArray(bytes).replace("\r\n", "");
        QVERIFY2(!noCrLf.contains('\r') && !noCrLf.contains('\n'), "line break other than CR LF");
        // Without xmllint, only the byte checks above apply.
        if (TestSupport::hasTool("xmllint")) {
            const auto r = TestSupport::runTool("xmllint", {"--noout", file});
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
    }

private slots:
    void pathRule()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        QVERIFY(!x.isEmpty());
        // A single name finds the first element of that name at any depth.
        QCOMPARE(XMLManager::text(x.getNode("ethernet")), QString("1.2.3.4"));
        // With a slash, each step is a direct child, so setup/ethernet passes over a/b/ethernet
        // and finds 5.6.7.8.
        QCOMPARE(XMLManager::text(x.getNode("setup/ethernet")), QString("5.6.7.8"));
        // A path may begin with the root's own name.
        QCOMPARE(XMLManager::text(x.getNode("configuratore/setup/ethernet/addressip")), QString("5.6.7.8"));
        // A single name in getNodeList collects matches at any depth, here both addressip
        // elements.
        QCOMPARE(x.getNodeList("addressip").size(), size_t(2));
        // An empty or blank path, or one with an empty step, finds nothing.
        QVERIFY(!x.getNode(""));
        QVERIFY(!x.getNode("   "));
        QVERIFY(!x.getNode("setup//ethernet"));
        QVERIFY(x.getNodeList("").empty());
        QVERIFY(!x.getNode("nothing"));
        // Child names are descendants at any depth below the parent.
        QCOMPARE(x.getValueFromNode("clock", "fuso"), QString("03"));
        QCOMPARE(x.getValueFromNode("clock", "nothing"), QString());
        QCOMPARE(x.getValueFromNode("nothing", "fuso"), QString());
        QCOMPARE(XMLManager::name(x.getRootElement()), QString("configuratore"));
        // getNodeByIndex counts every child of the root, text included. Index 0 is the layout
        // before setup, and index 1 is setup.
        QCOMPARE(XMLManager::text(x.getNodeByIndex(0)), QString("\n\t")); // white space kept, CR LF read as LF
        QCOMPARE(XMLManager::name(x.getNodeByIndex(1)), QString("setup"));
        // An index out of range gives a null node.
        QVERIFY(!x.getNodeByIndex(999));
        // getNodeStr writes one element's markup without indentation.
        QCOMPARE(x.getNodeStr("pwd_open"), QString("<pwd_open>1</pwd_open>"));
    }

    void setValueReplacesContent()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        // The new value replaces all of a's content, its b subtree included.
        QVERIFY(x.setValueIntoNode("setup", "a", "plain"));
        QCOMPARE(x.getNodeStr("setup/a"), QString("<a>plain</a>"));
        QVERIFY(!x.getNode("setup/a/b")); // the children went with the old content
        // A missing child or parent fails without creating anything.
        QVERIFY(!x.setValueIntoNode("setup", "missing", "v"));
        QVERIFY(!x.setValueIntoNode("missing", "a", "v"));
        QVERIFY(!x.getNode("missing"));
    }

    void addAndRemove()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        // addNode also puts a CR LF text after the new element. That break becomes sicurezza's
        // last child, with the new element just before it.
        const XmlNode added = x.addNode("sicurezza", "bloccoopen");
        QVERIFY(added);
        const XmlNode sic = x.getNode("sicurezza");
        QCOMPARE(sic.last_child().type(), pugi::node_pcdata);
        QCOMPARE(XMLManager::text(sic.last_child()), QString("\r\n"));
        QCOMPARE(sic.last_child().previous_sibling(), added);
        QVERIFY(!x.addNode("missing", "x"));

        // removeNode hands back the detached node, or a null node when nothing matches.
        const XmlNode removed = x.removeNode("clock/fuso");
        QVERIFY(removed);
        QCOMPARE(XMLManager::text(removed), QString("04")); // still valid after removal
        QVERIFY(!x.getNode("clock/fuso"));
        QVERIFY(!x.removeNode("missing"));
        // A removed node can go back into the tree.
        x.appendChild(x.getNode("sicurezza"), removed);
        QCOMPARE(x.getValueFromNode("sicurezza", "fuso"), QString("04"));

        // removeNodeFromNode returns true when it removes something. Removing again, or under a
        // missing parent, throws AppError instead.
        QVERIFY(x.removeNodeFromNode("clock", "x"));
        QVERIFY(!x.getNode("clock/x"));
        QVERIFY_THROWS_EXCEPTION(AppError, x.removeNodeFromNode("clock", "x"));
        QVERIFY_THROWS_EXCEPTION(AppError, x.removeNodeFromNode("missing", "x"));

        // Removing the root element leaves the document empty.
        x.removeNode("configuratore");
        QVERIFY(x.isEmpty());
    }

    // Every change gives the document a number no document held before; reading keeps it.
    void revisionFollowsChanges_data()
    {
        // There is one row for each changing method, named after it.
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"loadXML", "loadXMLFile", "setValueIntoNode", "setText", "addNode", "removeNode",
              "removeNodeFromNode", "createElement", "createTextNode", "appendChild", "insertBefore",
              "replaceChild", "removeChild", "discard", "importNode"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void revisionFollowsChanges()
    {
        QFETCH(QString, change);
        const QString file = path("revision.xml");
        // The file is only read by the loadXMLFile row.
        writeFile(file, kDoc);
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        XMLManager other;
        other.loadXML(QString::fromLatin1(kDoc));
        // Two loads of identical text get different numbers, so a revision names a document state,
        // not its content.
        QVERIFY(other.revision() != x.revision()); // same content, another document
        const quint64 before = x.revision();
        // Reading changes nothing.
        x.getNode("setup/ethernet");
        x.getNodeList("fuso");
        x.getValueFromNode("clock", "fuso");
        x.getNodeStr("pwd_open");
        // Writing out the text with serialized counts as reading.
        x.serialized();
        QCOMPARE(x.revision(), before);
        // Both nodes are fetched before the change, so every row can use them.
        const XmlNode clock = x.getNode("clock");
        const XmlNode fuso = x.getNode("clock/fuso");
        // Reloading the very same text still counts as a change.
        if (change == QLatin1String("loadXML"))
            x.loadXML(QString::fromLatin1(kDoc));
        else if (change == QLatin1String("loadXMLFile"))
            QVERIFY(x.loadXMLFile(file));
        else if (change == QLatin1String("setValueIntoNode"))
            QVERIFY(x.setValueIntoNode("clock", "fuso", "05"));
        else if (change == QLatin1String("setText"))
            x.setText(fuso, "05");
        else if (change == QLatin1String("addNode"))
            QVERIFY(x.addNode("clock", "master"));
        else if (change == QLatin1String("removeNode"))
            QVERIFY(x.removeNode("clock/fuso"));
        else if (change == QLatin1String("removeNodeFromNode"))
            QVERIFY(x.removeNodeFromNode("clock", "fuso"));
        else if (change == QLatin1String("createElement"))
            QVERIFY(x.createElement("master"));
        else if (change == QLatin1String("createTextNode"))
            QVERIFY(x.createTextNode("text"));
        else if (change == QLatin1String("appendChild"))
            x.appendChild(clock, x.getNode("pwd_open"));
        else if (change == QLatin1String("insertBefore"))
            x.insertBefore(clock, x.getNode("pwd_open"), fuso);
        else if (change == QLatin1String("replaceChild"))
            x.replaceChild(clock, x.getNode("pwd_open"), fuso);
        else if (change == QLatin1String("removeChild"))
            x.removeChild(clock, fuso);
        else if (change == QLatin1String("discard"))
            x.discard(fuso);
        else if (change == QLatin1String("importNode"))
            QVERIFY(x.importNode(other.getNode("sicurezza")));
        // The new number must differ from the old one and from the untouched other document's.
        QVERIFY(x.revision() != before);
        QVERIFY(x.revision() != other.revision());
    }

    void detachedNodesAreNotFound()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        // Nodes built with createElement stay outside the tree until appended. The getters and
        // serialized never see this fuso with its 99.
        XmlNode e = x.createElement("fuso");
        x.setText(e, "99");
        x.appendChild(e, x.createTextNode("x"));
        QCOMPARE(x.getValueFromNode("clock", "fuso"), QString("03"));
        // Only kDoc's two fuso elements are counted.
        QCOMPARE(x.getNodeList("fuso").size(), size_t(2));
        QVERIFY(!x.serialized().contains("99"));
    }

    void malformedLeavesEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("badAsText"); // also refused by loadXML (not only as file bytes)
        // The badAsText column says whether loadXML, given the same bytes read as Latin-1 text,
        // must also refuse the row.
        QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><a><b>1</b>") << true;
        QTest::newRow("not xml") << QByteArray("hello") << true;
        QTest::newRow("empty") << QByteArray() << true;
        // Both DOCTYPE rows are refused, so no entity, internal or external, is expanded.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<a>&x;</a>")
            << true;
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;\">]>"
                          "<a>&l2;</a>")
            << true;
        // Alone, the byte 0xE8 is not valid UTF-8, so the strict file decode fails. Read as
        // Latin-1 text, it is a valid character, so loadXML is not checked.
        QTest::newRow("bad utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE8</a>") << false;
        // An unknown label makes decode give nothing.
        QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>") << true;
        // Characters XML excludes, raw or as references, in any place.
        QTest::newRow("form feed in text") << QByteArray("<r><v>a\fb\tc</v></r>") << true;
        QTest::newRow("form feed reference") << QByteArray("<r><v>a&#12;b</v></r>") << true;
        QTest::newRow("bell in attribute") << QByteArray("<r a=\"\a\"/>") << true;
        QTest::newRow("escape in comment") << QByteArray("<r><!--\x1b--></r>") << true;
        QTest::newRow("vertical tab reference") << QByteArray("<r a=\"&#x0B;\"/>") << true;
        QTest::newRow("U+FFFE") << QByteArray("<r>&#xFFFE;</r>") << true;
        // A declaration names the version, then perhaps the encoding and standalone, nothing else.
        QTest::newRow("encoding in another attribute")
            << QByteArray("<?xml version=\"1.0\" zencoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>") << true;
        // declaredLabel skips version's whole quoted value, so the encoding inside it is never
        // read as a label.
        QTest::newRow("encoding in the version's value")
            << QByteArray("<?xml version=\"encoding='ISO-8859-1'\"?><r>\xC3\xA9</r>") << true;
        QTest::newRow("no version") << QByteArray("<?xml encoding=\"UTF-8\"?><r/>") << true;
        QTest::newRow("standalone before encoding")
            << QByteArray("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><r/>") << true;
        // A declaration must be the very first bytes: after a comment or a blank, the file is
        // refused.
        QTest::newRow("declaration not first") << QByteArray("<!--c--><?xml version=\"1.0\"?><r/>") << true;
        QTest::newRow("blank before declaration") << QByteArray(" <?xml version=\"1.0\"?><r/>") << true;
        // The ASCII check refuses the byte above 127 in the file. As Latin-1 text, it is an
        // ordinary character, so loadXML is not checked.
        QTest::newRow("us-ascii with a byte above 127")
            << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>caff\xE8</r>") << false;
        // 50002 nested elements must be refused as well, not only the smallest excess in the next
        // row.
        QByteArray deep = "<?xml version=\"1.0\"?><configuratore><setup>";
        for (int i = 0; i < 50000; ++i)
            deep += "<a>";
        for (int i = 0; i < 50000; ++i)
            deep += "</a>";
        deep += "</setup></configuratore>";
        QTest::newRow("nested 50000 deep") << deep << true;
        QByteArray tooDeep;
        // i runs from 0 to kMaxDepth, so there are kMaxDepth + 1 nested a elements.
        for (int i = 0; i <= XMLManager::kMaxDepth; ++i)
            tooDeep += "<a>";
        for (int i = 0; i <= XMLManager::kMaxDepth; ++i)
            tooDeep += "</a>";
        QTest::newRow("one level too deep") << tooDeep << true;
    }
    void malformedLeavesEmpty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, badAsText);
        const QString file = path("bad.xml");
        QVERIFY(writeFile(file, bytes));
        XMLManager x;
        // A good document is loaded first, so the test shows that a failed load clears it.
        x.loadXML(QString::fromLatin1(kDoc));
        QVERIFY(!x.loadXMLFile(file));
        QVERIFY(x.isEmpty());
        QVERIFY(!x.getNode("a"));
        // The path is kept even when loading fails.
        QCOMPARE(x.currentPath(), file);
        if (!badAsText)
            return;
        x.loadXML(QString::fromLatin1(kDoc));
        // loadXML takes text, so the bytes are fed in as Latin-1 characters.
        x.loadXML(QString::fromLatin1(bytes));
        QVERIFY(x.isEmpty());
    }

    void sizeLimit()
    {
        const QString file = path("big.xml");
        // The file is over 4096 bytes: it is refused under a 1024-byte limit and loads once the
        // default limit is back.
        QVERIFY(writeFile(file, "<a x=\"" + QByteArray(4096, 'y') + "\"/>"));
        XMLManager x;
        x.setMaxLoadBytes(1024);
        QVERIFY(!x.loadXMLFile(file));
        x.setMaxLoadBytes(XMLManager::kDefaultMaxLoadBytes);
        QVERIFY(x.loadXMLFile(file));
    }

    void missingFile()
    {
        XMLManager x;
        QVERIFY(!x.loadXMLFile(path("none.xml")));
        QVERIFY(x.isEmpty());
    }

    void saveRule()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        // A TAB inside a value is data; a line of blanks and TABs is layout.
        x.setValueIntoNode("sicurezza", "pwd_open", "a\tb");
        // The added text holds only blanks, a TAB and CR LF. It is layout, and the save rule
        // deletes it entirely.
        x.appendChild(x.getNode("clock"), x.createTextNode("  \t \r\n"));
        const QString file = path("conf.xml");
        QVERIFY(x.saveToFile(file));
        const QByteArray bytes = readFile(file);
        checkSavedLayout(bytes, file);
        // The TAB inside pwd_open is kept as &#9;, and the whole sicurezza element sits on one
        // line.
        QVERIFY(bytes.contains("<sicurezza><pwd_open>a&#9;b</pwd_open></sicurezza>\r\n"));
        // The declaration is kept as it was, while kDoc's TAB indentation is gone.
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<configuratore>\r\n<setup>\r\n"));

        XMLManager back;
        QVERIFY(back.loadXMLFile(file));
        // The reference reads back as a real TAB.
        QCOMPARE(back.getValueFromNode("sicurezza", "pwd_open"), QString("a\tb"));
        // Saving what was loaded gives the same bytes.
        QVERIFY(back.save());
        QCOMPARE(readFile(file), bytes);
    }

    void encodingFollowsDeclaration_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QByteArray>("expected"); // the bytes of the name in the file
        // The latin-1 row shows the last character turned into a reference, so it has no Latin-1
        // byte. Windows-1252 has one, so it is written there as one raw byte.
        const QString name = QString::fromUtf8("Caff\xC3\xA8 \xE2\x82\xAC");
        QTest::newRow("latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                 << QByteArray("Caff\xE8 &#8364;");
        QTest::newRow("utf-8") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << name.toUtf8();
        // Without a declaration, the file is written in UTF-8.
        QTest::newRow("no declaration") << "" << name.toUtf8();
        QTest::newRow("windows-1252") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                                      << QByteArray("Caff\xE8 \x80");
    }
    void encodingFollowsDeclaration()
    {
        QFETCH(QString, declaration);
        QFETCH(QByteArray, expected);
        const QString name = QString::fromUtf8("Caff\xC3\xA8 \xE2\x82\xAC");
        XMLManager x;
        x.loadXML(declaration + "<r>\r\n<nome>x</nome>\r\n</r>");
        QVERIFY(!x.isEmpty());
        QVERIFY(x.setValueIntoNode("r", "nome", name));
        const QString file = path("enc.xml");
        QVERIFY(x.saveToFile(file));
        const QByteArray bytes = readFile(file);
        checkSavedLayout(bytes, file);
        QVERIFY2(bytes.contains("<nome>" + expected + "</nome>"), bytes.constData());
        XMLManager back;
        QVERIFY(back.loadXMLFile(file));
        // In every encoding, reading back gives the same text that was set.
        QCOMPARE(back.getValueFromNode("r", "nome"), name);
        if (TestSupport::hasTool("xmllint")) {
            const auto r = TestSupport::runTool("xmllint", {"--xpath", "string(/r/nome)", file});
            QCOMPARE(QString::fromUtf8(r.out).chopped(1), name); // xmllint answers in UTF-8, with LF
        }
    }

    void failedSaveKeepsOldFile()
    {
        const QString file = path("keep.xml");
        QVERIFY(writeFile(file, "<old/>\r\n"));
        XMLManager x;
        QVERIFY(!x.saveToFile(file)); // empty document: nothing to write over the old file
        QCOMPARE(readFile(file), QByteArray("<old/>\r\n"));
        x.loadXML("<r/>");
        // A path into a missing folder fails.
        QVERIFY(!x.saveToFile(m_dir.filePath("no/such/folder/r.xml")));
        QVERIFY(!XMLManager().save()); // no path
    }

    void saveIntoReadOnlyFolder()
    {
        QTemporaryDir ro;
        const QString file = ro.filePath("conf.xml");
        QVERIFY(writeFile(file, "<old/>\r\n"));
        // The owner keeps only read and execute rights, and full rights come back before any check
        // so the temporary folder can be removed.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner);
        XMLManager x;
        x.loadXML("<r/>");
        const bool saved = x.saveToFile(file);
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (saved)
            QSKIP("running with rights that ignore folder permissions");
        // A refused save must leave the old bytes untouched.
        QCOMPARE(readFile(file), QByteArray("<old/>\r\n"));
    }

    // Load, save, load, save: after the first save the bytes stay the same, every saved file is
    // well-formed for an independent parser, and the content read back is the content loaded.
    void roundTripIsStable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // the text of the root element, at every load
        const QString e = QString::fromUtf8("\xC3\xA9");
        const QString bom = QString(QChar(0xFEFF));
        // A U+FEFF inside a name and at the start of a text is a character, not a mark, and must
        // survive every save.
        QTest::newRow("U+FEFF in name and text") << QByteArray("<r><\xEF\xBB\xBF"
                                                               "4/>\xEF\xBB\xBFx</r>")
                                                 << bom + "x";
        QTest::newRow("U+FEFF as a reference") << QByteArray("<r>&#xFEFF;</r>") << bom;
        // "<?xmlx" has no white space after "<?xml", so declaredLabel ignores its encoding and the
        // bytes read as UTF-8.
        QTest::newRow("processing instruction like a declaration")
            << QByteArray("<?xmlx encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>") << e;
        // Single quotes and standalone are accepted, and the Latin-1 byte decodes to the same
        // character as e.
        QTest::newRow("full declaration")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-1' standalone='no'?><r>\xE9</r>") << e;
        // ASCII cannot hold code point 232, so each save writes it back as the reference "&#232;".
        QTest::newRow("us-ascii") << QByteArray(
                                         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>caff&#232;</r>")
                                  << QString::fromUtf8("caff\xC3\xA8");
        // The reference above 0xFF stays a reference in Latin-1 on save.
        QTest::newRow("latin-1") << QByteArray(
                                        "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9&#8364;</r>")
                                 << e + QChar(0x20AC);
        QTest::newRow("windows-1252")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>")
            << QString(QChar(0x20AC));
        // One code point beyond U+FFFF, written in UTF-8 as four bytes.
        QTest::newRow("astral") << QByteArray("<r>\xF0\x9F\x98\x80</r>")
                                << QString::fromUtf8("\xF0\x9F\x98\x80");
        // The attribute's references must stay references. The TAB in v is data because v holds
        // only text. The CDATA with a TAB is written as escaped text, while "<e>" stays CDATA.
        QTest::newRow("tab, cdata, attribute line breaks")
            << QByteArray("<r a=\"x&#10;&#9;y\">\r\n<v>a\tb</v>\r\n<![CDATA[c\td]]><![CDATA[<e>]]></r>")
            << QString("\na\tb\nc\td<e>");
        // The explicit length of 18 keeps the zero bytes of this UTF-16LE data.
        QTest::newRow("utf-16 with byte-order mark")
            << QByteArray("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18) << e;
        QByteArray comments;
        for (int i = 0; i < 20000; ++i)
            comments += "<!-- line -->\r\n";
        QTest::newRow("many comments before the root") << comments + "<r>x</r>" << QString("x");
        // Each comment's CR LF is a text node read as LF, so the root's text is 20000 LFs and then
        // x.
        QTest::newRow("many comments before the first element")
            << "<r>" + comments + "<e/>x</r>" << QString(20000, QLatin1Char('\n')) + "x";
        QByteArray nested;
        // kMaxDepth - 1 nested a elements must still load and save.
        for (int i = 1; i < XMLManager::kMaxDepth; ++i)
            nested += "<a>";
        nested += "x";
        for (int i = 1; i < XMLManager::kMaxDepth; ++i)
            nested += "</a>";
        QTest::newRow("nested to the limit") << nested << QString("x");
    }
    void roundTripIsStable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString file = path("trip.xml");
        QVERIFY(writeFile(file, bytes));
        QByteArray previous;
        // Round 0 turns the original into the writer's form. Rounds 1 and 2 must reproduce those
        // bytes exactly.
        for (int round = 0; round < 3; ++round) {
            XMLManager x;
            QVERIFY2(x.loadXMLFile(file), qPrintable(QString("round %1").arg(round)));
            QCOMPARE(XMLManager::text(x.getRootElement()), text);
            QVERIFY(x.save());
            const QByteArray saved = readFile(file);
            checkSavedLayout(saved, file);
            if (round > 0)
                QCOMPARE(saved, previous);
            previous = saved;
        }
    }

    // The markup of a tree deeper than any loaded document is written without recursion.
    void deepTreeIsWritten()
    {
        XMLManager x;
        x.loadXML("<r/>");
        XmlNode n = x.createElement("a"); // built from the innermost out
        // 99999 wrappers go around the innermost a. It has no children, so it is written as
        // "<a/>", leaving 99999 open and close tags.
        for (int i = 1; i < 100000; ++i) {
            XmlNode outer = x.createElement("a");
            x.appendChild(outer, n);
            n = outer;
        }
        x.appendChild(x.getRootElement(), n);
        const QString out = x.getNodeStr("r");
        QVERIFY(out.startsWith("<r><a><a>"));
        QVERIFY(out.endsWith("</a></a></r>"));
        QCOMPARE(out.count(QLatin1String("<a>")), qsizetype(100000 - 1));
        QCOMPARE(out.count(QLatin1String("<a/></a>")), qsizetype(1));
        QCOMPARE(out.count(QLatin1String("</a>")), qsizetype(100000 - 1));
    }

    // A discarded node, like a removed one, stays usable while the document lives.
    void discardedNodeStaysValid()
    {
        XMLManager x;
        x.loadXML(QString::fromLatin1(kDoc));
        XmlNode held = x.getNode("sicurezza");
        XmlNode inner = x.getNode("pwd_open");
        // Discarding sicurezza takes pwd_open out of the tree with it.
        x.discard(held);
        QVERIFY(!x.getNode("sicurezza"));
        QVERIFY(!x.getNode("pwd_open"));
        QVERIFY(x.saveToFile(path("discard.xml")));
        // The saved file leaves the discarded element out.
        QVERIFY(!readFile(path("discard.xml")).contains("sicurezza"));
        QVERIFY(x.owns(held));
        QCOMPARE(XMLManager::name(held), QString("sicurezza"));
        // The detached subtree can still be edited, and the edit shows once it is appended back.
        x.setText(inner, "2");
        x.appendChild(x.getRootElement(), held);
        QCOMPARE(x.getValueFromNode("sicurezza", "pwd_open"), QString("2"));
        XmlNode block = x.createElement("bloccoopen");
        x.discard(block); // not in the tree: nothing to do
        QVERIFY(x.owns(block));
    }

    void markupEscapes()
    {
        XMLManager x;
        x.loadXML("<r><v a=\"1&amp;&quot;\">&lt;&amp;&gt;</v><![CDATA[c<d]]><!--note--><?pi data?></r>");
        // &, <, > and the attribute's quote come back as references, the CDATA has no TAB or "]]>"
        // and stays, and the comment and PI are unchanged.
        QCOMPARE(x.getNodeStr("r"),
                 QString("<r><v a=\"1&amp;&quot;\">&lt;&amp;&gt;</v><![CDATA[c<d]]><!--note--><?pi data?></r>"));
        // The root's text joins v's decoded text with the CDATA, and the comment and PI add
        // nothing.
        QCOMPARE(XMLManager::text(x.getRootElement()), QString("<&>c<d"));
    }
};

// The tests need only a core application, no GUI.
QTEST_GUILESS_MAIN(TestXmlManager)
#include "tst_xmlmanager.moc"
