// Playing and taking back moves. Every field of the Board is updated in one
// pass; the signatures, sums and counters come back from the BoardUndo.
#include "board/board.h"
#include "board/psq_tables.h"

namespace {

// A shift is cheaper than a table read here.
inline Bitboard bit(Square s) { return Bitboard(1) << s; }

// Removing a piece moves the last entry of its list into the freed slot; the
// vacated last slot keeps its old value.
inline void remove_from_list(Board& b, Color c, PieceType t, Square s) {
    // When s is itself the last entry, last equals s and the two writes below change nothing.
    // Removing a from [a, b, c] gives [c, b], with the slot of c now 0.
    const int slot = b.list_slot[s];
    const Square last = b.piece_lists[c][t][--b.piece_count[c][t]];
    b.piece_lists[c][t][slot] = last;
    b.list_slot[last] = slot;
}

// A piece put back by an unmake lands at the end of its list, not in its former slot: [a, b, c]
// without a is [c, b], and restoring a gives [c, b, a]. List order is therefore not preserved
// across make and unmake.
inline void append_to_list(Board& b, Color c, PieceType t, Square s) {
    b.list_slot[s] = b.piece_count[c][t];
    b.piece_lists[c][t][b.piece_count[c][t]++] = s;
}

// A piece moving within its list keeps its slot.
inline void move_in_list(Board& b, Color c, PieceType t, Square from, Square to) {
    const int slot = b.list_slot[from];
    b.list_slot[to] = slot;
    b.piece_lists[c][t][slot] = to;
}

// Entry 0 of kind_sets is the union over both colours and the piece types, that is the occupancy.
// placement and the piece lists are not touched here; callers update them separately.
inline void add_to_sets(Board& b, Color c, PieceType t, Square s) {
    b.color_sets[c] |= bit(s);
    b.kind_sets[t] |= bit(s);
    b.kind_sets[0] |= bit(s);
}

inline void remove_from_sets(Board& b, Color c, PieceType t, Square s) {
    b.color_sets[c] &= ~bit(s);
    b.kind_sets[t] &= ~bit(s);
    b.kind_sets[0] &= ~bit(s);
}

inline Bitboard rooks_and_queens(const Board& b, Color c) {
    return b.color_sets[c] & (b.kind_sets[Rook] | b.kind_sets[Queen]);
}

inline Bitboard bishops_and_queens(const Board& b, Color c) {
    return b.color_sets[c] & (b.kind_sets[Bishop] | b.kind_sets[Queen]);
}

// Takes the enemy piece on to off the Board (the square stays occupied: the
// mover arrives there). Never used for en passant.
inline void capture_on(Board& b, Square to, Color them, BoardUndo& out) {
    // The mover must not be placed yet: placement[to] and list_slot[to] still have to describe the
    // victim.
    const Piece captured = b.placement[to];
    const PieceType t = type_of(captured);
    b.color_sets[them] &= ~bit(to);
    b.kind_sets[t] &= ~bit(to);
    b.board_key ^= square_keys[them][t][to];
    // A pawn counts in pawn_signature and a piece in non_pawn_sum, so a capture changes just one
    // of the two.
    if (t == Pawn)
        b.pawn_signature ^= square_keys[them][Pawn][to];
    else
        b.non_pawn_sum[them] -= material_mg[t];
    b.psq_sum_mg -= psq_mg[captured][to];
    b.psq_sum_eg -= psq_eg[captured][to];
    // The key is picked by the count before removal. Taking one of two knights XORs out entry 2,
    // the same entry a promotion from one knight to two XORs in. After remove_from_list the count
    // would pick entry 1.
    b.material_signature ^= material_keys[them][t][b.piece_count[them][t]];
    remove_from_list(b, them, t, to);
    out.captured = t;
    b.halfmove_clock = 0;
}

// board_key holds an en-passant term only while the square is set, so the two must change
// together.
inline void clear_en_passant(Board& b) {
    if (b.en_passant_square != NoSquare) {
        b.board_key ^= en_passant_keys[b.en_passant_square];
        b.en_passant_square = NoSquare;
    }
}

// mask holds the rights that survive. The keys are indexed by the whole set of rights, not by
// single ones, so a change takes out the old set's key and puts in the new one's.
inline void update_castling_rights(Board& b, int mask) {
    const int rights = b.castling_rights & mask;
    if (rights != b.castling_rights) {
        b.board_key ^= castling_keys[b.castling_rights] ^ castling_keys[rights];
        b.castling_rights = rights;
    }
}

// Searches from the enemy king on the Board as it stands, so sets and king squares must be final
// before the call. attackers_of is not limited to one colour, hence the mask.
inline void recompute_checks(Board& b, Color us) {
    b.checking_pieces = attackers_of(b, b.king_squares[us ^ 1]) & b.color_sets[us];
}

// The movers below are compiled once per colour, so that every table index
// by colour is a constant offset. Castling, promotion and en passant run out
// of line, which leaves the common move fewer registers to save.
template <Color Us>
[[gnu::noinline]] void make_castle(Board& b, Square from, Square to) {
    constexpr Color us = Us;
    // A castling move has the rook's origin as its destination, so the side of the king on which
    // to lies tells the wing. King e1 (4) and rook h1 (7) give 7 > 4, hence g1 (6) and f1 (5).
    const bool short_side = to > from;
    const Square king_to = relative_square(us, short_side ? 6 : 2);
    const Square rook_to = relative_square(us, short_side ? 5 : 3);
    const Piece king = make_piece(us, King), rook = make_piece(us, Rook);
    // Both origins are cleared before any destination is set, which keeps the
    // Chess960 cases where a destination is one of the origins right.
    const Bitboard origins = bit(from) | bit(to);
    const Bitboard targets = bit(king_to) | bit(rook_to);
    b.color_sets[us] = (b.color_sets[us] & ~origins) | targets;
    b.kind_sets[0] = (b.kind_sets[0] & ~origins) | targets;
    b.kind_sets[King] = (b.kind_sets[King] & ~bit(from)) | bit(king_to);
    b.kind_sets[Rook] = (b.kind_sets[Rook] & ~bit(to)) | bit(rook_to);
    // Both slots are read before either is written. With the king on f1 and the rook on g1 the two
    // swap squares, and storing the king's slot at g1 first would lose the rook's.
    const int king_slot = b.list_slot[from], rook_slot = b.list_slot[to];
    b.placement[from] = EmptySquare;
    b.placement[to] = EmptySquare;
    b.placement[king_to] = king;
    b.placement[rook_to] = rook;
    b.list_slot[king_to] = king_slot;
    b.list_slot[rook_to] = rook_slot;
    b.piece_lists[us][King][king_slot] = king_to;
    b.piece_lists[us][Rook][rook_slot] = rook_to;
    b.king_squares[us] = king_to;
    b.psq_sum_mg += psq_mg[king][king_to] - psq_mg[king][from] + psq_mg[rook][rook_to] - psq_mg[rook][to];
    b.psq_sum_eg += psq_eg[king][king_to] - psq_eg[king][from] + psq_eg[rook][rook_to] - psq_eg[rook][to];
    // If a piece ends on its own origin, its two keys are equal and cancel, so that case needs no
    // test.
    b.board_key ^= square_keys[us][King][from] ^ square_keys[us][King][king_to] ^ square_keys[us][Rook][to] ^
                   square_keys[us][Rook][rook_to];
    clear_en_passant(b);
    update_castling_rights(b, b.castling_mask[from]);
    b.halfmove_clock = 0;
    recompute_checks(b, us);
}

template <Color Us>
[[gnu::noinline]] void make_promotion(Board& b, Square from, Square to, PieceType q, BoardUndo& out) {
    constexpr Color us = Us;
    const Color them = us ^ 1;
    if (b.placement[to] != EmptySquare)
        capture_on(b, to, them, out);
    const Piece pawn = make_piece(us, Pawn), promoted = make_piece(us, q);
    remove_from_sets(b, us, Pawn, from);
    b.placement[from] = EmptySquare;
    // Count before removal for the pawn, count after the append for the new piece: in both cases
    // the entry of the last one. With 8 pawns and 1 queen, pawn entry 8 goes out and queen entry 2
    // comes in.
    b.material_signature ^= material_keys[us][Pawn][b.piece_count[us][Pawn]];
    remove_from_list(b, us, Pawn, from);
    add_to_sets(b, us, q, to);
    b.placement[to] = promoted;
    append_to_list(b, us, q, to);
    b.material_signature ^= material_keys[us][q][b.piece_count[us][q]];
    b.board_key ^= square_keys[us][Pawn][from] ^ square_keys[us][q][to];
    b.pawn_signature ^= square_keys[us][Pawn][from];
    b.psq_sum_mg += psq_mg[promoted][to] - psq_mg[pawn][from];
    b.psq_sum_eg += psq_eg[promoted][to] - psq_eg[pawn][from];
    b.non_pawn_sum[us] += material_mg[q];
    clear_en_passant(b);
    // A pawn leaving from costs no castling right, but a capture on to may take a rook on its home
    // square.
    update_castling_rights(b, b.castling_mask[to]);
    b.halfmove_clock = 0;
    recompute_checks(b, us);
}

template <Color Us>
[[gnu::noinline]] void make_en_passant(Board& b, Square from, Square to) {
    constexpr Color us = Us;
    const Color them = us ^ 1;
    // The taken pawn is beside the mover, one rank behind to: for White's e5xd6, to is 43 and
    // taken is 35, which is d5.
    const Square taken = us == White ? to - 8 : to + 8;
    const Piece pawn = make_piece(us, Pawn), enemy_pawn = make_piece(them, Pawn);
    remove_from_sets(b, them, Pawn, taken);
    b.placement[taken] = EmptySquare;
    b.material_signature ^= material_keys[them][Pawn][b.piece_count[them][Pawn]];
    remove_from_list(b, them, Pawn, taken);
    b.board_key ^= square_keys[them][Pawn][taken];
    b.pawn_signature ^= square_keys[them][Pawn][taken];
    b.psq_sum_mg -= psq_mg[enemy_pawn][taken];
    b.psq_sum_eg -= psq_eg[enemy_pawn][taken];

    // The destination of an en-passant capture is empty, so a plain XOR is right even for the
    // occupancy.
    const Bitboard from_to = bit(from) | bit(to);
    b.color_sets[us] ^= from_to;
    b.kind_sets[Pawn] ^= from_to;
    b.kind_sets[0] ^= from_to;
    b.placement[to] = pawn;
    b.placement[from] = EmptySquare;
    move_in_list(b, us, Pawn, from, to);
    const HashKey step = square_keys[us][Pawn][from] ^ square_keys[us][Pawn][to];
    b.board_key ^= step;
    b.pawn_signature ^= step;
    b.psq_sum_mg += psq_mg[pawn][to] - psq_mg[pawn][from];
    b.psq_sum_eg += psq_eg[pawn][to] - psq_eg[pawn][from];
    clear_en_passant(b);
    b.halfmove_clock = 0;
    // from and taken empty together, so a rank can open that neither pawn blocked alone. The full
    // search covers that.
    recompute_checks(b, us);
}

// Kept inside make_move: out of line it would cost a call on nearly every move.
// Without FindChecks the caller knows that the move gives no check.
template <Color Us, bool FindChecks>
[[gnu::always_inline]] inline void make_normal(Board& b, Square from, Square to, BoardUndo& out, Bitboard dc) {
    constexpr Color us = Us;
    const Color them = us ^ 1;
    const Piece piece = b.placement[from];
    const PieceType p = type_of(piece);
    // The capture goes first. move_in_list overwrites list_slot[to], and the XORs below need the
    // victim's bits gone: when a knight takes a knight, a leftover bit in kind_sets would be
    // switched off instead of on.
    if (b.placement[to] != EmptySquare)
        capture_on(b, to, them, out);

    const Bitboard from_to = bit(from) | bit(to);
    b.color_sets[us] ^= from_to;
    b.kind_sets[p] ^= from_to;
    // No XOR here: capture_on leaves to occupied, and toggling it would empty the square.
    b.kind_sets[0] = (b.kind_sets[0] & ~bit(from)) | bit(to);
    b.placement[to] = piece;
    b.placement[from] = EmptySquare;
    b.board_key ^= square_keys[us][p][from] ^ square_keys[us][p][to];
    b.psq_sum_mg += psq_mg[piece][to] - psq_mg[piece][from];
    b.psq_sum_eg += psq_eg[piece][to] - psq_eg[piece][from];
    move_in_list(b, us, p, from, to);
    // Must precede the pawn branch, or it would wipe the square that a double step has just set.
    clear_en_passant(b);

    if (p == Pawn) {
        // The en-passant square is set only when an enemy pawn can use it, so
        // that transpositions without that chance share one signature.
        if (to - from == 16 || from - to == 16) {
            // For e2-e4, (12 + 28) / 2 is 20, e3. Our pawn on e3 would attack d4 and f4, exactly
            // the squares from which an enemy pawn can take on e3.
            const Square passed = (from + to) / 2;
            if (step_attacks[make_piece(us, Pawn)][passed] & pieces_of(b, them, Pawn)) {
                b.en_passant_square = passed;
                b.board_key ^= en_passant_keys[passed];
            }
        }
        b.halfmove_clock = 0;
        b.pawn_signature ^= square_keys[us][Pawn][from] ^ square_keys[us][Pawn][to];
    } else if (p == King) {
        b.king_squares[us] = to;
    }
    // Both ends count: from for a king or rook leaving home, to for a rook captured there. Rook
    // h1xh8 can cost each side a right in one move.
    if (b.castling_rights)
        update_castling_rights(b, b.castling_mask[from] & b.castling_mask[to]);

    if constexpr (!FindChecks) {
        // If the caller was wrong, the zero stays, and generate_legal would then not choose
        // evasions.
        b.checking_pieces = 0;
        return;
    }
    // Checks: a direct one from the piece on to, and a discovered one when
    // the piece left a line between one of our sliders and the enemy king.
    const Square k = b.king_squares[them];
    // Occupancy after the move: a piece that stays on the line still blocks it, so a candidate in
    // dc need not produce a check. dc itself must come from the position before the move.
    const Bitboard occ = b.kind_sets[0];
    Bitboard checks = 0;
    const bool discovers = (dc & bit(from)) != 0;
    switch (p) {
    case Pawn:
        // Looked up backwards from the king: with a black king on e8, a black pawn there would
        // attack d7 and f7, so a white pawn arriving on either gives check.
        checks = step_attacks[make_piece(them, Pawn)][k] & bit(to);
        if (discovers)
            checks |=
                (rook_attacks(k, occ) & rooks_and_queens(b, us)) | (bishop_attacks(k, occ) & bishops_and_queens(b, us));
        break;
    case Knight:
        checks = step_attacks[Knight][k] & bit(to);
        if (discovers)
            checks |=
                (rook_attacks(k, occ) & rooks_and_queens(b, us)) | (bishop_attacks(k, occ) & bishops_and_queens(b, us));
        break;
    // A slider's lookup is needed only when it lands on a line through k.
    case Bishop:
        if (bishop_reach[k] & bit(to))
            checks = bishop_attacks(k, occ) & bit(to);
        // A bishop can uncover only a rank or file; on a shared diagonal it would already have
        // attacked the king. The rook case is the mirror image.
        if (discovers)
            checks |= rook_attacks(k, occ) & rooks_and_queens(b, us);
        break;
    case Rook:
        if (rook_reach[k] & bit(to))
            checks = rook_attacks(k, occ) & bit(to);
        if (discovers)
            checks |= bishop_attacks(k, occ) & bishops_and_queens(b, us);
        break;
    // A queen never discovers a check: standing alone on a line between one of
    // our sliders and the king, it would already be giving that check itself.
    case Queen:
        if (rook_reach[k] & bit(to))
            checks = rook_attacks(k, occ) & bit(to);
        else if (bishop_reach[k] & bit(to))
            checks = bishop_attacks(k, occ) & bit(to);
        break;
    default: // king
        if (discovers)
            checks =
                (rook_attacks(k, occ) & rooks_and_queens(b, us)) | (bishop_attacks(k, occ) & bishops_and_queens(b, us));
        break;
    }
    b.checking_pieces = checks;
}

template <Color Us, bool FindChecks>
inline void make_move_as(Board& b, Move m, BoardUndo& out, Bitboard dc) {
    constexpr Color us = Us;
    const Square from = origin(m), to = destination(m);
    // non_pawn_sum, king_squares, the sets and the lists are not saved, so the unmake code must
    // reverse them by hand.
    out.castling_rights = b.castling_rights;
    out.en_passant_square = b.en_passant_square;
    out.checking_pieces = b.checking_pieces;
    out.board_key = b.board_key;
    out.pawn_signature = b.pawn_signature;
    out.material_signature = b.material_signature;
    out.halfmove_clock = b.halfmove_clock;
    // Cleared before the movers run, since only capture_on sets it. It stays 0 for en passant too.
    out.captured = 0;
    out.psq_sum_mg = b.psq_sum_mg;
    out.psq_sum_eg = b.psq_sum_eg;

    // Past the capacity nothing is stored; the repetition tests skip the missing entries.
    if (b.history_count < HistoryCapacity)
        b.signature_history[b.history_count] = b.board_key;
    // Counted before the movers, because those that reset the clock must leave it at 0, not 1.
    b.halfmove_clock++;

    // Castling is tested first: its to holds our own rook, which make_normal would treat as a
    // capture.
    if (is_castle(m))
        make_castle<Us>(b, from, to);
    else if (promotion(m))
        make_promotion<Us>(b, from, to, promotion(m), out);
    else if (is_en_passant(m))
        make_en_passant<Us>(b, from, to);
    else
        make_normal<Us, FindChecks>(b, from, to, out, dc);

    b.board_key ^= side_key;
    b.history_count++;
    b.side_to_move = us ^ 1;
    // The side-to-move term swings by 50 and 20: down after White's move, up after Black's, so two
    // plies cancel.
    b.psq_sum_mg += us == White ? -50 : 50;
    b.psq_sum_eg += us == White ? -20 : 20;
}

// The rare kinds of move are taken back out of line, which keeps the common
// path short enough to run without saving registers.
[[gnu::noinline]] void unmake_castle(Board& b, Color us, Square from, Square to) {
    const bool short_side = to > from;
    const Square king_to = relative_square(us, short_side ? 6 : 2);
    const Square rook_to = relative_square(us, short_side ? 5 : 3);
    const Bitboard targets = bit(king_to) | bit(rook_to);
    const Bitboard origins = bit(from) | bit(to);
    b.color_sets[us] = (b.color_sets[us] & ~targets) | origins;
    b.kind_sets[0] = (b.kind_sets[0] & ~targets) | origins;
    b.kind_sets[King] = (b.kind_sets[King] & ~bit(king_to)) | bit(from);
    b.kind_sets[Rook] = (b.kind_sets[Rook] & ~bit(rook_to)) | bit(to);
    // As in make_castle, both slots are read before the origins, which may coincide with the
    // destinations, are written.
    const int king_slot = b.list_slot[king_to], rook_slot = b.list_slot[rook_to];
    b.placement[king_to] = EmptySquare;
    b.placement[rook_to] = EmptySquare;
    b.placement[from] = make_piece(us, King);
    b.placement[to] = make_piece(us, Rook);
    b.list_slot[from] = king_slot;
    b.list_slot[to] = rook_slot;
    b.piece_lists[us][King][king_slot] = from;
    b.piece_lists[us][Rook][rook_slot] = to;
    b.king_squares[us] = from;
}

[[gnu::noinline]] void unmake_promotion(Board& b, Color us, Square from, Square to, PieceType q, PieceType captured) {
    const Color them = us ^ 1;
    // The promoted piece must go before the victim returns to the same square. If both are queens,
    // the other order would clear the restored queen's bit and overwrite its list slot.
    remove_from_sets(b, us, q, to);
    remove_from_list(b, us, q, to);
    b.non_pawn_sum[us] -= material_mg[q];
    add_to_sets(b, us, Pawn, from);
    b.placement[from] = make_piece(us, Pawn);
    append_to_list(b, us, Pawn, from);
    b.placement[to] = EmptySquare;
    // No pawn test is needed for non_pawn_sum, as a pawn never stands on the last rank.
    if (captured) {
        add_to_sets(b, them, captured, to);
        b.placement[to] = make_piece(them, captured);
        append_to_list(b, them, captured, to);
        b.non_pawn_sum[them] += material_mg[captured];
    }
}

[[gnu::noinline]] void unmake_en_passant(Board& b, Color us, Square from, Square to) {
    const Color them = us ^ 1;
    const Square taken = us == White ? to - 8 : to + 8;
    const Bitboard from_to = bit(from) | bit(to);
    b.color_sets[us] ^= from_to;
    b.kind_sets[Pawn] ^= from_to;
    b.kind_sets[0] ^= from_to;
    b.placement[from] = make_piece(us, Pawn);
    b.placement[to] = EmptySquare;
    move_in_list(b, us, Pawn, to, from);
    // BoardUndo records no capture for en passant, so the pawn is rebuilt from the move alone.
    add_to_sets(b, them, Pawn, taken);
    b.placement[taken] = make_piece(them, Pawn);
    append_to_list(b, them, Pawn, taken);
}

} // namespace

