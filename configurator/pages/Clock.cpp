/*
 * Builds three list rows from the global project document: time zone, master or slave role, and
 * update period. Every edit is written back at once. The role and the period share one stored
 * number. On reading, a value below zero means slave, and any other value is taken as the period's
 * list position. On writing, updateXMLItem turns -1 into 0 and any other position into seconds
 * through periodSeconds. getCSVString reads the same stored values, so it prints what was last
 * written.
 */
#include "configurator/pages/Clock.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "platform/ui/PropertiesList.h"

namespace {

// 25 positions, one per whole hour from GMT -12 to GMT +12, with position 12 as GMT 0.
constexpr int kZoneCount = 25;
constexpr int kGmtZero = 12;
// Indexed by period position and matching the five captions of initLabels: 10 minutes, 30 minutes,
// 1 hour, 6 hours, one day.
constexpr qint32 kSeconds[] = {600, 1800, 3600, 21600, 86400};
constexpr int kPeriodCount = 5;
constexpr int kMaster = 0;
constexpr int kSlave = 1;

} // namespace

Clock::Clock()
{
    initLabels();
    registerNode(QStringLiteral("clock_node"), getText(501, QStringLiteral("Orologio")),
                 QStringLiteral("clock"), QStringLiteral("clock_refresh.ico"));
    registerGridIcon(QStringLiteral("timezone.ico"), QStringLiteral("timezone"));
    registerGridIcon(QStringLiteral("clock_master.ico"), QStringLiteral("clockmaster"));
    registerGridIcon(QStringLiteral("clock_slave.ico"), QStringLiteral("clockslave"));
    registerGridIcon(QStringLiteral("update.ico"), QStringLiteral("update"));
}

void Clock::initLabels()
{
    m_master = getText(502, QStringLiteral("Master"));
    m_slave = getText(503, QStringLiteral("Slave"));
    m_periods = QStringList{getText(504, QStringLiteral("10 min")), getText(505, QStringLiteral("30 min")),
                            getText(506, QStringLiteral("1 ora")), getText(507, QStringLiteral("6 ore")),
                            getText(508, QStringLiteral("ogni giorno"))};
    m_captionZone = getText(509, QStringLiteral("Fuso orario"));
    m_descriptionZone = getText(510, QStringLiteral("Selezionare il fuso orario"));
    m_captionRole = getText(511, QStringLiteral("Imposta orologio"));
    m_descriptionRole = getText(512, QStringLiteral("Impostare l'orologio (master/slave)"));
    m_captionPeriod = getText(513, QStringLiteral("Frequenza aggiornamento"));
    m_descriptionPeriod = getText(514, QStringLiteral("Selezionare la frequenza di aggiornamento"));
}

QString Clock::timeZoneText(int position)
{
    // Position 15 gives hours 3 and "GMT +3". Position 12 gives "GMT 0" with no sign. Position 2
    // gives "GMT -10", where the minus comes from the number itself.
    const int hours = position - kGmtZero;
    return QStringLiteral("GMT ") + (hours > 0 ? QStringLiteral("+") : QString()) + QString::number(hours);
}

qint32 Clock::periodSeconds(int position)
{
    // A position outside the table, including -1, gives 0.
    return position >= 0 && position < kPeriodCount ? kSeconds[position] : 0;
}

int Clock::storedTimeZone()
{
    // A missing document reads as GMT 0, and so does a stored code outside 0..24.
    const int position = gProjectXml ? gProjectXml->getFuso() : kGmtZero;
    return position >= 0 && position < kZoneCount ? position : kGmtZero;
}

