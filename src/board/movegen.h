// Move generators. Each writes moves to consecutive slots from `list` and
// returns how many it wrote; the caller's array must hold MaxMoves entries.
// The emission order is fixed: the move ordering prefers the earlier of two
// equally scored moves, so the order shapes the search.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Room for every pseudo-legal move of one position: a position has at most
// 218 legal moves, and the FEN reader refuses material that promotions
// could not have made, which keeps captures and quiets together well below.
constexpr int MaxMoves = 256;

struct MoveEntry {
    Move move;
    int score; // belongs to the move ordering; generators leave it alone
};

// Not in check: captures, queen promotions, en passant (pseudo-legal).
int generate_captures(const Board& b, MoveEntry* list);
// Not in check: non-captures, under-promotions, castling (castling legal).
int generate_quiets(const Board& b, MoveEntry* list);
// Not in check: quiet moves giving check, no promotions or castling (pseudo-legal).
int generate_checks(const Board& b, MoveEntry* list);
// In check: every legal reply.
int generate_evasions(const Board& b, MoveEntry* list);
// Not in check: the legal castling moves.
int generate_castling(const Board& b, MoveEntry* list);
// Every legal move, in or out of check.
int generate_legal(const Board& b, MoveEntry* list);
