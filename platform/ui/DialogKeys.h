#pragma once

#include <functional>

class QKeyEvent;
class QAbstractButton;

namespace DialogKeys {

// Enter runs the default action and Escape the cancel action, each only while its button is
// enabled; either key is taken even then, so that the dialog's own handling cannot close it
// behind the form's back. Returns false for any other key, which the caller passes on.
bool handle(QKeyEvent *event, const QAbstractButton *defaultButton, const std::function<void()> &onDefault,
            const QAbstractButton *cancelButton, const std::function<void()> &onCancel);

} // namespace DialogKeys
