/*
 * Checks the text helpers against small tables of inputs and expected results: lenient number
 * parsing, splitting at whitespace and comparison without regard to case. The tests share no
 * state, and a failing row prints its input while the remaining rows still run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/text.h"

namespace {

// Leading blanks are skipped and digits read up to the first other character. A sign must touch
// its digits, so "- 3" gives 0, and values beyond int stop at its limits.
TEST(TextTest, LenientIntegers) {
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"16abc", 16},
        {"- 3", 0},
        {"99999999999999", 2147483647},
        {"-99999999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_int(text), value) << text;
}

TEST(TextTest, FirstWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"isready", "isready"}, {" \t stop now", "stop"}, {"", ""}, {"   ", ""}, {"ponderhit\r", "ponderhit"},
    };
    for (const auto& [line, word] : cases)
        EXPECT_EQ(first_word(line), word) << line;
}

// Split as first_word splits, so that a line's first word is its words' first.
TEST(TextTest, WordsOf) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"go depth 5", {"go", "depth", "5"}}, {" \t info  string\r", {"info", "string"}}, {"", {}}, {" \v\f ", {}},
        {"a\tb\nc", {"a", "b", "c"}},
    };
    for (const auto& [line, words] : cases) {
        EXPECT_EQ(words_of(line), words) << line;
        // front() on an empty vector is undefined, hence the test for a blank line.
        EXPECT_EQ(words.empty() ? "" : words.front(), first_word(line)) << line;
    }
}

TEST(TextTest, EqualIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // '@' (0x40) and '`' (0x60) differ by 0x20 just as 'A' and 'a' do, so folding that bit blindly
    // would make them equal.
    const Case cases[] = {
        {"SyzygyPath", "syzygypath", true},
        {"HASH", "Hash", true},
        {"", "", true},
        {"Hash", "Hash ", false},
        {"Hash", "Has", false},
        {"Ponder", "Pondex", false},
        // Only ASCII letters fold: '@' and '`' lie next to 'A' and 'a'.
        {"@", "`", false},
        {"[", "{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
