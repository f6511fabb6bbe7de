// The thin layer over the system's threads, events and locks that the
// parallel search is built on.
#pragma once

#include <condition_variable>
#include <mutex>

// A mutual-exclusion lock; with LockGuard it is held for one scope.
using Lock = std::mutex;
using LockGuard = std::lock_guard<Lock>;

// An event that releases one wait per signal and then resets itself. A signal
// given while nobody waits is kept for the next wait, so a wake-up sent just
// before the waiter blocks is never lost.
class AutoResetEvent {
public:
    void signal();
    // Blocks until the event is signalled, then resets it.
    void wait();

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};

// One step of a busy-wait loop: lets other threads run on a machine with
// fewer cores than spinning threads.
void spin_pause();
