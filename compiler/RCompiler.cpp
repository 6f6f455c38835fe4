#include "compiler/RCompiler.h"

#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/db/DbConnection.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Holds one read transaction over the whole compile: every query then reads the same state of
// the database, the file is not locked and checked again for each of the many look-ups, and the
// connection keeps its prepared statements for the compile instead of preparing each query
// anew. Inside a transaction the caller has open it is a level nested in that one.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(DbConnection &db) : m_db(db)
    {
        try {
            m_db.beginTransaction();
            m_open = true;
        } catch (const AppError &) {
            // Without it every query takes its own snapshot; the compile still works.
        }
    }
    ~ReadSnapshot()
    {
        if (!m_open)
            return;
        // The compile writes nothing, so ending the level keeps what the caller had; a level
        // that cannot be ended is undone, so that the caller's count of levels stays right.
        try {
            m_db.commit();
        } catch (const AppError &) {
            m_db.rollback();
        }
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    DbConnection &m_db;
    bool m_open = false;
};

const QString kLibraryName = QStringLiteral("Tarsin20");
const QString kVersion = QStringLiteral("2.0.17");

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The file name part of a path: the text after the last separator.
QString fileNamePart(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}
} // namespace

RCompiler::RCompiler() = default;

QString RCompiler::iniPath()
{
    return Paths::join(Paths::dataFolderFor(kLibraryName), kLibraryName + QStringLiteral(".ini"));
}

void RCompiler::ReadNoRem()
{
    const QString path = iniPath();
    const QString text = IniFile::profileString(path, QStringLiteral("GENERAL"), QStringLiteral("NOREM"));
    if (text.isEmpty()) {
        // A missing setting means comments are cut; it is written so the user can find it.
        IniFile::write(path, QStringLiteral("GENERAL"), QStringLiteral("NOREM"), QStringLiteral("1"));
        compilerState().gNoRem = true;
        return;
    }
    compilerState().gNoRem = VbNumber::val(text) != 0;
}

void RCompiler::LoadMessages()
{
    mLabelTexts.clear();
    mMessages.clear();
    bool anyRow = false;
    try {
        // Only the texts a compile can show: its messages and the names of what it refuses.
        const RowSet labels =
            query(QStringLiteral("SELECT * FROM ANA_LABELS WHERE Id=1034 OR Id BETWEEN 1500 AND 1699 "
                                 "OR Id BETWEEN 1720 AND 1722"));
        const int idColumn = labels.columnIndex(QStringLiteral("Id"));
        anyRow = !labels.rows.isEmpty();
        for (const DbRow &row : labels.rows) {
            if (idColumn < 0)
                break;
            bool ok = false;
            const int id = row.value(idColumn).toInt(&ok);
            if (!ok || mLabelTexts.contains(id))
                continue;
            mLabelTexts.insert(id, row.size() > 1 && !row.at(1).isNull() ? row.at(1).toString()
                                                                         : QStringLiteral("----"));
        }
    } catch (const AppError &) {
        // The messages are then missing; a compile cannot report sensibly without them.
    }
    for (int k = 0; k <= 60; ++k)
        mMessages.append(GetMessage(1500 + k));
    mMessages.append(GetMessage(1603));
    mMessages.append(GetMessage(1604));
    if (!anyRow)
        failText(QStringLiteral("The editor database holds no label texts."));
}

QString RCompiler::GetMessage(int labelId) const
{
    return mLabelTexts.value(labelId, QStringLiteral("?????"));
}

QString RCompiler::message(int k) const
{
    return (k >= 0 && k < mMessages.size()) ? mMessages.at(k) : QStringLiteral("?????");
}

void RCompiler::fail(int k) const
{
    failText(message(k));
}

void RCompiler::failText(const QString &text) const
{
    throw AppError(AppError::Editor, text, QStringLiteral("RCompiler"));
}

void RCompiler::raise(const QString &text, qint32 type) const
{
    if (mSink)
        mSink->Operation(text, type);
}

qint32 RCompiler::CountItems(const QString &table) const
{
    try {
        const RowSet r =
            query(QStringLiteral("SELECT COUNT(*) AS NUMITEM FROM ") + DbConnection::quoteIdentifier(table));
        return r.rows.isEmpty() ? 0 : r.value(0, QStringLiteral("NUMITEM")).toInt();
    } catch (const AppError &) {
        return 0;
    }
}

