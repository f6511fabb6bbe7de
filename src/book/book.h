// Choosing a move from the opening book, and the book step that can answer
// "go" without a search.
#pragma once

#include "board/types.h"

struct Board;

// A legal move of board drawn from the book in proportion to the records'
// weights, or MoveNone when the book has none for the position.
Move pick_book_move(const Board& board);

// The book step at the start of "go": unless the search is infinite or a
// ponder search, is restricted to a list of search moves, or "OwnBook" is off,
// (re)opens the file named by "Book File" when needed and asks it for a move
// of board. When there is one it writes "bestmove" with it and returns true;
// the caller then does not search.
bool answer_from_book(const Board& board, bool infinite, bool ponder, bool restricted);
