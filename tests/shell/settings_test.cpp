/*
 * Checks how option values, given as text, become the numbers and flags that the search, the
 * evaluation and the book work with. A test stores values with set_option and gets them back
 * through one of the read functions, which draw on option state shared by the whole process. That
 * sharing is why the fixture puts the defaults back around each of its tests. The name lookup is
 * tested on the option table directly and needs no fixture.
 */
#include <gtest/gtest.h>

#include "shell/option_table.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { reset_options(); }
    // Resetting afterwards as well keeps changed values from reaching tests that do not use this
    // fixture.
    void TearDown() override { reset_options(); }
};

// The option defaults in search units: depths in half plies, margins in 1/256 pawn.
// The settings find their options by exact name while compiling: a
// constant expression, for every name of the table and for no other.
static_assert(option_slot("Hash") >= 0 && option_slot("hash") < 0, "option_slot works while compiling");

// Walks the table up to its OptionEnd record and expects each name to give its own position. A
// name listed twice would fail, as one lookup cannot return both positions.
TEST(OptionSlot, FindsEveryNameOfTheTableExactlyAndNoOther) {
    int slots = 0;
    for (const OptionRecord* r = option_table.data(); r->type != OptionEnd; r++, slots++)
        EXPECT_EQ(option_slot(r->name), slots) << r->name;
    EXPECT_EQ(slots, OptionCount);
    // Near misses: an empty name, a shortened and a lengthened one, another case, a trailing
    // blank, and the beginning of a longer name.
    for (const char* other : {"", "Has", "Hash2", "HASH", "Threads ", "Check Extension"})
        EXPECT_EQ(option_slot(other), -1) << other;
}

// What the settings make of a value, one option of each kind of
// conversion: half plies as they are, plies to depth units, the razoring
// depth's margin of one ply, centipawns to 1/256 pawn, the counts of full
// depth moves past the first, and a check.
TEST_F(SettingsTest, SearchParamsConvertTheOptionsToSearchUnits) {
    // Lambdas without captures convert to plain function pointers, so one table can read a
    // different field in each row. Worked values: a razoring depth of 3 gives 2 * (3 + 1) = 8, and
    // a margin of 100 centipawns gives 256.
    const struct {
        const char* option;
        const char* value;
        int (*read)(const SearchParams&);
        int expected;
    } cases[] = {
        {"Check Extension (PV nodes)", "1", [](const SearchParams& p) { return p.check_extension[NodePv]; }, 1},
        {"Pawn Endgame Extension (non-PV nodes)", "2",
         [](const SearchParams& p) { return p.pawn_endgame_extension[NodeNonPv]; }, 2},
        {"Full Depth Moves (PV nodes)", "9", [](const SearchParams& p) { return p.full_depth_moves[NodePv]; }, 10},
        {"Threat Depth", "6", [](const SearchParams& p) { return p.threat_depth; }, 12},
        {"Selective Plies", "5", [](const SearchParams& p) { return p.selective_depth; }, 10},
        {"Minimum Split Depth", "6", [](const SearchParams& p) { return p.min_split_depth; }, 12},
        {"Maximum Razoring Depth", "3", [](const SearchParams& p) { return p.razor_depth; }, 8},
        {"Futility Margin 1", "100", [](const SearchParams& p) { return p.futility_margin_1; }, 256},
        {"Razoring Margin", "200", [](const SearchParams& p) { return p.razor_margin_small; }, 128},
        {"Futility Pruning (Main Search)", "false", [](const SearchParams& p) { return int(p.futility_main); }, 0},
        {"Maximum Number of Threads per Split Point", "5",
         [](const SearchParams& p) { return p.max_threads_per_split; }, 5},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test and not per row, so the defaults are restored here.
        reset_options();
        set_option(c.option, c.value);
        EXPECT_EQ(c.read(read_search_params()), c.expected) << c.option << " " << c.value;
    }
}

// Values out of range move to the nearest limit: 100000 becomes 200 and -5 becomes 0. Cowardice is
// never set and shows its default.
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
    // 150 * 256 / 100 = 384, and the small margin is a quarter of that, 96.
    EXPECT_EQ(p.razor_margin, 384);
    EXPECT_EQ(p.razor_margin_small, 96);
    // The 0 is first raised to the minimum of 1, and the conversion then adds one.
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
    // Reading the settings uses up the button press, so a second read no longer asks for the hash
    // to be cleared.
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
