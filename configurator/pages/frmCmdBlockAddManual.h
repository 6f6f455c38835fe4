#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Typing one OPEN command for the command block. Only the characters of OPEN frames reach the
// field; OK takes the text only when it is at most 30 characters long and reads as an OPEN
// command. Created for one entry: the caller shows it modally, reads `cancelled` and, when false,
// the field's text (exactly as typed).
class frmCmdBlockAddManual : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 30;

    explicit frmCmdBlockAddManual(QWidget *owner = nullptr);

    void initLabels();

    // False after a successful OK, true after Cancel or closing the window.
    bool cancelled = false;

    QLabel *DescriptionBox1 = nullptr;
    QLineEdit *txtOPEN = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The check OK makes: 0 when the text is taken, else the id of the message refusing it.
    static int refusal(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);
    void ok();
    void cancel();

    QString m_lastText;
    int m_lastCaret = 0;
    bool m_restoring = false;
    bool m_closingByProgram = false;
    QString m_titleWarning;
    QString m_textInvalid;
    QString m_textTooLong;
};
