#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Compile state of a scenario.
enum ScrptStatus : qint32 { stscrDisabled = 0, stscrEnabled = 1, stscrError = 2 };

// A bus command: a button number sent to a device address, on level 4 through an expansion
// interface. The panic-button, enable and disable commands share this shape.
struct BusCommand
{
    qint32 Interfaccia = 0;
    qint32 Livello = 0;
    qint32 Pulsante = 0;
    qint32 Conf_PL = 0;
    qint32 Conf_A = 0;

    bool isConfigured() const { return Conf_A != 0 || Conf_PL != 0; }
};
using Abilita = BusCommand;
using Disabilita = BusCommand;
using TastoPanico = BusCommand;

struct Scenario
{
    QString FullPath;
    QString FilePath;
    QString Key;
    std::shared_ptr<BusCommand> Disabilita = std::make_shared<BusCommand>();
    std::shared_ptr<BusCommand> Abilita = std::make_shared<BusCommand>();
    qint32 Stato = stscrDisabled;
    QString Descrizione;
    QString FileName;
};

struct Oggetto
{
    QString Key;
    bool IsActElse = false;
    bool IsAct = false;
    bool IsCondKO = false;
    bool IsCondOk = false;
    bool IsTrigger = false;
    bool IsTriggerSTOP = false;
};

// An ordered collection of shared entries with optional keys that ignore letter case.
// Positions count from 1. Add with a key already held and Remove of an unknown entry raise
// AppError; Item of an unknown entry gives a null pointer.
template <class T> class KeyedCollection
{
public:
    std::shared_ptr<T> Add(const QString &key, std::shared_ptr<T> item = nullptr);
    std::shared_ptr<T> Item(const QVariant &indexOrKey) const;
    qint32 Count() const { return qint32(m_entries.size()); }
    void Remove(const QVariant &indexOrKey);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    int find(const QVariant &indexOrKey) const;
    struct Entry
    {
        QString key;
    };
    QList<Entry> m_entries;
    QList<std::shared_ptr<T>> m_items;
};

using Scenari = KeyedCollection<Scenario>;
using Oggetti = KeyedCollection<Oggetto>;

// The open scenario project.
class Collezione
{
public:
    std::shared_ptr<Scenari> scenari();
    void setScenari(std::shared_ptr<Scenari> s) { m_scenari = std::move(s); }
    std::shared_ptr<BusCommand> TastoPanico = std::make_shared<BusCommand>();
    QString Autore;
    QString Descrizione;
    QString Nome;

private:
    std::shared_ptr<Scenari> m_scenari;
};

// The defaults of a scenario's enable and disable commands: level 3 and interface 1 where they
// are 0.
void applyCommandDefaults(Scenario &scenario);

// The OPEN frame of a command ("*15*07*15##"); "" when the command has no address.
QString commandText(const BusCommand &command);
inline QString GetPanicCommand(const BusCommand &c)
{
    return commandText(c);
}
inline QString GetEnableCommand(const BusCommand &c)
{
    return commandText(c);
}
inline QString GetDisableCommand(const BusCommand &c)
{
    return commandText(c);
}

// Reads a command text back into a panic-button command (level 3 and interface 1 unless the
// text says otherwise; the other fields keep their values when the text is no command).
void parsePanicCommand(const QString &text, BusCommand &command);

// True when no scenario of the open project has this name (letter case ignored); otherwise
// false with message 87 in `message`.
bool isScenarioNameFree(const QString &name, QString &message);

// The leading number of a text, rounded half to even; 0 when it does not start with one.
qint32 leadingNumber(const QString &text);

// The leading number of a version element, rounded half to even; 0 when there is none. A number
// too large for 64 bits (or one that reads as no number at all) comes back as the largest, so that
// a file of a far newer editor still compares as newer than ours.
qint64 leadingVersionNumber(const QString &text);
