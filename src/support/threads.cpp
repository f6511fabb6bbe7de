/*
 * Supplies two ways to wait: AutoResetEvent sleeps on a condition variable, while spin_pause keeps
 * the thread running.
 */
#include "support/threads.h"

#include <thread>

void AutoResetEvent::signal() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
    }
    condition.notify_one();
}

void AutoResetEvent::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate ignores spurious wake-ups and returns at once when the signal came first.
    condition.wait(lock, [this] { return signalled; });
    signalled = false;
}

void spin_pause() {
    // A yield after every 1024 pauses (some tens of microseconds).
    thread_local unsigned spins = 0;
    if (++spins % 1024 == 0) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
