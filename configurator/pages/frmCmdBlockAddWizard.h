#pragma once

#include "configurator/pages/AddressDialog.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLabel;

// Composing one OPEN command for the command block from five cascaded lists: system (WHO),
// command type (WHAT), bus level and interface address (for scenarios, lights and automations)
// and address (WHERE). The command is shown in `lblOpen` after every choice. Created for one
// entry: the caller shows it modally, reads `cancelled` and, when false, the text of `lblOpen`.
class frmCmdBlockAddWizard : public AddressDialog
{
    Q_OBJECT
public:
    explicit frmCmdBlockAddWizard(QWidget *owner = nullptr);

    void initLabels() override;
    // Rewrites the command from the selected entries, and whether OK can take it.
    void buildOPENCmd();

    QComboBox *cmbCHI = nullptr;
    QComboBox *cmbCosa = nullptr;
    QComboBox *cmbLivello = nullptr;
    QComboBox *cmbINDINT = nullptr;
    QComboBox *cmbDOVE = nullptr;
    QLabel *Label2[6] = {};
    QLabel *lblOpen = nullptr;

    // A field as the command writes it: a value of 10000 or more is "#" and the value - 10000.
    static QString fieldText(int value);

protected:
    void ok() override { accepted(); }
    void activated() override {}

private:
    void systemChanged();
    void levelChanged();
    void fillCommandTypes(int system);
    void fillAddresses(int system);
    void fillLevels(int system);
    void fillInterfaces();
    // Enables a filled list and selects its first entry (without running its handler), or
    // disables an empty one; true when it has entries.
    static bool takeList(QComboBox *list);
    QString kept(int id, const QString &defaultText) const;

    QHash<int, QString> m_texts;
};
