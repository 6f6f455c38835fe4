/*
 * Edits up to kRows IP address ranges, each made of a switch row and a custom range row under a
 * numbered heading. The switch keys count from 0 ("ipedit_0"), while the range keys and the
 * document's elements count from 1 ("range_1"), so code moving between them adds or subtracts one.
 * Switching a row on opens the range dialog at once, and switching it off clears its range in the
 * document. customEdit creates one range dialog on demand; afterEdit reads it and then deletes it,
 * as does the destructor. The tree entry counts the enabled rows after each change.
 */
#include "configurator/pages/IPAddressEnable.h"

#include "configurator/core/GenericItem.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/pages/OctetFields.h"
#include "configurator/pages/frmIPAddressRange.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidgetItem>

namespace {

const QString kNodeName = QStringLiteral("ipenable_node");
const QString kSwitchKey = QStringLiteral("ipedit_");
const QString kRangeKey = QStringLiteral("range_");

// The system's grey text colour as an old colour number (0x00BBGGRR).
qint32 greyText()
{
    // Example: red 128, green 128 and blue 128 give 0x808080.
    const QColor c = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

// The number after the first "_" of a key or element name ("ipedit_3", "range_4"), -1 when none.
int numberAfterUnderscore(const QString &text)
{
    // With no "_" indexOf gives -1 and the whole text is parsed: "ipedit_3" gives 3, while a text
    // that does not convert gives -1.
    const auto n = VbNumber::tryCInt(text.mid(text.indexOf(QLatin1Char('_')) + 1));
    return n ? int(*n) : -1;
}

// The enabled ranges of the document as row -> range text.
std::array<QString, IPAddressEnable::kRows> storedRanges()
{
    std::array<QString, IPAddressEnable::kRows> ranges;
    if (!gProjectXml)
        return ranges;
    // An element named "range_4" fills index 3. Null items and numbers outside 1 to kRows are
    // skipped, and a later element with the same number replaces an earlier one.
    for (const GenericItemPtr &item : gProjectXml->getIPRange()) {
        if (!item)
            continue;
        const int n = numberAfterUnderscore(item->getDesc());
        if (n >= 1 && n <= IPAddressEnable::kRows)
            ranges[size_t(n - 1)] = item->getValue().toString();
    }
    return ranges;
}

} // namespace

IPAddressEnable::IPAddressEnable()
{
    initLabels();
    registerNode(kNodeName, getText(801, QStringLiteral("Abilitazione indirizzi IP")),
                 QStringLiteral("ipenable"), QStringLiteral("trafficlight_green.ico"));
}

IPAddressEnable::~IPAddressEnable()
{
    unloadDialog();
}

void IPAddressEnable::initLabels()
{
    m_enabling = getText(802, QStringLiteral("Abilitazione range"));
    m_enabled = getText(803, QStringLiteral("Abilitato"));
    m_disabled = getText(804, QStringLiteral("Disabilitato"));
    m_enablingDescription = getText(805, QStringLiteral("Indicare l'abilitazione del range di indirizzi IP"));
    m_rangeCaption = getText(806, QStringLiteral("Range indirizzi IP"));
    m_rangeDescription = getText(807, QStringLiteral("Inserire il range di indirizzi IP"));
    m_heading = getText(808, QStringLiteral("Range"));
    m_incomplete = getText(3316, QStringLiteral("Range non valido"));
    registerGridIcon(QStringLiteral("range.ico"), QStringLiteral("range"));
    registerGridIcon(QStringLiteral("enabled.ico"), QStringLiteral("enabled"));
    registerGridIcon(QStringLiteral("forbidden.ico"), QStringLiteral("forbidden"));
}

void IPAddressEnable::showRow(int row, bool enabled)
{
    // Only the heading colour and the range row's enabled state change; the switch itself stays
    // editable.
    m_headings[size_t(row)]->setForeColor(enabled ? kRowTextBlack : greyText());
    m_ranges[size_t(row)]->setEnabled(enabled);
}

void IPAddressEnable::drawNode()
{
    beginDraw();
    try {
        PropertiesList &grid = mainGrid();
        for (int i = 0; i < kRows; ++i) {
            const QString n = QString::number(i + 1);
            auto heading = grid.addItem(QString(), m_heading + QLatin1Char(' ') + n, PropertyKind::Section);
            heading->setImage(QStringLiteral("range"));
            auto enabling = grid.addItem(kSwitchKey + QString::number(i), m_enabling, PropertyKind::List);
            enabling->setDescription(m_enablingDescription);
            enabling->addEntry(m_enabled, 1, QStringLiteral("enabled"));
            enabling->addEntry(m_disabled, 0, QStringLiteral("forbidden"));
            // Every row starts switched off; the second pass turns on each row the document holds
            // a range for.
            enabling->setValue(0);
            auto range = grid.addItem(kRangeKey + n, m_rangeCaption, PropertyKind::Custom);
            range->setDescription(m_rangeDescription);
            m_headings[size_t(i)] = heading;
            m_switches[size_t(i)] = enabling;
            m_ranges[size_t(i)] = range;
            showRow(i, false);
        }
        const auto ranges = storedRanges();
        for (int i = 0; i < kRows; ++i) {
            // An empty stored range counts as switched off.
            if (ranges.at(size_t(i)).isEmpty())
                continue;
            m_ranges[size_t(i)]->setValue(ranges.at(size_t(i)));
            m_switches[size_t(i)]->setValue(1);
            showRow(i, true);
        }
        refreshTreeText();
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

void IPAddressEnable::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &, bool &)
{
    if (item && item->key().contains(kSwitchKey)) {
        const int i = numberAfterUnderscore(item->key());
        if (i >= 0 && i < kRows) {
            // The value before the edit, used to tell a fresh switch-on from a row that was
            // already on.
            const int old = item->value().toInt();
            PropertyItem *range = m_ranges[size_t(i)].get();
            if (newValue.toInt() == 0) {
                showRow(i, false);
                item->setValue(0);
                updateXMLItem(item, 0);
            } else {
                showRow(i, true);
                item->setValue(1);
                // Switching on opens the range editor at once on the row's range.
                customEdit(range);
                // Read before unloadDialog deletes the dialog; a null dialog counts as accepted.
                const bool turnedBack = m_dialog && (m_dialog->cancelled || m_dialog->noneChosen);
                // A row switched on just now returns to off when the dialog was cancelled or gave
                // no range; newValue is set as well so the grid keeps 0.
                if (turnedBack && old == 0) {
                    newValue = 0;
                    item->setValue(0);
                    showRow(i, false);
                }
            }
        }
    }
    // The dialog is dropped after every edit, so the next customEdit builds it again.
    unloadDialog();
    refreshTreeText();
}

bool IPAddressEnable::customEdit(PropertyItem *item)
{
    if (!item)
        return false;
    const QString v = item->value().toString();
    // The row's number from its key, which counts from 1 for range rows.
    const int n = numberAfterUnderscore(item->key());
    if (!m_dialog)
        m_dialog = new frmIPAddressRange(ownerWindow());
    frmIPAddressRange &dialog = *m_dialog;
    // A box left ticked by the dialog's last use would lock an octet the preset does not span:
    // every use starts with free fields; showing ticks the boxes of full-span octets again.
    for (QCheckBox *box : dialog.Check)
        box->setChecked(false);
    if (!v.isEmpty()) {
        const QStringList parts = v.split(QLatin1Char('.'));
        for (int j = 0; j < 4 && j < parts.size(); ++j) {
            const QStringList pieces = parts.at(j).split(QLatin1Char('-'));
            if (pieces.size() > 2)
                continue;
            // A single value like "192" gives the same low and high, and "1-20" gives 1 and 20. A
            // part with more than one "-", or one that does not convert, leaves its fields as they
            // were.
            const auto low = VbNumber::tryCInt(pieces.first());
            const auto high = VbNumber::tryCInt(pieces.last());
            if (!low || !high)
                continue;
            dialog.ipText[j]->setText(QString::number(*low));
            // Fields 0 to 3 hold the low octets and fields 4 to 7 the high ones.
            dialog.ipText[j + 4]->setText(QString::number(*high));
        }
    } else {
        for (QLineEdit *field : dialog.ipText)
            field->clear();
    }
    // None is offered only when the row already holds a range.
    dialog.setAllowNone(!v.isEmpty());
    dialog.exec();
    if (dialog.cancelled)
        return false;
    QString text;
    if (dialog.noneChosen) {
        // The row is off at once: its check would otherwise take the empty range for a broken one.
        if (n >= 1 && n <= kRows && m_switches[size_t(n - 1)]) {
            showRow(n - 1, false);
            m_switches[size_t(n - 1)]->setValue(0);
        }
    } else {
        QStringList octets;
        for (int j = 0; j < 4; ++j) {
            // Compared as numbers: "010" and "10" are one value, not a range.
            const QString low = octetText(dialog.ipText[j]->text());
            const QString high = octetText(dialog.ipText[j + 4]->text());
            // Example: low 1 and high 20 give "1-20", while equal ends give a single octet, so a
            // full text reads like "192.168.1-20.5".
            octets.append(low != high ? low + QLatin1Char('-') + high : low);
        }
        text = octets.join(QLatin1Char('.'));
    }
    // The accepted range, or an empty text for none, is shown with its error marks cleared and
    // written to the document under the row's range key.
    item->setValue(text);
    item->setForeColor(kRowTextBlack);
    item->setErrorText(QString());
    if (gProjectXml)
        gProjectXml->setIPRange(item->key(), text);
    return true;
}

bool IPAddressEnable::doCrossChecks(bool showErrors, const QString &)
{
    bool emptied = false;
    for (int i = 0; i < kRows; ++i) {
        PropertyItem *enabling = m_switches[size_t(i)].get();
        // Only rows that are switched on are checked.
        if (!enabling || enabling->value().toInt() != 1)
            continue;
        const QString range = m_ranges[size_t(i)]->value().toString();
        // A range passes with four or more dotted parts; any other range is switched off and
        // cleared in the document.
        if (!range.isEmpty() && range.split(QLatin1Char('.')).size() >= 4)
            continue;
        enabling->setValue(0);
        updateXMLItem(enabling, 0);
        // The emptied range is a change of the project: it is marked so that it is saved
        // knowingly, and the row says why.
        m_ranges[size_t(i)]->setForeColor(255);
        m_ranges[size_t(i)]->setErrorText(m_incomplete);
        emptied = true;
    }
    if (emptied)
        setPrjModified();
    refreshTreeText();
    if (emptied && showErrors)
        showStatusText(m_incomplete);
    else
        clearStatusText();
    // The page never fails: broken rows are switched off rather than blocking.
    return true;
}

void IPAddressEnable::updateXMLItem(PropertyItem *item, const QVariant &value)
{
    if (!item || !item->key().contains(kSwitchKey) || !gProjectXml)
        return;
    const int i = numberAfterUnderscore(item->key());
    // A value of 0 clears the range; any other value is written as its text.
    const QString text = value.toInt() == 0 ? QString() : value.toString();
    // The switch number, counted from 0, becomes the range key, counted from 1.
    gProjectXml->setIPRange(kRangeKey + QString::number(i + 1), text);
}

void IPAddressEnable::refreshTreeText()
{
    int count = 0;
    for (const auto &enabling : m_switches)
        if (enabling && enabling->value().toInt() == 1)
            ++count;
    QTreeWidgetItem *entry = treeEntry(kNodeName);
    if (!entry)
        return;
    // Example: with two enabled rows the entry shows the label followed by " (2)" in bold; with
    // none it shows the plain label.
    entry->setText(0, count > 0 ? QStringLiteral("%1 (%2)").arg(m_node.label()).arg(count) : m_node.label());
    QFont font = entry->font(0);
    font.setBold(count > 0);
    entry->setFont(0, font);
}

void IPAddressEnable::unloadDialog()
{
    // Deleting a null pointer does nothing, so this runs whether or not a dialog exists.
    delete m_dialog.data();
    m_dialog = nullptr;
}

QString IPAddressEnable::getCSVString()
{
    // Printed from the document, not the grid; a row counts as enabled when its stored range is
    // not empty.
    const auto ranges = storedRanges();
    QStringList rows{csvRow({QString(), m_node.label(), QString(), QString(), QString()})};
    for (int i = 0; i < kRows; ++i) {
        const bool enabled = !ranges.at(size_t(i)).isEmpty();
        rows.append(csvRow({QString(), QString(), m_heading + QLatin1Char(' ') + QString::number(i + 1),
                            QString(), QString()}));
        rows.append(csvRow({QString(), QString(), QString(), m_enabling, enabled ? m_enabled : m_disabled}));
        rows.append(csvRow({QString(), QString(), QString(), m_rangeCaption, ranges.at(size_t(i))}));
    }
    return rows.join(QStringLiteral("\r\n"));
}
