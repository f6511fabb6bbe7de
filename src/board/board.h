// The chess position the whole engine works on: the pieces (as square codes,
// bitboards and piece lists, kept redundant for speed), the side to move,
// castling and en-passant state, the counters for the 50-move rule and
// repetitions, three signatures and the incremental piece-square sums.
//
// A Board is a plain value: a byte copy is an independent, valid Board. All
// operations are free functions taking the Board as their first argument.
#pragma once

#include <string>
#include <type_traits>

#include "board/bitboard.h"
#include "board/types.h"

// Room for the signatures of earlier positions (repetition detection).
constexpr int HistoryCapacity = 220;

// Castling rights, one bit each.
constexpr int WhiteShort = 1;
constexpr int BlackShort = 2;
constexpr int WhiteLong = 4;
constexpr int BlackLong = 8;

struct Board {
    Bitboard color_sets[2];     // pieces of White, of Black
    Bitboard kind_sets[7];      // [0] all occupied squares, [1..6] both colours' pieces of that type
    Bitboard checking_pieces;   // enemy pieces attacking the king of the side to move, e.g. 0 when not in check
    int placement[64];          // piece code per square, EmptySquare (16) when empty
    int piece_count[2][8];      // per colour and type; the start position has piece_count[White][Pawn] = 8
    int piece_lists[2][8][16];  // squares per colour and type in slots 0..count-1, unsorted
    int list_slot[64];          // for an occupied square, its slot in its piece list
    int side_to_move;           // White or Black
    int castling_rights;        // WhiteShort | BlackShort | WhiteLong | BlackLong, 15 at the start
    int start_king_file;        // 4 (e) in standard chess
    int start_short_rook_file;  // 7 (h) in standard chess
    int start_long_rook_file;   // 0 (a) in standard chess
    uint8_t castling_mask[64];  // rights that survive a move from or to a square, for the start files above
    int en_passant_square;      // square a pawn may capture onto en passant, or NoSquare
    int king_squares[2];        // e.g. {4, 60} at the start
    HashKey board_key;          // signature of the whole position
    HashKey pawn_signature;     // signature of the pawn placement, 0 without pawns
    HashKey material_signature; // signature of the piece counts, 0 for bare kings
    // board_key before each move played, oldest first
    HashKey signature_history[HistoryCapacity];
    int halfmove_clock;  // plies since the last capture, pawn move or castling
    int history_count;   // valid entries of signature_history (may exceed the capacity; see board/rules.h)
    int psq_sum_mg;      // piece-square sum, White's view, +25 / -25 for the side to move
    int psq_sum_eg;      // the same for the endgame, +10 / -10
    int non_pawn_sum[2]; // material_mg of knights, bishops, rooks and queens per colour, 8458 at the start
};

static_assert(std::is_trivially_copyable_v<Board>, "a byte copy of a Board must be an independent Board");

// Filled by make_move, read back by unmake_move.
struct BoardUndo {
    int castling_rights;
    int en_passant_square;
    Bitboard checking_pieces;
    HashKey board_key;
    HashKey pawn_signature;
    HashKey material_signature;
    int halfmove_clock;
    int captured; // piece type taken, 0 for none and for en passant
    int psq_sum_mg;
    int psq_sum_eg;
};

// ---- Signature keys (drawn once at start-up) -------------------------------

extern HashKey square_keys[2][8][64];
extern HashKey en_passant_keys[64];
extern HashKey castling_keys[16];
extern HashKey side_key;
extern HashKey material_keys[2][8][16];

// Draws every key from the random source in a fixed order; runs right after
// the source is seeded, so the keys are the same on every run.
void init_signature_keys();

// ---- Set-up, FEN and mirroring (board.cpp) ---------------------------------

// Empties the Board, with the standard start files and their castling mask;
// signatures and sums are left for the caller to compute.
void clear_board(Board& b);
// Puts a piece on an empty square, appending it to its piece list.
void put_piece(Board& b, Piece code, Square s);
// Where and why a FEN text was refused: the index of the character at
// fault and a reason, e.g. 24 and "the side not to move is in check".
struct FenError {
    int index = 0;
    std::string reason;
};
// Sets the Board from a FEN text. On a malformed text returns false, leaves
// b unchanged and, when error is given, says where and why there.
bool set_from_fen(Board& b, const std::string& text, FenError* error = nullptr);
// The first four FEN fields, e.g. "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -".
std::string board_to_fen(const Board& b);
// The piece-placement field of a FEN for 64 squares (a1, b1, ... h8) that
// hold a piece letter or ' ' for an empty square, e.g. "8/8/8/8/8/8/8/K6k".
std::string placement_field(const char (&squares)[64]);
// Makes b the colour-mirrored copy of source (a1 <-> a8, colours swapped).
void flip_board(Board& b, const Board& source);
// Recomputes checking_pieces, the signatures and the sums from the pieces.
void compute_from_scratch(Board& b);
// Forgets all but the most recent positions once the history holds more than
// a 50-move rule can ever need (used where moves are played for good).
void trim_history(Board& b);

