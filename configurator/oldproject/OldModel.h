#pragma once

// The in-memory model of a configuration of the older web-server configurator, filled from a
// ".wws" project and written out as the old XML document. Plain data holders: a property is a
// field, a child object is a shared reference, made with its owner or at its first read.
#include "platform/base/AppError.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace OldModel {

// The conversion's error status: 0, or 5 (key not present) / 9 (position out of range) after a
// silent lookup that found nothing.
int &errorStatus();

constexpr int kKeyMissing = 5;
constexpr int kOutOfRange = 9;
constexpr int kKeyPresent = 457;

// How a collection reports a lookup that finds nothing.
enum class Lookup { Silent, Raises };

// One ordered keyed list of shared items: positions 1..count, keys unique without letter case,
// an item without a key reachable by position only. The item's own `key` is never touched.
template <class T, Lookup kLookup = Lookup::Silent, bool kSilentRemove = false> class Collection
{
public:
    using Ptr = std::shared_ptr<T>;

    // A new item filed under the key (none when empty); 457 when the key is already present.
    Ptr Add(const QString &key)
    {
        const QString folded = key.toCaseFolded();
        if (!key.isEmpty() && m_index.contains(folded))
            throw AppError(kKeyPresent,
                           QStringLiteral("This key is already associated with an element of this "
                                          "collection"));
        auto item = std::make_shared<T>();
        m_entries.push_back({folded, item});
        if (!key.isEmpty())
            m_index.insert(folded, item);
        return item;
    }

    Ptr Item(qint64 position) const
    {
        if constexpr (kLookup == Lookup::Silent)
            errorStatus() = 0;
        if (position < 1 || position > qint64(m_entries.size()))
            return failed(kOutOfRange);
        return m_entries[size_t(position - 1)].item;
    }

    Ptr Item(const QString &key) const
    {
        if constexpr (kLookup == Lookup::Silent)
            errorStatus() = 0;
        const auto it = m_index.constFind(key.toCaseFolded());
        if (it == m_index.constEnd())
            return failed(kKeyMissing);
        return it.value();
    }

    qint32 count() const { return qint32(m_entries.size()); }

    void Remove(qint64 position)
    {
        if constexpr (kSilentRemove)
            errorStatus() = 0;
        if (position < 1 || position > qint64(m_entries.size()))
            return removeFailed(kOutOfRange);
        eraseAt(size_t(position - 1));
    }

    void Remove(const QString &key)
    {
        if constexpr (kSilentRemove)
            errorStatus() = 0;
        const QString folded = key.toCaseFolded();
        if (!m_index.contains(folded))
            return removeFailed(kKeyMissing);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == folded && m_entries[i].item == m_index.value(folded))
                return eraseAt(i);
    }

    // The enumeration: every item once, in container order.
    std::vector<Ptr> NewEnum() const
    {
        std::vector<Ptr> items;
        items.reserve(m_entries.size());
        for (const auto &e : m_entries)
            items.push_back(e.item);
        return items;
    }

private:
    struct Entry
    {
        QString key; // case-folded; empty for an item without a key
        Ptr item;
    };

    static Ptr failed(int code)
    {
        if constexpr (kLookup == Lookup::Raises)
            throw AppError(code, code == kKeyMissing ? QStringLiteral("Invalid procedure call or argument")
                                                     : QStringLiteral("Subscript out of range"));
        errorStatus() = code;
        return nullptr;
    }

    static void removeFailed(int code)
    {
        if constexpr (kSilentRemove) {
            errorStatus() = code;
            return;
        }
        throw AppError(code, code == kKeyMissing ? QStringLiteral("Invalid procedure call or argument")
                                                 : QStringLiteral("Subscript out of range"));
    }

    void eraseAt(size_t i)
    {
        if (!m_entries[i].key.isEmpty())
            m_index.remove(m_entries[i].key);
        m_entries.erase(m_entries.begin() + qsizetype(i));
    }

    std::vector<Entry> m_entries;
    QHash<QString, Ptr> m_index;
};

// A child object made at the first read when none is held; a write of none is allowed.
template <class T> class Lazy
{
public:
    std::shared_ptr<T> get()
    {
        if (!m_p)
            m_p = std::make_shared<T>();
        return m_p;
    }
    void set(std::shared_ptr<T> p) { m_p = std::move(p); }
    bool held() const { return bool(m_p); }

private:
    std::shared_ptr<T> m_p;
};

// ---- items ----

