#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QLineEdit;

// The numeric fields of the IP-address dialogs: every change of a field's text, typed or set by
// code, is checked against the field's bounds (digits only, at most as many as the upper bound
// has); a change that breaks the rule is undone silently by putting back the field's last
// accepted text and caret. Releasing "." or the keypad's decimal key moves the focus to the next
// enabled field, wrapping from the last to the first.
class OctetFields : public QObject
{
public:
    explicit OctetFields(QObject *parent = nullptr);

    // Adds the next field (in focus order) with its bounds; its current text is taken as valid.
    void addField(QLineEdit *field, qint32 minimum, qint32 maximum);

    // True when the text is what a field with these bounds accepts (the empty text included).
    static bool accepts(const QString &text, qint32 minimum, qint32 maximum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        QLineEdit *edit = nullptr;
        qint32 minimum = 0;
        qint32 maximum = 0;
        QString lastValidText;
        int lastCaret = 0;
    };

    int indexOf(const QObject *watched) const;
    void textChanged(int index);
    void focusNext(int index);

    QVector<Field> m_fields;
    bool m_restoring = false;
};

// The integer of a field's text, trimmed, written without leading zeros ("007" gives "7");
// the text itself when it is not a number.
QString octetText(const QString &text);
