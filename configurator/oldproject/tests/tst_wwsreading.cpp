// The reading of an old ".wws" project past its settings: the configuration tree of each model,
// the model-dependent pages, pages with buttons and cameras, the answering service, plant, zones,
// lookup tables, SMS service and blocked frames.
#include "OldProjectTestEnv.h"

#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"

#include <QTest>

using TestSupport::writeFile;
using namespace OldModel;

namespace {

// Reads the ".wws" text into the model with a fresh conversion form; the form for its tree.
std::unique_ptr<GenOldConf> read(const OldProjectTestEnv &env, const QByteArray &wws)
{
    // LoadClass takes no path, so the file is named through state().projectFile before it runs;
    // the form is returned so its tree can be inspected.
    const QString path = env.file(QStringLiteral("r.wws"));
    writeFile(path, wws);
    state().projectFile = path;
    auto form = std::make_unique<GenOldConf>();
    form->LoadClass();
    return form;
}

// Builds a [SETUP] section with CRLF line ends carrying the model, version flag and type every
// reader test depends on.
QByteArray setup(const char *model, int isNewVer, int whichType)
{
    return "[SETUP]\r\nMODELLO=" + QByteArray(model) + "\r\nISNEWVER=" + QByteArray::number(isNewVer) +
           "\r\nWHICHTYPE=" + QByteArray::number(whichType) + "\r\n";
}

// The tree as lines "key image/selected tag", children indented, each level by key; "+" marks a
// sorted node.
void dump(OldConfTree &tree, const QString &key, int depth, QStringList &out)
{
    // Children are sorted by key here so expected lists do not depend on insertion order; the "+"
    // shows the node's own sorted flag, which changes children() order in the tree.
    QStringList children = tree.children(key);
    children.sort();
    for (const QString &c : children) {
        const auto &n = tree.find(c);
        out << QString(depth, QLatin1Char(' ')) + c + (n.sorted ? QStringLiteral("+") : QString()) +
                   QLatin1Char(' ') + n.image + QLatin1Char('/') + n.selectedImage +
                   (n.tag.isEmpty() ? QString() : QLatin1Char(' ') + n.tag);
        dump(tree, c, depth + 1, out);
    }
}

// Keys come in collection order, not sorted, so the expected page lists fix the reading order, for
// example sistema6 before sistema4 on a W610V.
QStringList pageKeys()
{
    QStringList keys;
    for (const auto &p : state().webServer->Pagine.get()->NewEnum())
        keys << p->key;
    return keys;
}

// A missing page and a page without buttons both give an empty list.
QStringList buttonKeys(const QString &page)
{
    QStringList keys;
    const auto p = state().webServer->Pagine.get()->Item(page);
    if (p)
        for (const auto &b : p->Pulsanti.get()->NewEnum())
            keys << b->key;
    return keys;
}

} // namespace

