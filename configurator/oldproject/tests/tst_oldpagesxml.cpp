// The old XML document's portal, mail and modem sections and its web pages, written from old
// models built in the test: button frames, camera frames per model, the answering machine, the
// temperature lists.
#include "OldProjectTestEnv.h"

#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"

#include <QTest>

using namespace OldModel;

namespace {

WEBServer &freshModel(const char *model = "W610", qint32 isNewVer = 1, qint32 whichType = 1)
{
    // Runs before the new server is installed, so the server assigned below is the one that
    // oldConfXml() sees, and nothing set by an earlier row carries over into this one.
    resetState();
    state().webServer = std::make_shared<WEBServer>();
    // The returned reference stays valid only while state().webServer still holds this object. The
    // next freshModel or resetState call can replace it, so callers must not keep the reference
    // across rows.
    WEBServer &w = *state().webServer;
    w.Modello = QLatin1String(model);
    w.IsNewVer = isNewVer;
    w.WhichType = whichType;
    return w;
}

// Needs freshModel first, because it dereferences state().webServer. The key is passed to Add and
// also stored on the page. Visualizza defaults to "1", so a page is shown unless a row says
// otherwise.
std::shared_ptr<Pagina> addPage(const QString &key, const QString &numero, const QString &visualizza = "1")
{
    auto p = state().webServer->Pagine.get()->Add(key);
    p->key = key;
    p->Numero = numero;
    p->Visualizza = visualizza;
    return p;
}

// Stores the key on the button as well as using it in Add. The buttonGroups rows depend on that
// stored key: "PULSANTE3" becomes tasto3.
std::shared_ptr<Pulsante> addButton(Pagina &page, const QString &key)
{
    auto b = page.Pulsanti.get()->Add(key);
    b->key = key;
    return b;
}

QString document()
{
    // oldConfXml() is read as Latin-1. Expected strings with "è" therefore compare against that
    // decoding, not against UTF-8.
    return QString::fromLatin1(oldConfXml());
}

// The lines of the document between the start line and the matching end line of an element.
QString section(const QString &doc, const QString &name)
{
    // The open and close markers include the CRLF, so only a tag that stands alone on its line
    // matches. For example, "<pagina>\r\n" is found, but "<pagina_x>" or an element on one line is
    // not.
    const QString open = QLatin1Char('<') + name + QStringLiteral(">\r\n");
    const QString close = QStringLiteral("</") + name + QStringLiteral(">\r\n");
    const qsizetype b = doc.indexOf(open);
    // Searches for the close from the start position, so the first closing line after the opening
    // line is used. Callers only pass names that appear once, such as "termo" or "segreteria".
    const qsizetype e = doc.indexOf(close, b);
    // Returns an empty string when either line is missing. A test that only checks for absent text
    // would then pass on nothing, which is why such tests also check for some present text.
    if (b < 0 || e < 0)
        return QString();
    // The length covers the closing line and its CRLF. For example, an open at 10 and
    // "</termo>\r\n" (10 chars) at 50 gives mid(10, 50), which is characters 10 to 59.
    return doc.mid(b, e + close.size() - b);
}

QString lines(const QStringList &l)
{
    // Ends every line with CRLF, including the last, which matches what section() returns. An
    // empty list gives just "\r\n".
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// Qt Test calls init() before each test function and before each data row. Every *_data slot adds
// columns first and then rows, and the matching slot reads them with QFETCH in the same column
// order.
class TestOldPagesXml : public QObject
{
    Q_OBJECT

private slots:
    // Clears shared state so that a row never sees the answering machine or pages left by the row
    // before it.
    void init() { resetState(); }

    // The frame a button sends: who, what, where and when.
    void buttonFrame_data()
    {
        QTest::addColumn<QString>("pageNumero");
        QTest::addColumn<QStringList>("button"); // Come, Numero, DOVE, Livello, Interfaccia, Quando
        QTest::addColumn<QString>("frame");
        // The frame is expected as "*", page number, "*", Come, "*", DOVE plus "#level#interface",
        // "*", Quando, "##". Here level 4 and interface 2 give "12#4#2".
        QTest::newRow("level and interface")
            << "1" << QStringList{"1", "", "12", "4", "2", ""} << "*1*1*12#4#2*##";
        // Levels 3 and 0 both drop the whole "#level#interface" suffix, even though the interface
        // is 2.
        QTest::newRow("level 3") << "1" << QStringList{"1", "", "12", "3", "2", ""} << "*1*1*12*##";
        QTest::newRow("level 0") << "1" << QStringList{"1", "", "12", "0", "2", ""} << "*1*1*12*##";
        // Interface 0 drops only the interface part, so "#4" is kept.
        QTest::newRow("interface 0") << "1" << QStringList{"1", "", "12", "4", "0", ""} << "*1*1*12#4*##";
        // Interface "02x" is expected as 2, read from its leading digits. Quando "5" fills the
        // slot before "##".
        QTest::newRow("interface leading")
            << "1" << QStringList{"1", "", "12", "4", "02x", "5"} << "*1*1*12#4#2*5##";
        // On page "0" the second field is Numero ("5") instead of Come ("9"). DOVE is padded to
        // two digits, so "7" becomes "07".
        QTest::newRow("scenario page") << "0" << QStringList{"9", "5", "7", "", "", ""} << "*0*5*07*##";
        QTest::newRow("scenario, two digits")
            << "0" << QStringList{"9", "5", "17", "", "", ""} << "*0*5*17*##";
        // An empty page number leaves the first field empty, giving "**", while the rest of the
        // scenario form still applies.
        QTest::newRow("unreadable page number")
            << "" << QStringList{"9", "5", "7", "", "", ""} << "**5*07*##";
        // On page "3" a '#' is put before DOVE, and level and interface are dropped. The next row
        // shows that an existing '#' is kept and another is added: "#02" becomes "##02".
        QTest::newRow("page 3") << "3" << QStringList{"1", "", "2", "4", "1", ""} << "*3*1*#2*##";
        QTest::newRow("page 3, hash kept")
            << "3" << QStringList{"1", "", "#02", "", "", ""} << "*3*1*##02*##";
        // On page 1 a '#' anywhere in DOVE moves to the front and leading zeros go: "#05" becomes
        // "#5" and "1#2" becomes "#12".
        QTest::newRow("hash") << "1" << QStringList{"0", "", "#05", "", "", ""} << "*1*0*#5*##";
        QTest::newRow("hash inside") << "1" << QStringList{"0", "", "1#2", "", "", ""} << "*1*0*#12*##";
        // The page number is compared as text, so "03" gets neither the page-3 hash nor any other
        // special form.
        QTest::newRow("page 03 is no page 3")
            << "03" << QStringList{"1", "", "2", "", "", ""} << "*03*1*2*##";
        // '<' and '&' are escaped, "]]>" is written as "]]&gt;", and the control character in
        // Quando does not appear in the frame at all.
        QTest::newRow("markup") << "1" << QStringList{"<&", "", "]]>", "", "", "\x01"}
                                << "*1*&lt;&amp;*]]&gt;*##";
    }
    void buttonFrame()
    {
        QFETCH(QString, pageNumero);
        QFETCH(QStringList, button);
        QFETCH(QString, frame);
        freshModel();
        // The page key is always sistema1 and only Numero changes between rows. The frame shape
        // therefore follows the page number, not the key.
        auto page = addPage(QStringLiteral("sistema1"), pageNumero);
        auto b = addButton(*page, QStringLiteral("pulsante1"));
        b->Come = button[0];
        b->Numero = button[1];
        b->DOVE = button[2];
        b->Livello = button[3];
        b->Interfaccia = button[4];
        b->Quando = button[5];
        const QString doc = document();
        // The frame is wrapped in <open> tags so that a shorter frame that is a prefix of the real
        // one cannot pass. The whole document is printed on failure.
        QVERIFY2(doc.contains(QStringLiteral("<open>") + frame + QStringLiteral("</open>")), qPrintable(doc));
    }

    // Groups, the number from the key, hidden pages and the page without a second group.
    void buttonGroups_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("visualizza");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("expected");
        // Visualizza "0" hides the page. The expected empty QString() then requires
        // "<pagine_web>\r\n</pagine_web>" with nothing in between.
        QTest::newRow("hidden") << "sistema1"
                                << "0" << QStringList{"pulsante1"} << QString();
        // An empty Visualizza still counts as shown. sistema2 writes "automatismi" with both group
        // elements, even with no buttons.
        QTest::newRow("shown, no button")
            << "sistema2"
            << "" << QStringList{}
            << lines({"<automatismi>", "<Pagina1></Pagina1>", "<Pagina2></Pagina2>", "</automatismi>"});
        // "00" is not read as hidden. Button number 12 is expected as tasto4 inside Pagina2, and
        // Pagina1 stays empty.
        QTest::newRow("second group only")
            << "sistema0"
            << "00" << QStringList{"pulsante12"}
            << lines({"<scenari>", "<Pagina1></Pagina1>", "<Pagina2>", "<tasto4>",
                      "<descrizione></descrizione>", "<abilitazione></abilitazione>", "<open>****##</open>",
                      "</tasto4>", "</Pagina2>", "</scenari>"});
        // For sistema3 only Pagina1 is written. Buttons 9 and 16 fall outside it, so it is empty.
        QTest::newRow("sistema3 writes group 1 only")
            << "sistema3"
            << "1" << QStringList{"pulsante9", "pulsante16"}
            << lines({"<elettrodomestici>", "<Pagina1></Pagina1>", "</elettrodomestici>"});
        // Button keys are matched without regard to case. Buttons are written in number order,
        // tasto1 before tasto3, although they were added the other way round.
        QTest::newRow("capital key, order by position")
            << "sistema1"
            << "1" << QStringList{"PULSANTE3", "Pulsante1"}
            << lines({"<illuminazione>", "<Pagina1>", "<tasto1>", "<descrizione></descrizione>",
                      "<abilitazione></abilitazione>", "<open>****##</open>", "</tasto1>", "<tasto3>",
                      "<descrizione></descrizione>", "<abilitazione></abilitazione>", "<open>****##</open>",
                      "</tasto3>", "</Pagina1>", "<Pagina2></Pagina2>", "</illuminazione>"});
        // Unlike button keys, an upper-case page key is not recognised, so nothing is written for
        // the page.
        QTest::newRow("other key is left out") << "SISTEMA1"
                                               << "1" << QStringList{"pulsante1"} << QString();
    }
    void buttonGroups()
    {
        QFETCH(QString, key);
        QFETCH(QString, visualizza);
        QFETCH(QStringList, buttons);
        QFETCH(QString, expected);
        freshModel();
        // Pages here have no Numero, which is why every expected frame is "****##" with no page
        // field.
        auto page = addPage(key, QString(), visualizza);
        for (const QString &b : buttons)
            addButton(*page, b);
        const QString doc = document();
        // The match runs from <pagine_web> to its close, so expected must be the section's entire
        // content, not just a part of it.
        QVERIFY(
            doc.contains(QStringLiteral("<pagine_web>\r\n") + expected + QStringLiteral("</pagine_web>")));
    }

    // Descriptions are cut to 15 characters. "Luce del soggior" has 16 and loses its final "r".
    // "Cucina è" has 8 and is kept, è included.
    void descriptionCut()
    {
        freshModel();
        auto page = addPage(QStringLiteral("sistema1"), QStringLiteral("1"));
        addButton(*page, QStringLiteral("pulsante1"))->Descr = QStringLiteral("Luce del soggior");
        addButton(*page, QStringLiteral("pulsante2"))->Descr = QStringLiteral("Cucina è");
        addButton(*page, QStringLiteral("pulsante3"))->Descr = QStringLiteral("&&&&&&&&&&&&&&&&&&&&");
        const QString doc = document();
        QVERIFY(doc.contains(QStringLiteral("<descrizione>Luce del soggio</descrizione>")));
        QVERIFY(doc.contains(QStringLiteral("<descrizione>Cucina è</descrizione>")));
        // Twenty '&' become fifteen "&amp;", so the cut happens before escaping. The following
        // "</" makes a sixteenth entity fail the check.
        QVERIFY(doc.contains(QStringLiteral("<descrizione>") + QStringLiteral("&amp;").repeated(15) + "</"));
    }

    // Camera frames by model, enabling, audio and the address kept from the camera before.
    void cameraFrames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("isNewVer");
        QTest::addColumn<QStringList>("camera"); // Abilitata, Indirizzo, Livello, Porta, Luce
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // On new-version NXServer, level 2 is added after '#' with no '*' before "##". Porta 1
        // adds openserr with code 10. Luce 0 leaves out both light frames.
        QTest::newRow("NXServer new, level 2")
            << "NXServer" << 1 << QStringList{"1", "21", "2", "1", "0"}
            << QStringList{"<opentel>*6*0*21#2##</opentel>\r\n<openserr>*6*10*21#2##</"
                           "openserr>\r\n<livello>2</livello>"}
            << QStringList{"openonluci", "openoffluci"};
        // Level 0 drops the "#level" part and leaves livello empty. Luce 1 adds light frames with
        // codes 12 and 11, and Porta 0 removes openserr.
        QTest::newRow("NXServer new, level 0")
            << "NXServer" << 1 << QStringList{"1", "21", "0", "0", "1"}
            << QStringList{"<opentel>*6*0*21##</opentel>\r\n<openonluci>*6*12*21##</openonluci>\r\n"
                           "<openoffluci>*6*11*21##</openoffluci>\r\n<livello></livello>"}
            << QStringList{"openserr"};
        // With IsNewVer 0 the frame has a '*' before "##". The element closes right after opentel
        // and has no livello line.
        QTest::newRow("NXServer old")
            << "NXServer" << 0 << QStringList{"1", "21", "2", "0", "0"}
            << QStringList{"<opentel>*6*0*21*##</opentel>\r\n</telecamera1>"} << QStringList{"<livello>"};
        // A new-version W610V writes address "1" as 4000. This row only fixes the numbers the test
        // expects.
        QTest::newRow("W610V new") << "W610V" << 1 << QStringList{"1", "1", "2", "0", "0"}
                                   << QStringList{"<opentel>*6*0*4000*##</opentel>"}
                                   << QStringList{"<livello>"};
        // IsNewVer 2 behaves like the new version. "2.5x" is expected as 4002.
        QTest::newRow("W610V new, leading")
            << "W610V" << 2 << QStringList{"1", "2.5x", "0", "0", "0"}
            << QStringList{"<opentel>*6*0*4002*##</opentel>"} << QStringList{};
        // An old-version W610V writes the address unchanged.
        QTest::newRow("W610V old") << "W610V" << 0 << QStringList{"1", "1", "2", "0", "0"}
                                   << QStringList{"<opentel>*6*0*1*##</opentel>"} << QStringList{};
        // On W610 the spaced " 2.5 " is expected as 2.
        QTest::newRow("W610, rounded") << "W610" << 1 << QStringList{"1", " 2.5 ", "2", "0", "0"}
                                       << QStringList{"<opentel>*6*0*2*##</opentel>"} << QStringList{};
        // An empty Abilitata still writes the camera, with an empty abilitazione. The unreadable
        // address "x" on the first camera gives 0.
        QTest::newRow("unreadable address, first camera")
            << "W610" << 1 << QStringList{"", "x", "0", "0", "0"}
            << QStringList{"<telecamera1>\r\n<abilitazione></abilitazione>", "<opentel>*6*0*0*##</opentel>"}
            << QStringList{};
        // Abilitata "0" leaves the pagina element empty, with no telecamera element.
        QTest::newRow("disabled") << "W610" << 1 << QStringList{"0", "5", "0", "0", "0"}
                                  << QStringList{"<pagina>\r\n</pagina>"} << QStringList{"telecamera"};
        // " 0.0 " also counts as disabled, so Abilitata is read as a number, not compared as text.
        QTest::newRow("disabled 0.0") << "W610" << 1 << QStringList{" 0.0 ", "5", "0", "0", "0"}
                                      << QStringList{"<pagina>\r\n</pagina>"} << QStringList{"telecamera"};
    }
    void cameraFrames()
    {
        QFETCH(QString, model);
        QFETCH(int, isNewVer);
        QFETCH(QStringList, camera);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // WhichType is 0 here instead of the default 1, and the version comes from the row.
        freshModel(model.toLatin1().constData(), isNewVer, 0);
        auto page = addPage(QStringLiteral("sistema6"), QStringLiteral("6"));
        auto c = page->Camere.get()->Add(QStringLiteral("telecamera1"));
        c->Abilitata = camera[0];
        c->Indirizzo = camera[1];
        c->Livello = camera[2].toInt();
        c->Porta = camera[3].toInt();
        c->Luce = camera[4].toInt();
        // Only the videocontrollo section is searched, so matches elsewhere in the document do not
        // count. If the section were missing, the absent checks would pass, but the present checks
        // would fail.
        const QString doc = section(document(), QStringLiteral("videocontrollo"));
        for (const QString &p : present)
            QVERIFY2(doc.contains(p), qPrintable(p + "\n" + doc));
        for (const QString &a : absent)
            QVERIFY2(!doc.contains(a), qPrintable(a));
    }

