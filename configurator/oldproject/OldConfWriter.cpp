// The old XML document "oldConf.xml" written from the old model: ISO-8859-1, one element per
// line, every line ended by CR LF. A line whose value cannot be made is left out; the document
// is well-formed whatever the project file held.
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "platform/base/Paths.h"

#include <QFile>

using namespace OldModel;

namespace {

// A character XML 1.0 accepts.
bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Text content: markup characters as entity references, line breaks and characters beyond
// Latin-1 as character references (the line stays one line), characters XML forbids dropped.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!xmlChar(c))
            continue;
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'\r':
        case U'\n':
            out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            break;
        default:
            if (c > 0xFF)
                out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            else
                out += QChar(char16_t(c));
        }
    }
    return out;
}

// The rest of an element name after its fixed start: name characters of Latin-1 only.
bool validNameRest(const QString &rest)
{
    for (const QChar ch : rest) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'-' || c == u'_' || c == 0xB7 || (c >= 0xC0 && c <= 0xD6) ||
                        (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
        if (!ok)
            return false;
    }
    return true;
}

QString dotted(const ip &a)
{
    return a.Dot1 + QLatin1Char('.') + a.Dot2 + QLatin1Char('.') + a.Dot3 + QLatin1Char('.') + a.Dot4;
}

// The dotted form, "" for four empty parts.
QString dottedBlank(const ip &a)
{
    const QString d = dotted(a);
    return d == QLatin1String("...") ? QString() : d;
}

// The dotted form when the first part is set, otherwise "".
QString dottedWhenFirst(const ip &a)
{
    return a.Dot1.isEmpty() ? QString() : dotted(a);
}

QString num(qint64 v)
{
    return QString::number(v);
}

