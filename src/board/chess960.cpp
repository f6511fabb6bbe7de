/*
 * Holds the program's single Chess960 flag, atomic and off at start-up.
 */
#include "board/chess960.h"

std::atomic<bool> chess960_mode{false};
