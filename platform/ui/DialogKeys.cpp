/*
 * Turns Return, Enter and Escape into the dialog's default and cancel callbacks, each run only
 * while its button is enabled.
 */
#include "platform/ui/DialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace DialogKeys {

bool handle(QKeyEvent *event, const QAbstractButton *defaultButton, const std::function<void()> &onDefault,
            const QAbstractButton *cancelButton, const std::function<void()> &onCancel)
{
    switch (event->key()) {
    // Key_Enter is the keypad key and Key_Return the main one; both act alike.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (defaultButton->isEnabled())
            onDefault();
        break;
    case Qt::Key_Escape:
        if (cancelButton->isEnabled())
            onCancel();
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

} // namespace DialogKeys
