/*
 * Keeps the marks of the global address table and hands out free bus addresses from it. Every read
 * and write goes through check, so a cell outside columns 0..99 or addresses 1..99 raises AppError
 * 9 before anything changes. The free functions turn a level and an interface text into a column.
 * allocFreeAddress marks what it finds through setAddressUsage, and allocActuatorAddress falls
 * back from the asked column to each listed interface's column.
 */
#include "configurator/core/AddressUsageTable.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <QStringList>

void AddressUsageTable::check(int column, int address)
{
    if (column < 0 || column >= kColumns || address < 1 || address > kAddresses)
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("gAddressTable"));
}

void AddressUsageTable::clear()
{
    for (auto &column : m_marks)
        column.fill(0);
}

qint16 AddressUsageTable::mark(int column, int address) const
{
    check(column, address);
    // Addresses start at 1, so address 1 is stored at index 0.
    return m_marks[column][address - 1];
}

void AddressUsageTable::setMark(int column, int address, qint16 value)
{
    check(column, address);
    m_marks[column][address - 1] = value;
}

namespace {

int interfaceColumn(const QString &interfaceText)
{
    // An empty text or "-1" means no interface, so the address belongs to the riser in column 0.
    if (interfaceText.isEmpty() || interfaceText == QLatin1String("-1"))
        return 0;
    return VbNumber::cInt(interfaceText);
}

} // namespace

void clearAddressTable()
{
    gAddressTable.clear();
}

void setAddressUsage(qint16 address, qint16 level, const QString &interfaceText, qint16 mark, qint32 kind)
{
    if (kind == kUsageInterface) {
        // The interface takes its address on the riser and the same address on its own bus.
        gAddressTable.mark(address, address); // out of range: raise before either write
        gAddressTable.setMark(0, address, mark);
        gAddressTable.setMark(address, address, mark);
    } else if (kind == kUsageDevice) {
        // Any level other than 4 lands in column 0, whatever the interface text says.
        const int column = level == 4 ? interfaceColumn(interfaceText) : 0;
        gAddressTable.setMark(column, address, mark);
    }
}

qint16 getAddressUsage(qint16 address, qint16 level, const QString &interfaceText)
{
    const int column = level == 4 ? interfaceColumn(interfaceText) : 0;
    return gAddressTable.mark(column, address);
}

qint16 allocFreeAddress(qint16 column, qint16 lowest, qint32 kind)
{
    // A column above 0 is an interface's bus, so the level becomes 4 and setAddressUsage reads the
    // column back from QString::number(column). Which cells are marked still depends on kind, and
    // a kind other than 0 or 1 marks nothing although the address is returned.
    const qint16 level = column > 0 ? 4 : 3;
    for (qint16 a = 1; a <= AddressUsageTable::kAddresses; ++a) {
        // Skips 10, 20, …, 90: with 1..9 taken and lowest 1, the result is 11.
        if (a % 10 == 0)
            continue;
        if (gAddressTable.mark(column, a) == 0 && a >= lowest) {
            setAddressUsage(a, level, QString::number(column), kAddressInUse, kind);
            return a;
        }
    }
    return 0;
}

QString allocActuatorAddress(qint16 column, qint16 lowest, qint32 kind, bool tryInterfaces,
                             const std::optional<QString> &interfacesText)
{
    if (const qint16 a = allocFreeAddress(column, lowest, kind); a > 0)
        return QString::number(a);
    if (!tryInterfaces)
        return QStringLiteral("00");
    if (!interfacesText)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                       QStringLiteral("allocActuatorAddress"));
    // An empty list yields "00" without trying any column.
    if (interfacesText->isEmpty())
        return QStringLiteral("00");
    for (const QString &iface : interfacesText->split(QLatin1Char('*'))) {
        // Each interface is searched from 11 upward: for "05*12" with column 5 full, the next try
        // is column 12, giving for example "11#4#12".
        if (const qint16 a = allocFreeAddress(VbNumber::cInt(iface), 11, kind); a > 0)
            return QString::number(a) + QStringLiteral("#4#") + iface;
    }
    return QStringLiteral("00");
}
