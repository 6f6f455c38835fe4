#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

// The spread of the times of one measured operation, in milliseconds.
struct Stats
{
    double min = 0, median = 0, max = 0;
};

// The times of `op` alone; `setup` runs before each of them, untimed (to start every run from the
// same state).
template <typename Setup, typename Op> Stats measure(int iterations, Setup setup, Op op)
{
    std::vector<double> ms;
    for (int i = 0; i < iterations; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        op();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

template <typename Op> Stats measure(int iterations, Op op)
{
    const auto nothing = [] {};
    return measure(iterations, nothing, op);
}

// The middle of a set of figures (the mean of the two middle ones for an even count).
inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

inline void report(const char *what, const Stats &s)
{
    std::printf("%-34s min %8.3f ms   median %8.3f ms   max %8.3f ms\n", what, s.min, s.median, s.max);
}
