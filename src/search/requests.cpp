#include "search/requests.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "search/search_state.h"
#include "support/clock.h"
#include "support/output.h"
#include "support/web_host.h"

namespace {

// What the requests and the waiting search share. Never destroyed: the input
// reader may still be making a request while the process ends after "quit".
struct Release {
    // Guards nothing but the wait: the flags are atomics, and a requester
    // takes the lock only to notify, so a wait that has just tested them
    // cannot miss the wake-up.
    std::mutex mutex;
    std::condition_variable condition;
    // Whether the search has written its answer; the answer and every
    // request take the lock, so a request is either made before the answer
    // or refused.
    std::mutex answer_mutex;
    bool answered = false;
};

Release& release() {
    static Release* shared = new Release;
    return *shared;
}

void wake_waiter() {
    std::lock_guard<std::mutex> lock(release().mutex);
    release().condition.notify_all();
}

template <class Request>
bool unless_answered(Request request) {
    {
        std::lock_guard<std::mutex> lock(release().answer_mutex);
        if (release().answered)
            return false;
        request();
    }
    wake_waiter();
    return true;
}

// Sequentially consistent, as is the reset in reset_abort_flag: a stop that
// comes while a search starts is then either seen by the reset's test or
// stored after the reset. With relaxed stores the reset could land last and
// its test miss the stop (a ponder search then ran on, stopped by nothing).
void end_search_now() { search_state.abort_flag.store(true); }

} // namespace

void clear_search_requests() {
    std::lock_guard<std::mutex> lock(release().answer_mutex);
    SearchState& s = search_state;
    s.stop_requested.store(false);
    s.quit_requested.store(false);
    s.ponderhit_requested.store(false);
    release().answered = false;
}

bool request_stop() {
    return unless_answered([] {
        // The request first: a search that resets its abort flag after this
        // still finds it in reset_abort_flag.
        search_state.stop_requested.store(true);
        end_search_now();
    });
}

bool request_quit() {
    return unless_answered([] {
        search_state.quit_requested.store(true);
        end_search_now();
    });
}

bool request_ponderhit() {
    return unless_answered([] { search_state.ponderhit_requested.store(true); });
}

bool write_before_answer(const std::string& line) {
    std::lock_guard<std::mutex> lock(release().answer_mutex);
    if (release().answered)
        return false;
    write_line(line);
    return true;
}

void write_answer(const std::string& line) {
    std::lock_guard<std::mutex> lock(release().answer_mutex);
    release().answered = true;
    write_line(line);
}

void reset_abort_flag() {
    SearchState& s = search_state;
    s.abort_flag.store(false);
    if (s.stop_requested.load() || s.quit_requested.load())
        end_search_now();
}

bool take_ponderhit_request() {
    SearchState& s = search_state;
    return s.ponderhit_requested.load(std::memory_order_relaxed) && s.ponderhit_requested.exchange(false);
}

bool quit_was_requested() { return search_state.quit_requested.load(); }

Next wait_for_release(bool ponderhit_ends) {
    const SearchState& s = search_state;
    auto released = [&] {
        return s.quit_requested.load() || s.stop_requested.load() || (ponderhit_ends && s.ponderhit_requested.load());
    };
#if defined(TESSARAN_WEB_SINGLE)
    // Nobody else could wake this thread: the requests come with the host's lines.
    while (!released()) {
        wait_for_host_input();
        take_host_input();
    }
#else
    std::unique_lock<std::mutex> lock(release().mutex);
    release().condition.wait(lock, released);
#endif
    return s.quit_requested.load() ? Next::Quit : Next::Command;
}

Next wait_for_stop_within(int milliseconds) {
    const SearchState& s = search_state;
    auto stopped = [&] { return s.quit_requested.load() || s.stop_requested.load(); };
#if defined(TESSARAN_WEB_SINGLE)
    const int32_t until = clock_ms() + std::max(0, milliseconds);
    for (int32_t left; !stopped() && (left = until - clock_ms()) > 0;) {
        wait_for_host_input(left);
        take_host_input();
    }
#else
    std::unique_lock<std::mutex> lock(release().mutex);
    release().condition.wait_for(lock, std::chrono::milliseconds(std::max(0, milliseconds)), stopped);
#endif
    return s.quit_requested.load() ? Next::Quit : Next::Command;
}
