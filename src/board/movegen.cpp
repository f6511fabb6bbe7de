#include "board/movegen.h"

#include <algorithm>

namespace {

constexpr Bitboard FileHBits = FileABits << 7;

// Pawn geometry of one colour: forward steps and the two capture steps,
// "towards h" (+9 White, -7 Black) and "towards a" (+7 White, -9 Black).
template <Color Us>
struct PawnSide {
    static constexpr int Forward = Us == White ? 8 : -8;
    static constexpr int TowardsH = Us == White ? 9 : -7;
    static constexpr int TowardsA = Us == White ? 7 : -9;
    static constexpr Bitboard LastRank = Us == White ? Rank1Bits << 56 : Rank1Bits;
    static constexpr Bitboard ThirdRank = Us == White ? Rank1Bits << 16 : Rank1Bits << 40;
    static constexpr Bitboard SecondRank = Us == White ? Rank1Bits << 8 : Rank1Bits << 48;
    static Bitboard shift(Bitboard b, int delta) { return delta > 0 ? b << delta : b >> -delta; }
    static Bitboard push(Bitboard pawns) { return shift(pawns, Forward); }
    static Bitboard capture_h(Bitboard pawns) { return shift(pawns & ~FileHBits, TowardsH); }
    static Bitboard capture_a(Bitboard pawns) { return shift(pawns & ~FileABits, TowardsA); }
};

inline MoveEntry* emit(MoveEntry* list, Move m) {
    list->move = m;
    return list + 1;
}

// One move per destination, the origin delta squares back.
inline MoveEntry* emit_shifted(MoveEntry* list, Bitboard targets, int delta) {
    while (targets) {
        const Square to = pop_first_square(targets);
        list = emit(list, make_move_word(to - delta, to));
    }
    return list;
}

inline MoveEntry* emit_promotions(MoveEntry* list, Bitboard targets, int delta, PieceType first, PieceType last) {
    while (targets) {
        const Square to = pop_first_square(targets);
        for (PieceType q = first; q >= last; q--)
            list = emit(list, promotion_move(to - delta, to, q));
    }
    return list;
}

inline MoveEntry* emit_from(MoveEntry* list, Square from, Bitboard targets) {
    while (targets) {
        const Square to = pop_first_square(targets);
        list = emit(list, make_move_word(from, to));
    }
    return list;
}

// The pieces of one type in piece-list order, each to its targets within mask;
// the type is fixed at compile time, so no attack lookup branches on it.
template <PieceType T>
inline MoveEntry* emit_type(const Board& b, MoveEntry* list, Color us, Bitboard occ, Bitboard mask) {
    const int* squares = b.piece_lists[us][T];
    for (int i = 0, n = b.piece_count[us][T]; i < n; i++)
        list = emit_from(list, squares[i], piece_attacks(T, squares[i], occ) & mask);
    return list;
}

// Knights to queens in piece-list order, each to its targets within mask.
inline MoveEntry* emit_pieces(const Board& b, MoveEntry* list, Color us, Bitboard mask) {
    const Bitboard occ = b.kind_sets[0];
    list = emit_type<Knight>(b, list, us, occ, mask);
    list = emit_type<Bishop>(b, list, us, occ, mask);
    list = emit_type<Rook>(b, list, us, occ, mask);
    list = emit_type<Queen>(b, list, us, occ, mask);
    return emit_from(list, b.king_squares[us], step_attacks[King][b.king_squares[us]] & mask);
}

template <Color Us>
MoveEntry* pawn_captures(const Board& b, MoveEntry* list) {
    using P = PawnSide<Us>;
    const Bitboard pawns = pieces_of(b, Us, Pawn);
    const Bitboard enemy = b.color_sets[Us ^ 1];
    const Bitboard h = P::capture_h(pawns) & enemy;
    const Bitboard a = P::capture_a(pawns) & enemy;
    const Bitboard pushes = P::push(pawns) & ~b.kind_sets[0] & P::LastRank;
    list = emit_promotions(list, h & P::LastRank, P::TowardsH, Queen, Queen);
    list = emit_shifted(list, h & ~P::LastRank, P::TowardsH);
    list = emit_promotions(list, a & P::LastRank, P::TowardsA, Queen, Queen);
    list = emit_shifted(list, a & ~P::LastRank, P::TowardsA);
    list = emit_promotions(list, pushes, P::Forward, Queen, Queen);
    if (b.en_passant_square != NoSquare) {
        const Square ep = b.en_passant_square;
        Bitboard takers = step_attacks[make_piece(Us ^ 1, Pawn)][ep] & pawns;
        while (takers)
            list = emit(list, en_passant_move(pop_first_square(takers), ep));
    }
    return list;
}

template <Color Us>
MoveEntry* pawn_quiets(const Board& b, MoveEntry* list) {
    using P = PawnSide<Us>;
    const Bitboard pawns = pieces_of(b, Us, Pawn);
    const Bitboard enemy = b.color_sets[Us ^ 1];
    const Bitboard empty = ~b.kind_sets[0];
    const Bitboard single = P::push(pawns) & empty;
    list = emit_promotions(list, P::capture_h(pawns) & enemy & P::LastRank, P::TowardsH, Rook, Knight);
    list = emit_promotions(list, P::capture_a(pawns) & enemy & P::LastRank, P::TowardsA, Rook, Knight);
    list = emit_promotions(list, single & P::LastRank, P::Forward, Rook, Knight);
    list = emit_shifted(list, single & ~P::LastRank, P::Forward);
    list = emit_shifted(list, P::push(single & P::ThirdRank) & empty, 2 * P::Forward);
    return list;
}

// Quiet pawn checks: discovered ones from pawns in dc off the king's file,
// then direct ones onto the squares from which a pawn attacks the king.
template <Color Us>
MoveEntry* pawn_checks(const Board& b, MoveEntry* list, Bitboard dc, Square k) {
    using P = PawnSide<Us>;
    const Bitboard pawns = pieces_of(b, Us, Pawn);
    const Bitboard empty = ~b.kind_sets[0];
    const Bitboard discovering = pawns & dc & ~file_set[file_of(k)];
    Bitboard single = P::push(discovering) & empty & ~P::LastRank;
    list = emit_shifted(list, single, P::Forward);
    list = emit_shifted(list, P::push(single & P::ThirdRank) & empty, 2 * P::Forward);
    const Bitboard direct = pawns & ~dc & neighbour_files[file_of(k)];
    const Bitboard targets = step_attacks[make_piece(Us ^ 1, Pawn)][k];
    single = P::push(direct) & empty;
    list = emit_shifted(list, single & targets, P::Forward);
    list = emit_shifted(list, P::push(single & P::ThirdRank) & empty & targets, 2 * P::Forward);
    return list;
}

// Pawn pushes of the free pawns onto the blocking squares of a slider's check.
template <Color Us>
MoveEntry* pawn_blocks(const Board& b, MoveEntry* list, Bitboard free_pawns, Bitboard blocks) {
    using P = PawnSide<Us>;
    const Bitboard empty = ~b.kind_sets[0];
    const Bitboard single = P::push(free_pawns) & empty;
    list = emit_promotions(list, single & blocks & P::LastRank, P::Forward, Queen, Knight);
    list = emit_shifted(list, single & blocks & ~P::LastRank, P::Forward);
    list = emit_shifted(list, P::push(single & P::ThirdRank) & empty & blocks, 2 * P::Forward);
    return list;
}

// Squares from which a piece of type t (knight to queen) on them would attack k.
inline Bitboard checking_squares(PieceType t, Square k, Bitboard occ) {
    switch (t) {
    case Knight:
        return step_attacks[Knight][k];
    case Bishop:
        return bishop_attacks(k, occ);
    case Rook:
        return rook_attacks(k, occ);
    default:
        return queen_attacks(k, occ);
    }
}

} // namespace

