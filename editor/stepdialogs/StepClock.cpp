/*
 * Takes the current moment from an installed function when there is one, otherwise from the system
 * clock. today() derives from now(), so both follow the same source.
 */
#include "editor/stepdialogs/StepClock.h"

namespace StepClock {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace StepClock
