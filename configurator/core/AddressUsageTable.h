#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// Which base-plant bus addresses are taken while a project is open. Column 0 holds the plant's
// riser (level 3, and the interfaces themselves); column n (1..99) the local bus of the expansion
// interface whose address is n (level 4). Addresses run from 1 to 99. A mark of 0 is free; the
// allocators write True (-1); any other value counts as in use. Cells outside the table raise
// AppError 9 and change nothing.
class AddressUsageTable
{
public:
    static constexpr int kColumns = 100;  // 0..99
    static constexpr int kAddresses = 99; // 1..99

    void clear();
    qint16 mark(int column, int address) const;
    void setMark(int column, int address, qint16 value);

private:
    static void check(int column, int address);
    std::array<std::array<qint16, kAddresses>, kColumns> m_marks{};
};

inline AddressUsageTable gAddressTable;

// Usage kinds.
inline constexpr qint32 kUsageInterface = 0;
inline constexpr qint32 kUsageDevice = 1;
inline constexpr qint16 kAddressInUse = -1; // True

// Every mark becomes 0.
void clearAddressTable();

// Kind 0 (an interface at a): the mark goes into column 0 and column a, both at a. Kind 1 (a
// device): column 0 unless the level is 4, then the interface's column. Other kinds write
// nothing. The interface text "" or "-1" is column 0; any other text is read as a number
// (AppError 13 when it is none).
void setAddressUsage(qint16 address, qint16 level, const QString &interfaceText, qint16 mark, qint32 kind);
qint16 getAddressUsage(qint16 address, qint16 level, const QString &interfaceText);

// First free address of a column (level 4 when the column is above 0), from 1 to 99 without the
// multiples of 10 and not below the lowest; it is marked at once. 0 when none is free.
qint16 allocFreeAddress(qint16 column, qint16 lowest, qint32 kind);

// A free actuator address as text: "5", "21" in the column; when the column is full and the
// interfaces may be tried, the first free address from 11 behind the project's expansion
// interfaces ("livello4": their addresses joined by "*") in their order, written "11#4#05" with
// the interface as the project writes it; "00" when nothing is free. The caller passes the text
// of the project's first "livello4" below "impianto", or nothing when either element is missing
// (an error, AppError 91, only when the interfaces have to be tried).
QString allocActuatorAddress(qint16 column, qint16 lowest, qint32 kind, bool tryInterfaces,
                             const std::optional<QString> &interfacesText);
