// The endgame scaling functions: factors for the strong side's winning
// chances, mostly 0 for recognised drawing patterns.
#include "board/bitboard.h"
#include "board/board.h"
#include "eval/endgame.h"
#include "eval/kpk.h"

namespace {

inline int file_distance(Square a, Square b) { return std::abs(file_of(a) - file_of(b)); }

// The board rank that is colour c's relative rank r.
constexpr Rank own_rank(Color c, Rank r) { return c == White ? r : 7 - r; }

int most_advanced_rank(Color c, Bitboard pawns) {
    int best = 0;
    while (pawns)
        best = std::max(best, relative_rank(c, pop_first_square(pawns)));
    return best;
}

ScaleFactor kbpk(const Board& board, Color strong_side, Color weak_side) {
    Bitboard pawns = pieces_of(board, strong_side, Pawn);
    File f = file_of(first_piece(board, strong_side, Pawn));
    if ((f != 0 && f != 7) || (pawns & ~file_set[f]))
        return ScaleNone;
    Square queening = make_square(f, own_rank(strong_side, 7));
    Square weak_king = board.king_squares[weak_side];
    if (square_color(queening) == square_color(first_piece(board, strong_side, Bishop)) ||
        file_distance(weak_king, queening) > 1)
        return ScaleNone;
    if (king_distance(weak_king, queening) <= 1 ||
        relative_rank(strong_side, weak_king) >= most_advanced_rank(strong_side, pawns))
        return ScaleDraw;
    return ScaleNone;
}

ScaleFactor kqkrp(const Board& board, Color strong_side, Color weak_side) {
    Square weak_king = board.king_squares[weak_side];
    Square strong_king = board.king_squares[strong_side];
    Bitboard weak_pawns = pieces_of(board, weak_side, Pawn);
    Square rook = first_piece(board, weak_side, Rook);
    if (relative_rank(weak_side, weak_king) <= 1 && relative_rank(weak_side, strong_king) >= 3 &&
        relative_rank(weak_side, rook) == 2 && (weak_pawns & rank_set[own_rank(weak_side, 1)]) &&
        (step_attacks[make_piece(weak_side, King)][weak_king] & weak_pawns) &&
        (step_attacks[make_piece(strong_side, Pawn)][rook] & weak_pawns))
        return ScaleDraw;
    return ScaleNone;
}

ScaleFactor krpkr(const Board& board, Color strong_side, Color weak_side) {
    // Seen with the strong side as White and the pawn on files a-d.
    int flip = strong_side == White ? 0 : 56;
    Square strong_king = board.king_squares[strong_side] ^ flip;
    Square strong_rook = first_piece(board, strong_side, Rook) ^ flip;
    Square pawn = first_piece(board, strong_side, Pawn) ^ flip;
    Square weak_king = board.king_squares[weak_side] ^ flip;
    Square weak_rook = first_piece(board, weak_side, Rook) ^ flip;
    if (file_of(pawn) >= 4) {
        strong_king ^= 7;
        strong_rook ^= 7;
        pawn ^= 7;
        weak_king ^= 7;
        weak_rook ^= 7;
    }
    File f = file_of(pawn);
    Rank r = rank_of(pawn);
    Square queening = make_square(f, 7);
    int tempo = board.side_to_move == strong_side ? 1 : 0;

    // 1. The defending king in front of the pawn, its rook on the third rank
    //    (the Philidor position) or the pawn still far back.
    if (r <= 4 && king_distance(weak_king, queening) <= 1 && rank_of(strong_king) <= 4 &&
        (rank_of(weak_rook) == 5 || (r <= 2 && rank_of(strong_rook) != 5)))
        return ScaleDraw;
    // 2. The pawn on the sixth, the attacking king not yet there: checks from behind.
    if (r == 5 && king_distance(weak_king, queening) <= 1 && rank_of(strong_king) + tempo <= 5 &&
        (rank_of(weak_rook) == 0 || (tempo == 0 && std::abs(file_of(weak_rook) - f) >= 3)))
        return ScaleDraw;
    // 3. The defending king on the queening square, its rook on the back rank.
    if (r >= 5 && weak_king == queening && rank_of(weak_rook) == 0 &&
        (tempo == 0 || king_distance(strong_king, pawn) >= 2))
        return ScaleDraw;
    // 4. Rook pawn on a7, rook in front of it, defending king on g7 or h7.
    if (pawn == 48 && strong_rook == 56 && (weak_king == 54 || weak_king == 55) && file_of(weak_rook) == 0 &&
        (rank_of(weak_rook) <= 2 || file_of(strong_king) >= 3 || rank_of(strong_king) <= 4))
        return ScaleDraw;
    // 5. The defending king blocks the pawn and the attacking king is far.
    if (r <= 4 && weak_king == pawn + 8 && king_distance(strong_king, pawn) - tempo >= 2 &&
        king_distance(strong_king, weak_rook) - tempo >= 2)
        return ScaleDraw;

    // 6-7. The rook behind the pawn and the attacking king supporting it.
    bool rook_behind_test = false;
    if (r == 6) {
        if (f == 0 || file_of(strong_rook) != f)
            return ScaleNone;
        if (strong_rook != queening) {
            int d = king_distance(strong_king, queening);
            if (d < tempo + king_distance(weak_king, queening) - 2 && d < tempo + king_distance(weak_king, strong_rook))
                return 128 - 2 * d;
        }
        rook_behind_test = true;
    } else
        rook_behind_test = f != 0 && file_of(strong_rook) == f && strong_rook < pawn;
    if (rook_behind_test) {
        int d = king_distance(strong_king, queening);
        // To the square in front of the pawn, off the board for a pawn on the eighth rank.
        int e = distance_to(strong_king, f, r + 1);
        if (d < tempo + king_distance(weak_king, queening) - 2 && e < tempo + distance_to(weak_king, f, r + 1) - 2) {
            int u = tempo + king_distance(weak_king, strong_rook);
            if (u >= 3 || (d < u && e < u))
                return 128 - 2 * d - 8 * king_distance(pawn, queening);
        }
    }

    // 8-10. The defending king cut off on the side: drawish while the pawn is back.
    if (r >= 4 || weak_king <= pawn)
        return ScaleNone;
    if (file_of(weak_king) == f)
        return 10;
    if (std::abs(file_of(weak_king) - f) == 1 && king_distance(strong_king, weak_king) > 2)
        return 24 - 2 * king_distance(strong_king, weak_king);
    return ScaleNone;
}

ScaleFactor krppkrp(const Board& board, Color strong_side, Color weak_side) {
    Square p1 = board.piece_lists[strong_side][Pawn][0];
    Square p2 = board.piece_lists[strong_side][Pawn][1];
    Bitboard weak_pawns = pieces_of(board, weak_side, Pawn);
    if (!(weak_pawns & front_span[strong_side][p1]) || !(weak_pawns & front_span[strong_side][p2]))
        return ScaleNone;
    Square weak_king = board.king_squares[weak_side];
    int r = std::max(relative_rank(strong_side, p1), relative_rank(strong_side, p2));
    if (file_distance(weak_king, p1) <= 1 && file_distance(weak_king, p2) <= 1 &&
        relative_rank(strong_side, weak_king) > r) {
        switch (r) {
        case 1:
        case 2:
            return 10;
        case 3:
            return 15;
        case 4:
            return 20;
        case 5:
            return 40;
        default:
            return ScaleNone;
        }
    }
    return ScaleNone;
}

ScaleFactor kpsk(const Board& board, Color strong_side, Color weak_side) {
    Bitboard pawns = pieces_of(board, strong_side, Pawn);
    Square weak_king = board.king_squares[weak_side];
    for (File f : {0, 7}) {
        if (pawns & ~file_set[f])
            continue;
        Square queening = make_square(f, own_rank(strong_side, 7));
        if (king_distance(weak_king, queening) <= 1 ||
            (file_of(weak_king) == f && !(pawns & ahead_ranks[strong_side][rank_of(weak_king)])))
            return ScaleDraw;
    }
    return ScaleNone;
}

ScaleFactor kbpkb(const Board& board, Color strong_side, Color weak_side) {
    Square pawn = first_piece(board, strong_side, Pawn);
    Square strong_bishop = first_piece(board, strong_side, Bishop);
    Square weak_bishop = first_piece(board, weak_side, Bishop);
    Square weak_king = board.king_squares[weak_side];
    int pawn_rank = relative_rank(strong_side, pawn);
    int king_rank = relative_rank(strong_side, weak_king);

    // 1. The defending king blockades the pawn on a square the bishop cannot
    //    attack, or far enough back.
    if (file_of(weak_king) == file_of(pawn) && king_rank > pawn_rank) {
        if (square_color(weak_king) != square_color(strong_bishop) || king_rank <= 5)
            return ScaleDraw;
    }
    if (square_color(strong_bishop) == square_color(weak_bishop))
        return ScaleNone;
    // 2. Opposite-coloured bishops: drawn unless the pawn is far advanced and
    //    neither the king nor the bishop controls its path.
    if (pawn_rank <= 4)
        return ScaleDraw;
    Bitboard path = file_set[file_of(pawn)] & ahead_ranks[strong_side][rank_of(pawn)];
    if (path & square_bit[weak_king])
        return ScaleDraw;
    if ((bishop_attacks(weak_bishop, board.kind_sets[0]) & path) && king_distance(weak_bishop, pawn) >= 3)
        return ScaleDraw;
    return ScaleNone;
}

ScaleFactor kbpkn(const Board& board, Color strong_side, Color weak_side) {
    Square pawn = first_piece(board, strong_side, Pawn);
    Square weak_king = board.king_squares[weak_side];
    int king_rank = relative_rank(strong_side, weak_king);
    if (file_of(weak_king) == file_of(pawn) && king_rank > relative_rank(strong_side, pawn) &&
        (square_color(weak_king) != square_color(first_piece(board, strong_side, Bishop)) || king_rank <= 5))
        return ScaleDraw;
    return ScaleNone;
}

ScaleFactor knpk(const Board& board, Color strong_side, Color weak_side) {
    Square pawn = first_piece(board, strong_side, Pawn);
    Square weak_king = board.king_squares[weak_side];
    // A rook pawn on the seventh with the defending king in front of it.
    for (File f : {0, 7})
        if (pawn == make_square(f, own_rank(strong_side, 6)) &&
            king_distance(weak_king, make_square(f, own_rank(strong_side, 7))) <= 1)
            return ScaleDraw;
    return ScaleNone;
}

ScaleFactor kpkp(const Board& board, Color strong_side, Color) {
    Square pawn = first_piece(board, strong_side, Pawn);
    File f = file_of(pawn);
    // The bitbase ignores the other pawn; it is trusted only for pawns still
    // far back and for rook pawns.
    if (relative_rank(strong_side, pawn) >= 4 && f != 0 && f != 7)
        return ScaleNone;
    return probe_kpk(board, strong_side) ? ScaleNone : ScaleDraw;
}

} // namespace

const ScalingFunction kbpk_scaling[2] = {{kbpk, White}, {kbpk, Black}};
const ScalingFunction kqkrp_scaling[2] = {{kqkrp, White}, {kqkrp, Black}};
const ScalingFunction krpkr_scaling[2] = {{krpkr, White}, {krpkr, Black}};
const ScalingFunction krppkrp_scaling[2] = {{krppkrp, White}, {krppkrp, Black}};
const ScalingFunction kpsk_scaling[2] = {{kpsk, White}, {kpsk, Black}};
const ScalingFunction kbpkb_scaling[2] = {{kbpkb, White}, {kbpkb, Black}};
const ScalingFunction kbpkn_scaling[2] = {{kbpkn, White}, {kbpkn, Black}};
const ScalingFunction knpk_scaling[2] = {{knpk, White}, {knpk, Black}};
const ScalingFunction kpkp_scaling[2] = {{kpkp, White}, {kpkp, Black}};
