/*
 * Implements the project-document accessors over the wrapped XMLManager. Most getters and setters
 * read or write one element's text by path; need throws AppError 91 on a missing path, while
 * setTextAt skips it. Each load re-reads the six cached section flags from which section elements
 * exist. Each save first trims the document in memory, dropping the "nxe" setup and the disabled
 * sections. The list readers return GenericItem lists that end in one null slot, and setBloccoOPEN
 * rebuilds the "bloccoopen" block from such a list.
 */
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/base/AppError.h"

namespace {

// Order in which the pre-save clean-up looks at the sections.
constexpr qint32 kCleanUpOrder[] = {0, 2, 1, 4, 3, 6};

} // namespace

// Indices 0..6 map to section element names, and any other index gives an empty name. Section 5
// has a name, but neither the clean-up order nor takeSectionFlags ever looks at it.
QString getWebSectionName(qint32 section)
{
    switch (section) {
    case 0:
        return QStringLiteral("scenari");
    case 1:
        return QStringLiteral("illuminazione");
    case 2:
        return QStringLiteral("automatismi");
    case 3:
        return QStringLiteral("elettrodomestici");
    case 4:
        return QStringLiteral("allarmi");
    case 5:
        return QStringLiteral("videocontrollo");
    case 6:
        return QStringLiteral("termo");
    default:
        return QString();
    }
}

// ---- Helpers -------------------------------------------------------------------------------

XmlNode HarvekXMLManager::need(const QString &path) const
{
    XmlNode n = m_xml.getNode(path);
    // A null node means the path was not found; the error names that path so the caller can report
    // which element is absent.
    if (!n)
        throw AppError(91, QStringLiteral("Element \"%1\" missing from the project document").arg(path),
                       kHarvekSource);
    return n;
}

QString HarvekXMLManager::textAt(const QString &path) const
{
    return XMLManager::text(m_xml.getNode(path));
}

void HarvekXMLManager::setTextAt(const QString &path, const QString &value)
{
    // A missing path is skipped without creating the element, so the value is simply lost.
    if (XmlNode n = m_xml.getNode(path))
        m_xml.setText(n, value);
}

XmlNode HarvekXMLManager::parseNodeCopy(const XmlNode &node)
{
    // A deep copy detached from the tree: the same result as parsing the node's markup anew.
    return m_xml.importNode(node);
}

XmlNode HarvekXMLManager::adopt(const XmlNode &node)
{
    if (!node)
        throw AppError(91, QStringLiteral("No element to import"), kHarvekSource);
    // A node already in this document is returned where it stands; the caller's later insertion is
    // what moves it.
    if (m_xml.owns(node))
        return node;
    // The copy is made before the original is detached from its own document's parent, so the net
    // effect is a move across documents.
    XmlNode copy = m_xml.importNode(node);
    if (XmlNode parent = node.parent())
        parent.remove_child(node);
    return copy;
}

// ---- Document operations ----------------------------------------------------------------------

void HarvekXMLManager::takeSectionFlags()
{
    // The flags record only whether each section element exists, not its enabled state. The index
    // order here mirrors kCleanUpOrder: 0 scenarios, 2 automation, 1 light, 4 alarms, 3 loads, 6
    // thermo.
    m_scenariosEnabled = isWebSectionPresent(0);
    m_automationEnabled = isWebSectionPresent(2);
    m_lightEnabled = isWebSectionPresent(1);
    m_alarmsEnabled = isWebSectionPresent(4);
    m_loadsEnabled = isWebSectionPresent(3);
    m_thermoregulationEnabled = isWebSectionPresent(6);
}

bool HarvekXMLManager::loadXMLFile(const QString &path)
{
    const bool loaded = m_xml.loadXMLFile(path);
    // Runs even when the load failed, so the flags always match what the document holds
    // afterwards.
    takeSectionFlags();
    return loaded;
}

void HarvekXMLManager::loadXML(const QString &text)
{
    m_xml.loadXML(text);
    takeSectionFlags();
}

void HarvekXMLManager::cleanUpBeforeSave()
{
    // The discard changes the in-memory document too, so the "nxe" setup stays gone after the save
    // returns.
    if (!getHestorPortalEnable())
        m_xml.discard(m_xml.getNode(QStringLiteral("configuratore/setup/nxe")));
    for (qint32 section : kCleanUpOrder)
        if (!isWebSectionEnabled(section).value_or(true))
            m_xml.discard(m_xml.getNode(getWebSectionName(section)));
}

bool HarvekXMLManager::save()
{
    // The clean-up happens even if the write then fails, leaving the in-memory document trimmed.
    cleanUpBeforeSave();
    return m_xml.save();
}

