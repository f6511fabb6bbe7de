// The limits of one search, as the "go" command hands them to the driver.
#pragma once

#include "board/types.h"

// Room for 499 search moves and the end marker.
constexpr int SearchMovesCapacity = 500;

struct SearchLimits {
    bool no_clock = false;       // no clock to manage: the word "infinite", or a move time
    bool ponder = false;         // search on the opponent's time until "ponderhit" or "stop"
    bool wait_for_stop = false;  // the word "infinite": "bestmove" only after "stop" or "quit"
    int time = 0;                // clock of the side to move, ms
    int increment = 0;           // increment of the side to move, ms
    int moves_to_go = 0;         // moves to the next time control, 0 = rest of the game
    int depth = 0;               // plies, 0 = none
    int nodes = 0;               // 0 = none
    int mate = 0;                // "mate N": stop once a mate in N moves or fewer is proven; 0 = none
    bool clock_given = false;    // the side to move's clock was among the limits ("wtime" or "btime")
    int move_time = 0;           // ms, 0 = none
    bool restrict_moves = false; // "searchmoves" was given: search only the listed moves
    int search_move_count = 0;
    int fifty_move_clock =
        -1; // plies since the last capture or pawn move as the rules count them; -1: the board's clock
    Move search_moves[SearchMovesCapacity] = {}; // the listed legal moves, ended by MoveNone
};
