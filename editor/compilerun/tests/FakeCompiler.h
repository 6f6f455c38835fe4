/*
 * Implements IRCompiler without the compiler library. Each Compile call appends "base|description"
 * to a list the caller owns, reports a plain start line and a phase line to the event sink if one
 * is set, and then runs the optional hook with the base name. A base name in the failing map gets
 * an error event, its mapped text in ErrOut and its script file deleted. Any other base name gets
 * a one-line script file and succeeds.
 */
#pragma once

#include "platform/components/interfaces/IRCompiler.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <functional>

// A compiler behind the real interface: fails the scenarios named in `failing` with their text.
class FakeCompiler : public IRCompiler
{
public:
    FakeCompiler(QHash<QString, QString> failing, QStringList *log,
                 std::function<void(const QString &)> during = {})
        : m_failing(std::move(failing)), m_log(log), m_during(std::move(during))
    {
    }
    bool Compile(DbConnection &, const QString &FileRillaScript, const QString &DescriScript,
                 QString &ErrOut) override
    {
        const QString base = QFileInfo(FileRillaScript).completeBaseName();
        m_log->append(base + QLatin1Char('|') + DescriScript);
        if (m_sink) {
            m_sink->Operation(QStringLiteral("start ") + base, kPlain);
            m_sink->Operation(QStringLiteral("phase"), kPhase);
        }
        // The hook runs in the middle of Compile, so a test can press buttons or cancel while the
        // run is busy.
        if (m_during)
            m_during(base);
        if (m_failing.contains(base)) {
            if (m_sink)
                m_sink->Operation(QStringLiteral("failed"), kError);
            ErrOut = m_failing.value(base);
            QFile::remove(FileRillaScript);
            return false;
        }
        QFile f(FileRillaScript);
        f.open(QIODevice::WriteOnly);
        f.write("1 script\r\n");
        return true;
    }
    QString GetOpenDate(const QDateTime &) const override { return {}; }
    QString GetOpenTime(const QDateTime &) const override { return {}; }
    QString CorrectIFF(const QString &b) const override { return b; }
    void setEventSink(IRCompilerEvents *sink) override { m_sink = sink; }

private:
    QHash<QString, QString> m_failing;
    // Not owned; the list must outlive every compiler made with it.
    QStringList *m_log;
    std::function<void(const QString &)> m_during;
    IRCompilerEvents *m_sink = nullptr;
};