class TestWwsReading : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetState(); }

    // The setup branch and the pages of every model.
    void treeAndPages_data()
    {
        // Rows give the project header, the expected tree lines and the expected page keys in
        // collection order.
        QTest::addColumn<QByteArray>("wws");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("pages");
        const QStringList basePages{"sistema0", "sistema1", "sistema2", "sistema3", "sistema5"};
        const QStringList automation{" automazioni dbxluci/dbxluci Automazione"};
        // Any key other than the listed ones takes the title Segreteria, which here is only
        // sistema101.
        const auto pageNodes = [](QStringList keys) {
            keys.sort();
            QStringList l{" pagine pagineweb/pagineweb Pagine"};
            for (const QString &k : keys)
                l << QStringLiteral("  ") + k + QStringLiteral(" paginar/paginar ") +
                         QString::fromLatin1(k == "sistema0"   ? "Scenari"
                                             : k == "sistema1" ? "Illuminazione"
                                             : k == "sistema2" ? "Automatismi"
                                             : k == "sistema3" ? "Elettrodomestici"
                                             : k == "sistema4" ? "Termoregolazione"
                                             : k == "sistema5" ? "Allarmi"
                                             : k == "sistema6" ? "VideoControllo"
                                                               : "Segreteria");
            return l;
        };
        // The setup branch expected for the W610 variants; only sicurezza is sorted and it holds
        // two children.
        const QStringList security{
            "  lingua folderclose/folderclose",           "  nxe folderclose/folderclose",
            "  orologio folderclose/folderclose",         "  setupmodem folderclose/folderclose",
            "  setupuser folderclose/folderclose",        "  setupweb folderclose/folderclose",
            "  sicurezza+ folderclose/folderclose",       "   sicurezza_acc_remoto folderclose/folderclose",
            "   sicurezza_blocco folderclose/folderclose"};
        // A new KV510 keeps only three setup children and no pages node in the tree, while the
        // model still holds the five base pages.
        QTest::newRow("KV510 pruned") << setup("W610", 1, 1)
                                      << QStringList{"root server/server",
                                                     " automazioni dbxluci/dbxluci Automazione",
                                                     " setup folderclose/folderopen",
                                                     "  orologio folderclose/folderclose",
                                                     "  setupmodem folderclose/folderclose",
                                                     "  setupweb folderclose/folderclose"}
                                      << basePages;
        // The same model and type with ISNEWVER=0 is not pruned and gains page sistema4.
        QTest::newRow("W610 type 1, old: not pruned")
            << setup("W610", 0, 1)
            << QStringList{"root server/server"} + automation +
                   pageNodes(basePages + QStringList{"sistema4"}) +
                   QStringList{" setup folderclose/folderopen"} + security
            << basePages + QStringList{"sistema4"};
        QTest::newRow("W610 type 0") << setup("W610", 1, 0)
                                     << QStringList{"root server/server"} + automation +
                                            pageNodes(basePages + QStringList{"sistema4"}) +
                                            QStringList{" setup folderclose/folderopen"} + security
                                     << basePages + QStringList{"sistema4"};
        QTest::newRow("W610V") << setup("W610V", 1, 0)
                               << QStringList{"root server/server"} + automation +
                                      pageNodes(basePages + QStringList{"sistema4", "sistema6"}) +
                                      QStringList{" setup folderclose/folderopen"} + security
                               << basePages + QStringList{"sistema6", "sistema4"};
        // Index 3 is the setupmodem line, which the NXServer tree lacks.
        QStringList nxSecurity = security;
        nxSecurity.removeAt(3);
        QTest::newRow("NXServer") << setup("W610AV", 0, 7)
                                  << QStringList{"root server/server"} + automation +
                                         pageNodes(basePages +
                                                   QStringList{"sistema101", "sistema4", "sistema6"}) +
                                         QStringList{" setup folderclose/folderopen"} + nxSecurity
                                  << basePages + QStringList{"sistema6", "sistema101", "sistema4"};
        // W670 sorts root and setup, adds the openwap and sms branches and reads four pages.
        QTest::newRow("NXGSM") << setup("W670", 1, 0)
                               << QStringList{"root+ server/server",
                                              " automazioni dbxluci/dbxluci Automazione",
                                              " openwap folderclose/folderopen",
                                              " pagine pagineweb/pagineweb Pagine",
                                              "  sistema0 paginar/paginar Scenari",
                                              "  sistema1 paginar/paginar Illuminazione",
                                              "  sistema2 paginar/paginar Automatismi",
                                              "  sistema3 paginar/paginar Elettrodomestici",
                                              " setup+ folderclose/folderopen",
                                              "  nxe folderclose/folderclose",
                                              "  setupuser folderclose/folderclose",
                                              "  setupweb folderclose/folderclose",
                                              " sms sms/sms",
                                              "  setuptelef folderclose/folderopen",
                                              "  smsin folderclose/folderopen",
                                              "  smsout folderclose/folderopen"}
                               << QStringList{"sistema0", "sistema1", "sistema2", "sistema3"};
    }
    void treeAndPages()
    {
        QFETCH(QByteArray, wws);
        QFETCH(QStringList, tree);
        QFETCH(QStringList, pages);
        OldProjectTestEnv env;
        auto form = read(env, wws);
        QStringList out;
        // The empty key is the parent of root, so dumping from it prints the whole tree.
        dump(form->Tw(), QString(), 0, out);
        QCOMPARE(out, tree);
        QCOMPARE(pageKeys(), pages);
        // Every page read starts hidden, with Visualizza "0".
        for (const auto &p : state().webServer->Pagine.get()->NewEnum())
            QCOMPARE(p->Visualizza, QStringLiteral("0"));
    }

    // Sorting orders the children of the node concerned only, by their text.
    void sortedChildren()
    {
        // Until a node is marked sorted its children come in insertion order; once sorted, "alfa"
        // precedes "Zeta", so the order is not by raw character codes, where 'Z' comes before 'a'.
        OldConfTree t;
        t.add(QString(), QStringLiteral("root"), QString(), QString(), QString());
        t.add(QStringLiteral("root"), QStringLiteral("b"), QStringLiteral("Zeta"), QString(), QString());
        t.add(QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("alfa"), QString(), QString());
        t.add(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2"), QString(), QString());
        t.add(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("1"), QString(), QString());
        QCOMPARE(t.children(QStringLiteral("root")), (QStringList{"b", "a"}));
        t.find(QStringLiteral("root")).sorted = true;
        QCOMPARE(t.children(QStringLiteral("root")), (QStringList{"a", "b"}));
        // Sorting root leaves the children of b in insertion order.
        QCOMPARE(t.children(QStringLiteral("b")), (QStringList{"y", "x"}));
    }

    // The answering service: NXServer's fresh defaults, one left from before, no KEY.
    void answeringService()
    {
        OldProjectTestEnv env;
        // A held answering service with non-default values shows that reading an NXServer replaces
        // it with a fresh object rather than filling it.
        auto old = std::make_shared<Segreteria>();
        old->A = 77;
        old->NFoto = 8;
        state().segreteria = old;
        read(env, setup("W610AV", 1, 0) + "[sistema101]\r\nKEY=sistema101\r\nPL=5x\r\nATTIVA=2x");
        QVERIFY(state().segreteria != old);
        const Segreteria &s = *state().segreteria;
        QCOMPARE(s.A, 0); // a leading key without default overwrites the default 9
        // PL=5x and ATTIVA=2x keep their leading digits, giving 5 and 2; NFoto is 0 from the fresh
        // object, not the held 8.
        QCOMPARE(s.PL, 5);
        QCOMPARE(s.NFoto, 0);
        QCOMPARE(s.Abilitata, 2);
        QCOMPARE(s.Messaggio, QString());

        // Another model fills the one it holds.
        read(env, setup("W610", 1, 1) +
                      "[sistema101]\r\nKEY=x\r\nA=3\r\nADDPE1=12\r\nADDPE2=\r\nVIDEOPE2=1\r\n"
                      "ADDPE3=15\r\nVIDEOPE3=3\r\nADDPE4=12\r\nVIDEOPE4=1");
        // A W610 fills the held object: ADDPE2 is empty and skipped, ADDPE4 repeats address 12 and
        // is dropped, VIDEOPE3=3 gives Video 1, and ADDPE1 without VIDEOPE1 gives 0.
        QCOMPARE(state().segreteria->A, 3);
        const auto units = state().segreteria->PEs.get()->NewEnum();
        QCOMPARE(units.size(), size_t(2));
        QCOMPARE(units[0]->Indirizzo, QStringLiteral("12"));
        QCOMPARE(units[0]->Video, 0);
        QCOMPARE(units[1]->Indirizzo, QStringLiteral("15"));
        QCOMPARE(units[1]->Video, 1);

        // Without a KEY nothing of the section is read; the held one stays as it was.
        const auto held = state().segreteria;
        // Without KEY the section is ignored entirely, so A=4 and ADDPE5 change nothing in the
        // held object.
        read(env, setup("W610", 1, 1) + "[sistema101]\r\nA=4\r\nADDPE5=9");
        QCOMPARE(state().segreteria, held);
        QCOMPARE(held->A, 3);
        QCOMPARE(held->PEs.get()->count(), 2);
    }

    // Buttons 1 to 16, 140 on the page of section sistema4, gaps, duplicates, ISOPEN.
    void buttons()
    {
        OldProjectTestEnv env;
        // On sistema3, PULSANTE1 repeats pulsante1 and is dropped with its description,
        // pulsante140 lies beyond that page's range and ISOPEN is true only for "Vero"; sistema4
        // reaches 140 but not 141; sistema2 with another KEY gets no buttons.
        read(env,
             setup("W610", 1, 0) +
                 "[sistema3]\r\nKEY=sistema3\r\n[sistema3pulsante1]\r\nKEY=pulsante1\r\nISOPEN=Vero\r\n"
                 "[sistema3pulsante3]\r\nKEY=pulsante3\r\nISOPEN=vero\r\n"
                 "[sistema3pulsante4]\r\nKEY=PULSANTE1\r\nDESCR=lost\r\n"
                 "[sistema3pulsante140]\r\nKEY=pulsante140\r\n"
                 "[sistema4]\r\nKEY=sistema4\r\n[sistema4pulsante1]\r\nKEY=pulsante1\r\n"
                 "[sistema4pulsante140]\r\nKEY=pulsante140\r\n[sistema4pulsante141]\r\nKEY=pulsante141\r\n"
                 "[sistema2]\r\nKEY=sistemaX\r\n[sistema2pulsante1]\r\nKEY=pulsante1\r\n");
        // The gap at pulsante2 does not stop the buttons: pulsante3 is still read.
        QCOMPARE(buttonKeys(QStringLiteral("sistema3")), (QStringList{"pulsante1", "pulsante3"}));
        QCOMPARE(buttonKeys(QStringLiteral("sistema4")), (QStringList{"pulsante1", "pulsante140"}));
        QCOMPARE(buttonKeys(QStringLiteral("sistema2")), QStringList());
        const auto page = state().webServer->Pagine.get()->Item(QStringLiteral("sistema3"));
        QVERIFY(page->Pulsanti.get()->Item(QStringLiteral("pulsante1"))->IsOpen);
        QVERIFY(!page->Pulsanti.get()->Item(QStringLiteral("pulsante3"))->IsOpen);
        QCOMPARE(page->Pulsanti.get()->Item(QStringLiteral("pulsante1"))->Descr, QString());
    }

    void cameras_data()
    {
        // Each row adds camera sections to a W610V header and gives the number of cameras expected
        // on page sistema6.
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<int>("count");
        QByteArray many;
        // Fifty more sections than the cap, with uppercase names and LF-only line ends.
        for (int k = 1; k <= kMaxCameras + 50; ++k)
            many += "[SISTEMA6TELECAMERA" + QByteArray::number(k) + "]\nKEY=k" + QByteArray::number(k) + "\n";
        // Section names match in any case, but missing camera 3 ends the list, so camera 4 is
        // lost; AUDIOIN=x reads as 0.
        QTest::newRow("gap ends the list")
            << QByteArray("[sistema6]\r\nKEY=sistema6\r\n[sistema6telecamera1]\r\nKEY=a\r\nAUDIOIN=x\r\n"
                          "[Sistema6Telecamera2]\r\nKEY=b\r\nAUDIOIN=7\r\n[sistema6telecamera4]\r\nKEY=d")
            << 2;
        // The cameras follow the section whose KEY is sistema6, even when that section is named
        // sistema5.
        QTest::newRow("key from another section")
            << QByteArray("[sistema5]\r\nKEY=sistema6\r\n[sistema6telecamera1]\r\nKEY=a") << 1;
        QTest::newRow("section sistema6 with another key")
            << QByteArray("[sistema6]\r\nKEY=sistema1\r\n[sistema6telecamera1]\r\nKEY=a") << 0;
        // The page key must match exactly: SISTEMA6 yields no cameras.
        QTest::newRow("capital key") << QByteArray(
                                            "[sistema6]\r\nKEY=SISTEMA6\r\n[sistema6telecamera1]\r\nKEY=a")
                                     << 0;
        // A key differing only in case is a duplicate and is skipped, yet reading continues to
        // camera 3.
        QTest::newRow("duplicate key")
            << QByteArray("[sistema6]\r\nKEY=sistema6\r\n[sistema6telecamera1]\r\nKEY=a\r\n"
                          "[sistema6telecamera2]\r\nKEY=A\r\n[sistema6telecamera3]\r\nKEY=c")
            << 2;
        QTest::newRow("past the cap") << "[sistema6]\nKEY=sistema6\n" + many << int(kMaxCameras);
    }
    void cameras()
    {
        QFETCH(QByteArray, sections);
        QFETCH(int, count);
        OldProjectTestEnv env;
        read(env, setup("W610V", 1, 0) + sections);
        const auto page = state().webServer->Pagine.get()->Item(QStringLiteral("sistema6"));
        QCOMPARE(page->Camere.get()->count(), count);
        // AudioIn is checked only in the row whose values it needs; Item takes a 1-based position.
        if (QTest::currentDataTag() == QByteArray("gap ends the list")) {
            QCOMPARE(page->Camere.get()->Item(1)->AudioIn, 0);
            QCOMPARE(page->Camere.get()->Item(2)->AudioIn, 7);
        }
    }

    // Plant, zones with sensors and the two lookup tables.
    void plantZonesTables()
    {
        OldProjectTestEnv env;
        // Plant: impianto5 has no KEY, impianto7 repeats a in another case and impianto100 is not
        // read. Zones: zona4 has a foreign KEY and zona5 none. Tables: VALORE0 and VALORE7 share
        // value 5.
        read(
            env,
            setup("W610", 1, 1) +
                "[impianto1]\r\nKEY=a\r\nISOPEN2=1\r\n[impianto5]\r\n[impianto6]\r\nKEY=b\r\nTIPO=3\r\n"
                "ISOPEN2=\r\nPUL=Vero\r\n[impianto7]\r\nKEY=A\r\n[impianto100]\r\nKEY=c\r\n"
                "[zona1]\r\nKEY=zona1\r\nNUMERO=70000\r\nZONAALL=2.5\r\nDESCR=Giardino\r\n"
                "[zona1_sensore1]\r\nKEY=s1\r\n[zona1_sensore9]\r\nKEY=s9\r\n[zona1_sensore10]\r\nKEY=s10\r\n"
                "[zona2]\r\nKEY=zona2\r\nZONAALL=3.5\r\n"
                "[zona4]\r\nKEY=nessuna\r\nDESCR=x\r\n[zona4_sensore2]\r\nKEY=s2\r\n"
                "[zona5]\r\n[zona5_sensore1]\r\nKEY=s\r\n"
                "[zona9]\r\nKEY=zona9\r\nDESCR=mai\r\n[zona9_sensore1]\r\nKEY=s\r\n"
                "[setupcarico]\r\nVALORE0=5\r\nDESCRIZIONE0=Forno\r\nTIPO0=1\r\nVALORE7=5\r\n"
                "DESCRIZIONE7=Lavatrice\r\nTIPO7=2\r\nVALORE101=x\r\nVALORE102=9\r\n"
                "[setupscenari]\r\nVALORE1=3\r\nDESCRIZIONE1=Notte");
        WEBServer &w = *state().webServer;
        const auto plant = w.Impianti.get()->NewEnum();
        // Only impianto1 and impianto6 remain; an empty ISOPEN2 reads as false and PUL=Vero as
        // true.
        QCOMPARE(plant.size(), size_t(2));
        QCOMPARE(plant[0]->Tipo, QStringLiteral("1"));
        QVERIFY(plant[0]->IsOpen2);
        QCOMPARE(plant[1]->Tipo, QStringLiteral("3"));
        QVERIFY(!plant[1]->IsOpen2);
        QVERIFY(plant[1]->IsPUL);

        Zone &zones = *w.Antintrusione.get()->Zone.get();
        // Eight zones exist after reading although five zona sections with other numbers are
        // given, so the count does not follow the sections.
        QCOMPARE(zones.count(), 8);
        // NUMERO=70000 does not fit in qint16 and Numero stays 1; ZonaAll rounds half to even, 2.5
        // to 2 and 3.5 to 4.
        QCOMPARE(zones.Item(QStringLiteral("zona1"))->Numero, qint16(1));
        QCOMPARE(zones.Item(QStringLiteral("zona1"))->ZonaAll, qint16(2));
        QCOMPARE(zones.Item(QStringLiteral("zona1"))->Descr, QStringLiteral("Giardino"));
        QCOMPARE(zones.Item(QStringLiteral("zona2"))->ZonaAll, qint16(4));
        // Under a foreign KEY the zone's own text is not read, yet its sensors are.
        QCOMPARE(zones.Item(QStringLiteral("zona4"))->Descr, QString());
        const auto sensors = [&](const char *zone) {
            QStringList keys;
            for (const auto &s : zones.Item(QLatin1String(zone))->Sensori.get()->NewEnum())
                keys << s->key;
            return keys;
        };
        // zona1 keeps sensors 1 and 9 only, sensor 10 is not read; zona5 has no KEY and gets none.
        QCOMPARE(sensors("zona1"), (QStringList{"s1", "s9"}));
        QCOMPARE(sensors("zona4"), (QStringList{"s2"}));
        QCOMPARE(sensors("zona5"), QStringList());

        // Records are keyed by their value text, so Forno and Lavatrice both land on key "5" and
        // the later Lavatrice wins; VALORE101=x makes key "x" with value 0, and VALORE102 is not
        // read.
        const auto carico = w.Tabelle.get()->Item(QStringLiteral("setupcarico"))->Record;
        QCOMPARE(carico->count(), 2);
        QCOMPARE(carico->Item(QStringLiteral("5"))->Descrizione, QStringLiteral("Lavatrice"));
        QCOMPARE(carico->Item(QStringLiteral("5"))->Tipo, 2);
        QCOMPARE(carico->Item(QStringLiteral("5"))->Valore, 5);
        QCOMPARE(carico->Item(QStringLiteral("x"))->Valore, 0);
        const auto scenari = w.Tabelle.get()->Item(QStringLiteral("setupscenari"))->Record;
        QCOMPARE(scenari->Item(QStringLiteral("3"))->Descrizione, QStringLiteral("Notte"));
    }

    // The SMS service, read for NXGSM only, and the blocked frames.
    void smsAndFilters()
    {
        OldProjectTestEnv env;
        const QByteArray sections =
            "[WAPGENERALE]\r\nDESCRI_IN2=Cancello\r\nAbilPortale=x\r\nPIN=1234\r\n"
            "[WAPCELLULARI_0]\r\nKey=c0\r\nISPORTALE=1\r\nSMS_Out_Aux4=3\r\nNome=Mario\r\n"
            "[WAPCELLULARI_1]\r\nKey=C0\r\nISPORTALE=\r\nNumero=+39\r\n[WAPCELLULARI_21]\r\nKey=c21\r\n"
            "[WAPSMSIN_0]\r\nKey=i0\r\n[WAPSMSIN_1]\r\nKey=i1\r\nIs_Open=1\r\nPuls_Centr=x\r\nTesto=Apri\r\n"
            "[OPENBREVE_20]\r\nKey=o20\r\nIs_Open=0\r\n[OPENBREVE_21]\r\nKey=o21\r\n"
            "[FILTROOPEN]\r\nFILTRO0=*1##\r\nFILTRO20=*20##\r\nFILTRO21=*21##";
        // A W610 of type 1 creates no SMS service, but the blocked frames are still read, indexes
        // 0 and 20 among them.
        read(env, setup("W610", 1, 1) + sections);
        QVERIFY(!state().webServer->WAPsvr.held());
        QCOMPARE(state().filtroOpen[0], QStringLiteral("*1##"));
        QCOMPARE(state().filtroOpen[20], QStringLiteral("*20##"));

        read(env, setup("W670", 1, 0) + sections);
        WAPsvr &wap = *state().webServer->WAPsvr.get();
        // A text missing from WAPGENERALE keeps its default, as Descri_In1 shows.
        QCOMPARE(wap.Descri_In1, QStringLiteral("Ingresso 1"));
        QCOMPARE(wap.Descri_In2, QStringLiteral("Cancello"));
        QCOMPARE(wap.PIN, QStringLiteral("1234"));
        // c0 and C0 merge into one phone that takes the later key; an empty ISPORTALE and an
        // absent SMS_Out_Aux4 keep the earlier numbers, and WAPCELLULARI_21 is not read.
        QCOMPARE(wap.Cellulari.get()->count(), 1);
        const auto phone = wap.Cellulari.get()->Item(1);
        QCOMPARE(phone->key, QStringLiteral("C0"));
        QCOMPARE(phone->IsPortale, 1);
        QCOMPARE(phone->SMS_Out_Aux4, 3);
        QCOMPARE(phone->Nome, QString()); // the second section writes every text, the empty one too
        QCOMPARE(phone->Numero, QStringLiteral("+39"));
        // Of WAPSMSIN_0 and WAPSMSIN_1 one entry results, holding i1's values; of OPENBREVE_20 and
        // _21 only one is kept, with Is_Open false.
        QCOMPARE(wap.SMS_INs.get()->count(), 1);
        QVERIFY(wap.SMS_INs.get()->Item(1)->Is_Open);
        QCOMPARE(wap.SMS_INs.get()->Item(1)->Testo, QStringLiteral("Apri"));
        QCOMPARE(wap.OpenBrevi.get()->count(), 1);
        QVERIFY(!wap.OpenBrevi.get()->Item(1)->Is_Open);

        // A project without FILTROOPEN empties the frames left by the previous read in the same
        // test.
        read(env, setup("W610", 1, 1));
        for (const QString &f : state().filtroOpen)
            QVERIFY(f.isEmpty());
    }
};

QTEST_MAIN(TestWwsReading)
#include "tst_wwsreading.moc"
