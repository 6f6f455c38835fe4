// The lists of the old project document: IP ranges, blocked OPEN frames, plant interfaces and
// actuators, spontaneous-event channels and the buttons of the web pages.
#include "configurator/oldproject/HarvekXMLManagerOld.h"

#include "configurator/project/HarvekXMLManager.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

namespace {

// The number of slots buttonsOf makes, one for each button number from 1 to 8; a button numbered
// higher is skipped, not stored.
constexpr int kButtonSlots = 8;

// Throws an AppError with the given number and text and the old-project source name, so callers
// never get a return value from it.
[[noreturn]] void fail(int number, const QString &what)
{
    throw AppError(number, what, QString::fromLatin1(kHarvekOldSource));
}

GenericItemPtr item(const QString &desc, const QString &value)
{
    auto i = std::make_shared<GenericItem>();
    i->setDesc(desc);
    i->setValue(value);
    return i;
}

// Number of items of a list in the spare-last shape (its highest index).
qsizetype itemCount(const GenericItemList &list)
{
    // The lists of this file end with one spare null entry, so a list of size 3 holds 2 items; an
    // empty list gives 0 rather than -1.
    return qMax<qsizetype>(0, list.size() - 1);
}

QString valueOf(const GenericItemList &list, qsizetype i)
{
    // A null entry inside the counted range throws error 91 with its index, so callers cannot
    // write a hole into the document.
    if (!list.at(i))
        fail(91, QStringLiteral("List entry %1 is empty").arg(i));
    return list.at(i)->getValue().toString();
}

// An OPEN frame with its last "*" taken out: "*1*0*12##" gives "*1*012##". A text without any
// "*" is not a frame.
QString removeLastStar(const QString &frame)
{
    const qsizetype star = frame.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        fail(5, QStringLiteral("Not an OPEN frame"));
    // The two sides of the last star are joined with nothing between them; only that one star
    // goes, the others stay.
    return frame.left(star) + frame.mid(star + 1);
}

// The text of the first descendant of that name; throws when there is none.
QString descendantText(const XmlNode &from, const char *name)
{
    // The search covers all descendants, not only direct children, and the first match in document
    // order wins.
    const XmlNode n = XMLManager::findDescendant(from, QString::fromLatin1(name));
    if (!n)
        fail(91, QStringLiteral("Element \"%1\" missing from a button").arg(QLatin1String(name)));
    return XMLManager::text(n);
}

} // namespace

// ---- IP ranges and blocked frames ---------------------------------------------------------------

GenericItemList HarvekXMLManagerOld::getIPRange() const
{
    GenericItemList list;
    for (const XmlNode &c : XMLManager::childElements(m_xml.getNode("abilita_ip"))) {
        const QString name = XMLManager::name(c);
        if (!name.contains(QLatin1String("range_")))
            continue;
        // The number is not used, but a range without one is not a range of this document.
        VbNumber::cInt(name.mid(name.indexOf(QLatin1Char('_')) + 1));
        const QString text = XMLManager::text(c);
        // Empty ranges are skipped, so the list holds only filled ones, each with an empty
        // description.
        if (!text.isEmpty())
            list.append(item(QString(), text));
    }
    // The trailing null gives the spare-last shape that itemCount and the setters expect.
    list.append(nullptr);
    return list;
}

GenericItemList HarvekXMLManagerOld::getBloccoOPEN() const
{
    GenericItemList list;
    for (const XmlNode &c : XMLManager::childElements(m_xml.getNode("bloccoopen"))) {
        const QString text = XMLManager::text(c);
        if (XMLManager::name(c).contains(QLatin1String("open")) && !text.isEmpty())
            list.append(item(QString::number(list.size() + 1), text));
    }
    list.append(nullptr);
    return list;
}

void HarvekXMLManagerOld::setBloccoOPEN(const GenericItemList &list)
{
    const qsizetype n = itemCount(list);
    XmlNode block = m_xml.getNode("bloccoopen");
    if (n == 0 && block) {
        m_xml.removeNode("bloccoopen");
        return;
    }
    // Every entry is read before the document changes.
    QStringList values;
    for (qsizetype i = 0; i < n; ++i)
        values << valueOf(list, i);
    if (!block) {
        // The new element goes under "sicurezza"; a null result means that parent is absent.
        block = m_xml.addNode("sicurezza", "bloccoopen");
        if (!block)
            fail(91, QStringLiteral("Element \"sicurezza\" missing from the old project document"));
    } else {
        // Every child is discarded, the whitespace text nodes as well as the open elements, so the
        // layout is rebuilt below.
        while (XmlNode c = block.first_child())
            m_xml.discard(c);
    }
    for (qsizetype i = 0; i < n; ++i) {
        // Each element is preceded by CR LF and two tabs, which keeps one frame per line in the
        // saved file.
        m_xml.appendChild(block, m_xml.createTextNode(QStringLiteral("\r\n\t\t")));
        XmlNode el = m_xml.appendChild(
            block, m_xml.createElement(QStringLiteral("open%1").arg(i + 1, 2, 10, QLatin1Char('0'))));
        m_xml.setText(el, values[i]);
    }
}

// ---- Plant --------------------------------------------------------------------------------------

QStringList HarvekXMLManagerOld::getInterfaces() const
{
    const QString text = m_xml.getValueFromNode("impianto", "livello4");
    // An empty text gives an empty list, not a list with one empty string.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('*'));
}

