/*
 * Reads an old-format project file into the WEBServer model kept in state(), and builds an
 * OldConfTree of display nodes alongside it. startConversion then writes the result as XML. The
 * file is parsed once into m_ini. LoadClass first settles the model fields, then builds the tree
 * and default records through PreLoadTree, PreloadSetupTree and tipoweb. Only after that does it
 * fill them from the sections, because most readers only fill items that the tree building already
 * filed. Most steps run inside step(), which catches std::exception and moves on, so a bad section
 * leaves defaults in place. The tree keeps its nodes in insertion order with a key-to-index map.
 * Removal only marks nodes, so indices never shift.
 */
#include "configurator/oldproject/GenOldConf.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/base/AppError.h"
#include "platform/ini/IniFile.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

using namespace OldModel;
using namespace OldValues;

// ---- tree ----

void OldConfTree::clear()
{
    // Both must be emptied together: an index left behind would point at positions that no longer
    // exist.
    m_nodes.clear();
    m_index.clear();
}

OldConfTree::Node &OldConfTree::add(const QString &relative, const QString &key, const QString &text,
                                    const QString &image, const QString &selectedImage)
{
    // A duplicate key throws before anything is stored, so the tree is unchanged.
    if (m_index.contains(key))
        throw AppError(35602, QStringLiteral("Key is not unique in collection"));
    // An empty relative files the node at top level, with parent -1.
    int parent = -1;
    if (!relative.isEmpty()) {
        const auto it = m_index.constFind(relative);
        if (it == m_index.constEnd())
            throw AppError(35601, QStringLiteral("Element not found"));
        parent = it.value();
    }
    m_nodes.push_back({key, text, image, selectedImage, QString(), false, parent, false});
    // A node's index is its position in m_nodes. It stays valid for good because remove only marks
    // nodes and never erases them.
    m_index.insert(key, int(m_nodes.size() - 1));
    return m_nodes.back();
}

OldConfTree::Node &OldConfTree::find(const QString &key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        throw AppError(35601, QStringLiteral("Element not found"));
    // Removed keys are dropped from m_index, so they throw here just like keys that were never
    // added.
    return m_nodes[size_t(it.value())];
}

bool OldConfTree::contains(const QString &key) const
{
    return m_index.contains(key);
}

void OldConfTree::remove(const QString &key)
{
    // Only checks that the key exists: an unknown or already removed key throws 35601 before
    // anything is marked.
    find(key);
    // Children always follow their parent, so one pass marks the whole branch.
    std::vector<bool> inBranch(m_nodes.size(), false);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node &n = m_nodes[i];
        if (n.removed)
            continue;
        // A parent always has a smaller index than its children, because add needs the parent to
        // exist already. Example: root at 0, setup at 1 under 0, setupweb at 2 under 1.
        // remove("setup") marks 1, and then marks 2 because inBranch[1] is already true.
        if (n.key == key || (n.parent >= 0 && inBranch[size_t(n.parent)])) {
            inBranch[i] = true;
            m_index.remove(n.key);
            m_nodes[i].removed = true;
        }
    }
}

QStringList OldConfTree::children(const QString &key) const
{
    // An empty key lists the top-level nodes, and that list is never sorted.
    int parent = -1;
    bool sorted = false;
    if (!key.isEmpty()) {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            throw AppError(35601, QStringLiteral("Element not found"));
        parent = it.value();
        // The parent's sorted flag decides the order. PreloadSetupTree sets it on setup, sicurezza
        // or root.
        sorted = m_nodes[size_t(parent)].sorted;
    }
    std::vector<const Node *> found;
    for (const Node &n : m_nodes)
        if (!n.removed && n.parent == parent)
            found.push_back(&n);
    if (sorted)
        std::stable_sort(found.begin(), found.end(), [](const Node *a, const Node *b) {
            return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
        });
    QStringList keys;
    for (const Node *n : found)
        keys << n->key;
    return keys;
}

// ---- reading ----

