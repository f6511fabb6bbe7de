// wdl_fit calibrate: the engine's own model, as built into the tool,
// against the results of the held-out games, bucket by score.
#pragma once

#include <string>
#include <vector>

#include "wdl_fit/games.h"

// The table of all held-out positions, and with by_material one for each
// band of material besides (for a look at where the model misses).
int calibrate(const std::vector<std::string>& files, bool by_material, const Halves& halves);
