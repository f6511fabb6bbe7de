// move_loss on games written here: a queen left to be taken is a loss of 200
// centipawns or more, the moves around it are not, and a book move, a
// position given by FEN and the plies before --from-ply are handled.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "tool_run.h"

namespace {

struct Row {
    long moves = -1;
    double mean = -1, share = -1;
};

// The row of player in the tool's table: moves, mean loss, share in percent.
Row row_of(const ToolRun& run, const std::string& player) {
    Row r;
    for (const std::string& line : run.lines) {
        std::istringstream in(line);
        std::string name, percent;
        if (in >> name && name == player && in >> r.moves >> r.mean >> percent)
            r.share = std::stod(percent);
    }
    return r;
}

// 2. Qg4 leaves the queen to the bishop on c8; 1. e4 and Black's moves lose nothing much.
const char* const Games = "[White \"Careless\"]\n[Black \"Sound\"]\n[Result \"0-1\"]\n\n"
                          "1. e4 {book} d5 2. Qg4 Bxg4 0-1\n\n"
                          "[White \"Sound\"]\n[Black \"Careless\"]\n[Result \"1-0\"]\n"
                          "[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\"]\n\n"
                          "2. Nf3 Qg5 3. Nxg5 1-0\n\n";

TEST(MoveLoss, ABlunderCountsAndBookMovesDoNot) {
    TempDir dir;
    const std::string path = dir.file("games.pgn");
    std::ofstream(path) << Games;
    const ToolRun run = run_tool("move_loss", {"--depth", "6", path});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    // Careless: Qg4 and Qg5 (1. e4 is a book move), both losing the queen.
    const Row careless = row_of(run, "Careless");
    EXPECT_EQ(careless.moves, 2) << run.output;
    EXPECT_GE(careless.mean, 500) << run.output;
    EXPECT_DOUBLE_EQ(careless.share, 100.0) << run.output;
    // Sound: d5, Bxg4, Nf3, Nxg5.
    const Row sound = row_of(run, "Sound");
    EXPECT_EQ(sound.moves, 4) << run.output;
    EXPECT_LT(sound.mean, 60) << run.output;
    EXPECT_DOUBLE_EQ(sound.share, 0.0) << run.output;

    const ToolRun later = run_tool("move_loss", {"--depth", "6", "--from-ply", "1", "--player", "Careless", path});
    EXPECT_EQ(row_of(later, "Careless").moves, 2) << later.output;
    EXPECT_EQ(row_of(later, "Sound").moves, -1) << later.output;
}

} // namespace
