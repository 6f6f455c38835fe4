// Web sections and pages of the project document.
#include "configurator/project/HarvekXMLManager.h"

#include "configurator/core/Globals.h"
#include "platform/base/AppError.h"
#include "platform/text/VbText.h"
#include "platform/ui/MsgBox.h"

namespace {

QString pageName(qint16 page)
{
    // For example, page 3 is named pagina3.
    return QStringLiteral("pagina") + QString::number(page);
}

XmlNode needChild(const XmlNode &parent, const QString &name)
{
    // A miss throws AppError 91, which deleteWebPageSel and deleteWebPage leave to their callers.
    XmlNode n = XMLManager::findDescendant(parent, name);
    if (!n)
        throw AppError(91, QStringLiteral("Element \"%1\" missing from the project document").arg(name),
                       kHarvekSource);
    return n;
}

} // namespace

qint16 HarvekXMLManager::getCountPages(qint32 section) const
{
    // Counts child elements whose name contains pagina anywhere, capped at gMaxWebPages.
    const XmlNode sec = m_xml.getNode(getWebSectionName(section));
    qint16 count = 0;
    for (const XmlNode &c : XMLManager::childElements(sec))
        if (XMLManager::name(c).contains(QLatin1String("pagina")))
            ++count;
    return count > gMaxWebPages ? qint16(gMaxWebPages) : count;
}

QString HarvekXMLManager::getWebPageDescription(qint32 section, qint16 page) const
{
    const XmlNode sec = m_xml.getNode(getWebSectionName(section));
    const XmlNode pg = XMLManager::findDescendant(sec, pageName(page));
    return XMLManager::text(XMLManager::findDescendant(pg, "desc"));
}

void HarvekXMLManager::setWebPageDescription(qint32 section, qint16 page, const QString &description)
{
    try {
        const XmlNode sec = m_xml.getNode(getWebSectionName(section));
        XmlNode pg = XMLManager::findDescendant(sec, pageName(page));
        if (!pg)
            return;
        XmlNode desc = XMLManager::findDescendant(pg, "desc");
        // A description of blanks only removes desc instead of storing it; VbText::trim decides
        // what counts as blank.
        const bool blank = VbText::trim(description).isEmpty();
        if (desc) {
            if (blank)
                m_xml.discard(m_xml.removeChild(pg, desc));
            else
                m_xml.setText(desc, description);
            return;
        }
        if (blank)
            return;
        desc = m_xml.createElement("desc");
        m_xml.setText(desc, description);
        // The new desc goes first in the page, preceded by a line break, ahead of the page's other
        // content.
        const XmlNode first = pg.first_child();
        m_xml.insertBefore(pg, m_xml.createTextNode("\r\n"), first);
        m_xml.insertBefore(pg, desc, first);
    } catch (const AppError &) {
        // Ends quietly: the document stays as it was.
    }
}

void HarvekXMLManager::deleteWebPageSel(qint32 section, qint16 selectedPage, qint16 lastPage)
{
    // Deletes selectedPage by shifting. Each page from selectedPage to lastPage - 1 drops its
    // element children and takes all children of the next page, then the last page is removed. For
    // example, with selected 2 and last 4, pagina2 gets pagina3's content, pagina3 gets pagina4's,
    // and pagina4 goes.
    const XmlNode sec = need(getWebSectionName(section));
    for (int i = selectedPage; i < lastPage; ++i) {
        XmlNode target = needChild(sec, pageName(qint16(i)));
        XmlNode source = needChild(sec, pageName(qint16(i + 1)));
        for (const XmlNode &c : XMLManager::childElements(target))
            m_xml.discard(c);
        while (XmlNode c = source.first_child())
            m_xml.appendChild(target, c);
    }
    XmlNode last = needChild(sec, pageName(lastPage));
    m_xml.discard(m_xml.removeChild(sec, last));
}

void HarvekXMLManager::deleteWebPage(qint32 section, qint16 page)
{
    const XmlNode sec = need(getWebSectionName(section));
    // Unlike deleteWebPageSel, no page is renumbered, so the pagina names can be left with a gap.
    XmlNode pg = needChild(sec, pageName(page));
    m_xml.discard(pg);
}