    void videoPage()
    {
        // Three cameras are set up: one disabled, one at address 21, and one with an unreadable
        // address. Only two are expected in the output.
        WEBServer &w = freshModel("NXServer", 1, 0);
        auto page = addPage(QStringLiteral("sistema6"), QStringLiteral("6"));
        const struct
        {
            const char *abil, *address;
        } cams[] = {{"0", "9"}, {"1", "21"}, {"1", "x"}};
        for (const auto &cam : cams) {
            // All three cameras are added with an empty key, yet both enabled ones are written.
            // The empty key does not merge them.
            auto c = page->Camere.get()->Add(QString());
            c->Abilitata = QLatin1String(cam.abil);
            c->Indirizzo = QLatin1String(cam.address);
            c->Descrizione = QStringLiteral("Ingresso & è");
            // The expected output shows input_audio 1 and volume_input_audio 7, while output_audio
            // is 0 and the output volume is empty despite AudioOut 3.
            c->PresAudioIn = 1;
            c->AudioIn = 7;
            c->AudioOut = 3;
        }
        // With an answering machine present, add and add_ciclo lines come before pagina. Both are
        // expected as 3 even though PI2 is 4.
        state().segreteria = std::make_shared<Segreteria>();
        state().segreteria->PI = 3;
        state().segreteria->PI2 = 4;
        // Both written cameras carry opentel *6*0*21##. The camera with address "x" keeps 21 from
        // the enabled camera before it, and numbering skips the disabled one.
        const auto camera = [](int c) {
            const QString n = QString::number(c);
            return QStringList{"<telecamera" + n + ">",
                               "<abilitazione>1</abilitazione>",
                               "<descrizione>Ingresso &amp; è</descrizione>",
                               "<luminosita>0</luminosita>",
                               "<contrasto>0</contrasto>",
                               "<colore>0</colore>",
                               "<compressione>0</compressione>",
                               "<input_audio>1</input_audio>",
                               "<output_audio>0</output_audio>",
                               "<volume_output_audio></volume_output_audio>",
                               "<volume_input_audio>7</volume_input_audio>",
                               "<opentel>*6*0*21##</opentel>",
                               "<livello></livello>",
                               "</telecamera" + n + ">"};
        };
        QCOMPARE(
            section(document(), QStringLiteral("videocontrollo")),
            lines(QStringList{"<videocontrollo>", "<add>3</add>", "<add_ciclo>3</add_ciclo>", "<pagina>"} +
                  camera(1) + camera(2) + QStringList{"</pagina>", "</videocontrollo>"}));
        // Hidden: nothing; without the answering machine: no address lines.
        state().segreteria.reset();
        // Removing the answering machine removes only the address lines, so pagina follows the
        // opening line directly.
        QVERIFY(document().contains(QStringLiteral("<videocontrollo>\r\n<pagina>")));
        page->Visualizza = QStringLiteral("0");
        // A hidden page removes the whole videocontrollo section, not just its content.
        QVERIFY(!document().contains(QStringLiteral("videocontrollo")));
        // Building the document leaves the model name as it was.
        QCOMPARE(w.Modello, QStringLiteral("NXServer"));
    }

