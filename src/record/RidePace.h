#pragma once

#include <QList>

#include <optional>

// A ride paced by its timetable: the time from reaching a stop to the next is the trip's
// scheduled time between them, compressed `speedup` times.
class TimetablePace
{
public:
    // The longest gap between two stops takes about this long by default,
    static constexpr double kLongestGapSeconds = 20.0;
    // but the default never compresses more than this: a gap of one minute takes 2 s or more,
    // so that gaps of one, two and three minutes look different.
    static constexpr double kMostDefaultSpeedup = 30.0;

    // The pace of the trip's times at each stop (seconds of the day, -1 unknown), compressed
    // `speedup` times, or by default (speedup 0) so that the longest gap takes about
    // kLongestGapSeconds, within kMostDefaultSpeedup and never slower than the timetable
    // itself. Nothing when fewer than two stops have times.
    static std::optional<TimetablePace> of(const QList<int> &stopSeconds, double speedup);

    double speedup() const { return m_speedup; }
    // Milliseconds from reaching stop `stop` (1-based) to the next; -1 when the timetable
    // does not say (the time of either stop unknown).
    qint64 gapMs(int stop) const;
    // The scheduled time at stop `stop` in seconds of the day, -1 when unknown.
    int secondsAt(int stop) const { return m_seconds.value(stop - 1, -1); }

private:
    QList<int> m_seconds;
    double m_speedup = 1;
};
