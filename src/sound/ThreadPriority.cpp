#include "sound/ThreadPriority.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/resource.h>

namespace {

// Low among real-time priorities: above every ordinary thread, below the kernel's own
// and the sound server's (PulseAudio's runs at 5).
constexpr int kPriority = 4;

} // namespace

bool raiseToRealtime()
{
    // A limit below our priority may still allow a lower one.
    int priority = kPriority;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && limit.rlim_cur > 0)
        priority = std::min<int>(priority, int(limit.rlim_cur));
    sched_param param{};
    param.sched_priority = priority;
    // Thread 0 is the calling thread; a child process would start at normal priority.
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return true;
    const int error = errno;
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        qInfo("sound: real-time priority refused (%s); the sound thread runs at normal priority",
              std::strerror(error));
    return false;
}