    // The ten pairs of external units, e-mail switches and the hidden page.
    void answeringPage_data()
    {
        QTest::addColumn<QString>("visualizza");
        QTest::addColumn<int>("lanMail");
        QTest::addColumn<QString>("expected");
        // Units keep the order they were added in. Addresses "12", "1" and "15.5x" are expected as
        // 4012, 4001 and 4015.5, and videope follows each unit's Video.
        const QStringList pairs{
            "<addpe1>4012</addpe1>",  "<videope1>1</videope1>",  "<addpe2>4001</addpe2>",
            "<videope2>0</videope2>", "<addpe3>4015.5</addpe3>", "<videope3>0</videope3>",
        };
        QStringList empty;
        // Pairs 4 to 10 are still written, empty, with videope 0, so the section always has ten
        // pairs here.
        for (int i = 4; i <= 10; ++i)
            empty << QStringLiteral("<addpe%1></addpe%1>").arg(i)
                  << QStringLiteral("<videope%1>0</videope%1>").arg(i);
        // attiva follows Visualizza, and invioemail follows the LAN mail switch rather than
        // InvioEMAIL (-1). invioemailras is 0 with RAS mail off despite InvioEMAILRAS 7, and AUX
        // -1 gives an empty aux.
        const auto page = [&](const char *attiva, const char *invio) {
            return lines(QStringList{"<segreteria>", attiva, "<add>5</add>", "<add_ciclo>6</add_ciclo>",
                                     "<a>2</a>", "<pl>3</pl>", "<aux></aux>",
                                     "<messaggio>messaggio.wav</messaggio>", "<nfoto>4</nfoto>", invio,
                                     "<invioemailras>0</invioemailras>"} +
                         pairs + empty + QStringList{"</segreteria>"});
        };
        QTest::newRow("shown, LAN mail on")
            << "1" << 1 << page("<attiva>1</attiva>", "<invioemail>1</invioemail>");
        QTest::newRow("hidden, LAN mail off")
            << "0" << 0 << page("<attiva>0</attiva>", "<invioemail>0</invioemail>");
    }
    void answeringPage()
    {
        QFETCH(QString, visualizza);
        QFETCH(int, lanMail);
        QFETCH(QString, expected);
        // Uses the old version, WhichType 0, and the NXServer model.
        WEBServer &w = freshModel("NXServer", 0, 0);
        w.LAN_EMAIL->Abilitazione = lanMail;
        w.RAS_EMAIL->Abilitazione = 0;
        addPage(QStringLiteral("sistema101"), QStringLiteral("101"), visualizza);
        auto seg = std::make_shared<Segreteria>();
        seg->PI = 5;
        seg->PI2 = 6;
        seg->A = 2;
        seg->PL = 3;
        seg->AUX = -1;
        seg->NFoto = 4;
        seg->InvioEMAIL = -1;
        seg->InvioEMAILRAS = 7;
        const struct
        {
            const char *address;
            qint32 video;
        } units[] = {{"12", 1}, {"1", 0}, {"15.5x", 0}};
        for (const auto &u : units) {
            // Each unit's key is its address text, which keeps the three keys distinct.
            auto pe = seg->PEs.get()->Add(QLatin1String(u.address));
            pe->Indirizzo = QLatin1String(u.address);
            pe->Video = u.video;
        }
        state().segreteria = seg;
        // Compares the exact section, so extra or reordered lines fail.
        QCOMPARE(section(document(), QStringLiteral("segreteria")), expected);
        // Without the answering machine the page writes nothing, shown or not.
        state().segreteria.reset();
        // Without the answering machine no segreteria text appears anywhere in the document, even
        // with the page shown.
        QVERIFY(!document().contains(QStringLiteral("segreteria")));
    }

