#include "selfplay/game_rules.h"

#include "board/movegen.h"
#include "board/notation.h"
#include "board/rules.h"

Move legal_move(const Board& b, const std::string& text) {
    // Only the text the engine should write for the move: "e1h1" is no
    // castling in standard chess here, though the engine would accept it.
    const Move m = move_from_text(b, text);
    return is_valid_move(b, m) && move_text(m) == text ? m : MoveNone;
}

void play(Board& b, Move m) {
    BoardUndo undo;
    make_move_simple(b, m, undo);
    trim_history(b);
}

void GameRecord::add(Move m, const Board& after) {
    fifty_move_clock = fifty_move_count_after(after, m, fifty_move_clock);
}

bool game_over(const Board& b, const GameRecord& game, Outcome& out) {
    MoveEntry list[MaxMoves];
    if (generate_legal(b, list) == 0) {
        if (in_check(b))
            out = {b.side_to_move == White ? 0 : 2, "checkmate"};
        else
            out = {1, "stalemate"};
        return true;
    }
    if (fifty_moves_played(game.fifty_move_clock)) {
        out = {1, "fifty moves"};
        return true;
    }
    if (threefold_repetition(b)) {
        out = {1, "repetition"};
        return true;
    }
    if (insufficient_material(b)) {
        out = {1, "insufficient material"};
        return true;
    }
    return false;
}