void make_move(Board& b, Move m, BoardUndo& out, Bitboard dc) {
    if (b.side_to_move == White)
        make_move_as<White, true>(b, m, out, dc);
    else
        make_move_as<Black, true>(b, m, out, dc);
}

// A false gives_check skips the check search for normal moves only; castling, promotion and en
// passant search regardless. A needless true costs time but not correctness.
void make_move(Board& b, Move m, BoardUndo& out, Bitboard dc, bool gives_check) {
    if (gives_check)
        make_move(b, m, out, dc);
    else if (b.side_to_move == White)
        make_move_as<White, false>(b, m, out, dc);
    else
        make_move_as<Black, false>(b, m, out, dc);
}

void make_move_simple(Board& b, Move m, BoardUndo& out) {
    make_move(b, m, out, discovery_candidates(b, b.side_to_move));
}

// m must be the last move made and in the BoardUndo it filled. Copying the signatures and sums
// back first means the code below handles only sets, placement, lists, king squares and
// non_pawn_sum.
void unmake_move(Board& b, Move m, const BoardUndo& in) {
    const Color us = b.side_to_move ^ 1, them = b.side_to_move;
    const Square from = origin(m), to = destination(m);
    b.history_count--;
    b.side_to_move = us;
    b.castling_rights = in.castling_rights;
    b.en_passant_square = in.en_passant_square;
    b.checking_pieces = in.checking_pieces;
    b.board_key = in.board_key;
    b.pawn_signature = in.pawn_signature;
    b.material_signature = in.material_signature;
    b.halfmove_clock = in.halfmove_clock;
    b.psq_sum_mg = in.psq_sum_mg;
    b.psq_sum_eg = in.psq_sum_eg;

    if (is_castle(m))
        return unmake_castle(b, us, from, to);
    if (const PieceType q = promotion(m))
        return unmake_promotion(b, us, from, to, q, in.captured);
    if (is_en_passant(m))
        return unmake_en_passant(b, us, from, to);

    const Piece piece = b.placement[to];
    const PieceType p = type_of(piece);
    const Bitboard from_to = bit(from) | bit(to);
    // These toggles precede the victim's return; with equal types, the XOR would otherwise erase
    // it again.
    b.color_sets[us] ^= from_to;
    b.kind_sets[p] ^= from_to;
    b.kind_sets[0] |= bit(from);
    b.placement[from] = piece;
    // Reads list_slot[to], so it has to run before append_to_list gives that entry to the restored
    // piece.
    move_in_list(b, us, p, to, from);
    if (p == King)
        b.king_squares[us] = from;
    if (in.captured) {
        b.color_sets[them] |= bit(to);
        b.kind_sets[in.captured] |= bit(to);
        b.placement[to] = make_piece(them, in.captured);
        append_to_list(b, them, in.captured, to);
        if (in.captured != Pawn)
            b.non_pawn_sum[them] += material_mg[in.captured];
    } else {
        b.kind_sets[0] &= ~bit(to);
        b.placement[to] = EmptySquare;
    }
}

