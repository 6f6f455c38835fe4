#pragma once

#include "configurator/pages/AddressDialog.h"

#include <QString>

class QLineEdit;

// Typing one OPEN command for the command block. Only the characters of OPEN frames reach the
// field; OK takes the text only when it is at most 30 characters long and reads as an OPEN
// command. Created for one entry: the caller shows it modally, reads `cancelled` and, when false,
// the field's text (exactly as typed).
class frmCmdBlockAddManual : public AddressDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 30;

    explicit frmCmdBlockAddManual(QWidget *owner = nullptr);

    void initLabels() override;

    QLineEdit *txtOPEN = nullptr;

    // The check OK makes: 0 when the text is taken, else the id of the message refusing it.
    static int refusal(const QString &text);

protected:
    void ok() override;
    void activated() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);

    QString m_lastText;
    int m_lastCaret = 0;
    bool m_restoring = false;
    QString m_titleWarning;
    QString m_textInvalid;
    QString m_textTooLong;
};
