#pragma once

#include <QString>

// One running configurator per user: a lock file in the data folder stands for the platform's
// indicator of another instance and for the search of the other instance's windows. The lock
// is held from the start form's first load until the program ends; a lock left by a crashed
// run is taken over.
namespace SingleInstance {

enum class Acquired {
    Yes,           // this instance holds the lock
    OtherInstance, // another running instance holds it
    Failed,        // no lock could be made (see failureMessage): the start cannot be checked
};

Acquired acquire();
// Why the last acquire failed, in English (no language library is bound that early).
QString failureMessage();
void release();
QString lockPath();

} // namespace SingleInstance
