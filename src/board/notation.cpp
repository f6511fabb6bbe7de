/*
 * Turns moves and positions into text and reads coordinate moves back. Parsing only looks at the
 * board to choose the kind of move word, castling, en passant, promotion or plain, and does not
 * test legality. Algebraic notation needs more: it generates the legal moves to tell like pieces
 * apart, then plays the move on a copy of the board to find the check or mate suffix. Castling is
 * held throughout as the king moving to its own rook's square.
 */
#include "board/notation.h"

#include <mutex>

#include "board/movegen.h"
#include "support/output.h"

std::string square_text(Square s) { return std::string{char('a' + file_of(s)), char('1' + rank_of(s))}; }

std::string move_text(Move m) {
    if (m == MoveNone)
        return "(none)";
    if (m == MoveNull)
        return "0000";
    const Square from = origin(m), to = destination(m);
    // The destination of a castling word is the rook's square, so standard chess must translate
    // it: king e1 with rook h1 prints e1g1, not e1h1. In Chess960 mode the king-takes-rook form is
    // printed as it stands.
    if (is_castle(m) && !chess960_mode.load(std::memory_order_relaxed)) {
        if (from == 4)
            return to > from ? "e1g1" : "e1c1";
        if (from == 60)
            return to > from ? "e8g8" : "e8c8";
    }
    std::string text = square_text(from) + square_text(to);
    if (promotion(m))
        text += piece_type_letters[promotion(m)];
    return text;
}

Move move_from_text(const Board& b, const std::string& text) {
    if (text.size() < 4)
        return MoveNone;
    // Characters outside a..h and 1..8 would name no square at all.
    for (int i = 0; i < 4; i += 2)
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8')
            return MoveNone;
    const Square from = make_square(text[0] - 'a', text[1] - '1');
    const Square to = make_square(text[2] - 'a', text[3] - '1');
    const Piece piece = b.placement[from];
    const Color us = b.side_to_move;

    // A fifth character that names no promotion piece is ignored, and the text is then read like a
    // four-character move.
    if (type_of(piece) == Pawn && text.size() > 4) {
        switch (text[4]) {
        case 'q':
        case 'Q':
            return promotion_move(from, to, Queen);
        case 'r':
        case 'R':
            return promotion_move(from, to, Rook);
        case 'b':
        case 'B':
            return promotion_move(from, to, Bishop);
        case 'n':
        case 'N':
            return promotion_move(from, to, Knight);
        default:
            break;
        }
    }
    if (piece == make_piece(us, King)) {
        const Piece rook = make_piece(us, Rook);
        // King takes own rook: the Chess960 form, accepted in standard chess too.
        if (b.placement[to] == rook)
            return castle_move(from, to);
        if (king_distance(from, to) > 1 && rank_of(from) == (us == White ? 0 : 7)) {
            // The king's two-square step: the castling rook is the first one
            // found walking from the king towards the destination.
            const int step = to > from ? 1 : -1;
            // For e1g1 the walk passes f1 and g1 and finds the rook on h1, giving the same
            // king-to-rook word that generate_castling emits. If no rook turns up, the text
            // becomes an ordinary king move.
            for (Square s = from + step; s >= 0 && s < 64 && rank_of(s) == rank_of(from); s += step)
                if (b.placement[s] == rook)
                    return castle_move(from, s);
        }
        return make_move_word(from, to);
    }
    if (piece == make_piece(us, Pawn) && to == b.en_passant_square)
        return en_passant_move(from, to);
    return make_move_word(from, to);
}

// Returns 0 for no origin, 1 for the file, 2 for the rank, 3 for the full square. Candidates come
// from the legal moves, so a pinned piece that cannot reach the square forces no extra letter.
int san_disambiguation(const Board& b, Move m) {
    const Square from = origin(m), to = destination(m);
    if (type_of(b.placement[from]) == King)
        return 0;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    // A position set up from FEN may hold up to fifteen pieces of one kind,
    // so the array has room for all of them.
    Square rivals[16];
    int count = 0;
    for (int i = 0; i < n && count < 16; i++) {
        const Move other = moves[i].move;
        if (destination(other) == to && b.placement[origin(other)] == b.placement[from])
            rivals[count++] = origin(other);
    }
    // The list includes the move itself, so zero means it was not among the legal moves, and one
    // means it has no rival.
    if (count == 0)
        return 3;
    if (count == 1)
        return 0;
    int same_file = 0, same_rank = 0;
    for (int i = 0; i < count; i++) {
        same_file += file_of(rivals[i]) == file_of(from);
        same_rank += rank_of(rivals[i]) == rank_of(from);
    }
    // The piece counts itself, so 1 means its file is unique. Rooks a1 and f1 going to d1 give
    // Rad1; rooks d1 and d5 going to d3 share a file but not a rank, giving R1d3.
    if (same_file == 1)
        return 1;
    if (same_rank == 1)
        return 2;
    return 3;
}

std::string move_san(const Board& b, Move m) {
    if (m == MoveNone)
        return "(none)";
    if (m == MoveNull)
        return "(null)";
    std::string san;
    if (is_long_castle(m)) {
        san = "O-O-O";
    } else if (is_short_castle(m)) {
        san = "O-O";
    } else {
        const Square from = origin(m), to = destination(m);
        const PieceType p = type_of(b.placement[from]);
        const bool capture = is_capture(b, m);
        if (p != Pawn) {
            san += char(piece_type_letters[p] - 'a' + 'A');
            switch (san_disambiguation(b, m)) {
            case 1:
                san += char('a' + file_of(from));
                break;
            case 2:
                san += char('1' + rank_of(from));
                break;
            case 3:
                san += square_text(from);
                break;
            default:
                break;
            }
        } else if (capture) {
            san += char('a' + file_of(from));
        }
        if (capture)
            san += 'x';
        san += square_text(to);
        if (promotion(m)) {
            san += '=';
            san += char(piece_type_letters[promotion(m)] - 'a' + 'A');
        }
    }
    // The suffix depends on the position after the move, and the copy leaves the caller's board
    // untouched. Mate is tested first because a mated king is also in check.
    Board after = b;
    BoardUndo undo;
    make_move_simple(after, m, undo);
    if (is_mate(after))
        san += '#';
    else if (in_check(after))
        san += '+';
    return san;
}

void print_board(const Board& b) {
    static const char* const cells[17] = {"| ? ", "| P ", "| N ", "| B ", "| R ", "| Q ", "| K ", "| ? ", "| ? ",
                                          "|=P=", "|=N=", "|=B=", "|=R=", "|=Q=", "|=K=", "| ? ", ""};
    const std::string separator = "+---+---+---+---+---+---+---+---+";
    // Held until the last line, so other output taking this mutex cannot land in the middle of the
    // diagram.
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    for (Rank r = 7; r >= 0; r--) {
        write_line(separator);
        std::string line;
        for (File f = 0; f < 8; f++) {
            const Piece p = b.placement[make_square(f, r)];
            if (p == EmptySquare)
                line += (f ^ r) & 1 ? "| . " : "|   ";
            else
                line += cells[p];
        }
        write_line(line + "|");
    }
    write_line(separator);
    write_line(board_to_fen(b));
    write_line(std::to_string(b.board_key));
}
