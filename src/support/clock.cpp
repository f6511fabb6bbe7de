#include "support/clock.h"

#include <chrono>
#include <ctime>

std::atomic<int32_t> search_start_time{0};

namespace {

// The thread-safe breakdown into local time: both systems have one, under
// different names and argument orders.
void to_local_time(std::time_t seconds, std::tm& local) {
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
}

} // namespace

int32_t clock_ms() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Round trip through local time, as the clock is defined on calendar time.
    std::tm local{};
    to_local_time(seconds, local);
    std::time_t s = std::mktime(&local);
    if (s == std::time_t(-1))
        s = seconds;
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (millis < 0)
        millis += 1000;
    uint32_t low = uint32_t(uint64_t(s)) * 1000u + uint32_t(millis);
    return int32_t(low);
}

// Subtracting as unsigned keeps the result right across a wrap: later -2147483648 and earlier
// 2147483647 give 1.
int32_t clock_difference(int32_t later, int32_t earlier) { return int32_t(uint32_t(later) - uint32_t(earlier)); }

int32_t search_elapsed_ms() { return clock_difference(clock_ms(), search_start_time.load(std::memory_order_relaxed)); }
