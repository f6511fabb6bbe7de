/*
 * Turns the records of a PGN file into games between numbered players: read_results hands the tags
 * of each record to add_game, which counts the faults, leaves out unfinished and dropped games and
 * asks player_index for the numbers of the two players.
 */
#include "rating_fit/results.h"

#include <cstdio>

#include "common/pgn_file.h"

namespace {

struct Tags {
    std::string white, black, result, termination;
};

int player_index(ResultSet& set, const std::string& name) {
    // A linear search in order of first appearance; numbers given out earlier stay valid because
    // names are only appended here.
    for (size_t i = 0; i < set.names.size(); i++)
        if (set.names[i] == name)
            return int(i);
    set.names.push_back(name);
    return int(set.names.size()) - 1;
}

void add_game(const Tags& t, ResultSet& set) {
    if (t.white.empty() && t.black.empty())
        return;
    const double points = t.result == "1-0" ? 1 : t.result == "0-1" ? 0 : t.result == "1/2-1/2" ? 0.5 : -1;
    if (points < 0) {
        set.unfinished++;
        return;
    }
    // Adjudicated games ended as the rules would have; the rest are a
    // player's fault, charged to the one who lost (a drawn one to both).
    if (!t.termination.empty() && t.termination != "normal" && t.termination != "adjudication") {
        if (points < 1)
            set.faults[t.termination][t.white]++;
        if (points > 0)
            set.faults[t.termination][t.black]++;
    }
    // Comes after the fault count, so a dropped game still shows among the faults, and before
    // player_index, so a player with dropped games alone gets no entry in names.
    if (set.dropped_terminations.count(t.termination)) {
        set.dropped++;
        return;
    }
    GameResult g;
    g.white = player_index(set, t.white);
    g.black = player_index(set, t.black);
    g.white_points = points;
    set.games.push_back(g);
}

} // namespace

bool read_results(const std::string& path, ResultSet& set) {
    return read_pgn_file(path, [&](const PgnRecord& r) {
        add_game(Tags{r.tag("White"), r.tag("Black"), r.tag("Result"), r.tag("Termination")}, set);
    });
}
