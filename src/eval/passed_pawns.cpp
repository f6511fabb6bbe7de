// Passed pawns: their advance, the kings' distances to their path, how free
// the path is, their support, and the race of pawns no king can catch.
#include <algorithm>

#include "board/bitboard.h"
#include "eval/endgame.h"
#include "eval/eval_terms.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

// Adds c's passed pawns; marks c and lowers moves[c] for pawns that no enemy
// king can catch in a pawn ending. The colour is a template parameter, and
// the sums stay in locals until the last pawn: a store into the context
// could alias the Board's counts, which would be read again after each.
template <Color c>
void evaluate_passed(const Board& board, EvalContext& context, bool unstoppable[2], int moves[2]) {
    constexpr Color e = c ^ 1;
    int sum_mg = 0, sum_eg = 0;
    Square own_king = board.king_squares[c];
    Square enemy_king = board.king_squares[e];
    Bitboard own_pawns = pieces_of(board, c, Pawn);
    Bitboard enemy_heavy = pieces_of(board, e, Rook) | pieces_of(board, e, Queen);
    const Bitboard* own = context.attacks[c];
    const Bitboard* enemy = context.attacks[e];
    constexpr int step = c == White ? 1 : -1;

    for (Bitboard b = context.pawn_entry->passed_pawns & own_pawns; b;) {
        Square s = pop_first_square(b);
        File f = file_of(s);
        int r = relative_rank(c, s);
        int q = std::max(0, (r - 1) * (r - 2));
        Rank front1 = rank_of(s) + step, front2 = rank_of(s) + 2 * step;
        bool front_on_board = front1 >= 0 && front1 <= 7;

        // 1. Advance, and the kings' distances to the squares in front.
        int mg = 20 * q;
        int v = 10 * (r - 1) * (r - 1) + 10 + 6 * q * distance_to(enemy_king, f, front1) -
                3 * q * distance_to(own_king, f, front1) - q * distance_to(own_king, f, front2);

        // 2. A free path is worth more the less of it the enemy controls.
        Bitboard path = file_set[f] & ahead_ranks[c][rank_of(s)];
        if (front_on_board && !(board.kind_sets[0] & square_bit[make_square(f, front1)])) {
            Bitboard attacked = path & enemy[AttackAll];
            Bitboard defended = path & own[AttackAll];
            // A rook or queen behind the pawn attacks the whole path through it.
            if ((enemy_heavy & file_set[f] & ahead_ranks[e][rank_of(s)]) &&
                ((enemy[Rook] | enemy[Queen]) & square_bit[s]))
                attacked = path;
            if (path & board.color_sets[e]) {
                attacked |= path & board.color_sets[e];
                if (!(attacked & ~defended))
                    v += 6 * q;
            } else if (!attacked)
                v += (defended == path ? 17 : 15) * q;
            else
                v += (attacked & ~defended ? 8 : 13) * q;
            if (!(path & board.color_sets[c]))
                v += q;
        }

        // 3. Support by a pawn beside it or behind it.
        if (own_pawns & neighbour_files[f] & rank_set[rank_of(s)])
            v += 20 * (r - 1);
        else if (own_pawns & step_attacks[make_piece(e, Pawn)][s])
            v += 12 * (r - 1);

        // 4. Against a bare king (pawns aside): the rule of the square.
        if (board.non_pawn_sum[e] == 0) {
            Square queening = make_square(f, c == White ? 7 : 0);
            int d = (7 - r) - king_distance(enemy_king, queening) + (board.side_to_move != c ? 1 : 0);
            int blockers = count_squares(path & board.kind_sets[0]);
            if (d < 0 && d + blockers < 0) {
                unstoppable[c] = true;
                moves[c] = std::min(moves[c], 7 - r + blockers);
            }
        }

        // 5. Rook pawns: a lone knight struggles to stop them, heavy pieces do not.
        if ((f == 0 || f == 7) && board.non_pawn_sum[e] > 0) {
            if (board.non_pawn_sum[e] == 832 && board.piece_count[e][Knight] == 1)
                v += v / 4;
            else if (board.piece_count[e][Rook] || board.piece_count[e][Queen])
                v -= v / 4;
        }

        sum_mg += mg * weight_passed_pawns_mg / 256;
        sum_eg += v * weight_passed_pawns_eg / 256;
    }
    add_score(context, c, sum_mg, sum_eg);
}

} // namespace

void evaluate_passed_pawns(const Board& board, EvalContext& context) {
    bool unstoppable[2] = {false, false};
    int moves[2] = {100, 100};
    evaluate_passed<White>(board, context, unstoppable, moves);
    evaluate_passed<Black>(board, context, unstoppable, moves);

    // The race: the side that queens first by a clear margin wins it.
    if (unstoppable[White] && !unstoppable[Black])
        context.eg += 1280 - 64 * moves[White];
    else if (unstoppable[Black] && !unstoppable[White])
        context.eg -= 1280 - 64 * moves[Black];
    else if (unstoppable[White] && unstoppable[Black]) {
        int white_plies = 2 * moves[White], black_plies = 2 * moves[Black];
        if (board.side_to_move == White)
            white_plies--;
        else
            black_plies--;
        if (white_plies <= black_plies - 3)
            context.eg += 1280 - 64 * (white_plies / 2);
        else if (black_plies <= white_plies - 3)
            context.eg -= 1280 - 64 * (black_plies / 2);
    }
}
