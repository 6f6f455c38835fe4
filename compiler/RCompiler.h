#pragma once

#include "compiler/CompilerState.h"
#include "platform/components/interfaces/IRCompiler.h"
#include "platform/db/RowSet.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <optional>

class DbConnection;

// The scenario compiler: turns the scenario the editor left in its working tables into the
// controller's line-numbered script. Every stage appends lines to the shared state; the lines
// are written only when generation has succeeded, placeholders resolved.
class RCompiler : public IRCompiler
{
public:
    RCompiler();

    bool Compile(DbConnection &CNN, const QString &FileRillaScript, const QString &DescriScript,
                 QString &ErrOut) override;
    QString GetOpenDate(const QDateTime &DateIn) const override;
    QString GetOpenTime(const QDateTime &DateIn) const override;
    QString CorrectIFF(const QString &BufferIn) const override;
    void setEventSink(IRCompilerEvents *sink) override { mSink = sink; }

    // The date written into the header; today when not set (tests fix it).
    void setCompileDate(const QDate &date) { mCompileDate = date; }
    // The compiler's INI file (it holds [GENERAL] NOREM).
    static QString iniPath();

    static constexpr int kMessageCount = 63;

private:
    // The pass and its stages (each throws AppError with the failure text).
    void ReadNoRem();
    void LoadMessages();
    QString GetMessage(int labelId) const;
    QString message(int k) const;
    [[noreturn]] void fail(int k) const;
    [[noreturn]] void failText(const QString &text) const;
    void raise(const QString &text, qint32 type) const;
    void removeOldScript(const QString &path);
    void ReadEnableDisable(const QString &FileRillaScript);
    void ValidateTables(const QString &DescriScript);
    void checkTypedText(const QString &text, const QString &what) const;
    void checkTypedValues(const QString &table, int areaLabel) const;
    void reportLeftOut(const QString &table, int areaLabel) const;
    void Generate(const QString &DescriScript);
    void WriteHeader(const QString &DescriScript);
    void WriteTriggers(bool start);
    void CompileAreas();
    void CompileElements(const QString &table, Elementi &collection);
    void WriteConditionTests();
    void writeTimeBlock(Elemento &e, bool onlyOr);
    void writeStateTest(Elemento &e, bool onlyOr);
    void WriteLogic();
    void WriteActions();
    bool ReadRepeatRestart();
    bool OnlyOrOperators() const;
    QByteArray resolvedScript() const;

    // Catalogue and working-table access on the caller's connection.
    qint32 CountItems(const QString &table) const;
    RowSet query(const QString &sql, const QVariantList &params = {}) const;
    std::optional<QString> GetFieldValue(const QString &table, const QString &keyColumn,
                                         const QVariant &keyValue, const QString &resultColumn) const;
    std::optional<QString> lookUp(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                                  const QString &resultColumn) const;
    bool GetOperatorFunction(const QString &table, qint32 id1, qint32 id2, QString &function,
                             QString &ErrOut) const;

public:
    // Frame building, shared by triggers and elements; public for the fragment tests.
    QString CompileOpenRule(qint32 object, const QString &whatId, const QString &who, const QString &what,
                            const QString &where, const std::array<qint32, 5> &p, const QString &defaultFrame,
                            const QString &areaColumn) const;
    QString ExtendWhere(const QString &where, qint32 levelKey, qint32 interfaceNumber) const;
    // The WHERE extended by the row's LEVEL_KEY and ADD_INT; unchanged when they cannot be read.
    QString levelledWhere(const RowSet &rows, int r, const QString &where) const;
    // Binds the compiler to a connection outside a compile (fragment tests).
    void attach(DbConnection &cnn) { mCnn = &cnn; }

private:
    DbConnection *mCnn = nullptr;
    QStringList mMessages;
    QHash<int, QString> mLabelTexts;
    bool mUsesV999 = false;
    QString mEnableCommand;
    QString mDisableCommand;
    IRCompilerEvents *mSink = nullptr;
    QDate mCompileDate;
    QString mFileName;                                       // shown in the first and last event lines
    mutable QHash<QString, std::optional<QString>> mLookups; // catalogue look-ups of this compile
    mutable QHash<QString, RowSet> mRules;                   // frame templates of this compile
    // Operators between two conditions, by table and the pair's ids: the tables are checked and
    // then compiled, and the compile's read snapshot keeps them as they were.
    mutable QHash<QString, std::optional<QString>> mOperators;
};
