// Web-page buttons, loads and the alarm page's zone and auxiliary lists.
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/OpenParser.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

namespace {

// Reads and edits the web-page buttons stored as tastoN elements, either directly under a web
// section or under its paginaN pages, and the zone and auxiliary lists of the alarm page. Reads
// return fixed-size slot lists where slot N-1 holds element N and empty slots are null. A read
// that meets malformed data returns an empty list instead, which callers detect because its size
// differs from kButtonsPerPage. Writes build a button element and splice it into the page in
// numeric order, and they swallow AppError. getSectionContainingButton searches through these
// readers to find which section already uses an address.
constexpr int kButtonsPerPage = 8;

QString numbered(const char *word, int n)
{
    return QLatin1String(word) + QString::number(n);
}

// Throws AppError 91 rather than returning a null node, so a button missing its descrizione or
// open child aborts the whole read in readButtons.
XmlNode needBelow(const XmlNode &parent, const QString &name)
{
    XmlNode n = XMLManager::findDescendant(parent, name);
    if (!n)
        throw AppError(91, QStringLiteral("Element \"%1\" missing from the web page").arg(name),
                       kHarvekSource);
    return n;
}

// The number that follows a fixed prefix of an element name; AppError when it does not read or
// is below 1.
int numberAfter(const QString &name, qsizetype prefixLength)
{
    const qint16 n = VbNumber::cInt(name.mid(prefixLength));
    if (n < 1)
        throw AppError(9, QStringLiteral("Element number below 1: ") + name, kHarvekSource);
    return n;
}

void internalError(const char *member)
{
    MsgBox::show(QStringLiteral("Internal error: HarvekXMLManager::") + QLatin1String(member),
                 MsgBox::Icon::None, MsgBox::Buttons::Ok);
}

// A second value "Null" (as opposed to never set) is a variant holding a null pointer.
bool isNullValue(const QVariant &v)
{
    return v.isValid() && v.isNull();
}

} // namespace

// Returns kButtonsPerPage slots, all null when page is null. An AppError from a bad element number
// or a missing child gives an empty list instead, which is how callers tell a damaged page from an
// empty one.
GenericItemList HarvekXMLManager::readButtons(const XmlNode &page, bool withType) const
{
    GenericItemList buttons(kButtonsPerPage);
    if (!page)
        return buttons;
    try {
        for (const XmlNode &c : XMLManager::childElements(page)) {
            const QString name = XMLManager::name(c);
            // The name is matched anywhere, but the number is read after the first five
            // characters, so tasto3 lands in slot 2.
            if (!name.contains(QLatin1String("tasto")))
                continue;
            const int p = numberAfter(name, 5);
            // Buttons numbered past the page size are ignored, and a repeated number overwrites
            // the earlier slot.
            if (p > kButtonsPerPage)
                continue;
            auto item = std::make_shared<GenericItem>();
            item->setDesc(XMLManager::text(needBelow(c, "descrizione")));
            item->setValue(XMLManager::text(needBelow(c, "open")));
            if (withType)
                if (const XmlNode tipo = XMLManager::findDescendant(c, "tipo"))
                    item->setValue2(XMLManager::text(tipo));
            buttons[p - 1] = item;
        }
    } catch (const AppError &) {
        return {};
    }
    return buttons;
}

GenericItemList HarvekXMLManager::getWebPageButtons(qint32 section, qint16 page) const
{
    const XmlNode sec = m_xml.getNode(getWebSectionName(section));
    // A page of -1 means the buttons sit directly under the section element rather than under a
    // paginaN child.
    const XmlNode pg = page == -1 ? sec : XMLManager::findDescendant(sec, numbered("pagina", page));
    return readButtons(pg, true);
}

GenericItemList HarvekXMLManager::getLoads() const
{
    return readButtons(m_xml.getNode(getWebSectionName(3)), false);
}

qint16 HarvekXMLManager::getWebPageButtonsCount(qint32 section, qint16 page) const
{
    const GenericItemList buttons = getWebPageButtons(section, page);
    // A size other than kButtonsPerPage can only be the empty list that readButtons returns on
    // malformed data.
    if (buttons.size() != kButtonsPerPage) {
        internalError("getWebPageButtonsCount");
        return 0;
    }
    return qint16(
        std::count_if(buttons.begin(), buttons.end(), [](const GenericItemPtr &b) { return bool(b); }));
}

