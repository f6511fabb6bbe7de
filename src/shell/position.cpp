#include "shell/position.h"

#include <string>

#include "board/notation.h"
#include "board/rules.h"
#include "shell/line_scanner.h"
#include "shell/uci.h"
#include "support/output.h"

Board root_board;

namespace {

// False from a refused "position" command to the next sound one.
bool position_held = true;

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

bool root_position_held() { return position_held; }

bool require_position(const std::string& what) {
    if (!position_held)
        write_info_string("no position to " + what + ": the last position command was refused");
    return position_held;
}

void set_start_position() {
    set_from_fen(root_board, start_fen);
    position_held = true;
}

void handle_position(LineScanner& scanner) {
    std::string word = scanner.next_token();
    if (word == "startpos") {
        set_start_position();
    } else if (word == "fen") {
        // The word "moves" ends the FEN and is handed over with it; the
        // reader stops after the fields it needs.
        std::string fen;
        while (word != "moves" && !scanner.at_end()) {
            word = scanner.next_token();
            fen += word;
            fen += ' ';
        }
        // A refused FEN leaves no position to search: the previous one
        // belongs to another game, and a GUI would take its moves for ours.
        FenError error;
        position_held = set_from_fen(root_board, fen, &error);
        if (!position_held)
            write_info_string("Error in FEN at character " + std::to_string(error.index) + ": " + error.reason);
    }
    if (scanner.at_end() || !position_held)
        return;
    if (word != "moves")
        word = scanner.next_token();
    if (word != "moves")
        return;
    int clock = root_board.halfmove_clock;
    for (int played = 0; !scanner.at_end(); played++) {
        const std::string text = scanner.next_token();
        const Move m = move_from_text(root_board, text);
        // A move that is not legal here means the GUI's game is not the one
        // on our board: no position is held until the next sound command.
        if (!is_valid_move(root_board, m)) {
            write_info_string("Illegal move in position command: " + text + " (move " + std::to_string(played + 1) +
                              " of the list)");
            position_held = false;
            return;
        }
        BoardUndo undo;
        make_move_simple(root_board, m, undo);
        clock = fifty_move_count_after(root_board, m, clock);
        note_fifty_move_count(clock);
        if (root_board.halfmove_clock == 0)
            root_board.history_count = 0;
        trim_history(root_board);
    }
}