void Clock::drawNode()
{
    beginDraw();
    try {
        PropertiesList &grid = mainGrid();
        const auto addList = [&grid](const char *key, const QString &caption, const QString &description) {
            auto item = grid.addItem(QString::fromLatin1(key), caption, PropertyKind::List);
            item->setDescription(description);
            return item;
        };
        m_timeZone = addList("timezone", m_captionZone, m_descriptionZone);
        for (int p = 0; p < kZoneCount; ++p)
            m_timeZone->addEntry(timeZoneText(p), p, QStringLiteral("timezone"));
        m_role = addList("masterslave", m_captionRole, m_descriptionRole);
        // An empty caption leaves its entry out; afterEdit then cannot match that role.
        if (!m_master.isEmpty())
            m_role->addEntry(m_master, kMaster, QStringLiteral("clockmaster"));
        if (!m_slave.isEmpty())
            m_role->addEntry(m_slave, kSlave, QStringLiteral("clockslave"));
        m_period = addList("frequpdate", m_captionPeriod, m_descriptionPeriod);
        for (int p = 0; p < m_periods.size(); ++p)
            if (!m_periods.at(p).isEmpty())
                m_period->addEntry(m_periods.at(p), p, QStringLiteral("update"));

        m_timeZone->setValue(storedTimeZone());
        // A missing document reads as -1, so the page draws as slave.
        const qint16 period = gProjectXml ? gProjectXml->getMasterSlave() : qint16(-1);
        if (period < 0) {
            m_role->setValue(kSlave);
            // A slave has no period, so the row is disabled and holds no value.
            m_period->setEnabled(false);
        } else {
            m_role->setValue(kMaster);
            // The stored number is used directly as the period's list position.
            m_period->setValue(int(period));
        }
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

void Clock::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &, bool &)
{
    if (!item)
        return;
    // By default the edited value is stored as it is; a role change replaces it below.
    QVariant store = newValue;
    if (item == m_role.get() && m_period) {
        // The chosen entry's caption, not its value, decides master or slave, by comparison with
        // the translated labels.
        const int entry = item->entryIndexOf(newValue.toInt());
        const QString caption = entry >= 0 ? item->entries().at(entry).caption : QString();
        if (caption == m_master) {
            m_period->setEnabled(true);
            // Switching to master with no period chosen selects position 0, so there is a value to
            // store.
            if (!m_period->value().isValid())
                m_period->setValue(0);
            // The role row's key also writes the shared value, so the period position goes to the
            // document through it.
            store = m_period->value();
        } else if (caption == m_slave) {
            m_period->setEnabled(false);
            m_period->setValue(QVariant());
            // updateXMLItem turns -1 into a stored 0.
            store = -1;
        }
    }
    updateXMLItem(item, store);
}

void Clock::updateXMLItem(PropertyItem *item, const QVariant &value)
{
    if (!item || !gProjectXml)
        return;
    const QString key = item->key();
    if (key == QLatin1String("timezone")) {
        gProjectXml->setFuso(qint16(value.toInt()));
    } else if (key == QLatin1String("masterslave") || key == QLatin1String("frequpdate")) {
        const int position = value.toInt();
        // The role key and the period key write the same value: -1 stores 0, and any other
        // position stores its period in seconds, so position 2 stores 3600.
        gProjectXml->setMasterSlave(position == -1 ? 0 : periodSeconds(position));
    }
}

bool Clock::doCrossChecks(bool, const QString &)
{
    // Clears earlier status text; none of the clock choices can fail a check.
    clearStatusText();
    return true;
}

QString Clock::getCSVString()
{
    // Read the same way as in drawNode: a negative value or a missing document means slave.
    const qint16 period = gProjectXml ? gProjectXml->getMasterSlave() : qint16(-1);
    return QStringList{
        csvRow({QString(), getText(501, QStringLiteral("Orologio")), QString(), QString(), QString()}),
        csvRow({QString(), QString(), m_captionZone, timeZoneText(storedTimeZone()), QString()}),
        csvRow({QString(), QString(), m_captionRole, period < 0 ? m_slave : m_master, QString()}),
        csvRow({QString(), QString(), m_captionPeriod,
                period >= 0 && period < m_periods.size() ? m_periods.at(period) : QString(), QString()})}
        .join(QStringLiteral("\r\n"));
}
