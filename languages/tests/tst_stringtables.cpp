// Consistency of the seven string tables that the language plug-ins are built from.
// The tables are plain text edited by hand and by translators, so every rule the plug-in
// build and the text lookup rely on is checked here: the line format and its escapes, the
// exact id set (one id more in Italian), the group headings and the placeholders of formatText.

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtTest>

namespace {

// The codes of the seven tables that initTestCase reads from the source tree.
const QStringList kLanguages = {"ITA", "FRA", "ENG", "SPA", "FIA", "GER", "POR"};

// The id set every library has, as inclusive ranges.
const QList<QPair<int, int>> kIdRanges = {
    {0, 38},      {40, 70},     {72, 75},     {78, 97},     {99, 141},    {200, 201},
    {300, 320},   {400, 401},   {500, 514},   {600, 601},   {700, 717},   {800, 808},
    {900, 933},   {1000, 1005}, {1100, 1108}, {1200, 1229}, {1300, 1312}, {1350, 1351},
    {3000, 3012}, {3100, 3110}, {3115, 3130}, {3134, 3192}, {3200, 3216}, {3300, 3302},
    {3310, 3323}, {3400, 3404}, {3500, 3504}, {3506, 3508}, {4000, 4002}, {4004, 4035},
    {4040, 4173}, {5000, 5028}, {5030, 5040}, {5500, 5571}, {6000, 6009}, {6100, 6106},
    {6200, 6201}, {6300, 6307}, {6400, 6416}, {6420, 6436}, {6500, 6501}, {6600, 6603},
    {6700, 6726}, {6800, 6819}, {7000, 7018}, {7100, 7133}, {7200, 7202}, {7310, 7310}, {7320, 7320},
    {7330, 7330}, {8000, 8001},
};

// The remaining-time label of the timed message box exists only in Italian; the other
// libraries answer it through the Italian fallback of the text lookup.
constexpr int kItalianOnlyId = 4174;
// italianOnlyText checks the ITA table's entry for kItalianOnlyId against this text; tst_languages
// checks the same text through the built library.
const QString kItalianOnlyText = QStringLiteral("Tempo rimanente (sec)");

// Group headings as the English library has them.
const QMap<int, QString> kHeadings = {
    {0, "[Main Form]"},
    {200, "[NetConnection]"},
    {300, "[Ethernet]"},
    {400, "[GeneralParameters]"},
    {500, "[Clock]"},
    {600, "[Security]"},
    {700, "[Authentication]"},
    {800, "[IPEnable]"},
    {900, "[CommandBlock]"},
    {1000, "[ScenarioConfigurator]"},
    {1100, "[PlantConfiguratorAdvanced]"},
    {1200, "[PlantConfiguratorBase]"},
    {1300, "[Hestor]"},
    {3000, "[Forms][frmActuatorAdv]"},
    {3100, "[frmCmdBlock+frmCmdBlockAddManual+frmCmdBlockAddWizard]"},
    {3200, "[frmDeviceAddress+frmInterfaceAddress]"},
    {3300, "[frmIPAddress+frmIPAddressRange]"},
    {3400, "[frmPwd]"},
    {3500, "[frmVerFRW]"},
    {4000, "[Upload Configuration/download configuration/firmware update]"},
    {5000, "[ModemProtocolUtility]"},
    {5500, "[WebPages]"},
    {6000, "[WebPages-Language]"},
    {6100, "[WebPages-Timeout]"},
    {6200, "[WebPages-Services]"},
    {6300, "[WebPages-Scenarios]"},
    {6400, "[WebPages-Lights]"},
    {6500, "[WebPages-Automation]"},
    {6600, "[WebPages-Loads]"},
    {6700, "[WebPages-Thermoregulation]"},
    {6800, "[WebPages-Videocontrol]"},
    {7000, "[EmailNotify]"},
    {7100, "[HestorPortal]"},
    {7200, "[WebPages-Alarms]"},
    {8000, "[AlarmNotify]"},
};

// Headings that a library writes its own way; the 4000 heading is translated everywhere.
const QMap<QPair<QString, int>, QString> kHeadingExceptions = {
    {{"FRA", 700}, "[Authentification]"},
    {{"FRA", 800}, "[IPEable]"},
    {{"SPA", 6300}, "[WebPages-Escenario]"},
};
// For this id, headings() accepts any bracketed text in every library except English.
constexpr int kTranslatedHeading = 4000;

// One table as read: texts by id and every fault found. readTable keeps going after a bad line, so
// one run lists all faults.
struct Table {
    QMap<int, QString> texts;
    QStringList errors;
};

// Expands kIdRanges into single ids. For example {0, 38} then {40, 70} leaves out 39, which is why
// tst_languages uses 39 as the id in no table. exactIdSet requires this set to hold 902 ids, so
// any change to a range must keep that count.
QSet<int> commonIds()
{
    QSet<int> ids;
    for (const auto &r : kIdRanges)
        for (int i = r.first; i <= r.second; ++i)
            ids.insert(i);
    return ids;
}

// Only ITA gets 4174 on top, for 903 ids.
QSet<int> expectedIds(const QString &lang)
{
    QSet<int> ids = commonIds();
    if (lang == "ITA")
        ids.insert(kItalianOnlyId);
    return ids;
}

// Undoes the file escapes; false for a backslash that starts no known escape.
bool unescape(const QString &raw, QString &out)
{
    // Unlike the generator's unescape, this does not look for a raw TAB; readTable refuses one
    // before calling it.
    out.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != '\\') {
            out.append(c);
            continue;
        }
        // A backslash as the last character starts no escape and fails.
        if (i + 1 >= raw.size())
            return false;
        const QChar e = raw.at(++i);
        if (e == 'n')
            out.append('\n');
        else if (e == 'r')
            out.append('\r');
        else if (e == 't')
            out.append('\t');
        else if (e == '\\')
            out.append('\\');
        else
            return false;
    }
    return true;
}