int generate_captures(const Board& b, MoveEntry* list) {
    MoveEntry* const start = list;
    const Color us = b.side_to_move;
    list = us == White ? pawn_captures<White>(b, list) : pawn_captures<Black>(b, list);
    list = emit_pieces(b, list, us, b.color_sets[us ^ 1]);
    return int(list - start);
}

int generate_quiets(const Board& b, MoveEntry* list) {
    MoveEntry* const start = list;
    const Color us = b.side_to_move;
    list = us == White ? pawn_quiets<White>(b, list) : pawn_quiets<Black>(b, list);
    list = emit_pieces(b, list, us, ~b.kind_sets[0]);
    if (b.castling_rights & ((WhiteShort | WhiteLong) << us))
        list += generate_castling(b, list);
    return int(list - start);
}

int generate_castling(const Board& b, MoveEntry* list) {
    MoveEntry* const start = list;
    const Color us = b.side_to_move, them = us ^ 1;
    const Square king = b.king_squares[us];
    const Bitboard occ = b.kind_sets[0];
    const Rank back = us == White ? 0 : 7;
    for (int side = 0; side < 2; side++) {
        const bool short_side = side == 0;
        if (!(b.castling_rights & ((short_side ? WhiteShort : WhiteLong) << us)))
            continue;
        const Square rook = make_square(short_side ? b.start_short_rook_file : b.start_long_rook_file, back);
        const Square king_to = relative_square(us, short_side ? 6 : 2);
        const Square rook_to = relative_square(us, short_side ? 5 : 3);
        const Bitboard movers = square_bit[king] | square_bit[rook];
        // The paths must be empty; only then are the king's squares tested
        // for attacks, the dearer test, which a blocked path never needs.
        const Bitboard king_path = between_set[king][king_to] | square_bit[king] | square_bit[king_to];
        const Bitboard rook_path = between_set[rook][rook_to] | square_bit[rook] | square_bit[rook_to];
        bool blocked = (occ & ~movers & (king_path | rook_path)) != 0;
        for (Square s = std::min(king, king_to); s <= std::max(king, king_to) && !blocked; s++)
            blocked = square_is_attacked(b, s, them, occ);
        // With the rook gone from b1, an enemy rook or queen on a1 would
        // attack the king on c1 along the rank.
        if (!short_side && file_of(rook) == 1 &&
            (b.color_sets[them] & (b.kind_sets[Rook] | b.kind_sets[Queen]) & square_bit[rook - 1]))
            blocked = true;
        if (!blocked)
            list = emit(list, castle_move(king, rook));
    }
    return int(list - start);
}

