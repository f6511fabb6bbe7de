// The rules of the game that end it in a draw, as every layer applies them:
// the fifty-move count, repetitions and material that cannot mate. The
// search, the shell, the reports and the tools all call these, so that each
// rule is written once.
//
// The Board's own halfmove_clock is not the rules' fifty-move count: it also
// starts again at a castling, since no position before a castling can come
// back (the castling rights differ), and that is all the repetition tests
// need. Where the rules' count matters (the fifty-move rule itself, the
// tablebases) it is kept beside the Board with fifty_move_count_after.
#pragma once

#include "board/board.h"

// ---- The fifty-move rule ------------------------------------------------------

// Plies without a capture or pawn move after which the game is drawn.
constexpr int FiftyMovePlies = 100;

// Whether m, the move that led to b, was a capture or a pawn move: the
// rules' fifty-move count is 0 after it. The board's clock is 0 after
// exactly those moves and a castling.
inline bool starts_fifty_move_count(const Board& b, Move m) { return b.halfmove_clock == 0 && !is_castle(m); }

// The rules' fifty-move count after m, the move that led to b, when it was
// count before m.
inline int fifty_move_count_after(const Board& b, Move m, int count) {
    return starts_fifty_move_count(b, m) ? 0 : count + 1;
}

// Whether a fifty-move count has reached the rule's limit; the game is then
// drawn unless the move that reached it mated.
inline bool fifty_moves_played(int count) { return count >= FiftyMovePlies; }

// ---- Repetitions ----------------------------------------------------------------
//
// Each test compares the position with those since the last capture, pawn
// move or castling (the board's clock), as far back as signature_history
// holds them; a position an odd number of plies back has the other side to
// move and is never compared.

// The search's test, inside is_draw: the position stood on the board an
// even number of plies back, fewer plies back than both the board's clock
// and its history count. The bounds are strict, so neither the position
// the last zeroing move led to nor the oldest one the history holds is
// compared, where the rules would count them; the search's node counts
// rest on this bound.
bool repeats_strictly_within_clock(const Board& b);

// The rules' test: how many times the position stood on the board before,
// since the last zeroing move and as far back as the history holds it (the
// position that move led to included). 1 is a repetition, 2 a threefold
// repetition.
int occurrences_since_zeroing(const Board& b);
// The position stands on the board for the third time.
inline bool threefold_repetition(const Board& b) { return occurrences_since_zeroing(b) >= 2; }

// Whether some position since the last zeroing move, the current one or an
// earlier one, has stood on the board twice (as far back as the history
// holds them): what the tablebases' root ranking is told of the game.
bool some_position_repeated_since_zeroing(const Board& b);

// ---- Material -------------------------------------------------------------------

// No pawns and at most one knight or bishop on the board: neither side can
// mate. The search's draw test and the win/draw/loss figures use this.
inline bool lacks_mating_material(const Board& b) {
    return !b.kind_sets[Pawn] && b.non_pawn_sum[White] + b.non_pawn_sum[Black] <= material_mg[Knight];
}

// lacks_mating_material, or else bishops alone, all on squares of one
// colour: no sequence of moves can mate. A game is adjudicated by this; the
// search leaves the same-coloured bishops to the evaluation.
bool insufficient_material(const Board& b);

// ---- The draw test of the search -------------------------------------------------

// Material that cannot mate, the fifty-move rule on the board's clock, or a
// repetition by repeats_strictly_within_clock. At exactly the limit a side
// in check is not yet drawn: the search does not know whether it is mated.
bool is_draw(const Board& b);
