#include "book/polyglot_key.h"

#include "board/board.h"

namespace {

// Polyglot numbers its pieces black pawn 0, white pawn 1, ... white king 11.
int polyglot_kind(Piece p) { return 2 * (type_of(p) - 1) + (color_of(p) == White ? 1 : 0); }

// Polyglot counts an en-passant file only when a pawn of the side to move
// stands beside the pawn that has just stepped twice, ready to capture. A
// square taken from a FEN text is kept by the Board whether or not such a
// pawn exists, so the test is made here.
bool en_passant_capture_possible(const Piece placement[64], Color side_to_move, Square ep) {
    if (relative_rank(side_to_move, ep) != 5)
        return false;
    Square pushed = side_to_move == White ? ep - 8 : ep + 8;
    Piece capturer = make_piece(side_to_move, Pawn);
    return (file_of(pushed) > 0 && placement[pushed - 1] == capturer) ||
           (file_of(pushed) < 7 && placement[pushed + 1] == capturer);
}

} // namespace

HashKey polyglot_key(const Piece placement[64], Color side_to_move, int castling_rights, Square en_passant_square) {
    HashKey key = 0;
    for (Square s = 0; s < 64; s++) {
        Piece p = placement[s];
        if (p != EmptySquare)
            key ^= polyglot_random[64 * polyglot_kind(p) + s];
    }
    // The Board's rights are 1 White short, 2 Black short, 4 White long,
    // 8 Black long; Polyglot orders them White short, White long, Black short,
    // Black long.
    if (castling_rights & 1)
        key ^= polyglot_random[PolyglotCastleOffset + 0];
    if (castling_rights & 4)
        key ^= polyglot_random[PolyglotCastleOffset + 1];
    if (castling_rights & 2)
        key ^= polyglot_random[PolyglotCastleOffset + 2];
    if (castling_rights & 8)
        key ^= polyglot_random[PolyglotCastleOffset + 3];
    if (en_passant_square >= 0 && en_passant_square < 64 &&
        en_passant_capture_possible(placement, side_to_move, en_passant_square))
        key ^= polyglot_random[PolyglotEnPassantOffset + file_of(en_passant_square)];
    if (side_to_move == White)
        key ^= polyglot_random[PolyglotTurnOffset];
    return key;
}

HashKey book_key(const Board& board) {
    return polyglot_key(board.placement, board.side_to_move, board.castling_rights, board.en_passant_square);
}
