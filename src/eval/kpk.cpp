#include "eval/kpk.h"

#include <cstring>
#include <memory>

#include "board/bitboard.h"
#include "board/board.h"

uint8_t kpk_bitbase[KpkBitbaseBytes];
KpkTotals kpk_totals;

namespace {

constexpr int PawnIndexCount = 24;

inline Bitboard king_steps(Square s) { return step_attacks[make_piece(White, King)][s]; }

// The squares one king step away from some square of b.
inline Bitboard king_step_reach(Bitboard b) {
    Bitboard sideways = ((b << 1) & ~FileABits) | ((b >> 1) & ~(FileABits << 7));
    Bitboard row = b | sideways;
    return sideways | (row << 8) | (row >> 8);
}

inline Square pawn_square(int pawn_index) { return (pawn_index & 3) + 8 * (pawn_index / 4 + 1); }

// The positions of one pawn square, black king square and side to move, as
// sets of white king squares by their working code; the squares in none of
// the three are the invalid placements.
struct KingSets {
    Bitboard win;
    Bitboard draw;
    Bitboard unknown;
};

// Every position, by side to move, pawn index and black king: 72 KB that
// live only during the generation.
struct KpkSets {
    KingSets of[2][PawnIndexCount][64];
};

void classify(KpkSets& sets) {
    for (int pi = 0; pi < PawnIndexCount; pi++) {
        const Square p = pawn_square(pi);
        const Bitboard pawn_attacks = step_attacks[make_piece(White, Pawn)][p];
        for (Square bk = 0; bk < 64; bk++) {
            KingSets& w = sets.of[White][pi][bk];
            KingSets& b = sets.of[Black][pi][bk];
            w = b = KingSets{0, 0, 0};
            if (p == bk)
                continue;
            // Not on the pawn, not on the black king, not next to it.
            const Bitboard placed = ~(square_bit[p] | square_bit[bk] | king_steps(bk));

            // White to move: with Black in check from the pawn nothing is valid.
            const Bitboard valid = (pawn_attacks & square_bit[bk]) ? 0 : placed;
            if (p == 48 && (bk == 58 || bk == 50))
                w.draw = valid & square_bit[56]; // White is stalemated in the corner
            if (rank_of(p) == 6) {
                Square queening = p + 8;
                w.win = valid & ~w.draw & (king_distance(bk, queening) > 1 ? ~Bitboard(0) : king_steps(queening));
            }
            w.unknown = valid & ~w.draw & ~w.win;

            // Black to move: no pawn-only mate exists, so a king without a
            // safe square is stalemated, and that is the case exactly when
            // the white king covers every square the pawn leaves it.
            Bitboard stalemating = ~Bitboard(0);
            for (Bitboard free = king_steps(bk) & ~pawn_attacks; free;)
                stalemating &= king_steps(pop_first_square(free));
            b.draw = placed & stalemating;
            if (king_steps(bk) & square_bit[p])
                b.draw |= placed & ~king_steps(p); // the unprotected pawn falls
            b.unknown = placed & ~b.draw;
        }
    }
}

// Decides what the successors allow; true when a position was decided.
bool decide(KingSets& s, Bitboard to_win, Bitboard to_draw) {
    Bitboard won = s.unknown & to_win, drawn = s.unknown & to_draw & ~to_win;
    if (!(won | drawn))
        return false;
    s.win |= won;
    s.draw |= drawn;
    s.unknown &= ~(won | drawn);
    return true;
}

// One pass over every position still unknown; true when it decided any.
// Results are written in place, so later positions of a pass see them.
bool iterate(KpkSets& sets) {
    bool changed = false;
    for (int pi = 0; pi < PawnIndexCount; pi++) {
        const Square p = pawn_square(pi);
        for (Square bk = 0; bk < 64; bk++) {
            KingSets& w = sets.of[White][pi][bk];
            if (!w.unknown)
                continue;
            // White wins when a move reaches a win with Black to move, and
            // draws when every move reaches a draw (or is illegal).
            const KingSets& after_king = sets.of[Black][pi][bk];
            Bitboard wins = king_step_reach(after_king.win), open = king_step_reach(after_king.unknown);
            // Promotions are not moves here: a pawn on the seventh rank won
            // in the classification or is left to the king moves.
            if (rank_of(p) < 6) {
                const KingSets& pushed = sets.of[Black][pi + 4][bk];
                wins |= pushed.win;
                open |= pushed.unknown;
                if (rank_of(p) == 1 && bk != p + 8) {
                    const KingSets& double_pushed = sets.of[Black][pi + 8][bk];
                    wins |= double_pushed.win & ~square_bit[p + 8];
                    open |= double_pushed.unknown & ~square_bit[p + 8];
                }
            }
            changed |= decide(w, wins, ~open);
        }
    }
    for (int pi = 0; pi < PawnIndexCount; pi++)
        for (Square bk = 0; bk < 64; bk++) {
            KingSets& b = sets.of[Black][pi][bk];
            if (!b.unknown)
                continue;
            // Black draws when a king move reaches a draw, and loses when
            // every legal one reaches a win for White.
            Bitboard draws = 0, open = 0;
            for (Bitboard to = king_steps(bk); to;) {
                const KingSets& after = sets.of[White][pi][pop_first_square(to)];
                draws |= after.draw;
                open |= after.unknown;
            }
            changed |= decide(b, ~draws & ~open, draws);
        }
    return changed;
}

} // namespace

void init_kpk_bitbase() {
    auto working = std::make_unique<KpkSets>();
    KpkSets& sets = *working;
    classify(sets);
    KpkTotals totals{};
    do
        totals.passes++;
    while (iterate(sets));

    std::memset(kpk_bitbase, 0, sizeof kpk_bitbase);
    for (int pi = 0; pi < PawnIndexCount; pi++)
        for (Square bk = 0; bk < 64; bk++)
            for (Color stm = White; stm <= Black; stm++) {
                const KingSets& s = sets.of[stm][pi][bk];
                for (Bitboard won = s.win; won;) {
                    int index = kpk_index(pop_first_square(won), bk, pawn_square(pi), stm);
                    kpk_bitbase[index / 8] |= uint8_t(1 << (index % 8));
                }
                (stm == White ? totals.win_white_to_move : totals.win_black_to_move) += count_squares(s.win);
                totals.draws += count_squares(s.draw);
                totals.unknown += count_squares(s.unknown);
            }
    totals.bits_set = totals.win_white_to_move + totals.win_black_to_move;
    totals.invalid = KpkPositionCount - totals.bits_set - totals.draws - totals.unknown;
    kpk_totals = totals;
}

bool probe_kpk(Color strong_side, Square strong_king, Square weak_king, Square pawn, Color side_to_move) {
    Square wk = strong_king, bk = weak_king, p = pawn;
    Color stm = side_to_move;
    if (strong_side == Black) {
        wk ^= 56;
        bk ^= 56;
        p ^= 56;
        stm ^= 1;
    }
    if (file_of(p) >= 4) {
        wk ^= 7;
        bk ^= 7;
        p ^= 7;
    }
    // A pawn on its first or last rank (only from a hand-made FEN) has no entry.
    if (rank_of(p) == 0 || rank_of(p) == 7)
        return false;
    int index = kpk_index(wk, bk, p, stm);
    return (kpk_bitbase[index / 8] >> (index % 8)) & 1;
}

bool probe_kpk(const Board& board, Color strong_side) {
    return probe_kpk(strong_side, board.king_squares[strong_side], board.king_squares[strong_side ^ 1],
                     board.piece_lists[strong_side][Pawn][0], board.side_to_move);
}
