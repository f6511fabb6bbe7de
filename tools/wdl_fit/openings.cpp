/*
 * Plays random moves from the start position, drops games that ended and positions already seen,
 * and prints those that a search scores within the limit. The score is taken from the search's own
 * info lines, caught by an output sink, so search_score must put the sink back before the next
 * output.
 */
#include "wdl_fit/openings.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "board/board.h"
#include "board/movegen.h"
#include "search/driver.h"
#include "selfplay/game_rules.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/uci.h"
#include "support/output.h"

namespace {

// The centipawn score of the last scored info line of a search to depth;
// false for a mate score or no score.
bool search_score(const Board& board, int depth, int& cp) {
    std::string last;
    set_output_sink([&last](const std::string& line) {
        if (line.find(" score ") != std::string::npos)
            last = line;
    });
    SearchLimits limits;
    limits.depth = depth;
    run_search(board, limits, read_search_settings());
    // The sink refers to the local last, so it must be removed before this function returns.
    set_output_sink(nullptr);
    const size_t at = last.find(" score cp ");
    if (at == std::string::npos)
        return false;
    // The 10 is the length of " score cp "; atoi stops at the space after the number.
    cp = std::atoi(last.c_str() + at + 10);
    return true;
}

} // namespace

[[noreturn]] void make_openings(const OpeningSettings& o) {
    initialise_engine();
    set_option("Threads", "1");
    set_option("OwnBook", "false");
    std::mt19937 random(o.seed);
    std::set<HashKey> seen;
    int kept = 0, tried = 0;
    // The cap ends the loop when few positions qualify: a count of 1000 allows 100000 tries.
    while (kept < o.count && tried < 100 * o.count) {
        tried++;
        Board board;
        clear_board(board);
        set_from_fen(board, start_fen);
        GameRecord game;
        Outcome out;
        bool over = false;
        for (int i = 0; i < o.plies && !over; i++) {
            MoveEntry list[MaxMoves];
            const int n = generate_legal(board, list);
            // Stopping on over also keeps a finished game's empty list from making this a division
            // by zero.
            const Move m = list[random() % unsigned(n)].move;
            play(board, m);
            game.add(m, board);
            over = game_over(board, game, out);
        }
        int cp = 0;
        // The order matters: the search, the costly test, runs last, and the key is stored before
        // it, so a position rejected for its score is not searched again.
        if (over || !seen.insert(board.board_key).second || !search_score(board, o.depth, cp) ||
            std::abs(cp) > o.max_cp)
            continue;
        std::printf("%s\n", board_to_fen(board).c_str());
        kept++;
    }
    std::fprintf(stderr, "%d openings of %d tried (%d random plies, depth %d, within %d cp)\n", kept, tried, o.plies,
                 o.depth, o.max_cp);
    shutdown_engine(kept == o.count ? 0 : 1);
}