XmlNode HarvekXMLManager::createWebSection(qint32 section)
{
    const QString name = getWebSectionName(section);
    // An index without a section name throws AppError 5; a section that already exists is reused.
    if (name.isEmpty())
        throw AppError(5, QStringLiteral("No web section has the index %1").arg(section), kHarvekSource);
    XmlNode sec = m_xml.getNode(name);
    if (!sec) {
        sec = m_xml.appendChild(need("pagine_web"), m_xml.createElement(name));
        m_xml.appendChild(sec, m_xml.createTextNode("\r\n"));
    }
    // Only section 4 gets the fixed lists, and only while zone or ausiliari is missing; in that
    // case both are appended.
    if (section != 4 || (sec.child("zone") && sec.child("ausiliari")))
        return sec;

    // The alarm section's fixed lists: eight zones and nine auxiliary channels.
    auto line = [this](XmlNode parent) { m_xml.appendChild(parent, m_xml.createTextNode("\r\n")); };
    auto entry = [this, &line](XmlNode parent, const QString &elName, const QString &text) {
        XmlNode el = m_xml.appendChild(parent, m_xml.createElement(elName));
        m_xml.setText(el, text);
        line(parent);
    };
    line(sec);
    XmlNode zone = m_xml.appendChild(sec, m_xml.createElement("zone"));
    line(zone);
    // Zone names come first and the eight is_mon flags after them, while each auxiliary channel
    // pairs its name with its isallarm flag.
    for (int n = 1; n <= 8; ++n)
        entry(zone, QStringLiteral("zona%1").arg(n), QStringLiteral("Zona %1").arg(n));
    for (int n = 1; n <= 8; ++n)
        entry(zone, QStringLiteral("is_mon_zona%1").arg(n), QStringLiteral("0"));
    line(sec);
    XmlNode aux = m_xml.appendChild(sec, m_xml.createElement("ausiliari"));
    line(aux);
    for (int n = 1; n <= 9; ++n) {
        entry(aux, QStringLiteral("ausiliario%1").arg(n), QStringLiteral("Ausiliario %1").arg(n));
        entry(aux, QStringLiteral("isallarm%1").arg(n), QStringLiteral("0"));
    }
    line(sec);
    return sec;
}

XmlNode HarvekXMLManager::createWebPage(qint32 section, qint16 page)
{
    // On failure, the message box is shown and pg is returned as it stood at that point.
    XmlNode pg;
    try {
        XmlNode sec = createWebSection(section);
        pg = XMLManager::findDescendant(sec, pageName(page));
        m_xml.insertBefore(sec, m_xml.createTextNode("\r\n"), pg);
        if (!pg) {
            m_xml.appendChild(sec, m_xml.createTextNode("\r\n"));
            pg = m_xml.appendChild(sec, m_xml.createElement(pageName(page)));
            m_xml.appendChild(sec, m_xml.createTextNode("\r\n"));
        }
        // A page that already exists is reused, and one more line break is appended inside it.
        m_xml.appendChild(pg, m_xml.createTextNode("\r\n"));
    } catch (const AppError &e) {
        MsgBox::show(QStringLiteral("Internal error") + e.description(), MsgBox::Icon::None,
                     MsgBox::Buttons::Ok);
    }
    return pg;
}

void HarvekXMLManager::toggleWebSection(qint32 section, bool enabled)
{
    // Only the in-memory flags change and the document is not touched. Index 5 and unknown indexes
    // are ignored.
    switch (section) {
    case 0:
        m_scenariosEnabled = enabled;
        break;
    case 1:
        m_lightEnabled = enabled;
        break;
    case 2:
        m_automationEnabled = enabled;
        break;
    case 3:
        m_loadsEnabled = enabled;
        break;
    case 4:
        m_alarmsEnabled = enabled;
        break;
    case 6:
        m_thermoregulationEnabled = enabled;
        break;
    default:
        break;
    }
}

std::optional<bool> HarvekXMLManager::isWebSectionEnabled(qint32 section) const
{
    // std::nullopt marks an index without a flag, 5 among them, so callers can tell it apart from
    // a disabled section.
    switch (section) {
    case 0:
        return m_scenariosEnabled;
    case 1:
        return m_lightEnabled;
    case 2:
        return m_automationEnabled;
    case 3:
        return m_loadsEnabled;
    case 4:
        return m_alarmsEnabled;
    case 6:
        return m_thermoregulationEnabled;
    default:
        return std::nullopt;
    }
}

void HarvekXMLManager::deleteWebSection(qint32 section)
{
    m_xml.discard(m_xml.getNode(getWebSectionName(section)));
}
