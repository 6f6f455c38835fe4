/*
 * Implements a collection of shared entries looked up by a key that ignores letter case or by a
 * position counted from 1, and helpers for bus commands and the open project. Add, Item and Remove
 * each locate an entry through find. Commands are written as text by commandText and read back by
 * parsePanicCommand, which uses leadingNumber for each field.
 */
#include "editor/host/Collection.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <cmath>
#include <limits>

template <class T> int KeyedCollection<T>::find(const QVariant &indexOrKey) const
{
    // A string is always taken as a key, even when it holds digits: "3" looks for the key "3", not
    // the third entry.
    if (indexOrKey.typeId() == QMetaType::QString) {
        const QString key = indexOrKey.toString();
        if (key.isEmpty())
            return -1;
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    bool ok = false;
    const qlonglong position = indexOrKey.toLongLong(&ok);
    // With three entries, positions 1 to 3 map to indices 0 to 2, while 0, 4 or a value that is
    // not a number give -1.
    if (!ok || position < 1 || position > m_entries.size())
        return -1;
    return int(position - 1);
}

template <class T> std::shared_ptr<T> KeyedCollection<T>::Add(const QString &key, std::shared_ptr<T> item)
{
    // Only non-empty keys are checked, so any number of entries without a key can be added.
    if (!key.isEmpty() && find(QVariant(key)) >= 0)
        throw AppError(457,
                       QStringLiteral("This key is already associated with an element of this collection"));
    if (!item)
        item = std::make_shared<T>();
    // m_entries and m_items run in parallel, so every add and removal must touch both at the same
    // index.
    m_entries.append(Entry{key});
    m_items.append(item);
    return item;
}

template <class T> std::shared_ptr<T> KeyedCollection<T>::Item(const QVariant &indexOrKey) const
{
    const int i = find(indexOrKey);
    return i < 0 ? nullptr : m_items[i];
}

template <class T> void KeyedCollection<T>::Remove(const QVariant &indexOrKey)
{
    const int i = find(indexOrKey);
    if (i < 0)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    m_entries.removeAt(i);
    m_items.removeAt(i);
}

// The member bodies live in this file, so only these two element types can be used with the
// template.
template class KeyedCollection<Scenario>;
template class KeyedCollection<Oggetto>;

std::shared_ptr<Scenari> Collezione::scenari()
{
    // The list is created on first use, so callers never get a null pointer.
    if (!m_scenari)
        m_scenari = std::make_shared<Scenari>();
    return m_scenari;
}

QString commandText(const BusCommand &c)
{
    if (!c.isConfigured())
        return QString();
    // Pulsante 7, Conf_A 1 and Conf_PL 5 give "*15*07*15##"; on level 4 with Interfaccia 2 the
    // text becomes "*15*07*15#4#02##".
    QString text = QStringLiteral("*15*") + QStringLiteral("%1").arg(c.Pulsante, 2, 10, QLatin1Char('0')) +
                   QLatin1Char('*') + QString::number(c.Conf_A) + QString::number(c.Conf_PL);
    if (c.Livello == 4)
        text += QStringLiteral("#4#") + QStringLiteral("%1").arg(c.Interfaccia, 2, 10, QLatin1Char('0'));
    return text + QStringLiteral("##");
}

qint32 leadingNumber(const QString &text)
{
    const double v = VbNumber::roundHalfEven(VbNumber::val(text));
    // A value that is not finite, or that lies outside the qint32 range, comes back as 0.
    if (!std::isfinite(v) || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(v);
}

qint64 leadingVersionNumber(const QString &text)
{
    const double v = VbNumber::roundHalfEven(VbNumber::val(text));
    // 2^63 is the first double above every qint64.
    if (std::isnan(v) || v >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (v < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

void parsePanicCommand(const QString &text, BusCommand &c)
{
    const QStringList fields = text.split(QLatin1Char('*'));
    c.Livello = 3;
    c.Interfaccia = 1;
    // "*15*07*15##" splits into "", "15", "07" and "15##"; any other shape leaves only the level
    // and interface defaults set.
    if (fields.size() != 4 || fields[1] != QLatin1String("15"))
        return;
    QString address = fields[3];
    address.remove(QStringLiteral("##"));
    c.Pulsante = leadingNumber(fields[2]);
    const QStringList parts = address.split(QLatin1Char('#'));
    if (!parts[0].isEmpty()) {
        // The first and last characters give A and PL, so "15" gives 1 and 5, and a lone "5" sets
        // both to 5.
        c.Conf_A = leadingNumber(parts[0].left(1));
        c.Conf_PL = leadingNumber(parts[0].right(1));
    }
    if (parts.size() > 1) {
        c.Livello = leadingNumber(parts[1]);
        if (parts.size() > 2)
            c.Interfaccia = leadingNumber(parts[2]);
    }
}

bool isScenarioNameFree(const QString &name, QString &message)
{
    for (const auto &s : *g().collezione->scenari()) {
        if (s->FileName.toUpper() == name.toUpper()) {
            message = Labels::message(87);
            return false;
        }
    }
    return true;
}

void applyCommandDefaults(Scenario &scenario)
{
    for (BusCommand *c : {scenario.Abilita.get(), scenario.Disabilita.get()}) {
        // A value of 0 counts as unset.
        if (c->Livello == 0)
            c->Livello = 3;
        if (c->Interfaccia == 0)
            c->Interfaccia = 1;
    }
}