    void temperatureLists()
    {
        freshModel("W610", 1, 0);
        auto page = addPage(QStringLiteral("sistema4"), QStringLiteral("4"));
        // Cartelle "0" is expected to give mail_diag 0. Later, "00" gives 1, so the value is
        // compared as text.
        page->Cartelle = QStringLiteral("0");
        const struct
        {
            const char *key, *chi, *come, *descr, *dove;
        } buttons[] = {
            {"pulsante1", "1", "1", "Giorno è", "3"}, {"pulsante2", "4", "2", "Inverno", ""},
            {"pulsante140", "1", "2", "Notte", ""},   {"pulsante7", "3", "9", "Estate", ""},
            {"pulsante8", "01", "9", "Mai", ""},
        };
        // Buttons are sorted into lists by CHI and Come, and num takes the Come value. CHI 1 goes
        // to zone, 4 to scen_inv and 3 to prog_est. "01" is not read as 1, so "Mai" is left out.
        for (const auto &b : buttons) {
            auto p = addButton(*page, QLatin1String(b.key));
            p->CHI = QLatin1String(b.chi);
            p->Come = QLatin1String(b.come);
            p->Descr = QString::fromUtf8(b.descr);
            p->DOVE = QLatin1String(b.dove);
        }
        // Empty lists such as scen_est and prog_inv are still written as open and close pairs.
        // Zones are numbered zona1, zona2 in button order, including pulsante140.
        QCOMPARE(section(document(), QStringLiteral("termo")), lines({"<termo>",
                                                                      "<mail_diag>0</mail_diag>",
                                                                      "<zone>",
                                                                      "<zona1>",
                                                                      "<num>1</num>",
                                                                      "<nome>Giorno è</nome>",
                                                                      "<tipo>4</tipo>",
                                                                      "</zona1>",
                                                                      "<zona2>",
                                                                      "<num>2</num>",
                                                                      "<nome>Notte</nome>",
                                                                      "<tipo>1</tipo>",
                                                                      "</zona2>",
                                                                      "</zone>",
                                                                      "<scen_inv>",
                                                                      "<sceni1>",
                                                                      "<num>2</num>",
                                                                      "<nome>Inverno</nome>",
                                                                      "</sceni1>",
                                                                      "</scen_inv>",
                                                                      "<scen_est>",
                                                                      "</scen_est>",
                                                                      "<prog_inv>",
                                                                      "</prog_inv>",
                                                                      "<prog_est>",
                                                                      "<progre1>",
                                                                      "<num>9</num>",
                                                                      "<nome>Estate</nome>",
                                                                      "</progre1>",
                                                                      "</prog_est>",
                                                                      "</termo>"}));
        page->Cartelle = QStringLiteral("00");
        QVERIFY(document().contains(QStringLiteral("<mail_diag>1</mail_diag>")));
        page->Visualizza = QStringLiteral("0");
        // Hiding the page drops the termo section.
        QVERIFY(!document().contains(QStringLiteral("<termo>")));
    }

