// wdl_fit fit: the model fitted by maximum likelihood on one half of the
// games, its candidate forms compared on both halves, and the source file of
// its constants printed.
#pragma once

#include <string>
#include <vector>

#include "wdl_fit/games.h"

// Reads the games of the files, fits and prints the model; command is the
// command line, quoted in the file's comment. 0, or 1 with the reason said.
int fit_model(const std::vector<std::string>& files, const std::string& command, const Halves& halves);
