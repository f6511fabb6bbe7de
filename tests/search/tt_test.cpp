#include <gtest/gtest.h>

#include <vector>

#include "harness/resident_memory.h"
#include "search/tt.h"

namespace {

// Keys that share cluster 0 of any table: only their high halves differ.
HashKey cluster0_key(int n) { return (HashKey(n + 1) << 32); }

// gtest builds a new fixture object for each test, so no entry, generation or write count carries
// over from one test to the next.
class TransTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.resize(4);
        table.begin_search();
    }
    TransTable table;
};

TEST(TransTableSizing, ClusterCountsFollowTheMegabytes) {
    // A cluster takes 64 bytes, and the count is rounded down to a power of two: 5 MB would hold
    // 81920 clusters but gets 65536. The count has a floor of 512 and a ceiling of 2^31, which the
    // last two rows reach.
    const struct {
        int64_t megabytes;
        uint32_t clusters;
    } cases[] = {{4, 65536},
                 {5, 65536},
                 {32, 524288},
                 {1024, 16777216},
                 {4096, 67108864},
                 {65536, 1073741824},
                 {int64_t(1) << 40, 2147483648u},
                 {0, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(TransTable::clusters_for(c.megabytes), c.clusters) << c.megabytes << " MB";
}

TEST_F(TransTableTest, ResizeToTheSameSizeKeepsEntriesAndAnotherSizeClears) {
    table.save(12345, 77, BoundExact, 8, make_move_word(12, 28));
    table.resize(5); // same cluster count as 4 MB
    TransEntry e;
    ASSERT_TRUE(table.lookup(12345, e));
    EXPECT_EQ(e.value, 77);
    // 8 MB gives 8 * 16384 = 131072 clusters, twice the old count, so the entries are not carried
    // over.
    table.resize(8);
    EXPECT_EQ(table.cluster_count(), 131072u);
    EXPECT_FALSE(table.lookup(12345, e));
}

// A size beyond what the system gives is refused and leaves the table as it
// was, entries and all; clearing never needs a second table.
TEST_F(TransTableTest, ASizeTheSystemCannotGiveIsRefusedAndTheTableKept) {
    table.set_memory_limit(uint64_t(8) << 20);
    table.save(12345, 77, BoundExact, 8, make_move_word(12, 28));
    EXPECT_FALSE(table.resize(16));
    EXPECT_EQ(table.cluster_count(), TransTable::clusters_for(4));
    // The reported size must stay that of the table in use, not the refused request.
    EXPECT_EQ(table.megabytes(), 4);
    TransEntry e;
    ASSERT_TRUE(table.lookup(12345, e));
    EXPECT_EQ(e.value, 77);
    // A table of exactly the limit is allowed, and the 4 MB already held does not count against
    // it.
    EXPECT_TRUE(table.resize(8));
    EXPECT_EQ(table.megabytes(), 8);
}

TEST_F(TransTableTest, SavingTheSameKeyAgainOverwritesInPlaceAndKeepsAKnownMove) {
    Move m = make_move_word(12, 28);
    table.save(cluster0_key(0), 10, BoundLower, 6, m);
    // MoveNone means that this save knows no move, so the stored one stays while value, depth and
    // bound are replaced, even by a different kind of bound.
    table.save(cluster0_key(0), -5, BoundUpper, 8, MoveNone);
    TransEntry e;
    ASSERT_TRUE(table.lookup(cluster0_key(0), e));
    EXPECT_EQ(e.move(), m);
    EXPECT_EQ(e.value, -5);
    EXPECT_EQ(e.depth, 8);
    EXPECT_EQ(e.bound(), BoundUpper);
    // Only a save that takes a slot for a new key counts as a write; the second save refreshed the
    // first.
    EXPECT_EQ(table.writes(), 1);
}

TEST_F(TransTableTest, AFullCurrentClusterLosesItsShallowestEntryLowestIndexOnTies) {
    const int depths[4] = {8, 4, 4, 10};
    for (int i = 0; i < 4; i++)
        table.save(cluster0_key(i), 0, BoundExact, depths[i], MoveNone);
    // The cluster holds depths 8, 4, 4 and 10, all of the current search. Entries 1 and 2 tie as
    // the shallowest, and the lower index gives way.
    table.save(cluster0_key(9), 0, BoundExact, 20, MoveNone);
    TransEntry e;
    EXPECT_FALSE(table.lookup(cluster0_key(1), e)) << "entry 1 (depth 4, first of the tie) goes";
    for (int i : {0, 2, 3})
        EXPECT_TRUE(table.lookup(cluster0_key(i), e)) << i;
    EXPECT_TRUE(table.lookup(cluster0_key(9), e));
}

TEST_F(TransTableTest, AnEntryOfAnOlderSearchIsReplacedFirstEvenWhenDeeper) {
    table.save(cluster0_key(0), 0, BoundExact, 2, MoveNone);
    table.save(cluster0_key(1), 0, BoundExact, 2, MoveNone);
    table.save(cluster0_key(2), 0, BoundExact, 40, MoveNone); // will be old
    table.save(cluster0_key(3), 0, BoundExact, 2, MoveNone);
    table.begin_search();
    for (int i : {0, 1, 3})
        table.save(cluster0_key(i), 0, BoundExact, 2, MoveNone); // refreshed to the new generation
    // begin_search set the count back to 0, and refreshing keys already present adds nothing to
    // it.
    EXPECT_EQ(table.writes(), 0);
    // Age is judged before depth: the depth 40 entry is the only old one, so it goes although the
    // newcomer has depth 1 and the others depth 2.
    table.save(cluster0_key(7), 0, BoundExact, 1, MoveNone);
    TransEntry e;
    EXPECT_FALSE(table.lookup(cluster0_key(2), e));
    EXPECT_TRUE(table.lookup(cluster0_key(7), e));
    EXPECT_EQ(e.generation(), table.generation());
}

TEST_F(TransTableTest, AmongOldEntriesTheShallowestGoes) {
    const int depths[4] = {6, 12, 3, 3};
    for (int i = 0; i < 4; i++)
        table.save(cluster0_key(i), 0, BoundExact, depths[i], MoveNone);
    // Nothing is refreshed after this, so all four entries are old and depth decides: 6, 12, 3, 3
    // gives up index 2, the first of the tie.
    table.begin_search();
    table.save(cluster0_key(8), 0, BoundExact, 30, MoveNone);
    TransEntry e;
    EXPECT_FALSE(table.lookup(cluster0_key(2), e));
    EXPECT_TRUE(table.lookup(cluster0_key(3), e));
}

TEST_F(TransTableTest, ClearEmptiesEveryEntry) {
    table.save(cluster0_key(0), 5, BoundLower, 4, make_move_word(1, 18));
    table.clear();
    TransEntry e;
    EXPECT_FALSE(table.lookup(cluster0_key(0), e));
}

// A clear zeroes the table where it is, shared among several threads for a
// large one, and keeps its pages: fresh ones would be faulted in one by one
// by the next search, which then runs slower.
TEST(TransTableClear, ALargeTableIsClearedInPlaceByEveryThreadsSlice) {
    TransTable big;
    ASSERT_TRUE(big.resize(256));
    big.set_clear_threads(4); // four slices of 64 MB
    big.begin_search();
    // A key in every 4 KB page of the table (64 clusters), the last cluster included.
    std::vector<HashKey> keys;
    for (uint32_t c = 0; c < big.cluster_count(); c += 64)
        keys.push_back((HashKey(c + 7) << 32) | c);
    keys.push_back((HashKey(1) << 32) | (big.cluster_count() - 1));
    for (HashKey k : keys)
        big.save(k, 5, BoundLower, 4, make_move_word(1, 18));
    const long touched = resident_kb();
    big.clear();
    TransEntry e;
    size_t found = 0;
    for (HashKey k : keys)
        found += big.lookup(k, e);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(big.megabytes(), 256);
    EXPECT_GT(resident_kb(), touched - 16 * 1024) << "kilobytes resident after the clear";
}

TEST_F(TransTableTest, FillEstimateStartsAtZeroAndReaches632AfterNWrites) {
    EXPECT_EQ(table.fill_permille(), 0);
    uint32_t entries = 4 * table.cluster_count();
    for (uint32_t i = 0; i < entries; i++)
        table.save(HashKey(i + 1) * 0x9E3779B97F4A7C15ull, 0, BoundExact, 0, MoveNone);
    // Fresh keys can overwrite each other's slots, so writes counts every save.
    EXPECT_EQ(uint32_t(table.writes()), entries);
    // N writes spread evenly over N slots leave a share of about 1/e untouched, so 1 - 1/e = 0.632
    // of them are filled.
    EXPECT_EQ(table.fill_permille(), 632);
}

TEST(TransEntryTest, PackedFieldsRoundTrip) {
    // No legal move carries a promotion and both flags at once; together they show that no part of
    // the move word spills into the bound or the generation.
    Move m = promotion_move(52, 60, Queen) | EnPassantFlag | CastleFlag;
    uint32_t data = pack_entry_data(m, BoundLower, 255);
    TransEntry e;
    e.data = data;
    EXPECT_EQ(e.move(), m);
    EXPECT_EQ(e.bound(), BoundLower);
    EXPECT_EQ(e.generation(), 255);
    EXPECT_EQ(data & ((1u << 19) | (1u << 22) | (1u << 31)), 0u);
}

TEST(MateScoreConversion, StoredFormIsTheDistanceFromTheStoredPosition) {
    // mate_in(5) is 29995 as seen from the root; at ply 3 the mate is only 2 plies away, hence
    // 29998. Reading it back at ply 7 gives 29991, a mate in 9 from the root.
    EXPECT_EQ(score_to_stored(mate_in(5), 3), 29998);
    EXPECT_EQ(score_from_stored(29998, 7), mate_in(9));
    EXPECT_EQ(score_to_stored(mated_in(4), 2), mated_in(2));
    EXPECT_EQ(score_from_stored(mated_in(6), 5), mated_in(11));
    // Ordinary scores do not depend on the ply, right up to the last value short of the tablebase
    // band on both sides.
    for (Value v : {0, 150, -150, ValueTablebaseBound - 1, -ValueTablebaseBound + 1})
        EXPECT_EQ(score_to_stored(v, 9), v);
    EXPECT_EQ(score_to_stored(29900, 1), 29901);
    EXPECT_EQ(score_from_stored(-29900, 1), -29899);
    // Tablebase results move with the ply the same way, and stay in their band.
    EXPECT_EQ(score_to_stored(tablebase_win_in(5), 3), tablebase_win_in(2));
    EXPECT_EQ(score_from_stored(tablebase_win_in(2), 7), tablebase_win_in(9));
    // A loss 4 plies from the root, stored at ply 4, has no distance left and becomes the bare end
    // of the band.
    EXPECT_EQ(score_to_stored(tablebase_loss_in(4), 4), -ValueTablebaseWin);
    EXPECT_EQ(score_from_stored(ValueTablebaseBound, 0), ValueTablebaseBound);
}

} // namespace
