#include "rating_fit/results.h"

#include <cstdio>
#include <fstream>

namespace {

struct Tags {
    std::string white, black, result, termination;
};

std::string tag_value(const std::string& line) {
    const size_t open = line.find('"'), close = line.rfind('"');
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
}

int player_index(ResultSet& set, const std::string& name) {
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
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    Tags tags;
    bool in_tags = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[", 0) != 0) {
            in_tags = false;
            continue;
        }
        // The first tag after movetext starts the next game.
        if (!in_tags) {
            add_game(tags, set);
            tags = Tags();
            in_tags = true;
        }
        if (line.rfind("[White ", 0) == 0)
            tags.white = tag_value(line);
        else if (line.rfind("[Black ", 0) == 0)
            tags.black = tag_value(line);
        else if (line.rfind("[Result ", 0) == 0)
            tags.result = tag_value(line);
        else if (line.rfind("[Termination ", 0) == 0)
            tags.termination = tag_value(line);
    }
    add_game(tags, set);
    return true;
}
