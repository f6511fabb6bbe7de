#include "board/board.h"

#include <algorithm>
#include <cstring>

#include "board/notation.h"
#include "board/psq_tables.h"
#include "support/random.h"
#include "support/text.h"

HashKey square_keys[2][8][64];
HashKey en_passant_keys[64];
HashKey castling_keys[16];
HashKey side_key;
HashKey material_keys[2][8][16];

void init_signature_keys() {
    for (Color c = White; c <= Black; c++)
        for (int t = 0; t < 8; t++)
            for (Square s = 0; s < 64; s++)
                square_keys[c][t][s] = random_u64();
    for (Square s = 0; s < 64; s++)
        en_passant_keys[s] = random_u64();
    for (int r = 0; r < 16; r++)
        castling_keys[r] = random_u64();
    side_key = random_u64();
    for (Color c = White; c <= Black; c++)
        for (int t = 0; t < 8; t++) {
            material_keys[c][t][0] = 0;
            for (int n = 1; n < 16; n++)
                material_keys[c][t][n] = random_u64();
        }
    // Kings never change in number: their keys are drawn (to keep the order
    // of draws) but left out of the material signature.
    for (Color c = White; c <= Black; c++)
        for (int n = 0; n < 16; n++)
            material_keys[c][King][n] = 0;
}

namespace {

// The castling rights a move from or to each square leaves, for the Board's
// own start files: a king or rook leaving its start square, or a rook taken
// there, ends that right.
void rebuild_castling_mask(Board& b) {
    for (Square s = 0; s < 64; s++)
        b.castling_mask[s] = 15;
    b.castling_mask[make_square(b.start_king_file, 0)] ^= WhiteShort | WhiteLong;
    b.castling_mask[make_square(b.start_king_file, 7)] ^= BlackShort | BlackLong;
    b.castling_mask[make_square(b.start_short_rook_file, 0)] ^= WhiteShort;
    b.castling_mask[make_square(b.start_short_rook_file, 7)] ^= BlackShort;
    b.castling_mask[make_square(b.start_long_rook_file, 0)] ^= WhiteLong;
    b.castling_mask[make_square(b.start_long_rook_file, 7)] ^= BlackLong;
}

} // namespace

void clear_board(Board& b) {
    std::memset(&b, 0, sizeof b);
    for (Square s = 0; s < 64; s++)
        b.placement[s] = EmptySquare;
    for (Color c = White; c <= Black; c++)
        for (int t = 0; t < 8; t++)
            for (int& slot : b.piece_lists[c][t])
                slot = NoSquare;
    b.side_to_move = White;
    b.en_passant_square = NoSquare;
    b.start_king_file = 4;
    b.start_short_rook_file = 7;
    b.start_long_rook_file = 0;
    b.king_squares[White] = b.king_squares[Black] = NoSquare;
    rebuild_castling_mask(b);
}

void put_piece(Board& b, Piece code, Square s) {
    Color c = color_of(code);
    PieceType t = type_of(code);
    b.placement[s] = code;
    b.list_slot[s] = b.piece_count[c][t];
    b.piece_lists[c][t][b.piece_count[c][t]++] = s;
    b.color_sets[c] |= square_bit[s];
    b.kind_sets[t] |= square_bit[s];
    b.kind_sets[0] |= square_bit[s];
    if (t == King)
        b.king_squares[c] = s;
}

