// Counting the leaves of the legal move tree: the proof of the move
// generator against published figures, and its speed measure.
#pragma once

#include <cstdint>

#include "board/board.h"

// Legal move paths of the given length; every node is made and unmade, the
// leaves included. Depth 0 counts the position itself.
uint64_t perft(Board& b, int depth);
