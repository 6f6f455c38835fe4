#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// Exports the project's print files: the device-configuration print file and the print file of
// all scenarios (written by the scenario editor). The installer ticks one or both kinds, picks a
// target file for each and gets one summary message.
class frmExportCsv : public QDialog
{
    Q_OBJECT
public:
    // Result of one export.
    enum Code : qint16 { Written = 2, Cancelled = 0, Failed = 1, NoFileName = -1, NotChosen = -5 };

    explicit frmExportCsv(QWidget *owner = nullptr);

    QLabel *DescriptionBox = nullptr;
    QCheckBox *chkConfig = nullptr;
    QCheckBox *chkEditor = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;

    bool deviceChosen() const { return m_device; }
    bool scenariosChosen() const { return m_scenarios; }

    // The proposed file name: the prefix, the project name made a plain base name, ".csv".
    static QString proposedFileName(const QString &prefix, const QString &projectName);
    // The scenario-export error log of today.
    static QString errorLogPath();

private:
    void ok();
    qint16 saveCsvConfig();
    qint16 saveCsvEditor();
    // Asks for the target file; an empty path when cancelled. Failures throw.
    QString chooseFile(qint32 titleId, const QString &defaultTitle, const QString &prefix);

    bool m_device = true;
    bool m_scenarios = false;
};