namespace {

// Reads the text as if it ended in a zero character, so that no index past
// the end is ever used.
struct FenText {
    const std::string& text;
    char at(size_t i) const { return i < text.size() ? text[i] : '\0'; }
};

// The rank's number as a player reads it: 8 for the first rank of the text.
std::string rank_name(int rank) { return std::to_string(rank + 1); }

std::string colour_name(Color c) { return c == White ? "white" : "black"; }

int piece_from_letter(char c) {
    const char* p = std::strchr(piece_letters, c);
    if (c == '\0' || c == ' ' || p == nullptr)
        return 0;
    return int(p - piece_letters);
}

bool is_castling_char(char c) { return c != '\0' && std::strchr("KQkqabcdefghABCDEFGH-", c) != nullptr; }

// K, Q, k and q name the standard start files when the king and the rook
// stand there; otherwise they are read as X-FEN, naming the outermost rook on
// that side of the king, so that a Chess960 position sent in that form keeps
// its castling rights.
void read_standard_castling_letter(Board& b, Color c, bool short_side) {
    const Rank back = c == White ? 0 : 7;
    const Piece rook = make_piece(c, Rook);
    const Square king = b.king_squares[c];
    const int right = (short_side ? WhiteShort : WhiteLong) << c;
    const File standard_rook_file = short_side ? 7 : 0;
    if (king == make_square(4, back) && b.placement[make_square(standard_rook_file, back)] == rook) {
        b.castling_rights |= right;
        return;
    }
    if (king == NoSquare || rank_of(king) != back)
        return;
    File found = -1;
    if (short_side) {
        for (File f = 7; f > file_of(king) && found < 0; f--)
            if (b.placement[make_square(f, back)] == rook)
                found = f;
    } else {
        for (File f = 0; f < file_of(king) && found < 0; f++)
            if (b.placement[make_square(f, back)] == rook)
                found = f;
    }
    if (found < 0)
        return;
    b.start_king_file = file_of(king);
    if (short_side)
        b.start_short_rook_file = found;
    else
        b.start_long_rook_file = found;
    b.castling_rights |= right;
}

// A right survives only when its king and rook stand on the start squares:
// castling with a rook that is not there would corrupt the Board.
void drop_impossible_castling_rights(Board& b) {
    for (Color c = White; c <= Black; c++) {
        const Rank back = c == White ? 0 : 7;
        const bool king_home = b.placement[make_square(b.start_king_file, back)] == make_piece(c, King);
        const Piece rook = make_piece(c, Rook);
        if (!king_home || b.start_short_rook_file <= b.start_king_file ||
            b.placement[make_square(b.start_short_rook_file, back)] != rook)
            b.castling_rights &= ~(WhiteShort << c);
        if (!king_home || b.start_long_rook_file >= b.start_king_file ||
            b.placement[make_square(b.start_long_rook_file, back)] != rook)
            b.castling_rights &= ~(WhiteLong << c);
    }
}

// An en-passant square is kept only when the pawn that passed over it stands
// in front of it; otherwise an en-passant capture would remove a piece that
// is not there.
bool en_passant_square_possible(const Board& b, Square ep) {
    const Color mover = b.side_to_move ^ 1;
    const int forward = mover == White ? 8 : -8;
    if (relative_rank(mover, ep) != 2)
        return false;
    return b.placement[ep] == EmptySquare && b.placement[ep - forward] == EmptySquare &&
           b.placement[ep + forward] == make_piece(mover, Pawn);
}

} // namespace

void compute_from_scratch(Board& b) {
    b.board_key = 0;
    b.pawn_signature = 0;
    b.material_signature = 0;
    b.psq_sum_mg = 0;
    b.psq_sum_eg = 0;
    for (Square s = 0; s < 64; s++) {
        Piece p = b.placement[s];
        if (p == EmptySquare)
            continue;
        b.board_key ^= square_keys[color_of(p)][type_of(p)][s];
        if (type_of(p) == Pawn)
            b.pawn_signature ^= square_keys[color_of(p)][Pawn][s];
    }
    if (b.en_passant_square != NoSquare)
        b.board_key ^= en_passant_keys[b.en_passant_square];
    b.board_key ^= castling_keys[b.castling_rights];
    if (b.side_to_move == Black)
        b.board_key ^= side_key;
    for (Color c = White; c <= Black; c++) {
        b.non_pawn_sum[c] = 0;
        for (PieceType t = Pawn; t <= King; t++) {
            for (int n = 1; n <= b.piece_count[c][t]; n++)
                b.material_signature ^= material_keys[c][t][n];
            b.non_pawn_sum[c] += t == Pawn ? 0 : b.piece_count[c][t] * material_mg[t];
            Bitboard set = pieces_of(b, c, t);
            while (set) {
                Square s = pop_first_square(set);
                b.psq_sum_mg += psq_mg[make_piece(c, t)][s];
                b.psq_sum_eg += psq_eg[make_piece(c, t)][s];
            }
        }
    }
    b.psq_sum_mg += b.side_to_move == White ? 25 : -25;
    b.psq_sum_eg += b.side_to_move == White ? 10 : -10;
    const Color us = b.side_to_move;
    b.checking_pieces = b.king_squares[us] == NoSquare ? 0 : attackers_of(b, b.king_squares[us]) & b.color_sets[us ^ 1];
}

