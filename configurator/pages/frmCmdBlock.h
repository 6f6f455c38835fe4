#pragma once

#include "configurator/core/KeyedImageList.h"
#include "configurator/pages/AddressDialog.h"

#include <QString>
#include <QStringList>

class PropertiesList;
class PropertyTool;

// The list of OPEN commands the controller blocks: numbered rows "Nr" / "Comando OPEN", at most
// kMaxCommands, no command twice. Commands are added by typing (frmCmdBlockAddManual) or by
// composing (frmCmdBlockAddWizard) and removed one or all at a time. Created for one use: the
// caller fills the list, shows the window modally, reads `cancelled` and, when false, the rows.
class frmCmdBlock : public AddressDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxCommands = 20;

    explicit frmCmdBlock(QWidget *owner = nullptr);

    void initLabels() override;

    // Adds a row: its number as caption and the command as value.
    void addCommand(const QString &caption, const QString &command);
    // The commands of rows 1 to n, in order.
    QStringList commands() const;
    // True when a row holds exactly the text.
    bool findCommand(const QString &text) const;

    PropertiesList *prpListCmdBlock = nullptr;

protected:
    void ok() override { accepted(); }
    void activated() override {}

private:
    void toolClick(PropertyTool *tool);
    // Runs one entry dialog until it gives a new command or is cancelled.
    template <class Entry, class Read> void addFrom(Read read);
    void removeSelected();
    void removeAll();
    void setRemoveTools(bool enabled);
    void renumber(const QStringList &commands);

    KeyedImageList m_pictures;
    QString m_titleWarning;
    QString m_titleError;
    QString m_askRemove;
    QString m_askRemoveAll;
    QString m_duplicate;
};
