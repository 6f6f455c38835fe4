#pragma once

class QLineEdit;

// The length limit of a text box that may hold a stored text longer than what a user may type:
// an edit is taken when the text after it is within the limit, or no longer than the text before
// it. A stored text over the limit therefore comes back whole when nobody touches it, can be
// shortened, and is never lengthened; typing and pasting add characters only up to the limit
// (what does not fit of a paste is left out, as a box's own maximum length would leave it).
namespace TextLimit {

// Holds the box's text to `limit` characters from now on. Call it after the box has been filled
// with the stored text: what the box holds then is taken as it is, whatever its length.
void hold(QLineEdit *box, int limit);

// The limit hold() set on the box; -1 when it has none.
int limitOf(const QLineEdit *box);

} // namespace TextLimit