QString tablePath(const QString &lang)
{
    // Reads the table from the source tree, so these checks need no built library.
    return QStringLiteral(KV_SOURCE_DIR "/languages/%1/strings.tsv").arg(lang);
}

Table readTable(const QString &path)
{
    Table t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        t.errors << QStringLiteral("cannot open %1").arg(path);
        return t;
    }
    const QByteArray bytes = f.readAll();
    const QString content = QString::fromUtf8(bytes);
    // Invalid UTF-8 decodes to replacement characters, so encoding the text again no longer
    // matches the file's bytes. Reading still goes on, so the other checks run too.
    if (content.toUtf8() != bytes)
        t.errors << QStringLiteral("not valid UTF-8");
    // Splits on LF only. In a CR LF file each line keeps its CR, which the carriage-return check
    // then reports. A final newline leaves an empty last part, which is skipped.
    const QStringList lines = content.split('\n');
    int previousId = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        const QString where = QStringLiteral("line %1").arg(n + 1);
        // Unlike the generator, a line of blanks is not skipped; with no TAB in it, it fails as
        // having no id and TAB.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.contains('\r')) {
            t.errors << where + ": carriage return outside an escape";
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        // tab <= 0 covers both a missing TAB (-1) and an empty id (TAB at index 0).
        if (tab <= 0) {
            t.errors << where + ": no id and TAB";
            continue;
        }
        bool ok = false;
        const QString idText = line.left(tab);
        const int id = idText.toInt(&ok);
        // A text that toInt accepts but that QString::number would not write back the same way is
        // refused. "+1" and "007" both parse, but they come back as "1" and "7".
        if (!ok || id < 0 || QString::number(id) != idText) {
            t.errors << where + ": bad id '" + idText + "'";
            continue;
        }
        // Ids must be strictly ascending, although the generator sorts them itself. previousId
        // keeps the highest id seen, so for ids 2, 1, 3 only the 1 is reported, not the 3 after
        // it.
        if (id <= previousId)
            t.errors << where + QStringLiteral(": id %1 not after %2 (duplicate or unsorted)").arg(id).arg(previousId);
        previousId = std::max(previousId, id);
        const QString raw = line.mid(tab + 1);
        // A TAB beyond the first belongs to the text and must be written as the \t escape.
        if (raw.contains('\t')) {
            t.errors << where + ": TAB inside the text";
            continue;
        }
        QString text;
        if (!unescape(raw, text)) {
            t.errors << where + ": invalid escape";
            continue;
        }
        // trimmed() makes a text of blanks count as empty. The generator itself accepts an empty
        // text.
        if (text.trimmed().isEmpty())
            t.errors << where + QStringLiteral(": empty text for id %1").arg(id);
        // The ordering check above also reports a repeat; this message names the id. insert keeps
        // the later text.
        if (t.texts.contains(id))
            t.errors << where + QStringLiteral(": duplicate id %1").arg(id);
        t.texts.insert(id, text);
    }
    return t;
}

