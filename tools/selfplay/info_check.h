// Checks of the "info" lines an engine prints while it searches.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

// What is wrong with an info line split into words (words[0] is "info"):
// empty when every keyword is a UCI one, numbers stand where numbers belong
// and every move is legal from the searched position.
std::string info_line_fault(const Board& searched, const std::vector<std::string>& words);
