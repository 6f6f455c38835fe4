/*
 * Reads and writes the scenario file and the working tables through one shared instance. LoadPrj
 * wraps NewFile and readFile in one transaction when the connection allows it. readFile checks the
 * size, and ScenarioFile::readLines splits the file into its description and table blocks. Each
 * block is copied to a temporary file, parsed by GetRecordSet, checked for keys and appended by
 * AppendRecordset. SaveAs picks the path, and WriteScenarioFile takes the whole text from
 * buildScenarioFile, which writes the header in CP1252 and each table's block in blockOrder, and
 * then replaces the file. The window's redraw, save dialog and message-box owner come in through
 * the hooks.
 */
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/PumpEvents.h"

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/ShownText.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RecordsetXml.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <climits>

namespace {
// A CR alone separates the lines of message-box texts, while kCrLf ends every line of a block
// file.
const QString kCr = QStringLiteral("\r");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// The hourglass while a file is read or written; nothing without a GUI application.
class BusyCursor
{
public:
    // m_on records whether the cursor was overridden, so the destructor restores only what the
    // constructor set; copying is deleted so the restore cannot run twice.
    BusyCursor()
    {
        m_on = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_on = false;
};

// Writes one bus command as an XML element with its five values as children, one per line ended by
// CR LF. For example, ABILITA with Conf_A 3 gives "<ABILITA>", "<CONF_A>3</CONF_A>", the four
// other values, and then "</ABILITA>".
QString commandLines(const QString &element, const BusCommand &c)
{
    QString s = QLatin1Char('<') + element + QStringLiteral(">\r\n");
    const std::pair<const char *, qint32> values[] = {{"CONF_A", c.Conf_A},
                                                      {"CONF_PL", c.Conf_PL},
                                                      {"INTERFACCIA", c.Interfaccia},
                                                      {"LIVELLO", c.Livello},
                                                      {"PULSANTE", c.Pulsante}};
    for (const auto &[name, v] : values)
        s += QStringLiteral("<%1>%2</%1>\r\n").arg(QLatin1String(name)).arg(v);
    return s + QStringLiteral("</") + element + QStringLiteral(">\r\n");
}
} // namespace

ScenarioDocument &ScenarioDocument::instance()
{
    // A function-local static, created on the first call and shared by the window and the compile
    // run.
    static ScenarioDocument document;
    return document;
}

void ScenarioDocument::redraw()
{
    // Does nothing until the window has set the hook.
    if (presetApp)
        presetApp();
}

void ScenarioDocument::NewFile()
{
    // NewFile never fails: a failing BEGIN or DELETE is swallowed, and a table whose DELETE failed
    // keeps its rows.
    g().scenarioModified = false;
    m_scenarioFile.clear();
    if (DbConnection *cnn = WorkingTables::connection()) {
        // One transaction for the eight: one disk sync instead of eight.
        bool inTransaction = true;
        try {
            cnn->beginTransaction();
        } catch (const AppError &) {
            inTransaction = false;
        }
        for (const QString &t : WorkingTables::blockOrder()) {
            try {
                cnn->execute(QStringLiteral("DELETE FROM %1").arg(t));
            } catch (const AppError &) {
                // Each table on its own: the others are still emptied.
            }
        }
        // Commits only when BEGIN succeeded; a failing commit rolls the whole emptying back, so
        // every table keeps its rows.
        if (inTransaction) {
            try {
                cnn->commit();
            } catch (const AppError &) {
                cnn->rollback();
            }
        }
    }
    m_description.clear();
    redraw();
    g().scenarioModified = true;
}

bool ScenarioDocument::LoadPrj(const QString &FileIn)
{
    // Both are reset on every load, so they describe only this load.
    m_saveAttempted = false;
    m_lastError.clear();
    QString err;
    bool ok = false;
    {
        BusyCursor busy;
        pumpCompileEvents();
        // Emptying the tables and every block go into one transaction: one disk sync for the
        // whole file instead of one for each table. Each block still lands whole or not at
        // all (its own inner level), and what was read before a failure is kept, as before.
        DbConnection *cnn = WorkingTables::connection();
        // Kept so that a failed commit can put the window back on the scenario the tables return
        // to.
        const QString caption = m_caption;
        const QString description = m_description;
        bool inTransaction = false;
        if (cnn) {
            try {
                cnn->beginTransaction();
                inTransaction = true;
            } catch (const AppError &) {
                // Then each table commits on its own.
            }
        }
        // NewFile's own transaction runs as an inner level of this one, so its DELETEs are undone
        // as well when the final commit fails.
        NewFile();
        redraw();
        ok = readFile(FileIn, err);
        // Events handled during the reading may have closed the connection.
        if (inTransaction && WorkingTables::connection() == cnn) {
            try {
                cnn->commit();
            } catch (const AppError &e) {
                cnn->rollback();
                // After a failed read the read's own error is kept, since the tables go back
                // anyway.
                if (ok) {
                    // Nothing of the file is kept: fail as a file that could not be read.
                    ok = false;
                    err = e.description();
                    m_caption = caption;
                    m_scenarioFile.clear();
                }
                // The tables hold again what they held before the read, while the window was
                // drawn from the file's rows: its description and areas go back to that
                // scenario, so that a later save cannot write one scenario's rows under the
                // other's description.
                m_description = description;
                redraw();
                g().scenarioModified = true;
            }
        }
        pumpCompileEvents();
    }
    if (ok)
        return true;
    // The message box shows message 9 with the detail on the next line, and the detail also stays
    // available through lastError().
    m_lastError = err;
    MsgBox::show(Labels::message(9) + kCr + err, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
                 Labels::message(2), dialogParent);
    return false;
}

bool ScenarioDocument::readFile(const QString &FileIn, QString &errOut)
{
    const QFileInfo info(FileIn);
    // The checks run in order: missing or not a regular file, too large by its size, then
    // unreadable. readAtMost also bounds the read in case the file grows between the check and the
    // read.
    if (!info.isFile()) {
        errOut = Labels::GetLabel(1730).arg(ShownText::name(FileIn));
        return false;
    }
    if (info.size() > ScenarioFile::kMaxFileBytes) {
        errOut = ScenarioFile::tooLargeText();
        return false;
    }
    const auto bytes = Files::readAtMost(FileIn, ScenarioFile::kMaxFileBytes);
    if (!bytes) {
        errOut = Labels::GetLabel(1732).arg(ShownText::name(FileIn));
        return false;
    }
    // The import's checks read the file's lines with the same reading, so that every scenario
    // they take comes here whole.
    const ScenarioFile::LineRead read = ScenarioFile::readLines(
        *bytes, [this](const QString &description) { m_description = description; },
        [this](const QString &table, QByteArrayView blockLines, QString &error) {
            // Each block is written to a temporary file, read back as a row set (which deletes the
            // file), and appended. The && chain stops at the first step that fails, and that
            // step's reason is left in error.
            QString temp;
            RowSet rows;
            return CopyRecordsetBlock(blockLines, error, temp) && GetRecordSet(rows, table, error, temp) &&
                   AppendRecordset(rows, table, error);
        });
    // Blocks appended before the failure stay in the tables.
    if (!read.error.isEmpty()) {
        errOut = read.error;
        return false;
    }
    pumpCompileEvents();
    // Message 96, a blank, and the file name without its last suffix; for example,
    // ".../Kitchen.rsx" gives "<message 96> Kitchen".
    m_caption = Labels::message(96) + QLatin1Char(' ') + info.completeBaseName();
    m_scenarioFile = FileIn;
    // Action steps of object 1 with a WHAT of 3 to 11 belong to object 42 since the catalogue
    // split them.
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn) {
        errOut = Labels::GetLabel(1737);
        return false;
    }
    try {
        // Runs after every block is in, so it also covers steps of files written before the
        // catalogue split; COSA_KEY is compared as text.
        cnn->execute(QStringLiteral("UPDATE TMP_STEP_ACT SET ID_OBJ=42 WHERE ID_OBJ=1 AND "
                                    "COSA_KEY IN ('3','4','5','6','7','8','9','10','11')"));
    } catch (const AppError &e) {
        errOut = e.description();
        return false;
    }
    redraw();
    // A file that has just been read starts unmodified.
    g().scenarioModified = false;
    return true;
}