RowSet RCompiler::query(const QString &sql, const QVariantList &params) const
{
    if (!mCnn)
        failText(QStringLiteral("No database connection"));
    return mCnn->query(sql, params);
}

std::optional<QString> RCompiler::GetFieldValue(const QString &table, const QString &keyColumn,
                                                const QVariant &keyValue, const QString &resultColumn) const
{
    // The key is a value of the working tables, which come from a scenario file: it is bound,
    // never written into the statement. The catalogue does not change during a compile, so
    // each look-up runs once.
    const QString cacheKey = table + QLatin1Char('\n') + keyColumn + QLatin1Char('\n') + resultColumn +
                             QLatin1Char('\n') + QString::number(keyValue.typeId()) + QLatin1Char('\n') +
                             keyValue.toString();
    const auto cached = mLookups.constFind(cacheKey);
    if (cached != mLookups.constEnd())
        return *cached;
    const std::optional<QString> found = lookUp(table, keyColumn, keyValue, resultColumn);
    mLookups.insert(cacheKey, found);
    return found;
}

std::optional<QString> RCompiler::lookUp(const QString &table, const QString &keyColumn,
                                         const QVariant &keyValue, const QString &resultColumn) const
{
    try {
        const RowSet r =
            query(QStringLiteral("SELECT * FROM %1 WHERE %2=?")
                      .arg(DbConnection::quoteIdentifier(table), DbConnection::quoteIdentifier(keyColumn)),
                  {keyValue});
        if (r.rows.isEmpty() || r.columnIndex(resultColumn) < 0)
            return std::nullopt;
        const QVariant v = r.value(0, resultColumn);
        if (v.isNull())
            return std::nullopt;
        return v.toString();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void RCompiler::removeOldScript(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(path);
    if (!file.remove())
        failText(file.errorString());
    if (QFileInfo::exists(path))
        fail(20);
}

bool RCompiler::Compile(DbConnection &CNN, const QString &FileRillaScript, const QString &DescriScript,
                        QString &ErrOut)
{
    CompilerState &s = compilerState();
    mFileName.clear();
    mLookups.clear();
    mRules.clear();
    mOperators.clear();
    QString error;
    const ReadSnapshot snapshot(CNN);
    try {
        ReadNoRem();
        mCnn = &CNN;
        LoadMessages();
        mUsesV999 = false;
        removeOldScript(FileRillaScript);
        mFileName = fileNamePart(FileRillaScript);
        s.gScriptPath = FileRillaScript;
        mEnableCommand.clear();
        mDisableCommand.clear();
        raise(message(19) + quoted(mFileName), kPlain);
        ReadEnableDisable(FileRillaScript);

        s.gLineNumber = 0;
        s.gNumericVarCount = 0;
        s.gStringVarCount = 0;
        s.gEndLine = 0;
        s.gRepeatLine = 0;
        s.gScriptLines = QStringList{QString()};
        s.gEndTimerLines = QStringList{QString()};
        // The restart setting comes from the actions; without any it is "NO", never the value
        // a previous compile left behind.
        s.gRestartText = QStringLiteral("NO");

        raise(message(21), kPhase);
        ValidateTables(DescriScript);
        raise(message(22), kPhase);
        Generate(DescriScript);
        raise(message(23), kPhase);
        s.gEndLine = s.gLineNumber;
        // Written beside the old place and renamed: a failed write leaves no partial script.
        if (!Files::replaceAtomically(FileRillaScript, resolvedScript()))
            failText(QStringLiteral("The script file cannot be written: ") + FileRillaScript);
        raise(message(24), kPhase);
        raise(message(30) + QLatin1Char('<') + FileRillaScript + QLatin1Char('>'), kPhase);
        raise(message(25) + quoted(mFileName), kPlain);
        return true;
    } catch (const AppError &e) {
        error = e.description();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    ErrOut = error;
    raise(message(26) + error, kError);
    raise(message(25) + quoted(mFileName), kPlain);
    return false;
}

void RCompiler::Generate(const QString &DescriScript)
{
    CompilerState &s = compilerState();
    raise(message(12), kPhase);
    WriteHeader(DescriScript);
    raise(message(13), kPhase);
    WriteTriggers(true);
    raise(message(33), kPhase);
    WriteTriggers(false);
    raise(message(14), kPhase);
    CompileAreas();
    s.gBeginLine = s.AddNumbered(QStringLiteral("BEGIN"));
    raise(message(15), kPhase);
    WriteConditionTests();
    raise(message(16), kPhase);
    WriteLogic();
    raise(message(17), kPhase);
    WriteActions();
    s.AddNumbered(QStringLiteral("END"));
}

void RCompiler::WriteHeader(const QString &DescriScript)
{
    CompilerState &s = compilerState();
    const QDate date = mCompileDate.isValid() ? mCompileDate : QDate::currentDate();
    s.AddNumbered(QStringLiteral("$NOMESCRIPT=") + quoted(fileNamePart(s.gScriptPath)));
    s.AddNumbered(QStringLiteral("$DESCRIZIONE=") + quoted(DescriScript));
    s.AddNumbered(QStringLiteral("$GENERATORE=") + quoted(kLibraryName + QStringLiteral(",v.") + kVersion));
    s.AddNumbered(QStringLiteral("$DATACREAZIONE=") + quoted(date.toString(QStringLiteral("dd-MM-yyyy"))));
    s.AddNumbered(QStringLiteral("$RESTART=") + quoted(QStringLiteral("$RESTARTSCRIPT$")));
    if (!mEnableCommand.isEmpty())
        s.AddNumbered(QStringLiteral("$TRIGGERENABLE=") + quoted(mEnableCommand));
    if (!mDisableCommand.isEmpty())
        s.AddNumbered(QStringLiteral("$TRIGGERDISABLE=") + quoted(mDisableCommand));
    s.AddNumbered(QStringLiteral("$NUMVAR=$NUMVARINTVALUE$%"));
    s.AddNumbered(QStringLiteral("$NUMSTRING=$NUMVARSTRINGVALUE$%"));
}

QByteArray RCompiler::resolvedScript() const
{
    const CompilerState &s = compilerState();
    const QString endLine = QString::number(s.gEndLine);
    QByteArray out;
    for (QString line : s.gScriptLines) {
        if (line.isEmpty())
            continue;
        line.replace(QStringLiteral("$RESTARTSCRIPT$"), s.gRestartText);
        // At most one of these per line, the first the line holds.
        if (line.contains(QStringLiteral("$REP_ACT_ELSE$"))) {
            line.replace(QStringLiteral("$REP_ACT_ELSE$"),
                         s.gRepeatLine >= 1 ? QString::number(s.gRepeatLine) : endLine);
        } else if (line.contains(QStringLiteral("$NUMVARINTVALUE$"))) {
            line.replace(QStringLiteral("$NUMVARINTVALUE$"),
                         QString::number(s.gNumericVarCount + (mUsesV999 ? 1 : 0)));
        } else if (line.contains(QStringLiteral("$NUMVARSTRINGVALUE$"))) {
            line.replace(QStringLiteral("$NUMVARSTRINGVALUE$"), QString::number(s.gStringVarCount - 1));
        } else if (line.contains(QStringLiteral("$ENDBODY$"))) {
            line.replace(QStringLiteral("$ENDBODY$"), endLine);
        } else if (line.contains(QStringLiteral("$ENDTIMER$"))) {
            for (int k = 1; k < s.gEndTimerLines.size(); ++k) {
                const QString token = QStringLiteral("$ENDTIMER$%1%").arg(k);
                if (line.contains(token)) {
                    line.replace(token, s.gEndTimerLines.at(k) + QLatin1Char('%'));
                    break;
                }
            }
        }
        line.replace(QStringLiteral("$STARTLOGICACOMBINATORIA$"), QString::number(s.gLogicLine));
        if (s.gNoRem) {
            const qsizetype cut = line.indexOf(QStringLiteral("//"));
            if (cut >= 0)
                line.truncate(cut);
        }
        if (line.isEmpty())
            continue;
        out += Ansi::toCp1252(line);
        out += "\r\n";
    }
    return out;
}
