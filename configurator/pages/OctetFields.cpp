/*
 * Keeps each registered line edit inside its bounds by watching its text changes and its events.
 * addField records the field's bounds and its last accepted text, then hooks the field.
 * textChanged either records the new text and caret or puts the last accepted ones back. The event
 * filter tracks the caret and jumps to the next enabled field on ".". octetText normalises a
 * field's text for the dialogs.
 */
#include "configurator/pages/OctetFields.h"

#include "configurator/core/FormalChecksMod.h"
#include "platform/text/VbNumber.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

OctetFields::OctetFields(QObject *parent) : QObject(parent) {}

bool OctetFields::accepts(const QString &text, qint32 minimum, qint32 maximum)
{
    return isNumberInRange(text, maximum, minimum);
}

void OctetFields::addField(QLineEdit *field, qint32 minimum, qint32 maximum)
{
    // The field's position in the list; the lambda below captures it, so fields are only ever
    // appended.
    const int index = int(m_fields.size());
    m_fields.append(Field{field, minimum, maximum, QString(), 0});
    if (accepts(field->text(), minimum, maximum))
        m_fields[index].lastValidText = field->text();
    else
        field->clear();
    field->installEventFilter(this);
    // Connected after the preset is judged, so clearing the preset text above is not judged a
    // second time.
    connect(field, &QLineEdit::textChanged, this, [this, index] { textChanged(index); });
}

int OctetFields::indexOf(const QObject *watched) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).edit == watched)
            return i;
    return -1;
}

void OctetFields::textChanged(int index)
{
    // The change caused by putting a text back is not judged again.
    if (m_restoring)
        return;
    Field &f = m_fields[index];
    const QString text = f.edit->text();
    if (accepts(text, f.minimum, f.maximum)) {
        f.lastValidText = text;
        f.lastCaret = f.edit->cursorPosition();
        return;
    }
    m_restoring = true;
    f.edit->setText(f.lastValidText);
    // The caret is clamped to the restored text's length. For example, a caret at 3 over the
    // restored text "12" goes to 2.
    f.edit->setCursorPosition(qMin(f.lastCaret, int(f.lastValidText.size())));
    m_restoring = false;
}

void OctetFields::focusNext(int index)
{
    // Tries the following fields in order, wrapping modulo the count. With five fields and index
    // 3, it tries 4, 0, 1, 2 and then 3 itself. If no field is enabled, the focus stays where it
    // is.
    for (int step = 1; step <= m_fields.size(); ++step) {
        QLineEdit *next = m_fields.at((index + step) % m_fields.size()).edit;
        if (next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool OctetFields::eventFilter(QObject *watched, QEvent *event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    Field &f = m_fields[index];
    switch (event->type()) {
    case QEvent::FocusIn:
        // The whole text selected with the caret in front, so a digit typed replaces it.
        f.edit->setSelection(int(f.edit->text().size()), -int(f.edit->text().size()));
        f.lastValidText = f.edit->text();
        f.lastCaret = 0;
        break;
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        const bool point = key->key() == Qt::Key_Period || (keypad && key->key() == Qt::Key_Comma);
        if (point) {
            // A held key is acted on once, so holding "." does not cycle through the fields.
            if (!key->isAutoRepeat())
                focusNext(index);
            // The release is consumed so the field does not handle it.
            return true;
        }
        f.lastCaret = f.edit->cursorPosition();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        // Clicks and drags move the caret without a key release, so they are recorded here for
        // textChanged to restore.
        f.lastCaret = f.edit->cursorPosition();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString octetText(const QString &text)
{
    // Text that tryCLng cannot read comes back unchanged. For example, " 12 " gives "12" and "1a"
    // stays "1a".
    const auto v = VbNumber::tryCLng(text.trimmed());
    return v ? QString::number(*v) : text;
}
