#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

// What the three transfer wizards share towards their callers while their pages are not built:
// the calling window, the modeless showing from the start menu and the return to it. Showing a
// wizard that is not there yet says so in a message and gives the start menu back.
class WizardShell : public QDialog
{
    Q_OBJECT
public:
    // The window to show again when the wizard closes (the start menu) or the main window.
    // Hides QWidget::setParent on purpose: the wizard never changes its Qt parent.
    void setParent(QWidget *form) { m_parentForm = form; }
    QWidget *parentForm() const { return m_parentForm; }

    // Shows the wizard without modality.
    void showModeless();
    // Shows the wizard modally over the main window.
    void showModal();

    // The message shown in place of a wizard that is not built yet.
    QString notAvailableText() const;

protected:
    WizardShell(const QString &objectName, const QString &title);

private:
    void returnToParent();

    QPointer<QWidget> m_parentForm;
    QString m_title;
};
