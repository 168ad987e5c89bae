#pragma once

#include <pthread.h>

// A mutex with priority inheritance: while the output's real-time thread waits for it, the
// thread holding it runs at the real-time priority. Without it a program thread preempted by
// a busy machine inside a short critical section (a play, a stop) could hold the sound up for
// as long as it waited for the CPU. Where the system cannot inherit priorities it is a plain
// mutex. BasicLockable, for std::lock_guard.
class PriorityMutex
{
public:
    PriorityMutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        if (pthread_mutex_init(&m_mutex, &attributes) != 0)
            pthread_mutex_init(&m_mutex, nullptr);
        pthread_mutexattr_destroy(&attributes);
    }
    ~PriorityMutex() { pthread_mutex_destroy(&m_mutex); }
    PriorityMutex(const PriorityMutex &) = delete;
    PriorityMutex &operator=(const PriorityMutex &) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }

private:
    pthread_mutex_t m_mutex;
};