// ---- Moves, checks and legality (make_move.cpp, legality.cpp) ---------------

inline bool in_check(const Board& b) { return b.checking_pieces != 0; }
inline Bitboard pieces_of(const Board& b, Color c, PieceType t) { return b.color_sets[c] & b.kind_sets[t]; }
inline Bitboard occupied(const Board& b) { return b.kind_sets[0]; }

// m must be legal; dc = discovery_candidates(b, side to move) before m.
void make_move(Board& b, Move m, BoardUndo& out, Bitboard dc);
// The same for a caller that has asked gives_check(b, m, dc) already: a move
// that gives no check is made without looking for checking pieces.
void make_move(Board& b, Move m, BoardUndo& out, Bitboard dc, bool gives_check);
void make_move_simple(Board& b, Move m, BoardUndo& out);
void unmake_move(Board& b, Move m, const BoardUndo& in);
// Only when the side to move is not in check.
void make_null_move(Board& b, BoardUndo& out);
void unmake_null_move(Board& b, const BoardUndo& in);

// Pieces of both colours attacking s, with the current or a given occupancy.
Bitboard attackers_of(const Board& b, Square s);
Bitboard attackers_of(const Board& b, Square s, Bitboard occupancy);
// Whether c attacks s, with the current or a given occupancy.
inline bool square_is_attacked(const Board& b, Square s, Color c, Bitboard occupancy) {
    const Bitboard theirs = b.color_sets[c];
    return (step_attacks[make_piece(c ^ 1, Pawn)][s] & b.kind_sets[Pawn] & theirs) ||
           (step_attacks[Knight][s] & b.kind_sets[Knight] & theirs) ||
           (step_attacks[King][s] & b.kind_sets[King] & theirs) ||
           (rook_attacks(s, occupancy) & (b.kind_sets[Rook] | b.kind_sets[Queen]) & theirs) ||
           (bishop_attacks(s, occupancy) & (b.kind_sets[Bishop] | b.kind_sets[Queen]) & theirs);
}
inline bool square_is_attacked(const Board& b, Square s, Color c) {
    return square_is_attacked(b, s, c, b.kind_sets[0]);
}
// Pieces of `shield` that alone stand between king square k and a slider of
// `attacker` on a line through k.
Bitboard lone_blockers(const Board& b, Square k, Color attacker, Color shield);
// Pieces of c that alone shield c's king from an enemy slider.
inline Bitboard pinned_pieces(const Board& b, Color c) { return lone_blockers(b, b.king_squares[c], c ^ 1, c); }
// Pieces of c that alone stand between a slider of c and the enemy king.
inline Bitboard discovery_candidates(const Board& b, Color c) { return lone_blockers(b, b.king_squares[c ^ 1], c, c); }
// For a pseudo-legal m; pinned = pinned_pieces(b, side to move).
bool is_legal(const Board& b, Move m, Bitboard pinned);
bool is_legal_move(const Board& b, Move m);
// For a legal m; dc = discovery_candidates(b, side to move).
bool gives_check(const Board& b, Move m, Bitboard dc);
inline bool is_capture(const Board& b, Move m) {
    return is_en_passant(m) || (b.color_sets[b.side_to_move ^ 1] & square_bit[destination(m)]);
}
// Whether m, any move word, is legal in b: exactly the moves generate_legal
// lists. Screens every move that did not come from the generator: hash moves
// and killers, and the moves the GUI or the book name.
bool is_valid_move(const Board& b, Move m);
// Static exchange result on to, started by the piece on from, in exchange_units.
int exchange_value(const Board& b, Square from, Square to);
// Whether that exchange loses (exchange_value < 0). A victim worth at least
// its taker wins at least the difference whatever follows, and a piece worth
// more than the victim and an enemy pawn or knight together loses on a
// square that pawn or knight guards: the enemy takes first with its least
// piece, worth no more. Either way the exchange need not be played out.
inline bool exchange_loses(const Board& b, Square from, Square to) {
    const Piece taker = b.placement[from];
    const Color them = color_of(taker) ^ 1;
    const int surplus = exchange_units[taker] - exchange_units[b.placement[to]];
    if (surplus <= 0)
        return false;
    if (surplus > exchange_units[Pawn] && (step_attacks[make_piece(them ^ 1, Pawn)][to] & pieces_of(b, them, Pawn)))
        return true;
    if (surplus > exchange_units[Knight] && (step_attacks[Knight][to] & pieces_of(b, them, Knight)))
        return true;
    return exchange_value(b, from, to) < 0;
}
bool is_mate(const Board& b);
// c has a legal move that mates at once; b is restored before returning.
bool can_mate_in_one(Board& b, Color c);