void HarvekXMLManagerOld::setInterfaces(const QStringList &list)
{
    // The last entry is dropped as the spare one, so ["a","b",""] is written as "a*b" and an empty
    // list as "".
    m_xml.setValueIntoNode("impianto", "livello4",
                           list.mid(0, qMax<qsizetype>(0, list.size() - 1)).join('*'));
}

GenericItemList HarvekXMLManagerOld::getActuators() const
{
    GenericItemList list;
    // Every child whose name contains "disp" is kept in document order, empty text included,
    // unlike the IP ranges.
    for (const XmlNode &c : XMLManager::childElements(m_xml.getNode("impianto")))
        if (XMLManager::name(c).contains(QLatin1String("disp")))
            list.append(item(QString::number(list.size() + 1), XMLManager::text(c)));
    list.append(nullptr);
    return list;
}

void HarvekXMLManagerOld::setActuators(const GenericItemList &list)
{
    // Everything is checked and read before the document changes.
    const XmlNode oldPlant = need(QStringLiteral("impianto"));
    XmlNode livello4 = XMLManager::findDescendant(oldPlant, QStringLiteral("livello4"));
    if (!livello4)
        fail(91, QStringLiteral("Element \"livello4\" missing from the old project document"));
    const qsizetype n = itemCount(list);
    QStringList values;
    for (qsizetype i = 0; i < n; ++i)
        values << valueOf(list, i);

    // The plant element is rebuilt from scratch, with livello4 first and then disp1 to dispN, and
    // swapped in for the old one. Other children of the old element are not carried over.
    XmlNode plant = m_xml.createElement(QStringLiteral("impianto"));
    m_xml.appendChild(plant, m_xml.createTextNode(QStringLiteral("\r\n\t")));
    m_xml.appendChild(plant, livello4);
    m_xml.appendChild(plant, m_xml.createTextNode(QStringLiteral("\r\n\t")));
    for (qsizetype i = 0; i < n; ++i) {
        XmlNode el =
            m_xml.appendChild(plant, m_xml.createElement(QStringLiteral("disp") + QString::number(i + 1)));
        m_xml.setText(el, values[i]);
        // The last actuator gets CR LF without a tab, so the closing tag sits at the parent's
        // indentation.
        m_xml.appendChild(
            plant, m_xml.createTextNode(i + 1 == n ? QStringLiteral("\r\n") : QStringLiteral("\r\n\t")));
    }
    // The old element is discarded only after the new one has taken its place in the same parent.
    m_xml.replaceChild(oldPlant.parent(), plant, oldPlant);
    m_xml.discard(oldPlant);
}

// ---- Spontaneous events -------------------------------------------------------------------------

QStringList HarvekXMLManagerOld::getEvSpontaux() const
{
    const auto text = textOf(QStringLiteral("configuratore/setup/nxe/ev_spont/aux"));
    // A missing element gives one empty string, while a present but empty one gives an empty list,
    // so callers can tell the two apart; "1,3" gives ["1","3"].
    if (!text)
        return {QString()};
    return text->isEmpty() ? QStringList() : text->split(QLatin1Char(','));
}

// ---- Buttons of the web pages -------------------------------------------------------------------

GenericItemList HarvekXMLManagerOld::buttonsOf(const XmlNode &group, bool withType) const
{
    // Eight null slots, indexed by button number minus one; a missing group returns them all null.
    GenericItemList buttons(kButtonSlots);
    if (!group)
        return buttons;
    for (const XmlNode &b : XMLManager::childElements(group)) {
        const QString name = XMLManager::name(b);
        if (!name.contains(QLatin1String("tasto")))
            continue;
        // The number follows the five letters of "tasto": "tasto3" gives 3 and fills slot 2. A
        // number above 8 is skipped, and one below 1 throws error 9.
        const qint16 number = VbNumber::cInt(name.mid(5));
        if (number > kButtonSlots)
            continue;
        if (number < 1)
            fail(9, QStringLiteral("Button number out of range"));
        GenericItemPtr button =
            item(descendantText(b, "descrizione"), removeLastStar(descendantText(b, "open")));
        if (withType)
            if (const XmlNode tipo = XMLManager::findDescendant(b, QStringLiteral("tipo")))
                button->setValue2(XMLManager::text(tipo));
        buttons[number - 1] = button;
    }
    return buttons;
}

GenericItemList HarvekXMLManagerOld::getLoads() const
{
    // Any exception gives an empty list, not eight nulls, so callers see size 0 when the page
    // cannot be read.
    try {
        return buttonsOf(m_xml.getNode("configuratore/pagine_web/elettrodomestici/Pagina1"), false);
    } catch (...) {
        return {};
    }
}

GenericItemList HarvekXMLManagerOld::getWebPageButtons(qint16 section, qint16 page) const
{
    try {
        XmlNode group = m_xml.getNode(getWebSectionName(section));
        // A page of -1 takes the section itself; otherwise the first "PaginaN" descendant is used,
        // and a missing one leaves eight null slots.
        if (page != -1 && group)
            group = XMLManager::findDescendant(group, QStringLiteral("Pagina") + QString::number(page));
        return buttonsOf(group, true);
    } catch (...) {
        return {};
    }
}
