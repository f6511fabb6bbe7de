#include "support/threads.h"

#include <chrono>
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
    condition.wait(lock, [this] { return signalled; });
    signalled = false;
}

// A yield after every 1024 pauses (some tens of microseconds). A Web Worker
// has no yield: it sleeps instead, and far more rarely, since a helper asleep
// for 200 microseconds joins the split points late (at 4 threads, sleeping
// every 1024 spins gave 1.8 times one thread's speed, every 512 Ki spins 3.1).
#if defined(__EMSCRIPTEN__)
constexpr unsigned SpinsPerYield = 1024 * 512;
#else
constexpr unsigned SpinsPerYield = 1024;
#endif

void spin_pause() {
    thread_local unsigned spins = 0;
    if (++spins % SpinsPerYield == 0) {
#if defined(__EMSCRIPTEN__)
        // A Web Worker's yield gives the processor to nobody; a short sleep
        // lets the system run others, as a yield does elsewhere. Below a
        // tenth of a millisecond the runtime's sleep is a busy wait.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
#else
        std::this_thread::yield();
#endif
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