bool set_from_fen(Board& target, const std::string& text, FenError* error) {
    // Built on a scratch Board so that a rejected text leaves the target as it was.
    Board b;
    clear_board(b);
    const FenText fen{text};
    auto refuse = [error](size_t index, std::string reason) {
        if (error)
            *error = {int(index), std::move(reason)};
        return false;
    };

    // Piece placement, from a8 rank by rank. A piece, a run of empty squares
    // or a rank step that would leave the board is an error at its character.
    size_t p = 0;
    if (fen.at(0) != ' ') {
        int file = 0, rank = 7;
        for (size_t i = 0;; i++) {
            const char c = fen.at(i);
            if (c >= '0' && c <= '9') {
                file += c - '0';
                if (file > 8)
                    return refuse(i, "rank " + rank_name(rank) + " has more than 8 squares");
            } else if (c == '/') {
                if (rank == 0)
                    return refuse(i, "more than 8 ranks");
                file = 0;
                rank--;
            } else if (int code = piece_from_letter(c)) {
                // A piece list has 16 slots and the material keys count to 15.
                const Color colour = color_of(code);
                if (file > 7)
                    return refuse(i, "rank " + rank_name(rank) + " has more than 8 squares");
                if (count_squares(b.color_sets[colour]) >= 16)
                    return refuse(i, "more than 16 " + colour_name(colour) + " pieces");
                if (type_of(code) == King && b.piece_count[colour][King] != 0)
                    return refuse(i, "a second " + colour_name(colour) + " king");
                if (type_of(code) == Pawn && (rank == 0 || rank == 7))
                    return refuse(i, "a pawn on rank " + rank_name(rank));
                put_piece(b, code, make_square(file, rank));
                file++;
            } else if (c == '\0') {
                return refuse(i, i == 0 ? "no FEN" : "the text ends within the pieces");
            } else {
                return refuse(i, std::string("'") + c + "' is not a piece, a digit or '/'");
            }
            if (fen.at(i + 1) == ' ') {
                p = i + 1;
                break;
            }
        }
    }
    for (Color c = White; c <= Black; c++)
        if (b.piece_count[c][King] != 1)
            return refuse(p, "no " + colour_name(c) + " king");
    // More pieces than promotions could have made: such material also
    // could overflow the move lists, which are sized for real games.
    for (Color c = White; c <= Black; c++) {
        const int* n = b.piece_count[c];
        const int promoted = std::max(0, n[Queen] - 1) + std::max(0, n[Rook] - 2) + std::max(0, n[Bishop] - 2) +
                             std::max(0, n[Knight] - 2);
        if (n[Pawn] + promoted > 8)
            return refuse(p, "more " + colour_name(c) + " pieces than promotions can make");
    }

    // Side to move.
    if (fen.at(p + 1) == 'w')
        b.side_to_move = White;
    else if (fen.at(p + 1) == 'b')
        b.side_to_move = Black;
    else
        return refuse(p + 1, "the side to move is not w or b");
    if (fen.at(p + 2) != ' ')
        return refuse(p + 2, "no blank after the side to move");
    // The side that just moved cannot be in check: the king could be taken.
    const Color them = b.side_to_move ^ 1;
    if (attackers_of(b, b.king_squares[them]) & b.color_sets[b.side_to_move])
        return refuse(p + 1, "the side not to move is in check");

    // Castling: K Q k q, or file letters naming the castling rooks (Chess960).
    size_t i = p + 3;
    if (fen.at(i) == '-') {
        i++;
    } else if (is_castling_char(fen.at(i))) {
        for (; is_castling_char(fen.at(i)); i++) {
            const char c = fen.at(i);
            if (c == '-') {
                i++;
                break;
            }
            if (c == 'K' || c == 'Q' || c == 'k' || c == 'q') {
                read_standard_castling_letter(b, c == 'k' || c == 'q' ? Black : White, c == 'K' || c == 'k');
                continue;
            }
            const Color colour = c >= 'a' ? Black : White;
            const File rook_file = c - (colour == Black ? 'a' : 'A');
            const Square king = b.king_squares[colour];
            const Rank back = colour == White ? 0 : 7;
            if (rank_of(king) != back || file_of(king) < 1 || file_of(king) > 6)
                return refuse(i, std::string("castling file '") + c +
                                     "' without the king on its first rank between the b and g files");
            b.start_king_file = file_of(king);
            if (rook_file >= file_of(king)) {
                b.castling_rights |= WhiteShort << colour;
                b.start_short_rook_file = rook_file;
            } else {
                b.castling_rights |= WhiteLong << colour;
                b.start_long_rook_file = rook_file;
            }
        }
    }
    drop_impossible_castling_rights(b);

    // En passant: read only when more characters follow it, as the position
    // command's text always has a blank after every field.
    while (fen.at(i) == ' ')
        i++;
    bool double_step_named = false;
    if (i + 2 < text.size()) {
        const char f = fen.at(i), r = fen.at(i + 1);
        if (f >= 'a' && f <= 'h' && (r == '3' || r == '6')) {
            double_step_named = true;
            const Square ep = make_square(f - 'a', r - '1');
            if (en_passant_square_possible(b, ep))
                b.en_passant_square = ep;
        }
    }

    // Halfmove clock, so that the fifty-move rule counts from where the game
    // is: at most 100 (the rule has drawn the game by then), and 0 when the
    // last move was a double pawn step. The positions behind it are unknown,
    // so the history stays empty.
    while (fen.at(i) != ' ' && fen.at(i) != '\0')
        i++;
    const int clock = i < text.size() ? parse_int(text.substr(i)) : 0;
    b.halfmove_clock = double_step_named ? 0 : std::clamp(clock, 0, 100);

    rebuild_castling_mask(b);
    compute_from_scratch(b);
    target = b;
    return true;
}

