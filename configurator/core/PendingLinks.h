#pragma once

// Procedures being written alongside. Until they are in, weak stand-ins (PendingLinks.cpp)
// keep the program linking with the plainest behaviour. To be replaced by the real headers.

// No unsaved changes in the open project.
void clearPrjModified();
