/*
 * Builds a king-and-pawn-against-king bitbase by repeated passes over position codes. Each index
 * is first classified from the board alone; those left unknown are then decided from the codes of
 * the positions one move later, White needing one winning move and Black one drawing move. Passes
 * repeat until one decides nothing, and the won positions are then packed eight to a byte. Move
 * generation makes no legality test of its own: a move into an illegal position finds the invalid
 * code there and counts for nothing.
 */
#include "kpk_reference.h"

#include <cstddef>
#include <vector>

#include "board/bitboard.h"

namespace {

// Working codes of the generation.
enum KpkResult : int32_t { KpkUnknown = 0, KpkInvalid, KpkWinWhiteToMove, KpkWinBlackToMove, KpkDraw };

// Reads the White king's table for either king, since a king steps alike for both colours.
inline Bitboard king_steps(Square s) { return step_attacks[make_piece(White, King)][s]; }

struct KpkSquares {
    Square white_king;
    Square black_king;
    Square pawn;
    Color side_to_move;
};

// From the low end, an index holds one bit for the side to move, six for the black king, six for
// the white king, then the pawn. Pawn index 5 gives file 5 & 3 = 1 and rank 5 / 4 + 1 = 2, so
// square 17, b3. Pawns stand on files a to d only.
KpkSquares decode(int index) {
    int pawn_index = index >> 13;
    return {(index >> 7) & 63, (index >> 1) & 63, (pawn_index & 3) + 8 * (pawn_index / 4 + 1), index & 1};
}

KpkResult classify(int index) {
    KpkSquares k = decode(index);
    Square wk = k.white_king, bk = k.black_king, p = k.pawn;
    Bitboard pawn_attacks = step_attacks[make_piece(White, Pawn)][p];
    if (wk == p || wk == bk || p == bk)
        return KpkInvalid;
    // Black cannot be in check when White is to move.
    if (k.side_to_move == White && ((king_steps(wk) | pawn_attacks) & square_bit[bk]))
        return KpkInvalid;
    if (k.side_to_move == Black && (king_steps(bk) & square_bit[wk]))
        return KpkInvalid;
    if (k.side_to_move == Black) {
        // No pawn-only mate exists, so a king without a safe square is stalemated.
        Bitboard safe = king_steps(bk) & ~(pawn_attacks | king_steps(wk));
        if (!safe)
            return KpkDraw;
        // Also what lets iterate_black skip captures: a legal one has already been settled here as
        // a draw.
        if ((king_steps(bk) & square_bit[p]) && !(king_steps(wk) & square_bit[p]))
            return KpkDraw; // the pawn falls
        return KpkUnknown;
    }
    // Must come before the promotion rule, which would call this a win because c8 and c7 are two
    // files away from a8.
    if (wk == 56 && p == 48 && (bk == 58 || bk == 50))
        return KpkDraw; // White is stalemated in the corner
    if (rank_of(p) == 6) {
        Square queening = p + 8;
        if (king_distance(bk, queening) > 1 || (king_steps(wk) & square_bit[queening]))
            return KpkWinWhiteToMove;
    }
    return KpkUnknown;
}

KpkResult iterate_white(const std::vector<KpkResult>& codes, const KpkSquares& k) {
    bool unknown_seen = false;
    for (Bitboard b = king_steps(k.white_king); b;) {
        KpkResult r = codes[size_t(kpk_index(pop_first_square(b), k.black_king, k.pawn, Black))];
        if (r == KpkWinBlackToMove)
            return KpkWinWhiteToMove;
        unknown_seen |= r == KpkUnknown;
    }
    // Promotions are not moves here: a pawn on the seventh rank won in the
    // initial classification or is left to the king moves.
    if (rank_of(k.pawn) < 6) {
        Square push = k.pawn + 8;
        KpkResult r = codes[size_t(kpk_index(k.white_king, k.black_king, push, Black))];
        if (r == KpkWinBlackToMove)
            return KpkWinWhiteToMove;
        unknown_seen |= r == KpkUnknown;
        // The square passed over needs this explicit test, because the position after the double
        // step can be valid even with a king standing on it. An occupied target square needs none,
        // as its code is invalid.
        if (rank_of(push) == 2 && push != k.white_king && push != k.black_king) {
            r = codes[size_t(kpk_index(k.white_king, k.black_king, push + 8, Black))];
            if (r == KpkWinBlackToMove)
                return KpkWinWhiteToMove;
            unknown_seen |= r == KpkUnknown;
        }
    }
    return unknown_seen ? KpkUnknown : KpkDraw;
}

KpkResult iterate_black(const std::vector<KpkResult>& codes, const KpkSquares& k) {
    bool unknown_seen = false;
    for (Bitboard b = king_steps(k.black_king); b;) {
        KpkResult r = codes[size_t(kpk_index(k.white_king, pop_first_square(b), k.pawn, White))];
        if (r == KpkDraw)
            return KpkDraw;
        unknown_seen |= r == KpkUnknown;
    }
    // With no draw and nothing unknown, each legal move loses. At least one exists, since classify
    // has already taken out the stalemates.
    return unknown_seen ? KpkUnknown : KpkWinBlackToMove;
}

} // namespace

void reference_kpk_bitbase(uint8_t* bitbase, KpkTotals& result) {
    std::vector<KpkResult> codes(KpkPositionCount);
    // The indices still unknown, in ascending order: a pass visits only
    // these, which is the same as visiting every index and skipping the rest.
    std::vector<int> open;
    for (int i = 0; i < KpkPositionCount; i++) {
        codes[size_t(i)] = classify(i);
        if (codes[size_t(i)] == KpkUnknown)
            open.push_back(i);
    }
    // Results are written in place, so later positions of a pass already see
    // what earlier ones decided.
    int passes = 0;
    for (size_t before = 0; before != open.size();) {
        before = open.size();
        passes++;
        // Compacts the list while reading it: kept never runs ahead of the element being read, so
        // no unread index is overwritten.
        size_t kept = 0;
        for (int i : open) {
            KpkSquares k = decode(i);
            KpkResult r = k.side_to_move == White ? iterate_white(codes, k) : iterate_black(codes, k);
            if (r != KpkUnknown)
                codes[size_t(i)] = r;
            else
                open[kept++] = i;
        }
        open.resize(kept);
    }
    KpkTotals totals{};
    totals.passes = passes;
    for (int byte = 0; byte < KpkBitbaseBytes; byte++) {
        uint8_t bits = 0;
        for (int j = 0; j < 8; j++) {
            KpkResult r = codes[8 * size_t(byte) + size_t(j)];
            // Positions still unknown after the last pass leave their bit clear, just like draws.
            if (r == KpkWinWhiteToMove || r == KpkWinBlackToMove)
                bits |= uint8_t(1 << j);
        }
        bitbase[byte] = bits;
    }
    for (KpkResult r : codes) {
        totals.win_white_to_move += r == KpkWinWhiteToMove;
        totals.win_black_to_move += r == KpkWinBlackToMove;
        totals.draws += r == KpkDraw;
        totals.invalid += r == KpkInvalid;
        totals.unknown += r == KpkUnknown;
    }
    totals.bits_set = totals.win_white_to_move + totals.win_black_to_move;
    result = totals;
}
