#pragma once

// The end of the user's session reaches the program as SIGTERM or SIGHUP. It is handled like a
// close request that does not come from the program: every shown window is asked to close (the
// start menu then ends the program through exitApp); when no window is left, the program ends.
namespace SessionEnd {
void install();
}
