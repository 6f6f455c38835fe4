#pragma once

#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/project/HarvekXMLManager.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

// Shared by the wizard tests (texts shown in text-id mode start with their id).
namespace WizardTestSupport {

// Every port COM1..COM16 names `device`; with no device, a path that does not exist, so that no
// test reaches a real serial port of the machine.
inline void pointComPortsAt(const QString &device = QString())
{
    for (int n = 1; n <= 16; ++n)
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(n)),
                (device.isEmpty() ? QStringLiteral("/nonexistent/ttyKV%1").arg(n) : device).toLocal8Bit());
}

inline QString workFile(const QString &folder, const QString &name)
{
    return Paths::join(tmpFolderPath(folder), name);
}

// Every message box shown so far, title and text.
inline QStringList shownTexts()
{
    QStringList out;
    for (const MsgBox::Shown &s : MsgBox::shown())
        out << s.title + QStringLiteral(" | ") + s.text;
    return out;
}

// True when a text begins with the text of this id.
inline bool isText(int id, const QString &text)
{
    const QString prefix = QString::number(id);
    return text.startsWith(prefix + QLatin1Char('-')) || text.startsWith(prefix + QLatin1Char('('));
}

// How many message boxes with the text of this id were shown.
inline int shownCount(int id)
{
    int n = 0;
    for (const MsgBox::Shown &b : MsgBox::shown())
        n += isText(id, b.text);
    return n;
}

// True when a message box with the text of this id was shown.
inline bool shown(int id)
{
    return shownCount(id) > 0;
}

// True once a run that committed a transfer has ended without leaving the commit mark behind:
// Cancel, Escape and the close box act again on the next run.
inline bool commitMarkCleared()
{
    return !LinkWait::committed();
}

// A project document over the shipped template, in the given time zone (12 is GMT+0).
inline std::shared_ptr<HarvekXMLManager> templateProject(qint16 zone = 12)
{
    auto doc = std::make_shared<HarvekXMLManager>();
    doc->loadXML(QString::fromLatin1(
        TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml"))));
    doc->setFuso(zone);
    return doc;
}

// Acts once, from inside the run's own waits, as soon as a condition holds (as an installer who
// presses a key on seeing a text). With an interval of 0 the condition is looked at on every
// pass of the run's event handling, however short the wait.
class Trigger
{
public:
    Trigger(std::function<bool()> when, std::function<void()> act, int intervalMs = 5)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, when, act] {
            if (m_fired || !when())
                return;
            m_fired = true;
            m_timer.stop();
            act();
        });
        m_timer.start();
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace WizardTestSupport