QStringList placeholders(const QString &text)
{
    // Matches only braces around digits. Sorting means the order of placeholders does not matter
    // but their number does: {0}{1} matches {1}{0}, while {0} does not match {0}{0}.
    static const QRegularExpression re(QStringLiteral("\\{\\d+\\}"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString describe(const QList<int> &ids)
{
    QStringList parts;
    for (int i : ids)
        parts << QString::number(i);
    return parts.join(',');
}

} // namespace

class TestStringTables : public QObject {
    Q_OBJECT

private:
    // Filled once in initTestCase and shared by every test function, which looks up its table by
    // code.
    QMap<QString, Table> m_tables;

    void addLanguageRows()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &lang : kLanguages)
            QTest::newRow(qPrintable(lang)) << lang;
    }

private slots:
    void initTestCase()
    {
        for (const QString &lang : kLanguages)
            m_tables.insert(lang, readTable(tablePath(lang)));
    }

    void wellFormed_data() { addLanguageRows(); }
    void wellFormed()
    {
        QFETCH(QString, lang);
        const Table &t = m_tables[lang];
        // All of a table's faults are joined into one message, so a single failure shows every bad
        // line.
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join("; ")));
    }

    void exactIdSet_data() { addLanguageRows(); }
    void exactIdSet()
    {
        QFETCH(QString, lang);
        const QSet<int> expected = expectedIds(lang);
        const QList<int> keys = m_tables[lang].texts.keys();
        const QSet<int> actual(keys.begin(), keys.end());
        QList<int> missing = (expected - actual).values();
        QList<int> extra = (actual - expected).values();
        std::sort(missing.begin(), missing.end());
        std::sort(extra.begin(), extra.end());
        QVERIFY2(missing.isEmpty(), qPrintable("missing ids " + describe(missing)));
        QVERIFY2(extra.isEmpty(), qPrintable("unexpected ids " + describe(extra)));
        // 902 comes from kIdRanges, and ITA adds 4174 on top.
        QCOMPARE(actual.size(), lang == "ITA" ? 903 : 902);
    }

    void italianOnlyText()
    {
        // value() gives an empty string for a missing id, so a missing entry fails as a mismatch.
        QCOMPARE(m_tables["ITA"].texts.value(kItalianOnlyId), kItalianOnlyText);
    }

    void headings_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("id");
        for (const QString &lang : kLanguages)
            for (auto it = kHeadings.cbegin(); it != kHeadings.cend(); ++it)
                QTest::addRow("%s-%d", qPrintable(lang), it.key()) << lang << it.key();
    }
    void headings()
    {
        QFETCH(QString, lang);
        QFETCH(int, id);
        const QString text = m_tables[lang].texts.value(id);
        // Outside English, the 4000 heading only has to be bracketed text longer than two
        // characters.
        if (id == kTranslatedHeading && lang != "ENG") {
            QVERIFY2(text.size() > 2 && text.startsWith('[') && text.endsWith(']'), qPrintable(text));
            return;
        }
        // A listed exception wins; otherwise the English heading is expected. For example, FRA 700
        // must be "[Authentification]" while GER 700 must be "[Authentication]".
        QCOMPARE(text, kHeadingExceptions.value({lang, id}, kHeadings.value(id)));
    }

    // formatText fills "{0}", "{1}", ...; a translation that drops or adds one breaks the message.
    void placeholdersMatchItalian_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &lang : kLanguages)
            if (lang != "ITA")
                QTest::newRow(qPrintable(lang)) << lang;
    }
    void placeholdersMatchItalian()
    {
        QFETCH(QString, lang);
        const QMap<int, QString> &ita = m_tables["ITA"].texts;
        QStringList wrong;
        const QMap<int, QString> &texts = m_tables[lang].texts;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (placeholders(it.value()) != placeholders(ita.value(it.key())))
                wrong << QString::number(it.key());
        QVERIFY2(wrong.isEmpty(), qPrintable("placeholders differ for ids " + wrong.join(',')));
    }

    // The parser itself: a table with the faults this test exists to catch.
    void readerRejectsFaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        QTest::newRow("bad escape") << QByteArray("# x\n1\ta\\qb\n") << "invalid escape";
        QTest::newRow("dangling backslash") << QByteArray("1\tab\\\n") << "invalid escape";
        // Both the ordering check ("duplicate or unsorted") and the duplicate check fire here;
        // either message contains "duplicate".
        QTest::newRow("duplicate") << QByteArray("1\ta\n1\tb\n") << "duplicate";
        QTest::newRow("unsorted") << QByteArray("2\ta\n1\tb\n") << "not after";
        QTest::newRow("empty text") << QByteArray("1\t\n") << "empty text";
        // Two blanks trim to nothing, so they count as empty text.
        QTest::newRow("blank text") << QByteArray("1\t  \n") << "empty text";
        QTest::newRow("no tab") << QByteArray("1 a\n") << "no id and TAB";
        QTest::newRow("bad id") << QByteArray("+1\ta\n") << "bad id";
        // Splitting on LF alone leaves the CR in the line.
        QTest::newRow("raw CR") << QByteArray("1\ta\r\n") << "carriage return";
        // 0xE8 starts a three-byte sequence with no continuation bytes, so the bytes do not
        // survive decoding and encoding again.
        QTest::newRow("not UTF-8") << QByteArray("1\t\xe8\n") << "UTF-8";
    }
    void readerRejectsFaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        // close() flushes the bytes before readTable opens the file again by name; the
        // QTemporaryFile removes it when it goes out of scope.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content);
        file.close();
        const Table t = readTable(file.fileName());
        QVERIFY2(t.errors.join(';').contains(fault), qPrintable(t.errors.join(';')));
    }

    void readerUnescapes()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("# comment\n\n7\ta\\nb\\r\\tc\\\\d \"\"q\"\" {0}\n");
        file.close();
        const Table t = readTable(file.fileName());
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(';')));
        // Doubled quotes and {0} pass through unchanged; only the four escapes are rewritten.
        QCOMPARE(t.texts.value(7), QString("a\nb\r\tc\\d \"\"q\"\" {0}"));
    }
};

QTEST_GUILESS_MAIN(TestStringTables)
#include "tst_stringtables.moc"
