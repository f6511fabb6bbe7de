// The Polyglot position key: the number under which a book file stores the
// moves of a position.
#pragma once

#include "board/types.h"

struct Board;

constexpr int PolyglotRandomCount = 781;
constexpr int PolyglotCastleOffset = 768;    // 4 entries, one per castling right
constexpr int PolyglotEnPassantOffset = 772; // 8 entries, one per file
constexpr int PolyglotTurnOffset = 780;      // present when White is to move

// The published Random64 table (entry 0 is 0x9D39247E33776D41).
extern const HashKey polyglot_random[PolyglotRandomCount];

// The key from a position's parts: placement holds a piece code per square
// (EmptySquare when empty), castling_rights the Board's 4-bit rights and
// en_passant_square a square or NoSquare.
HashKey polyglot_key(const Piece placement[64], Color side_to_move, int castling_rights, Square en_passant_square);
// The key of a Board.
HashKey book_key(const Board& board);