std::string placement_field(const char (&squares)[64]) {
    std::string field;
    for (Rank r = 7; r >= 0; r--) {
        int empty = 0;
        for (File f = 0; f < 8; f++) {
            const char c = squares[make_square(f, r)];
            if (c == ' ') {
                empty++;
                continue;
            }
            if (empty)
                field += char('0' + empty);
            empty = 0;
            field += c;
        }
        if (empty)
            field += char('0' + empty);
        if (r > 0)
            field += '/';
    }
    return field;
}

std::string board_to_fen(const Board& b) {
    char squares[64];
    for (Square s = 0; s < 64; s++)
        squares[s] = b.placement[s] == EmptySquare ? ' ' : piece_letters[b.placement[s]];
    std::string fen = placement_field(squares) + ' ';
    fen += b.side_to_move == White ? "w " : "b ";
    if (b.castling_rights == 0)
        fen += '-';
    if (b.castling_rights & WhiteShort)
        fen += 'K';
    if (b.castling_rights & WhiteLong)
        fen += 'Q';
    if (b.castling_rights & BlackShort)
        fen += 'k';
    if (b.castling_rights & BlackLong)
        fen += 'q';
    fen += ' ';
    fen += b.en_passant_square == NoSquare ? "-" : square_text(b.en_passant_square);
    return fen;
}

void flip_board(Board& b, const Board& source) {
    Board flipped; // source may be b itself
    clear_board(flipped);
    for (Square s = 0; s < 64; s++)
        if (source.placement[s] != EmptySquare)
            put_piece(flipped, source.placement[s] ^ 8, s ^ 56);
    flipped.side_to_move = source.side_to_move ^ 1;
    const int r = source.castling_rights;
    flipped.castling_rights = ((r & WhiteShort) ? BlackShort : 0) | ((r & BlackShort) ? WhiteShort : 0) |
                              ((r & WhiteLong) ? BlackLong : 0) | ((r & BlackLong) ? WhiteLong : 0);
    flipped.start_king_file = source.start_king_file;
    flipped.start_short_rook_file = source.start_short_rook_file;
    flipped.start_long_rook_file = source.start_long_rook_file;
    rebuild_castling_mask(flipped);
    if (source.en_passant_square != NoSquare)
        flipped.en_passant_square = source.en_passant_square ^ 56;
    compute_from_scratch(flipped);
    b = flipped;
}

void trim_history(Board& b) {
    // Positions more than 100 plies back never matter: by then the 50-move
    // rule has already made the position a draw.
    constexpr int Keep = 100;
    if (b.history_count <= Keep)
        return;
    if (b.history_count > HistoryCapacity) {
        // The newest signatures were never stored; none can be trusted.
        b.history_count = 0;
        return;
    }
    const int drop = b.history_count - Keep;
    std::memmove(b.signature_history, b.signature_history + drop, Keep * sizeof(HashKey));
    b.history_count = Keep;
}
