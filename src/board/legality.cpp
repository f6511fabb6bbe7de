// The rule questions the search asks at every node: attacks, pins, legality,
// checks, validity of outside moves, exchanges and mates.
#include <algorithm>

#include "board/board.h"
#include "board/movegen.h"

namespace {

inline Bitboard rooks_and_queens(const Board& b) { return b.kind_sets[Rook] | b.kind_sets[Queen]; }
inline Bitboard bishops_and_queens(const Board& b) { return b.kind_sets[Bishop] | b.kind_sets[Queen]; }

} // namespace

// Looks along the lines from k twice: a is what they reach now, x what they reach once the nearest
// shield pieces are lifted off. A slider in x has at most one shield piece in front of it, which
// between_set picks out. With k on e1, a shield rook on e2 and an enemy rook on e8, x reaches e8
// and e2 is returned; another piece on e3 would stop x there. A slider already attacking k adds
// nothing, as nothing lies between.
Bitboard lone_blockers(const Board& b, Square k, Color attacker, Color shield) {
    const Bitboard occ = b.kind_sets[0];
    const Bitboard own = b.color_sets[shield];
    Bitboard result = 0;
    Bitboard sliders = rooks_and_queens(b) & b.color_sets[attacker] & rook_reach[k];
    if (sliders) {
        const Bitboard a = rook_attacks(k, occ);
        const Bitboard x = rook_attacks(k, occ & ~(a & own));
        sliders &= x;
        while (sliders)
            result |= between_set[k][pop_first_square(sliders)] & a & own;
    }
    sliders = bishops_and_queens(b) & b.color_sets[attacker] & bishop_reach[k];
    if (sliders) {
        const Bitboard a = bishop_attacks(k, occ);
        const Bitboard x = bishop_attacks(k, occ & ~(a & own));
        sliders &= x;
        while (sliders)
            result |= between_set[k][pop_first_square(sliders)] & a & own;
    }
    return result;
}

namespace {

// Compares whole move words, so a different promotion piece or special flag counts as not listed.
bool is_listed(Move m, const MoveEntry* list, int count) {
    for (int i = 0; i < count; i++)
        if (list[i].move == m)
            return true;
    return false;
}

} // namespace

// A pawn attacks s from just those squares that a pawn of the other colour on s would attack,
// hence the crossed colours. The occupancy only shapes the slider rays: a piece removed from it is
// still reported, so exchange_value masks the result with occ.
Bitboard attackers_of(const Board& b, Square s, Bitboard occupancy) {
    return (step_attacks[make_piece(Black, Pawn)][s] & b.kind_sets[Pawn] & b.color_sets[White]) |
           (step_attacks[make_piece(White, Pawn)][s] & b.kind_sets[Pawn] & b.color_sets[Black]) |
           (step_attacks[Knight][s] & b.kind_sets[Knight]) | (rook_attacks(s, occupancy) & rooks_and_queens(b)) |
           (bishop_attacks(s, occupancy) & bishops_and_queens(b)) | (step_attacks[King][s] & b.kind_sets[King]);
}

Bitboard attackers_of(const Board& b, Square s) { return attackers_of(b, s, b.kind_sets[0]); }

bool is_legal(const Board& b, Move m, Bitboard pinned) {
    // Moves made in check and castling pass untested, so they must come from the generator;
    // is_valid_move looks them up in its lists for this reason.
    if (b.checking_pieces || is_castle(m))
        return true;
    const Color us = b.side_to_move, them = us ^ 1;
    const Square from = origin(m), to = destination(m);
    const Square k = b.king_squares[us];
    // Two pawns leave the board at once, which pinned cannot foresee. With the king on a5, our
    // pawn on e5, theirs on d5 and their rook on h5, neither pawn is a lone blocker, yet e5xd6
    // opens the whole rank.
    if (is_en_passant(m)) {
        const Square taken = make_square(file_of(to), rank_of(from));
        const Bitboard occ = (b.kind_sets[0] & square_clear[from] & square_clear[taken]) | square_bit[to];
        return !(rook_attacks(k, occ) & rooks_and_queens(b) & b.color_sets[them]) &&
               !(bishop_attacks(k, occ) & bishops_and_queens(b) & b.color_sets[them]);
    }
    // A pinned piece may still slide along the pin line: with the king on e1 and the pinning rook
    // on e8, a rook on e2 may go to e5 but not to a2.
    if (from != k)
        return !(pinned & square_bit[from]) || line_class[from][k] == line_class[to][k];
    // The king still stands on from in this occupancy. That hides no slider behind it, because a
    // slider aiming through from would be giving check, and that case has returned above.
    return !square_is_attacked(b, to, them, b.kind_sets[0]);
}

bool is_legal_move(const Board& b, Move m) { return is_legal(b, m, pinned_pieces(b, b.side_to_move)); }