    // The alarm page repeats the lines of the alarm element.
    void alarmPage()
    {
        WEBServer &w = freshModel();
        addPage(QStringLiteral("sistema5"), QStringLiteral("5"));
        // Zone key "zona1" names the lines zona1 and is_mon_zona1, and ZonaAll 2 becomes the
        // is_mon value.
        auto z = w.Antintrusione.get()->Zone.get()->Add(QStringLiteral("zona1"));
        z->Numero = 1;
        z->Descr = QStringLiteral("Perimetro");
        z->ZonaAll = 2;
        auto a = w.Antintrusione.get()->Ausiliari.get()->Add(QStringLiteral("ausiliario1"));
        a->Numero = QStringLiteral("1");
        a->Descr = QStringLiteral("Pompa");
        const QString doc = document();
        const QString alarms = section(doc, QStringLiteral("allarmi"));
        const QString element = section(doc, QStringLiteral("antintrusione"));
        // Without this check, two empty sections would compare equal.
        QVERIFY(!alarms.isEmpty());
        // Drops each opening line and the closing line. "</allarmi>\r\n" is 12 characters and
        // "</antintrusione>\r\n" is 18, so the two bodies must be identical.
        QCOMPARE(alarms.mid(alarms.indexOf('\n') + 1).chopped(12),
                 element.mid(element.indexOf('\n') + 1).chopped(18));
        QVERIFY(
            alarms.contains(QStringLiteral("<zona1>Perimetro</zona1>\r\n<is_mon_zona1>2</is_mon_zona1>")));
    }