// Stores only the en-passant square, so the BoardUndo suits unmake_null_move but not unmake_move.
// checking_pieces is left alone, so the side passing must not be in check.
void make_null_move(Board& b, BoardUndo& out) {
    out.en_passant_square = b.en_passant_square;
    if (b.history_count < HistoryCapacity)
        b.signature_history[b.history_count] = b.board_key;
    clear_en_passant(b);
    b.board_key ^= side_key;
    b.halfmove_clock++;
    b.history_count++;
    b.psq_sum_mg += b.side_to_move == White ? -50 : 50;
    b.psq_sum_eg += b.side_to_move == White ? -20 : 20;
    b.side_to_move ^= 1;
}

void unmake_null_move(Board& b, const BoardUndo& in) {
    // Flipped first, so that the sums below see the side that passed: for White, -50 on making and
    // +50 here.
    b.side_to_move ^= 1;
    b.en_passant_square = in.en_passant_square;
    if (b.en_passant_square != NoSquare)
        b.board_key ^= en_passant_keys[b.en_passant_square];
    b.board_key ^= side_key;
    b.halfmove_clock--;
    b.history_count--;
    b.psq_sum_mg += b.side_to_move == White ? 50 : -50;
    b.psq_sum_eg += b.side_to_move == White ? 20 : -20;
}