// Checks each of pagina1 to pagina gMaxWebPages, so gaps do not stop the count: with pagina1 and
// pagina3 present the result is 2.
qint16 HarvekXMLManager::getWebPageCount(qint32 section) const
{
    const XmlNode sec = m_xml.getNode(getWebSectionName(section));
    qint16 count = 0;
    if (!sec)
        return 0;
    for (int n = 1; n <= gMaxWebPages; ++n)
        if (XMLManager::findDescendant(sec, numbered("pagina", n)))
            ++count;
    return count;
}

void HarvekXMLManager::deleteWebPageButton(qint32 section, qint16 page, qint16 position)
{
    // Deleting is inserting a null item: the old tastoN is removed and nothing is put back.
    insertWebPageButton(section, page, position, nullptr);
}

void HarvekXMLManager::insertWebPageButton(qint32 section, qint16 page, qint16 position,
                                           const GenericItemPtr &item)
{
    try {
        const QString pageName = numbered("pagina", page);
        const QString buttonName = numbered("tasto", position);
        XmlNode button;
        // Each child is preceded by a CRLF text node, and one more CRLF closes the element; tipo
        // is skipped only when value2 holds an explicit Null, so an unset value2 still writes
        // tipo.
        if (item) {
            button = m_xml.createElement(buttonName);
            const auto field = [&](const char *name, const QString &text) {
                m_xml.appendChild(button, m_xml.createTextNode("\r\n"));
                m_xml.setText(m_xml.appendChild(button, m_xml.createElement(name)), text);
            };
            field("descrizione", item->getDesc());
            field("open", item->getValue().toString());
            if (section == 1 && !isNullValue(item->getValue2()))
                field("tipo", item->getValue2().toString());
            m_xml.appendChild(button, m_xml.createTextNode("\r\n"));
        }
        XmlNode sec = createWebSection(section);
        XmlNode pg = sec;
        if (page != -1) {
            pg = createWebPage(section, page);
            // When the page is missing, a delete has nothing to do. An insert creates paginaN
            // before the first higher-numbered page found, which keeps the pages in numeric order.
            if (!pg) {
                if (!item)
                    return;
                XmlNode next;
                for (int i = page + 1; i <= gMaxWebPages + 1 && !next; ++i)
                    next = XMLManager::findDescendant(sec, numbered("pagina", i));
                pg = m_xml.insertBefore(sec, m_xml.createElement(pageName), next);
            }
        }
        // Any button already at this position is removed first, so an insert replaces it rather
        // than adding a duplicate.
        if (XmlNode old = XMLManager::findDescendant(pg, buttonName))
            m_xml.discard(m_xml.removeChild(pg, old));
        if (!item)
            return;
        XmlNode next;
        // The new button goes before the nearest higher tasto up to 9. For example, with tasto2
        // and tasto5 on the page, a new tasto3 goes before tasto5. With no higher tasto, it is
        // appended between CRLF text nodes.
        for (int i = position + 1; i <= 9 && !next; ++i)
            next = XMLManager::findDescendant(pg, numbered("tasto", i));
        if (next) {
            m_xml.insertBefore(pg, button, next);
        } else {
            m_xml.appendChild(pg, m_xml.createTextNode("\r\n"));
            m_xml.appendChild(pg, button);
            m_xml.appendChild(pg, m_xml.createTextNode("\r\n"));
        }
    } catch (const AppError &) {
        // Ends quietly; a section or page made on the way stays.
    }
}

namespace {

// The alarm page's lists: descriptions `word`<N> each followed (later in the document) by their
// flag `flag`<N>.
GenericItemList alarmList(const XmlNode &list, int positions, const char *word, const char *flag)
{
    // Descriptions numbered beyond positions are skipped. A flag beyond positions, or one arriving
    // before its description, raises AppError, and the whole list then comes back empty.
    GenericItemList out(positions);
    if (!list)
        return out;
    const QLatin1String w(word);
    const QLatin1String f(flag);
    try {
        for (const XmlNode &c : XMLManager::childElements(list)) {
            const QString name = XMLManager::name(c);
            if (name.startsWith(w)) {
                const int n = numberAfter(name, w.size());
                if (n > positions)
                    continue;
                auto item = std::make_shared<GenericItem>();
                item->setDesc(XMLManager::text(c));
                out[n - 1] = item;
            } else if (name.startsWith(f)) {
                const int n = numberAfter(name, f.size());
                if (n > positions || !out[n - 1])
                    throw AppError(9, QStringLiteral("Flag without its description: ") + name, kHarvekSource);
                out[n - 1]->setValue(XMLManager::text(c));
            }
        }
    } catch (const AppError &) {
        return {};
    }
    return out;
}

} // namespace

