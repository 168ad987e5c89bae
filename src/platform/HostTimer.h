#pragma once

#include <QtGlobal>
#include <qnamespace.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

// A timer of the host (Host::makeTimer), used as a QTimer is: repeating unless made
// single-shot, start() while running starts it again from now, and its handler runs on
// the host's schedule — Qt's event loop on the desktop and in the tools, the virtual
// clock of a recording or a test, where it runs when that clock passes its time.
// Its owner destroys it; a destroyed or stopped timer's handler never runs again.
class HostTimer
{
public:
    virtual ~HostTimer() = default;

    virtual void start(int ms) = 0;
    // Starts it with the interval set last.
    void start() { start(interval()); }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // The interval of the next start(); a running timer runs on at the new interval.
    virtual void setInterval(int ms) = 0;
    virtual bool isSingleShot() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
};

// A timer on Qt's event loop (a QTimer of `type`), its handler run in the thread of
// `context` as long as `context` lives; made and used in that thread.
std::unique_ptr<HostTimer> makeEventLoopTimer(QObject *context, std::function<void()> onTimeout,
                                              Qt::TimerType type);

// Timers on a virtual clock, for the hosts that keep time themselves (a recording, tests).
// Time moves only through runUntil() and skip(). runUntil() runs each timer at the time it
// is due, in the order of those times (timers due together in the order they were
// started), the clock standing at that time while its handler runs; a repeating timer is
// due again an interval later (at least 1 ms). A handler may start, stop and destroy
// timers, and may let time pass itself: the timers due meanwhile then run inside it.
// Timers outliving their schedule stay stopped.
class VirtualSchedule
{
public:
    VirtualSchedule() = default;
    ~VirtualSchedule();
    VirtualSchedule(const VirtualSchedule &) = delete;
    VirtualSchedule &operator=(const VirtualSchedule &) = delete;

    // The timer's handler is not run once `context` (if given) is destroyed.
    std::unique_ptr<HostTimer> makeTimer(QObject *context, std::function<void()> onTimeout);

    qint64 nowMs() const { return m_nowMs; }
    // Runs every timer due up to `ms`, then leaves the clock at `ms` (or where a handler
    // left it, if later).
    void runUntil(qint64 ms);
    // Moves the clock by `ms` running nothing, as when the program's thread is busy: what
    // fell due meanwhile runs late, at the next runUntil().
    void skip(qint64 ms);
    // When the next timer is due; none while every timer is stopped.
    std::optional<qint64> nextDueMs() const;
    int activeTimers() const;

private:
    class Timer;

    Timer *nextDue(qint64 until) const;

    std::vector<Timer *> m_timers; // every timer made here and not destroyed
    qint64 m_nowMs = 0;
    quint64 m_started = 0;         // start counter: orders timers due at the same time
};
