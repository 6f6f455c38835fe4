/*
 * The filter is parented to the QLineEdit it watches, so it lives and dies with it. It records the
 * caret from key releases and mouse activity, and on each textChanged it either remembers the new
 * text or writes back the last accepted one. m_restoring stops that write-back from running the
 * handler again.
 */
#include "configurator/pages/AddressFieldFilter.h"

#include "configurator/core/FormalChecksMod.h"

#include <QEvent>
#include <QLineEdit>

namespace {
constexpr int kMaxLength = 2;
} // namespace

AddressFieldFilter::AddressFieldFilter(QLineEdit *field) : QObject(field), m_field(field)
{
    m_field->setMaxLength(kMaxLength);
    // Text already in the field that breaks the rule is not kept as the fallback, so the first
    // refused edit clears the field.
    m_lastText = acceptable(m_field->text()) ? m_field->text() : QString();
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &AddressFieldFilter::textChanged);
}

bool AddressFieldFilter::acceptable(const QString &text)
{
    return text.isEmpty() || (text.size() <= kMaxLength && isNonZeroDigitsInRange(text, 99, 1));
}

bool AddressFieldFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The caret is seen after a key is released and while the mouse works on the field; a
    // refused change puts it back there.
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            m_lastCaret = m_field->cursorPosition();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AddressFieldFilter::textChanged(const QString &text)
{
    if (m_restoring)
        return;
    if (acceptable(text)) {
        m_lastText = text;
        m_lastCaret = m_field->cursorPosition();
        return;
    }
    m_restoring = true;
    m_field->setText(m_lastText);
    // The caret is clamped because the restored text may be shorter than the caret's last
    // position: a caret at 2 over restored "5" goes to 1.
    m_field->setCursorPosition(qMin(m_lastCaret, int(m_lastText.size())));
    m_restoring = false;
}