    // The portal, Ethernet mail and modem sections.
    void portalAndMail_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // With the portal off no nxe block is written, and email_ethernet directly follows
        // ethernet.
        QTest::newRow("portal off") << "W610" << QStringList{}
                                    << QStringList{"</ethernet>\r\n<email_ethernet>"} << QStringList{"<nxe>"};
        // TipoIP 0 is written as type_ip_xdsl 1. Ping lines stay empty despite port 25000. The
        // sender comes from the digits of "007x", which give 7, not from EMail_Mitt.
        QTest::newRow("fixed address")
            << "W610" << QStringList{"Abilitazione=1", "TipoIP=0", "URL_NXE=", "IP_NXE=", "ID_CODE=007x"}
            << QStringList{"<nxe>\r\n<type_ip_xdsl>1</type_ip_xdsl>\r\n<addr></addr>\r\n<tempoping></"
                           "tempoping>\r\n"
                           "<portaping></portaping>\r\n<smtp>\r\n<addr></addr>\r\n</smtp>\r\n<mail>\r\n"
                           "<email_dest></email_dest>\r\n<email_mitt>KZ_7@portal.invalid</email_mitt>\r\n</"
                           "mail>\r\n"
                           "<id_code>7</id_code>\r\n<ev_spont></ev_spont>\r\n</nxe>\r\n<email_ethernet>"}
            << QStringList{};
        // The ID number is written as the digits it starts with, exactly, at any length.
        QTest::newRow("ID of 20 digits")
            << "W610" << QStringList{"Abilitazione=1", "ID_CODE=99999999999999999999"}
            << QStringList{"<email_mitt>KZ_99999999999999999999@portal.invalid</email_mitt>",
                           "<id_code>99999999999999999999</id_code>"}
            << QStringList{"e+1", "e+2"};
        QTest::newRow("ID with leading zeros")
            << "W610" << QStringList{"Abilitazione=1", "ID_CODE=0001234567890123456"}
            << QStringList{"<email_mitt>KZ_1234567890123456@portal.invalid</email_mitt>",
                           "<id_code>1234567890123456</id_code>"}
            << QStringList{"e+1", "e+2"};
        // An ID with no leading digits gives 0.
        QTest::newRow("ID without digits") << "W610" << QStringList{"Abilitazione=1", "ID_CODE=x12"}
                                           << QStringList{"<id_code>0</id_code>"} << QStringList{};
        // TipoIP 1 gives type_ip_xdsl 0. URL_NXE is used even though IP_NXE is set. UPD_IP 5
        // becomes tempoping 300, and Aux flags 1 and 9 are listed as "1,9".
        QTest::newRow("dynamic address") << "W610" << QStringList{"Abilitazione=1",    "TipoIP=1", "UPD_IP=5",
                                                                  "URL_NXE=p.example", "IP_NXE=1", "Aux=1,9"}
                                         << QStringList{"<type_ip_xdsl>0</type_ip_xdsl>\r\n<addr>p.example</"
                                                        "addr>\r\n<tempoping>300</tempoping>\r\n"
                                                        "<portaping>25000</portaping>",
                                                        "<ev_spont>\r\n<aux>1,9</aux>\r\n</ev_spont>",
                                                        "<email_mitt>KZ_0@portal.invalid</email_mitt>"}
                                         << QStringList{};
        // 35791395 × 60 = 2147483700, which is more than the qint32 maximum of 2147483647.
        // tempoping is then left out, and addr falls back to the dotted IP "1...".
        QTest::newRow("ping overflow")
            << "W610" << QStringList{"Abilitazione=1", "TipoIP=1", "UPD_IP=35791395"}
            << QStringList{"<addr>1...</addr>\r\n<portaping>"} << QStringList{"<tempoping>"};
        // 35791394 × 60 = 2147483640 still fits and is written.
        QTest::newRow("ping at the limit")
            << "W610" << QStringList{"Abilitazione=1", "TipoIP=1", "UPD_IP=35791394"}
            << QStringList{"<tempoping>2147483640</tempoping>"} << QStringList{};
        // The dotted SMTP address wins over the name. The LAN sender "m&" is escaped, and W610
        // writes no ras block.
        QTest::newRow("smtp address before name")
            << "W610" << QStringList{"SMTPdot=10", "SMTPdes=smtp.example"}
            << QStringList{"<email_ethernet>\r\n<abilitato>0</abilitato>\r\n<email_mitt>m&amp;</"
                           "email_mitt>\r\n"
                           "<email_dest></email_dest>\r\n<smtp>10...</smtp>\r\n</email_ethernet>\r\n<utenti>"}
            << QStringList{"<ras>"};
        // Without a dotted address the SMTP name is used.
        QTest::newRow("smtp name") << "W610" << QStringList{"SMTPdes=smtp.example"}
                                   << QStringList{"<smtp>smtp.example</smtp>"} << QStringList{};
        // NXServer adds ras and email_modem blocks. ip_ras stays empty although the address's
        // second part is "2", and the password "p<" is escaped.
        QTest::newRow("NXServer modem")
            << "NXServer" << QStringList{}
            << QStringList{"</email_ethernet>\r\n<ras>\r\n<abilitazione>1</abilitazione>\r\n<ip_ras></"
                           "ip_ras>\r\n"
                           "<ras_server>2</ras_server>\r\n<squilli>3</squilli>\r\n<user_ras>u</user_ras>\r\n"
                           "<pwd_ras>p&lt;</pwd_ras>\r\n</ras>\r\n<email_modem>\r\n<abilitato>1</"
                           "abilitato>\r\n"
                           "<email_mitt></email_mitt>\r\n<email_dest>d</email_dest>\r\n<smtp>s</smtp>\r\n"
                           "</email_modem>\r\n<utenti>"}
            << QStringList{};
        QTest::newRow("NXGSM has no modem")
            << "NXGSM" << QStringList{} << QStringList{} << QStringList{"<ras>"};
    }
    void portalAndMail()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Default version and type are 1. The fields set below are a baseline that each row
        // overrides through its settings list.
        WEBServer &w = freshModel(model.toLatin1().constData());
        w.NXE->Port_UPD_IP = 25000;
        w.NXE->IP_NXE->Dot1 = QStringLiteral("1");
        w.LAN_EMAIL->Mitt = QStringLiteral("m&");
        w.RAS_GEN->Abilitazione = 1;
        w.RAS_GEN->IPADD->Dot2 = QStringLiteral("2");
        w.RAS_GEN->AbilATA = 2;
        w.RAS_GEN->Squilli = 3;
        w.RAS_GEN->Utente->UID = QStringLiteral("u");
        w.RAS_GEN->Utente->PWD = QStringLiteral("p<");
        w.RAS_EMAIL->Abilitazione = 1;
        w.RAS_EMAIL->Dest = QStringLiteral("d");
        w.RAS_EMAIL->SMTPdes = QStringLiteral("s");
        for (const QString &s : settings) {
            // section() from index 1 keeps everything after the first '=', so "URL_NXE=" gives an
            // empty value. Unknown names are ignored.
            const QString name = s.section(QLatin1Char('='), 0, 0);
            const QString value = s.section(QLatin1Char('='), 1);
            if (name == QLatin1String("Abilitazione"))
                w.NXE->Abilitazione = value.toInt();
            else if (name == QLatin1String("TipoIP"))
                w.NXE->TipoIP = value.toInt();
            else if (name == QLatin1String("UPD_IP"))
                w.NXE->UPD_IP = value.toInt();
            else if (name == QLatin1String("URL_NXE"))
                w.NXE->URL_NXE = value;
            else if (name == QLatin1String("IP_NXE"))
                w.NXE->IP_NXE->Dot1 = value;
            else if (name == QLatin1String("ID_CODE"))
                w.NXE->ID_CODE = value;
            else if (name == QLatin1String("Aux"))
                for (const QString &k : value.split(QLatin1Char(',')))
                    w.NXE->EventiSpo[size_t(k.toInt())] = 1;
            else if (name == QLatin1String("SMTPdot"))
                w.LAN_EMAIL->SMTPdot->Dot1 = value;
            else if (name == QLatin1String("SMTPdes"))
                w.LAN_EMAIL->SMTPdes = value;
        }
        // Set after the settings so that the final check can show the sender is never taken from
        // this field.
        w.NXE->EMail_Mitt = QStringLiteral("never@used");
        const QString doc = document();
        for (const QString &p : present)
            QVERIFY2(doc.contains(p), qPrintable(p + "\n" + doc));
        for (const QString &a : absent)
            QVERIFY2(!doc.contains(a), qPrintable(a));
        QVERIFY(!doc.contains(QStringLiteral("never@used")));
    }
};

// Creates the application and runs every private slot. The moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestOldPagesXml)
#include "tst_oldpagesxml.moc"