bool gives_check(const Board& b, Move m, Bitboard dc) {
    const Color us = b.side_to_move, them = us ^ 1;
    const Square from = origin(m), to = destination(m);
    const Square k = b.king_squares[them];
    const Bitboard occ = b.kind_sets[0];
    const bool discovers = (dc & square_bit[from]) != 0;
    switch (type_of(b.placement[from])) {
    case Pawn: {
        if (step_attacks[make_piece(them, Pawn)][k] & square_bit[to])
            return true;
        // A pawn pushed along the line it blocks goes on blocking it, so only leaving the line
        // uncovers the slider.
        if (discovers && line_class[from][k] != line_class[to][k])
            return true;
        if (const PieceType q = promotion(m)) {
            // The promoted piece may look back through the square the pawn left: a queen on e8
            // checks a king on e3 only once e7 is cleared.
            const Bitboard without = occ & square_clear[from];
            switch (q) {
            case Knight:
                return (step_attacks[Knight][to] & square_bit[k]) != 0;
            case Bishop:
                return (bishop_attacks(to, without) & square_bit[k]) != 0;
            case Rook:
                return (rook_attacks(to, without) & square_bit[k]) != 0;
            default:
                return (queen_attacks(to, without) & square_bit[k]) != 0;
            }
        }
        // dc covers only our own pieces, so a line opened by removing the enemy pawn has to be
        // found from the occupancy after the capture.
        if (is_en_passant(m)) {
            const Square taken = make_square(file_of(to), rank_of(from));
            const Bitboard after = (occ & square_clear[from] & square_clear[taken]) | square_bit[to];
            return (rook_attacks(k, after) & rooks_and_queens(b) & b.color_sets[us]) ||
                   (bishop_attacks(k, after) & bishops_and_queens(b) & b.color_sets[us]);
        }
        return false;
    }
    // No line test is needed for these pieces. A knight always leaves its line, and a bishop or
    // rook blocking a slider of its own line type would already be attacking the king.
    case Knight:
        return discovers || (step_attacks[Knight][k] & square_bit[to]);
    case Bishop:
        return discovers || (bishop_attacks(k, occ) & square_bit[to]);
    case Rook:
        return discovers || (rook_attacks(k, occ) & square_bit[to]);
    case Queen: // never a discovery candidate (see make_move)
        return (queen_attacks(k, occ) & square_bit[to]) != 0;
    case King: {
        // A castling move names the rook's square as its destination, so to > from means the short
        // side. Both start squares are cleared before the final ones are set because they can
        // overlap: with king f1 and rook g1, the two simply swap.
        if (is_castle(m)) {
            const bool short_side = to > from;
            const Square king_to = relative_square(us, short_side ? 6 : 2);
            const Square rook_to = relative_square(us, short_side ? 5 : 3);
            const Bitboard after =
                (occ & square_clear[from] & square_clear[to]) | square_bit[king_to] | square_bit[rook_to];
            // The rook's check, or one the king uncovers by leaving its square.
            const Bitboard rooks = ((rooks_and_queens(b) & b.color_sets[us]) & square_clear[to]) | square_bit[rook_to];
            return (rook_attacks(k, after) & rooks) ||
                   (bishop_attacks(k, after) & bishops_and_queens(b) & b.color_sets[us]);
        }
        return discovers && line_class[from][k] != line_class[to][k];
    }
    default:
        return false;
    }
}

