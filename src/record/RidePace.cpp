/*
 * Turns a trip's scheduled stop times into waits between stops, deriving the compression from the
 * longest gap unless one is given.
 */
#include "record/RidePace.h"

#include <algorithm>
#include <cmath>

std::optional<TimetablePace> TimetablePace::of(const QList<int> &stopSeconds, double speedup)
{
    TimetablePace pace;
    pace.m_seconds = stopSeconds;
    if (std::count_if(stopSeconds.begin(), stopSeconds.end(), [](int s) { return s >= 0; }) < 2)
        return std::nullopt;
    if (speedup > 0) {
        pace.m_speedup = speedup;
        return pace;
    }
    // m_speedup is still 1 here, so gapMs gives uncompressed times.
    qint64 longest = 0;
    for (int stop = 1; stop < stopSeconds.size(); ++stop)
        longest = std::max(longest, pace.gapMs(stop));
    // A longest gap of 300 s gives 15; 900 s gives 45, held to 30.
    pace.m_speedup = std::clamp(double(longest) / 1000.0 / kLongestGapSeconds, 1.0, kMostDefaultSpeedup);
    return pace;
}

qint64 TimetablePace::gapMs(int stop) const
{
    const int from = secondsAt(stop), to = secondsAt(stop + 1);
    if (from < 0 || to < 0)
        return -1;
    // A time that goes back counts as no time at all.
    return std::llround(std::max(0, to - from) * 1000.0 / m_speedup);
}
