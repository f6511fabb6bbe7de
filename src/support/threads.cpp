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

void spin_pause() {
    // A yield after every 1024 pauses (some tens of microseconds).
    thread_local unsigned spins = 0;
    if (++spins % 1024 == 0) {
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