bool ScenarioDocument::CopyRecordsetBlock(QByteArrayView blockLines, QString &errOut, QString &tempPath)
{
    QByteArray block;
    // Each line is ended again with CR LF whatever ending the file used, and an empty line closes
    // the block; for example, lines "a" and "b" give "a\r\nb\r\n\r\n". The reserve is only a first
    // estimate.
    block.reserve(blockLines.size() + 2);
    ScenarioFile::LineCursor lines(blockLines);
    for (QByteArrayView line; lines.next(line);)
        block.append(line).append(kCrLf);
    block += kCrLf;
    tempPath = WorkFolder::MakeTempFileName(EditorPaths::workFolder(), errOut, QStringLiteral("tmp"),
                                            QStringLiteral("RS~"));
    // MakeTempFileName reports a failure as an empty path with its reason already in errOut.
    if (tempPath.isEmpty())
        return false;
    QFile f(tempPath);
    // A short write counts as a failure, and the partial file is removed so nothing is left in the
    // work folder.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(block) != block.size()) {
        errOut = f.errorString();
        f.close();
        QFile::remove(tempPath);
        return false;
    }
    return true;
}

bool ScenarioDocument::GetRecordSet(RowSet &rsRecordset, const QString &TableIn, QString &ERROUT,
                                    const QString &RSFilename)
{
    if (!QFileInfo(RSFilename).isFile()) {
        ERROUT = Labels::message(13);
        return false;
    }
    const auto bytes = Files::readAtMost(RSFilename, ScenarioFile::kMaxFileBytes);
    // Removed before the read result is checked, so the temporary file never outlives this call.
    QFile::remove(RSFilename);
    if (!bytes) {
        ERROUT = Labels::GetLabel(1734).arg(ShownText::name(RSFilename));
        return false;
    }
    try {
        // The reader gets the row limit, and any AppError it throws becomes the message below.
        rsRecordset = RecordsetXml::read(*bytes, kMaxRowsPerTable);
    } catch (const AppError &e) {
        // The reader's own detail names the XML it met, in the file's terms: it follows the
        // sentence in the chosen language.
        ERROUT = Labels::GetLabel(1739).arg(TableIn.isEmpty() ? QStringLiteral("-") : TableIn) + kCr +
                 e.description();
        return false;
    }
    return true;
}