// A number as a sign digit and at least two digits of its absolute value.
QString fusoOf(qint32 gmt)
{
    const qint64 a = gmt < 0 ? -qint64(gmt) : qint64(gmt);
    return (gmt < 0 ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
}

bool oldW610(const WEBServer &w)
{
    return (w.Modello == QLatin1String("W610") || w.Modello == QLatin1String("W610V")) && w.IsNewVer == 0;
}

QString modelName(const WEBServer &w)
{
    if (w.IsNewVer == 1) {
        if (w.Modello == QLatin1String("W610") && w.WhichType == 1)
            return QStringLiteral("KV510");
        if (w.Modello == QLatin1String("W610") && w.WhichType == 0)
            return QStringLiteral("W620");
        if (w.Modello == QLatin1String("W610V") && w.WhichType == 0)
            return QStringLiteral("W620V");
        return QStringLiteral("NXServer2");
    }
    return QStringLiteral("NXServer");
}

class Document
{
public:
    // One line; a value that cannot be made leaves the line out.
    template <class F> void line(F &&make)
    {
        try {
            const QString l = make();
            m_lines += l;
        } catch (const std::exception &) {
        }
    }
    void tag(const char *text) { m_lines += QLatin1String(text); }
    template <class F> void leaf(const char *name, F &&value)
    {
        line([&] {
            const QString n = QLatin1String(name);
            return QLatin1Char('<') + n + QLatin1Char('>') + escaped(value()) + QLatin1String("</") + n +
                   QLatin1Char('>');
        });
    }
    // An element named by a fixed start and a text of the model; left out when that is no name.
    void numberedLeaf(const char *start, const QString &rest, const QString &value)
    {
        if (!validNameRest(rest))
            return;
        const QString n = QLatin1String(start) + rest;
        m_lines += QLatin1Char('<') + n + QLatin1Char('>') + escaped(value) + QLatin1String("</") + n +
                   QLatin1Char('>');
    }
    QByteArray bytes() const
    {
        QByteArray out;
        for (const QString &l : m_lines) {
            out += l.toLatin1(); // every character is Latin-1 after escaping
            out += "\r\n";
        }
        return out;
    }

private:
    QStringList m_lines;
};

[[noreturn]] void missing()
{
    throw std::runtime_error("no object");
}

const Segreteria &segreteria()
{
    if (!state().segreteria)
        missing();
    return *state().segreteria;
}

void writeGenerale(Document &d, const WEBServer &w)
{
    d.tag("<setup>");
    d.tag("<generale>");
    d.leaf("modello", [&] { return modelName(w); });
    d.leaf("nome", [&] { return w.Descr; });
    d.leaf("addpi", [&] { return num(segreteria().PI); });
    d.leaf("addpi_ciclo", [&] { return num(w.IsNewVer == 1 ? segreteria().PI : segreteria().PI2); });
    d.leaf("to_sessione", [&] { return num(w.Sessione); });
    d.leaf("harvek_maj", [] { return num(kVersionMajor); });
    d.leaf("harvek_min", [] { return num(kVersionMinor); });
    d.leaf("harvek_rev", [] { return num(kVersionBuild); });
    if (!oldW610(w)) {
        d.leaf("lingua", [&] { return num(w.Lingua); });
        d.tag("<clock>");
        d.leaf("fuso", [&] { return fusoOf(w.GMT); });
        d.leaf("master", [&] {
            if (w.GMTMaster == 0)
                return QStringLiteral("0");
            const qint64 seconds = qint64(w.GMTFreq) * 60;
            if (seconds != qint32(seconds))
                throw std::overflow_error("master");
            return num(seconds);
        });
        d.tag("</clock>");
    }
    const LAN_GEN &lan = *w.LAN_GEN;
    const bool on = lan.Abilitazione != 0;
    d.leaf("addressip", [&] { return on ? dottedBlank(*lan.IPADD) : QStringLiteral("192.168.1.35"); });
    d.leaf("netmask", [&] { return on ? dottedBlank(*lan.NetMask) : QStringLiteral("255.255.255.0"); });
    d.tag("</generale>");
}

void writeEthernet(Document &d, const WEBServer &w)
{
    const LAN_GEN &lan = *w.LAN_GEN;
    const bool on = lan.Abilitazione != 0;
    d.tag("<ethernet>");
    d.leaf("abilitato", [&] { return on ? num(lan.Abilitazione) : QStringLiteral("0"); });
    d.tag("<lan>");
    d.leaf("addressip", [&] { return on ? dottedBlank(*lan.IPADD) : QStringLiteral("192.168.1.35"); });
    d.leaf("netmask", [&] { return on ? dottedBlank(*lan.NetMask) : QStringLiteral("255.255.255.0"); });
    d.leaf("router", [&] { return on ? dottedBlank(*lan.Router) : QString(); });
    d.leaf("dnspri", [&] { return on ? dottedBlank(*lan.DNSPri) : QString(); });
    d.leaf("dnssec", [&] { return on ? dottedBlank(*lan.DNSSec) : QString(); });
    d.tag("</lan>");
    d.tag("<xdsl>");
    d.leaf("addr", [&] { return lan.WWWPub.isEmpty() ? dottedBlank(*lan.IPPub) : lan.WWWPub; });
    d.tag("</xdsl>");
    d.tag("</ethernet>");
}

void writeUsersAndServices(Document &d, const WEBServer &w)
{
    const bool nxServer = w.Modello == QLatin1String("NXServer");
    d.tag("<utenti>");
    d.tag("<pic>");
    d.leaf("login", [&] { return w.USER->UID; });
    d.leaf("password", [&] { return w.USER->PWD; });
    d.tag("</pic>");
    if (nxServer) {
        d.tag("<admin>");
        d.leaf("login", [&] { return w.Admin->UID; });
        d.leaf("password", [&] { return w.Admin->PWD; });
        d.tag("</admin>");
    }
    d.tag("<open>");
    d.leaf("login", [] { return QString(); });
    d.leaf("password", [&] { return w.NXE->PWD_OPEN; });
    d.tag("</open>");
    d.tag("</utenti>");
    if (nxServer) {
        const ISP &isp = *w.ISPACCOUNT;
        d.tag("<isp>");
        d.leaf("abilitato", [&] { return num(isp.Abilitazione); });
        d.leaf("nome", [&] { return isp.Nome; });
        d.leaf("login", [&] { return isp.Utente->UID; });
        d.leaf("password", [&] { return isp.Utente->PWD; });
        d.leaf("dominio", [&] { return isp.Dominio; });
        d.leaf("telefono", [&] { return isp.Telefono; });
        d.leaf("dnspri", [&] { return dottedWhenFirst(*isp.DNSPri); });
        d.leaf("dnssec", [&] { return dottedWhenFirst(*isp.DNSSec); });
        d.tag("</isp>");
    }
    const bool script = w.RlScriptAbil != 0;
    d.tag("<dbx>");
    d.tag("<coordinate_dbx>");
    d.leaf("ACK_OLD_dbx", [&] { return script ? QStringLiteral("1") : QStringLiteral("0"); });
    d.leaf("dbx_addr", [&] { return script ? QStringLiteral("CD") : QStringLiteral("00"); });
    d.tag("</coordinate_dbx>");
    if (state().segreteria) {
        d.leaf("indirizzo_pi", [&] { return num(segreteria().PI); });
        d.leaf("indirizzo_ciclamento",
               [&] { return num(w.IsNewVer == 1 ? segreteria().PI : segreteria().PI2); });
    }
    if (nxServer && w.IsNewVer == 1) {
        d.tag("<coordinate_dbx_ai>");
        d.tag("<ACK_OLD_dbx>1</ACK_OLD_dbx>");
        d.tag("<dbx_addr></dbx_addr>");
        d.tag("</coordinate_dbx_ai>");
    }
    d.tag("</dbx>");
    d.tag("<servizi>");
    d.leaf("abil_pagine_web", [] { return QStringLiteral("1"); });
    d.leaf("abil_portale", [&] { return num(w.NXE->Abilitazione); });
    d.leaf("abil_centrale_domotica", [&] { return num(w.RlScriptAbil); });
    d.tag("</servizi>");
    d.tag("</setup>");
}

void writeAlarms(Document &d, WEBServer &w)
{
    d.tag("<antintrusione>");
    d.tag("<zone>");
    for (const auto &z : w.Antintrusione.get()->Zone.get()->NewEnum())
        d.numberedLeaf("zona", num(z->Numero), z->Descr);
    for (const auto &z : w.Antintrusione.get()->Zone.get()->NewEnum())
        d.numberedLeaf("is_mon_zona", num(z->Numero), num(z->ZonaAll));
    d.tag("</zone>");
    d.tag("<ausiliari>");
    for (const auto &a : w.Antintrusione.get()->Ausiliari.get()->NewEnum()) {
        d.numberedLeaf("ausiliario", a->Numero, a->Descr);
        d.numberedLeaf("isallarm", a->Numero, a->IsAllarm ? QStringLiteral("1") : QStringLiteral("0"));
    }
    d.tag("</ausiliari>");
    d.tag("</antintrusione>");
}

void writeSecurity(Document &d, const WEBServer &w)
{
    if (oldW610(w))
        return;
    d.tag("<sicurezza>");
    if (w.RemoteACOM != 0) {
        d.tag("<remoteaccess>");
        d.leaf("aux", [&] { return num(w.RemoteACOM); });
        d.leaf("addr_spia", [&] {
            if (w.RemoteA < 1)
                return QString();
            if (w.RemoteLIV == 0)
                return num(w.RemoteA) + num(w.RemotePL);
            return num(w.RemoteA) + num(w.RemotePL) + QLatin1Char('#') + num(w.RemoteLIV) + QLatin1Char('#') +
                   w.RemoteINT;
        });
        d.tag("</remoteaccess>");
    }
    const auto &frames = state().filtroOpen;
    if (std::any_of(frames.begin(), frames.end(), [](const QString &f) { return !f.isEmpty(); })) {
        d.tag("<bloccoOpen>");
        int n = 0;
        for (const QString &f : frames) {
            if (f.isEmpty())
                continue;
            ++n;
            d.numberedLeaf("open", QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), f);
        }
        d.tag("</bloccoOpen>");
    }
    d.tag("</sicurezza>");
}

} // namespace

QByteArray oldConfXml()
{
    Document d;
    d.tag("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>");
    d.tag("<configuratore>");
    if (const auto w = state().webServer) {
        writeGenerale(d, *w);
        writeEthernet(d, *w);
        writeUsersAndServices(d, *w);
        // The web pages of the model: written by the next step of this work.
        d.tag("<pagine_web>");
        d.tag("</pagine_web>");
        writeAlarms(d, *w);
        writeSecurity(d, *w);
    }
    d.tag("</configuratore>");
    return d.bytes();
}

void writeOldConfXml(const QString &folderName)
{
    const QString path = Paths::join(tmpFolderPath(folderName), QStringLiteral("oldConf.xml"));
    // It holds passwords in the clear: readable by its owner only, from the first byte on.
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    f.write(oldConfXml());
    f.close();
}
