#include <gtest/gtest.h>

#include "shell/option_table.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { reset_options(); }
    void TearDown() override { reset_options(); }
};

// The option defaults in search units: depths in half plies, margins in 1/256 pawn.
// The settings find their options by exact name while compiling: a
// constant expression, for every name of the table and for no other.
static_assert(option_slot("Hash") >= 0 && option_slot("hash") < 0, "option_slot works while compiling");

TEST(OptionSlot, FindsEveryNameOfTheTableExactlyAndNoOther) {
    int slots = 0;
    for (const OptionRecord* r = option_table.data(); r->type != OptionEnd; r++, slots++)
        EXPECT_EQ(option_slot(r->name), slots) << r->name;
    EXPECT_EQ(slots, OptionCount);
    for (const char* other : {"", "Has", "Hash2", "HASH", "Threads ", "Check Extension"})
        EXPECT_EQ(option_slot(other), -1) << other;
}

TEST_F(SettingsTest, SearchParamsAtTheDefaults) {
    const SearchParams p = read_search_params();
    EXPECT_EQ(p.check_extension[NodePv], 2);
    EXPECT_EQ(p.check_extension[NodeNonPv], 1);
    EXPECT_EQ(p.passed_pawn_extension[NodePv], 1);
    EXPECT_EQ(p.passed_pawn_extension[NodeNonPv], 0);
    EXPECT_EQ(p.full_depth_moves[NodePv], 15);
    EXPECT_EQ(p.full_depth_moves[NodeNonPv], 4);
    EXPECT_EQ(p.threat_depth, 10);
    EXPECT_EQ(p.selective_depth, 14);
    EXPECT_TRUE(p.futility_main);
    EXPECT_TRUE(p.futility_qsearch);
    EXPECT_EQ(p.futility_margin_0, 128);
    EXPECT_EQ(p.futility_margin_1, 256);
    EXPECT_EQ(p.futility_margin_2, 512);
    EXPECT_EQ(p.razor_depth, 8);
    EXPECT_EQ(p.razor_margin, 768);
    EXPECT_EQ(p.razor_margin_small, 192);
    EXPECT_EQ(p.min_split_depth, 2 * option_int_in_range("Minimum Split Depth"));
    EXPECT_EQ(p.max_threads_per_split, 8);
}

TEST_F(SettingsTest, ValuesAreReadClampedAndConverted) {
    set_option("Mobility (Middle Game)", "100000");
    set_option("Space", "-5");
    set_option("King Safety Curve", "Linear");
    set_option("Queen Check Bonus", "3");
    const EvalOptions e = read_eval_options();
    EXPECT_EQ(e.mobility_mg, 200);
    EXPECT_EQ(e.space, 0);
    EXPECT_EQ(e.king_safety_curve, "Linear");
    EXPECT_EQ(e.queen_check_bonus, 3);
    EXPECT_EQ(e.cowardice, 100);

    set_option("Razoring Margin", "150");
    set_option("Full Depth Moves (non-PV nodes)", "0");
    set_option("Threat Depth", "7");
    const SearchParams p = read_search_params();
    EXPECT_EQ(p.razor_margin, 384);
    EXPECT_EQ(p.razor_margin_small, 96);
    EXPECT_EQ(p.full_depth_moves[NodeNonPv], 2);
    EXPECT_EQ(p.threat_depth, 14);
}

TEST_F(SettingsTest, SearchSettingsTakeTheClearHashPressOnce) {
    set_option("Hash", "70000");
    set_option("MultiPV", "3");
    set_option("UCI_Chess960", "true");
    set_option("Search Log Filename", "my log.txt");
    set_option("Clear Hash", "true");
    set_option("UCI_ShowWDL", "true");
    const SearchSettings first = read_search_settings();
    EXPECT_EQ(first.hash_mb, sizeof(void*) >= 8 ? 65536 : 4096);
    EXPECT_EQ(first.multi_pv, 3);
    EXPECT_TRUE(first.chess960);
    EXPECT_TRUE(first.show_wdl);
    EXPECT_TRUE(first.ponder);
    EXPECT_FALSE(first.use_search_log);
    EXPECT_EQ(first.search_log_filename, "my log.txt");
    EXPECT_TRUE(first.clear_hash);
    EXPECT_FALSE(read_search_settings().clear_hash);
}

TEST_F(SettingsTest, BookSettings) {
    BookSettings b = read_book_settings();
    EXPECT_TRUE(b.own_book);
    EXPECT_EQ(b.file_name, "book.bin");
    set_option("OwnBook", "false");
    set_option("Book File", "/tmp/openings.bin");
    b = read_book_settings();
    EXPECT_FALSE(b.own_book);
    EXPECT_EQ(b.file_name, "/tmp/openings.bin");
}

} // namespace