bool ScenarioDocument::AppendRecordset(const RowSet &rows, const QString &table, QString &errOut)
{
    // The keys the operations and the compiler address rows by must be 32-bit whole numbers.
    const QStringList keys =
        WorkingTables::isLinkTable(table)
            ? QStringList{QStringLiteral("ID_OPE"), QStringLiteral("ID1"), QStringLiteral("ID2")}
            : QStringList{QStringLiteral("ID")};
    QList<int> keyColumns;
    for (const QString &key : keys)
        keyColumns.append(rows.columnIndex(key));
    for (int r = 0; r < rows.rows.size(); ++r) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QString &key = keys.at(k);
            const int c = keyColumns.at(k);
            const QVariant v = c >= 0 && c < rows.rows.at(r).size() ? rows.rows.at(r).at(c) : QVariant();
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            // Rejects NULL, bool, non-numeric values, numbers outside 32 bits, and text that is
            // not the plain form of its number. For example, "7" passes, but "007", "+7" and
            // 2147483648 fail. The message names the table, the 1-based row and the key.
            if (!v.isValid() || v.typeId() == QMetaType::Bool || !ok || n < INT_MIN || n > INT_MAX ||
                (v.typeId() == QMetaType::QString && v.toString() != QString::number(n))) {
                errOut = Labels::GetLabel(1735).arg(table, QString::number(r + 1), key);
                return false;
            }
        }
    }
    // Every row is checked before any is appended, so one bad key rejects the whole block with
    // nothing appended.
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn) {
        errOut = Labels::GetLabel(1737);
        return false;
    }
    try {
        cnn->appendRows(table, rows);
    } catch (const AppError &e) {
        // The database's own detail follows the sentence in the chosen language.
        errOut = Labels::GetLabel(1741).arg(table) + kCr + e.description();
        return false;
    }
    return true;
}

