// The reader of the engine's input, on inputs given as text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/requests.h"
#include "search/search_state.h"
#include "shell/command_input.h"
#include "support/output.h"

namespace {

std::vector<std::string> all_commands(CommandInput& input) {
    std::vector<std::string> lines;
    std::string line;
    while (input.next_command(line))
        lines.push_back(line);
    return lines;
}

TEST(CommandInput, HandsOutWholeLinesInOrderWithoutTheirLineEnds) {
    std::istringstream text("uci\r\nisready\n\nposition startpos moves e2e4\ngo depth 1");
    CommandInput input(text, EndOfInput::Stops);
    const std::vector<std::string> expected = {"uci", "isready", "", "position startpos moves e2e4", "go depth 1"};
    EXPECT_EQ(all_commands(input), expected) << "a last line without a line feed still counts";
}

// Output captured, the requests of the last search forgotten.
struct SearchWords : ::testing::Test {
    void SetUp() override {
        clear_search_requests();
        set_output_sink([this](const std::string& line) { output.push_back(line); });
    }
    void TearDown() override {
        set_output_sink(nullptr);
        clear_search_requests();
    }
    std::vector<std::string> output;
};

// Lines that came before the search started count as if they came during
// it, up to a "stop": the words act, the other lines wait in their order.
TEST_F(SearchWords, LinesWaitingAtTheStartActUpToAStop) {
    std::istringstream text("isready\nposition startpos\nponderhit\nd\nstop\nisready\ngo depth 3\n");
    CommandInput input(text, EndOfInput::Stops);
    input.wait_for_end_of_input();
    input.begin_search();
    EXPECT_EQ(output, std::vector<std::string>{"readyok"});
    EXPECT_TRUE(search_state.stop_requested.load());
    EXPECT_TRUE(search_state.ponderhit_requested.load());
    EXPECT_FALSE(quit_was_requested()) << "the lines after the stop are the command loop's";
    EXPECT_EQ(wait_for_release(false), Next::Command);
    input.end_search();
    const std::vector<std::string> kept = {"position startpos", "d", "isready", "go depth 3"};
    EXPECT_EQ(all_commands(input), kept);
}

// The end of input stops the search (which then answers, a ponder search
// too) without a quit, and leaves the lines after it to the command loop.
TEST_F(SearchWords, EndOfInputDuringASearchStopsOnlyWhereItShould) {
    for (EndOfInput end : {EndOfInput::Stops, EndOfInput::Ignored}) {
        clear_search_requests();
        std::istringstream text("go ponder\ngo depth 3\n");
        CommandInput input(text, end);
        input.wait_for_end_of_input();
        std::string line;
        ASSERT_TRUE(input.next_command(line));
        input.begin_search();
        EXPECT_EQ(search_state.stop_requested.load(), end == EndOfInput::Stops);
        EXPECT_FALSE(quit_was_requested());
        input.end_search();
        ASSERT_TRUE(input.next_command(line));
        EXPECT_EQ(line, "go depth 3");
        EXPECT_FALSE(input.next_command(line));
    }
}

} // namespace
