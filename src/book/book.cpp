#include "book/book.h"

#include <set>

#include "board/board.h"
#include "book/book_file.h"
#include "book/polyglot_key.h"
#include "support/output.h"
#include "support/random.h"

namespace {

// The engine's Move for a stored move when it is legal here, else MoveNone.
// Castling is stored as the king taking its own rook, like the engine's own
// encoding, and en passant without a flag: the board supplies the flags. A
// stored promotion piece is 1 knight .. 4 queen.
Move legal_move_for(const Board& board, uint16_t stored) {
    const Square from = Square((stored >> 6) & 63), to = Square(stored & 63);
    const int stored_promotion = (stored >> 12) & 7;
    const Piece piece = board.placement[from];
    const Color us = board.side_to_move;
    Move m = make_move_word(from, to);
    if (stored_promotion)
        m = promotion_move(from, to, PieceType(stored_promotion + 1));
    else if (piece == make_piece(us, King) && board.placement[to] == make_piece(us, Rook))
        m = castle_move(from, to);
    else if (piece == make_piece(us, Pawn) && to == board.en_passant_square)
        m = en_passant_move(from, to);
    return is_valid_move(board, m) ? m : MoveNone;
}

} // namespace

Move pick_book_move(const Board& board) {
    if (!opening_book.file || opening_book.record_count <= 0)
        return MoveNone;
    uint64_t key = book_key(board);
    int64_t i = find_first_record(key);
    // Each record is kept with probability weight / running sum, which gives
    // it weight / total overall with one draw per record. A record of weight
    // 0 is never chosen and draws nothing; the sum is 64-bit so that it can
    // never wrap round to 0.
    uint16_t chosen = 0;
    uint64_t sum = 0;
    BookRecord record;
    for (; i < opening_book.record_count; i++) {
        if (!read_record(i, record))
            return MoveNone;
        if (record.key != key)
            break;
        if (record.weight == 0)
            continue;
        sum += record.weight;
        if (random_u32() % sum < record.weight)
            chosen = record.move;
    }
    if (chosen == 0)
        return MoveNone;
    return legal_move_for(board, chosen);
}

Move book_move(const Board& board, const BookSettings& settings) {
    if (!settings.own_book)
        return MoveNone;
    // The name reads as empty while the book is closed or empty, so a missing
    // file is tried again at every "go"; the user hears of it once per name.
    static std::set<std::string> names_reported;
    if (book_file_name() != settings.file_name) {
        close_book();
        const std::string problem = open_book(settings.file_name);
        if (!problem.empty() && names_reported.insert(settings.file_name).second)
            write_info_string("no book: " + settings.file_name + " " + problem + ", searching instead");
    }
    return pick_book_move(board);
}
