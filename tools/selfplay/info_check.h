// Checks of the "info" lines an engine prints while it searches.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"
#include "selfplay/game_rules.h"

// What is wrong with an info line split into words (words[0] is "info"):
// empty when every keyword is a UCI one, numbers stand where numbers belong
// and every move is legal from the searched position.
std::string info_line_fault(const Board& searched, const std::vector<std::string>& words);

// What is wrong with the PV of an info line (words[0] is "info") for a
// search of searched, reached in game: empty when the line stops at the
// first position the fifty-move rule or a threefold repetition draws (or has
// no PV), else which draw it continues past. The searched position's own
// draw does not count: its first move is always due.
std::string pv_draw_fault(const Board& searched, const GameRecord& game, const std::vector<std::string>& words);