int generate_checks(const Board& b, MoveEntry* list) {
    MoveEntry* const start = list;
    const Color us = b.side_to_move;
    const Square k = b.king_squares[us ^ 1];
    const Bitboard occ = b.kind_sets[0];
    const Bitboard empty = ~occ;
    const Bitboard dc = discovery_candidates(b, us);
    list = us == White ? pawn_checks<White>(b, list, dc, k) : pawn_checks<Black>(b, list, dc, k);
    for (PieceType t = Knight; t <= Queen; t++) {
        const Bitboard pieces = pieces_of(b, us, t);
        Bitboard discovering = t == Queen ? 0 : pieces & dc;
        while (discovering) {
            const Square from = pop_first_square(discovering);
            list = emit_from(list, from, piece_attacks(t, from, occ) & empty);
        }
        Bitboard direct = t == Queen ? pieces : pieces & ~dc;
        const Bitboard targets = checking_squares(t, k, occ) & empty;
        while (direct) {
            const Square from = pop_first_square(direct);
            list = emit_from(list, from, piece_attacks(t, from, occ) & targets);
        }
    }
    const Square own_king = b.king_squares[us];
    if (dc & square_bit[own_king])
        list = emit_from(list, own_king, step_attacks[King][own_king] & empty & ~queen_reach[k]);
    return int(list - start);
}

