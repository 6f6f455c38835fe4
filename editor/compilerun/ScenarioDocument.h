#pragma once

#include "platform/db/RowSet.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;
class QWidget;

// The scenario file (".rsx") and the working tables: the reading, writing and clearing the
// scenario window and the compile run share. The file is a line-oriented text that is also a
// well-formed XML document: a fixed header (key, version, description, enable and disable
// commands) and one recordset block per non-empty working table.
//
// One object lives for the whole editor library, as the scenario window does; the window plugs
// its redraw, its description label and its save dialog in through the hooks.
class ScenarioDocument
{
public:
    static ScenarioDocument &instance();

    // Rows the reader takes of one block; the file's size and its blocks are limited as the
    // import limits them (ScenarioFile).
    static constexpr int kMaxRowsPerTable = 10000;

    // A new empty scenario: the eight tables emptied, no file, marked modified.
    void NewFile();
    // Reads the file into the tables. True when read; false after a failure, which has been
    // shown in a message box (its detail stays in lastError()).
    bool LoadPrj(const QString &FileIn);
    // Saves to the current file, or asks for one (always when ForceAs). A failed write keeps
    // the scenario marked modified and the current path.
    void SaveAs(bool ForceAs);
    // Writes the block of one table to the device (nothing for an empty table). False with the
    // reason in ERROUT.
    bool WriteRecordSet(const QString &TableIn, QString &ERROUT, QIODevice &Numfile);
    // Reads a persisted block file into a row set and deletes the file.
    bool GetRecordSet(RowSet &rsRecordset, const QString &TableIn, QString &ERROUT,
                      const QString &RSFilename);

    // The whole file for the path as WriteScenarioFile would write it; false with the reason.
    bool buildScenarioFile(const QString &path, QByteArray &out, QString &errOut);

    // The description label, the caption and the current file.
    QString description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }
    QString caption() const { return m_caption; }
    QString scenarioFile() const { return m_scenarioFile; }
    bool saveAttempted() const { return m_saveAttempted; }
    QString lastError() const { return m_lastError; }

    // Hooks of the window: redraw from the tables, the save dialog ("" = cancelled), the owner
    // of the message boxes.
    std::function<void()> presetApp;
    std::function<QString()> askSaveFileName;
    QWidget *dialogParent = nullptr;

private:
    bool WriteScenarioFile(const QString &path);
    // Writes the lines of one block, each ended by CR LF, to a new temporary file.
    bool CopyRecordsetBlock(QByteArrayView blockLines, QString &errOut, QString &tempPath);
    bool AppendRecordset(const RowSet &rows, const QString &table, QString &errOut);
    bool readFile(const QString &FileIn, QString &errOut);
    void redraw();

    QString m_description;
    QString m_caption;
    QString m_scenarioFile;
    QString m_lastError;
    bool m_saveAttempted = false;
};
