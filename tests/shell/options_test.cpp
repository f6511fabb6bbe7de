/*
 * Checks the option table through "setoption" lines parsed by a LineScanner and through direct
 * set_option calls. Values are kept as text and can be read back raw, as a bool or as an integer
 * held to the option's range, so one stored value may look different to each reader. The table and
 * the output sink are shared between tests, so the fixture resets both around every test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/line_scanner.h"
#include "shell/options.h"
#include "support/output.h"

namespace {

// Resets the table and captures what the option code writes.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_options();
        set_output_sink([this](const std::string& line) { output.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it must go before the fixture is destroyed.
        set_output_sink(nullptr);
        reset_options();
    }
    void setoption(const std::string& rest) {
        LineScanner scanner("setoption " + rest);
        // Consumes the command word, as handle_setoption expects the scanner to stand just after
        // it.
        scanner.next_token();
        handle_setoption(scanner);
    }
    std::vector<std::string> output;
};

TEST(LineScannerTest, WordsRestAndEnd) {
    LineScanner s("  go  depth\t7   ");
    EXPECT_EQ(s.next_token(), "go");
    EXPECT_EQ(s.next_token(), "depth");
    EXPECT_FALSE(s.at_end());
    EXPECT_EQ(s.next_token(), "7");
    // Trailing blanks count as the end, and reading on gives an empty word.
    EXPECT_TRUE(s.at_end());
    EXPECT_EQ(s.next_token(), "");

    LineScanner r("value   my  log.txt  ");
    r.next_token();
    EXPECT_EQ(r.rest_of_line(), "my  log.txt  ");
    EXPECT_TRUE(r.at_end());
}

TEST_F(OptionsTest, SetoptionParsesNamesAndValues) {
    setoption("name  Search   Log   Filename value my log.txt");
    EXPECT_EQ(option_text("Search Log Filename"), "my log.txt");

    setoption("name Hash value");
    EXPECT_EQ(option_text("Hash"), "");
    EXPECT_EQ(option_int_in_range("Hash"), 4) << "no number: the minimum";

    setoption("name Ponder value True");
    EXPECT_EQ(option_text("Ponder"), "True");
    // The text is kept as typed, but the bool reader accepts "true" only in lower case.
    EXPECT_FALSE(option_bool("Ponder"));

    setoption("name UCI_Chess960");
    // A name without a value part stores "true", the same way a button is pressed below.
    EXPECT_TRUE(option_bool("UCI_Chess960"));

    setoption("name Book File value  /tmp/a  b.bin ");
    // Only the blanks before the value are dropped, so a path keeps its inner and trailing ones.
    EXPECT_EQ(option_text("Book File"), "/tmp/a  b.bin ");
    EXPECT_TRUE(output.empty());
}

TEST_F(OptionsTest, MalformedSetoptionLinesAreIgnoredSilently) {
    setoption("Hash 64");
    setoption("name");
    setoption("");
    EXPECT_EQ(option_text("Hash"), "32");
    EXPECT_TRUE(output.empty());
}

TEST_F(OptionsTest, NamesMatchWithoutRegardToCaseAndUnknownOnesAreReported) {
    setoption("name hash value 64");
    setoption("name  BOOK   file value My Book.BIN");
    setoption("name uci_chess960 value true");
    EXPECT_EQ(option_text("Hash"), "64");
    EXPECT_EQ(option_text("Book File"), "My Book.BIN");
    EXPECT_TRUE(option_bool("UCI_Chess960"));
    EXPECT_TRUE(output.empty());
    setoption("name hashes value 64");
    // The whole name has to match: "hashes" does not reach Hash, and is reported as typed.
    EXPECT_EQ(output, std::vector<std::string>{"No such option: hashes"});
    EXPECT_FALSE(option_bool("nonexistent"));
}

TEST_F(OptionsTest, ButtonPressIsConsumedOnce) {
    EXPECT_FALSE(take_button_press("Clear Hash"));
    setoption("name Clear Hash");
    EXPECT_EQ(option_text("Clear Hash"), "true");
    EXPECT_TRUE(take_button_press("Clear Hash"));
    EXPECT_EQ(option_text("Clear Hash"), "false");
    EXPECT_FALSE(take_button_press("Clear Hash"));
}

TEST_F(OptionsTest, OutOfRangeValuesAreStoredAndClampedOnlyWhereRead) {
    set_option("Threads", "99");
    EXPECT_EQ(option_text("Threads"), "99");
    EXPECT_EQ(option_int_in_range("Threads"), 64);
    set_option("Hash", "-5");
    EXPECT_EQ(option_int_in_range("Hash"), 4);
    set_option("MultiPV", "junk");
    EXPECT_EQ(option_int_in_range("MultiPV"), 1);
}

TEST_F(OptionsTest, OverlongValuesAreRefusedAndTheOldValueKept) {
    set_option("Book File", std::string(299, 'x'));
    EXPECT_EQ(option_text("Book File").size(), 299u);
    // 299 characters is the longest value accepted.
    set_option("Book File", std::string(300, 'y'));
    EXPECT_EQ(option_text("Book File"), std::string(299, 'x'));
    EXPECT_EQ(output, std::vector<std::string>{"Option value too long: Book File"});
}

TEST_F(OptionsTest, ProcessorDependentDefaults) {
    struct Case {
        int processors;
        const char* threads;
    };
    // The expected default is the processor count capped at 7: 5 gives "5", 8 and 64 give "7".
    for (const Case& c : {Case{1, "1"}, Case{4, "4"}, Case{5, "5"}, Case{8, "7"}, Case{16, "7"}, Case{64, "7"}}) {
        init_option_defaults(c.processors);
        EXPECT_STREQ(find_option("Threads")->default_value, c.threads) << c.processors;
        EXPECT_EQ(option_text("Threads"), c.threads);
        // The split rules no longer follow the processors.
        EXPECT_STREQ(find_option("Minimum Split Depth")->default_value, "4") << c.processors;
    }
    // Replaces the defaults for 64 processors that the loop left in the shared table.
    init_option_defaults();
}

TEST(OptionUnits, CentipawnsToUnits) {
    // 256 units make 100 centipawns, so 50 * 256 / 100 = 128.
    EXPECT_EQ(centipawns_to_units(50), 128);
    EXPECT_EQ(centipawns_to_units(100), 256);
    EXPECT_EQ(centipawns_to_units(300), 768);
    EXPECT_EQ(centipawns_to_units(-50), -128);
}

} // namespace
