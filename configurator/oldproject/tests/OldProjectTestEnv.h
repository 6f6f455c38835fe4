#pragma once

#include "platform/testsupport/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

// A private data folder with the log on, message boxes answered by the test and the real
// XML-definitions library bound for the project template.
class OldProjectTestEnv
{
public:
    OldProjectTestEnv();
    ~OldProjectTestEnv();

    // The staging folder "~tmp", made private and empty.
    QString staging() const;
    // Writes the old document "Harvek.xml" into the staging folder; its path, "" on failure.
    QString stageOld(const QByteArray &bytes) const;
    // Today's log as it stands.
    QByteArray log() const;
    // A hand-written old document of tests/data.
    static QByteArray fixture(const QString &name);
    QString file(const QString &name) const { return m_home.file(name); }

private:
    TestSupport::TempHome m_home;
};

// xmllint's answer for an XPath expression over the file, or its complaint.
QString xpath(const QString &file, const char *expression);
// True when xmllint finds the file well-formed; its complaint in why.
bool wellFormed(const QString &file, QString &why);

// The open and save commands as a user drives them: a main window and the file dialog's answers.
// Installs the old-project converter and the hooks; removes them again when destroyed.
class OpenCommand
{
public:
    OpenCommand();
    ~OpenCommand();
    // Opens the file as if the user chose it; the command's answer.
    bool open(const QString &file);
    // Saves the open project under the file as if the user chose it.
    qint32 saveAs(const QString &file);

private:
    QWidget m_window;
    QStringList m_answers;
};
