// The old model, the reading of ".wws" values and the reading of a whole ".wws" into the model,
// over hand-written project files.
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/oldproject/OldValues.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace OldModel;
using namespace OldValues;

namespace {

// The built-in key for stored values; scrambler checks it against the expected text, so the worked
// numbers there and every decoded value in keys depend on it.
QString key()
{
    return BuiltinSecrets::value(BuiltinSecrets::Secret::OldValueKey);
}

// Joins the four parts with dots and no checks, so an address with all parts empty reads "..." and
// parts 10, "", 0, 7 read "10..0.7".
QString dot(const ip &a)
{
    return a.Dot1 + QLatin1Char('.') + a.Dot2 + QLatin1Char('.') + a.Dot3 + QLatin1Char('.') + a.Dot4;
}

// The values of the model the reading sets, by a path of property names.
QMap<QString, QString> dump(WEBServer &w)
{
    // A QMap keeps the paths sorted, so two dumps compare equal with QCOMPARE as defaults does
    // after loading twice; numbers go through QString::number so every width compares as text.
    QMap<QString, QString> d;
    const auto n = [](qint64 v) { return QString::number(v); };
    d[QStringLiteral("Modello")] = w.Modello;
    d[QStringLiteral("IsNewVer")] = n(w.IsNewVer);
    d[QStringLiteral("WhichType")] = n(w.WhichType);
    d[QStringLiteral("Descr")] = w.Descr;
    d[QStringLiteral("NomeCli")] = w.NomeCli;
    d[QStringLiteral("Sessione")] = n(w.Sessione);
    d[QStringLiteral("RlScriptAbil")] = n(w.RlScriptAbil);
    d[QStringLiteral("RlScriptPrj")] = w.RlScriptPrj;
    d[QStringLiteral("DBXConfig")] = w.DBXConfig;
    d[QStringLiteral("Lingua")] = n(w.Lingua);
    d[QStringLiteral("GMT")] = n(w.GMT);
    d[QStringLiteral("GMTFreq")] = n(w.GMTFreq);
    d[QStringLiteral("GMTMaster")] = n(w.GMTMaster);
    d[QStringLiteral("RemoteINT")] = w.RemoteINT;
    // Needs each sub-object to exist; itemsAndRoot shows a new WEBServer already holds them.
    d[QStringLiteral("LAN_GEN.Abilitazione")] = n(w.LAN_GEN->Abilitazione);
    d[QStringLiteral("LAN_GEN.IPADD")] = dot(*w.LAN_GEN->IPADD);
    d[QStringLiteral("LAN_GEN.NetMask")] = dot(*w.LAN_GEN->NetMask);
    d[QStringLiteral("LAN_GEN.Router")] = dot(*w.LAN_GEN->Router);
    d[QStringLiteral("LAN_GEN.DNSPri")] = dot(*w.LAN_GEN->DNSPri);
    d[QStringLiteral("LAN_GEN.IPPub")] = dot(*w.LAN_GEN->IPPub);
    d[QStringLiteral("LAN_GEN.WWWPub")] = w.LAN_GEN->WWWPub;
    d[QStringLiteral("LAN_EMAIL.Abilitazione")] = n(w.LAN_EMAIL->Abilitazione);
    d[QStringLiteral("LAN_EMAIL.SMTPdes")] = w.LAN_EMAIL->SMTPdes;
    d[QStringLiteral("LAN_EMAIL.SMTPdot")] = dot(*w.LAN_EMAIL->SMTPdot);
    d[QStringLiteral("RAS_EMAIL.SMTPdot")] = dot(*w.RAS_EMAIL->SMTPdot);
    d[QStringLiteral("USER.UID")] = w.USER->UID;
    d[QStringLiteral("USER.PWD")] = w.USER->PWD;
    d[QStringLiteral("RAS_GEN.TipoModem")] = n(w.RAS_GEN->TipoModem);
    d[QStringLiteral("RAS_GEN.ATModem")] = w.RAS_GEN->ATModem;
    d[QStringLiteral("RAS_GEN.Utente.PWD")] = w.RAS_GEN->Utente->PWD;
    d[QStringLiteral("ISP.DNSSec")] = dot(*w.ISPACCOUNT->DNSSec);
    d[QStringLiteral("NXE.Abilitazione")] = n(w.NXE->Abilitazione);
    d[QStringLiteral("NXE.PWD_OPEN")] = w.NXE->PWD_OPEN;
    d[QStringLiteral("NXE.ID_CODE")] = w.NXE->ID_CODE;
    d[QStringLiteral("NXE.IP_NXE")] = dot(*w.NXE->IP_NXE);
    d[QStringLiteral("NXE.TipoIP")] = n(w.NXE->TipoIP);
    d[QStringLiteral("NXE.Port_UPD_IP")] = n(w.NXE->Port_UPD_IP);
    d[QStringLiteral("NXE.URL_NXE")] = w.NXE->URL_NXE;
    d[QStringLiteral("NXE.EventiSpo0")] = n(w.NXE->EventiSpo[0]);
    d[QStringLiteral("NXE.EventiSpo4")] = n(w.NXE->EventiSpo[4]);
    // aux is a reference into the model's own collection, reached through get() on both levels.
    auto &aux = *w.Antintrusione.get()->Ausiliari.get();
    // Only ausiliario1 to ausiliario9 are looked up and only the items present get entries, so a
    // missing path in keys means the item was never there.
    for (int i = 1; i <= 9; ++i) {
        if (const auto a = aux.Item(QStringLiteral("ausiliario%1").arg(i))) {
            d[QStringLiteral("aux%1.Descr").arg(i)] = a->Descr;
            d[QStringLiteral("aux%1.Numero").arg(i)] = a->Numero;
            d[QStringLiteral("aux%1.IsAllarm").arg(i)] =
                a->IsAllarm ? QStringLiteral("1") : QStringLiteral("0");
        }
    }
    // gruppo5 is looked up in Automazioni's group collection, which itemsAndRoot shows is a
    // different object from the root's Gruppi.
    if (const auto g = w.Automazioni->Gruppi.get()->Item(QStringLiteral("gruppo5")))
        d[QStringLiteral("gruppo5.Descr")] = g->Descr;
    // The filters live in the shared state, not in the model; only non-empty slots 0..20 are
    // listed, so an absent FILTRO key shows as a missing path.
    for (int i = 0; i <= 20; ++i)
        if (!state().filtroOpen[size_t(i)].isEmpty())
            d[QStringLiteral("FILTRO%1").arg(i)] = state().filtroOpen[size_t(i)];
    return d;
}

} // namespace

