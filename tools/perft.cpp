// perft DEPTH [FEN]: the legal move paths of the given length from a
// position (the start position when no FEN is given), one line per root
// move and the total. The FEN may be one argument or the remaining words.
#include <chrono>
#include <cstdio>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "common/board_tables.h"
#include "eval/psq.h"
#include "shell/line_scanner.h"
#include "shell/uci.h"
#include "support/output.h"
#include "support/random.h"
#include "support/text.h"

namespace {

// Castling rights given by file letters mark a Chess960 position, whose
// castling moves are written king-takes-rook.
bool has_file_letter_castling(const std::string& fen) {
    LineScanner scanner(fen);
    scanner.next_token();
    scanner.next_token();
    const std::string castling = scanner.next_token();
    for (char c : castling)
        if ((c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        write_error("Usage: perft DEPTH [FEN]");
        return 1;
    }
    init_board_tables();

    const int depth = parse_int(argv[1]);
    std::string fen;
    for (int i = 2; i < argc; i++)
        fen += std::string(argv[i]) + " ";
    if (fen.empty())
        fen = std::string(start_fen) + " ";
    Board board;
    if (!set_from_fen(board, fen))
        return 1;
    chess960_mode = has_file_letter_castling(fen);

    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    if (depth <= 0) {
        total = 1;
    } else {
        MoveEntry moves[MaxMoves];
        const int n = generate_legal(board, moves);
        for (int i = 0; i < n; i++) {
            BoardUndo undo;
            make_move_simple(board, moves[i].move, undo);
            const uint64_t count = perft(board, depth - 1);
            unmake_move(board, moves[i].move, undo);
            write_line(move_text(moves[i].move) + ": " + std::to_string(count));
            total += count;
        }
    }
    write_line("Nodes searched: " + std::to_string(total));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char timing[96];
    std::snprintf(timing, sizeof timing, "%.3f s, %.0f nodes per second", seconds,
                  seconds > 0 ? double(total) / seconds : 0.0);
    write_error(timing);
    return 0;
}
