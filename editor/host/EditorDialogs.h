#pragma once

#include "editor/host/EditorDialog.h"
#include "editor/host/ProjectArchive.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The scenario import list: one checkable row per scenario of another project.
class frmImportPrj final : public EditorDialog
{
    Q_OBJECT
public:
    explicit frmImportPrj(QWidget *owner = nullptr);

    QTreeWidget *LW1 = nullptr;
    EditorImageButton *imgSelectAll = nullptr;

    // A row as the project's import fills it: name, description, the scenario file's path.
    QTreeWidgetItem *addRow(const ProjectArchive::ImportRow &row);
    // The scenario files of the checked rows, in list order.
    QStringList checkedFiles() const;

    // Sets every check box (never clears one).
    void selectAll();
    // A click on a column header; only the first column reacts.
    void headerClicked(int column);

private:
    bool m_checkAll = false;
};

// One line of text: the name of a new scenario (name mode) or a scenario's description
// (description mode).
class frmNewName final : public EditorDialog
{
    Q_OBJECT
public:
    explicit frmNewName(QWidget *owner = nullptr);

    QLineEdit *txtNome = nullptr;
    QLabel *lblText = nullptr;
    QLabel *lblTesta = nullptr;
    QLabel *lblOpe = nullptr;

    // Name mode: title, prompt and field caption from messages 47, 46 (or the given one) and
    // 48, at most 15 characters, only A-Z and 0-9.
    void setNameMode(int promptMessage = 46);
    // Description mode: messages 50, 49, 51, the current description; typing holds it to
    // kDescriptionLength characters, a longer stored one is kept whole and may only be shortened.
    void setDescriptionMode(const QString &description);
    static constexpr int kDescriptionLength = 60;

    bool isDescriptionMode() const;
    bool isNameMode() const;

    // The filter of one typed character: the character to enter, or a null QChar to drop it.
    static QChar filterKey(QChar c, bool descriptionMode);
    // The filter applied to pasted text in name mode.
    static QString filterName(const QString &text);

protected:
    void okAction() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The operator that joins two conditions: AND (1) or OR (2).
class frmOpe final : public EditorDialog
{
    Q_OBJECT
public:
    explicit frmOpe(QWidget *owner = nullptr);

    QComboBox *cmbOperatore = nullptr;
    QLabel *Label3 = nullptr;

    // Starts a new use: OKPressed false, the two entries anew, the first selected.
    void load();
    // The operator id of the selected entry.
    qint32 selectedOperator() const;
    // Selects the entry of an operator id; false when none has it (the selection stays).
    bool selectOperator(qint32 id);
};
