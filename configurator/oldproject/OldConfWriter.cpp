// The old XML document "oldConf.xml" written from the old model: ISO-8859-1, one element per
// line, every line ended by CR LF. A line whose value cannot be made is left out; the document
// is well-formed whatever the project file held.
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldModel.h"
#include "configurator/oldproject/OldValues.h"
#include "platform/base/Paths.h"

#include <QFile>
#include <cmath>
#include <limits>

using namespace OldModel;

namespace {

// A character XML 1.0 accepts.
bool xmlChar(char32_t c)
{
    // These are the Char ranges of XML 1.0: surrogates, 0xFFFE, 0xFFFF and most control characters
    // are outside them.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Text content: markup characters as entity references, line breaks and characters beyond
// Latin-1 as character references (the line stays one line), characters XML forbids dropped.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 turns a surrogate pair into one code point, so a character above 0xFFFF becomes a
    // single reference; characters XML forbids are dropped silently.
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
            // CR and LF become character references, so "\r\n" is written as "&#13;&#10;" and the
            // element stays on its one line.
            out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            break;
        default:
            // Anything above 0xFF is written as a reference, because bytes() converts to Latin-1;
            // U+20AC becomes "&#8364;".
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
        // Letters, digits, ".", "-", "_", the middle dot and the Latin-1 letters are accepted;
        // 0xD7 and 0xF7 are left out. An empty text passes.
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
    // Four empty parts give "...", which dottedBlank turns into "".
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

// A number read from a text, written in decimal: without a fraction when it is whole.
QString decimal(double v)
{
    // The overflow_error is a std::exception, so Document::line drops the element whose value
    // needed this number.
    if (!std::isfinite(v))
        throw std::overflow_error("number");
    // Whole values below 1e15 go through qint64, so 12.0 gives "12"; larger whole values use fixed
    // notation with no decimals, and fractions keep 15 significant digits, so 0.5 gives "0.5".
    if (v == std::floor(v)) {
        if (std::fabs(v) < 1e15)
            return num(qint64(v));
        // Large whole numbers in plain digits too, never with an exponent.
        return QString::number(v, 'f', 0);
    }
    return QString::number(v, 'g', 15);
}

// The ID number: the digits the text starts with (blanks among them skipped, a sign allowed in
// front, as a number is read), leading zeros dropped, "0" when there are none. Kept as text, so
// a code of any length is written exactly.
QString idNumberText(const QString &text)
{
    QString digits;
    bool negative = false;
    bool signSeen = false;
    // Tracing " -007 12a": the blank is skipped, "-" sets the sign, both zeros are dropped as
    // leading, "7" is kept, the blank is skipped, "12" is appended and "a" ends it, giving "-712".
    // "-0" and "abc" both give "0".
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            continue;
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !signSeen && digits.isEmpty()) {
            signSeen = true;
            negative = c == QLatin1Char('-');
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (!(digits.isEmpty() && c == QLatin1Char('0')))
            digits += c;
    }
    if (digits.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

// The leading number of a text, in decimal.
QString leadingText(const QString &text)
{
    return decimal(OldValues::leadingNumber(text));
}

// A test on the whole-text number: one that cannot be worked out counts as met.
bool wholeTextIs(const QString &text, qint32 value)
{
    // toWhole gives no value for an unreadable text, and that counts as a match here.
    const auto v = OldValues::toWhole(text);
    return !v || *v == value;
}

// The absolute value of a 32-bit number; the lowest one has none.
QString absolute(qint32 v)
{
    // The lowest qint32 has no positive counterpart, so negating it would overflow; throwing drops
    // the line instead.
    if (v == std::numeric_limits<qint32>::min())
        throw std::overflow_error("absolute value");
    return num(v < 0 ? -v : v);
}

bool hidden(const Pagina &page)
{
    // Only the exact text "0" hides a page; " 0" or "00" do not.
    return page.Visualizza == QLatin1String("0");
}

// A number as a sign digit and at least two digits of its absolute value.
QString fusoOf(qint32 gmt)
{
    // The value is widened before negating so the lowest qint32 works. -5 gives "105", 3 gives
    // "003" and 12 gives "012".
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
    // With IsNewVer 1, the model and WhichType choose the name, and any other pair gives
    // "NXServer2"; any other IsNewVer gives "NXServer".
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

// Collects the document as lines of Latin-1-safe text; each writer function appends to it in the
// order the elements appear, and bytes() joins the lines with CR LF.
class Document
{
public:
    // One line; a value that cannot be made leaves the line out.
    template <class F> void line(F &&make)
    {
        // Only std::exception is caught; any other exception still leaves the whole write.
        try {
            const QString l = make();
            m_lines += l;
        } catch (const std::exception &) {
        }
    }
    void tag(const char *text) { m_lines += QLatin1String(text); }
    void tag(const QString &text) { m_lines += text; }
    // The element's start and end tag lines around what the body writes.
    template <class F> void element(const QString &name, F &&body)
    {
        m_lines += QLatin1Char('<') + name + QLatin1Char('>');
        body();
        m_lines += QLatin1String("</") + name + QLatin1Char('>');
    }
    qsizetype size() const { return m_lines.size(); }
    // Moves the lines from the position on into a list (a group written only when filled).
    QStringList takeFrom(qsizetype position)
    {
        // writeGroup uses this to drop the lines of a group that had no buttons and replace them
        // with a one-line empty element.
        QStringList taken = m_lines.mid(position);
        m_lines.resize(position);
        return taken;
    }
    void append(const QStringList &lines) { m_lines += lines; }
    template <class F> void leaf(const char *name, F &&value) { leaf(QLatin1String(name), value); }
    template <class F> void leaf(const QString &n, F &&value)
    {
        // value() runs inside line, so a throwing value leaves out the start tag, the text and the
        // end tag together.
        line([&] {
            return QLatin1Char('<') + n + QLatin1Char('>') + escaped(value()) + QLatin1String("</") + n +
                   QLatin1Char('>');
        });
    }
    // An element named by a fixed start and a text of the model; left out when that is no name.
    void numberedLeaf(const char *start, const QString &rest, const QString &value)
    {
        // Unlike leaf, the value is already text, so nothing here throws; a name that fails the
        // check means no line at all.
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
    // runtime_error is a std::exception, so a leaf whose value calls segreteria() when there is
    // none is simply dropped.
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
    // The new version uses PI for both addresses; any other version takes the cycling address from
    // PI2.
    d.leaf("addpi_ciclo", [&] { return num(w.IsNewVer == 1 ? segreteria().PI : segreteria().PI2); });
    d.leaf("to_sessione", [&] { return num(w.Sessione); });
    d.leaf("harvek_maj", [] { return num(kVersionMajor); });
    d.leaf("harvek_min", [] { return num(kVersionMinor); });
    d.leaf("harvek_rev", [] { return num(kVersionBuild); });
    // An old W610 gets no language and no clock block.
    if (!oldW610(w)) {
        d.leaf("lingua", [&] { return num(w.Lingua); });
        d.tag("<clock>");
        d.leaf("fuso", [&] { return fusoOf(w.GMT); });
        d.leaf("master", [&] {
            if (w.GMTMaster == 0)
                return QStringLiteral("0");
            // Minutes become seconds in 64 bits, then must fit in qint32: 15 gives 900. GMTMaster
            // 0 writes "0" and skips the check.
            const qint64 seconds = qint64(w.GMTFreq) * 60;
            if (seconds != qint32(seconds))
                throw std::overflow_error("master");
            return num(seconds);
        });
        d.tag("</clock>");
    }
    const LAN_GEN &lan = *w.LAN_GEN;
    const bool on = lan.Abilitazione != 0;
    // With the LAN disabled, the fixed default address and netmask are written instead of the
    // model's values.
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
    // The public name takes precedence; the dotted public address is used only when the name is
    // empty.
    d.leaf("addr", [&] { return lan.WWWPub.isEmpty() ? dottedBlank(*lan.IPPub) : lan.WWWPub; });
    d.tag("</xdsl>");
    d.tag("</ethernet>");
}

void writePortalAndMail(Document &d, const WEBServer &w)
{
    const NXE &nxe = *w.NXE;
    if (nxe.Abilitazione != 0) {
        // One lambda serves both email_mitt and id_code, so the two elements carry the same
        // digits.
        const auto idNumber = [&] { return idNumberText(nxe.ID_CODE); };
        d.tag("<nxe>");
        // TipoIP 0 is written as "1" and any other value as "0"; with TipoIP 0, tempoping and
        // portaping are written empty.
        d.leaf("type_ip_xdsl", [&] { return nxe.TipoIP == 0 ? QStringLiteral("1") : QStringLiteral("0"); });
        d.leaf("addr", [&] { return nxe.URL_NXE.isEmpty() ? dottedBlank(*nxe.IP_NXE) : nxe.URL_NXE; });
        d.leaf("tempoping", [&] {
            if (nxe.TipoIP == 0)
                return QString();
            const qint64 seconds = qint64(nxe.UPD_IP) * 60;
            if (seconds != qint32(seconds))
                throw std::overflow_error("tempoping");
            return num(seconds);
        });
        d.leaf("portaping", [&] { return nxe.TipoIP == 0 ? QString() : num(nxe.Port_UPD_IP); });
        d.tag("<smtp>");
        d.leaf("addr", [&] { return nxe.SMTP_URL.isEmpty() ? dottedBlank(*nxe.SMTP_IP) : nxe.SMTP_URL; });
        d.tag("</smtp>");
        d.tag("<mail>");
        d.leaf("email_dest", [&] { return nxe.EMail_Dest; });
        d.leaf("email_mitt",
               [&] { return QStringLiteral("KZ_") + idNumber() + QLatin1Char('@') + portalMailDomain(); });
        d.tag("</mail>");
        d.leaf("id_code", idNumber);
        QStringList channels;
        // Indexes 1 to 9 are read and index 0 is not; enabled channels are joined by commas, so
        // channels 2 and 5 give "2,5", the text getEvSpontaux splits.
        for (int k = 1; k <= 9; ++k)
            if (nxe.EventiSpo[size_t(k)] != 0)
                channels << num(k);
        if (channels.isEmpty()) {
            // With no channels the element is written empty on one line, which getEvSpontaux reads
            // back as an empty list.
            d.tag("<ev_spont></ev_spont>");
        } else {
            d.tag("<ev_spont>");
            d.leaf("aux", [&] { return channels.join(QLatin1Char(',')); });
            d.tag("</ev_spont>");
        }
        d.tag("</nxe>");
    }
    // Here the server's address comes before its name.
    const auto mail = [&](const char *element, const RAS_EMAIL &m) {
        d.tag(QLatin1Char('<') + QLatin1String(element) + QLatin1Char('>'));
        d.leaf("abilitato", [&] { return num(m.Abilitazione); });
        d.leaf("email_mitt", [&] { return m.Mitt; });
        d.leaf("email_dest", [&] { return m.Dest; });
        // An empty first part selects the server name SMTPdes; otherwise the dotted address is
        // written.
        d.leaf("smtp", [&] { return m.SMTPdot->Dot1.isEmpty() ? m.SMTPdes : dotted(*m.SMTPdot); });
        d.tag(QLatin1String("</") + QLatin1String(element) + QLatin1Char('>'));
    };
    mail("email_ethernet", *w.LAN_EMAIL);
    // The RAS block and the modem mail are written only for the NXServer model.
    if (w.Modello != QLatin1String("NXServer"))
        return;
    const RAS_GEN &ras = *w.RAS_GEN;
    d.tag("<ras>");
    d.leaf("abilitazione", [&] { return num(ras.Abilitazione); });
    d.leaf("ip_ras", [&] { return dottedWhenFirst(*ras.IPADD); });
    d.leaf("ras_server", [&] { return num(ras.AbilATA); });
    d.leaf("squilli", [&] { return num(ras.Squilli); });
    d.leaf("user_ras", [&] { return ras.Utente->UID; });
    d.leaf("pwd_ras", [&] { return ras.Utente->PWD; });
    d.tag("</ras>");
    mail("email_modem", *w.RAS_EMAIL);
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
    // The check keeps these two lines out when there is no answering-machine object, rather than
    // leaving it to dropped leaves.
    if (state().segreteria) {
        d.leaf("indirizzo_pi", [&] { return num(segreteria().PI); });
        d.leaf("indirizzo_ciclamento",
               [&] { return num(w.IsNewVer == 1 ? segreteria().PI : segreteria().PI2); });
    }
    // The new NXServer gets a fixed second coordinate block with ACK 1 and an empty address.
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

void writeAlarmLines(Document &d, WEBServer &w)
{
    d.tag("<zone>");
    // Zones are enumerated twice: first all zona elements, then all is_mon_zona elements, each
    // named by its number.
    for (const auto &z : w.Antintrusione.get()->Zone.get()->NewEnum())
        d.numberedLeaf("zona", num(z->Numero), z->Descr);
    for (const auto &z : w.Antintrusione.get()->Zone.get()->NewEnum())
        d.numberedLeaf("is_mon_zona", num(z->Numero), num(z->ZonaAll));
    d.tag("</zone>");
    d.tag("<ausiliari>");
    for (const auto &a : w.Antintrusione.get()->Ausiliari.get()->NewEnum()) {
        // The auxiliary number is model text, so an entry whose number is not a valid name tail is
        // left out.
        d.numberedLeaf("ausiliario", a->Numero, a->Descr);
        d.numberedLeaf("isallarm", a->Numero, a->IsAllarm ? QStringLiteral("1") : QStringLiteral("0"));
    }
    d.tag("</ausiliari>");
}

void writeAlarms(Document &d, WEBServer &w)
{
    d.tag("<antintrusione>");
    writeAlarmLines(d, w);
    d.tag("</antintrusione>");
}

bool nxServerNew(const WEBServer &w)
{
    return w.Modello == QLatin1String("NXServer") && w.IsNewVer == 1;
}

QString sectionName(const QString &key)
{
    // Only these eight keys have a section; any other key maps to "".
    static const QHash<QString, QString> names{
        {QStringLiteral("sistema0"), QStringLiteral("scenari")},
        {QStringLiteral("sistema1"), QStringLiteral("illuminazione")},
        {QStringLiteral("sistema2"), QStringLiteral("automatismi")},
        {QStringLiteral("sistema3"), QStringLiteral("elettrodomestici")},
        {QStringLiteral("sistema4"), QStringLiteral("termo")},
        {QStringLiteral("sistema5"), QStringLiteral("allarmi")},
        {QStringLiteral("sistema6"), QStringLiteral("videocontrollo")},
        {QStringLiteral("sistema101"), QStringLiteral("segreteria")},
    };
    return names.value(key);
}

// The address part of a button's frame.
QString buttonWhere(const Pagina &page, const Pulsante &b)
{
    // Page "3" takes DOVE as it stands, with a single "#" in front.
    if (page.Numero == QLatin1String("3"))
        return QLatin1Char('#') + b.DOVE;
    QString where = b.DOVE;
    if (b.DOVE.contains(QLatin1Char('#')))
        where = QLatin1Char('#') + leadingText(QString(b.DOVE).remove(QLatin1Char('#')));
    const double level = OldValues::leadingNumber(b.Livello);
    // A level other than 0 or 3 appends "#" and the level text, then "#" and the interface number
    // when that number is not 0.
    if (level != 0 && level != 3) {
        where += QLatin1Char('#') + b.Livello;
        if (OldValues::leadingNumber(b.Interfaccia) != 0)
            where += QLatin1Char('#') + leadingText(b.Interfaccia);
    }
    // On a page whose number reads as 0, or cannot be read, a one-character address is padded: "5"
    // becomes "05".
    if (wholeTextIs(page.Numero, 0) && where.size() == 1)
        where.prepend(QLatin1Char('0'));
    return where;
}

// The number of a button within its group, from its own key ("pulsante12" is 4).
QString buttonNumber(const Pulsante &b)
{
    // Upper-casing first lets a key in any case lose its "PULSANTE" prefix; numbers above 8 belong
    // to the second group, so 12 becomes 4 and 3 stays 3.
    double n = OldValues::leadingNumber(b.key.toUpper().remove(QLatin1String("PULSANTE")));
    if (n > 8)
        n -= 8;
    return decimal(n);
}

void writeGroup(Document &d, Pagina &page, int first, const char *group)
{
    const QString name = QLatin1String(group);
    // The start is recorded so the whole group can be taken back out if no button exists.
    const qsizetype start = d.size();
    bool any = false;
    d.element(name, [&] {
        for (int position = first; position < first + 8; ++position) {
            // Positions first to first+7 are tried by key, and missing buttons are skipped.
            const auto b = page.Pulsanti.get()->Item(QStringLiteral("pulsante") + num(position));
            if (!b)
                continue;
            // any is set before the name check, so a group whose buttons all lack usable numbers
            // keeps its open and close pair instead of the one-line form.
            any = true;
            pumpEventsNoInput();
            QString n;
            try {
                n = buttonNumber(*b);
            } catch (const std::exception &) {
            }
            if (n.isEmpty() || !validNameRest(n))
                continue; // no name for its element: the button cannot be written
            d.element(QStringLiteral("tasto") + n, [&] {
                // The description is cut to 15 characters.
                d.leaf("descrizione", [&] { return b->Descr.left(15); });
                d.leaf("abilitazione", [&] { return b->Abilitata; });
                d.leaf("open", [&] {
                    // The frame is "*page*what*where*when##", with Numero as "what" on page 0 and
                    // Come elsewhere; buttonsOf later removes its last star.
                    const QString what = wholeTextIs(page.Numero, 0) ? b->Numero : b->Come;
                    return QLatin1Char('*') + page.Numero + QLatin1Char('*') + what + QLatin1Char('*') +
                           buttonWhere(page, *b) + QLatin1Char('*') + b->Quando + QStringLiteral("##");
                });
            });
        }
    });
    if (!any) {
        // A group with no buttons is written as one line, such as "<Pagina1></Pagina1>".
        d.takeFrom(start);
        d.tag(QLatin1Char('<') + name + QStringLiteral("></") + name + QLatin1Char('>'));
    }
}

void writeButtonsPage(Document &d, Pagina &page)
{
    const QString name = sectionName(page.key);
    // A page of another key has no section of its own: it is left out.
    if (hidden(page) || name.isEmpty())
        return;
    d.element(name, [&] {
        writeGroup(d, page, 1, "Pagina1");
        // The sistema3 section gets only Pagina1, positions 1 to 8, which is the group getLoads
        // reads.
        if (page.key != QLatin1String("sistema3"))
            writeGroup(d, page, 9, "Pagina2");
    });
}

void writeAnsweringPage(Document &d, const WEBServer &w, const Pagina &page)
{
    // Without the answering-machine object, nothing is written, not even "attiva".
    if (!state().segreteria)
        return;
    Segreteria &seg = *state().segreteria;
    d.tag("<segreteria>");
    d.tag(hidden(page) ? "<attiva>0</attiva>" : "<attiva>1</attiva>");
    d.leaf("add", [&] { return num(seg.PI); });
    d.leaf("add_ciclo", [&] { return num(w.IsNewVer == 1 ? seg.PI : seg.PI2); });
    d.leaf("a", [&] { return num(seg.A); });
    d.leaf("pl", [&] { return num(seg.PL); });
    // An AUX below 1 writes an empty element.
    d.leaf("aux", [&] { return seg.AUX >= 1 ? num(seg.AUX) : QString(); });
    d.leaf("messaggio", [] { return QStringLiteral("messaggio.wav"); });
    d.leaf("nfoto", [&] { return num(seg.NFoto); });
    // The absolute value is used only while that mail is enabled; the lowest qint32 drops the
    // leaf.
    d.leaf("invioemail",
           [&] { return w.LAN_EMAIL->Abilitazione != 0 ? absolute(seg.InvioEMAIL) : QStringLiteral("0"); });
    d.leaf("invioemailras", [&] {
        return w.RAS_EMAIL->Abilitazione != 0 ? absolute(seg.InvioEMAILRAS) : QStringLiteral("0");
    });
    for (int i = 1; i <= 10; ++i) {
        // Ten slots are always written; a missing entry gives an empty address and video "0". The
        // address is the leading number plus 4000, so "12" gives "4012".
        const auto pe = seg.PEs.get()->Item(i);
        d.leaf(QStringLiteral("addpe") + num(i),
               [&] { return pe ? decimal(OldValues::leadingNumber(pe->Indirizzo) + 4000) : QString(); });
        d.leaf(QStringLiteral("videope") + num(i),
               [&] { return pe && pe->Video != 0 ? QStringLiteral("1") : QStringLiteral("0"); });
    }
    d.tag("</segreteria>");
}

void writeVideoPage(Document &d, const WEBServer &w, Pagina &page)
{
    if (hidden(page))
        return;
    const bool nxNew = nxServerNew(w);
    const bool w610vNew = w.Modello == QLatin1String("W610V") && w.IsNewVer != 0;
    d.tag("<videocontrollo>");
    if (state().segreteria) {
        const Segreteria &seg = *state().segreteria;
        d.leaf("add", [&] { return num(seg.PI); });
        d.leaf("add_ciclo", [&] { return num(w.IsNewVer == 1 ? seg.PI : seg.PI2); });
    }
    d.tag("<pagina>");
    // An address that cannot be read keeps the one of the camera before.
    qint64 address = 0;
    int c = 0;
    for (const auto &cam : page.Camere.get()->NewEnum()) {
        // Enabled unless it reads as 0; a text that is no number counts as enabled.
        if (const auto enabled = OldValues::toWhole(cam->Abilitata); enabled && *enabled == 0)
            continue;
        ++c;
        if (w610vNew) {
            // For the new W610V the leading number plus 3999 is rounded, so "1" gives 4000; a
            // non-finite or huge result keeps the previous address.
            const double v = std::nearbyint(OldValues::leadingNumber(cam->Indirizzo) + 3999);
            if (std::isfinite(v) && std::fabs(v) < 1e15)
                address = qint64(v);
        } else if (const auto v = OldValues::toWhole(cam->Indirizzo)) {
            address = *v;
        }
        // The ending depends on the model: not the new NXServer gives "*##", a level of 1 or more
        // gives "#level##", and otherwise "##". Address 4000 with level 2 makes opentel
        // "*6*0*4000#2##".
        const QString ending = !nxNew ? QStringLiteral("*##")
                               : cam->Livello >= 1
                                   ? QLatin1Char('#') + num(cam->Livello) + QStringLiteral("##")
                                   : QStringLiteral("##");
        const auto frame = [&](const char *start) { return QLatin1String(start) + num(address) + ending; };
        d.element(QStringLiteral("telecamera") + num(c), [&] {
            d.leaf("abilitazione", [&] { return cam->Abilitata; });
            d.leaf("descrizione", [&] { return cam->Descrizione; });
            d.leaf("luminosita", [&] { return num(cam->Luminosita); });
            d.leaf("contrasto", [&] { return num(cam->Contrasto); });
            d.leaf("colore", [&] { return num(cam->Colore); });
            d.leaf("compressione", [&] { return num(cam->Compressione); });
            d.leaf("input_audio", [&] { return num(cam->PresAudioIn); });
            d.leaf("output_audio", [&] { return num(cam->PresAudioOut); });
            d.leaf("volume_output_audio",
                   [&] { return cam->PresAudioOut != 0 ? num(cam->AudioOut) : QString(); });
            d.leaf("volume_input_audio",
                   [&] { return cam->PresAudioIn != 0 ? num(cam->AudioIn) : QString(); });
            d.leaf("opentel", [&] { return frame("*6*0*"); });
            if (cam->Porta != 0)
                d.leaf("openserr", [&] { return frame("*6*10*"); });
            if (cam->Luce != 0) {
                d.leaf("openonluci", [&] { return frame("*6*12*"); });
                d.leaf("openoffluci", [&] { return frame("*6*11*"); });
            }
            if (nxNew)
                d.leaf("livello", [&] { return cam->Livello >= 1 ? num(cam->Livello) : QString(); });
        });
    }
    d.tag("</pagina>");
    d.tag("</videocontrollo>");
}

void writeTemperaturePage(Document &d, Pagina &page)
{
    if (hidden(page))
        return;
    d.tag("<termo>");
    // A Cartelle of "0" writes "0", and any other text writes "1".
    d.leaf("mail_diag",
           [&] { return page.Cartelle == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1"); });
    const struct
    {
        const char *list, *who, *item;
        bool zone;
    } lists[] = {
        {"zone", "1", "zona", true},        {"scen_inv", "4", "sceni", false},
        {"scen_est", "5", "scene", false},  {"prog_inv", "2", "progri", false},
        {"prog_est", "3", "progre", false},
    };
    const auto buttons = page.Pulsanti.get()->NewEnum();
    for (const auto &l : lists) {
        d.element(QLatin1String(l.list), [&] {
            int n = 0;
            for (const auto &b : buttons) {
                if (b->CHI != QLatin1String(l.who))
                    continue;
                // Numbering restarts in each list and counts only matching buttons, so items are
                // numbered from 1 without gaps.
                ++n;
                d.element(QLatin1String(l.item) + num(n), [&] {
                    d.leaf("num", [&] { return b->Come; });
                    d.leaf("nome", [&] { return b->Descr; });
                    if (l.zone)
                        d.leaf("tipo", [&] { return decimal(OldValues::leadingNumber(b->DOVE) + 1); });
                });
            }
        });
    }
    d.tag("</termo>");
}

void writePages(Document &d, WEBServer &w)
{
    d.tag("<pagine_web>");
    for (const auto &page : w.Pagine.get()->NewEnum()) {
        // The page key picks the writer; sistema5 repeats the alarm lines under "allarmi", and any
        // other key goes to the button pages.
        if (page->key == QLatin1String("sistema101"))
            writeAnsweringPage(d, w, *page);
        else if (page->key == QLatin1String("sistema6"))
            writeVideoPage(d, w, *page);
        else if (page->key == QLatin1String("sistema4"))
            writeTemperaturePage(d, *page);
        else if (page->key == QLatin1String("sistema5")) {
            if (!hidden(*page))
                d.element(QStringLiteral("allarmi"), [&] { writeAlarmLines(d, w); });
        } else
            writeButtonsPage(d, *page);
    }
    d.tag("</pagine_web>");
}

void writeSecurity(Document &d, const WEBServer &w)
{
    // An old W610 gets no security block at all.
    if (oldW610(w))
        return;
    d.tag("<sicurezza>");
    if (w.RemoteACOM != 0) {
        d.tag("<remoteaccess>");
        d.leaf("aux", [&] { return num(w.RemoteACOM); });
        // An A below 1 gives ""; LIV 0 concatenates A and PL, so A 1 and PL 5 give "15"; otherwise
        // "#LIV#" and the interface text follow.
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
    // The block is written only when some frame is filled; empty frames are skipped and the kept
    // ones are numbered open01, open02 and so on.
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
    // Without a web server, the document is only the declaration and an empty root.
    if (const auto w = state().webServer) {
        writeGenerale(d, *w);
        writeEthernet(d, *w);
        writePortalAndMail(d, *w);
        writeUsersAndServices(d, *w);
        writePages(d, *w);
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
