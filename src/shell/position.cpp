#include "shell/position.h"

#include <string>

#include "board/notation.h"
#include "shell/line_scanner.h"
#include "shell/uci.h"
#include "support/output.h"

Board root_board;

namespace {

// The rules' count for the position the last "position" command reached,
// known by its key and the board's own clock.
struct FiftyMoveCount {
    HashKey key = 0;
    int board_clock = 0;
    int clock = 0;
} counted;

void note_fifty_move_count(int clock) { counted = {root_board.board_key, root_board.halfmove_clock, clock}; }

} // namespace

int root_fifty_move_clock() {
    const bool known = counted.key == root_board.board_key && counted.board_clock == root_board.halfmove_clock;
    return known ? counted.clock : root_board.halfmove_clock;
}

void handle_position(LineScanner& scanner) {
    std::string word = scanner.next_token();
    bool position_set = true;
    if (word == "startpos") {
        set_from_fen(root_board, start_fen);
    } else if (word == "fen") {
        // The word "moves" ends the FEN and is handed over with it; the
        // reader stops after the fields it needs.
        std::string fen;
        while (word != "moves" && !scanner.at_end()) {
            word = scanner.next_token();
            fen += word;
            fen += ' ';
        }
        // A rejected FEN keeps the previous position, and its moves, which
        // belong to another position, are not played.
        position_set = set_from_fen(root_board, fen);
    }
    if (scanner.at_end())
        return;
    if (word != "moves")
        word = scanner.next_token();
    if (word != "moves" || !position_set)
        return;
    int clock = root_board.halfmove_clock;
    while (!scanner.at_end()) {
        const std::string text = scanner.next_token();
        const Move m = move_from_text(root_board, text);
        // The list stops at the first word that is not a legal move here:
        // the moves after it were meant for a position we do not have.
        if (!is_valid_move(root_board, m)) {
            write_error("Illegal move in position command: " + text);
            return;
        }
        BoardUndo undo;
        make_move_simple(root_board, m, undo);
        clock = root_board.halfmove_clock == 0 && !is_castle(m) ? 0 : clock + 1;
        note_fifty_move_count(clock);
        if (root_board.halfmove_clock == 0)
            root_board.history_count = 0;
        trim_history(root_board);
    }
}
