// Requests made by another thread while a search starts: a stop that comes
// as the search lowers its abort flag must still end it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "search/requests.h"
#include "search/search_state.h"

TEST(SearchRequests, AStopMadeWhileASearchStartsEndsIt) {
    // Both threads start each round together, so that the stop lands in
    // every order around the reset, the tight one included; the waits yield,
    // so that the test stays quick when both threads share one core.
    constexpr int Rounds = 200000;
    std::atomic<int> round{-1};
    std::atomic<int> stops_made{0};
    std::thread requester([&] {
        for (int r = 0; r < Rounds; r++) {
            while (round.load(std::memory_order_acquire) != r)
                std::this_thread::yield();
            request_stop();
            stops_made.fetch_add(1, std::memory_order_release);
        }
    });
    int missed = 0;
    for (int r = 0; r < Rounds; r++) {
        clear_search_requests();
        // The last search ended by its abort flag, which the next one lowers.
        search_state.abort_flag.store(true, std::memory_order_relaxed);
        round.store(r, std::memory_order_release);
        reset_abort_flag();
        while (stops_made.load(std::memory_order_acquire) != r + 1)
            std::this_thread::yield();
        missed += !search_aborted();
    }
    requester.join();
    EXPECT_EQ(missed, 0) << "of " << Rounds << " stops";
}