bool HarvekXMLManager::saveToFile(const QString &path)
{
    cleanUpBeforeSave();
    return m_xml.saveToFile(path);
}

// ---- Identity ---------------------------------------------------------------------------------

void HarvekXMLManager::setCreator(const QString &value)
{
    setTextAt("configuratore/creator_sw/name", value);
}
QString HarvekXMLManager::getCreator() const
{
    return textAt("configuratore/creator_sw/name");
}
void HarvekXMLManager::setCreatorVersion(const QString &value)
{
    setTextAt("configuratore/creator_sw/ver_sw", value);
}
QString HarvekXMLManager::getCreatorVersion() const
{
    return textAt("configuratore/creator_sw/ver_sw");
}
void HarvekXMLManager::setName(const QString &value)
{
    setTextAt("configuratore/setup/generale/nome", value);
}
void HarvekXMLManager::setModel(const QString &value)
{
    setTextAt("configuratore/setup/generale/modello", value);
}
QString HarvekXMLManager::getModel() const
{
    return textAt("configuratore/setup/generale/modello");
}

void HarvekXMLManager::setProjectName(const QString &value)
{
    // Unlike setName, which needs the full configuratore/setup/generale/nome path and quietly
    // skips a miss, this searches "nome" at any depth below "generale" and throws when it is not
    // found.
    XmlNode nome = XMLManager::findDescendant(need("generale"), "nome");
    if (!nome)
        throw AppError(91, QStringLiteral("Element \"nome\" missing from the project document"),
                       kHarvekSource);
    m_xml.setText(nome, value);
}

QString HarvekXMLManager::getProjectName() const
{
    XmlNode nome = XMLManager::findDescendant(need("generale"), "nome");
    if (!nome)
        throw AppError(91, QStringLiteral("Element \"nome\" missing from the project document"),
                       kHarvekSource);
    return XMLManager::text(nome);
}

bool HarvekXMLManager::isOldFormat() const
{
    // True only when a path lookup finds no "ver_sw" element at all.
    return !m_xml.getNode("ver_sw");
}

// ---- Network, clock, language, security, remote access ---------------------------------------

QString HarvekXMLManager::getIPAddress() const
{
    return m_xml.getValueFromNode("ethernet", "addressip");
}
QString HarvekXMLManager::getNetmask() const
{
    return m_xml.getValueFromNode("ethernet", "netmask");
}
QString HarvekXMLManager::getIPRouter() const
{
    return m_xml.getValueFromNode("ethernet", "router");
}
QString HarvekXMLManager::getDNSpri() const
{
    return m_xml.getValueFromNode("ethernet", "dnspri");
}
QString HarvekXMLManager::getDNSsec() const
{
    return m_xml.getValueFromNode("ethernet", "dnssec");
}
void HarvekXMLManager::setIPAddress(const QString &v)
{
    m_xml.setValueIntoNode("ethernet", "addressip", v);
}
void HarvekXMLManager::setNetmask(const QString &v)
{
    m_xml.setValueIntoNode("ethernet", "netmask", v);
}
void HarvekXMLManager::setIPRouter(const QString &v)
{
    m_xml.setValueIntoNode("ethernet", "router", v);
}
void HarvekXMLManager::setDNSpri(const QString &v)
{
    m_xml.setValueIntoNode("ethernet", "dnspri", v);
}
void HarvekXMLManager::setDNSsec(const QString &v)
{
    m_xml.setValueIntoNode("ethernet", "dnssec", v);
}

qint16 HarvekXMLManager::getFuso() const
{
    return timeZoneToIndex(m_xml.getValueFromNode("clock", "fuso"), 12);
}
void HarvekXMLManager::setFuso(qint16 index)
{
    m_xml.setValueIntoNode("clock", "fuso", indexToTimeZone(index));
}

qint16 HarvekXMLManager::getMasterSlave() const
{
    return updateFreqToIndex(m_xml.getValueFromNode("clock", "master"), -1);
}

void HarvekXMLManager::setMasterSlave(qint32 seconds)
{
    m_xml.setValueIntoNode("clock", "master", QString::number(seconds));
}

void HarvekXMLManager::setLingua(qint32 language)
{
    m_xml.setValueIntoNode("setup", "lingua", QString::number(language));
}

QString HarvekXMLManager::getPwdOpen() const
{
    return m_xml.getValueFromNode("sicurezza", "pwd_open");
}
void HarvekXMLManager::setPwdOPEN(const QString &v)
{
    m_xml.setValueIntoNode("sicurezza", "pwd_open", v);
}

