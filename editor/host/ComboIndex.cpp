/*
 * Finds the combo box entry whose item data holds a given integer.
 */
#include "editor/host/ComboIndex.h"

#include <QComboBox>

qint32 GetComboIndex(const QComboBox *list, qint32 value)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant data = list->itemData(i);
        // Entries without data are skipped, so the value 0 does not match them.
        if (data.isValid() && data.toInt() == value)
            return i;
    }
    return -1;
}
