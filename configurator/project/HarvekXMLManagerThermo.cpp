// Thermoregulation lists of the "termo" web section: zones, summer and winter scenarios and
// programmes. Items are named by their position (zona1, zona2 ...) and keyed by their "num".
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <cstring>

namespace {
constexpr qint32 kThermoSection = 6;
} // namespace

// Each of the five lists is described by one static entry of this kind, so the shared readers and
// writers below serve all of them.
struct HarvekXMLManager::ThermoList
{
    const char *element; // the list element below "termo"
    const char *word;    // items: word + position
    bool zones;          // zones carry "tipo" besides "num" and "nome"
    int limit;           // most items the list holds, and the readers' positions

    QStringList fields() const
    {
        return zones ? QStringList{"num", "nome", "tipo"} : QStringList{"num", "nome"};
    }
    bool isItem(const XmlNode &node) const
    {
        // Matched by name prefix only, so any element whose name starts with word counts; text
        // nodes such as line breaks fail isElement and are skipped.
        return XMLManager::isElement(node) && XMLManager::name(node).startsWith(QLatin1String(word));
    }
};

const HarvekXMLManager::ThermoList &HarvekXMLManager::thermoList(int which)
{
    // which must lie in 0..4, because the array is indexed without a check. Index 0 is zones, 1
    // and 2 are the summer and winter scenarios, and 3 and 4 are the summer and winter programmes,
    // as scenarioList and programList return them.
    static const ThermoList lists[] = {
        {"zone", "zona", true, 99},       {"scen_est", "scene", false, 16}, {"scen_inv", "sceni", false, 16},
        {"prog_est", "progre", false, 3}, {"prog_inv", "progri", false, 3},
    };
    return lists[which];
}

namespace {

XmlNode needField(const XmlNode &item, const QString &field)
{
    // Searched among all descendants, not only direct children. A missing field throws AppError
    // 91, which readThermoList turns into an all-empty result.
    XmlNode n = XMLManager::findDescendant(item, field);
    if (!n)
        throw AppError(91,
                       QStringLiteral("Element \"%1\" missing from %2").arg(field, XMLManager::name(item)),
                       kHarvekSource);
    return n;
}

qint16 numOf(const XmlNode &item)
{
    return VbNumber::cInt(XMLManager::text(needField(item, "num")));
}

int scenarioList(bool winter)
{
    // Summer maps to index 1 and winter to index 2 of thermoList; programList maps the same way to
    // 3 and 4.
    return winter ? 2 : 1;
}
int programList(bool winter)
{
    return winter ? 4 : 3;
}

} // namespace

// ---- Readers ----------------------------------------------------------------------------------

GenericItemList HarvekXMLManager::readThermoList(const ThermoList &list) const
{
    // The result always has limit slots, indexed by num - 1, and slots without a valid item keep
    // their default. For example, an item zona1 with num 5 fills slot 4.
    GenericItemList out(list.limit);
    const XmlNode listNode = m_xml.getNode(QStringLiteral("configuratore/pagine_web/termo/") + list.element);
    if (!listNode)
        return out;
    try {
        for (const XmlNode &item : XMLManager::childElements(listNode)) {
            if (!list.isItem(item))
                continue;
            // Items are keyed by num, not by their position name. A num below 1 throws and empties
            // the whole result, while a num above limit skips only that item.
            const qint16 num = numOf(item);
            if (num < 1)
                throw AppError(9, QStringLiteral("Item number below 1"), kHarvekSource);
            if (num > list.limit)
                continue;
            const QString name = XMLManager::text(needField(item, "nome"));
            const QString type = list.zones ? XMLManager::text(needField(item, "tipo")) : QString();
            // An invalid name or zone type skips only that item, unlike a missing field, which
            // throws.
            if (!isValidName(name, 15, 1) || (list.zones && !isRange1To3(type)))
                continue;
            auto entry = std::make_shared<GenericItem>();
            entry->setDesc(name);
            if (list.zones)
                entry->setValue(type);
            // A later item with the same num overwrites the earlier one in this slot.
            out[num - 1] = entry;
        }
    } catch (const AppError &) {
        // On any AppError the partial result is dropped and a fresh list of limit default slots is
        // returned.
        return GenericItemList(list.limit);
    }
    return out;
}

GenericItemList HarvekXMLManager::getThermoZones() const
{
    return readThermoList(thermoList(0));
}
GenericItemList HarvekXMLManager::getThermoScenario(bool winter) const
{
    return readThermoList(thermoList(scenarioList(winter)));
}
GenericItemList HarvekXMLManager::getThermoProgram(bool winter) const
{
    return readThermoList(thermoList(programList(winter)));
}

// ---- Writers ----------------------------------------------------------------------------------

XmlNode HarvekXMLManager::thermoListElement(const ThermoList &list, bool withLineBreaks)
{
    // createWebSection makes sure termo exists. An existing list element is returned as it is, and
    // withLineBreaks affects only a newly created one.
    XmlNode section = createWebSection(kThermoSection);
    if (XmlNode existing = section.child(list.element))
        return existing;
    if (withLineBreaks)
        m_xml.appendChild(section, m_xml.createTextNode("\r\n"));
    XmlNode created = m_xml.appendChild(section, m_xml.createElement(list.element));
    if (withLineBreaks)
        m_xml.appendChild(section, m_xml.createTextNode("\r\n"));
    return created;
}

