/*
 * Stores the state of one grid row as plain fields. Most setters store their argument and emit
 * changed(), which the model turns into a redraw of that row. setChecked and setSelected emit only
 * on a real change, and setSelected also emits selectionChanged. displayText works out the shown
 * text from the stored value, the list entries, masking and any explicit display text, in a fixed
 * order of precedence.
 */
#include "platform/ui/PropertyItem.h"

#include <QColor>

PropertyItem::PropertyItem(const QString &key, const QString &caption, PropertyKind kind)
    : m_key(key), m_caption(caption), m_kind(kind)
{
}

bool PropertyItem::isHeading() const
{
    // Only these three kinds count as headings; Text, List and Custom rows carry a value, which
    // decides editability and whether the model offers a check box.
    return m_kind == PropertyKind::Header || m_kind == PropertyKind::Heading ||
           m_kind == PropertyKind::Section;
}

void PropertyItem::setCaption(const QString &caption)
{
    m_caption = caption;
    emit changed();
}

void PropertyItem::setValue(const QVariant &value)
{
    m_value = value;
    // Clearing the display text lets the new value show through; otherwise text set for an older
    // value would stay on screen.
    m_displayText.clear();
    emit changed();
}

QString PropertyItem::displayText() const
{
    // Precedence: an explicit display text first, then masking, then the list lookup, then the
    // plain value.
    if (!m_displayText.isEmpty())
        return m_displayText;
    // Masking keeps only the length of the raw value, so "abc" shows as three bullets, even on a
    // list row.
    if (m_masked)
        return QString(m_value.toString().size(), QChar(0x2022));
    if (m_kind == PropertyKind::List) {
        // List rows store entry values, not positions: with entries (A,10) and (B,20) and value
        // 20, entryIndexOf gives 1 and "B" is shown. A value no entry holds, or one that is not an
        // integer, shows as empty text.
        bool ok = false;
        const qint32 v = m_value.toInt(&ok);
        const int i = ok ? entryIndexOf(v) : -1;
        return i >= 0 ? m_entries.at(i).caption : QString();
    }
    return m_value.toString();
}

void PropertyItem::setMasked(bool on)
{
    m_masked = on;
    emit changed();
}

void PropertyItem::setDisplayText(const QString &text)
{
    m_displayText = text;
    emit changed();
}

void PropertyItem::setImage(const QString &key)
{
    m_image = key;
    emit changed();
}

void PropertyItem::setDescription(const QString &text)
{
    m_description = text;
    emit changed();
}

void PropertyItem::setErrorText(const QString &text)
{
    m_errorText = text;
    emit changed();
}

void PropertyItem::setForeColor(qint32 color)
{
    m_foreColor = color;
    emit changed();
}

void PropertyItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void PropertyItem::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    emit changed();
}

void PropertyItem::setHighlight(bool on)
{
    m_highlight = on;
    emit changed();
}

void PropertyItem::setBackColor(qint32 color)
{
    m_backColor = color;
    emit changed();
}

void PropertyItem::setBold(bool on)
{
    m_bold = on;
    emit changed();
}

void PropertyItem::setMaxLength(int length)
{
    // A negative length clamps to 0, which means no limit.
    m_maxLength = qMax(0, length);
}

void PropertyItem::setChecked(bool on)
{
    // An unchanged mark returns early, so it emits no changed().
    if (m_checked == on)
        return;
    m_checked = on;
    emit changed();
}

void PropertyItem::setSelected(bool on)
{
    // Returning early means selectionChanged reports only real transitions of the state.
    if (m_selected == on)
        return;
    m_selected = on;
    emit changed();
    emit selectionChanged();
}

void PropertyItem::setEntries(const QList<PropertyListEntry> &entries)
{
    m_entries = entries;
    emit changed();
}

void PropertyItem::addEntry(const QString &caption, qint32 value, const QString &image)
{
    m_entries.append(PropertyListEntry{caption, value, image});
    emit changed();
}

int PropertyItem::entryIndexOf(qint32 value) const
{
    // A linear search that stops at the first match, so duplicate values resolve to the earliest
    // entry.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).value == value)
            return i;
    }
    return -1;
}

bool PropertyItem::isEditable() const
{
    // A heading is never editable, even when it is enabled and not read-only.
    return m_enabled && !m_readOnly && !isHeading();
}

QColor colorFromBgr(qint32 bgr)
{
    // Bits 0-7 give red, bits 8-15 green and bits 16-23 blue, and the top byte is ignored. So 255
    // gives red, 0xFF0000 gives blue and -1 gives white.
    const quint32 c = quint32(bgr);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
