#pragma once

#include <functional>

namespace TestSupport {

// Runs the check in a forked child process and returns its verdict. A child that has not
// answered within limitMs is killed and the check counts as failed: a read that blocks or
// floods then fails the test instead of hanging it or exhausting the machine's memory.
bool passesInChild(int limitMs, const std::function<bool()> &check);

} // namespace TestSupport