// A new item named by its position, its fields taken from `source` (or the given texts).
XmlNode HarvekXMLManager::freshThermoItem(const ThermoList &list, int position, const XmlNode &source)
{
    // Every name in list.fields() must exist below source, or needField throws before the item is
    // complete. source itself is left in place for the caller to handle.
    XmlNode item = m_xml.createElement(QLatin1String(list.word) + QString::number(position));
    m_xml.appendChild(item, m_xml.createTextNode("\r\n"));
    for (const QString &field : list.fields()) {
        XmlNode el = m_xml.appendChild(item, m_xml.createElement(field));
        m_xml.setText(el, XMLManager::text(needField(source, field)));
        m_xml.appendChild(item, m_xml.createTextNode("\r\n"));
    }
    return item;
}

void HarvekXMLManager::updateThermoItem(const ThermoList &list, qint16 number, const QString &name,
                                        qint16 type)
{
    // An item with the same num is updated in place and keeps its position name; the loop returns
    // at the first match.
    XmlNode listNode = thermoListElement(list, true);
    int lastPosition = 0;
    for (const XmlNode &item : XMLManager::childElements(listNode)) {
        if (!list.isItem(item))
            continue;
        if (numOf(item) == number) {
            m_xml.setText(needField(item, "nome"), name);
            if (list.zones)
                m_xml.setText(needField(item, "tipo"), QString::number(type));
            return;
        }
        // Records the position from the name after word, for example progre3 gives 3, of the last
        // item before any match, in document order.
        lastPosition = VbNumber::cInt(XMLManager::name(item).mid(qsizetype(std::strlen(list.word))));
    }
    // For prog_est with limit 3, a last item named progre3 stops a fourth item from being added.
    if (lastPosition == list.limit)
        return; // the list is full

    // The new item, built from its own texts.
    XmlNode values = m_xml.createElement("values");
    // The values holder only supplies texts to freshThermoItem and is discarded afterwards. tipo
    // is always filled but is read only for zones, whose fields list includes it.
    for (const auto &[field, text] : {std::pair<QString, QString>{"num", QString::number(number)},
                                      std::pair<QString, QString>{"nome", name},
                                      std::pair<QString, QString>{"tipo", QString::number(type)}})
        m_xml.setText(m_xml.appendChild(values, m_xml.createElement(field)), text);
    XmlNode added = freshThermoItem(list, lastPosition + 1, values);
    m_xml.discard(values);

    // The new item goes before the first item with a higher num, keeping the list ordered by num;
    // if there is none, it is appended at the end between line breaks.
    XmlNode later;
    for (const XmlNode &item : XMLManager::childElements(listNode))
        if (list.isItem(item) && numOf(item) > number) {
            later = item;
            break;
        }
    if (!later) {
        m_xml.appendChild(listNode, m_xml.createTextNode("\r\n"));
        m_xml.appendChild(listNode, added);
        m_xml.appendChild(listNode, m_xml.createTextNode("\r\n"));
        return;
    }
    m_xml.insertBefore(listNode, added, later);
    // Ordered by num again: give every item its position name anew.
    int k = 0;
    // For example, zona1 (num 2) and zona2 (num 5), after adding num 3, hold zona1, zona3, zona2.
    // The rename pass turns them into zona1 (2), zona2 (3), zona3 (5).
    for (const XmlNode &item : XMLManager::childElements(listNode)) {
        if (!list.isItem(item))
            continue;
        XmlNode renamed = freshThermoItem(list, ++k, item);
        m_xml.discard(m_xml.replaceChild(listNode, renamed, item));
    }
}

void HarvekXMLManager::removeThermoItem(const ThermoList &list, qint16 number)
{
    // Only the first item with the number is removed, and every item after it is rebuilt one
    // position lower, so names stay consecutive. For example, removing zona2 from zona1..zona3
    // renames zona3 to zona2. With no match, nothing changes.
    XmlNode listNode = thermoListElement(list, false);
    // The items as the list held them when the walk began: each is visited once, in order.
    const XmlNodeList items = XMLManager::childElements(listNode);
    bool removed = false;
    int k = 0;
    for (const XmlNode &item : items) {
        if (!list.isItem(item))
            continue;
        ++k;
        const qint16 num = numOf(item);
        if (!removed && num == number) {
            m_xml.discard(m_xml.removeChild(listNode, item));
            removed = true;
        } else if (removed) {
            XmlNode renamed = freshThermoItem(list, k - 1, item);
            m_xml.discard(m_xml.replaceChild(listNode, renamed, item));
        }
    }
}

void HarvekXMLManager::updateThermoZone(qint16 number, const QString &name, qint16 type)
{
    updateThermoItem(thermoList(0), number, name, type);
}

void HarvekXMLManager::updateThermoScenario(qint16 number, const QString &name, bool winter)
{
    // Scenarios and programmes pass type 0, which freshThermoItem never writes because their
    // fields list has no tipo.
    updateThermoItem(thermoList(scenarioList(winter)), number, name, 0);
}

void HarvekXMLManager::updateThermoProgram(qint16 number, const QString &name, bool winter)
{
    updateThermoItem(thermoList(programList(winter)), number, name, 0);
}

void HarvekXMLManager::removeThermoZone(qint16 number)
{
    removeThermoItem(thermoList(0), number);
}

void HarvekXMLManager::removeThermoScenario(qint16 number, bool winter)
{
    removeThermoItem(thermoList(scenarioList(winter)), number);
}

void HarvekXMLManager::removeThermoProgram(qint16 number, bool winter)
{
    removeThermoItem(thermoList(programList(winter)), number);
}
