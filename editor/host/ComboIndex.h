#pragma once

#include <QtGlobal>

class QComboBox;

// The index (from 0) of the first entry of a list whose item data equals the value; -1 when no
// entry carries it or the list is empty.
qint32 GetComboIndex(const QComboBox *list, qint32 value);
