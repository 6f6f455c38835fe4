#pragma once

#include <QtGlobal>

// One step of the answer to the controller's OPEN password challenge: the next state for the
// current state and one digit of the challenge. State and result are the 32-bit pattern the
// controller works on, held as a signed integer. A digit outside 0..9 leaves the state as it is
// (the step has no error channel).
qint32 MyDll_Crypt(qint32 state, qint32 digit);