int generate_evasions(const Board& b, MoveEntry* list) {
    MoveEntry* const start = list;
    const Color us = b.side_to_move, them = us ^ 1;
    const Square king = b.king_squares[us];
    const Bitboard checkers = b.checking_pieces;

    // 1. King steps, tested without the king so it cannot step back along
    //    the line of a checking slider.
    const Bitboard without_king = b.kind_sets[0] & square_clear[king];
    Bitboard steps = step_attacks[King][king] & ~b.color_sets[us];
    while (steps) {
        const Square to = pop_first_square(steps);
        if (!square_is_attacked(b, to, them, without_king))
            list = emit(list, make_move_word(king, to));
    }
    // 2. A double check leaves nothing else.
    if (checkers & (checkers - 1))
        return int(list - start);

    // 3. Captures of the checker by pieces that are not pinned.
    const Square checker = first_square(checkers);
    const Bitboard occ = b.kind_sets[0];
    const Bitboard free = b.color_sets[us] & ~pinned_pieces(b, us);
    const Bitboard free_pawns = free & b.kind_sets[Pawn];
    Bitboard takers = step_attacks[make_piece(them, Pawn)][checker] & free_pawns;
    const bool promotes = relative_rank(us, checker) == 7;
    while (takers) {
        const Square from = pop_first_square(takers);
        if (promotes)
            for (PieceType q = Queen; q >= Knight; q--)
                list = emit(list, promotion_move(from, checker, q));
        else
            list = emit(list, make_move_word(from, checker));
    }
    takers = step_attacks[Knight][checker] & b.kind_sets[Knight] & free;
    while (takers)
        list = emit(list, make_move_word(pop_first_square(takers), checker));
    takers = bishop_attacks(checker, occ) & (b.kind_sets[Bishop] | b.kind_sets[Queen]) & free;
    while (takers)
        list = emit(list, make_move_word(pop_first_square(takers), checker));
    takers = rook_attacks(checker, occ) & (b.kind_sets[Rook] | b.kind_sets[Queen]) & free;
    while (takers)
        list = emit(list, make_move_word(pop_first_square(takers), checker));

    // 4. Blocks between the king and a checking slider.
    const PieceType checker_type = type_of(b.placement[checker]);
    if (checker_type >= Bishop && checker_type <= Queen) {
        const Bitboard blocks = between_set[king][checker];
        if (blocks) {
            list = us == White ? pawn_blocks<White>(b, list, free_pawns, blocks)
                               : pawn_blocks<Black>(b, list, free_pawns, blocks);
            for (PieceType t = Knight; t <= Queen; t++) {
                Bitboard pieces = free & b.kind_sets[t];
                while (pieces) {
                    const Square from = pop_first_square(pieces);
                    list = emit_from(list, from, piece_attacks(t, from, occ) & blocks);
                }
            }
        }
    }

    // 5. En passant against a checking pawn that has just made a double step.
    if (checker_type == Pawn && b.en_passant_square != NoSquare) {
        const Square ep = b.en_passant_square;
        Bitboard pawns = step_attacks[make_piece(them, Pawn)][ep] & free_pawns;
        while (pawns) {
            const Square from = pop_first_square(pawns);
            const Bitboard after = occ & square_clear[from] & square_clear[checker];
            const Bitboard enemy = b.color_sets[them];
            if (!(bishop_attacks(king, after) & (b.kind_sets[Bishop] | b.kind_sets[Queen]) & enemy) &&
                !(rook_attacks(king, after) & (b.kind_sets[Rook] | b.kind_sets[Queen]) & enemy))
                list = emit(list, en_passant_move(from, ep));
        }
    }
    return int(list - start);
}

int generate_legal(const Board& b, MoveEntry* list) {
    if (b.checking_pieces)
        return generate_evasions(b, list);
    const Bitboard pinned = pinned_pieces(b, b.side_to_move);
    int n = generate_captures(b, list);
    n += generate_quiets(b, list + n);
    // Out of check only a pinned piece, the king and an en-passant capture can
    // leave the king attacked; every other move stands without a test. A
    // rejected move is replaced by the last one and the slot tested again.
    const Bitboard suspects = pinned | square_bit[b.king_squares[b.side_to_move]];
    for (int i = 0; i < n;) {
        const Move m = list[i].move;
        if ((!(suspects & square_bit[origin(m)]) && !is_en_passant(m)) || is_legal(b, m, pinned))
            i++;
        else
            list[i] = list[--n];
    }
    return n;
}