namespace {

const QString kSetup = QStringLiteral("SETUP");

// Runs one step of the reading; a step that fails is skipped.
template <class F> void step(F &&f)
{
    // Only std::exception and its subclasses are caught. Anything else thrown inside f still
    // propagates.
    try {
        f();
    } catch (const std::exception &) {
    }
}

QString oldProjectSetting(const ProgramIni::Key &key)
{
    const auto v = IniFile::value(ProgramIni::path(), ProgramIni::section(key), ProgramIni::name(key));
    // A key that is missing or empty in the program INI gives the key's built-in default.
    return v && !v->isEmpty() ? *v : ProgramIni::defaultOf(key);
}

// Where the portal service and the mail relay of an old project without its own are: settings
// of the program INI.
constexpr ProgramIni::Key kPortalHost{"OLDPROJECT", "PORTALHOST", "portal.invalid"};
constexpr ProgramIni::Key kPortalMail{"OLDPROJECT", "PORTALMAIL", "service@portal.invalid"};
constexpr ProgramIni::Key kPortalMailDomain{"OLDPROJECT", "PORTALMAILDOMAIN", "portal.invalid"};
constexpr ProgramIni::Key kSmtpHost{"OLDPROJECT", "SMTPHOST", "smtp.invalid"};

QString mappedModel(const QString &value)
{
    // The match ignores case. Any other value is returned unchanged, keeping its original case.
    if (value.compare(QLatin1String("W610AV"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NXServer");
    if (value.compare(QLatin1String("W670"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NXGSM");
    return value;
}

class Reader
{
public:
    // Holds a reference only, so the OldIni must outlive the Reader.
    explicit Reader(const OldIni &ini) : m_ini(ini) {}

    void section(const QString &name) { m_section = name; }

    QString read(const char *key, const char *def = nullptr) const
    {
        const QString v = m_ini.value(m_section, QLatin1String(key));
        // The default is used only when the value is empty and a default was given. Example:
        // read("SESSIONE", "120") on an empty entry gives "120", while read("SESSIONE") gives "".
        return v.isEmpty() && def ? QLatin1String(def) : v;
    }

    void text(QString &field, const char *key, const char *def = nullptr) const
    {
        // Run inside step, so a read that throws leaves the field as it was.
        step([&] { field = read(key, def); });
    }
    void whole(qint32 &field, const char *key, const char *def = nullptr) const
    {
        // The field is written only when the conversion gives a value, so unreadable text keeps
        // the earlier default. Unlike text, this call is not wrapped in step.
        if (const auto v = toWhole(read(key, def)))
            field = *v;
    }
    void leading(qint32 &field, const char *key, const char *def = nullptr) const
    {
        if (const auto v = toLeading(read(key, def)))
            field = *v;
    }
    void whole16(qint16 &field, const char *key) const
    {
        if (const auto v = toWhole16(read(key)))
            field = *v;
    }
    void leading16(qint16 &field, const char *key) const
    {
        if (const auto v = toLeading16(read(key)))
            field = *v;
    }
    void truth(bool &field, const char *key) const
    {
        if (const auto v = toTruth(read(key)))
            field = *v;
    }
    void decoded(QString &field, const char *key) const
    {
        step([&] {
            const QString v = read(key);
            // An empty value is kept as it is, without decoding. Any other value goes through
            // cryptOldValue in mode "D" with the built-in OldValueKey.
            field = v.isEmpty()
                        ? v
                        : cryptOldValue(QStringLiteral("D"),
                                        BuiltinSecrets::value(BuiltinSecrets::Secret::OldValueKey), v);
        });
    }
    // Reads four entries named after the prefix, such as NETMASK_1 to NETMASK_4. There are no
    // defaults, so missing parts become empty strings.
    void address(ip &addr, const char *prefix) const
    {
        const QString p = QLatin1String(prefix);
        QString *parts[] = {&addr.Dot1, &addr.Dot2, &addr.Dot3, &addr.Dot4};
        for (int i = 0; i < 4; ++i)
            *parts[i] = m_ini.value(m_section, p + QLatin1Char('_') + QString::number(i + 1));
    }

private:
    const OldIni &m_ini;
    QString m_section;
};

// Reads a numbered list of sections into items that the tree filed before the reading.
template <class Coll, class Fill>
void readLookupList(const OldIni &ini, Coll &collection, const char *prefix, int first, int last, Fill fill)
{
    for (int n = first; n <= last; ++n) {
        // Each numbered section gets its own step, so one failing section does not stop the rest.
        step([&] {
            Reader r(ini);
            r.section(QLatin1String(prefix) + QString::number(n));
            const QString key = r.read("KEY");
            if (key.isEmpty())
                return;
            const auto item = collection.Item(key);
            // Items that the tree building did not create are skipped. So is any item whose lookup
            // sets a non-zero errorStatus().
            if (!item || errorStatus() != 0)
                return;
            item->key = key;
            fill(r, *item);
        });
    }
}

} // namespace

QString portalMailDomain()
{
    return oldProjectSetting(kPortalMailDomain);
}

void pumpEventsNoInput()
{
    // Without an application object there is no event loop to pump, so nothing happens.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endOfReading()
{
    // User input stays queued: the window that owns the wait window stays disabled until the
    // whole upgrade is over, so no second command can start in the middle of this one.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    // Two pumps before closing the wait window and three after it let queued non-input events run
    // on both sides of the close.
    for (int i = 0; i < 2; ++i)
        pumpEventsNoInput();
    closeWaitWindowOnly();
    for (int i = 0; i < 3; ++i)
        pumpEventsNoInput();
}

void GenOldConf::startConversion(const QString &wwsPath, const QString &folderName)
{
    // LoadClass reads state().projectFile, so the path must be stored before it is called.
    state().projectFile = wwsPath;
    LoadClass();
    writeOldConfXml(folderName);
}

void GenOldConf::LoadClass()
{
    State &s = state();
    // A file that cannot be read is a failed load, not a project in which every key is absent
    // (that would make it pass for another model).
    const std::optional<QByteArray> bytes = OldIni::readFile(s.projectFile);
    if (!bytes)
        throw AppError(
            AppError::Configurator,
            getText(102, QStringLiteral("errore generico durante la conversione del file di progetto")),
            QStringLiteral("GenOldConf::LoadClass"));
    // Every load builds a fresh model and clears the OPEN filters, so nothing carries over from an
    // earlier project.
    s.webServer.reset();
    s.webServer = std::make_shared<WEBServer>();
    s.filtroOpen = {};
    WEBServer &w = *s.webServer;
    // The module's own language code is always empty: the first language is Italian.
    w.Lingua = oldLanguageIndex(QString());

    // Parsed once for the whole reading.
    m_ini = OldIni::fromBytes(*bytes);
    Reader r(m_ini);
    r.section(kSetup);

    // Keeps the NX models and the W610 or W610V with ISNEWVER set. Any other case is forced to a
    // new-version W610, or W610V if that was the model, with WhichType 0; only the first pass then
    // loads defaults. Example: MODELLO=W610 with ISNEWVER=0 gives W610, IsNewVer 1, WhichType 0.
    // An unknown model such as XYZ becomes W610.
    const auto modelPass = [&](bool first) {
        step([&] { w.Modello = mappedModel(r.read("MODELLO", "W610")); });
        r.whole(w.IsNewVer, "ISNEWVER", "0");
        r.whole(w.WhichType, "WHICHTYPE", "0");
        const bool keep =
            w.Modello == QLatin1String("NXServer") || w.Modello == QLatin1String("NXGSM") ||
            ((w.Modello == QLatin1String("W610") || w.Modello == QLatin1String("W610V")) && w.IsNewVer != 0);
        if (keep)
            return;
        const QString model = w.Modello == QLatin1String("W610V") ? w.Modello : QStringLiteral("W610");
        w.IsNewVer = 1;
        w.Modello = model;
        w.WhichType = 0;
        if (first)
            step([&] { LoadDefault(); });
    };

    // This must run before the tree builders, because they branch on Modello, IsNewVer and
    // WhichType.
    modelPass(true);
    step([&] { PreLoadTree(); });
    step([&] { PreloadSetupTree(); });
    // The node was created with w.Descr, which is still unread at that point, so ROOT is written
    // into it here.
    step([&] { m_tree.find(QStringLiteral("root")).text = r.read("ROOT"); });
    r.text(w.Descr, "ROOT");
    r.text(w.NomeCli, "NOMECLI");
    r.text(w.CognomeCli, "COGNOMECLI");
    // Reads the same keys again and forces them the same way, but without reloading defaults.
    // Values filled since the first pass are kept.
    modelPass(false);
    r.leading(w.Sessione, "SESSIONE", "120");
    r.whole(w.RlScriptAbil, "SCRIPTABIL", "0");
    // Both are only names, kept as text: nothing opens them.
    r.text(w.RlScriptPrj, "SCRIPTPRJ", "0");
    r.text(w.DBXConfig, "DBXConfig");
    // Runs after the second model pass, so the pages it adds match the final model.
    step([&] { tipoweb(); });

    // Local network.
    LAN_GEN &lan = *w.LAN_GEN;
    r.leading(lan.Abilitazione, "ABILLAN", "1");
    // Whatever ABILLAN holds, the local network ends up enabled.
    lan.Abilitazione = 1;
    r.address(*lan.IPADD, "INDIRIZZOIP");
    r.address(*lan.NetMask, "NETMASK");
    r.address(*lan.Router, "ROUTER");
    r.address(*lan.DNSPri, "DNSPRI");
    r.address(*lan.DNSSec, "DNSSEC");
    r.address(*lan.IPPub, "IPPUB");
    r.text(lan.WWWPub, "WWWPUB");
    // A public name takes precedence: when WWWPub is set, the public address is emptied.
    if (!lan.WWWPub.isEmpty())
        *lan.IPPub = ip{};

    // E-mail over the local network and over the modem.
    const auto mail = [&](RAS_EMAIL &m, const char *enable, const char *dest, const char *mitt,
                          const char *smtpName, const char *smtpAddress) {
        r.leading(m.Abilitazione, enable);
        r.text(m.Dest, dest);
        r.text(m.Mitt, mitt);
        r.text(m.SMTPdes, smtpName);
        // The SMTP name likewise takes precedence over the dotted address. The address is read
        // only when no name is given.
        if (!m.SMTPdes.isEmpty())
            *m.SMTPdot = ip{};
        else
            r.address(*m.SMTPdot, smtpAddress);
    };
    mail(*w.LAN_EMAIL, "ABILEMAIL", "EMAIL", "EMAILMITT", "SMTPDES", "SMTP");
    r.leading(w.LAN_EMAIL->Allegati, "ALLEGATI");

    r.text(w.USER->UID, "UIDRemoto");
    r.text(w.USER->PWD, "PWDRemoto");
    r.text(w.Admin->UID, "UIDAdmin");
    r.text(w.Admin->PWD, "PWDAdmin");

    r.whole(w.GMT, "GMT", "1");
    r.whole(w.GMTFreq, "GMTFREQ", "10");
    r.whole(w.GMTMaster, "GMTMASTER", "0");
    r.whole(w.Lingua, "LINGUA", "0");
    r.whole(w.RemoteA, "REMOTEA", "0");
    r.whole(w.RemoteACOM, "REMOTEACOM", "0");
    r.whole(w.RemotePLCOM, "REMOTEPLCOM", "0");
    r.text(w.RemoteINT, "REMOTEINT");
    r.whole(w.RemoteLIV, "REMOTELIV", "0");
    r.whole(w.RemotePL, "REMOTEPL", "0");

    RAS_GEN &ras = *w.RAS_GEN;
    r.leading(ras.Abilitazione, "ABILRAS");
    r.address(*ras.IPADD, "INDIRIZZOIPRAS");
    // On NXServer the modem keys are not read, so those fields keep their current values.
    if (w.Modello != QLatin1String("NXServer")) {
        r.whole(ras.TipoModem, "TIPOMODEM");
        r.text(ras.ATModem, "ATCMDMODEM");
        r.text(ras.DescrModem, "DESCRMODEM");
    }
    r.leading(ras.AbilATA, "RAS");
    r.leading(ras.Squilli, "SQUILLI");
    r.text(ras.Utente->UID, "UIDRAS");
    r.text(ras.Utente->PWD, "PWDRAS");
    mail(*w.RAS_EMAIL, "ABILEMAILRAS", "EMAILRAS", "EMAILMITTRAS", "SMTPDESRAS", "SMTPRAS");

    ISP &isp = *w.ISPACCOUNT;
    r.leading(isp.Abilitazione, "ABILISP");
    r.text(isp.Telefono, "TELEFONOISP");
    r.text(isp.Nome, "NOMEISP");
    r.text(isp.Utente->UID, "UIDISP");
    r.text(isp.Utente->PWD, "PWDISP");
    r.text(isp.Dominio, "DOMINIOISP");
    r.address(*isp.DNSPri, "DNSPRIISP");
    r.address(*isp.DNSSec, "DNSSECISP");

    // The portal service.
    r.section(QStringLiteral("NXE"));
    NXE &nxe = *w.NXE;
    r.whole(nxe.Abilitazione, "ABILITAZIONE");
    r.text(nxe.EMail_Dest, "EMAILDEST");
    r.text(nxe.EMail_Mitt, "EMAILMITT");
    r.decoded(nxe.ID_CODE, "IDCODE");
    r.address(*nxe.IP_NXE, "IPNXE");
    r.whole(nxe.Port_UPD_IP, "PORTUPDIP");
    r.decoded(nxe.PWD_OPEN, "PWDOPEN");
    r.address(*nxe.SMTP_IP, "IPSMTP");
    r.text(nxe.SMTP_URL, "URLSMTP");
    r.text(nxe.Telef_NXE, "NUMTELEF");
    r.whole(nxe.TipoIP, "TIPOIP");
    r.whole(nxe.UPD_IP, "REFRESHIP");
    r.text(nxe.URL_NXE, "URLNXE");
    // Slot 0 comes from EVSPOALL with default 1. Slots 1 to 9 come from EVSPOAUX1 to EVSPOAUX9
    // with default 0.
    r.whole(nxe.EventiSpo[0], "EVSPOALL", "1");
    for (int k = 1; k <= 9; ++k) {
        const QByteArray key = "EVSPOAUX" + QByteArray::number(k);
        r.whole(nxe.EventiSpo[size_t(k)], key.constData(), "0");
    }

    // Auxiliary channels, rooms and groups: only those the tree made are filled.
    step([&] {
        readLookupList(m_ini, *w.Antintrusione.get()->Ausiliari.get(), "ausiliario", 1, 9,
                       [](const Reader &rr, Ausiliario &a) {
                           rr.text(a.Descr, "DESCR");
                           rr.text(a.Numero, "NUMERO");
                           // Set directly from the raw text, outside any step of its own.
                           a.IsAllarm = toNonzero(rr.read("ISALLARM"));
                       });
    });
    const auto roomOrGroup = [](const Reader &rr, auto &item) {
        rr.text(item.Descr, "DESCR");
        rr.text(item.Numero, "NUMERO");
        rr.text(item.Abilitata, "ABILITATA");
    };
    step([&] { readLookupList(m_ini, *w.Automazioni->Ambienti.get(), "ambiente", 1, 9, roomOrGroup); });
    step([&] { readLookupList(m_ini, *w.Automazioni->Gruppi.get(), "gruppo", 1, 9, roomOrGroup); });

    readPages();
    readAnsweringService();
    readPlant();
    readZones();
    readTables();
    // Only NXGSM projects carry the SMS service sections.
    if (w.Modello == QLatin1String("NXGSM"))
        step([&] { readSmsService(); });

    // The OPEN frames blocked for remote access.
    for (int i = 0; i <= 20; ++i) {
        const QString f =
            m_ini.value(QStringLiteral("FILTROOPEN"), QStringLiteral("FILTRO") + QString::number(i));
        if (!f.isEmpty())
            s.filtroOpen[size_t(i)] = f;
    }

    // Puts back the arrow cursor and closes the wait window once every section has been read.
    endOfReading();
}

namespace {

void readPageKeys(const Reader &r, Pagina &p)
{
    r.text(p.Descr, "DESCR");
    r.text(p.Numero, "NUMERO");
    // The page's shown flag comes from ABILITATA and its folder from CARTELLA.
    r.text(p.Visualizza, "ABILITATA");
    r.text(p.Cartelle, "CARTELLA");
    r.text(p.Icona, "ICONA");
}

QString numbered(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// One section of a growing list: a new item under its KEY, nothing when the KEY is empty or
// already filed (the collection refuses it).
template <class Coll, class Fill>
void readGrowing(const OldIni &ini, Coll &collection, const QString &section, Fill fill)
{
    step([&] {
        Reader r(ini);
        r.section(section);
        const QString key = r.read("KEY");
        // A section without KEY adds nothing.
        if (key.isEmpty())
            return;
        const auto item = collection.Add(key);
        item->key = key;
        fill(r, *item);
    });
}

} // namespace

void GenOldConf::readPages()
{
    Pagine &pagine = *state().webServer->Pagine.get();
    // Reads sistema0 to sistema9. A page is filled only if the tree building already filed it.
    for (int i = 0; i <= 9; ++i) {
        step([&] {
            const QString section = numbered("sistema", i);
            Reader r(m_ini);
            r.section(section);
            const QString key = r.read("KEY");
            if (key.isEmpty())
                return;
            const auto page = pagine.Item(key);
            if (!page || errorStatus() != 0)
                return;
            page->key = key;
            readPageKeys(r, *page);

            // sistema4 can have 140 button sections and every other page 16. Their names join the
            // page and button, such as sistema1pulsante3.
            const int buttons = section == QLatin1String("sistema4") ? 140 : 16;
            for (int j = 1; j <= buttons; ++j)
                readGrowing(m_ini, *page->Pulsanti.get(), section + numbered("pulsante", j),
                            [](const Reader &b, Pulsante &p) {
                                b.text(p.Abilitata, "ABILITA");
                                b.text(p.CHI, "CHI");
                                b.text(p.Come, "COME");
                                b.text(p.Descr, "DESCR");
                                b.text(p.DOVE, "DOVE");
                                b.text(p.Numero, "NUMERO");
                                b.text(p.Quando, "QUANDO");
                                // Only the exact text Vero counts as true. Anything else,
                                // including an empty value, gives false.
                                p.IsOpen = b.read("ISOPEN") == QLatin1String("Vero");
                                b.text(p.Interfaccia, "INTERFACCIA");
                                b.text(p.Livello, "LIVELLO");
                            });

            if (page->key != QLatin1String("sistema6"))
                return;
            // Camera sections are named like SISTEMA6telecamera1. Reading stops at the first one
            // whose KEY is empty, so a gap ends the list even below kMaxCameras.
            const QString prefix = page->key.toUpper() + QStringLiteral("telecamera");
            for (int k = 1; k <= kMaxCameras; ++k) {
                const QString cameraSection = prefix + QString::number(k);
                if (m_ini.value(cameraSection, QStringLiteral("KEY")).isEmpty())
                    break;
                readGrowing(m_ini, *page->Camere.get(), cameraSection, [](const Reader &c, Camera &cam) {
                    c.text(cam.Abilitata, "ABILITA");
                    c.whole(cam.AudioIn, "AUDIOIN");
                    c.whole(cam.AudioOut, "AUDIOOUT");
                    c.whole(cam.Colore, "COLORE");
                    c.whole(cam.Compressione, "COMPRESSIONE");
                    c.whole(cam.Contrasto, "CONTRASTO");
                    c.text(cam.Descrizione, "DESCRIZIONE");
                    c.text(cam.Indirizzo, "INDIRIZZO");
                    c.whole(cam.Luce, "LUCE");
                    c.whole(cam.Luminosita, "LUMINOSITA");
                    c.whole(cam.Porta, "PORTA");
                    c.whole(cam.PresAudioIn, "PRESAUDIOIN");
                    c.whole(cam.PresAudioOut, "PRESAUDIOOUT");
                    c.whole(cam.Livello, "LIVELLO");
                });
            }
        });
    }
}

void GenOldConf::readAnsweringService()
{
    Reader r(m_ini);
    r.section(QStringLiteral("sistema101"));
    const QString key = r.read("KEY");
    // Without a KEY the function returns before touching state().segreteria, so whatever tipoweb
    // set there is kept.
    if (key.isEmpty())
        return;
    step([&] {
        const auto page = state().webServer->Pagine.get()->Item(key);
        if (!page || errorStatus() != 0)
            return;
        page->key = key;
        readPageKeys(r, *page);
        // The tree node is found from the page's Numero; Numero 101 gives sistema101. If it is
        // missing, find throws after the page fields are already filled, and the images stay
        // unchanged.
        auto &node = m_tree.find(QStringLiteral("sistema") + page->Numero);
        const QString image =
            page->Visualizza == QLatin1String("0") ? QStringLiteral("paginar") : QStringLiteral("paginav");
        node.image = image;
        node.selectedImage = image;
        node.tag = QStringLiteral("Pulsante");
    });

    // A held answering service is filled, not renewed.
    if (!state().segreteria)
        state().segreteria = std::make_shared<Segreteria>();
    Segreteria &seg = *state().segreteria;
    r.leading(seg.Abilitata, "ATTIVA");
    r.leading(seg.A, "A");
    r.leading(seg.PL, "PL");
    r.leading(seg.AUX, "AUX");
    // Only a name: no file is looked for or opened.
    r.text(seg.Messaggio, "MESSAGGIO");
    r.leading(seg.NFoto, "NFOTO");
    r.leading(seg.InvioEMAIL, "INVIOEMAIL");
    r.leading(seg.InvioEMAILRAS, "INVIOEMAILRAS");
    r.leading(seg.PI, "ADDPI");
    r.leading(seg.PI2, "ADDPI2");
    // ADDPE1 to ADDPE10 each add a recipient, and empty addresses are skipped. Video becomes 0
    // when the leading number of VIDEOPE is zero, and 1 otherwise.
    for (int n = 1; n <= 10; ++n) {
        step([&] {
            const QString address = r.read(numbered("ADDPE", n).toLatin1().constData());
            if (address.isEmpty())
                return;
            const auto pe = seg.PEs.get()->Add(address);
            pe->Indirizzo = address;
            pe->Video = leadingNumber(r.read(numbered("VIDEOPE", n).toLatin1().constData())) == 0 ? 0 : 1;
        });
    }
}

void GenOldConf::readPlant()
{
    Impianti &plant = *state().webServer->Impianti.get();
    // impianto1 to impianto99 each add a new plant item. Unlike pages, these are not looked up in
    // anything the tree created first.
    for (int n = 1; n <= 99; ++n)
        readGrowing(m_ini, plant, numbered("impianto", n), [](const Reader &r, Impianto &d) {
            r.text(d.Carico, "CARICO");
            r.text(d.Descr, "DESCR");
            r.text(d.Gruppo1, "GRUPPO1");
            r.text(d.Gruppo2, "GRUPPO2");
            r.text(d.Gruppo3, "GRUPPO3");
            r.text(d.Indirizzo, "INDIRIZZO");
            r.text(d.Pulsante1, "PULSANTE1");
            r.truth(d.IsOpen1, "ISOPEN1");
            r.text(d.Pulsante2, "PULSANTE2");
            r.truth(d.IsOpen2, "ISOPEN2");
            r.text(d.Pulsante3, "PULSANTE3");
            r.truth(d.IsOpen3, "ISOPEN3");
            r.text(d.Pulsante4, "PULSANTE4");
            r.truth(d.IsOpen4, "ISOPEN4");
            r.text(d.Release, "RELEASE");
            r.truth(d.IsPUL, "PUL");
            // Tipo defaults to 1 when the entry is empty.
            r.text(d.Tipo, "TIPO", "1");
            r.text(d.Valore, "VALORE");
        });
}

void GenOldConf::readZones()
{
    Zone &zones = *state().webServer->Antintrusione.get()->Zone.get();
    for (int i = 1; i <= 9; ++i) {
        step([&] {
            const QString section = numbered("zona", i);
            Reader r(m_ini);
            r.section(section);
            const QString key = r.read("KEY");
            if (key.isEmpty())
                return;
            // The inner step means a failure while filling the zone's own fields does not stop its
            // sensors from being read.
            step([&] {
                const auto zone = zones.Item(key);
                if (!zone || errorStatus() != 0)
                    return;
                zone->key = key;
                r.text(zone->Descr, "DESCR");
                r.whole16(zone->Numero, "NUMERO");
                r.leading16(zone->ZonaAll, "ZONAALL");
            });
            // Sensors go under the item filed by the section name, such as zona3, which need not
            // be the item named by KEY. PreLoadTree files only zona1 to zona8, so zona9's sensors
            // are read only if that item exists some other way.
            const auto owner = zones.Item(section);
            if (!owner || errorStatus() != 0)
                return;
            for (int n = 1; n <= 9; ++n)
                readGrowing(m_ini, *owner->Sensori.get(), section + numbered("_sensore", n),
                            [](const Reader &sr, Sensore &sensor) {
                                sr.text(sensor.Descr, "DESCR");
                                sr.text(sensor.Numero, "NUMERO");
                            });
        });
    }
}

void GenOldConf::readTables()
{
    Tabelle &tables = *state().webServer->Tabelle.get();
    for (const char *name : {"setupcarico", "setupscenari"}) {
        step([&] {
            // Both tables are recreated by PreLoadTree with an empty Hows record before this runs.
            const auto record = tables.Item(QLatin1String(name))->Record;
            if (!record)
                return;
            Reader r(m_ini);
            r.section(QLatin1String(name));
            // Reads VALORE0 to VALORE101, 102 entries at most. Empty values are skipped.
            for (int e = 0; e <= 101; ++e) {
                step([&] {
                    const QString value = r.read(numbered("VALORE", e).toLatin1().constData());
                    if (value.isEmpty())
                        return;
                    // Entries are filed by the text of their value: a repeated value fills one entry.
                    auto entry = record->Item(value);
                    if (!entry || errorStatus() != 0)
                        entry = record->Add(value);
                    // Valore is parsed from the same text that files the entry.
                    r.whole(entry->Valore, numbered("VALORE", e).toLatin1().constData());
                    r.text(entry->Descrizione, numbered("DESCRIZIONE", e).toLatin1().constData());
                    r.whole(entry->Tipo, numbered("TIPO", e).toLatin1().constData());
                });
            }
        });
    }
}

void GenOldConf::readSmsService()
{
    WAPsvr &wap = *state().webServer->WAPsvr.get();
    Reader r(m_ini);
    r.section(QStringLiteral("WAPGENERALE"));
    r.whole(wap.AbilPortale, "AbilPortale");
    r.text(wap.CentroServ, "CentroServ");
    r.text(wap.HomePage, "HomePage");
    r.text(wap.PIN, "PIN");
    r.text(wap.Descri_In1, "DESCRI_IN1", "Ingresso 1");
    r.text(wap.Descri_In2, "DESCRI_IN2", "Ingresso 2");

    // Lookup-or-add lists keyed by "Key"; every other key is written by the property's name.
    const auto list = [&](auto &collection, const char *prefix, int first, int last,
                          const QStringList &keys) {
        for (int n = first; n <= last; ++n) {
            step([&] {
                Reader s(m_ini);
                // Sections are named like WAPCELLULARI_0. Phones run from 0 to 20, and the other
                // two lists from 1 to 20.
                s.section(QLatin1String(prefix) + QLatin1Char('_') + QString::number(n));
                const QString key = s.read("Key");
                if (key.isEmpty())
                    return;
                auto item = collection.Item(key);
                if (!item || errorStatus() != 0)
                    item = collection.Add(key);
                item->key = key;
                for (const QString &name : keys)
                    step([&] { item->setByName(name, s.read(name.toLatin1().constData())); });
            });
        }
    };
    // The phone list gets 16 names: three fixed, nine SMS_Out_Aux entries and four more.
    QStringList phoneKeys{QStringLiteral("Nome"), QStringLiteral("Numero"), QStringLiteral("SMS_Out_All")};
    for (int k = 1; k <= 9; ++k)
        phoneKeys << QStringLiteral("SMS_Out_Aux") + QString::number(k);
    phoneKeys << QStringLiteral("SMS_Out_In1") << QStringLiteral("SMS_Out_In2") << QStringLiteral("SMSIn")
              << QStringLiteral("ISPORTALE");
    const QStringList commandKeys{QStringLiteral("CHI"),         QStringLiteral("CMD_Open"),
                                  QStringLiteral("COSA"),        QStringLiteral("DESCRI_COSA"),
                                  QStringLiteral("DESCRI_OPEN"), QStringLiteral("DOVE"),
                                  QStringLiteral("Is_Open"),     QStringLiteral("Puls_Centr"),
                                  QStringLiteral("Sistema"),     QStringLiteral("Testo")};
    list(*wap.Cellulari.get(), "WAPCELLULARI", 0, 20, phoneKeys);
    list(*wap.SMS_INs.get(), "WAPSMSIN", 1, 20, commandKeys);
    list(*wap.OpenBrevi.get(), "OPENBREVE", 1, 20, commandKeys);
}

void GenOldConf::LoadDefault()
{
    WEBServer &w = *state().webServer;
    const auto address = [](ip &a, const char *d1, const char *d2, const char *d3, const char *d4) {
        a.Dot1 = QLatin1String(d1);
        a.Dot2 = QLatin1String(d2);
        a.Dot3 = QLatin1String(d3);
        a.Dot4 = QLatin1String(d4);
    };
    address(*w.LAN_GEN->NetMask, "255", "255", "255", "0");
    address(*w.LAN_GEN->IPADD, "192", "168", "1", "35");
    address(*w.LAN_GEN->Router, "192", "168", "1", "1");
    w.Sessione = 120;
    const QString login = BuiltinSecrets::value(BuiltinSecrets::Secret::OldDefaultLogin);
    w.USER->UID = login;
    w.NXE->Port_UPD_IP = 25000;
    w.NXE->UPD_IP = 10;
    w.USER->PWD = login;
    w.NXE->URL_NXE = oldProjectSetting(kPortalHost);
    w.NXE->TipoIP = 1;
    w.NXE->EMail_Dest = oldProjectSetting(kPortalMail);
    // The sender is the same address as the destination.
    w.NXE->EMail_Mitt = w.NXE->EMail_Dest;
    w.NXE->SMTP_URL = oldProjectSetting(kSmtpHost);
    w.GMT = 1;
    w.GMTFreq = 10;
    w.GMTMaster = 0;
    w.LAN_GEN->Abilitazione = 1;
    w.NXE->EventiSpo[0] = 1;
    for (size_t k = 1; k <= 9; ++k)
        w.NXE->EventiSpo[k] = 0;
}

void GenOldConf::PreLoadTree()
{
    WEBServer &w = *state().webServer;
    m_tree.clear();
    // Clears the tree first, so a second load starts again from root.
    m_tree
        .add(QString(), QStringLiteral("root"), QString(), QStringLiteral("server"), QStringLiteral("server"))
        .text = w.Descr;
    m_tree.add(QStringLiteral("root"), QStringLiteral("setup"), QString(), QStringLiteral("folderclose"),
               QStringLiteral("folderopen"));
    const bool gsm = w.Modello == QLatin1String("NXGSM");
    {
        auto &pages = m_tree.add(QStringLiteral("root"), QStringLiteral("pagine"), QString(),
                                 QStringLiteral("pagineweb"), QStringLiteral("pagineweb"));
        // On NXGSM the pages node gets its text from text id 269; on other models it stays empty.
        if (gsm)
            pages.text = getText(269, QString());
        pages.tag = QStringLiteral("Pagine");
    }
    const struct
    {
        const char *key, *tag, *numero, *icona;
    } pageRows[] = {
        {"sistema0", "Scenari", "0", "scen.gif"},      {"sistema1", "Illuminazione", "1", "illum.gif"},
        {"sistema2", "Automatismi", "2", "autom.gif"}, {"sistema3", "Elettrodomestici", "3", "elet.gif"},
        {"sistema5", "Allarmi", "5", "allarmi.gif"},
    };
    for (const auto &row : pageRows) {
        const QString key = QLatin1String(row.key);
        // NXGSM has no alarm page, so sistema5 gets neither a node nor a page.
        if (gsm && key == QLatin1String("sistema5"))
            continue;
        auto &node = m_tree.add(QStringLiteral("pagine"), key, QString(), QStringLiteral("paginar"),
                                QStringLiteral("paginar"));
        node.tag = QLatin1String(row.tag);
        Pagine &pagine = *w.Pagine.get();
        // An existing page is reused and only the fields below are overwritten.
        auto page = pagine.Item(key);
        if (!page)
            page = pagine.Add(key);
        // The node's text is still empty here, so Descr starts empty until readPages reads DESCR.
        page->Descr = node.text;
        page->key = node.key;
        page->Numero = QLatin1String(row.numero);
        page->Icona = QLatin1String(row.icona);
        page->Visualizza = QStringLiteral("0");
    }
    m_tree
        .add(QStringLiteral("root"), QStringLiteral("automazioni"), QString(), QStringLiteral("dbxluci"),
             QStringLiteral("dbxluci"))
        .tag = QStringLiteral("Automazione");

    // From here on every failing step is skipped.
    const auto records = [](auto &collection, const char *prefix, int count, auto set) {
        for (int n = 1; n <= count; ++n) {
            step([&] {
                const QString key = QLatin1String(prefix) + QString::number(n);
                // Records already present are reused, so the keys stay unique when this runs
                // again.
                auto item = collection.Item(key);
                if (!item)
                    item = collection.Add(key);
                item->key = key;
                set(*item, n);
            });
        }
    };
    const auto roomOrGroup = [](auto &item, int n) {
        item.Numero = QString::number(n);
        item.Abilitata = QStringLiteral("1");
    };
    records(*w.Automazioni->Ambienti.get(), "ambiente", 9, roomOrGroup);
    records(*w.Automazioni->Gruppi.get(), "gruppo", 9, roomOrGroup);
    // Only eight zones are created, while readZones looks at sections up to zona9.
    records(*w.Antintrusione.get()->Zone.get(), "zona", 8, [](Zona &z, int n) { z.Numero = qint16(n); });
    records(*w.Antintrusione.get()->Ausiliari.get(), "ausiliario", 9,
            [](Ausiliario &a, int n) { a.Numero = QString::number(n); });
    Tabelle &tabelle = *w.Tabelle.get();
    // Removes the first table each time until none is left, so both records below start empty.
    while (tabelle.count() > 0)
        step([&] { tabelle.Remove(1); });
    for (const char *table : {"setupscenari", "setupcarico"})
        step([&] { tabelle.Add(QLatin1String(table))->Record = std::make_shared<Hows>(); });
}

void GenOldConf::PreloadSetupTree()
{
    // Nothing here is guarded: the first failing step ends the builder.
    const WEBServer &w = *state().webServer;
    const QString model = w.Modello;
    const QString setup = QStringLiteral("setup");
    const QString closed = QStringLiteral("folderclose");
    const QString open = QStringLiteral("folderopen");
    const auto text = [](qint32 id) { return getText(id, QString()); };
    const auto folder = [&](const QString &parent, const char *key, qint32 id, const QString &selected) {
        m_tree.add(parent, QLatin1String(key), text(id), closed, selected);
    };

    // The W610 family and NXServer get setupweb, setupmodem (not on NXServer), nxe and setupuser.
    // The new versions and NXServer also get the security, clock and language folders.
    if (model == QLatin1String("W610") || model == QLatin1String("W610V") ||
        model == QLatin1String("NXServer")) {
        folder(setup, "setupweb", 25, closed);
        if (model != QLatin1String("NXServer"))
            folder(setup, "setupmodem", 26, closed);
        folder(setup, "nxe", 27, closed);
        folder(setup, "setupuser", 28, closed);
        QString lastParent = setup;
        if (((model == QLatin1String("W610V") || model == QLatin1String("W610")) && w.IsNewVer != 0) ||
            model == QLatin1String("NXServer")) {
            const QString security = QStringLiteral("sicurezza");
            folder(setup, "sicurezza", 1212, closed);
            folder(setup, "orologio", 1213, closed);
            folder(setup, "lingua", 1214, closed);
            folder(security, "sicurezza_acc_remoto", 1215, closed);
            folder(security, "sicurezza_blocco", 1216, closed);
            lastParent = security;
        }
        // Only the last parent is sorted. With the security folders added, the children of
        // sicurezza are sorted while the children of setup keep their insertion order.
        m_tree.find(lastParent).sorted = true;
    } else if (model == QLatin1String("NXGSM")) {
        const QString root = QStringLiteral("root");
        const QString sms = QStringLiteral("sms");
        m_tree.find(root).sorted = false;
        // The underscore prefix is temporary: text id 36 replaces the setup text at the end of
        // this branch.
        m_tree.find(setup).text = QLatin1Char('_') + m_tree.find(setup).text;
        m_tree.add(root, sms, text(29), sms, sms);
        m_tree.add(root, QStringLiteral("openwap"), text(30), closed, open);
        m_tree.find(root).sorted = true;
        folder(setup, "setupweb", 31, closed);
        folder(sms, "setuptelef", 32, open);
        folder(sms, "smsin", 33, open);
        folder(sms, "smsout", 34, open);
        folder(setup, "setupuser", 28, closed);
        folder(setup, "nxe", 27, closed);
        m_tree.find(setup).sorted = true;
        m_tree.find(QStringLiteral("pagine")).text = text(35);
        m_tree.find(sms).text = text(29);
        m_tree.find(setup).text = text(36);
    }

    // The controller this program configures has none of these settings nor the page nodes;
    // the pages themselves stay in the model.
    if (w.Modello == QLatin1String("W610") && w.WhichType == 1 && w.IsNewVer != 0)
        for (const char *key : {"lingua", "nxe", "sicurezza", "setupuser", "pagine"})
            m_tree.remove(QLatin1String(key));
}

void GenOldConf::tipoweb()
{
    WEBServer &w = *state().webServer;
    const auto addPage = [&](const char *key, const char *tag, qint32 textId, const char *numero) {
        auto &node = m_tree.add(QStringLiteral("pagine"), QLatin1String(key), QString(),
                                QStringLiteral("paginar"), QStringLiteral("paginar"));
        // A text that cannot be fetched leaves the node's text empty.
        step([&] { node.text = getText(textId, QString()); });
        node.tag = QLatin1String(tag);
        // Add is used, not lookup-or-add, so each page key is added only once per load.
        const auto page = w.Pagine.get()->Add(node.key);
        page->Descr = node.text;
        page->key = node.key;
        page->Numero = QLatin1String(numero);
        page->Icona = QStringLiteral("scen.gif");
        page->Visualizza = QStringLiteral("0");
    };
    const QString model = w.Modello;
    const bool nxServer = model == QLatin1String("NXServer");
    // A failure here ends the builder.
    if (model == QLatin1String("W610V") || nxServer)
        addPage("sistema6", "VideoControllo", 336, "6");
    if (nxServer) {
        step([&] { addPage("sistema101", "Segreteria", 337, "101"); });
        step([&] {
            auto s = std::make_shared<Segreteria>();
            s->A = 9;
            s->PL = 9;
            s->AUX = 0;
            s->Abilitata = 0;
            s->NFoto = 4;
            s->Messaggio.clear();
            // This replaces any answering service already held. readAnsweringService later fills
            // this one instead of making a new one.
            state().segreteria = std::move(s);
        });
    }
    // Example: a W610 with IsNewVer 1 and WhichType 0 gets the sistema4 page, while with WhichType
    // 1 it does not. Any model other than the three named has no temperature page.
    bool temperature = nxServer;
    if (model == QLatin1String("W610"))
        temperature = w.IsNewVer != 0 && w.WhichType == 0;
    else if (model == QLatin1String("W610V"))
        temperature = w.IsNewVer != 0;
    if (temperature)
        step([&] { addPage("sistema4", "Termoregolazione", 1486, "4"); });
    else
        step([&] { m_tree.remove(QStringLiteral("sistema4")); });
}
