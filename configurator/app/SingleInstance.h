#pragma once

#include <QString>

// One running configurator per user: a lock file in the data folder stands for the platform's
// indicator of another instance and for the search of the other instance's windows. The lock
// is held from the start form's first load until the program ends; a lock left by a crashed
// run is taken over.
namespace SingleInstance {

// False when another running instance holds the lock; true otherwise (also when the lock
// cannot be made at all, e.g. in a read-only data folder).
bool acquire();
void release();
QString lockPath();

} // namespace SingleInstance
