// The games rating_fit reads: who played whom and how it ended, from the
// tags of PGN files as cutechess-cli and fastchess write them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct GameResult {
    int white = 0, black = 0; // indices into ResultSet::names
    double white_points = 0;  // 1, 0.5 or 0
};

struct ResultSet {
    std::vector<std::string> names;
    std::vector<GameResult> games;
    int unfinished = 0; // games without a result ("*"), left out
    // Terminations whose games are left out of the fit (--drop), and how
    // many were.
    std::set<std::string> dropped_terminations;
    int dropped = 0;
    // Games that did not end by the rules or by adjudication, by their
    // "Termination" tag ("time forfeit", "illegal move", "abandoned"...) and
    // then by the player who lost them; they count as played unless dropped.
    std::map<std::string, std::map<std::string, int>> faults;
};

// Adds the games of the PGN file at path to set; false, once said on
// standard error, when it cannot be read.
bool read_results(const std::string& path, ResultSet& set);