bool is_valid_move(const Board& b, Move m) {
    const Color us = b.side_to_move, them = us ^ 1;
    const Square from = origin(m), to = destination(m);
    if (m == MoveNone || m == MoveNull || from == to)
        return false;
    // Flags beyond the 17 bits of a move word, or several special kinds at once,
    // never come from the generator.
    if ((m >> 17) || (is_castle(m) && (is_en_passant(m) || promotion(m))) || (is_en_passant(m) && promotion(m)))
        return false;
    const Piece piece = b.placement[from];
    if (color_of(piece) != us)
        return false;
    // Has to come before the paths ending in is_legal_move, which accepts everything while in
    // check.
    if (b.checking_pieces) {
        // Out of check only the evasions are legal; the generator knows them.
        MoveEntry list[MaxMoves];
        return is_listed(m, list, generate_evasions(b, list));
    }
    if (is_en_passant(m)) {
        if (type_of(piece) != Pawn || to != b.en_passant_square)
            return false;
        if (!(step_attacks[piece][from] & square_bit[to]))
            return false;
        return is_legal_move(b, m);
    }
    if (is_castle(m)) {
        // The generator's own test, so that the two can never disagree.
        MoveEntry list[MaxMoves];
        return is_listed(m, list, generate_castling(b, list));
    }
    // Tested only after castling, whose destination holds our own rook.
    if (b.color_sets[us] & square_bit[to])
        return false;
    const PieceType t = type_of(piece);
    if (t == Pawn) {
        const bool last_rank = relative_rank(us, to) == 7;
        const PieceType q = promotion(m);
        if (last_rank != (q != 0) || (q != 0 && (q < Knight || q > Queen)))
            return false;
        // Measured in the mover's direction, so Black's e7-e5 (52 to 36) also gives 16. Steps of 7
        // and 9 can wrap round the board edge, as h4 (31) plus 9 is a6 (40); the step_attacks test
        // refuses those.
        const int step = us == White ? to - from : from - to;
        const Square ahead = us == White ? from + 8 : from - 8;
        bool ok = false;
        if (step == 8)
            ok = b.placement[to] == EmptySquare;
        else if (step == 16)
            ok = relative_rank(us, from) == 1 && b.placement[to] == EmptySquare && b.placement[ahead] == EmptySquare;
        else if (step == 7 || step == 9)
            ok = (step_attacks[piece][from] & square_bit[to]) && color_of(b.placement[to]) == them;
        return ok && is_legal_move(b, m);
    }
    if (promotion(m))
        return false;
    Bitboard reach;
    switch (t) {
    case Knight:
        reach = step_attacks[Knight][from];
        break;
    case Bishop:
        reach = bishop_attacks(from, b.kind_sets[0]);
        break;
    case Rook:
        reach = rook_attacks(from, b.kind_sets[0]);
        break;
    case Queen:
        reach = queen_attacks(from, b.kind_sets[0]);
        break;
    default:
        reach = step_attacks[King][from];
        break;
    }
    if (!(reach & square_bit[to]))
        return false;
    return is_legal_move(b, m);
}

// Plays out all captures on to, then works backwards to see where each side would rather stop. The
// first capture is forced, so the result can be negative.
int exchange_value(const Board& b, Square from, Square to) {
    Bitboard occ = b.kind_sets[0] & square_clear[from];
    Bitboard attackers = attackers_of(b, to, occ) & occ;
    Color side = color_of(b.placement[from]) ^ 1;
    // An undefended victim is won outright. This also ensures that the loop starts with an
    // attacker for side, without which the search for t would not end.
    if (!(attackers & b.color_sets[side]))
        return exchange_units[b.placement[to]];
    // One entry per capture, at most one per piece on the board, plus one.
    int gains[40];
    gains[0] = exchange_units[b.placement[to]];
    int last = exchange_units[b.placement[from]];
    int n = 1;
    for (;;) {
        const Bitboard side_attackers = attackers & b.color_sets[side];
        PieceType t = Pawn;
        while (!(side_attackers & b.kind_sets[t]))
            t++;
        occ &= square_clear[first_square(side_attackers & b.kind_sets[t])];
        side ^= 1;
        // Lifting a piece can uncover only sliders, so just those are looked up again. The final
        // mask drops pieces already used, which are still in the board's sets.
        attackers = (attackers | (rook_attacks(to, occ) & rooks_and_queens(b)) |
                     (bishop_attacks(to, occ) & bishops_and_queens(b))) &
                    occ;
        // Each entry is the balance for the side making that capture. If a pawn counts 1 and a
        // rook 5, a rook taking a defended pawn gives gains 1 and 5 - 1 = 4, and the result is
        // min(1, -4) = -4.
        gains[n] = last - gains[n - 1];
        n++;
        last = exchange_units[t];
        if (t == King) {
            // The king may only take last: a remaining attacker makes it illegal.
            if (attackers & b.color_sets[side]) {
                // Working back, this turns the king's capture into -100 or less, so the side
                // owning the king declines it and the entry before stays as it was, as long as
                // that is at most 100.
                gains[n] = 100;
                n++;
            }
            break;
        }
        if (!(attackers & b.color_sets[side]))
            break;
    }
    for (int i = n - 1; i > 0; i--)
        gains[i - 1] = std::min(gains[i - 1], -gains[i]);
    return gains[0];
}

bool is_mate(const Board& b) {
    if (!b.checking_pieces)
        return false;
    MoveEntry list[MaxMoves];
    return generate_evasions(b, list) == 0;
}

// When c is not to move, a null move hands it the turn. This is allowed only out of check, so a
// side to move in check gets false at once.
bool can_mate_in_one(Board& b, Color c) {
    if (b.checking_pieces)
        return false;
    BoardUndo null_undo;
    const bool pass = c != b.side_to_move;
    if (pass)
        make_null_move(b, null_undo);
    MoveEntry list[MaxMoves];
    const int n = generate_legal(b, list);
    bool mates = false;
    for (int i = 0; i < n && !mates; i++) {
        BoardUndo undo;
        make_move_simple(b, list[i].move, undo);
        mates = is_mate(b);
        // Runs before the loop condition sees mates, so the position is restored even when a mate
        // ends the search. The null move is taken back last, in reverse order.
        unmake_move(b, list[i].move, undo);
    }
    if (pass)
        unmake_null_move(b, null_undo);
    return mates;
}
