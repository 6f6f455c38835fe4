#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps a two-character bus-address field to what the bus can take while it is typed: empty, or
// one or two of the digits 1..9 with a value from 1 to 99. A change that breaks the rule (by the
// keyboard, a paste or the program) is undone silently: the last accepted text comes back and
// the caret returns to where it was last seen. The full checks with their messages are the
// dialog's business when OK is pressed.
class AddressFieldFilter : public QObject
{
    Q_OBJECT
public:
    // Watches `field` (owned by the caller) for the rest of its life.
    explicit AddressFieldFilter(QLineEdit *field);

    static bool acceptable(const QString &text);
    QString lastValidText() const { return m_lastText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);

    QLineEdit *m_field;
    QString m_lastText;
    int m_lastCaret = 0;
    bool m_restoring = false;
};
