// The per-thread records: each search thread owns its evaluation caches,
// which follow the thread count.
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "search/parallel/search_thread.h"
#include "search/search_fixture.h"

namespace {

// Grows the count to three and shrinks it to one, comparing slot 0 with the pointer taken at the
// start, so a reallocation at either step fails the test.
TEST(SearchThreadCaches, FollowTheThreadCountAndKeepTheirContents) {
    init_search_tables();
    EvalCaches* first = search_threads[0].eval_caches;
    ASSERT_NE(first, nullptr) << "thread 0 has its caches from the start";
    prepare_thread_caches(3);
    EXPECT_EQ(search_threads[0].eval_caches, first) << "kept, contents and all";
    // Runs over the whole array, so slots 3 and up must still be null.
    for (int i = 0; i < MaxThreads; i++)
        EXPECT_EQ(search_threads[i].eval_caches != nullptr, i < 3) << i;
    EXPECT_NE(search_threads[2].eval_caches, first) << "each thread its own";
    EvalContext context;
    Board b = board_from("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -");
    // Both calls share one context and differ only in their caches, so the score must not depend
    // on which thread's caches are used.
    EXPECT_EQ(evaluate(b, context, *search_threads[2].eval_caches), evaluate(b, context, *first));
    prepare_thread_caches(1);
    EXPECT_EQ(search_threads[0].eval_caches, first);
    for (int i = 1; i < MaxThreads; i++)
        EXPECT_EQ(search_threads[i].eval_caches, nullptr) << i;
}

} // namespace
