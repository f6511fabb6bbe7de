#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_process.h"

namespace {

// The three lines of one "eval" command.
std::vector<std::string> eval_lines(EngineProcess& engine) {
    engine.send("eval");
    std::vector<std::string> lines;
    lines.push_back(engine.read_until_prefix("Incremental mg: ").value_or(""));
    lines.push_back(engine.read_line().value_or(""));
    lines.push_back(engine.read_line().value_or(""));
    return lines;
}

TEST(EvalCommand, PrintsTheSumsAndTheFullEvaluation) {
    EngineProcess engine;
    // The start position: the table values cancel, leaving White's move term;
    // the full evaluation is rounded down to a multiple of 4.
    EXPECT_EQ(eval_lines(engine),
              (std::vector<std::string>{"Incremental mg: 25", "Incremental eg: 10", "Full eval: 24"}));

    // A known endgame answers through its evaluation function, unrounded and
    // from the side to move's point of view.
    engine.send("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    std::vector<std::string> white = eval_lines(engine);
    EXPECT_EQ(white[2], "Full eval: 15257");
    engine.send("flip");
    std::vector<std::string> mirrored = eval_lines(engine);
    EXPECT_EQ(mirrored[2], "Full eval: 15257");
    EXPECT_EQ(mirrored[0], "Incremental mg: -" + white[0].substr(16));
    engine.send("position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    EXPECT_EQ(eval_lines(engine)[2], "Full eval: 0");

    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// An evaluation option changes nothing when it is set: the search reads it at
// its start, and "eval" shows the weights of the last search.
TEST(EvalCommand, EvaluationOptionsActAtTheNextSearch) {
    EngineProcess engine;
    engine.send("position startpos moves e2e4 d7d6");
    const std::string before = eval_lines(engine)[2];
    engine.send("setoption name Mobility (Middle Game) value 0");
    engine.send("setoption name Mobility (Endgame) value 0");
    EXPECT_EQ(eval_lines(engine)[2], before);
    engine.send("go depth 1");
    ASSERT_TRUE(engine.read_until_prefix("bestmove", 20000));
    EXPECT_NE(eval_lines(engine)[2], before);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

} // namespace