GenericItemList HarvekXMLManager::getAuxPage() const
{
    // Auxiliaries have nine slots; zones, below, have eight.
    return alarmList(m_xml.getNode("allarmi/ausiliari"), 9, "ausiliario", "isallarm");
}

GenericItemList HarvekXMLManager::getZonesPage() const
{
    return alarmList(m_xml.getNode("allarmi/zone"), 8, "zona", "is_mon_zona");
}

namespace {
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void HarvekXMLManager::setAuxEnabled(qint16 index, bool on)
{
    try {
        // Only an isallarmN that already exists is updated, and a missing node is silently
        // skipped. The flag is stored as the text 1 or 0.
        if (XmlNode n =
                XMLManager::selectRelative(createWebSection(4), numbered("ausiliari/isallarm", index)))
            m_xml.setText(n, flagText(on));
    } catch (const AppError &) {
    }
}

void HarvekXMLManager::setZoneEnabled(qint16 index, bool on)
{
    try {
        if (XmlNode n = XMLManager::selectRelative(createWebSection(4), numbered("zone/is_mon_zona", index)))
            m_xml.setText(n, flagText(on));
    } catch (const AppError &) {
    }
}

void HarvekXMLManager::setAuxDesc(qint16 index, const QString &text)
{
    try {
        if (XmlNode n =
                XMLManager::selectRelative(createWebSection(4), numbered("ausiliari/ausiliario", index)))
            m_xml.setText(n, text);
    } catch (const AppError &) {
    }
}

void HarvekXMLManager::setZoneDesc(qint16 index, const QString &text)
{
    try {
        if (XmlNode n = XMLManager::selectRelative(createWebSection(4), numbered("zone/zona", index)))
            m_xml.setText(n, text);
    } catch (const AppError &) {
    }
}

qint32 HarvekXMLManager::getSectionContainingButton(qint32 kind, const QString &address,
                                                    const QString &interfaceText) const
{
    // kind 0 checks a scenario address and any other kind checks a device address; an invalid
    // address gives -1 at once.
    if (!(kind == 0 ? isValidScenarioAddress(address) : isValidDeviceAddress(address)))
        return -1;
    // An empty interface is compared as the text -1 against the number the parser reports.
    const QString iface = interfaceText.isEmpty() ? QStringLiteral("-1") : interfaceText;
    OpenParser parser;
    // Sections 0 to 2 are searched, skipping the one equal to kind, so kind 0 searches sections 1
    // and 2. Only pages numbered 1 up to getWebPageCount are read, not buttons sitting directly on
    // the section.
    for (qint32 section = 0; section <= 2; ++section) {
        if (section == kind)
            continue;
        const qint16 pages = getWebPageCount(section);
        for (qint16 page = 1; page <= pages; ++page) {
            const GenericItemList buttons = getWebPageButtons(section, page);
            if (buttons.size() != kButtonsPerPage)
                return -1; // a damaged page ends the search
            for (const GenericItemPtr &button : buttons) {
                if (!button)
                    continue;
                parser.parseOPENCmd(button->getValue().toString(), false);
                if (!parser.isValid())
                    continue;
                // The first button with the same interface and WHERE decides the result: its
                // section if the command is point-to-point, otherwise -1.
                if (QString::number(parser.getInterfaceAddress()) == iface &&
                    parser.getWHERE(false) == address)
                    return parser.isPointToPoint() ? section : -1;
            }
        }
    }
    return -1;
}

// Tries start through 99 in turn and returns the first address whose search gives -1. An invalid
// address, a match that is not point-to-point and a damaged page also give -1, so such addresses
// count as free. The result is empty when start is outside 1..99 or no address is free.
QString HarvekXMLManager::getFirstAvailableDeviceAddress(qint16 start) const
{
    if (start < 1 || start > 99)
        return {};
    for (int a = start; a <= 99; ++a)
        if (getSectionContainingButton(0, QString::number(a), QString()) == -1)
            return QString::number(a);
    return {};
}
