#pragma once

#include <QDateTime>
#include <functional>

// "Now" and "today" of the step dialogs; tests put their own moment in.
namespace StepClock {

QDateTime now();
QDate today();
// An empty function returns to the system clock.
void setSource(std::function<QDateTime()> source);

} // namespace StepClock
