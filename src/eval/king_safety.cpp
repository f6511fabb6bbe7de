// King safety: the pawn shelter, and the danger units of the enemy's attack
// turned into a middle-game penalty through the king-danger table.
#include <algorithm>

#include "board/bitboard.h"
#include "eval/eval_terms.h"
#include "eval/weights.h"

namespace {

// Danger units by the king's relative square: a king that has left its
// corner is exposed.
constexpr int KingDangerBySquare[64] = {
    2,  0,  2,  5,  5,  2,  0,  2,  //
    2,  2,  4,  8,  8,  4,  2,  2,  //
    7,  10, 12, 12, 12, 12, 10, 7,  //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    15, 15, 15, 15, 15, 15, 15, 15, //
    0,  0,  0,  0,  0,  0,  0,  0,
};

// Looks for a queen contact check the king cannot answer; records the move
// in contact_mate_move of the attacker (a later find replaces an earlier).
void find_contact_mate(const Board& board, EvalContext& context, Color c, Bitboard contact_checks) {
    Color e = c ^ 1;
    Square k = board.king_squares[c];
    const Bitboard* enemy = context.attacks[e];
    Bitboard escapes =
        context.attacks[c][King] & ~board.color_sets[c] & ~(enemy[Pawn] | enemy[Knight] | enemy[Bishop] | enemy[Rook]);
    Bitboard occupancy = board.kind_sets[0];
    Bitboard defending_sliders = pieces_of(board, c, Rook) | pieces_of(board, c, Queen);
    Bitboard pinned = pinned_pieces(board, e);
    for (Bitboard b = contact_checks; b;) {
        Square q = pop_first_square(b);
        if (escapes & ~queen_attacks(q, occupancy & ~square_bit[k]))
            continue; // the king can step out of the check
        for (int i = 0; i < board.piece_count[e][Queen]; i++) {
            Square qs = board.piece_lists[e][Queen][i];
            if ((queen_attacks(qs, occupancy) & square_bit[q]) && !(pinned & square_bit[qs]) &&
                !(rook_attacks(q, occupancy & ~square_bit[qs]) & defending_sliders))
                context.contact_mate_move[e] = make_move_word(qs, q);
        }
    }
}

// The shelter and the danger of colour C's king; the colour is fixed at
// compile time, so the shelter's ranks and the tables' squares need no
// branch or sign on it.
template <Color C>
inline void king_safety_of(const Board& board, EvalContext& context) {
    constexpr Color c = C, e = C ^ 1;
    Square k = board.king_squares[c];
    const Bitboard* own = context.attacks[c];
    const Bitboard* enemy = context.attacks[e];
    bool enemy_to_move = board.side_to_move == e;

    // 1. Shelter: own pawns on the three files in front of a king still at home.
    int shelter = 0;
    if (relative_rank(c, k) <= 3) {
        Bitboard shield = pieces_of(board, c, Pawn) & file_and_neighbours[file_of(k)];
        constexpr int step = c == White ? 1 : -1;
        Rank r = rank_of(k);
        shelter = 64 * count_squares(shield & rank_set[r + step]) +
                  32 * count_squares(shield & rank_set[r + 2 * step]) +
                  16 * count_squares(shield & rank_set[r + 3 * step]);
    }

    // 2. The danger part needs a queen, two attackers, some heavy material
    //    and some pressure next to the king. The shelter goes into the score
    //    only now: a store into the context could alias the Board's counts
    //    read in between.
    if (!pieces_of(board, e, Queen) || context.ring_attacker_count[e] < 2 || board.non_pawn_sum[e] < 3845 ||
        context.near_king_hits[e] == 0) {
        context.mg += Sign[c] * shelter;
        return;
    }

    // 3. Squares next to the king that only the king defends.
    Bitboard undefended =
        own[King] & enemy[AttackAll] & ~(own[Pawn] | own[Knight] | own[Bishop] | own[Rook] | own[Queen]);
    int units = 3 * (context.near_king_hits[e] + count_squares(undefended)) +
                std::min(context.ring_attacker_count[e] * context.ring_attacker_weight[e] / 2, 25) +
                KingDangerBySquare[relative_square(c, k)] - shelter / 32;

    // 4. Queen contact checks on those squares, supported by another piece.
    Bitboard contact_checks =
        undefended & enemy[Queen] & ~board.color_sets[e] & (enemy[Pawn] | enemy[Knight] | enemy[Bishop] | enemy[Rook]);
    units += count_squares(contact_checks) * queen_contact_check_bonus * (enemy_to_move ? 2 : 1);
    if (contact_checks && !board.checking_pieces)
        find_contact_mate(board, context, c, contact_checks);

    // 5. Safe checking squares of each piece kind, and discovered checks.
    Bitboard safe = ~board.color_sets[e] & ~own[AttackAll];
    Bitboard occupancy = board.kind_sets[0];
    Bitboard rook_lines = rook_attacks(k, occupancy) & safe;
    Bitboard bishop_lines = bishop_attacks(k, occupancy) & safe;
    Bitboard knight_squares = step_attacks[make_piece(c, Knight)][k] & safe;
    units += count_squares(rook_lines & enemy[Queen]) * queen_check_bonus +
             count_squares(rook_lines & enemy[Rook]) * rook_check_bonus;
    units += count_squares(bishop_lines & enemy[Queen]) * queen_check_bonus +
             count_squares(bishop_lines & enemy[Bishop]) * bishop_check_bonus;
    units += count_squares(knight_squares & enemy[Knight]) * knight_check_bonus;
    Bitboard discoverers = discovery_candidates(board, e) & ~board.kind_sets[Pawn];
    units += count_squares(discoverers) * discovered_check_bonus * (enemy_to_move ? 2 : 1);
    if (context.contact_mate_move[e] != MoveNone)
        units += mate_threat_bonus;

    // 6. The table turns units into a penalty.
    units = std::clamp(units, 0, KingDangerUnits - 1);
    int penalty = weight_king_safety[c] * king_danger_table[units] / 256;
    context.mg += Sign[c] * (shelter - penalty);
    if (board.side_to_move == c)
        context.king_danger_margin += penalty;
}

} // namespace

void evaluate_king_safety(const Board& board, EvalContext& context) {
    king_safety_of<White>(board, context);
    king_safety_of<Black>(board, context);
}
