#pragma once

#include "EditorDb.h"

#include "editor/scenariowindow/frmMain.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The scenario window on a private editor database, for one test: message boxes recorded and
// answered from a queue, the file dialogs answered by `nextFile` (empty: cancelled).
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    EditorDb db;
    frmMain *w = nullptr;
    // The answer of the next file dialog; every request is recorded.
    QString nextFile;
    QStringList fileRequests;

    // A scenario file of the open project, written from the working tables as they stand and
    // read into the window. Returns its path.
    QString writeScenario(const QString &name, const QString &description);

    // How many save questions (message 15) the recorded message boxes hold.
    static int saveQuestions();
};

// The rows of a query on the editor's connection, one text per row: the cells joined by "|",
// a missing value as "NULL".
QStringList rowsOf(const QString &sql, const QVariantList &params = {});
