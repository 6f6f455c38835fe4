#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

// Asks for the name of a new project and creates it: empties the working folder "system",
// writes "conf.xml" there from the template with the name filled in, rebuilds the device model
// and the tree, and shows the main window with the new project, not saved yet. Shown modally,
// so the old project cannot be edited between the save question and its replacement.
class frmNewProject : public QDialog
{
    Q_OBJECT
public:
    explicit frmNewProject(QWidget *owner = nullptr);

    // The window to show again when the dialog is cancelled (the start menu), or none.
    // Hides QWidget::setParent on purpose: the dialog never changes its Qt parent.
    void setParent(QWidget *form) { m_caller = form; }

    QGroupBox *newPrjFrame = nullptr; // the single page "Nome progetto"
    QLineEdit *Text1 = nullptr;       // the project name, at most 20 characters
    QLabel *DescriptionBox1 = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *endButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // True once a project was created.
    bool created() const { return m_created; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void nameChanged();
    void cancel();
    void create();
    void showNameError();

    QString m_storedName;
    QPointer<QWidget> m_caller;
    bool m_created = false;
    bool m_closingByProgram = false;
};
