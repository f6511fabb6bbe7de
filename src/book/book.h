// Choosing a move from the opening book, for the book step that can answer
// "go" without a search.
#pragma once

#include <string>

#include "board/types.h"

struct Board;

// A legal move of board drawn from the book in proportion to the records'
// weights, or MoveNone when the book has none for the position.
Move pick_book_move(const Board& board);

// The book options, read by the shell at "go".
struct BookSettings {
    bool own_book = false; // "OwnBook"
    std::string file_name; // "Book File"
};

// With "OwnBook" on, (re)opens the file named by "Book File" when the name
// changed and asks it for a move of board; MoveNone when the book is off,
// missing or has no move for the position.
Move book_move(const Board& board, const BookSettings& settings);
