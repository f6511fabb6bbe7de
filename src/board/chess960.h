// The engine-wide Chess960 flag ("UCI_Chess960"): castling is written
// king-takes-rook, and the evaluation looks at bishops boxed in a corner.
// Set from the option at every search start and before a book move is written.
#pragma once

#include <atomic>

extern std::atomic<bool> chess960_mode;
