#include "platform/HostTimer.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class EventLoopTimer final : public HostTimer
{
public:
    EventLoopTimer(QObject *context, std::function<void()> onTimeout, Qt::TimerType type)
    {
        m_timer.setTimerType(type);
        QObject::connect(&m_timer, &QTimer::timeout, context ? context : &m_timer, std::move(onTimeout));
    }

    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    bool isSingleShot() const override { return m_timer.isSingleShot(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<HostTimer> makeEventLoopTimer(QObject *context, std::function<void()> onTimeout,
                                              Qt::TimerType type)
{
    return std::make_unique<EventLoopTimer>(context, std::move(onTimeout), type);
}

class VirtualSchedule::Timer final : public HostTimer
{
public:
    Timer(VirtualSchedule *schedule, QObject *context, std::function<void()> onTimeout)
        : m_schedule(schedule),
          m_context(context),
          m_hasContext(context != nullptr),
          // Shared, so that a handler that destroys its own timer runs to its end.
          m_onTimeout(std::make_shared<std::function<void()>>(std::move(onTimeout)))
    {
    }

    ~Timer() override
    {
        if (m_schedule)
            std::erase(m_schedule->m_timers, this);
    }

    void start(int ms) override
    {
        m_interval = std::max(ms, 0);
        if (!m_schedule)
            return;
        m_active = true;
        m_dueMs = m_schedule->m_nowMs + m_interval;
        m_order = ++m_schedule->m_started;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int ms) override { m_interval = std::max(ms, 0); }
    bool isSingleShot() const override { return m_singleShot; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }

    VirtualSchedule *m_schedule;
    QPointer<QObject> m_context;
    const bool m_hasContext;
    std::shared_ptr<std::function<void()>> m_onTimeout;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_dueMs = 0;
    quint64 m_order = 0;
};

VirtualSchedule::~VirtualSchedule()
{
    for (Timer *timer : m_timers) {
        timer->m_schedule = nullptr;
        timer->m_active = false;
    }
}

std::unique_ptr<HostTimer> VirtualSchedule::makeTimer(QObject *context, std::function<void()> onTimeout)
{
    auto timer = std::make_unique<Timer>(this, context, std::move(onTimeout));
    m_timers.push_back(timer.get());
    return timer;
}

VirtualSchedule::Timer *VirtualSchedule::nextDue(qint64 until) const
{
    Timer *next = nullptr;
    for (Timer *timer : m_timers) {
        if (!timer->m_active || timer->m_dueMs > until)
            continue;
        if (!next || timer->m_dueMs < next->m_dueMs
            || (timer->m_dueMs == next->m_dueMs && timer->m_order < next->m_order))
            next = timer;
    }
    return next;
}

void VirtualSchedule::runUntil(qint64 ms)
{
    // Looked for again after every handler: it may have started, stopped or destroyed any
    // timer, or moved the clock on.
    while (Timer *timer = nextDue(ms)) {
        m_nowMs = std::max(m_nowMs, timer->m_dueMs);
        if (timer->m_hasContext && !timer->m_context) {
            timer->m_active = false;
            continue;
        }
        if (timer->m_singleShot) {
            timer->m_active = false;
        } else {
            timer->m_dueMs = m_nowMs + std::max(timer->m_interval, 1);
            timer->m_order = ++m_started;
        }
        const std::shared_ptr<std::function<void()>> onTimeout = timer->m_onTimeout;
        (*onTimeout)();
    }
    m_nowMs = std::max(m_nowMs, ms);
}

void VirtualSchedule::skip(qint64 ms)
{
    m_nowMs += std::max<qint64>(ms, 0);
}

std::optional<qint64> VirtualSchedule::nextDueMs() const
{
    if (const Timer *timer = nextDue(std::numeric_limits<qint64>::max()))
        return timer->m_dueMs;
    return std::nullopt;
}

int VirtualSchedule::activeTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](const Timer *t) { return t->m_active; }));
}