// read() and the defaults keep the model and the filters in the shared state, so init resets it
// before every test; m_dir holds the one project file each reading writes.
class TestOldModel : public QObject
{
    Q_OBJECT

    TestSupport::TempHome m_home;
    QTemporaryDir m_dir;

    // Reads the bytes as a ".wws" into a new model.
    WEBServer &read(const QByteArray &wws)
    {
        // Every reading overwrites the same p.wws; the reader finds it only through
        // state().projectFile, so that is set before LoadClass.
        const QString path = m_dir.filePath(QStringLiteral("p.wws"));
        TestSupport::writeFile(path, wws);
        state().projectFile = path;
        GenOldConf g;
        g.LoadClass();
        // The reference points into the model the state holds now; a later read replaces that
        // model, as treeAndSecondReading checks, so keep the shared_ptr to use an earlier one.
        return *state().webServer;
    }

private slots:
    // Clears the shared state so no model, filter or error status carries over from the test
    // before.
    void init() { resetState(); }

    // ---- collections ----

    void collectionKeysAndPositions()
    {
        // Items added with an empty key get no key and are reached only by their 1-based position.
        Ambienti c;
        const auto a = c.Add(QString());
        const auto b = c.Add(QString());
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.Item(1), a);
        QCOMPARE(c.Item(2), b);
        const auto k = c.Add(QStringLiteral("salotto"));
        QCOMPARE(k->key, QString()); // the collection never sets the item's key
        // Keys are compared without letter case, so another spelling of a present key raises 457
        // and the count stays 3.
        try {
            c.Add(QStringLiteral("SALOTTO"));
            QFAIL("a key present in another case is refused");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 457);
        }
        QCOMPARE(c.count(), 3);
        QCOMPARE(c.Item(QStringLiteral("SaLoTtO")), k);
        // Removing position 1 shifts the rest down, so b becomes position 1, while the shared_ptr
        // a keeps its item alive.
        c.Remove(1);
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.Item(1), b);
        QVERIFY(a); // a held item outlives its removal
        // NewEnum gives the items in position order as shared pointers; an empty collection gives
        // an empty vector.
        std::vector<std::shared_ptr<Ambiente>> order = c.NewEnum();
        QCOMPARE(order.size(), size_t(2));
        QCOMPARE(order[0], b);
        QCOMPARE(order[1], k);
        QVERIFY(Ambienti().NewEnum().empty());
    }

    // Each kind runs six lookups against one item keyed "uno": a missing key or a key of digits
    // gives 5, position 0 or one past the count gives 9, and the key in capitals or position 1
    // finds it.
    void collectionLookupFailures_data()
    {
        QTest::addColumn<int>("kind"); // 0 silent (Ambienti), 1 raising (Tabelle), 2 raising (Whos)
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        for (int kind = 0; kind < 3; ++kind) {
            const QByteArray k = QByteArray::number(kind);
            QTest::newRow(k + " missing key") << kind << QStringLiteral("nessuno") << 0 << 5;
            QTest::newRow(k + " digits key") << kind << QStringLiteral("1") << 0 << 5;
            QTest::newRow(k + " position 0") << kind << QString() << 0 << 9;
            QTest::newRow(k + " position past") << kind << QString() << 2 << 9;
            QTest::newRow(k + " found") << kind << QStringLiteral("UNO") << 0 << 0;
            QTest::newRow(k + " found by position") << kind << QString() << 1 << 0;
        }
    }
    void collectionLookupFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(int, position);
        QFETCH(int, code);
        Ambienti silent;
        Tabelle tables;
        Whos whos;
        silent.Add(QStringLiteral("uno"));
        tables.Add(QStringLiteral("uno"));
        whos.Add(QStringLiteral("uno"));
        // Primed with 77 so the test can tell whether a lookup wrote the status.
        errorStatus() = 77;
        int raised = 0;
        bool found = false;
        try {
            // found is false for a null result, so a silent miss has to return an empty pointer
            // rather than throw.
            if (kind == 0)
                found = bool(key.isEmpty() ? silent.Item(position) : silent.Item(key));
            else if (kind == 1)
                found = bool(key.isEmpty() ? tables.Item(position) : tables.Item(key));
            else
                found = bool(key.isEmpty() ? whos.Item(position) : whos.Item(key));
        } catch (const AppError &e) {
            raised = e.number();
        }
        QCOMPARE(found, code == 0);
        // Ambienti reports through errorStatus, and a hit sets it to 0; Tabelle and Whos throw the
        // same numbers instead.
        if (kind == 0) {
            QCOMPARE(raised, 0);
            QCOMPARE(errorStatus(), code);
        } else {
            QCOMPARE(raised, code);
            QCOMPARE(errorStatus(), 77); // a raising lookup leaves the status alone
        }
    }

    // Hows removes silently, leaving 5 for a missing key and 9 for a missing position with the
    // count unchanged; Pagine throws 5 instead.
    void collectionRemoveFailures()
    {
        Hows hows;
        hows.Add(QStringLiteral("a"));
        hows.Remove(QStringLiteral("b"));
        QCOMPARE(errorStatus(), 5);
        hows.Remove(5);
        QCOMPARE(errorStatus(), 9);
        QCOMPARE(hows.count(), 1);
        Pagine pages;
        try {
            pages.Remove(QStringLiteral("sistema9"));
            QFAIL("a missing key raises");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 5);
        }
        pages.Add(QStringLiteral("x"));
        // Removal matches the key without letter case and frees the key for a later Add.
        pages.Remove(QStringLiteral("X"));
        QCOMPARE(pages.count(), 0);
        pages.Add(QStringLiteral("x")); // the key is free again
        QCOMPARE(pages.count(), 1);
    }

    // ---- items and root ----

    void itemsAndRoot()
    {
        // A new Camera starts with zero and empty values.
        const Camera cam;
        QCOMPARE(cam.Luce, 0);
        QCOMPARE(cam.Indirizzo, QString());
        Pagina p;
        // Camere.get() hands out the same collection each time, so items added through one call
        // are seen by the next.
        const auto cams = p.Camere.get();
        cams->Add(QStringLiteral("t1"));
        QCOMPARE(p.Camere.get(), cams);
        QCOMPARE(p.Camere.get()->count(), 1);
        p.Pulsanti.get()->Add(QStringLiteral("p"));
        // After setting a member collection to null, the next get() gives a fresh empty collection
        // rather than null.
        p.Pulsanti.set(nullptr);
        QCOMPARE(p.Pulsanti.get()->count(), 0);
        // A new Tabella has no Record; treeAndSecondReading shows the tree builder fills it.
        QVERIFY(!Tabella().Record);

        WEBServer a;
        WEBServer b;
        QCOMPARE(a.LAN_GEN->IPADD->Dot1, QString());
        QCOMPARE(a.NXE->EventiSpo[3], 0);
        QCOMPARE(a.WAPsvr.get(), a.WAPsvr.get());
        // Automazioni's Gruppi is not held until asked for, and asking gives a different
        // collection from the root's Gruppi.
        QVERIFY(!a.Automazioni->Gruppi.held());
        QVERIFY(a.Gruppi.get() != a.Automazioni->Gruppi.get());
        // Each WEBServer builds its own sub-objects, so two models never share LAN_GEN.
        QVERIFY(a.LAN_GEN != b.LAN_GEN);
        Segreteria s;
        // Segreteria's PEs is held before any get(), unlike Automazioni's Gruppi.
        QVERIFY(s.PEs.held());
        QCOMPARE(s.PEs.get(), s.PEs.get());
    }

    // setByName takes the member name and a text; a text that does not convert and an unknown name
    // both raise 13, and a refused text leaves the member at its default.
    void writeByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("after");
        QTest::newRow("long empty") << QStringLiteral("IsPortale") << QString() << false
                                    << QStringLiteral("0");
        QTest::newRow("long 1") << QStringLiteral("IsPortale") << QStringLiteral("1") << true
                                << QStringLiteral("1");
        QTest::newRow("long letters")
            << QStringLiteral("SMSIn") << QStringLiteral("x") << false << QStringLiteral("0");
        QTest::newRow("text") << QStringLiteral("Nome") << QStringLiteral("Anna") << true
                              << QStringLiteral("Anna");
        QTest::newRow("bool 1") << QStringLiteral("Is_Open") << QStringLiteral("1") << true
                                << QStringLiteral("1");
        QTest::newRow("bool 0") << QStringLiteral("Is_Open") << QStringLiteral("0") << true
                                << QStringLiteral("0");
        QTest::newRow("bool True") << QStringLiteral("Is_Open") << QStringLiteral("true") << true
                                   << QStringLiteral("1");
        QTest::newRow("bool empty") << QStringLiteral("Is_Open") << QString() << false << QStringLiteral("0");
        QTest::newRow("unknown") << QStringLiteral("Nessuno") << QStringLiteral("1") << false << QString();
    }
    void writeByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, after);
        Cellulare c;
        OpenBreve o;
        // Is_Open lives on OpenBreve and every other name on Cellulare, so the row's name picks
        // the object.
        const bool onOpen = name == QLatin1String("Is_Open");
        bool done = true;
        try {
            if (onOpen)
                o.setByName(name, text);
            else
                c.setByName(name, text);
        } catch (const AppError &e) {
            // Every refusal has to be error 13; any other number fails the comparison.
            QCOMPARE(e.number(), 13);
            done = false;
        }
        QCOMPARE(done, ok);
        // The member is checked after a refused write too, so a refusal must leave the default 0;
        // the unknown name checks nothing.
        if (onOpen)
            QCOMPARE(o.Is_Open ? QStringLiteral("1") : QStringLiteral("0"), after);
        else if (name == QLatin1String("Nome"))
            QCOMPARE(c.Nome, after);
        else if (name == QLatin1String("IsPortale"))
            QCOMPARE(QString::number(c.IsPortale), after);
    }

    // ---- values ----

    void iniRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Names match in any letter case and the value is trimmed of blanks.
        QTest::newRow("case") << QByteArray("[setup]\r\nmodello = W610 \r\n") << QStringLiteral("SETUP")
                              << QStringLiteral("MODELLO") << QStringLiteral("W610");
        QTest::newRow("first key") << QByteArray("[S]\r\nA=1\r\na=2\r\n") << QStringLiteral("s")
                                   << QStringLiteral("A") << QStringLiteral("1");
        // The second header is the same section in another case and is ignored as a whole, so its
        // A is not found even though the first section lacks A.
        QTest::newRow("first section") << QByteArray("[S]\r\nB=1\r\n[s]\r\nA=2\r\n") << QStringLiteral("S")
                                       << QStringLiteral("A") << QString();
        QTest::newRow("quotes") << QByteArray("[S]\r\nA= \"x y\" \r\n") << QStringLiteral("S")
                                << QStringLiteral("A") << QStringLiteral("x y");
        // Only the outermost quote pair goes, so doubled quotes leave one pair inside.
        QTest::newRow("one quote pair") << QByteArray("[S]\r\nA=\"\"x\"\"\r\n") << QStringLiteral("S")
                                        << QStringLiteral("A") << QStringLiteral("\"x\"");
        QTest::newRow("after first equals") << QByteArray("[S]\r\nA=b=c\r\n") << QStringLiteral("S")
                                            << QStringLiteral("A") << QStringLiteral("b=c");
        QTest::newRow("empty") << QByteArray("[S]\r\nA=\r\n") << QStringLiteral("S") << QStringLiteral("A")
                               << QString();
        QTest::newRow("no section") << QByteArray("A=1\r\n") << QStringLiteral("S") << QStringLiteral("A")
                                    << QString();
        // Bytes are Windows-1252, so 0x80 reads as the euro sign and 0xE9 as é; lines may end in
        // LF alone.
        QTest::newRow("windows-1252") << QByteArray("[S]\nA=\x80 caf\xe9\n") << QStringLiteral("S")
                                      << QStringLiteral("A") << QStringLiteral("€ café");
        // A value longer than 254 characters is cut, even with no line ending after it.
        QTest::newRow("300 characters")
            << QByteArray("[S]\r\nA=") + QByteArray(300, 'x') << QStringLiteral("S") << QStringLiteral("A")
            << QString(254, QLatin1Char('x'));
        // The length 12 keeps the NUL byte, which stays in the value as a character rather than
        // ending it.
        QTest::newRow("nul inside") << QByteArray("[S]\r\nA=a\0b\r\n", 12) << QStringLiteral("S")
                                    << QStringLiteral("A")
                                    << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    }
    void iniRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(OldIni::fromBytes(file).value(section, key), value);
    }

    // Each row feeds one text to all five converters: the whole forms take only a text that is
    // wholly a number, the leading forms its leading number, and the 16-bit forms refuse what does
    // not fit qint16.
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whole");   // "-" for not stored
        QTest::addColumn<QString>("leading"); // "-" for not stored
        QTest::addColumn<QString>("whole16");
        QTest::addColumn<QString>("leading16");
        QTest::addColumn<bool>("nonzero");
        QTest::newRow("empty") << QString() << "-"
                               << "0"
                               << "-"
                               << "0" << false;
        QTest::newRow("blanks around") << QStringLiteral(" 42 ") << "42"
                                       << "42"
                                       << "42"
                                       << "42" << true;
        // Halves round to even: 2.5 gives 2 and 3.5 gives 4, in every converter.
        QTest::newRow("2.5 to even") << QStringLiteral("2.5") << "2"
                                     << "2"
                                     << "2"
                                     << "2" << true;
        QTest::newRow("3.5 to even") << QStringLiteral("3.5") << "4"
                                     << "4"
                                     << "4"
                                     << "4" << true;
        QTest::newRow("0.4") << QStringLiteral("0.4") << "0"
                             << "0"
                             << "0"
                             << "0" << true;
        // 90abc is not wholly a number, so the whole forms refuse it while the leading forms read
        // 90; letters alone give 0 and toNonzero false.
        QTest::newRow("90 then letters") << QStringLiteral("90abc") << "-"
                                         << "90"
                                         << "-"
                                         << "90" << true;
        QTest::newRow("letters") << QStringLiteral("abc") << "-"
                                 << "0"
                                 << "-"
                                 << "0" << false;
        // Blanks inside are skipped by the leading forms only, so "1 2 3" reads 123 there but is
        // refused whole.
        QTest::newRow("inner blanks") << QStringLiteral("1 2 3") << "-"
                                      << "123"
                                      << "-"
                                      << "123" << true;
        QTest::newRow("negative") << QStringLiteral("-7") << "-7"
                                  << "-7"
                                  << "-7"
                                  << "-7" << true;
        QTest::newRow("32-bit top") << QStringLiteral("2147483647") << "2147483647"
                                    << "2147483647"
                                    << "-"
                                    << "-" << true;
        // The top of qint32 fits both 32-bit forms but no 16-bit one; one past it is refused by
        // all four, yet toNonzero still sees a nonzero number.
        QTest::newRow("past 32-bit") << QStringLiteral("2147483648") << "-"
                                     << "-"
                                     << "-"
                                     << "-" << true;
        QTest::newRow("32-bit bottom") << QStringLiteral("-2147483648") << "-2147483648"
                                       << "-2147483648"
                                       << "-"
                                       << "-" << true;
        QTest::newRow("16-bit top") << QStringLiteral("32767") << "32767"
                                    << "32767"
                                    << "32767"
                                    << "32767" << true;
        // 32768 is past qint16 and refused by the 16-bit forms only.
        QTest::newRow("past 16-bit") << QStringLiteral("32768") << "32768"
                                     << "32768"
                                     << "-"
                                     << "-" << true;
        // &H10 is not read as hexadecimal: the leading number is 0 and toNonzero is false.
        QTest::newRow("hex") << QStringLiteral("&H10") << "-"
                             << "0"
                             << "-"
                             << "0" << false;
        // 400 nines lie outside every range yet are still not 0.
        QTest::newRow("huge") << QString(400, QLatin1Char('9')) << "-"
                              << "-"
                              << "-"
                              << "-" << true;
        // Only the first point is a decimal point, so 1.2.3 leads with 1.2, which rounds to 1, and
        // is not wholly a number.
        QTest::newRow("two points") << QStringLiteral("1.2.3") << "-"
                                    << "1"
                                    << "-"
                                    << "1" << true;
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, whole);
        QFETCH(QString, leading);
        QFETCH(QString, whole16);
        QFETCH(QString, leading16);
        QFETCH(bool, nonzero);
        // show prints "-" for an empty optional, the rows' mark for a refused value.
        const auto show = [](auto v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QCOMPARE(show(toWhole(text)), whole);
        QCOMPARE(show(toLeading(text)), leading);
        QCOMPARE(show(toWhole16(text)), whole16);
        QCOMPARE(show(toLeading16(text)), leading16);
        QCOMPARE(toNonzero(text), nonzero);
    }

    // Words match in any letter case, any nonzero number is true, and empty text or another word
    // gives nothing.
    void truth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1 not stored
        QTest::newRow("Vero") << QStringLiteral("Vero") << 1;
        QTest::newRow("falso") << QStringLiteral("falso") << 0;
        QTest::newRow("TRUE") << QStringLiteral("TRUE") << 1;
        QTest::newRow("False") << QStringLiteral("False") << 0;
        QTest::newRow("2") << QStringLiteral("2") << 1;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("word") << QStringLiteral("si") << -1;
    }
    void truth()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const auto v = toTruth(text);
        QCOMPARE(v ? int(*v) : -1, value);
    }

    // The key is checked first, so a changed built-in secret fails here before the worked numbers
    // below do.
    void scrambler()
    {
        const QString k = key();
        QCOMPARE(k, QStringLiteral("DAMPLEX"));
        // Worked by hand: offset 16; 'A' (65): (65+16) mod 255 = 81, XOR 'D' (68) = 21 = "15";
        // 'B' (66): (66+21) = 87, XOR 'A' (65) = 22 = "16".
        QCOMPARE(scrambleWithOffset(k, QStringLiteral("AB"), 16), QStringLiteral("101516"));
        // Unscrambling takes the first hex pair as the offset and each further pair as one
        // character, so six digits give two characters.
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, QStringLiteral("101516")), QStringLiteral("AB"));
        // A pair below 16 is blank-padded, and reads alike with a "0".
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, QStringLiteral("10 5")), QStringLiteral("1"));
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, QStringLiteral("1005")), QStringLiteral("1"));
        // Only the offset pair gives an empty result.
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, QStringLiteral("10")), QString());
        // Modes are matched with letter case, so lower-case "e" and "d" give an empty text.
        QCOMPARE(cryptOldValue(QStringLiteral("e"), k, QStringLiteral("abc")), QString());
        QCOMPARE(cryptOldValue(QStringLiteral("d"), k, QStringLiteral("101516")), QString());
        // Encoding picks its own offset, so only the length, two digits for the offset plus two
        // per character, and the round trip are checked.
        const QString e = cryptOldValue(QStringLiteral("E"), k, QStringLiteral("abc"));
        QCOMPARE(e.size(), 8);
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, e), QStringLiteral("abc"));
        // Damaged text unscrambles to other characters, never fails; an empty key fails.
        QCOMPARE(cryptOldValue(QStringLiteral("D"), k, QStringLiteral("ZZ!?xyz")).size(), 3);
        // An empty key throws only when there are characters to process; the offset pair alone
        // returns empty without using the key.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 cryptOldValue(QStringLiteral("D"), QString(), QStringLiteral("1015")));
        QCOMPARE(cryptOldValue(QStringLiteral("D"), QString(), QStringLiteral("10")), QString());
    }

    // Every code 1..254, alone and in one text, under every first offset.
    void scramblerRoundTrip()
    {
        // Codes 0 and 255 are not in the text; every code 1..254 is tried under every offset
        // 1..255, and bytes are compared after mapping back through Windows-1252 so each character
        // must survive the trip.
        const QString k = key();
        QByteArray all;
        for (int c = 1; c <= 254; ++c)
            all += char(c);
        // Ansi::fromCp1252 turns the bytes into characters, so the scrambler works on the values a
        // project file holds.
        const QString text = Ansi::fromCp1252(all);
        for (int offset = 1; offset <= 255; ++offset) {
            const QString e = scrambleWithOffset(k, text, offset);
            QCOMPARE(e.size(), 2 + 2 * text.size());
            QCOMPARE(Ansi::toCp1252(cryptOldValue(QStringLiteral("D"), k, e)), all);
        }
        // Then each code alone, under the offset cryptOldValue picks itself.
        for (int c = 1; c <= 254; ++c) {
            const QByteArray one(1, char(c));
            const QString e = cryptOldValue(QStringLiteral("E"), k, Ansi::fromCp1252(one));
            QCOMPARE(Ansi::toCp1252(cryptOldValue(QStringLiteral("D"), k, e)), one);
        }
    }

    // Codes are upper-cased before lookup, so eng and POR both match; empty or unknown codes give
    // 0.
    void languageCodes()
    {
        QCOMPARE(oldLanguageIndex(QStringLiteral("eng")), 2);
        QCOMPARE(oldLanguageIndex(QStringLiteral("POR")), 6);
        QCOMPARE(oldLanguageIndex(QString()), 0);
        QCOMPARE(oldLanguageIndex(QStringLiteral("XYZ")), 0);
    }

    // ---- defaults ----

    void defaults()
    {
        // LoadDefault fills the model the state holds, so one is placed there first.
        state().webServer = std::make_shared<WEBServer>();
        GenOldConf g;
        g.LoadDefault();
        WEBServer &w = *state().webServer;
        const auto first = dump(w);
        QCOMPARE(first.value(QStringLiteral("LAN_GEN.IPADD")), QStringLiteral("192.168.1.35"));
        QCOMPARE(first.value(QStringLiteral("LAN_GEN.NetMask")), QStringLiteral("255.255.255.0"));
        QCOMPARE(first.value(QStringLiteral("LAN_GEN.Router")), QStringLiteral("192.168.1.1"));
        // No primary DNS is set by default, so all four parts are empty.
        QCOMPARE(first.value(QStringLiteral("LAN_GEN.DNSPri")), QStringLiteral("..."));
        QCOMPARE(w.Sessione, 120);
        QCOMPARE(w.NXE->EventiSpo[0], 1);
        QCOMPARE(w.NXE->EventiSpo[9], 0);
        // The default login and password are both the built-in login value.
        QCOMPARE(w.USER->UID, BuiltinSecrets::value(BuiltinSecrets::Secret::OldDefaultLogin));
        QCOMPARE(w.USER->PWD, w.USER->UID);
        // The default addresses end in .invalid, a reserved top-level name that never resolves.
        QVERIFY(w.NXE->URL_NXE.endsWith(QLatin1String(".invalid")));
        QVERIFY(w.NXE->SMTP_URL.endsWith(QLatin1String(".invalid")));
        QVERIFY(w.NXE->EMail_Dest.endsWith(QLatin1String(".invalid")));
        QCOMPARE(w.NXE->EMail_Mitt, w.NXE->EMail_Dest);
        QCOMPARE(w.GMT, 1);
        QCOMPARE(w.GMTFreq, 10);
        // A second LoadDefault over the filled model gives the same dump, so loading defaults adds
        // or keeps nothing from before.
        g.LoadDefault();
        QCOMPARE(dump(w), first);
    }

    // ---- reading a whole project ----

    void modelPasses_data()
    {
        // Each row is the body of [SETUP]; the rows show the model text matched with letter case
        // for some models and without it for others, some texts mapped to another model, and a
        // fallback model with type 0 when the text is not kept.
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("isNewVer");
        QTest::addColumn<int>("whichType");
        QTest::addColumn<bool>("defaults"); // NXE.TipoIP 1 and Port_UPD_IP 25000 survive the reading
        // An empty [SETUP] gives the fallback model with version 1 and type 0 and keeps the NXE
        // defaults.
        QTest::newRow("nothing") << QByteArray() << "W610" << 1 << 0 << true;
        QTest::newRow("W610 new") << QByteArray("MODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1") << "W610" << 1
                                  << 1 << false;
        // The file's version 0 and type 1 come out as version 1 and type 0 for this model.
        QTest::newRow("W610 old") << QByteArray("MODELLO=W610\r\nISNEWVER=0\r\nWHICHTYPE=1") << "W610" << 1
                                  << 0 << true;
        QTest::newRow("W610V new keeps type")
            << QByteArray("MODELLO=W610V\r\nISNEWVER=1\r\nWHICHTYPE=3") << "W610V" << 1 << 3 << false;
        QTest::newRow("w610v lower case")
            << QByteArray("MODELLO=w610v\r\nISNEWVER=1\r\nWHICHTYPE=3") << "W610" << 1 << 0 << true;
        // This text is matched in any letter case, changes the model and takes the file's version
        // 0 and type 2.
        QTest::newRow("W610AV any case")
            << QByteArray("MODELLO=w610Av\r\nISNEWVER=0\r\nWHICHTYPE=2") << "NXServer" << 0 << 2 << false;
        QTest::newRow("NXServer") << QByteArray("MODELLO=NXServer\r\nISNEWVER=7\r\nWHICHTYPE=2") << "NXServer"
                                  << 7 << 2 << false;
        QTest::newRow("W670 kept as NXGSM")
            << QByteArray("MODELLO=w670\r\nISNEWVER=1\r\nWHICHTYPE=0") << "NXGSM" << 1 << 0 << false;
        QTest::newRow("W620 made W610")
            << QByteArray("MODELLO=W620\r\nISNEWVER=1\r\nWHICHTYPE=1") << "W610" << 1 << 0 << true;
        // The second pass keeps the first pass's 1 and then takes the file's type.
        QTest::newRow("letters in ISNEWVER")
            << QByteArray("MODELLO=W610\r\nISNEWVER=abc\r\nWHICHTYPE=1") << "W610" << 1 << 1 << true;
        // Letters in the type give type 0.
        QTest::newRow("letters in WHICHTYPE")
            << QByteArray("MODELLO=NXServer\r\nISNEWVER=1\r\nWHICHTYPE=x") << "NXServer" << 1 << 0 << false;
        // A version past 32 bits is refused, leaving version 0 and type 0.
        QTest::newRow("ISNEWVER past 32-bit")
            << QByteArray("MODELLO=NXServer\r\nISNEWVER=2147483648") << "NXServer" << 0 << 0 << false;
    }
    void modelPasses()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, model);
        QFETCH(int, isNewVer);
        QFETCH(int, whichType);
        QFETCH(bool, defaults);
        // Each row gets its own [SETUP] header and a final line break.
        WEBServer &w = read("[SETUP]\r\n" + setup + "\r\n");
        QCOMPARE(w.Modello, model);
        QCOMPARE(w.IsNewVer, isNewVer);
        QCOMPARE(w.WhichType, whichType);
        QCOMPARE(w.NXE->TipoIP == 1 && w.NXE->Port_UPD_IP == 25000, defaults);
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        // kv510 sets model, version and type in the file; old is only the [SETUP] header, so the
        // rest of the row decides.
        const QByteArray kv510 = "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1\r\n";
        const QByteArray old = "[SETUP]\r\n";
        QTest::newRow("SESSIONE absent") << old << "Sessione"
                                         << "120";
        // The number is read by its leading digits, so 90ab gives 90 and ab gives 0, with halves
        // rounded to even.
        QTest::newRow("SESSIONE 90ab") << old + "SESSIONE=90ab"
                                       << "Sessione"
                                       << "90";
        QTest::newRow("SESSIONE letters") << old + "SESSIONE=ab"
                                          << "Sessione"
                                          << "0";
        QTest::newRow("SESSIONE 2.5") << old + "SESSIONE=2.5"
                                      << "Sessione"
                                      << "2";
        QTest::newRow("SESSIONE 3.5") << old + "SESSIONE=3.5"
                                      << "Sessione"
                                      << "4";
        // A number outside 32 bits is refused and the default 120 stays.
        QTest::newRow("SESSIONE past range") << old + "SESSIONE=2147483648"
                                             << "Sessione"
                                             << "120";
        QTest::newRow("SCRIPTABIL letters") << old + "SCRIPTABIL=x"
                                            << "RlScriptAbil"
                                            << "0";
        QTest::newRow("SCRIPTPRJ absent") << old << "RlScriptPrj"
                                          << "0";
        // DBXConfig is stored as the raw text, path characters included.
        QTest::newRow("DBXConfig is text") << old + "DBXConfig=../../etc/passwd"
                                           << "DBXConfig"
                                           << "../../etc/passwd";
        // ROOT goes into Descr, cut to 254 characters and with one pair of quotes removed by the
        // INI reader.
        QTest::newRow("ROOT 300") << old + "ROOT=" + QByteArray(300, 'n') << "Descr"
                                  << QString(254, QLatin1Char('n'));
        QTest::newRow("ROOT quoted") << old + "ROOT=\"Villa & Co\""
                                     << "Descr"
                                     << "Villa & Co";
        // The LAN switch comes out 1 even when the file says 0.
        QTest::newRow("ABILLAN 0") << old + "ABILLAN=0"
                                   << "LAN_GEN.Abilitazione"
                                   << "1";
        // A public name in WWWPUB makes the reader skip the four IPPUB parts, which stay empty;
        // without it they are read.
        QTest::newRow("WWWPUB clears IPPUB")
            << old + "WWWPUB=casa.example\r\nIPPUB_1=1\r\nIPPUB_2=2\r\nIPPUB_3=3\r\nIPPUB_4=4"
            << "LAN_GEN.IPPub"
            << "...";
        QTest::newRow("IPPUB kept") << old + "IPPUB_1=1\r\nIPPUB_2=2\r\nIPPUB_3=3\r\nIPPUB_4=4"
                                    << "LAN_GEN.IPPub"
                                    << "1.2.3.4";
        // Address parts are read one by one: a missing part 2 comes out empty rather than as the
        // default's part, while 0 stays 0.
        QTest::newRow("INDIRIZZOIP_2 absent over defaults")
            << old + "INDIRIZZOIP_1=10\r\nINDIRIZZOIP_3=0\r\nINDIRIZZOIP_4=7"
            << "LAN_GEN.IPADD"
            << "10..0.7";
        // A mail server name skips the four SMTP parts the same way; without it they are read.
        QTest::newRow("SMTPDES skips SMTP") << old + "SMTPDES=mail.example\r\nSMTP_1=9"
                                            << "LAN_EMAIL.SMTPdot"
                                            << "...";
        QTest::newRow("SMTP read") << old + "SMTP_1=9\r\nSMTP_4=1"
                                   << "LAN_EMAIL.SMTPdot"
                                   << "9...1";
        QTest::newRow("SMTPDESRAS skips") << old + "SMTPDESRAS=m\r\nSMTPRAS_1=9"
                                          << "RAS_EMAIL.SMTPdot"
                                          << "...";
        // ABILEMAIL absent gives 0, and 1ab gives 1 by its leading number.
        QTest::newRow("ABILEMAIL absent") << old << "LAN_EMAIL.Abilitazione"
                                          << "0";
        QTest::newRow("ABILEMAIL 1ab") << old + "ABILEMAIL=1ab"
                                       << "LAN_EMAIL.Abilitazione"
                                       << "1";
        // An absent GMT or GMTFREQ keeps 1 and 10, as does a GMT past range; negative offsets are
        // kept.
        QTest::newRow("GMT absent") << old << "GMT"
                                    << "1";
        QTest::newRow("GMTFREQ absent") << old << "GMTFreq"
                                        << "10";
        QTest::newRow("GMT past range") << old + "GMT=2147483648"
                                        << "GMT"
                                        << "1";
        QTest::newRow("GMT -5") << old + "GMT=-5"
                                << "GMT"
                                << "-5";
        // LINGUA is read as a number, not as a language code, so eng gives 0.
        QTest::newRow("LINGUA letters") << old + "LINGUA=eng"
                                        << "Lingua"
                                        << "0";
        QTest::newRow("LINGUA 2") << old + "LINGUA=2"
                                  << "Lingua"
                                  << "2";
        // An empty TIPOMODEM leaves 0.
        QTest::newRow("TIPOMODEM empty keeps") << old + "TIPOMODEM="
                                               << "RAS_GEN.TipoModem"
                                               << "0";
        QTest::newRow("TIPOMODEM 2") << old + "TIPOMODEM=2"
                                     << "RAS_GEN.TipoModem"
                                     << "2";
        // For the server model the modem keys are not read, so type and commands keep their
        // defaults.
        QTest::newRow("TIPOMODEM not for NXServer")
            << QByteArray("[SETUP]\r\nMODELLO=W610AV\r\nTIPOMODEM=2\r\n") << "RAS_GEN.TipoModem"
            << "0";
        QTest::newRow("ATCMDMODEM not for NXServer")
            << QByteArray("[SETUP]\r\nMODELLO=NXServer\r\nATCMDMODEM=AT\r\n") << "RAS_GEN.ATModem"
            << "";
        // PWDRAS is stored as written after trimming, not unscrambled.
        QTest::newRow("PWDRAS as read") << old + "PWDRAS= s3&cr<t "
                                        << "RAS_GEN.Utente.PWD"
                                        << "s3&cr<t";
        QTest::newRow("DNSSECISP") << old + "DNSSECISP_1=8\r\nDNSSECISP_4=8"
                                   << "ISP.DNSSec"
                                   << "8...8";
        // UID comes out empty when the file has none, replacing the default login.
        QTest::newRow("UIDRemoto empty over defaults") << old << "USER.UID"
                                                       << "";
        // PWDOPEN is unscrambled with the built-in key; 101516 is the scrambler's worked value.
        QTest::newRow("PWDOPEN decoded") << kv510 + "[NXE]\r\nPWDOPEN=101516"
                                         << "NXE.PWD_OPEN"
                                         << "AB";
        QTest::newRow("PWDOPEN absent") << kv510 + "[NXE]\r\n"
                                        << "NXE.PWD_OPEN"
                                        << "";
        // "zz" is only an offset pair, so it unscrambles to empty text.
        QTest::newRow("IDCODE damaged") << kv510 + "[NXE]\r\nIDCODE=zz"
                                        << "NXE.ID_CODE"
                                        << "";
        QTest::newRow("URLNXE absent") << old << "NXE.URL_NXE"
                                       << "";
        // Port_UPD_IP keeps 25000 when absent.
        QTest::newRow("PORTUPDIP absent") << old << "NXE.Port_UPD_IP"
                                          << "25000";
        // The missing part 3 comes out empty.
        QTest::newRow("IPNXE") << old + "[NXE]\r\nIPNXE_1=10\r\nIPNXE_2=0\r\nIPNXE_4=7"
                               << "NXE.IP_NXE"
                               << "10.0..7";
        // EVSPOALL absent keeps the default 1 for event 0.
        QTest::newRow("EVSPOALL absent") << kv510 << "NXE.EventiSpo0"
                                         << "1";
        // EVSPOAUX4 abc gives 0 and 3 gives 3.
        QTest::newRow("EVSPOAUX4 abc") << old + "[NXE]\r\nEVSPOAUX4=abc"
                                       << "NXE.EventiSpo4"
                                       << "0";
        QTest::newRow("EVSPOAUX4 3") << old + "[NXE]\r\nEVSPOAUX4=3"
                                     << "NXE.EventiSpo4"
                                     << "3";
        // ISALLARM follows the truth rules, 2 true and letters false, and the section name matches
        // in any case.
        QTest::newRow("ausiliario3") << old +
                                            "[ausiliario3]\r\nKEY=ausiliario3\r\nDESCR=Pompa\r\nNUMERO=7\r\n"
                                            "ISALLARM=2"
                                     << "aux3.IsAllarm"
                                     << "1";
        QTest::newRow("ausiliario3 letters") << old + "[AUSILIARIO3]\r\nKEY=AUSILIARIO3\r\nISALLARM=x"
                                             << "aux3.IsAllarm"
                                             << "0";
        // Without KEY the section's values are not applied; aux3 still exists with an empty
        // description.
        QTest::newRow("ausiliario3 no KEY") << old + "[ausiliario3]\r\nDESCR=Pompa"
                                            << "aux3.Descr"
                                            << "";
        // NUMERO is kept as text with no check.
        QTest::newRow("ausiliario3 NUMERO kept as text")
            << old + "[ausiliario3]\r\nKEY=ausiliario3\r\nNUMERO=<a"
            << "aux3.Numero"
            << "<a";
        // The KEY inside the section, not the section's name, picks the item, so this section
        // fills aux5.
        QTest::newRow("ausiliario3 KEY of another") << old + "[ausiliario3]\r\nKEY=ausiliario5\r\nDESCR=Luce"
                                                    << "aux5.Descr"
                                                    << "Luce";
        // Sections past ausiliario9 are not read, even when their KEY names an existing item.
        QTest::newRow("ausiliario10 never read") << old + "[ausiliario10]\r\nKEY=ausiliario1\r\nDESCR=Luce"
                                                 << "aux1.Descr"
                                                 << "";
        // Groups follow the same rule: the KEY picks gruppo5.
        QTest::newRow("gruppo2 names gruppo5") << old + "[gruppo2]\r\nKEY=gruppo5\r\nDESCR=Piano"
                                               << "gruppo5.Descr"
                                               << "Piano";
        // FILTRO values are kept as written in the state's filter list.
        QTest::newRow("FILTRO3") << old + "[FILTROOPEN]\r\nFILTRO3=*1*1*11##"
                                 << "FILTRO3"
                                 << "*1*1*11##";
    }
    void keys()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, path);
        QFETCH(QString, value);
        // dump lists only the paths it knows, so QVERIFY2 names a missing path before the value is
        // compared.
        const auto d = dump(read(file));
        QVERIFY2(d.contains(path), qPrintable(path));
        QCOMPARE(d.value(path), value);
    }

    // Nodes go under an existing parent key; a duplicate key or an unknown parent throws, removing
    // a node removes its subtree and frees its keys, and removing an absent key throws.
    void treeOperations()
    {
        OldConfTree t;
        t.add(QString(), QStringLiteral("root"), QString(), QString(), QString());
        t.add(QStringLiteral("root"), QStringLiteral("setup"), QString(), QString(), QString());
        t.add(QStringLiteral("setup"), QStringLiteral("sicurezza"), QString(), QString(), QString());
        t.add(QStringLiteral("root"), QStringLiteral("pagine"), QString(), QString(), QString());
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 t.add(QString(), QStringLiteral("setup"), QString(), QString(), QString()));
        QVERIFY_THROWS_EXCEPTION(
            AppError, t.add(QStringLiteral("none"), QStringLiteral("x"), QString(), QString(), QString()));
        // find returns a reference, so the tag set through it is stored in the tree.
        t.find(QStringLiteral("sicurezza")).tag = QStringLiteral("T");
        QCOMPARE(t.find(QStringLiteral("sicurezza")).tag, QStringLiteral("T"));
        t.remove(QStringLiteral("setup"));
        QVERIFY(!t.contains(QStringLiteral("setup")));
        QVERIFY(!t.contains(QStringLiteral("sicurezza")));
        QVERIFY(t.contains(QStringLiteral("pagine")));
        QVERIFY_THROWS_EXCEPTION(AppError, t.remove(QStringLiteral("setup")));
        t.add(QStringLiteral("root"), QStringLiteral("setup"), QString(), QString(),
              QString()); // the key is free
        t.clear();
        QVERIFY(!t.contains(QStringLiteral("root")));
    }

    // The tree builder's records, and a second reading that starts afresh.
    void treeAndSecondReading()
    {
        // The mapped model's tree gives four system pages, each with Visualizza "0".
        WEBServer &first = read("[SETUP]\r\nMODELLO=W670\r\n[FILTROOPEN]\r\nFILTRO0=*1##\r\n");
        const auto pages = first.Pagine.get()->NewEnum();
        QStringList keys;
        for (const auto &p : pages) {
            keys << p->key;
            QCOMPARE(p->Visualizza, QStringLiteral("0"));
        }
        QCOMPARE(keys, (QStringList{"sistema0", "sistema1", "sistema2", "sistema3"})); // no alarms for NXGSM
        // The builder creates eight zones, with zona8 numbered 8, enables ambiente9 and makes two
        // tables with setupcarico's Record filled.
        QCOMPARE(first.Antintrusione.get()->Zone.get()->count(), 8);
        QCOMPARE(first.Antintrusione.get()->Zone.get()->Item(QStringLiteral("zona8"))->Numero, qint16(8));
        QCOMPARE(first.Automazioni->Ambienti.get()->Item(QStringLiteral("ambiente9"))->Abilitata,
                 QStringLiteral("1"));
        QCOMPARE(first.Tabelle.get()->count(), 2);
        QVERIFY(first.Tabelle.get()->Item(QStringLiteral("setupcarico"))->Record);

        // Holding the first model's shared_ptr keeps it alive, so the address check shows the
        // second reading builds a new model.
        const auto held = state().webServer;
        WEBServer &second = read("[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nROOT=Casa\r\n");
        QVERIFY(&second != held.get());
        QCOMPARE(second.Pagine.get()->count(), 6); // the five of the tree and the temperature page
        // The reading clears the filter state, so the first file's FILTRO0 does not carry over.
        QCOMPARE(state().filtroOpen[0], QString());
        QCOMPARE(second.Descr, QStringLiteral("Casa"));
    }
};

// Runs with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(TestOldModel)
#include "tst_oldmodel.moc"
