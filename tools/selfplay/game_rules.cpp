/*
 * Turns move text into legal moves, plays them and decides when a game has ended. A caller finds
 * the move with legal_move, keeps a copy of the board, calls play, and hands both boards to
 * GameRecord::add. game_over reads the board and the record together, so the record must already
 * hold the current position as its last key.
 */
#include "selfplay/game_rules.h"

#include <algorithm>

#include "board/bitboard.h"
#include "board/movegen.h"
#include "board/notation.h"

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

bool insufficient_material(const Board& b) {
    if (b.kind_sets[Pawn] | b.kind_sets[Rook] | b.kind_sets[Queen])
        return false;
    const Bitboard minors = b.kind_sets[Knight] | b.kind_sets[Bishop];
    if (count_squares(minors) <= 1)
        return true;
    if (b.kind_sets[Knight])
        return false;
    const Bitboard dark = 0xAA55AA55AA55AA55ull;
    return (b.kind_sets[Bishop] & dark) == 0 || (b.kind_sets[Bishop] & ~dark) == 0;
}

void GameRecord::add(const Board& before, Move m, const Board& after) {
    // A castling may name an occupied destination, yet takes nothing. En passant lands on an empty
    // square, but as a pawn move it still resets the clock.
    const bool capture = before.placement[destination(m)] != EmptySquare && !is_castle(m);
    const bool pawn_move = type_of(before.placement[origin(m)]) == Pawn;
    fifty_move_clock = capture || pawn_move ? 0 : fifty_move_clock + 1;
    keys.push_back(after.board_key);
}

bool GameRecord::threefold(HashKey current) const {
    // Only positions since the last capture or pawn move can repeat.
    int seen = 0;
    // With 10 keys and a clock of 4, indices 5 to 9 are compared. The max matters when the clock
    // exceeds the keys recorded.
    const int oldest = std::max(0, int(keys.size()) - 1 - fifty_move_clock);
    for (int i = int(keys.size()) - 1; i >= oldest; i--)
        seen += keys[size_t(i)] == current;
    return seen >= 3;
}

bool game_over(const Board& b, const GameRecord& game, Outcome& out) {
    MoveEntry list[MaxMoves];
    // Tested before the draws, so a mate given on the hundredth ply still wins.
    if (generate_legal(b, list) == 0) {
        if (in_check(b))
            out = {b.side_to_move == White ? 0 : 2, "checkmate"};
        else
            out = {1, "stalemate"};
        return true;
    }
    if (game.fifty_move_clock >= 100) {
        out = {1, "fifty moves"};
        return true;
    }
    if (game.threefold(b.board_key)) {
        out = {1, "repetition"};
        return true;
    }
    if (insufficient_material(b)) {
        out = {1, "insufficient material"};
        return true;
    }
    return false;
}