struct Ambiente
{
    QString key, Abilitata, Descr, Numero;
};
struct Gruppo
{
    QString key, Abilitata, Descr, Numero;
};
struct Ausiliario
{
    QString key, Descr, Numero;
    bool IsAllarm = false;
};
struct Camera
{
    qint32 Livello = 0, Porta = 0, Luce = 0, PresAudioIn = 0, PresAudioOut = 0, AudioIn = 0, AudioOut = 0,
           Compressione = 0, Colore = 0, Contrasto = 0, Luminosita = 0;
    QString Indirizzo, key, Descrizione, Abilitata;
};
struct Carico
{
    qint32 Tipo = 0;
    QString Descr, key;
};
struct Centralina
{
};
struct How
{
    qint32 Tipo = 0, Valore = 0;
    QString Descrizione;
};
struct Impianto
{
    bool IsPUL = false, IsOpen1 = false, IsOpen2 = false, IsOpen3 = false, IsOpen4 = false;
    QString key, Pulsante4, Pulsante3, Pulsante2, Pulsante1, Release, Gruppo3, Gruppo1, Carico, Tipo, Valore,
        Indirizzo, Descr, Gruppo2;
};
struct PE
{
    qint32 Video = 0;
    QString Indirizzo;
};
struct Pulsante
{
    QString Interfaccia, Livello, key;
    bool IsOpen = false;
    QString Descr, Abilitata, Quando, Come, DOVE, CHI, Numero;
};
struct Sensore
{
    QString key, Descr, Numero;
};
struct Elettrodomestico
{
    QString key, Descr, Numero;
};

// Items that the reader fills by property name (a text converted to the property's type).
struct Cellulare
{
    qint32 IsPortale = 0, SMS_Out_In1 = 0, SMS_Out_In2 = 0, SMS_Out_Aux9 = 0, SMS_Out_Aux8 = 0,
           SMS_Out_Aux7 = 0, SMS_Out_Aux6 = 0, SMS_Out_Aux5 = 0, SMS_Out_Aux4 = 0, SMS_Out_Aux3 = 0,
           SMS_Out_Aux2 = 0, SMS_Out_Aux1 = 0, SMS_Out_All = 0, SMSIn = 0;
    QString Numero, key, Nome;
    // Throws 13 when the text does not convert (the property keeps its value) or the name is unknown.
    void setByName(const QString &name, const QString &text);
};
struct OpenBreve
{
    QString DESCRI_OPEN;
    qint32 Puls_Centr = 0;
    bool Is_Open = false;
    QString DOVE, COSA, CHI, key, Sistema, DESCRI_COSA, CMD_Open, Testo;
    void setByName(const QString &name, const QString &text);
};
struct SMS_IN : OpenBreve
{
};

using Ambienti = Collection<Ambiente>;
using Ausiliari = Collection<Ausiliario>;
using Camere = Collection<Camera>;
using Carichi = Collection<Carico>;
using Cellulari = Collection<Cellulare>;
using Centraline = Collection<Centralina, Lookup::Raises>;
using Gruppi = Collection<Gruppo>;
using Hows = Collection<How, Lookup::Silent, true>;
using Impianti = Collection<Impianto>;
using OpenBrevi = Collection<OpenBreve>;
using PEs = Collection<PE>;
using Pulsanti = Collection<Pulsante>;
using Sensori = Collection<Sensore>;
using SMS_INs = Collection<SMS_IN>;

struct Pagina
{
    Lazy<OldModel::Camere> Camere;
    Lazy<OldModel::Pulsanti> Pulsanti;
    QString key, Cartelle, Visualizza, Icona, Descr, Numero;
};
using Pagine = Collection<Pagina>;

struct Zona
{
    Lazy<OldModel::Sensori> Sensori;
    QString key;
    qint16 Numero = 0;
    QString Descr;
    qint16 ZonaAll = 0;
};
using Zone = Collection<Zona>;

struct Tabella
{
    std::shared_ptr<Hows> Record; // never made by the table itself
    QString Descr;
    qint32 Valore = 0;
};
struct TabelleCollection : Collection<Tabella, Lookup::Raises>
{
    QString key;
};
using Tabelle = TabelleCollection;

struct who
{
    qint32 Valore = 0;
    QString Descrizione;
    Lazy<OldModel::Hows> Hows;
};
using Whos = Collection<who, Lookup::Raises>;

// ---- root and settings ----

struct ip
{
    QString Dot4, Dot3, Dot1, Dot2;
};
struct Account
{
    QString PWD, UID;
};
using USER = Account;
using Admin = Account;

struct NXE
{
    std::array<qint32, 10> EventiSpo{}; // EventiSpo0 .. EventiSpo9
    QString Telef_NXE;
    qint32 Abilitazione = 0;
    QString PWD_OPEN, ID_CODE, SMTP_URL;
    std::shared_ptr<ip> IP_NXE = std::make_shared<ip>();
    std::shared_ptr<ip> SMTP_IP = std::make_shared<ip>();
    QString EMail_Dest, EMail_Mitt;
    qint32 Port_UPD_IP = 0, TipoIP = 0, UPD_IP = 0;
    QString URL_NXE;
};

struct LAN_GEN
{
    QString WWWPub;
    std::shared_ptr<ip> IPADD = std::make_shared<ip>();
    std::shared_ptr<ip> NetMask = std::make_shared<ip>();
    std::shared_ptr<ip> Router = std::make_shared<ip>();
    std::shared_ptr<ip> DNSPri = std::make_shared<ip>();
    std::shared_ptr<ip> DNSSec = std::make_shared<ip>();
    std::shared_ptr<ip> IPPub = std::make_shared<ip>();
    qint32 Abilitazione = 0;
};

