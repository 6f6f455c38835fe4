#pragma once

// The program INI lives in the data folder; the installation ships an unsigned copy in the
// program folder's "resource" folder. At the first start (no program INI yet) the shipped copy
// is put in place, so that the first read signs it. False when it had to be copied and could
// not be.
bool installShippedProgramIni();
