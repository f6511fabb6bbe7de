#include "eval/evaluate.h"

#include <algorithm>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/chess960.h"
#include "eval/caches.h"
#include "eval/eval_terms.h"
#include "eval/weights.h"

namespace {

constexpr int KnightMobility[9] = {-30, -20, -10, 0, 10, 20, 25, 30, 30};
constexpr int BishopMobility[14] = {-30, -15, 0, 15, 30, 45, 58, 66, 72, 76, 78, 80, 81, 82};
constexpr int RookMobilityMg[15] = {-18, -12, -6, 0, 6, 12, 16, 21, 24, 27, 28, 29, 30, 31, 32};
constexpr int RookMobilityEg[15] = {-30, -18, -6, 6, 18, 30, 42, 54, 66, 74, 78, 80, 81, 82, 83};
constexpr int QueenMobilityMg[28] = {-10, -8, -6, -4, -2, 0,  2,  4,  6,  8,  10, 12, 13, 14,
                                     15,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr int QueenMobilityEg[28] = {-20, -15, -10, -5, 0,  5,  10, 15, 19, 23, 27, 29, 30, 30,
                                     30,  30,  30,  30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};

// By relative square; only ranks 3 to 6 can hold an outpost.
constexpr int KnightOutpost[64] = {
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  5,  10, 10, 5,  0,  0, //
    0, 5,  20, 30, 30, 20, 5,  0, //
    0, 10, 30, 40, 40, 30, 10, 0, //
    0, 5,  20, 20, 20, 20, 5,  0, //
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  0,  0,  0,  0,  0,  0,
};
constexpr int BishopOutpost[64] = {
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  5,  5,  5,  5,  0,  0, //
    0, 5,  10, 10, 10, 10, 5,  0, //
    0, 10, 20, 20, 20, 20, 10, 0, //
    0, 5,  8,  8,  8,  8,  5,  0, //
    0, 0,  0,  0,  0,  0,  0,  0, //
    0, 0,  0,  0,  0,  0,  0,  0,
};

constexpr int RingWeight[7] = {0, 0, 2, 2, 3, 5, 0};

inline Bitboard pawn_attack_set(Color c, Bitboard pawns) {
    constexpr Bitboard NotFileA = ~FileABits, NotFileH = ~(FileABits << 7);
    return c == White ? ((pawns & NotFileA) << 7) | ((pawns & NotFileH) << 9)
                      : ((pawns & NotFileA) >> 9) | ((pawns & NotFileH) >> 7);
}

// The running sums of one side's piece terms, kept in locals (registers)
// while the pieces are walked: stores into the context could alias the
// Board's piece lists, and the compiler would reload the lists after each.
struct PieceSums {
    int mg = 0, eg = 0;                   // White minus Black, as the context's
    int mobility_mg = 0, mobility_eg = 0; // unweighted, White minus Black
    int ring_attacker_count = 0, ring_attacker_weight = 0, near_king_hits = 0;
    // By piece type, knight to queen; set one by one rather than with an
    // initialiser, which compiles to a block fill that costs more than the rest.
    Bitboard attacks[7];

    PieceSums() { attacks[Knight] = attacks[Bishop] = attacks[Rook] = attacks[Queen] = 0; }

    void add(Color c, int mg_gain, int eg_gain) {
        mg += Sign[c] * mg_gain;
        eg += Sign[c] * eg_gain;
    }
};

// A knight or bishop no enemy pawn can chase away: the table's bonus, half
// as much again when a pawn of ours guards it, and once more when the enemy
// has no minor piece that could ever exchange it off.
template <Color C>
inline void add_outpost(const Board& board, PieceSums& sums, Square s, const int* table) {
    constexpr Color E = C ^ 1;
    if (pieces_of(board, E, Pawn) & side_span[C][s])
        return;
    int base = table[relative_square(C, s)];
    if (!base)
        return;
    int bonus = base;
    if (pieces_of(board, C, Pawn) & step_attacks[make_piece(E, Pawn)][s]) {
        bonus = base + base / 2;
        Bitboard same_colour = (DarkSquares & square_bit[s]) ? DarkSquares : ~DarkSquares;
        if (!((pieces_of(board, E, Knight) | pieces_of(board, E, Bishop)) & same_colour))
            bonus += base;
    }
    sums.add(C, bonus, bonus);
}

template <Color C>
inline void evaluate_rook_files(const Board& board, const PawnEntry& pawns, PieceSums& sums, Square s) {
    File f = file_of(s);
    if (pawns.half_open_files[C] & (1 << f)) {
        int bonus = (pawns.half_open_files[C ^ 1] & (1 << f)) ? 40 : 20;
        sums.add(C, bonus, bonus);
    }
    if (relative_rank(C, s) == 6 && relative_rank(C, board.king_squares[C ^ 1]) == 7)
        sums.add(C, 50, 100);
}

// A rook shut in by its own king, with pawns on every file beyond the king.
template <Color C>
void evaluate_trapped_rook(const Board& board, const PawnEntry& pawns, PieceSums& sums, Square s, int mobility) {
    File f = file_of(s);
    if (mobility > 6 || (pawns.half_open_files[C] & (1 << f)))
        return;
    Square k = board.king_squares[C];
    File kf = file_of(k);
    bool king_side = kf >= 4;
    if (king_side ? f <= kf : f >= kf)
        return;
    if (relative_rank(C, k) != 0 && rank_of(k) != rank_of(s))
        return;
    int beyond = king_side ? (0xFF << (kf + 1)) & 0xFF : (1 << kf) - 1;
    if (pawns.half_open_files[C] & beyond)
        return;
    int penalty = 180 - 16 * mobility;
    if (board.castling_rights & (C == White ? 5 : 10))
        penalty /= 2;
    sums.mg -= Sign[C] * penalty;
}

// A bishop on a7 or h7 cut off by a pawn on b6 or g6. Only bishops on those
// two squares are looked at: the test is rare, and the piece list is not walked.
template <Color C>
void evaluate_trapped_bishops(const Board& board, PieceSums& sums) {
    constexpr Color E = C ^ 1;
    constexpr Square A7 = relative_square(C, 48), H7 = relative_square(C, 55);
    Bitboard trapped = pieces_of(board, C, Bishop) & (square_bit[A7] | square_bit[H7]);
    while (trapped) {
        Square s = pop_first_square(trapped);
        bool a_side = s == A7;
        Square x = relative_square(C, a_side ? 41 : 46);
        Square y = relative_square(C, a_side ? 57 : 62);
        if ((pieces_of(board, E, Pawn) & square_bit[x]) && exchange_value(board, s, x) < 0 &&
            exchange_value(board, s, y) < 0)
            sums.add(C, -300, -300);
    }
}

// Chess960: a bishop in the corner behind its own pawn.
template <Color C>
void evaluate_corner_bishops(const Board& board, PieceSums& sums) {
    constexpr Square A1 = relative_square(C, 0), H1 = relative_square(C, 7);
    Bitboard cornered = pieces_of(board, C, Bishop) & (square_bit[A1] | square_bit[H1]);
    while (cornered) {
        Square s = pop_first_square(cornered);
        bool a_side = s == A1;
        Square p = relative_square(C, a_side ? 9 : 14);
        Square q = relative_square(C, a_side ? 17 : 22);
        Square t = relative_square(C, a_side ? 18 : 21);
        Bitboard own_pawns = pieces_of(board, C, Pawn);
        if (!(own_pawns & square_bit[p]))
            continue;
        int penalty = (board.kind_sets[0] & square_bit[q]) ? 200 : (own_pawns & square_bit[t]) ? 100 : 50;
        sums.add(C, -penalty, -penalty);
    }
}

// Mobility, outposts, open files, the seventh rank and trapped pieces of
// colour C; leaves C's attack sets in the context for king safety and space.
template <Color C>
void evaluate_pieces(const Board& board, EvalContext& context) {
    constexpr Color E = C ^ 1;
    const Bitboard occupancy = board.kind_sets[0];
    const Bitboard not_own = ~board.color_sets[C];
    const Bitboard own_queens = pieces_of(board, C, Queen);
    const Bitboard own_rooks_queens = pieces_of(board, C, Rook) | own_queens;
    const Bitboard king_ring = context.king_ring[C];
    const Bitboard enemy_king_attacks = context.attacks[E][King];
    const PawnEntry& pawns = *context.pawn_entry;
    PieceSums sums;

    // Records the attack set of a piece of type T for the later terms,
    // counts it against the enemy king's ring, and adds its mobility (the
    // attacked squares not occupied by C) from the two tables; returns that
    // mobility.
    auto add_attacks = [&](PieceType t, Bitboard att, const int* mobility_mg, const int* mobility_eg) {
        sums.attacks[t] |= att;
        if (att & king_ring) {
            sums.ring_attacker_count++;
            sums.ring_attacker_weight += RingWeight[t];
            sums.near_king_hits += count_squares(att & enemy_king_attacks);
        }
        int n = count_squares(att & not_own);
        sums.mobility_mg += Sign[C] * mobility_mg[n];
        sums.mobility_eg += Sign[C] * mobility_eg[n];
        return n;
    };

    const int* knights = board.piece_lists[C][Knight];
    for (int i = 0, count = board.piece_count[C][Knight]; i < count; i++) {
        Square s = knights[i];
        add_attacks(Knight, step_attacks[make_piece(C, Knight)][s], KnightMobility, KnightMobility);
        add_outpost<C>(board, sums, s, KnightOutpost);
    }
    const int* bishops = board.piece_lists[C][Bishop];
    for (int i = 0, count = board.piece_count[C][Bishop]; i < count; i++) {
        Square s = bishops[i];
        // The bishop sees through its own queen.
        add_attacks(Bishop, bishop_attacks(s, occupancy & ~own_queens), BishopMobility, BishopMobility);
        add_outpost<C>(board, sums, s, BishopOutpost);
    }
    const int* rooks = board.piece_lists[C][Rook];
    for (int i = 0, count = board.piece_count[C][Rook]; i < count; i++) {
        Square s = rooks[i];
        evaluate_rook_files<C>(board, pawns, sums, s);
        // The rook sees through its own rooks and queens.
        int n = add_attacks(Rook, rook_attacks(s, occupancy & ~own_rooks_queens), RookMobilityMg, RookMobilityEg);
        evaluate_trapped_rook<C>(board, pawns, sums, s, n);
    }
    const int* queens = board.piece_lists[C][Queen];
    for (int i = 0, count = board.piece_count[C][Queen]; i < count; i++) {
        Square s = queens[i];
        if (relative_rank(C, s) == 6 && relative_rank(C, board.king_squares[E]) == 7)
            sums.add(C, 25, 50);
        add_attacks(Queen, queen_attacks(s, occupancy), QueenMobilityMg, QueenMobilityEg);
    }
    evaluate_trapped_bishops<C>(board, sums);
    if (chess960_mode.load(std::memory_order_relaxed))
        evaluate_corner_bishops<C>(board, sums);

    // The sums go into the context once, after every piece has been seen.
    context.mg += sums.mg;
    context.eg += sums.eg;
    context.mobility_mg += sums.mobility_mg;
    context.mobility_eg += sums.mobility_eg;
    context.ring_attacker_count[C] += sums.ring_attacker_count;
    context.ring_attacker_weight[C] += sums.ring_attacker_weight;
    context.near_king_hits[C] += sums.near_king_hits;
    Bitboard* attacks = context.attacks[C];
    for (PieceType t = Knight; t <= Queen; t++)
        attacks[t] = sums.attacks[t];
    attacks[AttackAll] =
        attacks[Pawn] | attacks[Knight] | attacks[Bishop] | attacks[Rook] | attacks[Queen] | attacks[King];
}

void evaluate_opposite_wing_kings(const Board& board, EvalContext& context) {
    const PawnEntry& pawns = *context.pawn_entry;
    File white_king = file_of(board.king_squares[White]);
    File black_king = file_of(board.king_squares[Black]);
    if (white_king >= 4 && black_king <= 3)
        context.mg += pawns.storm_k[White] - pawns.storm_q[Black];
    else if (white_king <= 3 && black_king >= 4)
        context.mg += pawns.storm_q[White] - pawns.storm_k[Black];
}

// Safe squares in the centre behind c's pawn chain, counted twice when a
// pawn covers them from in front.
void evaluate_space(const Board& board, EvalContext& context, Color c) {
    Color e = c ^ 1;
    constexpr Bitboard CentreFiles = (FileABits << 2) | (FileABits << 3) | (FileABits << 4) | (FileABits << 5);
    Bitboard region =
        CentreFiles & (c == White ? rank_set[1] | rank_set[2] | rank_set[3] : rank_set[4] | rank_set[5] | rank_set[6]);
    Bitboard own_pawns = pieces_of(board, c, Pawn);
    Bitboard safe = region & ~own_pawns & ~context.attacks[e][Pawn] &
                    ~(context.attacks[e][AttackAll] & ~context.attacks[c][AttackAll]);
    Bitboard behind = own_pawns;
    behind |= c == White ? behind >> 8 : behind << 8;
    behind |= c == White ? behind >> 16 : behind << 16;
    int count = count_squares(safe) + count_squares(safe & behind);
    context.mg += Sign[c] * (context.material_entry->space_weight * weight_space * count / 256);
}

// Opposite-coloured bishops are drawish; with nothing else, very much so.
void scale_opposite_bishops(const Board& board, const EvalContext& context, int factor[2]) {
    if (board.piece_count[White][Bishop] != 1 || board.piece_count[Black][Bishop] != 1)
        return;
    Square wb = first_piece(board, White, Bishop);
    Square bb = first_piece(board, Black, Bishop);
    if (square_color(wb) == square_color(bb))
        return;
    if (!((factor[White] == ScaleNormal && context.eg > 0) || (factor[Black] == ScaleNormal && context.eg < 0)))
        return;
    int scaled = 50;
    if (board.non_pawn_sum[White] + board.non_pawn_sum[Black] == 1664)
        scaled = count_squares(board.kind_sets[Pawn]) == 1 ? 8 : 32;
    for (Color c = White; c <= Black; c++)
        if (factor[c] == ScaleNormal)
            factor[c] = scaled;
}

} // namespace

int game_phase(const Board& board) {
    int npm = board.non_pawn_sum[White] + board.non_pawn_sum[Black];
    if (npm >= 13007)
        return 128;
    if (npm <= 4815)
        return 0;
    return (npm - 4815) * 128 / 8192;
}

Value evaluate(const Board& board, EvalContext& context, EvalCaches& caches) {
    // 1. Material and placement, kept incrementally by the Board. The
    //    context is reset field by field: every attack set is written below
    //    before it is read, and a block fill of the whole record costs more.
    context.ring_attacker_count[White] = context.ring_attacker_count[Black] = 0;
    context.ring_attacker_weight[White] = context.ring_attacker_weight[Black] = 0;
    context.near_king_hits[White] = context.near_king_hits[Black] = 0;
    context.contact_mate_move[White] = context.contact_mate_move[Black] = MoveNone;
    context.mobility_mg = context.mobility_eg = 0;
    context.king_danger_margin = 0;
    context.pawn_entry = nullptr;
    context.mg = board.psq_sum_mg;
    context.eg = board.psq_sum_eg;

    // 2. What the material alone says: imbalance and scale factors.
    const MaterialEntry& material = caches.material.probe(board);
    context.material_entry = &material;
    context.mg += material.imbalance_mg;
    context.eg += material.imbalance_mg; // the correction is the same in both phases
    int factor[2];
    for (Color c = White; c <= Black; c++) {
        factor[c] = material.scale_factor[c];
        if (material.scaling_function[c]) {
            ScaleFactor f = material.scaling_function[c]->apply(board);
            if (f != ScaleNone)
                factor[c] = f;
        }
    }

    // 3. A known endgame answers on its own.
    if (material.evaluation_function)
        return material.evaluation_function->apply(board);

    int phase = game_phase(board);

    // 4. Pawn structure, from the pawn cache.
    const PawnEntry& pawns = caches.pawns.probe(board);
    context.pawn_entry = &pawns;
    context.mg += pawns.structure_mg * weight_pawn_structure_mg / 256;
    context.eg += pawns.structure_eg * weight_pawn_structure_eg / 256;

    // 5. King neighbourhoods and pawn attacks, which the piece terms read.
    for (Color c = White; c <= Black; c++)
        context.attacks[c][King] = step_attacks[make_piece(c, King)][board.king_squares[c]];
    context.king_ring[White] = context.attacks[Black][King] | (context.attacks[Black][King] >> 8);
    context.king_ring[Black] = context.attacks[White][King] | (context.attacks[White][King] << 8);
    for (Color c = White; c <= Black; c++) {
        context.attacks[c][Pawn] = pawn_attack_set(c, pieces_of(board, c, Pawn));
        context.ring_attacker_count[c] += count_squares(context.attacks[c][Pawn] & context.attacks[c ^ 1][King]) / 2;
    }

    // 6. Pieces: mobility, outposts, files, seventh rank, trapped pieces.
    evaluate_pieces<White>(board, context);
    evaluate_pieces<Black>(board, context);

    // 7. King safety, which needs every attack set of both sides.
    evaluate_king_safety(board, context);

    // 8. Passed pawns.
    if (pawns.passed_pawns)
        evaluate_passed_pawns(board, context);

    // 9. Middle-game only terms: pawn storms against opposite-wing kings, space.
    if (phase > 0) {
        evaluate_opposite_wing_kings(board, context);
        if (material.space_weight > 0) {
            evaluate_space(board, context, White);
            evaluate_space(board, context, Black);
        }
    }

    context.mg += context.mobility_mg * weight_mobility_mg / 256;
    context.eg += context.mobility_eg * weight_mobility_eg / 256;

    // 10. Scale the endgame score by the factor of the side ahead, then blend
    //     the two phases.
    if (phase < 128)
        scale_opposite_bishops(board, context, factor);
    int eg = context.eg > 0 ? context.eg * factor[White] / 64 : context.eg * factor[Black] / 64;
    int v = blend_phases(context.mg, eg, phase);

    // 11. Side to move's view; a contact mate to play is worth nearly a mate.
    Value r = board.side_to_move == White ? v : -v;
    if (context.contact_mate_move[board.side_to_move] != MoveNone)
        return 20480 - r;
    return r;
}