void HarvekXMLManager::setIPRange(const QString &childName, const QString &value)
{
    m_xml.setValueIntoNode("abilita_ip", childName, value);
}

qint16 HarvekXMLManager::getAUX() const
{
    return toIntOrZero(m_xml.getValueFromNode("remoteaccess", "aux"), 0);
}
void HarvekXMLManager::setAUX(qint16 value)
{
    m_xml.setValueIntoNode("remoteaccess", "aux", intToText(value));
}
QString HarvekXMLManager::getSpia() const
{
    return m_xml.getValueFromNode("remoteaccess", "addr_spia");
}

QString HarvekXMLManager::getSpiaFormatted(const QString &addressLabel, const QString &levelLabel,
                                           const QString &interfaceLabel) const
{
    return formatBusAddress(getSpia(), addressLabel, levelLabel, interfaceLabel, QString());
}

void HarvekXMLManager::setSpia(const QString &v)
{
    m_xml.setValueIntoNode("remoteaccess", "addr_spia", v);
}

namespace {

// Items from the element children of `parent` whose name contains `word` and whose text is not
// empty; `describe` gives the description of the item found at 1-based position k.
template <typename Describe>
GenericItemList itemsOfChildren(const XmlNode &parent, const char *word, Describe describe)
{
    GenericItemList list;
    for (const XmlNode &c : XMLManager::childElements(parent)) {
        const QString value = XMLManager::text(c);
        // A name only has to contain the word, and children with empty text are skipped.
        if (!XMLManager::name(c).contains(QLatin1String(word)) || value.isEmpty())
            continue;
        auto item = std::make_shared<GenericItem>();
        // Positions count only accepted items, so skipped children leave no gap. For example,
        // open01 "a", open02 "", open03 "b" give descriptions "1" and "2".
        item->setDesc(describe(c, list.size() + 1));
        item->setValue(value);
        list.append(item);
    }
    // The trailing null slot keeps the project's list shape.
    list.append(nullptr);
    return list;
}

QString blockedCommandName(int i)
{
    // Pads to two digits: 7 gives "open07", 12 gives "open12".
    return QStringLiteral("open") + (i < 10 ? QStringLiteral("0%1").arg(i) : QString::number(i));
}

} // namespace

GenericItemList HarvekXMLManager::getIPRange() const
{
    return itemsOfChildren(m_xml.getNode("abilita_ip"), "range_",
                           [](const XmlNode &c, qsizetype) { return XMLManager::name(c); });
}

GenericItemList HarvekXMLManager::getBloccoOPEN() const
{
    return itemsOfChildren(m_xml.getNode("bloccoopen"), "open",
                           [](const XmlNode &, qsizetype k) { return QString::number(k); });
}

void HarvekXMLManager::setBloccoOPEN(const GenericItemList &list)
{
    QStringList commands;
    // Null slots, including the trailing one, contribute no command.
    for (const GenericItemPtr &item : list)
        if (item)
            commands.append(item->getValue().toString());
    XmlNode block = m_xml.getNode("bloccoopen");
    // An empty list removes the whole block rather than leaving an empty element.
    if (commands.isEmpty() && block) {
        m_xml.discard(block);
        return;
    }
    if (!block) {
        block = m_xml.addNode("sicurezza", "bloccoopen");
    } else {
        // Every existing child, line-break text included, is discarded before rewriting, so the
        // old numbering never mixes with the new.
        while (XmlNode c = block.first_child())
            m_xml.discard(c);
    }
    if (commands.isEmpty())
        return;
    // A null block here means addNode found no "sicurezza". The error is raised only once there
    // are commands to write, so an empty list never throws.
    if (!block)
        throw AppError(91, QStringLiteral("Element \"sicurezza\" missing from the project document"),
                       kHarvekSource);
    // Commands are renumbered from 1 in list order, each element wrapped in CRLF text nodes. Two
    // commands therefore give CRLF open01 CRLF CRLF open02 CRLF.
    for (int i = 1; i <= commands.size(); ++i) {
        XmlNode el = m_xml.createElement(blockedCommandName(i));
        m_xml.setText(el, commands[i - 1]);
        m_xml.appendChild(block, m_xml.createTextNode("\r\n"));
        m_xml.appendChild(block, el);
        m_xml.appendChild(block, m_xml.createTextNode("\r\n"));
    }
}

bool HarvekXMLManager::isWebSectionPresent(qint32 section) const
{
    const QString name = getWebSectionName(section);
    // The empty-name check keeps an out-of-range index from reaching a lookup by empty path.
    return !name.isEmpty() && m_xml.getNode(name);
}
