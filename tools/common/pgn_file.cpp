#include "common/pgn_file.h"

#include <cstdio>
#include <fstream>

std::string PgnRecord::tag(const std::string& key) const {
    const auto it = tags.find(key);
    return it == tags.end() ? "" : it->second;
}

namespace {

// The quoted value of a tag line such as [White "hoichess"].
std::string tag_value(const std::string& line) {
    const size_t open = line.find('"'), close = line.rfind('"');
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
}

} // namespace

bool read_pgn_file(const std::string& path, const std::function<void(const PgnRecord&)>& each_game) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    PgnRecord game;
    bool in_moves = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '[') {
            if (in_moves) {
                each_game(game);
                game = PgnRecord{};
                in_moves = false;
            }
            game.tags[line.substr(1, line.find(' ') - 1)] = tag_value(line);
        } else {
            in_moves = true;
            game.movetext += line + "\n";
        }
    }
    if (in_moves)
        each_game(game);
    return true;
}
