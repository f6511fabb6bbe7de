// The small value types every subsystem speaks in: squares, colours, pieces,
// the packed move word and the score scale. The numbers are a contract:
// tables are indexed with them and squares are XORed, so they stay plain ints.
#pragma once

#include <cstdint>

using Square = int;    // 0..63, a1 = 0, h1 = 7, a8 = 56; NoSquare = 64
using File = int;      // 0 = a .. 7 = h
using Rank = int;      // 0 = first rank .. 7 = eighth rank
using Color = int;     // White = 0, Black = 1
using PieceType = int; // 0 none, 1 pawn .. 6 king
using Piece = int;     // colour * 8 + type; EmptySquare = 16
using Move = uint32_t; // 17-bit packed word, see below
using Bitboard = uint64_t;
using HashKey = uint64_t;
using Value = int;

constexpr Square NoSquare = 64;

constexpr Color White = 0;
constexpr Color Black = 1;

constexpr PieceType NoPieceType = 0;
constexpr PieceType Pawn = 1;
constexpr PieceType Knight = 2;
constexpr PieceType Bishop = 3;
constexpr PieceType Rook = 4;
constexpr PieceType Queen = 5;
constexpr PieceType King = 6;

// Empty squares hold 16: type 0 and colour 2, so colour and type tests fail
// on them without a separate emptiness test.
constexpr Piece EmptySquare = 16;

constexpr const char* piece_type_letters = " pnbrqk";
constexpr const char* piece_letters = " PNBRQK  pnbrqk ";

constexpr Square make_square(File f, Rank r) { return f + 8 * r; }
constexpr File file_of(Square s) { return s & 7; }
constexpr Rank rank_of(Square s) { return s >> 3; }
constexpr Square relative_square(Color c, Square s) { return s ^ (56 * c); }
constexpr Rank relative_rank(Color c, Square s) { return relative_square(c, s) >> 3; }
// Larger of the file and rank distances: the king steps from a to b.
constexpr int king_distance(Square a, Square b) {
    const int files = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int ranks = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return files > ranks ? files : ranks;
}
// 1 for the squares of b1's colour, 0 for those of a1's.
constexpr int square_color(Square s) { return (file_of(s) ^ rank_of(s)) & 1; }
constexpr Piece make_piece(Color c, PieceType t) { return c * 8 + t; }
constexpr PieceType type_of(Piece p) { return p & 7; }
constexpr int color_of(Piece p) { return p >> 3; }

// Move word: bits 0-5 destination, 6-11 origin, 12-14 promotion type,
// bit 15 en passant, bit 16 castling (encoded as king takes own rook).
constexpr Move MoveNone = 0;
constexpr Move MoveNull = 65; // b1 to b1: printed "0000"
constexpr Move EnPassantFlag = 0x8000;
constexpr Move CastleFlag = 0x10000;

constexpr Move make_move_word(Square from, Square to) { return Move(to | (from << 6)); }
constexpr Move promotion_move(Square from, Square to, PieceType t) { return Move(to | (from << 6) | (t << 12)); }
constexpr Move en_passant_move(Square from, Square to) { return Move(to | (from << 6)) | EnPassantFlag; }
constexpr Move castle_move(Square king_from, Square rook_from) {
    return Move(rook_from | (king_from << 6)) | CastleFlag;
}
constexpr Square origin(Move m) { return Square((m >> 6) & 63); }
constexpr Square destination(Move m) { return Square(m & 63); }
constexpr PieceType promotion(Move m) { return PieceType((m >> 12) & 7); }
constexpr bool is_en_passant(Move m) { return (m & EnPassantFlag) != 0; }
constexpr bool is_castle(Move m) { return (m & CastleFlag) != 0; }
constexpr bool is_short_castle(Move m) { return is_castle(m) && destination(m) > origin(m); }
constexpr bool is_long_castle(Move m) { return is_castle(m) && destination(m) < origin(m); }

constexpr Value ValueDraw = 0;
constexpr Value ValueKnownWin = 15000;
constexpr Value ValueMate = 30000;
constexpr Value ValueInfinite = 30001;
constexpr Value ValueNone = 30002;

constexpr Value mate_in(int ply) { return ValueMate - ply; }
constexpr Value mated_in(int ply) { return ply - ValueMate; }

// The score bands above the evaluation's range, from the top: mates, then
// tablebase wins and losses, each counted from the root so that the nearer
// result ranks higher. A band spans the deepest line the search makes.
constexpr int ScoreBandPlies = 100;
// Mate scores: mate_in(ply) and mated_in(ply), at least this far from 0.
constexpr Value ValueMateBound = ValueMate - ScoreBandPlies; // 29900
// A position the tables prove won, reached at ply 0, and the lower end of
// the band: tablebase results lie between it and the mate band.
constexpr Value ValueTablebaseWin = ValueMateBound - 1;                   // 29899
constexpr Value ValueTablebaseBound = ValueTablebaseWin - ScoreBandPlies; // 29799

constexpr Value tablebase_win_in(int ply) { return ValueTablebaseWin - ply; }
constexpr Value tablebase_loss_in(int ply) { return ply - ValueTablebaseWin; }

constexpr bool is_mate_score(Value v) { return v >= ValueMateBound || v <= -ValueMateBound; }
// A mate or a tablebase result: a proven outcome, not an estimate.
constexpr bool is_decisive_score(Value v) { return v >= ValueTablebaseBound || v <= -ValueTablebaseBound; }
// A win (v > 0) or loss (v < 0) that the tablebases prove, without a known mate distance.
constexpr bool is_tablebase_score(Value v) { return is_decisive_score(v) && !is_mate_score(v); }

// Piece values by piece code; both colours share entries, kings are 0.
constexpr Value material_mg[16] = {0, 204, 832, 832, 1285, 2560, 0, 0, 0, 204, 832, 832, 1285, 2560, 0, 0};
constexpr Value material_eg[16] = {0, 256, 832, 832, 1285, 2560, 0, 0, 0, 256, 832, 832, 1285, 2560, 0, 0};
// Pawn units for the static exchange evaluation; entry 16 (EmptySquare) is 0
// so the value on a destination can be read without an emptiness test.
constexpr int exchange_units[17] = {0, 1, 3, 3, 5, 10, 100, 0, 0, 1, 3, 3, 5, 10, 100, 0, 0};
