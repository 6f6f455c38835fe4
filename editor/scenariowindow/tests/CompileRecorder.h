#pragma once

#include "editor/host/EditorWindows.h"

#include <QString>
#include <QStringList>

// A compile window that records what it was asked to compile, in place of the real one, for as
// long as it lives.
class CompileRecorder
{
public:
    struct Run
    {
        QString action;
        QString file;
        QString description;
        bool silent = false;
        QByteArray fileBytes; // the file as it stood when the run was shown
    };

    CompileRecorder();
    ~CompileRecorder();

    QList<Run> runs;
};