struct RAS_EMAIL
{
    QString SMTPdes;
    std::shared_ptr<ip> SMTPdot = std::make_shared<ip>();
    QString Dest, Mitt;
    qint32 Abilitazione = 0;
};
struct LAN_EMAIL : RAS_EMAIL
{
    qint32 Allegati = 0;
};

struct RAS_GEN
{
    QString ATModem, DescrModem;
    qint32 TipoModem = 0, Squilli = 0;
    std::shared_ptr<ip> IPADD = std::make_shared<ip>();
    std::shared_ptr<Account> Utente = std::make_shared<Account>();
    qint32 Abilitazione = 0, AbilATA = 0;
};

struct ISP
{
    QString Dominio;
    std::shared_ptr<ip> DNSPri = std::make_shared<ip>();
    std::shared_ptr<ip> DNSSec = std::make_shared<ip>();
    std::shared_ptr<Account> Utente = std::make_shared<Account>();
    QString Telefono, Nome;
    qint32 Abilitazione = 0;
};

struct WAPsvr
{
    QString Descri_In2, Descri_In1;
    Lazy<OldModel::OpenBrevi> OpenBrevi;
    qint32 AbilPortale = 0;
    QString PIN, CentroServ, HomePage;
    Lazy<OldModel::SMS_INs> SMS_INs;
    Lazy<OldModel::Cellulari> Cellulari;
};

struct Antintrusione
{
    Lazy<OldModel::Ausiliari> Ausiliari;
    Lazy<OldModel::Zone> Zone;
};

struct Automazioni
{
    Lazy<OldModel::Centraline> Centraline;
    Lazy<OldModel::Gruppi> Gruppi;
    Lazy<OldModel::Ambienti> Ambienti;
};

struct Segreteria
{
    QString PathMessaggio;
    qint32 IsMessaggioPRJ = 0;
    Lazy<OldModel::PEs> PEs;
    qint32 PL = 0, A = 0, PI2 = 0, PI = 0, AUX = 0, NFoto = 0;
    QString Messaggio;
    qint32 Abilitata = 0, InvioEMAIL = 0, InvioEMAILRAS = 0;

    Segreteria() { PEs.get(); }
};

struct WEBServer
{
    // Made with the root, in this order.
    std::shared_ptr<OldModel::ISP> ISPACCOUNT = std::make_shared<OldModel::ISP>();
    std::shared_ptr<OldModel::LAN_GEN> LAN_GEN = std::make_shared<OldModel::LAN_GEN>();
    std::shared_ptr<OldModel::LAN_EMAIL> LAN_EMAIL = std::make_shared<OldModel::LAN_EMAIL>();
    std::shared_ptr<OldModel::RAS_EMAIL> RAS_EMAIL = std::make_shared<OldModel::RAS_EMAIL>();
    std::shared_ptr<OldModel::RAS_GEN> RAS_GEN = std::make_shared<OldModel::RAS_GEN>();
    std::shared_ptr<OldModel::Admin> Admin = std::make_shared<OldModel::Admin>();
    std::shared_ptr<OldModel::USER> USER = std::make_shared<OldModel::USER>();
    std::shared_ptr<OldModel::Automazioni> Automazioni = std::make_shared<OldModel::Automazioni>();
    std::shared_ptr<OldModel::NXE> NXE = std::make_shared<OldModel::NXE>();

    qint32 WhichType = 0;
    QString VerPIC, RemoteINT;
    qint32 RemoteLIV = 0, RemotePL = 0, RemoteA = 0, RemoteACOM = 0, RemotePLCOM = 0, Lingua = 0,
           GMTMaster = 0, GMTFreq = 0, GMT = 0, IsNewVer = 0;
    QString DBXConfig, RlScriptPrj;
    qint32 RlScriptAbil = 0;
    Lazy<OldModel::WAPsvr> WAPsvr;
    QString Descr;
    qint32 Sessione = 0;
    QString NomeCli, Versione, Modello, CognomeCli;
    Lazy<OldModel::Tabelle> Tabelle;
    Lazy<OldModel::Pagine> Pagine;
    Lazy<OldModel::Antintrusione> Antintrusione;
    // Collections of the root nothing in the conversion reads.
    Lazy<OldModel::Ausiliari> Ausiliari;
    Lazy<OldModel::Ambienti> Ambienti;
    Lazy<OldModel::Gruppi> Gruppi;
    Lazy<OldModel::Impianti> Impianti;
    Lazy<OldModel::Pulsanti> Pulsanti;
};

// The state one conversion leaves for the next (see GenOldConf).
struct State
{
    QString projectFile;                    // the ".wws" being read
    std::shared_ptr<WEBServer> webServer;   // replaced by every reading
    std::shared_ptr<Segreteria> segreteria; // outlives conversions; may be absent
    std::array<QString, 21> filtroOpen;     // OPEN frames blocked for remote access
};

State &state();
// Back to the state of a program just started (tests).
void resetState();

} // namespace OldModel
