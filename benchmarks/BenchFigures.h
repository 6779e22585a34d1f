#pragma once
// What the benchmarks that time their own rounds share: the thread's CPU
// clock and the median of the rounds' figures.
#include <algorithm>
#include <ctime>
#include <vector>

// The thread's CPU time in seconds (user and system): on a shared machine
// the wall clock also counts the time other programs hold the core.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