void ScenarioDocument::SaveAs(bool ForceAs)
{
    // Set even when the user then cancels the dialog.
    m_saveAttempted = true;
    QString path = m_scenarioFile;
    if (path.isEmpty() || ForceAs) {
        // The hook comes first when set; otherwise the file dialog asks without confirming an
        // overwrite. An empty answer means cancelled, and nothing changes.
        if (askSaveFileName) {
            path = askSaveFileName();
        } else {
            path = QFileDialog::getSaveFileName(dialogParent, Labels::message(11), QDir::currentPath(),
                                                QStringLiteral("File RlScript (*.rsx)"), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        }
        if (path.isEmpty())
            return;
    }
    bool written = false;
    {
        BusyCursor busy;
        pumpCompileEvents();
        written = WriteScenarioFile(path);
        pumpCompileEvents();
    }
    // Only a successful write makes the path current and clears the flag; a failure has already
    // been shown by WriteScenarioFile.
    if (written) {
        m_scenarioFile = path;
        g().scenarioModified = false;
    }
}

bool ScenarioDocument::buildScenarioFile(const QString &path, QByteArray &out, QString &errOut)
{
    std::shared_ptr<Scenario> scenario;
    // The path must match a scenario of the project's collection, ignoring case; otherwise the
    // result is false with an empty reason.
    if (auto scenari = g().collezione->scenari()) {
        for (const auto &s : *scenari) {
            if (s->FullPath.compare(path, Qt::CaseInsensitive) == 0) {
                scenario = s;
                break;
            }
        }
    }
    if (!scenario) {
        errOut.clear();
        return false;
    }
    // The header, with the escaped description and both bus commands, is built as text and
    // converted to CP1252 once. The recordset blocks follow as bytes.
    const QString header =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n") +
        QStringLiteral("<app_MAJOR>%1</app_MAJOR>\r\n").arg(EditorVersion::kMajor) +
        QStringLiteral("<app_Minor>%1</app_Minor>\r\n").arg(EditorVersion::kMinor) +
        QStringLiteral("<app_Revision>%1</app_Revision>\r\n").arg(EditorVersion::kRevision) +
        QStringLiteral("<descrizione>") + ScenarioFile::escapeDescription(m_description) +
        QStringLiteral("</descrizione>\r\n") + commandLines(QStringLiteral("ABILITA"), *scenario->Abilita) +
        commandLines(QStringLiteral("DISABILITA"), *scenario->Disabilita) + QStringLiteral("<project>\r\n");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write(Ansi::toCp1252(header));
    // The first table that fails stops the build with its reason, and out is left untouched.
    for (const QString &table : WorkingTables::blockOrder()) {
        if (!WriteRecordSet(table, errOut, buffer))
            return false;
    }
    buffer.write("</project>\r\n</root>\r\n");
    out = buffer.data();
    return true;
}

bool ScenarioDocument::WriteScenarioFile(const QString &path)
{
    QByteArray bytes;
    QString err;
    bool ok = buildScenarioFile(path, bytes, err);
    // The file is touched only once the whole text has been built, so a failed build leaves the
    // old file as it was. A missing scenario shows message 14 with an empty detail.
    if (ok && !Files::replaceAtomically(path, bytes)) {
        ok = false;
        err = Labels::GetLabel(1738).arg(ShownText::name(path));
    }
    if (!ok)
        MsgBox::show(Labels::message(14) + kCr + err, MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                     Labels::message(2), dialogParent);
    return ok;
}

bool ScenarioDocument::WriteRecordSet(const QString &TableIn, QString &ERROUT, QIODevice &Numfile)
{
    DbConnection *cnn = WorkingTables::connection();
    // Only tables of blockOrder are written; any other name is reported with no more than its
    // first 64 characters.
    if (!cnn || !WorkingTables::blockOrder().contains(TableIn)) {
        ERROUT = cnn ? Labels::GetLabel(1736).arg(TableIn.left(64)) : Labels::GetLabel(1737);
        return false;
    }
    try {
        const RowSet rows = cnn->readTable(TableIn);
        // Nothing is written for an empty table, so a file holds blocks only for tables with rows.
        if (rows.isEmpty())
            return true;
        const QByteArray block = RecordsetXml::write(rows).trimmed();
        const QByteArray name = TableIn.toLatin1();
        // For example, table TMP_TRIGGER gives "<recordsetTMP_TRIGGER>", the trimmed XML, and
        // "</recordsetTMP_TRIGGER>", each on its own CR LF line.
        const QByteArray text = "<recordset" + name + ">\r\n" + block + "\r\n</recordset" + name + ">\r\n";
        // A short write counts as a failure, with the device's error string as the reason.
        if (Numfile.write(text) != text.size()) {
            ERROUT = Numfile.errorString();
            return false;
        }
    } catch (const AppError &e) {
        ERROUT = TableIn + QStringLiteral(": ") + e.description();
        return false;
    }
    return true;
}
